/*
 * Runs the library screen: three pages (recent, favorite, downloaded) that share one Edit button
 * and one delete bar. m_libraryIndex says which page the edit, select-all and delete presses go
 * to, and m_editing whether edit mode is on. A press on Edit switches the current page at once and
 * brings the delete bar in after a delay; the pages answer through the untick and deleted
 * callbacks set in viewDidLoad. Page changes by tap or by swipe meet in didFinishSwipe, which ends
 * edit mode before it moves the index. In review mode the favorite page stands alone, yet still
 * counts as page 1.
 */
#include "gui/downloads/JXLibraryViewController.h"

#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/downloads/JXLibFilmPages.h"

#include "core/account/JXUserObject.h"
#include "core/application/AppState.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/screens/JXSegmentView.h"
#include "gui/ui/seams/Shell.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

JXLibraryViewController::JXLibraryViewController(const AppSeams &seams, QWidget *parent)
    : JXTopChartViewController(seams, parent)
{
}

JXLibraryViewController::~JXLibraryViewController()
{
    // The login and logout handlers registered in viewDidLoad capture this, so they must be gone
    // before the object is.
    NotificationManager::removeObserver(this);
}

QStringList JXLibraryViewController::setListTitle()
{
    // The titles follow the order of the list createPages returns, since a title's index is used
    // as the page's index. Change both together.
    if (m_seams.state.isReview())
        return { JXLocalizedString(QStringLiteral("  Favorite  ")) };
    return { JXLocalizedString(QStringLiteral("  Recent  ")),
             JXLocalizedString(QStringLiteral("  Favorite  ")),
             JXLocalizedString(QStringLiteral("Offline")) };
}

QList<BaseViewController *> JXLibraryViewController::createPages()
{
    m_recentVC = new JXLibRecentView(m_seams);
    m_myFavoriteVC = new JXLibMyListView(m_seams);
    m_libDownload = new JXLibDownloadedView(m_seams);
    // These are the numbers the switches on m_libraryIndex use. In review mode the favorite page
    // keeps 1, although it sits at position 0 of the returned list.
    m_recentVC->setIndexNumber(0);
    m_myFavoriteVC->setIndexNumber(1);
    m_libDownload->setIndexNumber(2);
    if (m_seams.state.isReview()) {
        // The others still answer the edit calls; they are never shown.
        m_recentVC->setParent(this);
        m_recentVC->hide();
        m_libDownload->setParent(this);
        m_libDownload->hide();
        return { m_myFavoriteVC };
    }
    return { m_recentVC, m_myFavoriteVC, m_libDownload };
}

bool JXLibraryViewController::isSwipeEnabled() const
{
    return !m_seams.state.isReview() && pages().size() > 1;
}

void JXLibraryViewController::viewDidLoad()
{
    // The page pointers are used below without a check, so createPages has to have run by the end
    // of this base call.
    JXTopChartViewController::viewDidLoad();
    if (m_seams.state.isReview())
        m_libraryIndex = 1;
    // Pages not shown yet still answer the Edit rule and the edit calls.
    m_recentVC->loadViewIfNeeded();
    m_myFavoriteVC->loadViewIfNeeded();
    m_libDownload->loadViewIfNeeded();
    m_deleteView = JXBaseView::drawJXView<JXTabDeleteView>(this);
    m_deleteView->setDelegate(this);
    // After "Select all", unticking one film means that not all are ticked any more, so the toggle
    // goes back to offering "Select all".
    const auto offerSelectAll = [this] { m_deleteView->updateStateSelectAll(true); };
    m_recentVC->setOnUntick(offerSelectAll);
    m_myFavoriteVC->setOnUntick(offerSelectAll);
    m_libDownload->controller()->setOnUntick(offerSelectAll);
    const auto afterDelete = [this] { didDeleteOnPage(); };
    m_recentVC->setOnDeleted(afterDelete);
    m_myFavoriteVC->setOnDeleted(afterDelete);
    m_libDownload->controller()->setOnDeleted(afterDelete);

    // Being signed in decides whether Edit shows over an empty page, so both changes of login
    // state run the check again.
    const auto recheck = [this](const QVariant &) { checkCanEdit(); };
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(this, recheck);
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(this, recheck);
    placeDeleteView();
    checkCanEdit();
}

void JXLibraryViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXTopChartViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->setDelegate(this);
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::None);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::Edit);
    bar->buttonRight()->show();
    if (m_seams.state.isReview()) {
        bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
        bar->title()->show();
    } else {
        bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Across);
        bar->title()->hide();
        // A newly drawn strip has to be told which page is current.
        if (segmentView())
            segmentView()->librarysetSelectedButtonIndex(m_libraryIndex);
        fitCenterView();
    }
    drawNavigationBar();
}

QString JXLibraryViewController::barTitle() const
{
    return m_seams.state.isReview() ? JXLocalizedString(QStringLiteral("  Favorite  ")) : QString();
}

void JXLibraryViewController::fitCenterView()
{
    // The strip keeps clear of the Edit button, also on the narrowest phone.
    JXNavigationBar *bar = navigationBar();
    if (!bar || m_seams.state.isReview())
        return;
    QWidget *centre = bar->viewCenter();
    // Keeps 70 pixels of the width free: a page 375 wide gives a strip of 305. Below 70 the width
    // stops at 0 instead of going negative.
    centre->setGeometry(centre->x(), centre->y(), qMax(0, width() - 70), centre->height());
}

void JXLibraryViewController::viewWillAppear(bool animated)
{
    JXTopChartViewController::viewWillAppear(animated);
    // A one-time request: the flag is cleared as it is used, so the next appearance keeps whatever
    // page the user was on.
    if (m_seams.state.showlibraryWithRecent()) {
        m_seams.state.setShowlibraryWithRecent(false);
        showPage(0);
    }
    placeDeleteView();
}

void JXLibraryViewController::viewDidAppear(bool animated)
{
    JXTopChartViewController::viewDidAppear(animated);
    fitCenterView();
    checkCanEdit();
}

void JXLibraryViewController::resizeEvent(QResizeEvent *event)
{
    JXTopChartViewController::resizeEvent(event);
    fitCenterView();
    placeDeleteView();
}

void JXLibraryViewController::placeDeleteView()
{
    // In edit mode the bar sits on the lower edge, otherwise out of sight below it. With a height
    // of 600 and a bar of 50, its top is at 550 or at 650. The navigation bar is raised last, so
    // it stays above the delete bar.
    if (m_deleteView && m_deleteView->isVisible()) {
        const int h = JXTabDeleteView::barHeight();
        m_deleteView->setGeometry(0, m_editing ? height() - h : height() + h, width(), h);
        m_deleteView->raise();
    }
    if (navigationBar())
        navigationBar()->raise();
}

int JXLibraryViewController::pageItemCount(int index) const
{
    // Takes the library's page number, not a position in pages(): in review mode the favorite page
    // is asked for as 1.
    switch (index) {
    case 0:
        return int(m_recentVC->getListItem().size());
    case 1:
        return int(m_myFavoriteVC->getListItem().size());
    case 2:
        return int(m_libDownload->getListItem().size());
    default:
        return 0;
    }
}

void JXLibraryViewController::checkCanEdit()
{
    JXNavigationBar *bar = navigationBar();
    // The login handlers and the page hooks share this check, so it tolerates a bar or pages that
    // do not exist yet.
    if (!bar || !m_recentVC)
        return;
    if (m_seams.user.checkIsLogin()) {
        bar->buttonRight()->show();
        // While editing, the button must keep its "Done" look, so it is not redrawn as Edit.
        if (!m_editing)
            bar->drawButtonRightCancelNormal(JXNavigationBar::RightKind::Edit);
        return;
    }
    // Signed out, an empty page has nothing to edit and Edit goes away, but during edit mode it
    // stays, as it is the way out.
    bar->buttonRight()->setVisible(m_editing || pageItemCount(m_libraryIndex) > 0);
}

void JXLibraryViewController::didSelectSegmentViewButtonAtIndex(int index)
{
    showPage(index);
}

void JXLibraryViewController::showPage(int index)
{
    // The limit is the number of pages shown: in review mode there is one, so 0 passes and 1 or 2
    // is ignored.
    if (index < 0 || index >= pages().size())
        return;
    JXTopChartViewController::didSelectSegmentViewButtonAtIndex(index);
    didFinishSwipe(index);
}

void JXLibraryViewController::didFinishSwipe(int index)
{
    JXTopChartViewController::didFinishSwipe(index);
    if (segmentView())
        segmentView()->librarysetSelectedButtonIndex(index);
    // Review mode shows the Favorite page alone: it is the library's page 1.
    const int library = m_seams.state.isReview() ? 1 : index;
    // Landing on the page already current, as after a swipe that springs back, leaves edit mode
    // and its ticks alone.
    if (library == m_libraryIndex)
        return;
    didCancelEdit();
    // Done here because checkCanEdit redraws the button just for a signed-in user; signed out, it
    // would keep showing "Done".
    if (navigationBar())
        navigationBar()->drawButtonRightCancelNormal(JXNavigationBar::RightKind::Edit);
    // Set before checkCanEdit, which counts the films of the page at this index.
    m_libraryIndex = library;
    checkCanEdit();
}

void JXLibraryViewController::didPressEdit()
{
    JXBarButton *right = navigationBar()->buttonRight();
    // A button pressed from the keyboard keeps it: disabled, it would pass the focus
    // to the list under it.
    if (!right->hasFocus())
        right->setEnabled(false);
    m_editing = true;
    m_seams.shell.setTabBarHidden(true);
    // The page takes its edit mode at once, so a press on a row meant to tick it never
    // plays or opens it; the delete bar follows.
    switch (m_libraryIndex) {
    case 0:
        m_recentVC->editHandle(true);
        break;
    case 1:
        m_myFavoriteVC->editHandle(true);
        break;
    case 2:
        m_libDownload->editHandle(true);
        break;
    default:
        break;
    }
    QPointer<JXLibraryViewController> self(this);
    QTimer::singleShot(kEditDelayMs, this, [self] {
        // Edit mode can end within the delay, for instance by a page change; the delete bar then
        // must not slide in.
        if (!self || !self->m_editing)
            return;
        self->m_deleteView->setTabDeleteViewHidden(false, [] {});
        self->navigationBar()->buttonRight()->setEnabled(true);
    });
}

void JXLibraryViewController::didCancelEdit()
{
    const bool wasEditing = m_editing;
    m_editing = false;
    // All three pages are told, whichever was being edited and even when edit mode was off.
    m_recentVC->editHandle(false);
    m_myFavoriteVC->editHandle(false);
    m_libDownload->editHandle(false);
    // didFinishSwipe calls this on a change of page outside edit mode too; the delete bar and the
    // tab bar then have nothing to undo.
    if (!wasEditing)
        return;
    m_deleteView->setTabDeleteViewHidden(true, [] {});
    QTimer::singleShot(kEditDelayMs, this, [this] { m_seams.shell.setTabBarHidden(false); });
}

void JXLibraryViewController::didAskToLeaveEdit()
{
    // Through the bar's "Done", so the bar and the page leave edit mode together.
    if (!m_editing || !navigationBar())
        return;
    // The focus is read before the click, because the click sends the delete bar away and the
    // focus may move with it.
    QWidget *focus = QApplication::focusWidget();
    const bool inBar = focus && m_deleteView->isAncestorOf(focus);
    const bool keyed = inBar && KeyboardFocus::shows(focus);
    JXBarButton *edit = navigationBar()->buttonRight();
    edit->click();
    // The keys go back to Edit, which opened the mode, not on from the bar sliding away.
    if (inBar && edit->isVisible() && edit->isEnabled())
        edit->setFocus(keyed ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void JXLibraryViewController::didPressDelete()
{
    // A film page asks the user first, so nothing need be deleted when this returns; the outcome
    // arrives in didDeleteOnPage.
    switch (m_libraryIndex) {
    case 0:
        m_recentVC->deleteHandle();
        break;
    case 1:
        m_myFavoriteVC->deleteHandle();
        break;
    case 2:
        m_libDownload->deleteHandle();
        break;
    default:
        break;
    }
}

void JXLibraryViewController::didDeleteOnPage()
{
    // The page may report after edit mode has ended, and then the bar and the button are already
    // back in place.
    if (!m_editing)
        return;
    // Nothing left to pick: edit mode ends as "Done" would, and the empty line shows.
    if (pageItemCount(m_libraryIndex) == 0) {
        // Noted before leaving edit mode, which can take the focus out of the delete bar. A mouse
        // user, whose focus shows no mark, is not given a new stop below.
        QWidget *focus = QApplication::focusWidget();
        const bool keyed
            = focus && m_deleteView->isAncestorOf(focus) && KeyboardFocus::shows(focus);
        didAskToLeaveEdit();
        // Signed out, Edit goes with the last film.
        checkCanEdit();
        // A keyboard user keeps a marked stop: Edit, or the next one in reach.
        if (keyed) {
            JXBarButton *edit = navigationBar() ? navigationBar()->buttonRight() : nullptr;
            QWidget *next = edit && edit->isVisible() && edit->isEnabled()
                ? edit
                : KeyboardFocus::nextReachable(window(), nullptr, true, m_deleteView);
            if (next)
                next->setFocus(Qt::TabFocusReason);
        }
        return;
    }
    // The ticked films are gone: the toggle offers "Select all" again.
    m_deleteView->updateStateSelectAll(true);
}

void JXLibraryViewController::didPressSelectAll(bool selectAll)
{
    // Over an empty page there is nothing to tick: the toggle stays on "Select all".
    if (selectAll && pageItemCount(m_libraryIndex) == 0) {
        m_deleteView->updateStateSelectAll(true);
        return;
    }
    // Clearing the ticks gets here even on an empty page; the check above stops select-all alone.
    switch (m_libraryIndex) {
    case 0:
        m_recentVC->selectedAllHandle(selectAll);
        break;
    case 1:
        m_myFavoriteVC->selectedAllHandle(selectAll);
        break;
    case 2:
        m_libDownload->selectedAllHandle(selectAll);
        break;
    default:
        break;
    }
}
