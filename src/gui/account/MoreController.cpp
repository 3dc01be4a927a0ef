/*
 * Supplies a collection view with menu rows and section headers: section 0 gets the account
 * header, made of live widgets, and the later sections a painted title. Cells and headers are
 * registered under an identifier and looked up by it, so one title header serves several sections
 * and is configured anew for each. setupData replaces rows and titles together and refreshes the
 * view; a selected row leaves through the callback given to setOnSelect.
 */
#include "gui/account/MoreController.h"

#include "gui/account/AccountRows.h"

#include "core/account/JXUserObject.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

QSizeF MoreCell::getSize() const
{
    return { double(DeviceHelper::getWinSize().width()), kHeight };
}

// An item that is not a map becomes an empty one, and the row is painted with empty texts.
void MoreCell::configCell(const QVariant &item)
{
    m_item = item.toMap();
}

void MoreCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    // Made at the first paint and shared by all rows, as painting happens often; a later change of
    // the body font does not reach it.
    static const QFont font = JXFontFormat::bodyFont();
    AccountRow::paintRow(painter, option.rect, font,
                         m_item.value(QStringLiteral("title")).toString(),
                         m_item.value(QStringLiteral("detail")).toString(),
                         m_item.value(QStringLiteral("icon")).toString(), true);
}

// "SYSTEM" gives a height of 40, an empty title 10. Being static, it answers for a section without
// touching the shared header.
QSizeF HeaderMoreMiniView::sizeForTitle(const QString &title)
{
    return { double(DeviceHelper::getWinSize().width()), title.isEmpty() ? 10.0 : 40.0 };
}

void HeaderMoreMiniView::configHeader(const QVariant &item)
{
    // Anything but a text is ignored.
    if (item.typeId() == QMetaType::QString)
        m_title = item.toString();
}

void HeaderMoreMiniView::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    if (m_title.isEmpty())
        return;
    static const QFont font = JXFontFormat::boldFontWithSize(12);
    painter->setFont(font);
    painter->setPen(JXColor::grayColor());
    // Leaves more room above the title than below, so it sits near its rows: 400 by 40 becomes 372
    // by 22, starting at 14, 14. A longer text is cut with an ellipsis to that width.
    const QRect text = option.rect.adjusted(14, 14, -14, -4);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(m_title, Qt::ElideRight, text.width()));
}

HeaderMoreView::HeaderMoreView(const AppSeams &seams, QObject *parent)
    : BaseCollectionReusableView(parent)
    , m_seams(seams)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setAlignment(Qt::AlignCenter);
    m_buttonAvatar = AccountRows::avatarButton(m_seams, kAvatarSide, view);
    // The view is the context, so the connection ends with it; the handler needs only the view and
    // a copy of the seams, not this header.
    connect(m_buttonAvatar, &QPushButton::clicked, view,
            [seams, view] { AccountRows::openProfileOrLogin(seams, view); });
    m_labelName = AccountRows::textLabel({}, 18, view, true);
    m_labelEmail = AccountRows::greyLabel(13, view);
    m_buttonLogin = AccountRows::actionButton({}, view);
    connect(m_buttonLogin, &QPushButton::clicked, view, [seams, view] {
        JXShowLoginViewHelper::shareInstance().showLoginViewOnView(seams, view->window());
    });
    for (QWidget *w :
         { static_cast<QWidget *>(m_buttonAvatar), static_cast<QWidget *>(m_labelName),
           static_cast<QWidget *>(m_labelEmail), static_cast<QWidget *>(m_buttonLogin) })
        column->addWidget(w, 0, Qt::AlignHCenter);
    setLiveView(view);
    // Comes last, since it writes to all four widgets.
    reloadDataUserInfor();
}

QSizeF HeaderMoreView::getSize() const
{
    return { double(DeviceHelper::getWinSize().width()), kHeight };
}

// The login button shows exactly when name and e-mail do not. Nothing here listens for a login or
// logout, so the owner has to call this after each.
void HeaderMoreView::reloadDataUserInfor()
{
    JXUserObject &user = m_seams.user;
    const bool signedIn = user.checkIsLogin();
    m_labelName->setText(user.getNameOfUser());
    m_labelEmail->setText(user.getEmailOfUser());
    m_labelName->setVisible(signedIn);
    m_labelEmail->setVisible(signedIn);
    m_buttonLogin->setVisible(!signedIn);
    m_buttonLogin->setText(JXLocalizedString(QStringLiteral("Login")));
    AccountRows::showUserAvatar(m_seams, m_buttonAvatar);
}

void MoreController::registerNibWithCollection(BaseCollectionView *collectionView)
{
    // The identifiers asked for below must match what is registered here.
    registerCell(new MoreCell);
    registerHeader(new HeaderMoreView(m_seams));
    registerHeader(new HeaderMoreMiniView);
    Q_UNUSED(collectionView)
}

QString MoreController::getCellIdentifierWithItem(const QVariant &item) const
{
    Q_UNUSED(item)
    return QStringLiteral("MoreCell");
}

HeaderMoreView *MoreController::headerMoreView() const
{
    // The cast is unchecked: it relies on that identifier belonging to a HeaderMoreView, and on
    // the registration having run.
    return static_cast<HeaderMoreView *>(headerWithIdentifier(QStringLiteral("HeaderMoreView")));
}

BaseCollectionReusableView *MoreController::viewForSupplementaryElementOfKind(int section)
{
    if (section == 0)
        return headerMoreView();
    BaseCollectionReusableView *header = headerWithIdentifier(QStringLiteral("HeaderMoreMiniView"));
    // The same header object is returned for every section after the first, so it holds the title
    // of the latest one asked for. A section beyond the list gets an empty title.
    header->configHeader(m_listSectionTitle.value(section));
    return header;
}

QSizeF MoreController::referenceSizeForHeaderInSection(int section) const
{
    if (section == 0)
        return headerMoreView()->getSize();
    // Worked out from the section's own title, because the shared header may be carrying another
    // section's at this moment.
    return HeaderMoreMiniView::sizeForTitle(m_listSectionTitle.value(section));
}

void MoreController::didSelectItemAtIndexPath(const JXIndexPath &indexPath)
{
    if (m_onSelect)
        m_onSelect(indexPath);
}

void MoreController::setupData(const Items &items, const QStringList &sectionTitles)
{
    // Both lists are stored before the update, as the view may ask for header sizes and titles
    // during it.
    m_items = items;
    m_listSectionTitle = sectionTitles;
    updateCollectionViewWithListItem(items);
}
