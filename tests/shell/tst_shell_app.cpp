/*
 * Drives an AppDelegate through launch, screen pushes, rotation, window states and termination,
 * and checks what it does and in which order. RecordingLayers stands in for the services and
 * FakePlayer for a player screen; both append to one QStringList, so calls into either side can be
 * compared as a single sequence. Delays run on a shared ManualClock that the tests advance by
 * hand, while answers from DemoService, the splash fade and the terminate wait take real time and
 * are polled or measured. Layers must be set before the launch or state change whose calls they
 * should log.
 */
#include "support/DemoService.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TestUtil.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/ApplicationLayers.h"
#include "core/application/PlayerLifecycle.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/app/AppDelegate.h"
#include "gui/app/AppNavigator.h"
#include "gui/app/JXTabBarView.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/app/LoadingViewController.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/seams/UiEvents.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Logs every call of the delegate into the services, in order. The version and
// client-initialisation answers are held until a test hands them over.
class RecordingLayers : public ApplicationLayers
{
public:
    // The log is borrowed, not owned. Tests declare it before the delegate, so it is still there
    // when the delegate and its layers are destroyed.
    explicit RecordingLayers(QStringList *log)
        : m_log(log)
    {
    }

    // Read at the time of the query, so a test may change it after the layers have been handed to
    // the delegate.
    bool runningDownloads = false;
    JXCompletion clientInitComplete;
    JXErrorBlock clientInitError;

    void startAdClient() override { add("startAdClient"); }
    void setupHeyzap() override { add("setupHeyzap"); }
    void setUpObjectStore() override { add("setUpObjectStore"); }
    void updateDownloadStateEpisode() override { add("updateDownloadStateEpisode"); }
    void deleteSentMyRecents() override { add("deleteSentMyRecents"); }
    void cleanUpObjectStore() override { add("cleanUpObjectStore"); }
    void initializeTheTracker() override { add("initializeTheTracker"); }
    void initCrashReporter(const QString &, const QString &userId) override
    {
        // Only the user id goes into the entry. With an empty id the entry is
        // "initCrashReporter:", which is what launchOrder expects.
        add("initCrashReporter:" + userId);
    }
    void setUpParse() override { add("setUpParse"); }
    void clearBadge() override { add("clearBadge"); }
    void resetInstallationBadge() override { add("resetInstallationBadge"); }
    void registerAPN() override { add("registerAPN"); }
    void awakeFromPushNotification(const QVariantMap &payload) override
    {
        // A payload without a url gives an entry that ends in the colon.
        add("awakeFromPushNotification:" + payload.value(QStringLiteral("url")).toString());
    }
    void runFromNotification(const QVariantMap &) override { add("runFromNotification"); }
    void parseTrackAppOpen(const QVariantMap &) override { add("parseTrackAppOpen"); }
    // The callback is dropped, so a launch over these layers has to go on without a configuration
    // answer.
    void getAppConfig(std::function<void(const QJsonObject &)>) override { add("getAppConfig"); }
    void getParseSetting() override { add("getParseSetting"); }
    void checkAppVersion(JXCompletion, JXErrorBlock) override { add("checkAppVersion"); }
    // Takes both callbacks without calling either, so the client initialisation stays unanswered
    // after the launch.
    void clientInit(JXCompletion complete, JXErrorBlock error) override
    {
        add("clientInit");
        clientInitComplete = std::move(complete);
        clientInitError = std::move(error);
    }
    void forceSaveDownload() override { add("forceSaveDownload"); }
    // Not logged, so the exact sequences in the lifecycle test do not depend on how often the
    // delegate asks.
    bool hasRunningDownloads() override { return runningDownloads; }
    void beginBackgroundKeepAlive(int seconds) override
    {
        // The duration is part of the entry: 1800 seconds reads "beginBackgroundKeepAlive:1800".
        add("beginBackgroundKeepAlive:" + QString::number(seconds));
    }
    void endBackgroundKeepAlive() override { add("endBackgroundKeepAlive"); }
    void setUpAudioSession() override { add("setUpAudioSession"); }
    void socialDidFinishLaunching(const QVariantMap &) override { add("socialDidFinishLaunching"); }
    void socialActivateApp() override { add("socialActivateApp"); }

private:
    void add(const QString &entry) { m_log->append(entry); }
    QStringList *m_log;
};

// A player screen as the delegate sees it. Its service save answers after
// serviceDelayMs, or never when negative.
class FakePlayer : public QObject, public PlayerLifecycle
{
    Q_OBJECT
    Q_INTERFACES(PlayerLifecycle)
public:
    explicit FakePlayer(QStringList *log)
        : m_log(log)
    {
    }
    // Zero still answers through the event loop, not inside the call that asks for the save.
    int serviceDelayMs = 0;
    bool rotationLocked = false;

    void setPauseByButton(bool pause) override
    {
        // The flag is written as a number, so true gives "player.pauseByButton:1".
        m_log->append(QStringLiteral("player.pauseByButton:%1").arg(pause));
    }
    // This and the background handler write the same entry. A log shows that the film was paused,
    // but not through which of the two.
    void applicationWillResignActive() override { m_log->append(QStringLiteral("player.pause")); }
    void applicationDidEnterBackground() override { m_log->append(QStringLiteral("player.pause")); }
    void applicationDidBecomeActive() override
    {
        m_log->append(QStringLiteral("player.showControls"));
    }
    void hideCommentView() override { m_log->append(QStringLiteral("player.hideComment")); }
    bool shouldAutorotate() const override { return !rotationLocked; }
    void saveEpisodeOnCompleteBlock(std::function<void()> complete) override
    {
        // Written before the delay is looked at, so the local save shows in the log even when the
        // service never answers.
        m_log->append(QStringLiteral("player.saveLocally"));
        // The completion is dropped here, so a caller that waits for it has to give up by itself.
        if (serviceDelayMs < 0)
            return;
        // The player is the context of the timer: if it is destroyed before the delay is over, the
        // callback does not run and does not touch a dead object. The log entry comes before the
        // completion, so whatever the completion sets off is logged after it.
        QTimer::singleShot(serviceDelayMs, this, [this, complete] {
            m_log->append(QStringLiteral("player.savedOnService"));
            if (complete)
                complete();
        });
    }

private:
    QStringList *m_log;
};

} // namespace

class TestShellApp : public QObject
{
    Q_OBJECT

private:
    // One clock serves the whole run and is not set back between tests, so tests reason in elapsed
    // steps, not in absolute times.
    ManualClock m_clock;
    // Held by pointer so that each test can replace it; the replaced QTemporaryDir removes its
    // folder.
    std::unique_ptr<QTemporaryDir> m_home;

    void freshHome()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // The new path has to be in the environment before the two reloads, so that neither the
        // data root nor the defaults keep what the previous test left.
        qputenv("VOD_HOME", m_home->path().toUtf8());
        DataRoot::reload();
        UserDefaults::reload();
    }

    // A delegate whose services only log.
    static RecordingLayers *useRecordingLayers(AppDelegate &delegate, QStringList *log)
    {
        auto layers = std::make_unique<RecordingLayers>(log);
        // Taken before the move, because the unique_ptr is empty afterwards. The delegate owns the
        // object; callers may set fields through this pointer but must not delete it or outlive
        // the delegate with it.
        RecordingLayers *raw = layers.get();
        delegate.setLayers(std::move(layers));
        return raw;
    }

private Q_SLOTS:
    void initTestCase() { Clock::setShared(&m_clock); }

    // The clock is a member of this object, so the shared pointer is cleared before the object
    // goes.
    void cleanupTestCase() { Clock::setShared(nullptr); }

    void init()
    {
        freshHome();
        // A factory set by an earlier test captures that test's locals by reference. Left in
        // place, it would be called with dangling references by the next launch.
        JXTabarViewController::setRootFactory({});
    }

    // Entries come from three sources, namely the layers, the language observer and the root
    // factory, so the order between them is checked as well as the order of the service calls.
    void launchOrder()
    {
        QStringList log;
        QObject observer;
        NotificationManager::registerWhenDidChangeLanguageOnServer(
            &observer, [&log](const QVariant &) {
                log.append("language:" + LocalizationSystem::sharedLocalSystem().getLanguage());
            });
        // Starting from English makes the expected "language:vi" entry show a switch done by the
        // launch, not a value that was there before.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));

        AppDelegate delegate;
        useRecordingLayers(delegate, &log);
        // The factory serves as a probe. When the root of tab 0 is asked for, it records whether
        // the defaults are already written and review mode is already on; "defaults:1, review:1"
        // means both came before the window's content.
        JXTabarViewController::setRootFactory([&log, &delegate](int index,
                                                                const AppSeams &) -> QWidget * {
            if (index == 0) {
                log.append(QStringLiteral("window(defaults:%1, review:%2)")
                               .arg(UserDefaults::contains(QStringLiteral("is_play_with_wifi_new")))
                               .arg(delegate.isReview()));
            }
            return nullptr;
        });
        const QVariantMap push { { QStringLiteral("url"),
                                   QStringLiteral("https://vod.example/a") } };
        QVERIFY(delegate.didFinishLaunchingWithOptions(
            { { AppDelegate::kLaunchOptionsRemoteNotificationKey, push } }));

        const QStringList expected = {
            "startAdClient",
            "setUpObjectStore",
            "language:vi",
            "initializeTheTracker",
            "setUpParse",
            "setupHeyzap",
            "getAppConfig",
            "getParseSetting",
            "window(defaults:1, review:1)",
            "clearBadge",
            "checkAppVersion",
            "registerAPN",
            "initCrashReporter:",
            "updateDownloadStateEpisode",
            "setUpAudioSession",
            "runFromNotification",
            "parseTrackAppOpen",
            "clientInit",
            "socialDidFinishLaunching",
        };
        // Only as many entries as expected, 19 here, are compared, so calls logged later do not
        // fail the test.
        QCOMPARE(log.mid(0, expected.size()), expected);
        QCOMPARE(delegate.userInfo(), push);

        // The push of the launch is opened half a second later; the splash goes at 3 s.
        log.clear();
        // The steps close in on the limits: 499 is one short of the delay, 1 more makes 500, and
        // 2500 more makes 3000.
        m_clock.advance(499);
        QVERIFY(!log.contains("awakeFromPushNotification:https://vod.example/a"));
        m_clock.advance(1);
        QVERIFY(log.contains("awakeFromPushNotification:https://vod.example/a"));
        QVERIFY(delegate.loadingView() && !delegate.loadingView()->isHiding());
        m_clock.advance(2500);
        QVERIFY(delegate.loadingView()->isHiding());
        // Lets what is still scheduled on the clock run while the delegate and the log exist.
        m_clock.advance(10000);
    }

    // The kit's reports reach the tracker (and, where they name one, the social app
    // event) once the application is made, before anything shows.
    void kitReportsReachTheTracker()
    {
        // No launch is run here; constructing the delegate has to be enough to connect the
        // reports.
        AppDelegate delegate;
        GaiTrackManager &tracker = GaiTrackManager::sharedTracker();
        const struct
        {
            std::function<void()> report;
            // By how much the report must raise the tracker's pending count.
            int events;
        } reports[] = {
            { [] { UiEvents::current().screenShown(QStringLiteral("Top Chart")); }, 1 },
            { [] {
                 UiEvents::current().controlUsed(QStringLiteral("Navigation"),
                                                 QStringLiteral("Search"), QStringLiteral("Search"),
                                                 QString());
             },
              1 },
            { [] {
                 // Here the last argument is filled in, and two events are expected where the
                 // Navigation report with an empty one gives one.
                 UiEvents::current().controlUsed(QStringLiteral("Segment View"),
                                                 QStringLiteral("click"), QStringLiteral("Segment"),
                                                 QStringLiteral("Segment"));
             },
              2 },
        };
        for (const auto &report : reports) {
            // The tracker is shared by the whole process and may already hold events, so only the
            // difference counts.
            const int before = tracker.pendingCount();
            report.report();
            QCOMPARE(tracker.pendingCount(), before + report.events);
        }
    }

    // Two launches share one home folder: the first has to write the defaults, the second has to
    // leave a changed one alone.
    void defaultsOnFirstLaunchOnly()
    {
        // Mixed booleans and strings; the comparison below goes through toString, so true is
        // checked as "true".
        const QList<QPair<QString, QVariant>> defaults = {
            { "is_play_enable_gesture_new", true },     { "JX_DEFAUTL_IS_ADD_POPUP", "0" },
            { "JX_KEY_DEFAULT_IS_SAVE_CATEGORY", "0" }, { "is_play_with_wifi_new", true },
            { "JX_DEFAULT_IS_SHOW_LOGIN", "0" },        { "lastLaunch", true },
        };
        QStringList log;
        {
            // The block ends the first delegate before the second is made, as two runs of the
            // program would.
            AppDelegate first;
            useRecordingLayers(first, &log);
            first.didFinishLaunchingWithOptions();
            m_clock.advance(11000);
        }
        for (const auto &[key, value] : defaults) {
            QVERIFY2(UserDefaults::contains(key), qPrintable(key));
            QCOMPARE(UserDefaults::value(key).toString(), value.toString());
        }
        // The user turns Wi-Fi-only playback off; the next launch keeps that.
        UserDefaults::setValue(QStringLiteral("is_play_with_wifi_new"), false);
        // Saving and then reloading makes the second launch start from the stored value, not from
        // one left in memory.
        UserDefaults::synchronize();
        UserDefaults::reload();
        {
            AppDelegate second;
            useRecordingLayers(second, &log);
            second.didFinishLaunchingWithOptions();
            m_clock.advance(11000);
        }
        UserDefaults::reload();
        // The fallback passed is true, so a lost key would read as true and fail; only a stored
        // false passes.
        QCOMPARE(UserDefaults::boolValue(QStringLiteral("is_play_with_wifi_new"), true), false);
        QCOMPARE(UserDefaults::boolValue(QStringLiteral("is_play_enable_gesture_new")), true);
    }

    void launchAgainstTheDemoService()
    {
        DemoService demo;
        QVERIFY(demo.start());
        // Comes after the demo service has started, so that the settings taken up here lead to it.
        JXAPIEngineer::sharedInstance().reloadSettings();
        // The real service layers, without signal handlers in the test process.
        struct QuietLayers : ApplicationLayers
        {
            void initCrashReporter(const QString &, const QString &) override { }
        };
        // The application's navigator, with the update offers counted instead of shown.
        struct UpdateCounter : AppNavigator
        {
            int updates = 0;
            void showUpdate(const QJsonObject &, bool) override { ++updates; }
        };
        auto counter = std::make_unique<UpdateCounter>();
        // A view of the counter kept for the check below. The delegate owns the object after
        // setNavigator, so the pointer is good only while the delegate keeps that navigator.
        const UpdateCounter *updates = counter.get();

        AppDelegate delegate;
        delegate.setLayers(std::make_unique<QuietLayers>());
        delegate.setNavigator(std::move(counter));
        QVERIFY(delegate.didFinishLaunchingWithOptions());
        // Checked before events have run, so the answer cannot have been handled yet. Without this
        // line, a launch that never turned review mode on would pass the next one.
        QVERIFY(delegate.isReview());
        QTRY_VERIFY(!delegate.isReview());
        QTRY_COMPARE(delegate.bgLoginImageURL(),
                     demo.origin() + QStringLiteral("/media/posters/login.jpg"));
        QTRY_VERIFY(!ApplicationLayers::parseSetting()
                         .value(QLatin1String("about_url"))
                         .toString()
                         .isEmpty());
        // Shows that the version request was made; otherwise a count of zero updates could simply
        // mean that nobody asked.
        QVERIFY(!demo.lastRequest(QStringLiteral("/content/getnotifyupdate")).isEmpty());
        QCOMPARE(updates->updates, 0); // the demo runs this very version
        m_clock.advance(11000);
    }

    void reviewModeEndsOnClientInitAnswer_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("code");
        // The first two rows share one fault mode and differ in the answer code, 0 against 3. The
        // remaining rows replace the answer with a failure and pass 0.
        QTest::newRow("success") << QStringLiteral("code") << 0;
        QTest::newRow("refusal") << QStringLiteral("code") << 3;
        QTest::newRow("server error") << QStringLiteral("http500") << 0;
        QTest::newRow("dropped connection") << QStringLiteral("drop") << 0;
        QTest::newRow("not json") << QStringLiteral("notjson") << 0;
    }

    void reviewModeEndsOnClientInitAnswer()
    {
        QFETCH(QString, mode);
        QFETCH(int, code);
        DemoService demo;
        QVERIFY(demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        // Set before checkUpdate, so that the request meets the fault.
        QVERIFY(demo.setFault(QStringLiteral("/client/init"), mode, 1, 0, 0, code));

        AppDelegate delegate; // the real service layers
        // No launch runs here, so review mode is turned on by hand to give the answer something to
        // end.
        delegate.setIsReview(true);
        delegate.checkUpdate();
        QVERIFY(waitFor([&] { return !delegate.isReview(); }));
        // Review mode ends on failures too, so its end says nothing about the request. The demo's
        // record of it is checked separately and must have a true hash_ok.
        QVERIFY(demo.lastRequest(QStringLiteral("/client/init"))
                    .value(QLatin1String("hash_ok"))
                    .toBool());
    }

    // Two requests are out together. The version check is answered while the client initialisation
    // is stalled, and the first must not end review mode on behalf of the second.
    void reviewModeOutlivesTheVersionCheck()
    {
        DemoService demo;
        QVERIFY(demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        // The client initialisation never answers while the test runs.
        QVERIFY(demo.setFault(QStringLiteral("/client/init"), QStringLiteral("stall"), 1, 30));
        QVERIFY(demo.setFault(QStringLiteral("/content/getnotifyupdate"), QStringLiteral("code"), 1,
                              0, 0, 0));

        AppDelegate delegate;
        delegate.setIsReview(true);
        delegate.checkUpdate();
        bool versionAnswered = false;
        delegate.checkUpdateVersonOnComplete(
            [&](const QJsonObject &, bool) { versionAnswered = true; });
        QVERIFY(waitFor([&] { return versionAnswered; }));
        // Gives late effects of the version answer a chance to run; checking at once could miss a
        // flag that drops a moment later.
        QVERIFY(settleEvents());
        QVERIFY(delegate.isReview());
        // Proves that the initialisation request really went out and is only waiting. Had it never
        // been sent, review mode staying on would prove nothing.
        QVERIFY(!demo.lastRequest(QStringLiteral("/client/init")).isEmpty());
    }

    void pushGuard()
    {
        QStringList log;
        AppDelegate delegate;
        useRecordingLayers(delegate, &log);
        delegate.didFinishLaunchingWithOptions();
        // Well past the 3 s of the splash, so launch timers do not mix with the push timings
        // below.
        m_clock.advance(11000);
        BaseNavigationController *nav = delegate.tabbar()->selectedNavigationController();

        QStringList completions;
        // Pushes a named screen and returns a QPointer, which turns null once the screen is
        // deleted. The name is added to completions only when the delegate calls the completion.
        auto push = [&](const QString &name) {
            auto *screen = new QWidget;
            screen->setObjectName(name);
            delegate.pushViewController(screen, false, [&delegate, &completions, name] {
                completions.append(name);
                delegate.setCountCurrentPush(0); // what every caller does
            });
            return QPointer<QWidget>(screen);
        };
        // Names of the screens above the root, which mid(1) leaves out.
        auto names = [nav] {
            QStringList list;
            for (QWidget *screen : nav->viewControllers().mid(1))
                list.append(screen->objectName());
            return list;
        };

        push(QStringLiteral("first"));
        // The second push comes 100 ms after the first, before the first has completed, and so has
        // to be refused.
        m_clock.advance(100);
        QPointer<QWidget> dropped = push(QStringLiteral("second"));
        QCOMPARE(names(), QStringList { "first" });
        QVERIFY(delegate.currentVisibleController() == nav->topViewController());
        // The deletion is a posted event, and advancing the manual clock does not run the event
        // loop, so it is delivered explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dropped); // a dropped screen is not kept

        // 100 + 400 makes 500 ms since the first push: its completion has run and set the count to
        // 0. "second" is missing from the list because a dropped push does not complete.
        m_clock.advance(400);
        QCOMPARE(completions, QStringList { "first" });
        QCOMPARE(delegate.countCurrentPush(), 0);
        // 500 + 600 makes 1100 ms since the first push.
        m_clock.advance(600); // past the stack's own one-second guard
        push(QStringLiteral("third"));
        QCOMPARE(names(), (QStringList { "first", "third" }));
        m_clock.advance(1000);
        QCOMPARE(completions, (QStringList { "first", "third" }));

        // Back from a screen, the next film opened at once is pushed, not dropped.
        push(QStringLiteral("fourth"));
        m_clock.advance(100);
        // Only 100 ms have passed since "fourth", too little for a guard that goes by time. It is
        // the pop that lets "fifth" through.
        nav->popViewControllerAnimated(false);
        push(QStringLiteral("fifth"));
        QCOMPARE(names(), (QStringList { "first", "third", "fifth" }));
        m_clock.advance(100);
        push(QStringLiteral("sixth")); // a second tap on it still is
        QCOMPARE(names(), (QStringList { "first", "third", "fifth" }));
        m_clock.advance(1000);

        // Without a completion the guard opens again by itself.
        delegate.pushViewController(new QWidget, false, {});
        // With an empty completion no caller sets the count back, so it stays at 1 until the guard
        // time is over.
        QCOMPARE(delegate.countCurrentPush(), 1);
        m_clock.advance(AppDelegate::kPushGuardMs);
        QCOMPARE(delegate.countCurrentPush(), 0);
    }

    // The splash covers Home until it has gone: a click during its fade does nothing
    // under it, and the first click once it looks gone reaches Home, whatever the
    // clock says.
    void splashTakesClicksUntilItLooksGone()
    {
        QStringList log;
        AppDelegate delegate;
        useRecordingLayers(delegate, &log);
        int clicks = 0;
        // Puts a real button into tab 0 only; the other tabs get no screen from the factory.
        JXTabarViewController::setRootFactory([&clicks](int index, const AppSeams &) -> QWidget * {
            if (index != 0)
                return nullptr;
            auto *film = new QPushButton(QStringLiteral("Film"));
            film->setObjectName(QStringLiteral("film"));
            QObject::connect(film, &QPushButton::clicked, [&clicks] { ++clicks; });
            return film;
        });
        QVERIFY(delegate.didFinishLaunchingWithOptions());
        QWidget *window = delegate.window();
        // The clicks go to the native window, which has to be on screen before it can take them.
        QVERIFY(QTest::qWaitForWindowExposed(window, TestTime::ms(5000)));
        auto *film = window->findChild<QPushButton *>(QStringLiteral("film"));
        QVERIFY(film);
        const QPoint at = film->mapTo(window, film->rect().center());
        // Clicks are sent to the window at the button's position, not to the button itself. Qt
        // then picks the widget on top, so the splash can take the click; a click sent to the
        // button would go past it.
        const auto click = [&] {
            QTest::mouseMove(window->windowHandle(), at);
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        };

        click();
        m_clock.advance(3000);
        // A QPointer, because the end of the fade is recognised by the splash being deleted.
        QPointer<LoadingViewController> splash = delegate.loadingView();
        QVERIFY(splash && splash->isHiding());
        click();
        // Two clicks have been made by now, one under the full splash and one during the fade, and
        // neither may arrive.
        QCOMPARE(clicks, 0);
        // The fade runs its course on the screen's time; the clock stands still.
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 5000);
        click();
        QCOMPARE(clicks, 1);
        m_clock.advance(10000);
    }

    void tabletTurnsOnRequest()
    {
        // Set before the delegate exists, so that its window is made for a tablet. The empty size
        // leaves the choice to the device kind, which the 768 by 1024 check confirms.
        DeviceProfile::setKind(DeviceProfile::Kind::Tablet);
        DeviceProfile::setWindowSize({});
        QStringList log;
        AppDelegate delegate;
        useRecordingLayers(delegate, &log);
        delegate.didFinishLaunchingWithOptions();
        m_clock.advance(11000);
        JXTabBarView *bar = delegate.tabbar()->tabbarView();
        QCOMPARE(delegate.window()->size(), QSize(768, 1024));

        delegate.rotateInterface();
        QCOMPARE(delegate.window()->size(), QSize(1024, 768));
        // The bar must span the new width and sit at the bottom, its top at 768 minus its own
        // height. This is polled because the layout may follow the resize later.
        QTRY_COMPARE(bar->geometry(), QRect(0, 768 - bar->height(), 1024, bar->height()));
        JXShowLoginViewHelper::shareInstance().setShowLoginView(true);
        delegate.rotateInterface(); // the login overlay holds the orientation
        QCOMPARE(delegate.window()->size(), QSize(1024, 768));
        // The helper is shared by the process, so the overlay flag is cleared again; left on, it
        // would also hide whether the player's lock works.
        JXShowLoginViewHelper::shareInstance().setShowLoginView(false);
        FakePlayer player(&log);
        delegate.setPlayer(&player);
        player.rotationLocked = true;
        delegate.rotateInterface(); // so does the player's rotation lock
        QCOMPARE(delegate.window()->size(), QSize(1024, 768));
        player.rotationLocked = false;
        delegate.rotateInterface();
        // The player is a local of this test, so the delegate lets go of it once the lock has been
        // tried.
        delegate.setPlayer(nullptr);
        QCOMPARE(delegate.window()->size(), QSize(768, 1024));
        QTRY_COMPARE(bar->geometry(), QRect(0, 1024 - bar->height(), 768, bar->height()));

        // The device kind is shared by the process; back to Phone, or later tests would launch as
        // a tablet.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
        delegate.rotateInterface(); // phones stay upright
        QCOMPARE(DeviceProfile::windowSize(), QSize(375, 667));
    }

    void lifecycle_data()
    {
        QTest::addColumn<bool>("withPlayer");
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<QStringList>("toBackground");
        QTest::addColumn<QStringList>("backToActive");
        // One step to Background pauses the player twice, hides the comments in between and saves
        // last. No keep-alive is begun, as no download runs. On return the player gets another
        // pauseByButton:1 and no showControls, so the film does not start by itself.
        QTest::newRow("player open")
            << true << false
            << QStringList { "player.pauseByButton:1", "player.pause", "player.hideComment",
                             "player.pauseByButton:1", "player.pause", "player.saveLocally",
                             "forceSaveDownload" }
            << QStringList { "resetInstallationBadge", "player.pauseByButton:1",
                             "socialActivateApp", "endBackgroundKeepAlive" };
        // A running download adds a keep-alive of 1800 seconds, half an hour, after the forced
        // save. The return ends the keep-alive in all three rows, also where none was begun.
        QTest::newRow("download running")
            << false << true << QStringList { "forceSaveDownload", "beginBackgroundKeepAlive:1800" }
            << QStringList { "resetInstallationBadge", "socialActivateApp",
                             "endBackgroundKeepAlive" };
        QTest::newRow("nothing running")
            << false << false << QStringList { "forceSaveDownload" }
            << QStringList { "resetInstallationBadge", "socialActivateApp",
                             "endBackgroundKeepAlive" };
    }

    void lifecycle()
    {
        QFETCH(bool, withPlayer);
        QFETCH(bool, downloading);
        QFETCH(QStringList, toBackground);
        QFETCH(QStringList, backToActive);
        QStringList log;
        AppDelegate delegate;
        RecordingLayers *layers = useRecordingLayers(delegate, &log);
        layers->runningDownloads = downloading;
        FakePlayer player(&log);
        // The service never answers, so "player.savedOnService" cannot slip into the exact lists.
        player.serviceDelayMs = -1;
        if (withPlayer)
            delegate.setPlayer(&player);

        // Brings the delegate to a known state first; the calls this causes are cleared, so each
        // comparison covers a single transition.
        delegate.setLifecycleState(AppDelegate::LifecycleState::Active);
        log.clear();
        delegate.setLifecycleState(AppDelegate::LifecycleState::Background);
        QCOMPARE(log, toBackground);
        // The flag follows the player, not the state alone: without a player it stays false even
        // in Background.
        QCOMPARE(delegate.isEnterBackground(), withPlayer);
        log.clear();
        delegate.setLifecycleState(AppDelegate::LifecycleState::Active);
        QCOMPARE(log, backToActive);
    }

    void playerBeforeAnyBackgroundShowsItsControls()
    {
        QStringList log;
        AppDelegate delegate;
        useRecordingLayers(delegate, &log);
        FakePlayer player(&log);
        delegate.setPlayer(&player);
        delegate.setLifecycleState(AppDelegate::LifecycleState::Active);
        // Goes through Inactive only. Without a Background in between, the return must show the
        // controls, which the lifecycle rows do not expect.
        delegate.setLifecycleState(AppDelegate::LifecycleState::Inactive);
        log.clear();
        delegate.setLifecycleState(AppDelegate::LifecycleState::Active);
        QVERIFY(log.contains("player.showControls"));
        {
            // The delegate still holds this player when the block ends. Nobody clears it by hand,
            // so the null checked below must come from the delegate noticing the destruction.
            FakePlayer gone(&log);
            delegate.setPlayer(&gone);
        }
        QVERIFY(!delegate.player()); // a player that went away is forgotten
    }

    void minimisedWindowIsBackground()
    {
        QStringList log;
        AppDelegate delegate;
        useRecordingLayers(delegate, &log);
        delegate.didFinishLaunchingWithOptions();
        m_clock.advance(11000);
        FakePlayer player(&log);
        player.serviceDelayMs = -1;
        delegate.setPlayer(&player);
        // Leaves only what the minimising causes in the log.
        log.clear();
        delegate.window()->showMinimized();
        QTRY_COMPARE(delegate.lifecycleState(), AppDelegate::LifecycleState::Background);
        QVERIFY(log.contains("player.saveLocally"));
        QVERIFY(log.contains("forceSaveDownload"));
        delegate.window()->showNormal();
        // The restored window only has to leave Background; whether it is Active or Inactive by
        // then is left open.
        QTRY_VERIFY(delegate.lifecycleState() != AppDelegate::LifecycleState::Background);
    }

    // Another window taking the focus is not "resign active": the film plays on.
    // Only minimising or hiding the window pauses it, and showing it again is
    // "become active".
    void focusLossIsNotResignActive()
    {
        QStringList log;
        AppDelegate delegate;
        useRecordingLayers(delegate, &log);
        delegate.didFinishLaunchingWithOptions();
        m_clock.advance(11000);
        FakePlayer player(&log);
        player.serviceDelayMs = -1;
        delegate.setPlayer(&player);
        // Waits for Active first, otherwise the later check that the state did not change would
        // have no firm starting point.
        QTRY_COMPARE(delegate.lifecycleState(), AppDelegate::LifecycleState::Active);
        log.clear();
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        // The signal is emitted by hand, so the test needs no second window and no help from the
        // window manager.
        Q_EMIT app->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(settleEvents());
        QCOMPARE(delegate.lifecycleState(), AppDelegate::LifecycleState::Active);
        QVERIFY2(!log.contains("player.pause"), qPrintable(log.join(", ")));

        delegate.window()->hide();
        QTRY_COMPARE(delegate.lifecycleState(), AppDelegate::LifecycleState::Background);
        QVERIFY(log.contains("player.pause"));
        log.clear();
        delegate.window()->show();
        QTRY_COMPARE(delegate.lifecycleState(), AppDelegate::LifecycleState::Active);
        // Serves as the mark of "become active": it is the first entry of each return list in
        // lifecycle_data.
        QVERIFY(log.contains("resetInstallationBadge"));
    }

    void terminateSavesLocallyFirstAndWaitsBriefly_data()
    {
        QTest::addColumn<int>("serviceDelayMs");
        QTest::addColumn<bool>("serviceSaved");
        // 20 ms lies well inside the 200 ms wait the test sets, while -1 makes the wait run out.
        QTest::newRow("service answers") << 20 << true;
        QTest::newRow("service never answers") << -1 << false;
    }

    void terminateSavesLocallyFirstAndWaitsBriefly()
    {
        QFETCH(int, serviceDelayMs);
        QFETCH(bool, serviceSaved);
        QStringList log;
        AppDelegate delegate;
        useRecordingLayers(delegate, &log);
        delegate.setTerminateWaitMs(200);
        FakePlayer player(&log);
        player.serviceDelayMs = serviceDelayMs;
        delegate.setPlayer(&player);

        QElapsedTimer elapsed;
        elapsed.start();
        // Blocks until the service has answered or the wait is over. The fake answers through a
        // timer, so its entry can be in the log on return only if events are handled during the
        // wait.
        delegate.applicationWillTerminate();
        // The upper limit is generous and scaled for slow machines; the lower one of 200 ms
        // applies only without an answer, and shows that the delegate did wait.
        QVERIFY(elapsed.elapsed() < TestTime::ms(2000));
        QStringList expected { "player.saveLocally" };
        if (serviceSaved)
            expected.append("player.savedOnService");
        else
            QVERIFY(elapsed.elapsed() >= 200);
        // The clean-up comes last in both rows, so a silent service delays it but does not prevent
        // it.
        expected << "deleteSentMyRecents"
                 << "cleanUpObjectStore";
        QCOMPARE(log, expected);

        delegate.applicationWillTerminate(); // once only
        // The player is still set, so a second pass would add another "player.saveLocally" and
        // fail here.
        QCOMPARE(log, expected);
    }
};

// With Qt Widgets in use this creates a QApplication, which the windows and the event loop need.
// The moc file is included below because the Q_OBJECT classes are declared in this source file.
QTEST_MAIN(TestShellApp)
#include "tst_shell_app.moc"
