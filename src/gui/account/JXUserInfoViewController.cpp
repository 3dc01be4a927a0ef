/*
 * Shows a cover header above a tree of three sections and turns a click on a row into a section
 * and row number. viewDidLoad makes the header and the tree before it calls the base class, and
 * resizeEvent sizes both by hand, with no layout. Only a click in section 1 has an effect: it
 * switches the shell to another tab.
 */
#include "gui/account/JXUserInfoViewController.h"

#include "core/account/JXUserObject.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "gui/account/JXUserInfoHeader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {
// Row counts and titles are both read by section number, so the two arrays must stay equally long
// and match the loop's bound of 3.
constexpr int kRowsPerSection[] = { 3, 2, 1 };
const char *const kSectionTitles[]
    = { JX_LOCALIZABLE("Expired-1"), JX_LOCALIZABLE("User Info"), JX_LOCALIZABLE("Other") };
// The position handed to selectTab; it has to follow the shell's order of tabs.
constexpr int kLibraryTab = 3;
} // namespace

JXUserInfoViewController::JXUserInfoViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
    , m_shell(seams.shell)
{
    setScreenName(QStringLiteral("User Info View"));
    loadViewIfNeeded();
}

void JXUserInfoViewController::viewDidLoad()
{
    m_headerView = JXBaseView::drawJXView<JXUserInfoHeader>(this);
    m_headerView->imageAvatar()->setPixmap(JXImage::named(QStringLiteral("ic_user_default.png"),
                                                          QSize(40, 40), JXColor::whiteColor()));
    // The name is read once, when the view is built.
    m_headerView->labelNameUser()->setText(m_seams.user.getNameOfUser());
    m_headerView->setCover(
        JXImage::named(QStringLiteral("splash-film.png"), QSize(320, 180)).toImage());

    m_tableUserInfo = new QTreeWidget(this);
    m_tableUserInfo->setObjectName(QStringLiteral("tableUserInfo"));
    m_tableUserInfo->setHeaderHidden(true);
    m_tableUserInfo->setRootIsDecorated(false);
    JXStyleSheet::setLook(m_tableUserInfo, "userInfoTree");
    for (int section = 0; section < 3; ++section) {
        auto *title = new QTreeWidgetItem(
            m_tableUserInfo, { JXLocalizedString(QString::fromLatin1(kSectionTitles[section])) });
        // Enabled but not selectable, so a section title cannot be highlighted like a row.
        title->setFlags(Qt::ItemIsEnabled);
        title->setForeground(0, JXColor::grayColor());
        for (int row = 0; row < kRowsPerSection[section]; ++row)
            new QTreeWidgetItem(title, { QString() });
        // The tree draws no arrows at its top level, so the sections are opened here.
        title->setExpanded(true);
    }
    connect(m_tableUserInfo, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A section title has no parent and is ignored. The second row of the first section
        // arrives as section 0, row 1.
        if (QTreeWidgetItem *parent = item->parent())
            didSelectRow(m_tableUserInfo->indexOfTopLevelItem(parent), parent->indexOfChild(item));
    });
    JXBaseViewController::viewDidLoad();
}

void JXUserInfoViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    // On an iPad the bar stays as the base class set it up.
    if (DeviceHelper::isDeviceIPad())
        return;
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackWhite);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->clear();
}

void JXUserInfoViewController::didSelectRow(int section, int row)
{
    Q_UNUSED(row)
    // Section 2 would open the payment history, which is not part of this app yet.
    if (section == 1) {
        m_shell.selectTab(kLibraryTab);
    }
}

void JXUserInfoViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    // A resize can come before viewDidLoad has made the header and the tree.
    if (!m_headerView)
        return;
    // The fraction is cut off: a width of 400 gives 228.75, so the header is 228 high and the tree
    // gets the remaining height.
    const int headerHeight = int(width() * kHeaderRatio);
    m_headerView->setGeometry(0, 0, width(), headerHeight);
    m_tableUserInfo->setGeometry(0, headerHeight, width(), height() - headerHeight);
    // The header starts at the very top, where the bar lies, so the bar is lifted above it again.
    if (navigationBar())
        navigationBar()->raise();
}
