/*
 * Follows a new-version notice from the service's answer to the buttons on the update screen, and
 * times the splash that comes before it. Tests start an AppDelegate on test layers that hold back
 * the service's answers, hand over an answer or a client description themselves, then move a
 * manual clock past the delays and fades. Web links land in m_sink and a quit is only counted, so
 * buttons can be pressed without leaving the process. The last test lets the demo service answer
 * instead. QTest runs init() and cleanup() around each data row, which is where shared program
 * state is set anew.
 */
#include "PushTestUtil.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/UrlSink.h"
#include "support/widgets/WidgetSettle.h"

#include "core/api/JXAPIEngineer.h"
#include "core/application/UpdateNotice.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceProfile.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/app/AppDelegate.h"
#include "gui/app/AppNavigator.h"
#include "gui/app/ForeUpdateViewController.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/app/LoadingViewController.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "support/TestTime.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Schemes handed to m_sink while the tests run. "javascript" is listed so that a script link which
// got as far as QDesktopServices would be recorded and fail the comparison in buttons(), not
// vanish unseen.
const char *const kSchemes[] = { "http", "https", "javascript" };

// Test JSON written with single quotes.
QJsonObject json(const char *text)
{
    // Every single quote is replaced, those inside values too, so a text with an apostrophe cannot
    // be written this way. Text that does not parse gives an empty object, not an error.
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object();
}

// The envelope of a successful answer: code 0, with the client description under data.client.
// updateCheck_data() also has answers without this part, such as a refusal with code 3.
QJsonObject answerWithClient(const QJsonObject &client)
{
    return { { "code", 0 }, { "data", QJsonObject { { "client", client } } } };
}

// The button's title when it is offered, else empty.
QString offered(QPushButton *button)
{
    // Visibility is asked relative to the parent, so the result does not depend on whether the
    // window around it is showing. A hidden button and a disabled one both give an empty string,
    // which the tests read as "not offered".
    return button->isVisibleTo(button->parentWidget()) && button->isEnabled() ? button->text()
                                                                              : QString();
}

// The application's navigator, but the program's end is only counted.
class QuitCounter : public AppNavigator
{
public:
    // The count is borrowed: it has to outlive the navigator, which is handed over to the
    // delegate. The fixture's m_terminated does, since each delegate is local to a test.
    explicit QuitCounter(int *count)
        : m_count(count)
    {
    }
    // Without this override a forced update's button would go to the inherited quit() in the
    // middle of the test run.
    void quit() override { ++*m_count; }

private:
    int *m_count;
};

} // namespace

// One fixture serves all rows. The clock, the demo service and the sink live as long as the
// fixture, while each test builds its own AppDelegate.
class TestUpdate : public QObject
{
    Q_OBJECT

private:
    ManualClock m_clock;
    DemoService m_demo;
    std::unique_ptr<QTemporaryDir> m_home;
    UrlSink m_sink;
    // Number of quit() calls since init(). It is a count, not a flag, so buttons() can tell one
    // request to end from two.
    int m_terminated = 0;

    // Starts the program as far as the splash. The layers and the counting navigator are put in
    // before didFinishLaunchingWithOptions(), because startup already uses them. With hold set,
    // answers come when the test calls the completions kept in the returned layers; without it the
    // demo service is asked.
    TestLayers *launch(AppDelegate &delegate, bool hold = true)
    {
        TestLayers *layers = useTestLayers(delegate, hold);
        delegate.setNavigator(std::make_unique<QuitCounter>(&m_terminated));
        delegate.didFinishLaunchingWithOptions();
        return layers;
    }

    // Goes straight to the navigator and so skips the version comparison that updateCheck()
    // covers. The result may be null. Callers that go on to dismiss the screen keep it in a
    // QPointer, since it deletes itself after its fade.
    ForeUpdateViewController *presentAndReveal(const QJsonObject &client, bool force)
    {
        Navigator::current().showUpdate(client, force);
        ForeUpdateViewController *screen = ForeUpdateViewController::current();
        // The clock moves only when there is a screen; its contents and buttons are to be checked
        // after the reveal delay, not at once.
        if (screen)
            m_clock.advance(ForeUpdateViewController::kRevealDelayMs);
        return screen;
    }

    // Runs the clock past a fade and lets go of what it removed.
    void pastFade()
    {
        m_clock.advance(ForeUpdateViewController::kFadeMs);
        // Objects given to deleteLater() wait for the event loop, which a test function does not
        // return to before it ends. Delivering the deferred deletions here is what turns a
        // QPointer to a closed screen null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Keeps a picture for a person to look at. Nothing compares it and the result of saving is not
    // checked, so a picture that cannot be written does not fail a test.
    static void save(QWidget *widget, const QString &name)
    {
        const QString dir = QStringLiteral(VOD_TEST_OUTPUT_DIR "/push");
        QDir().mkpath(dir);
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The demo service has to be running before the settings are reloaded. QVERIFY returns on
        // failure, so nothing after it is set up if the service does not start.
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        // From here on, time on the shared clock passes only through m_clock.advance(), which
        // makes the delays below exact and quick to run.
        Clock::setShared(&m_clock);
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_sink, "open");
    }

    void cleanupTestCase()
    {
        // The handlers and the clock are process-wide but point at members of this fixture, so
        // they are withdrawn before it goes. The loop walks the same list as initTestCase(), which
        // keeps the two in step.
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        Clock::setShared(nullptr);
    }

    void init()
    {
        // updateScreen() writes the "already shown" marker only for rows that want it, so the
        // other rows count on starting without one left by an earlier row.
        m_home = freshDataRoot();
        m_sink.opened.clear();
        m_terminated = 0;
        // oneScreenThatTurnsWithTheTablet() and splashPictures() change the device kind, and the
        // latter also the window size; both are put back before each row.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    }

    void cleanup()
    {
        // A forced screen is still up when its row ends, and a failed check leaves a test early,
        // so a screen can remain. Deleting null does nothing when there is none.
        delete ForeUpdateViewController::current();
        // Runs out timers still waiting on the shared clock, so they do not fire during the next
        // row.
        m_clock.advance(11000);
    }

    void updateCheck_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("forced");
        const QString same = QStringLiteral(VOD_SHORT_VERSION);
        // Builds the description from loose JSON values, so that a row can give build and force as
        // a number, a text or a boolean.
        auto client
            = [&](const QJsonValue &version, const QJsonValue &build, const QJsonValue &force) {
                  QJsonObject description;
                  description.insert("version", version);
                  if (!build.isUndefined())
                      description.insert("build", build);
                  description.insert("force", force);
                  return answerWithClient(description);
              };
        // Stands for an absent key: with it the description has no "build" at all, which is a
        // different case from a build of 0.
        const QJsonValue missing(QJsonValue::Undefined);
        // With the version equal, the build decides: 89 brings no offer, 90 does, and a missing
        // build brings none even when force is true. With another version the build is not
        // weighed: "0.9" with build 10 is offered. Force may come as true, "1" or 1, and it alters
        // only the kind of offer, never whether there is one.
        QTest::newRow("same version, build 89") << client(same, 89, false) << false << false;
        QTest::newRow("same version, build 90") << client(same, 90, false) << true << false;
        QTest::newRow("same version, build 90, forced") << client(same, 90, true) << true << true;
        QTest::newRow("build and force as text") << client(same, "91", "1") << true << true;
        QTest::newRow("same version, no build") << client(same, missing, true) << false << false;
        QTest::newRow("other version, lower build") << client("0.9", 10, false) << true << false;
        QTest::newRow("other version, no build, forced")
            << client("2.0", missing, 1) << true << true;
        QTest::newRow("no client") << json("{'code':0,'data':{}}") << false << false;
        QTest::newRow("refusal") << json("{'code':3,'message':'No'}") << false << false;
    }

    // Tests the decision alone: the delegate is not launched, and the recording navigator notes
    // the request instead of building a screen.
    void updateCheck()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, shown);
        QFETCH(bool, forced);
        AppDelegate delegate;
        TestLayers *layers = useTestLayers(delegate, true);
        RecordingNavigator navigator;
        // Set to true first so that the check after the answer means something. The rows include a
        // refusal and an answer without a client, and the review state is expected to be cleared
        // by these too.
        delegate.setIsReview(true);
        delegate.checkUpdate();
        // checkUpdate() leaves its completion in the held layers. Had it asked for nothing, there
        // would be no completion to call on the next step.
        QVERIFY(layers->clientInitComplete);
        layers->clientInitComplete(answer);
        QVERIFY(!delegate.isReview());
        // A row that shows nothing expects an empty list, so an unwanted request fails it as
        // surely as a missing one.
        const QString offer = forced ? QStringLiteral("update:forced") : QStringLiteral("update");
        QCOMPARE(navigator.requests(), shown ? QStringList { offer } : QStringList {});
    }

    void updateScreen_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<QVariant>("content"); // invalid: no "content"
        QTest::addColumn<bool>("shownBefore"); // "alert_beta_isshowing"
        QTest::addColumn<QString>("update"); // the key of its title; empty: not offered
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shownAfter");
        const QVariant none;
        // For a forced update the markers choose nothing: all three are taken out, at the start
        // and at the end of the text, leaving "Please update." with the Update button alone.
        QTest::newRow("forced, markers removed")
            << true << QVariant("[update]Please update.[alert][first_alert]") << false << "Update"
            << ""
            << "Please update." << false;
        QTest::newRow("forced, no content") << true << none << false << "Update"
                                            << ""
                                            << "" << false;
        // For an optional notice the marker picks the buttons: [alert] and [first_alert] give a
        // single OK, [update] gives Install and Cancel. A text without a marker is treated like
        // [update].
        QTest::newRow("announcement")
            << false << QVariant("[alert]Maintenance tonight") << false << ""
            << "OK"
            << "Maintenance tonight" << false;
        QTest::newRow("update") << false << QVariant("[update]Version 2 is out") << false
                                << "Install"
                                << "Cancel"
                                << "Version 2 is out" << false;
        QTest::newRow("no marker") << false << QVariant("Version 2 is out") << false << "Install"
                                   << "Cancel"
                                   << "Version 2 is out" << false;
        // Not Install and Cancel over an empty text.
        QTest::newRow("no content is an announcement") << false << none << false << ""
                                                       << "OK"
                                                       << "" << false;
        QTest::newRow("markup stays text")
            << false << QVariant("[alert]<b>Bold</b> & <a href='x'>link</a>") << false << ""
            << "OK"
            << "<b>Bold</b> & <a href='x'>link</a>" << false;
        // These two rows differ only in the stored marker. The first time, the text shows with OK
        // and the marker becomes true; once it is true the same content offers no button and the
        // screen closes by itself.
        QTest::newRow("one-time notice, first time")
            << false << QVariant("[first_alert]Welcome") << false << ""
            << "OK"
            << "Welcome" << true;
        QTest::newRow("one-time notice, seen")
            << false << QVariant("[first_alert]Welcome") << true << ""
            << ""
            << "" << true;
    }

    // Takes each notice through its life: shown, checked, dismissed and gone. Forced rows stop
    // after the checks, as they have no dismiss button to press.
    void updateScreen()
    {
        QFETCH(bool, force);
        QFETCH(QVariant, content);
        QFETCH(bool, shownBefore);
        QFETCH(QString, update);
        QFETCH(QString, dismiss);
        QFETCH(QString, text);
        QFETCH(bool, shownAfter);
        // Stored before the screen is asked for, because the notice decides from this marker
        // whether it has been seen.
        if (shownBefore)
            UserDefaults::setValue(UpdateNotice::kFirstAlertShownKey, true);
        AppDelegate delegate;
        TestLayers *layers = launch(delegate);
        // Takes the splash out of the way; splashTimers() has it hiding by 3000 ms at the latest.
        m_clock.advance(11000);
        QJsonObject client { { "version", "2.0" }, { "build", 95 } };
        if (content.isValid())
            client.insert("content", content.toString());

        QPointer<ForeUpdateViewController> screen = presentAndReveal(client, force);
        QVERIFY(screen);
        QVERIFY(JXShowLoginViewHelper::shareInstance().showForceUpdateView() || !update.isEmpty()
                || !dismiss.isEmpty() || shownBefore);
        // Read while the notice is still up: showing a one-time notice is what marks it as seen,
        // not pressing OK.
        QCOMPARE(UserDefaults::boolValue(UpdateNotice::kFirstAlertShownKey), shownAfter);
        // Only the row of the notice already seen comes here. Its text column is not compared,
        // since the test returns before that.
        if (update.isEmpty() && dismiss.isEmpty()) {
            pastFade();
            QVERIFY(!screen); // closes by itself
            return;
        }
        // The screen covers the whole window, so nothing beneath it can be clicked while a notice
        // stands.
        QCOMPARE(screen->geometry(), delegate.window()->rect());
        QCOMPARE(offered(screen->btnUpdate()),
                 update.isEmpty() ? QString() : JXLocalizedString(update));
        QCOMPARE(offered(screen->btnDismiss()),
                 dismiss.isEmpty() ? QString() : JXLocalizedString(dismiss));
        QCOMPARE(screen->txtAlert()->toPlainText(), text);
        QVERIFY(JXShowLoginViewHelper::shareInstance().showForceUpdateView());
        if (force)
            return;
        // Drops what launching logged, so that the last comparison sees just what the dismissal
        // sets off: a single "registerAPN".
        layers->log.clear();
        screen->btnDismiss()->click();
        // The shared flag drops at the click itself, while the screen object lasts until its fade
        // is over. Code that asks the flag therefore need not wait for the fade.
        QVERIFY(!JXShowLoginViewHelper::shareInstance().showForceUpdateView());
        pastFade();
        QVERIFY(!screen);
        QCOMPARE(layers->log, QStringList { "registerAPN" });
    }

    void buttons_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("pressUpdate");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("terminated");
        QTest::newRow("forced update") << true << "https://vod.example/get" << true
                                       << QStringList { "https://vod.example/get" } << true;
        QTest::newRow("forced, no link") << true << "" << true << QStringList {} << true;
        QTest::newRow("install") << false << "http://vod.example/get" << true
                                 << QStringList { "http://vod.example/get" } << false;
        QTest::newRow("install, script link")
            << false << "javascript:alert(1)" << true << QStringList {} << false;
        QTest::newRow("install, film link")
            << false << "movie://1001" << true << QStringList { "film:1001" } << false;
        QTest::newRow("cancel") << false << "https://vod.example/get" << false << QStringList {}
                                << false;
    }

    void buttons()
    {
        QFETCH(bool, force);
        QFETCH(QString, link);
        QFETCH(bool, pressUpdate);
        QFETCH(QStringList, opened);
        QFETCH(bool, terminated);
        AppDelegate delegate;
        launch(delegate);
        m_clock.advance(11000);
        QJsonObject client { { "version", "2.0" }, { "content", "[update]New" } };
        // An empty column means that the description has no "link" key, not that it holds an empty
        // one.
        if (!link.isEmpty())
            client.insert("link", link);
        QPointer<ForeUpdateViewController> screen = presentAndReveal(client, force);
        QVERIFY(screen);
        (pressUpdate ? screen->btnUpdate() : screen->btnDismiss())->click();
        pastFade();
        // A forced update asks to quit exactly once and keeps covering the window, so the program
        // cannot be used in between. An optional notice is gone after the fade and has asked for
        // no quit.
        if (terminated) {
            QCOMPARE(m_terminated, 1);
            QVERIFY(screen); // it stays until the program has ended
        } else {
            QVERIFY(!screen);
            QCOMPARE(m_terminated, 0);
        }
        m_clock.advance(1000);
        // Collects both ways a link can open, addresses caught by the sink and a film screen on
        // top of the selected tab, in one list. A link that opened both ways, or the wrong way,
        // then fails the comparison.
        QStringList got;
        for (const QUrl &url : std::as_const(m_sink.opened))
            got.append(url.toString());
        BaseNavigationController *nav = delegate.tabbar()->selectedNavigationController();
        if (auto *film = qobject_cast<JXFilmDetailViewController *>(nav->topViewController()))
            got.append(QStringLiteral("film:") + film->filmId());
        QCOMPARE(got, opened);
    }

    // Escape dismisses a notice that offers it; a forced update stays and says why.
    void escapeOnTheUpdateScreen_data()
    {
        QTest::addColumn<bool>("force");
        QTest::newRow("optional") << false;
        QTest::newRow("forced") << true;
    }
    void escapeOnTheUpdateScreen()
    {
        QFETCH(bool, force);
        AppDelegate delegate;
        launch(delegate);
        m_clock.advance(11000);
        QPointer<ForeUpdateViewController> screen = presentAndReveal(
            QJsonObject { { "version", "2.0" }, { "content", "[update]New" } }, force);
        QVERIFY(screen);
        QWidget *window = screen->window();
        // The key goes to the native window and not to a widget picked by the test, so Qt finds
        // the receiver as it would for a real key press.
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        pastFade();
        if (force) {
            // The pointer is tested before it is used, so a screen that closed wrongly gives a
            // failed check and not a crash. The popup is looked for among the screen's own
            // children.
            QVERIFY(screen && screen->isVisible());
            QVERIFY(screen->findChild<JXPopUpInfo *>());
            QCOMPARE(m_terminated, 0);
        } else {
            QVERIFY(!screen);
        }
    }

    // Goes through checkUpdate() and not presentAndReveal(), because repeated answers from the
    // service are part of what is tested.
    void oneScreenThatTurnsWithTheTablet()
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Tablet);
        AppDelegate delegate;
        TestLayers *layers = launch(delegate);
        m_clock.advance(11000);
        const QJsonObject answer = answerWithClient(
            json("{'version':'2.0','build':95,'content':'[first_alert]Welcome to the new app'}"));
        delegate.checkUpdate();
        layers->clientInitComplete(answer);
        // Kept from the first answer on, so the later checks are made on that very screen; a
        // replacement put up by a repeated answer would leave this pointer null.
        QPointer<ForeUpdateViewController> screen = ForeUpdateViewController::current();
        QVERIFY(screen);
        // The network comes back twice more: still one screen.
        for (int i = 0; i < 2; ++i) {
            delegate.checkUpdate();
            layers->clientInitComplete(answer);
        }
        m_clock.advance(ForeUpdateViewController::kRevealDelayMs);
        QCOMPARE(delegate.window()->findChildren<ForeUpdateViewController *>().size(), 1);
        QCOMPARE(offered(screen->btnDismiss()), JXLocalizedString("OK"));
        QCOMPARE(screen->backgroundImageName(), QStringLiteral("splash-ipad-doc.png"));
        save(delegate.window(), QStringLiteral("update-ipad-portrait"));

        delegate.rotateInterface();
        m_clock.advance(1000);
        QVERIFY(screen); // turning re-lays the notice, it does not dismiss it
        // The turned window is 1024 wide and 768 high. The screen has to take the new size and the
        // landscape picture while keeping its text and its OK button.
        QCOMPARE(screen->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(screen->backgroundImageName(), QStringLiteral("splash-ipad-ngang.png"));
        QCOMPARE(offered(screen->btnDismiss()), JXLocalizedString("OK"));
        QCOMPARE(screen->txtAlert()->toPlainText(), QStringLiteral("Welcome to the new app"));
        // In landscape the row of controls must begin below the last line of the text box, or the
        // two would overlap.
        QVERIFY(screen->viewControl()->geometry().top() > screen->txtAlert()->geometry().bottom());
        QVERIFY(waitForAnimations(delegate.window()));
        save(delegate.window(), QStringLiteral("update-ipad-landscape"));
        // Turned back to portrait before the test ends; init() resets the device kind and window
        // size but makes no call to turn the interface.
        delegate.rotateInterface();
    }

    void splashTimers_data()
    {
        QTest::addColumn<QString>("answer"); // which answer comes at 1 s
        QTest::addColumn<int>("hiddenAt");
        // Times are in milliseconds since launch, with the answer given at 1000. A version answer
        // without data hides the splash at once, one with data leaves it until 3000 as if no
        // answer had come, and an update screen hides it at 2000, a second after the answer.
        QTest::newRow("no answer") << "" << 3000;
        QTest::newRow("version answer without data") << "version without data" << 1000;
        QTest::newRow("version answer with data") << "version" << 3000;
        QTest::newRow("update screen") << "update" << 2000;
    }

    void splashTimers()
    {
        QFETCH(QString, answer);
        QFETCH(int, hiddenAt);
        AppDelegate delegate;
        TestLayers *layers = launch(delegate);
        QPointer<LoadingViewController> splash = delegate.loadingView();
        QVERIFY(splash && splash->isVisible());
        int now = 0;
        // Advances in steps of 100 ms and stops at the first step where the splash is hiding, so
        // hiddenAt has to be a multiple of 100. A second call goes on from the time reached. If
        // the splash never hides, the loop ends at the limit and the comparison fails.
        auto hidingAfter = [&](int until) {
            while (now < until && !splash->isHiding()) {
                m_clock.advance(100);
                now += 100;
            }
        };
        hidingAfter(1000);
        QVERIFY(!splash->isHiding());
        if (answer == QLatin1String("version without data"))
            layers->versionComplete(json("{'code':0}"));
        else if (answer == QLatin1String("version"))
            layers->versionComplete(json("{'code':0,'data':{'build':89}}"));
        else if (answer == QLatin1String("update"))
            layers->clientInitComplete(answerWithClient(json("{'version':'2.0'}")));
        hidingAfter(11000);
        QCOMPARE(now, hiddenAt);
        // The splash has a fade time of its own, so pastFade(), which uses the update screen's,
        // does not fit here.
        m_clock.advance(LoadingViewController::kFadeMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!splash); // gone once faded
    }

    void splashPictures_data()
    {
        QTest::addColumn<bool>("pad");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("picture");
        // On phones the window size picks the picture, and 320x480 and 320x568 differ although
        // they are equally wide.
        QTest::newRow("320x480") << false << QSize(320, 480) << "splash-film-iphone4.png";
        QTest::newRow("320x568") << false << QSize(320, 568) << "splash-film.png";
        QTest::newRow("375x667") << false << QSize(375, 667) << "splash-iphone6.png";
        QTest::newRow("414x736") << false << QSize(414, 736) << "splash-1242x2208.png";
        QTest::newRow("tablet") << true << QSize(768, 1024) << "splash-ipad-doc.png";
    }

    void splashPictures()
    {
        QFETCH(bool, pad);
        QFETCH(QSize, size);
        QFETCH(QString, picture);
        // Kind and size are set before the delegate exists, since the window and the splash
        // picture follow from them at launch.
        DeviceProfile::setKind(pad ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        AppDelegate delegate;
        launch(delegate);
        QCOMPARE(delegate.loadingView()->backgroundImageName(), picture);
        // Comparing names would pass for a picture that is not there, so it is also loaded at this
        // size.
        QVERIFY(!JXImage::named(picture, size).isNull());
        save(delegate.window(),
             QStringLiteral("splash-%1x%2").arg(size.width()).arg(size.height()));
        m_clock.advance(11000);
        ForeUpdateViewController *screen
            = presentAndReveal(json("{'version':'2.0','content':'[update]Version 2.0 brings "
                                    "offline viewing and a faster player.'}"),
                               false);
        QVERIFY(screen);
        // The update screen uses the same picture as the splash.
        QCOMPARE(screen->backgroundImageName(), picture);
        if (size.height() > 480 && !pad)
            return; // the pictures of the smallest phone and the tablet show enough
        QVERIFY(waitForAnimations(delegate.window()));
        save(delegate.window(),
             QStringLiteral("update-%1x%2").arg(size.width()).arg(size.height()));
    }

    // The whole way with nothing held back: the demo service announces a version, the program asks
    // at launch, and Install opens the link.
    void demoServiceAnnouncesANewVersion()
    {
        // The service is shared by the fixture, so it is reset before the announcement and again
        // afterwards; otherwise later launches could meet this client description.
        QVERIFY(m_demo.reset());
        const QString link = m_demo.origin() + QStringLiteral("/web/app");
        const QJsonObject client { { "version", "2.0" },
                                   { "build", 95 },
                                   { "force", false },
                                   { "content", "[update]Version 2.0 is here" },
                                   { "link", link } };
        // Has to be in place before launch(), as the program asks for the client description while
        // it starts.
        demoControl(m_demo, QStringLiteral("/__demo/client"),
                    QJsonDocument(QJsonObject { { "client", client } }).toJson());
        AppDelegate delegate;
        launch(delegate, false);
        // The answer comes over a connection in real time, which the manual clock does not move,
        // so this waits with the event loop running. The reveal delay after it is on the manual
        // clock again.
        QTRY_VERIFY(ForeUpdateViewController::current());
        QPointer<ForeUpdateViewController> screen = ForeUpdateViewController::current();
        m_clock.advance(ForeUpdateViewController::kRevealDelayMs);
        QCOMPARE(screen->txtAlert()->toPlainText(), QStringLiteral("Version 2.0 is here"));
        QCOMPARE(offered(screen->btnUpdate()), JXLocalizedString("Install"));
        screen->btnUpdate()->click();
        pastFade();
        QVERIFY(!screen);
        QCOMPARE(m_sink.opened, QList<QUrl> { QUrl(link) });
        QVERIFY(m_demo.reset());
    }
};

// Supplies main() with the application object that the widgets need.
QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
