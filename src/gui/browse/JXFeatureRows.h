#pragma once

#include "gui/browse/BrowseHelper.h"

#include "core/model/JXMyRecentObject.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/lists/CardButtons.h"
#include "gui/ui/screens/BaseCollectionController.h"

#include <QSet>
#include <QWidget>

#include <functional>

class BaseCollectionView;
class JXICarouseView;
class QLabel;
class QPushButton;

using RecentPtr = std::shared_ptr<JXMyRecentObject>;
Q_DECLARE_METATYPE(RecentPtr)

// A recently watched film: its picture, the watched part and its title, a play button
// that resumes it, an info button to its page and, for a downloaded episode, a badge.
class JXMyRecentCollectionViewCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    using Action = std::function<void(const RecentPtr &recent)>;

    explicit JXMyRecentCollectionViewCell(const AppSeams &seams)
        : m_seams(seams)
    {
    }
    QSizeF getSize() const override;
    void configCell(const QVariant &item) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;
    bool mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option) override;
    // Return and Space are the play button's, I and the menu key the info button's.
    bool keyEvent(QKeyEvent *event) override;
    // The info button is a Tab stop of its cell, after the cell (whose Return plays).
    int innerStops() const override { return m_recent ? 1 : 0; }
    QRectF innerStopRect(int stop, const QRectF &cell) const override;
    void pressInnerStop(int stop) override;

    // Where the parts lie in a cell of that rectangle.
    static QRectF playButtonRect(const QRectF &cell);
    static QRectF infoButtonRect(const QRectF &cell);
    static QRectF downloadedBadgeRect(const QRectF &cell);

    // The episodes among the row's recents that are finished downloads.
    void setDownloadedEpisodes(const QSet<QString> &episodeIds) { m_downloaded = episodeIds; }
    bool isDownloaded(const JXMyRecentObject &recent) const;
    void setOnPlay(Action onPlay) { m_onPlay = std::move(onPlay); }
    void setOnInfo(Action onInfo) { m_onInfo = std::move(onInfo); }

    // Watched fraction, clamped to 0..1; a zero duration counts as one second.
    static double watchedFraction(const JXMyRecentObject &recent);
    static QString titleOf(const JXMyRecentObject &recent);
    // The picture's address: a web address, or the app's own screenshot
    // (Documents/<film id>.jpg); anything else gives nothing.
    static QString thumbAddress(const JXMyRecentObject &recent);

private:
    void press(CardButtons::Part part);

    AppSeams m_seams;
    RecentPtr m_recent;
    QSet<QString> m_downloaded;
    Action m_onPlay;
    Action m_onInfo;
    CardButtons m_buttons;
};

// A category banner of a style-2 collection (its "cover").
class JXFeatureCategoryBannerCellCollectionViewCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    explicit JXFeatureCategoryBannerCellCollectionViewCell(const AppSeams &seams)
        : m_seams(seams)
    {
    }
    QSizeF getSize() const override;
    void configCell(const QVariant &item) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;

private:
    AppSeams m_seams;
    QString m_cover;
    QString m_name;
};

// The data source of one horizontal strip of a home row.
class JXFeatureStripController : public BaseCollectionController
{
    Q_OBJECT
public:
    enum class Kind { Films, Recents, CategoryBanners };
    JXFeatureStripController(const AppSeams &seams, Kind kind, QObject *parent);
    void registerNibWithCollection(BaseCollectionView *collectionView) override;
    QString getCellIdentifierWithItem(const QVariant &item) const override;
    void didSelectItemAtIndexPath(const JXIndexPath &indexPath) override;

private:
    AppSeams m_seams;
    Kind m_kind;
};

// One collection's films as a horizontal strip with its title and "See more".
class JXFeatureTopFilmTableViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit JXFeatureTopFilmTableViewCell(const AppSeams &seams,
                                           JXFeatureStripController::Kind kind
                                           = JXFeatureStripController::Kind::Films,
                                           QWidget *parent = nullptr);

    // Films (or content dictionaries of a style-2 collection), the collection id and name.
    void dataForCell(const QList<QVariant> &items, const QString &cateId, const QString &cateName);
    QLabel *labelTitle() const { return m_labelTitle; }
    QPushButton *buttonSeeAll() const { return m_buttonSeeAll; }
    BaseCollectionView *collectionView() const { return m_collectionView; }
    JXFeatureStripController *controller() const { return m_controller; }
    QString idCategory() const { return m_idCategory; }
    QString nameCategory() const { return m_nameCategory; }

protected:
    virtual void pressSeeAll();
    void resizeEvent(QResizeEvent *event) override;

    AppSeams m_seams;
    QLabel *m_labelTitle = nullptr;
    QPushButton *m_buttonSeeAll = nullptr;
    BaseCollectionView *m_collectionView = nullptr;
    JXFeatureStripController *m_controller = nullptr;
    QString m_idCategory;
    QString m_nameCategory;
};

// The user's recently watched films (at most 10); "See more" opens the library.
class JXMyRecentTableViewCell : public JXFeatureTopFilmTableViewCell
{
    Q_OBJECT
public:
    explicit JXMyRecentTableViewCell(const AppSeams &seams, QWidget *parent = nullptr);
    // Reads the stored recents again.
    void dataForCell();
    JXMyRecentCollectionViewCell *recentCell() const;

protected:
    void pressSeeAll() override;

private:
    // The film of the strip's item at that row, or empty.
    QString filmAtRow(int row) const;
    void keepMarkOnFilm();

    // The film under the strip's current item while the strip is read again.
    QString m_currentFilm;
};

// The banner row: a still strip for one or two banners, else a carousel.
class JXFeatureTopHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit JXFeatureTopHeaderView(const AppSeams &seams, QWidget *parent = nullptr);
    void dataForCell(const QList<JXBannerObject> &banners);
    JXICarouseView *carouselView() const { return m_carouselView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    JXICarouseView *m_carouselView = nullptr;
};

// The last row: the fan page and the request-a-film button.
class JXFeatureInfoTableViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit JXFeatureInfoTableViewCell(Navigator &navigator, QWidget *parent = nullptr);
    QPushButton *btnShare() const { return m_btnShare; }
    QPushButton *btnFeedBack() const { return m_btnFeedBack; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_btnShare = nullptr;
    QPushButton *m_btnFeedBack = nullptr;
    QLabel *m_note = nullptr;
};
