/*
 * Drives the window shell with simulated taps, clicks and keys and reads the outcome from stack
 * sizes, geometry and grabbed pixels. Tests of the shell itself build a fresh window with
 * makeRoot(), reach the tab controller through rootOf() and act on its bar or on one of its
 * navigation stacks; the others put a single widget or helper into a bare container. Device kind,
 * window size, login state and clock are shared by the whole process, so a test sets what it needs
 * before it builds widgets. Navigation stacks refuse a second push within a second of clock time,
 * which is why the clock is moved between pushes and after every test. The comparison with the
 * real program comes last, because it takes over the data root.
 */
#include "support/ManualClock.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/JourneyDriver.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/account/LoginState.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "gui/account/JXMoreViewController.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/app/AppDelegate.h"
#include "gui/app/JXShareSheet.h"
#include "gui/app/JXTabBarView.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/player/JXPlayerQualityView.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/ui/ground/JXLayoutHelper.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/JXBaseTableView.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/AppWindow.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/screens/JXSegmentView.h"
#include "gui/ui/style/JXBorder.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "support/FakeMoviePlayer.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers the login question with a fixed value, so that a test can choose between a user and
// nobody without an account. It is handed to LoginState::setShared(), which takes over ownership.
class FixedLogin : public LoginState
{
public:
    explicit FixedLogin(bool loggedIn)
        : m_loggedIn(loggedIn)
    {
    }
    bool checkIsLogin() override { return m_loggedIn; }
    QString getNameOfUser() const override
    {
        return m_loggedIn ? QStringLiteral("Lan Anh") : QString();
    }

private:
    bool m_loggedIn;
};

// Keeps every reported index in order, not just the last one, so that a press reported twice or by
// mistake shows up.
class RecordingDelegate : public JXSegmentViewDelegate
{
public:
    QList<int> pressed;
    void didSelectSegmentViewButtonAtIndex(int index) override { pressed.append(index); }
};

// Two sections (2 and 3 rows) whose data arrives asynchronously.
class TwoSectionTable : public JXBaseTableView
{
public:
    bool completed = false;

protected:
    // Runs done in the next pass of the event loop, like data that comes in later. With the table
    // as context object the call is dropped if the table is destroyed first.
    void setdataForTableView(const std::function<void()> &done) override
    {
        QTimer::singleShot(0, this, done);
    }
    // Reached once the data is there. The rows are built by this reloadData(), 2 + 3 = 5 of them.
    void completeBlockSetDataForTableView() override
    {
        completed = true;
        reloadData();
    }
    int numberOfSections() const override { return 2; }
    int numberOfRow(int section) const override { return section == 0 ? 2 : 3; }
    // The text names section and row, both counted from zero, so the last cell reads "1.2" and a
    // mix-up of the two shows.
    QWidget *cellForRow(int section, int row) override
    {
        auto *cell = new QLabel(QStringLiteral("%1.%2").arg(section).arg(row));
        cell->setFixedHeight(40);
        return cell;
    }
};

// mkpath() also creates missing parents and succeeds if the folder is already there, so this may
// be called before every save.
QString outputDir()
{
    const QString dir = QStringLiteral(VOD_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestShellUi : public QObject
{
    Q_OBJECT

private:
    ManualClock m_clock;
    QTemporaryDir m_home;
    StubShell m_shell;
    StubAppState m_state;

    // A root with its five tabs in a phone- or tablet-sized window, shown.
    std::unique_ptr<AppWindow> makeRoot(DeviceProfile::Kind kind)
    {
        // Kind and size are set before the window is built, so that it is laid out for the right
        // device. The empty size clears one an earlier test may have set.
        DeviceProfile::setKind(kind);
        DeviceProfile::setWindowSize({});
        auto window = std::make_unique<AppWindow>();
        window->setRootWidget(new JXTabarViewController(installedSeams()));
        window->show();
        return window;
    }

    // Gives a borrowed pointer that is valid only as long as the window lives; it is null if the
    // root is of another class.
    static JXTabarViewController *rootOf(const std::unique_ptr<AppWindow> &window)
    {
        return qobject_cast<JXTabarViewController *>(window->rootWidget());
    }

private Q_SLOTS:
    void initTestCase() { prepareWidgetTest(m_home.path(), &m_clock); }

    void cleanupTestCase()
    {
        // Drops the stub login and resets the device kind. The shared clock is a member of this
        // object and must not stay installed after it.
        LoginState::setShared(nullptr);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        Clock::setShared(nullptr);
    }

    void cleanup()
    {
        m_clock.advance(5000); // every guard open again
    }

    // The count includes the tab's first screen. The test pushes one more, so 2 means the stack
    // was kept and 1 that it was popped.
    void tapTabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("leaveAndComeBack");
        QTest::addColumn<int>("screensAfter");
        QTest::newRow("re-tap pops to the first screen") << 1 << true << false << 1;
        QTest::newRow("re-tap on More") << 4 << false << false << 1;
        QTest::newRow("another tab keeps its stack") << 2 << false << true << 2;
        QTest::newRow("library keeps its stack for a user") << 3 << true << true << 2;
        // The only row in which leaving and coming back pops: the Library tab must not show a
        // user's screens once nobody is logged in.
        QTest::newRow("library pops for nobody logged in") << 3 << false << true << 1;
    }

    void tapTabs()
    {
        QFETCH(int, tab);
        QFETCH(bool, loggedIn);
        QFETCH(bool, leaveAndComeBack);
        QFETCH(int, screensAfter);
        LoginState::setShared(std::make_unique<FixedLogin>(loggedIn));
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        JXTabarViewController *root = rootOf(window);
        JXTabBarView *bar = root->tabbarView();

        // pressTab() takes the way of a user's tap. The first tap selects the tab; only a tap on
        // the tab already selected pops its stack.
        bar->pressTab(bar->collectionTabbar().at(tab));
        QCOMPARE(root->selectedIndex(), tab);
        QCOMPARE(root->getCurrentTabSelected(), tab);
        BaseNavigationController *nav = root->selectedNavigationController();
        QVERIFY(nav->pushViewController(new QWidget, false));
        QCOMPARE(nav->viewControllers().size(), 2);

        if (leaveAndComeBack) {
            // Any other tab will do for leaving: tab 0, or tab 1 if tab 0 is the one under test.
            bar->pressTab(bar->collectionTabbar().at(tab == 0 ? 1 : 0));
            // Leaving pops nothing yet. For the Library tab without a user the drop from 2 to 1
            // comes with the return.
            QCOMPARE(nav->viewControllers().size(), 2);
            root->setTabSelected(tab); // in code, like a tap
        } else {
            bar->pressTab(bar->collectionTabbar().at(tab));
        }
        QCOMPARE(root->selectedIndex(), tab);
        QCOMPARE(nav->viewControllers().size(), screensAfter);
        // Exactly one tab is marked as selected, so the previous one has to be cleared as well.
        for (int i = 0; i < JXTabBarView::kTabCount; ++i)
            QCOMPARE(bar->collectionTabbar().at(i)->isSelected(), i == tab);

        root->setTabSelected(7); // no such tab
        QCOMPARE(root->selectedIndex(), tab);
    }

    // A tab reached by Tab shows the mark until the user goes on with the mouse; a
    // click on a tab leaves a field's caret where it is.
    void tabMarkFollowsTheKeyboardOnly_data()
    {
        QTest::addColumn<QString>("focusedBefore");
        QTest::addColumn<int>("clicked");
        QTest::newRow("tabbed tab clicked again") << "tab" << 1;
        QTest::newRow("another tab clicked") << "tab" << 2;
        QTest::newRow("field, then a tab clicked") << "field" << 2;
    }
    void tabMarkFollowsTheKeyboardOnly()
    {
        QFETCH(QString, focusedBefore);
        QFETCH(int, clicked);
        // Installed before the first key or click, because the mark depends on which of the two
        // the user used last.
        KeyboardFocus::ensureInstalled();
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        // A window that is not on screen yet does not reliably get the focus, and the test is
        // about where the focus sits.
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestTime::ms(5000)));
        JXTabBarView *bar = rootOf(window)->tabbarView();
        const QList<JXTabButton *> tabs = bar->collectionTabbar();
        auto *field = new QLineEdit(window.get());
        field->setGeometry(10, 10, 200, 30);
        field->show();
        // Looks at the whole bar, so that a mark which merely moved to another tab is noticed too.
        const auto marked = [&] {
            for (JXTabButton *tab : tabs)
                if (KeyboardFocus::shows(tab))
                    return true;
            return false;
        };
        if (focusedBefore == QLatin1String("tab")) {
            // The user's last move a key, as Tab's is.
            QTest::keyClick(window.get(), Qt::Key_Shift);
            // Sets the focus with the Tab key's reason, not by pressing Tab several times. That
            // way the test does not depend on how many widgets come before this one in the focus
            // order.
            tabs.at(1)->setFocus(Qt::TabFocusReason);
            QVERIFY(KeyboardFocus::shows(tabs.at(1)));
        } else {
            QTest::mouseClick(field, Qt::LeftButton);
            QTRY_VERIFY(field->hasFocus());
        }
        QTest::mouseClick(tabs.at(clicked), Qt::LeftButton);
        QCOMPARE(rootOf(window)->selectedIndex(), clicked);
        QVERIFY(!marked());
        // The click changed the tab, yet the field still has the focus: tabs do not take it when
        // clicked.
        if (focusedBefore == QLatin1String("field"))
            QVERIFY(field->hasFocus());
        delete field;
    }

    void languageChangeRetitlesTheTabs()
    {
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        JXTabBarView *bar = rootOf(window)->tabbarView();
        // Reads the labels anew at each call, since the same labels are compared before and after
        // the change.
        auto titles = [bar] {
            QStringList list;
            for (QLabel *label : bar->collectionLabel())
                list.append(label->text());
            return list;
        };
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));
        // Setting the language alone does not touch labels already on screen; the notification
        // makes the bar fetch its titles again.
        NotificationManager::postWhenDidChangeLanguageWithObject({});
        QCOMPARE(titles(), (QStringList { "Feature", "Top Chart", "Movies", "Library", "More" }));
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        NotificationManager::postWhenDidChangeLanguageWithObject({});
        QCOMPARE(titles(),
                 (QStringList { "Nổi bật", "Bảng xếp hạng", "Phim", "Thư viện", "Thêm" }));
    }

    void hideAndShowTheBar()
    {
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        JXTabarViewController *root = rootOf(window);
        JXTabBarView *bar = root->tabbarView();
        const int height = window->height();
        const int barHeight = bar->height();
        // The bar lies along the bottom edge over the full width. Its resting place is y = height
        // - barHeight, its hidden one y = height + barHeight, a full bar height below the window.
        QCOMPARE(bar->geometry(), QRect(0, height - barHeight, window->width(), barHeight));

        root->setHiddenTabbar(true);
        // The status changes at once while the bar is still sliding. Callers who need the final
        // state read the status; the position is only reached after the animation.
        QCOMPARE(bar->status(), 0);
        QTRY_COMPARE(bar->pos(), QPoint(0, height + barHeight));
        // Hiding a hidden bar must leave it in place. A move relative to the current position
        // would push it further down.
        root->setHiddenTabbar(true);
        QTRY_COMPARE(bar->pos(), QPoint(0, height + barHeight));
        root->setHiddenTabbar(false);
        QCOMPARE(bar->status(), 1);
        QTRY_COMPARE(bar->pos(), QPoint(0, height - barHeight));

        root->setHiddenTabbarWithoutAnimation(true);
        // Compared directly, with no time for the event loop: this variant has to place the bar
        // before it returns.
        QCOMPARE(bar->pos(), QPoint(0, height + barHeight));
        root->setHiddenTabbarWithoutAnimation(false);
        QCOMPARE(bar->pos(), QPoint(0, height - barHeight));
    }

    void tabletTurnsUnlessTheLoginShows()
    {
        const Qt::ScreenOrientations all = Qt::PortraitOrientation | Qt::InvertedPortraitOrientation
            | Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;
        auto window = makeRoot(DeviceProfile::Kind::Tablet);
        JXTabarViewController *root = rootOf(window);
        QVERIFY(root->shouldAutorotate());
        QCOMPARE(root->supportedInterfaceOrientations(), all);

        // With the login on screen the tablet stops turning and keeps to the orientation the
        // window has now, here portrait.
        JXShowLoginViewHelper::shareInstance().setShowLoginView(true);
        QVERIFY(!root->shouldAutorotate());
        QCOMPARE(root->supportedInterfaceOrientations(),
                 Qt::ScreenOrientations(Qt::PortraitOrientation));
        // Wider than high, so the locked orientation becomes landscape. The login flag is
        // unchanged; only the window's shape decides.
        DeviceProfile::setWindowSize(QSize(1024, 768));
        QCOMPARE(root->supportedInterfaceOrientations(),
                 Qt::ScreenOrientations(Qt::LandscapeOrientation));
        // The flag sits in a shared helper and would lock later windows too if it stayed on.
        JXShowLoginViewHelper::shareInstance().setShowLoginView(false);
        QCOMPARE(root->supportedInterfaceOrientations(), all);
        DeviceProfile::setWindowSize({});

        // The device kind is looked up at each question: the same root, built for a tablet, now
        // answers as a phone does.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        QVERIFY(!root->shouldAutorotate());
        QCOMPARE(root->supportedInterfaceOrientations(),
                 Qt::ScreenOrientations(Qt::PortraitOrientation));
    }

    void stackDropsAPushWithinASecond()
    {
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        JXTabarViewController *root = rootOf(window);
        BaseNavigationController *first = root->navigationControllerAt(1);
        BaseNavigationController *second = root->navigationControllerAt(2);

        QVERIFY(first->pushViewController(new QWidget, false));
        QVERIFY(second->pushViewController(new QWidget, false)); // each stack has its own guard
        m_clock.advance(300);
        // Held by a QPointer to see what happens to a refused screen. The stack takes it over even
        // when it refuses it, so the caller must neither delete it nor use it again.
        QPointer<QWidget> early = new QWidget;
        QVERIFY(!first->pushViewController(early, false));
        QCOMPARE(first->viewControllers().size(), 2);
        m_clock.advance(800); // 1.1 s after the first push
        // It is also only 0.8 s after the refused push, so a refusal does not start the second
        // anew. An animated push counts in the stack at once.
        QVERIFY(first->pushViewController(new QWidget, true));
        QCOMPARE(first->viewControllers().size(), 3);
        first->popViewControllerAnimated(false);
        QCOMPARE(first->viewControllers().size(), 2);
        // deleteLater() needs an event loop, which has not run here. The pending deletions are
        // therefore carried out by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!early);
    }

    // Escape, Alt+Left and the mouse's back button go back one screen of the shown
    // stack, whatever screen is on top; Escape a widget takes for itself (an alert)
    // goes no further.
    void backGoesBackOneScreen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("alt+left") << "alt+left";
        QTest::newRow("mouse back button") << "mouse";
    }

    void backGoesBackOneScreen()
    {
        QFETCH(QString, how);
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        // Back acts on the stack that is shown, so the tab under test has to be the selected one.
        rootOf(window)->setTabSelected(1);
        BaseNavigationController *stack = rootOf(window)->navigationControllerAt(1);
        auto *screen = new QWidget;
        auto *button = new QPushButton(QStringLiteral("x"), screen);
        QVERIFY(stack->pushViewController(new QWidget, false));
        // Past the one-second guard; the second push would otherwise be refused and there would be
        // only two screens.
        m_clock.advance(1100);
        QVERIFY(stack->pushViewController(screen, false));
        QTRY_VERIFY(button->isVisible());
        // Escape is sent to the window itself, the other two to a button inside the top screen, so
        // both starting points are covered.
        const auto back = [&] {
            if (how == QLatin1String("escape"))
                QTest::keyClick(window.get(), Qt::Key_Escape);
            else if (how == QLatin1String("alt+left"))
                QTest::keyClick(button, Qt::Key_Left, Qt::AltModifier);
            else
                QTest::mouseClick(button, Qt::BackButton);
        };
        // The clock stands still between the steps back: the guard that holds up a push does not
        // hold up going back. The stack shrinks from 3 to 2 to 1.
        back();
        QTRY_COMPARE(stack->viewControllers().size(), 2);
        back();
        QTRY_COMPARE(stack->viewControllers().size(), 1);
        back(); // the root stays
        QCOMPARE(stack->viewControllers().size(), 1);
        // The other tabs' stacks are not touched.
        QCOMPARE(rootOf(window)->navigationControllerAt(2)->viewControllers().size(), 1);
    }

    // The back keys go to the topmost thing on screen (an alert, the share sheet,
    // the player, a picker over the player) and only to it, wherever the focus is:
    // the screen under it is never popped.
    void backClosesTheTopmostOnly_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("how");
        // Five situations times three ways to go back make 15 rows. addRow() builds names such as
        // "player, escape" from the format.
        for (const char *over : { "alert", "share sheet", "player", "picker in the player",
                                  "player after its alert" }) {
            for (const char *how : { "escape", "alt+left", "mouse back button" })
                QTest::addRow("%s, %s", over, how) << over << how;
        }
    }

    void backClosesTheTopmostOnly()
    {
        QFETCH(QString, over);
        QFETCH(QString, how);
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        rootOf(window)->setTabSelected(1);
        BaseNavigationController *stack = rootOf(window)->navigationControllerAt(1);
        auto *screen = new QWidget;
        auto *field = new QLineEdit(screen);
        QVERIFY(stack->pushViewController(screen, false));
        QTRY_VERIFY(field->isVisible());
        const auto back = [&] {
            // The focus sits in the screen under it, as after an alert went away.
            field->setFocus();
            if (how == QLatin1String("escape"))
                QTest::keyClick(field, Qt::Key_Escape);
            else if (how == QLatin1String("alt+left"))
                QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
            else
                QTest::mouseClick(field, Qt::BackButton);
        };

        // Overlays may delete themselves when they close. The QPointer then turns null instead of
        // pointing at freed memory.
        QPointer<QWidget> top;
        QPointer<JXPlayerViewController> player;
        if (over == QLatin1String("alert")) {
            top = JXAlertView::showAlertViewWithTitle(
                QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("Cancel"),
                { QStringLiteral("OK") }, {}, {}, window.get());
        } else if (over == QLatin1String("share sheet")) {
            top = JXShareSheet::present(
                { QUrl(QStringLiteral("https://vod.example/film/1")), QStringLiteral("x"), QUrl() },
                window.get());
        } else {
            player
                = new JXPlayerViewController(installedSeams(), new FakeMoviePlayer, window.get());
            top = player;
            if (over == QLatin1String("picker in the player")) {
                // Sends the signal the quality button would, which opens the picker on top of the
                // player.
                Q_EMIT player->controls()->qualityPressed();
                top = player->qualityPicker();
                QVERIFY(top && top->isVisible());
            } else if (over == QLatin1String("player after its alert")) {
                // An alert comes and goes over the player before back is pressed. The player has
                // to be found as the topmost again, not the alert that was shown last.
                QPointer<JXAlertView> alert = JXAlertView::showAlertViewWithTitle(
                    QStringLiteral("Error"), QStringLiteral("m"), QString(),
                    { QStringLiteral("OK") }, {}, {}, window.get());
                QVERIFY(alert);
                alert->buttons().first()->click();
                // Waits until the alert is really gone; while it still exists it could take the
                // key meant for the player.
                QTRY_VERIFY(!alert);
            }
        }
        QVERIFY(top && top->isVisible());
        back();
        // Hidden or deleted both count as closed.
        QTRY_VERIFY(!top || !top->isVisible());
        // The first screen and the pushed one: back was used up by the overlay even though the key
        // went to a field in the screen below.
        QCOMPARE(stack->viewControllers().size(), 2);
        // This case needs three steps: the first closes the picker, the second the player, and the
        // one after this block pops the screen. The others need two.
        if (over == QLatin1String("picker in the player")) {
            QVERIFY(player && player->isVisible()); // the picker alone closed
            back();
            QTRY_VERIFY(!player);
        }
        QCOMPARE(stack->viewControllers().size(), 2);
        // With nothing over it, the screen goes back.
        back();
        QTRY_COMPARE(stack->viewControllers().size(), 1);
    }

    void escapeTakenByAWidgetGoesNoFurther()
    {
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        rootOf(window)->setTabSelected(1);
        BaseNavigationController *stack = rootOf(window)->navigationControllerAt(1);
        auto *screen = new QWidget;
        auto *field = new QLineEdit(screen);
        QVERIFY(stack->pushViewController(screen, false));
        QTRY_VERIFY(field->isVisible());
        // Stands for a widget with its own use for Escape: returning true from the filter ends the
        // event there, so neither the field nor the window sees it.
        struct TakesEscape : QObject
        {
            bool eventFilter(QObject *, QEvent *event) override
            {
                return event->type() == QEvent::KeyPress
                    && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
            }
        } takesEscape;
        field->installEventFilter(&takesEscape);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        // Still two screens: the window acts only on an Escape that nobody below it has taken.
        QCOMPARE(stack->viewControllers().size(), 2);
        // The same field without the filter shows that it was the filter, and not the field, that
        // kept the key from the window.
        field->removeEventFilter(&takesEscape);
        QTest::keyClick(field, Qt::Key_Escape); // the field leaves it to the window
        QTRY_COMPARE(stack->viewControllers().size(), 1);
    }

    // On the tablet back closes the centred popover (after going back inside it).
    void backClosesTheTabletPopover()
    {
        auto window = makeRoot(DeviceProfile::Kind::Tablet);
        JXCustomPopoverViewController &popover = JXCustomPopoverViewController::sharedInstance();
        // The popover has a navigation stack of its own, separate from those of the tabs, with
        // this widget as its first screen.
        popover.createPopViewControllerCenterWithViewController(new QWidget, QSize(600, 600));
        QTRY_VERIFY(popover.popNavigationController());
        // The popover's stack has the same one-second guard, so time has to pass before the second
        // screen.
        m_clock.advance(1100);
        QVERIFY(popover.popNavigationController()->pushViewController(new QWidget, false));
        // Back first goes back inside the popover, from 2 screens to 1; only the next one closes
        // it.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_COMPARE(popover.popNavigationController()->viewControllers().size(), 1);
        QTest::mouseClick(window.get(), Qt::BackButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!popover.popNavigationController());
        // With nothing left to close, back is harmless.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        // The tab's stack below still holds its one screen, so neither step was passed on to it.
        QCOMPARE(rootOf(window)->navigationControllerAt(0)->viewControllers().size(), 1);
    }

    void segmentStripOnPhones()
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        QWidget host;
        host.resize(375, 60);
        JXSegmentView *strip = JXSegmentView::drawJXView<JXSegmentView>(&host);
        RecordingDelegate delegate;
        strip->setDelegate(&delegate);
        strip->setListTitleArray({ QStringLiteral("  Movie  "), QStringLiteral("  TV Series  ") },
                                 0);
        host.show();

        QCOMPARE(strip->listButtons().size(), 2);
        // Two titles use the left and right buttons and leave the centre one hidden. Code that
        // walks the strip by position has to skip it.
        QVERIFY(!strip->centerButton()->isVisible());
        JXSegmentButton *left = strip->leftButton();
        JXSegmentButton *right = strip->rightButton();
        // The strip is as wide as its content: 2 pixels of margin at both ends and 10 between the
        // buttons. With buttons 60 and 80 wide the right one starts at 2 + 60 + 10 = 72 and the
        // strip is 72 + 80 + 2 = 154 wide.
        QCOMPARE(left->x(), 2);
        QCOMPARE(left->height(), 24);
        QCOMPARE(right->height(), 24);
        QCOMPARE(right->x(), left->x() + left->width() + 10);
        QCOMPARE(strip->width(), right->x() + right->width() + 2);

        // Selecting in code does not call the delegate, and neither does a press on the segment
        // already selected: the record is still empty after both.
        strip->setSelectedButtonIndex(0);
        QVERIFY(left->isSelected() && !right->isSelected());
        strip->pressSegment(left);
        QVERIFY(delegate.pressed.isEmpty());
        strip->pressSegment(right);
        // The index counts titles, not buttons: the right button is number 1 here because there is
        // no middle title.
        QCOMPARE(delegate.pressed, QList<int> { 1 });
        QVERIFY(right->isSelected() && !left->isSelected());
        // The indicator runs under the visible second button, not the hidden centre one.
        const int under = right->x() + right->width() / 2;
        // The indicator slides, so its place is waited for. One pixel of tolerance allows for
        // halving odd widths.
        QTRY_VERIFY(qAbs(strip->runingView()->geometry().center().x() - under) <= 1);

        // Three inputs that must be ignored: an index beyond the titles, a press on the hidden
        // centre button and a button that is not part of the strip. Selection and record stay as
        // they were.
        strip->setSelectedButtonIndex(5);
        strip->pressSegment(strip->centerButton());
        QPushButton stranger;
        strip->pressSegment(&stranger);
        QCOMPARE(strip->selectedIndex(), 1);
        QCOMPARE(delegate.pressed, QList<int> { 1 });

        // The strip has room for three titles. The fourth is dropped, so the right button shows
        // "c" and the centre one comes back.
        strip->setListTitleArray(
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") },
            0);
        QCOMPARE(strip->listButtons().size(), 3);
        QVERIFY(strip->centerButton()->isVisible());
        QCOMPARE(strip->rightButton()->text(), QStringLiteral("c"));
        // The call is refused as a whole: the 2 passed as type is not taken over either.
        strip->setListTitleArray({ QStringLiteral("only") }, 2);
        QCOMPARE(strip->typeSegment(), 0); // fewer than two titles change nothing
    }

    void segmentStripOnTheTabletInReviewMode()
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Tablet);
        AppDelegate delegate;
        // Set before the titles are, since the strip chooses its pictures in setListTitleArray().
        delegate.setIsReview(true);
        QWidget host;
        JXSegmentView *strip = JXSegmentView::drawJXView<JXSegmentView>(&host);
        strip->setListTitleArray({ QStringLiteral("Movie"), QStringLiteral("TV Show") }, 3);
        QCOMPARE(strip->listImage(),
                 (QStringList { "segment_tab_movie.png", "segment_tab_tv_show.png" }));
        // The first segment is selected from the start, and the background is that segment's
        // picture. A press swaps it for the other one.
        QCOMPARE(strip->backgroundImageName(), QStringLiteral("segment_tab_movie.png"));
        strip->pressSegment(strip->rightButton());
        QCOMPARE(strip->backgroundImageName(), QStringLiteral("segment_tab_tv_show.png"));

        // Outside review mode the same type 3 takes other pictures, and three titles are allowed.
        // The titles have to be set again for the change to show.
        delegate.setIsReview(false);
        strip->setListTitleArray(
            { QStringLiteral("New"), QStringLiteral("Down"), QStringLiteral("IMDb") }, 3);
        QCOMPARE(strip->backgroundImageName(), QStringLiteral("segment_tab_new_ipad.png"));
        // A misspelt file name would only leave an empty background, so each picture is looked up
        // by name.
        for (const QString &picture : strip->listImage())
            QVERIFY2(JXImage::exists(picture), qPrintable(picture));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    }

    void layoutHelpers_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QRect>(
            "expected"); // in a 300 x 200 container; the view starts at 10,10 80x40
        QTest::newRow("fill") << QStringLiteral("fill") << QRect(0, 0, 300, 200);
        // Constants are added to the matching edge of the container, so a negative one moves the
        // right edge inwards: 300 - 15 = 285. The bottom's +10 moves outwards, from 200 to 210,
        // which gives a height of 210 - 20 = 190.
        QTest::newRow("fill with insets")
            << QStringLiteral("insets") << QRect(5, 20, 300 - 5 - 15, 200 - 20 + 10);
        // x is (300 - 80) / 2 = 110, and the lower edge lies 80 above the container's, so y is 200
        // - 80 - 40 = 80. Plain centring gives the same rectangle at this size; the two part only
        // after the resize.
        QTest::newRow("centred above the bottom")
            << QStringLiteral("bottom-80") << QRect(110, 200 - 80 - 40, 80, 40);
        QTest::newRow("centred") << QStringLiteral("centre") << QRect(110, 80, 80, 40);
        // The arguments are top 9, then left 7, so they appear the other way round in the
        // rectangle.
        QTest::newRow("top left with a size") << QStringLiteral("topleft") << QRect(7, 9, 50, 30);
        // The right edge lies at 300 - 12 = 288 and the view keeps its width of 80, so x is 208.
        QTest::newRow("right edge and top")
            << QStringLiteral("right") << QRect(300 - 12 - 80, 4, 80, 40);
    }

    void layoutHelpers()
    {
        QFETCH(QString, helper);
        QFETCH(QRect, expected);
        QWidget container;
        container.resize(300, 200);
        container.show(); // a hidden widget hears of its new size only when shown
        auto *view = new QWidget(&container);
        view->setGeometry(10, 10, 80, 40);
        if (helper == QLatin1String("fill"))
            JXLayoutHelper::alightTopBotLeftRight(view, &container);
        else if (helper == QLatin1String("insets"))
            JXLayoutHelper::alightTopBotLeftRightWithConstrainTop(view, &container, 20, 10, -15, 5);
        else if (helper == QLatin1String("bottom-80"))
            JXLayoutHelper::centerHoriView(view, &container, -80);
        else if (helper == QLatin1String("centre"))
            JXLayoutHelper::centerView(view, &container);
        else if (helper == QLatin1String("topleft"))
            JXLayoutHelper::alightTopLeft(view, &container, 9, 7, 50, 30);
        else if (helper == QLatin1String("right")) {
            // Two helpers, one per direction. The second must leave the horizontal place set by
            // the first alone, or combining them would not work.
            JXLayoutHelper::alightRight(view, &container, -12);
            JXLayoutHelper::alightTop(view, &container, 4);
        }
        // Read without running the event loop: the helper places the view at once and not with the
        // next layout pass.
        QCOMPARE(view->geometry(), expected);

        // The constraints hold when the container changes size.
        container.resize(400, 260);
        // For "bottom-80" y becomes 260 - 80 - 40 = 140, where centring would give 110.
        // QRect::right() is x + width - 1, hence the + 1 in the last comparison.
        const QRect grown = view->geometry();
        if (helper == QLatin1String("fill"))
            QCOMPARE(grown, QRect(0, 0, 400, 260));
        else if (helper == QLatin1String("bottom-80"))
            QCOMPARE(grown, QRect(160, 260 - 80 - 40, 80, 40));
        else if (helper == QLatin1String("right"))
            QCOMPARE(grown.right() + 1, 400 - 12);
    }

    void roundedBorder()
    {
        QWidget host;
        host.setAttribute(Qt::WA_StyledBackground);
        host.setStyleSheet(QStringLiteral("background:#0000ff;"));
        host.resize(120, 80);
        auto *view = new QWidget(&host);
        view->setAttribute(Qt::WA_StyledBackground);
        view->setStyleSheet(QStringLiteral("background:#00ff00;"));
        view->setGeometry(10, 10, 100, 60);
        // No width is given, so the default of 1 pixel applies, as the next line checks.
        JXBorder::addBorderForImage(view, 12, QColor(Qt::red));
        QCOMPARE(JXBorder::borderWidth(view), 1.0);
        QCOMPARE(JXBorder::cornerRadius(view), 12.0);
        host.show();
        // The grab includes the child view. The points below are image pixels, which equal widget
        // coordinates at a device pixel ratio of 1.
        const QImage image = host.grab().toImage();
        QCOMPARE(QColor(image.pixel(60, 40)), QColor(Qt::green));
        // The middle of the view's top row, so on the border. Smoothing may mix in some of the
        // neighbouring colours, so mostly red is enough.
        const QColor edge(image.pixel(60, 10));
        QVERIFY2(edge.red() > 150 && edge.green() < 150, qPrintable(edge.name()));
        QCOMPARE(QColor(image.pixel(60, 12)), QColor(Qt::green)); // one pixel wide
        QCOMPARE(QColor(image.pixel(10, 10)), QColor(Qt::blue)); // the corner is cut off
    }

    void fonts_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("normal");
        QTest::addColumn<int>("description");
        QTest::newRow("phone") << false << 12 << 12;
        QTest::newRow("tablet") << true << 15 << 13;
    }

    // QFontInfo tells which font the system actually matched, while QFont only repeats what was
    // asked for. The last check therefore notices a silent fallback to some other family.
    void fonts()
    {
        QFETCH(bool, tablet);
        QFETCH(int, normal);
        QFETCH(int, description);
        // The sizes depend on the device kind at the moment of the call, so it is set before a
        // font is asked for.
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        QCOMPARE(JXFontFormat::textNormalFont().pixelSize(), normal);
        QCOMPARE(JXFontFormat::descriptionFont().pixelSize(), description);
        // Sizes with a fraction are allowed, and the slant must survive them.
        QVERIFY(JXFontFormat::italicFontWithSize(13.4).italic());
        // The family asked for is one the system really has.
        QVERIFY(JXFontFormat::families().contains(
            QFontInfo(JXFontFormat::normalFontWithSize(14)).family()));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    }

    void tableFillsItselfWhenItsDataArrives()
    {
        TwoSectionTable table;
        table.initDelegateAndDataSource();
        // The data must not arrive within the call itself: screens are built first and filled
        // later.
        QVERIFY(!table.completed);
        QTRY_VERIFY(table.completed);
        QCOMPARE(table.rowWidgetCount(), 5);
        QCOMPARE(qobject_cast<QLabel *>(table.rowWidget(1, 2))->text(), QStringLiteral("1.2"));
        // Section 2 does not exist. The answer is null and not a crash or a row from another
        // section.
        QVERIFY(!table.rowWidget(2, 0));
    }

    void shareSheetCopiesTheLinkAndOffersTheWebPage()
    {
        auto window = makeRoot(DeviceProfile::Kind::Phone);
        const JXFacebookHelper::ShareContent content {
            QUrl(QStringLiteral("https://vod.example/film/42?x=a+b")),
            QStringLiteral("Mắt Biếc - Dreamy Eyes"), QUrl()
        };
        // Presenting the sheet is enough to copy the link; no button has to be pressed for the
        // next check.
        QPointer<JXShareSheet> sheet = JXShareSheet::present(content, window.get());
        QVERIFY(sheet);
        QCOMPARE(QApplication::clipboard()->text(), content.url.toString());
        // The sheet covers the whole window, so nothing beneath it can be clicked while it is
        // open.
        QCOMPARE(sheet->geometry(), window->rect());
        QVERIFY(sheet->findChild<QWidget *>(QStringLiteral("shareButton")));
        // The link contains a + and a query, and still yields a page that can be opened.
        QVERIFY(sheet->sharePage().toString().startsWith(QLatin1String("https://")));
        window->grab().save(outputDir() + QStringLiteral("/shell-share-phone.png"));
        sheet->dismiss();
        // Closing takes a moment and ends in the sheet's deletion, after which the pointer is
        // null.
        QTRY_VERIFY(!sheet);
    }

    // The selected tab's title in the accent colour, every title fitting its tab; the
    // pictures are saved for a person to look at (the More tab's is compared with the
    // program's below).
    void selectedTabTitleInAccent_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("file");
        const QSize phone(375, 667);
        const QSize tablet(768, 1024);
        QTest::newRow("phone home")
            << false << phone << 0 << QStringLiteral("shell-tabs-phone.png");
        QTest::newRow("phone top chart")
            << false << phone << 1 << QStringLiteral("shell-topchart-phone.png");
        QTest::newRow("phone more")
            << false << phone << 4 << QStringLiteral("shell-more-phone.png");
        // The narrowest window of the table: five titles share 320 pixels, so a title that is too
        // long shows here first.
        QTest::newRow("small phone movies")
            << false << QSize(320, 480) << 2 << QStringLiteral("shell-movies-phone320.png");
        QTest::newRow("tablet home")
            << true << tablet << 0 << QStringLiteral("shell-tabs-tablet.png");
        QTest::newRow("tablet top chart")
            << true << tablet << 1 << QStringLiteral("shell-topchart-tablet.png");
    }

    void selectedTabTitleInAccent()
    {
        QFETCH(bool, tablet);
        QFETCH(QSize, size);
        QFETCH(int, tab);
        QFETCH(QString, file);
        LoginState::setShared(std::make_unique<FixedLogin>(false));
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        // The window takes its size when it is built, so this comes first; the comparison below
        // makes sure that it did.
        DeviceProfile::setWindowSize(size);
        auto window = std::make_unique<AppWindow>();
        window->setRootWidget(new JXTabarViewController(installedSeams()));
        window->show();
        QCOMPARE(window->size(), size);
        JXTabarViewController *root = rootOf(window);
        root->setTabSelected(tab);
        const QImage shot = window->grab().toImage();
        QVERIFY(shot.save(outputDir() + QLatin1Char('/') + file));

        // The selected tab's title is drawn in the accent colour, the others in grey.
        const JXTabBarView *bar = root->tabbarView();
        // Searches the label's area for one pixel in the accent colour. The label's place is
        // relative to the bar, so the bar's position is added to get window coordinates.
        auto accentIn = [&](int index) {
            const QRect label = bar->collectionLabel().at(index)->geometry().translated(bar->pos());
            for (int y = label.top(); y <= label.bottom(); ++y) {
                for (int x = label.left(); x <= label.right(); ++x) {
                    // The picture may have more pixels than the window has units: at a ratio of 2,
                    // x = 100 is read at pixel 200.
                    const QColor c(shot.pixel(x * shot.width() / window->width(),
                                              y * shot.height() / window->height()));
                    // Strong red with little green and blue. A grey has three nearly equal parts
                    // and cannot meet this, so the other titles do not count, however bright they
                    // are.
                    if (c.red() > 180 && c.green() < 110 && c.blue() < 80)
                        return true;
                }
            }
            return false;
        };
        // Checks both directions: the selected title has the accent, and none of the others has.
        for (int i = 0; i < JXTabBarView::kTabCount; ++i)
            QCOMPARE(accentIn(i), i == tab);
        // Every title fits its tab.
        for (QLabel *label : bar->collectionLabel())
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // The More tab drawn here for nobody signed in is, pixel for pixel, the one the
    // program shows such a user at that size. Last: the program takes the data root over.
    void moreTabAsTheProgramShowsIt_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSize>("size");
        QTest::newRow("phone") << false << QSize(375, 667);
        QTest::newRow("small phone") << false << QSize(320, 480);
        QTest::newRow("tablet") << true << QSize(768, 1024);
    }
    // Grabs the tab twice, once from a window built here and once from the launched program, and
    // compares the pixels. Device kind and size have to match for that, so both sides get the same
    // row.
    void moreTabAsTheProgramShowsIt()
    {
        QFETCH(bool, tablet);
        QFETCH(QSize, size);
        LoginState::setShared(std::make_unique<FixedLogin>(false));
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        QImage here;
        {
            auto window = std::make_unique<AppWindow>();
            window->setRootWidget(new JXTabarViewController(installedSeams()));
            window->show();
            // More is the last tab, so its index follows the number of tabs.
            rootOf(window)->setTabSelected(JXTabBarView::kTabCount - 1);
            // A picture taken in the middle of an animation would differ from run to run.
            QVERIFY(waitForAnimations(window.get()));
            // Both pictures are brought to the same format, so that only what is visible is
            // compared and not how it is stored.
            here = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        // The stub goes before the launch, so that the program decides about the login itself. The
        // first window is already gone at this point.
        LoginState::setShared(nullptr);
        QImage there;
        {
            JourneyDriver app;
            QVERIFY(app.launch({ tablet, size }));
            // The tab is found by its title in the current language. The trimming removes spaces
            // around the text in the translation.
            QVERIFY(app.click(Target::text(JXLocalizedString(QStringLiteral("More")).trimmed())));
            QVERIFY(app.waitForScreen("JXMoreViewController"));
            // Answers that come in late could still change the screen, so the network has to be
            // quiet first and the animations they start over after that.
            QVERIFY(waitForNetworkIdle());
            QVERIFY(waitForAnimations(app.window()));
            there = app.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        // The program has replaced data root and clock by its own. They are set up again once it
        // has gone, as the next row starts from them.
        prepareWidgetTest(m_home.path(), &m_clock);
        const QString stem = outputDir()
            + QStringLiteral("/shell-more-%1x%2-").arg(size.width()).arg(size.height());
        // The pictures are written only if they differ, under the name the failure message gives.
        // QImage compares size and pixels.
        if (here != there) {
            here.save(stem + QStringLiteral("here.png"));
            there.save(stem + QStringLiteral("program.png"));
        }
        QVERIFY2(here == there,
                 qPrintable(QStringLiteral("the More tab differs from the "
                                           "program's; see %1*.png")
                                .arg(stem)));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }
};

// Creates a full QApplication, which widgets, the clipboard and grabbing need.
QTEST_MAIN(TestShellUi)
#include "tst_shell_ui.moc"
