#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/BaseCollectionController.h"

#include <functional>

class QLabel;
class QPushButton;

// Only the second More screen, which nothing opens, uses these (README, Layout).

// A menu row of the second More screen: an icon and a title.
class MoreCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    static constexpr double kHeight = 40;

    using BaseCollectionViewCell::BaseCollectionViewCell;

    QSizeF getSize() const override;
    // An item is a map with "title", "icon" and, optionally, "detail".
    void configCell(const QVariant &item) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;

private:
    QVariantMap m_item;
};

// A section's small grey title; an empty title leaves a narrow gap.
class HeaderMoreMiniView : public BaseCollectionReusableView
{
    Q_OBJECT
public:
    using BaseCollectionReusableView::BaseCollectionReusableView;

    static QSizeF sizeForTitle(const QString &title);
    QSizeF getSize() const override { return sizeForTitle(m_title); }
    void configHeader(const QVariant &item) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;

    QString title() const { return m_title; }

private:
    QString m_title;
};

// The account header over the first section: the avatar, then name and e-mail
// when signed in, the login button otherwise.
class HeaderMoreView : public BaseCollectionReusableView
{
    Q_OBJECT
public:
    static constexpr double kHeight = 150;
    static constexpr int kAvatarSide = 56;

    explicit HeaderMoreView(const AppSeams &seams, QObject *parent = nullptr);

    QSizeF getSize() const override;
    void reloadDataUserInfor();

    QLabel *labelNameUser() const { return m_labelName; }
    QLabel *labelEmail() const { return m_labelEmail; }
    QPushButton *buttonLogin() const { return m_buttonLogin; }
    // The avatar: the profile screen when signed in, the login overlay otherwise.
    QPushButton *buttonAvatar() const { return m_buttonAvatar; }

private:
    AppSeams m_seams;
    QPushButton *m_buttonAvatar = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelEmail = nullptr;
    QPushButton *m_buttonLogin = nullptr;
};

// The second More screen's data source: four sections of menu rows under the
// account header and the sections' titles.
class MoreController : public BaseCollectionController
{
    Q_OBJECT
public:
    MoreController(const AppSeams &seams, QObject *parent)
        : BaseCollectionController(parent)
        , m_seams(seams)
    {
    }

    void registerNibWithCollection(BaseCollectionView *collectionView) override;
    QString getCellIdentifierWithItem(const QVariant &item) const override;
    BaseCollectionReusableView *viewForSupplementaryElementOfKind(int section) override;
    QSizeF referenceSizeForHeaderInSection(int section) const override;
    void didSelectItemAtIndexPath(const JXIndexPath &indexPath) override;

    // The rows and the section titles, shown at once.
    void setupData(const Items &items, const QStringList &sectionTitles);
    Items items() const { return m_items; }
    QStringList listSectionTitle() const { return m_listSectionTitle; }
    HeaderMoreView *headerMoreView() const;
    void setOnSelect(std::function<void(const JXIndexPath &)> onSelect)
    {
        m_onSelect = std::move(onSelect);
    }

private:
    AppSeams m_seams;
    Items m_items;
    QStringList m_listSectionTitle;
    std::function<void(const JXIndexPath &)> m_onSelect;
};
