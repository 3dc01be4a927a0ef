// The login overlay with its three sign-in paths, logout, the profile completion
// form and the profile screens, against the demo service.
#include "UiTestUtil.h"
#include "support/DemoService.h"
#include "support/OAuthBrowser.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"

#include "core/account/AccessTokenStore.h"
#include "core/account/JXUserObject.h"
#include "core/account/OAuthSignIn.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/push/HostedInstallation.h"
#include "gui/account/AlertLoadingLogin.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/account/JXUserInfoHeader.h"
#include "gui/account/JXUserInfoViewController.h"
#include "gui/account/LoginView.h"
#include "gui/account/UpdateUserInfoView.h"
#include "gui/account/UserInfoViewController.h"
#include "gui/app/AppNavigator.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/style/JXColor.h"
#include "support/TestTime.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QWheelEvent>

namespace {

// Settings a signed-in user leaves behind. A refused sign-in and a logout must both leave none of
// them. The user name remembered after a logout is kept under another key and is meant to survive.
const QStringList kUserKeys { "JX_LOGIN_ID_USER",     "JX_LOGIN_NAME_USER", "JX_LOGIN_EMAIL_USER",
                              "JX_LOGIN_AVATAR_USER", "cache_user_name",    "mobile_phone" };

// One object for the whole process, so a login lasts from one test into the next unless init()
// ends it.
JXUserObject &user()
{
    return JXUserObject::sharedInstance();
}

// The application's navigator (real alerts and overlays) with a browser that only
// records the address it was given.
class BrowserRecorder : public AppNavigator
{
public:
    // Where the address goes. It is written through without a check, so it must be set before the
    // navigator is installed.
    QUrl *authorisation = nullptr;
    bool openBrowser(const QUrl &url) override
    {
        *authorisation = url;
        // Reports the browser as opened, so the sign-in goes on waiting for the answer that the
        // test then sends by hand.
        return true;
    }
};

} // namespace

// Drives the account screens as a user would, against one demo service that runs for the whole
// class. init() gives each test, and each data row, a reset service, a signed-out user and a new
// phone window. The overlay, alerts and forms are looked up among that window's children, while
// the login state sits in process-wide objects and survives a change of window. A sign-in through
// the browser is played by hand: the navigator records the address and m_browser follows it.
class TestUiAccount : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last, after the window and its widgets.
    DemoService m_demo;
    OAuthBrowser m_browser;
    StubShell m_shell;
    StubAppState m_state;
    BrowserRecorder m_navigator;
    // Parent of the screens under test; resetting it deletes whatever a test left open.
    std::unique_ptr<QWidget> m_window;
    // The last address meant for the browser. Tests wait for it to become non-empty, so it has to
    // be cleared before a second sign-in in the same test.
    QUrl m_authorisation;
    // Login notices since init(), or since a test set it back to zero.
    int m_logins = 0;
    // Stands for the listener in the login registration made once in initTestCase(), so it lives
    // as long as the class.
    QObject m_observer;

    void makeWindow(QSize size, bool tablet = false)
    {
        // The old window goes first, with its overlay and alerts, so they never see the profile
        // change to another device.
        m_window.reset();
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        m_window = std::make_unique<QWidget>();
        m_window->resize(size);
        QPalette palette = m_window->palette();
        // Gives the bare window the application's background, so saved pictures show the overlays
        // on the colour they have in use.
        palette.setColor(QPalette::Window, JXColor::backgroundColor());
        m_window->setPalette(palette);
        m_window->setAutoFillBackground(true);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
    }

    // Searches the whole tree under the window. An alert that is closing counts until it is
    // deleted, which is why tests wait for the list to become empty.
    QList<JXAlertView *> alerts() const { return m_window->findChildren<JXAlertView *>(); }
    QString lastAlert() const
    {
        const QList<JXAlertView *> shown = alerts();
        // Empty when no alert is up, so a test can poll this for the expected text without
        // checking the list first.
        return shown.isEmpty() ? QString() : shown.last()->message();
    }
    void dismissAlerts()
    {
        // Walks a list taken beforehand, so alerts that go away while the buttons are pressed do
        // not disturb the loop.
        for (JXAlertView *alert : alerts())
            alert->pressButtonAtIndex(0);
        QTRY_VERIFY(alerts().isEmpty());
    }

    LoginView *openOverlay()
    {
        JXShowLoginViewHelper::shareInstance().showLoginViewOnView(installedSeams(),
                                                                   m_window.get());
        // The overlay now open, which is null if the gate opened none.
        return LoginView::current();
    }

    // Signs in through the overlay as a user does, and returns once the login notice has come and
    // the overlay is gone. A check that fails here ends only this helper, not the test that called
    // it.
    void signInWithPassword(const QString &name, const QString &password)
    {
        LoginView *overlay = openOverlay();
        QVERIFY(overlay);
        overlay->textUserName()->setText(name);
        overlay->textPassword()->setText(password);
        QTest::mouseClick(overlay->btnLogin(), Qt::LeftButton);
        // Any earlier notice satisfies the second half, so a test that signs in twice sets
        // m_logins to zero in between.
        QTRY_VERIFY_WITH_TIMEOUT(user().checkIsLogin() && m_logins > 0, 10000);
        // The overlay may outlive the login by some turns of the event loop; waiting here keeps it
        // out of later pictures and lookups.
        QTRY_VERIFY(!LoginView::current() && m_window->findChildren<LoginView *>().isEmpty());
    }

    // Saves a picture of a widget at rest as a PNG in the output folder; name comes without the
    // ending.
    void save(QWidget *what, const QString &name)
    {
        QVERIFY(waitForAnimations(what));
        // The overlay's fade-in leaves no effect behind once it has ended.
        QList<LoginView *> overlays = what->findChildren<LoginView *>();
        // findChildren() leaves out the widget it is called on, so an overlay passed in directly
        // is added by hand.
        if (auto *overlay = qobject_cast<LoginView *>(what))
            overlays << overlay;
        for (LoginView *overlay : std::as_const(overlays))
            QTRY_VERIFY_WITH_TIMEOUT(!overlay->graphicsEffect(), 10000);
        QVERIFY(what->grab().save(uiOutputDir() + "/" + name + ".png"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        JXColor::applyApplicationAppearance();
        // Set before the install below, since the navigator writes through this pointer.
        m_navigator.authorisation = &m_authorisation;
        Navigator::install(&m_navigator);
        // The expected texts in these tests are mostly Vietnamese; a test that changes the
        // language puts this one back.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        Reachability::setShared(std::make_unique<FakeReachability>());
        // Registered once for the class: each login notice adds one, so a test can tell a single
        // notice from a repeated one.
        NotificationManager::registerNotificationWhenUserDidLoginOnServer(
            &m_observer, [this](const QVariant &) { ++m_logins; });
    }

    void cleanupTestCase()
    {
        // The navigator is a member of this object, so the application has to let go of it before
        // the object is destroyed.
        Navigator::install(nullptr);
        m_window.reset();
        // The profile is static, so the device of the last test is undone here.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    void init()
    {
        // Also starts the request counts afresh, which lets tests expect a count of exactly 1.
        QVERIFY(m_demo.reset());
        user().logoutUser();
        // Removed after the logout, so that a name remembered by a logout is gone too and cannot
        // fill the next overlay's user field.
        UserDefaults::remove("cache_user_after_logout");
        m_logins = 0;
        m_authorisation.clear();
        makeWindow({ 320, 480 });
        // Ends any overlay the helper still holds as open; otherwise the first gate of the next
        // test would open nothing.
        JXShowLoginViewHelper::shareInstance().closeLoginView();
    }

    // A second gate while the overlay is open opens nothing more; closing it lets
    // the next gate open a fresh one.
    void oneOverlayAtATime()
    {
        LoginView *first = openOverlay();
        QVERIFY(first);
        // The second gate comes while the first overlay is open and must add none.
        JXShowLoginViewHelper::shareInstance().showLoginViewOnView(installedSeams(), nullptr);
        JXShowLoginViewHelper::shareInstance().showLoginAlertWithMessage(
            installedSeams(), "You need login to download");
        QTRY_COMPARE(alerts().size(), 1);
        // The way through the alert leads to the same gate, so it too must find the overlay
        // already there.
        alerts().first()->pressButtonAtIndex(0); // "Login"
        QTRY_COMPARE(m_window->findChildren<LoginView *>().size(), 1);
        // A second overlay could appear a turn later, so the count is taken again once the events
        // have run.
        QVERIFY(settleEvents());
        QCOMPARE(m_window->findChildren<LoginView *>().size(), 1);
        QTest::keyClick(first->textUserName(), Qt::Key_Escape);
        // The helper counts the overlay as closed at once, while the widget itself may go on a
        // later turn.
        QVERIFY(!JXShowLoginViewHelper::shareInstance().isShowLoginView());
        QTRY_VERIFY(m_window->findChildren<LoginView *>().isEmpty());
        QVERIFY(openOverlay());
    }

    // The password path end to end: stored keys, the user record, the loading box,
    // the installation's user fields and one login notice.
    void passwordSignIn()
    {
        signInWithPassword("demo", "demo123");
        QCOMPARE(m_logins, 1);
        QCOMPARE(user().getIdOfUser(), QStringLiteral("101"));
        QCOMPARE(user().getUserName(), QStringLiteral("demo"));
        QCOMPARE(AccessTokenStore::token(), QStringLiteral("tok-demo-101"));
        // The details are fetched exactly once per sign-in.
        QCOMPARE(m_demo.lastRequest("/user/get_info").value("count").toInt(), 1);
        QTRY_COMPARE(m_window->findChildren<AlertLoadingLogin *>().size(), 1);
        const QJsonObject installation = HostedInstallation::currentInstallation().record();
        // The user fields are lists with a single entry: the signed-in user and nobody else.
        QCOMPARE(installation.value("user_id").toArray(), QJsonArray { "101" });
        QCOMPARE(installation.value("user_name").toArray(), QJsonArray { user().getNameOfUser() });
        QVERIFY(!JXShowLoginViewHelper::shareInstance().isShowLoginView());
    }

    // Checks made before anything is sent, said in the interface's language: title,
    // message and button alike.
    void passwordChecks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no user name") << "vi"
                                      << ""
                                      << "demo123"
                                      << "Vui lòng điền tên đăng nhập";
        // A field that holds its own placeholder text counts as empty, though it is not.
        QTest::newRow("the placeholder as user name") << "vi"
                                                      << "Username/Email"
                                                      << "x"
                                                      << "Vui lòng điền tên đăng nhập";
        QTest::newRow("no password") << "vi"
                                     << "demo"
                                     << ""
                                     << "Vui lòng điền mật khẩu";
        QTest::newRow("the placeholder as password") << "vi"
                                                     << "demo"
                                                     << "Password"
                                                     << "Vui lòng điền mật khẩu";
        // The English rows repeat the two checks to show that the texts follow the chosen
        // language.
        QTest::newRow("no user name, English") << "en"
                                               << ""
                                               << "demo123"
                                               << "Please enter your user name";
        QTest::newRow("no password, English") << "en"
                                              << "demo"
                                              << ""
                                              << "Please enter your password";
    }
    void passwordChecks()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        // A failed check returns early from the test, so the guard is what puts the language back
        // for the tests after it.
        const auto restore = qScopeGuard(
            [] { LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi")); });
        // Opened only after the language is set, so its texts are built in that language.
        LoginView *overlay = openOverlay();
        overlay->textUserName()->setText(name);
        overlay->textPassword()->setText(password);
        overlay->submit();
        QTRY_COMPARE(lastAlert(), message);
        const bool english = language == QLatin1String("en");
        QCOMPARE(alerts().last()->title(), english ? QStringLiteral("Notice") : "Thông báo");
        QCOMPARE(alerts().last()->buttons().first()->text(),
                 english ? QStringLiteral("OK") : "Đồng ý");
        // An empty record means the service has had no such request since its reset: the check
        // stopped the sign-in before anything was sent.
        QVERIFY(m_demo.lastRequest("/account/login").isEmpty());
    }

    // Every answer of a sign-in call: only code 0 with a token signs in; anything
    // else is shown and stores nothing.
    void answers_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        const QJsonObject record { { "access_token", "tok-lan-102" },
                                   { "userId", 102 },
                                   { "username", "lan" },
                                   { "email", "lan@example.com" },
                                   { "fullname", "Lan Nguyen" } };
        // The same record without its token, so the token alone makes the difference between this
        // row and the good one.
        QJsonObject noToken = record;
        noToken.remove("access_token");
        // Looked up when the rows are built, which is after initTestCase() has chosen Vietnamese,
        // the language the overlay uses too.
        const QString generic = JXLocalizedString("Sign-in failed. Please try again");
        QTest::newRow("code 0 with a token")
            << QJsonValue(QJsonObject { { "code", 0 }, { "data", record } }) << true << "";
        QTest::newRow("code 0 without a token")
            << QJsonValue(QJsonObject { { "code", 0 }, { "data", noToken } }) << false << generic;
        // A refusal with a message shows the service's own words in place of the general text.
        QTest::newRow("code 3 with a message") << QJsonValue(
            QJsonObject { { "code", 3 }, { "message", "Wrong user name or password" } })
                                               << false << "Wrong user name or password";
        // The record is complete, token included, and must still not sign in: the code decides,
        // not the data.
        QTest::newRow("another code with data")
            << QJsonValue(QJsonObject { { "code", 7 }, { "data", record } }) << false << generic;
    }
    void answers()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        LoginView *overlay = openOverlay();
        // Hands the answer straight to the overlay, so shapes the demo service would not send can
        // be tried without a request.
        overlay->handleLoginAnswer(answer);
        if (signedIn) {
            // Waits for the notice, then checks what was stored, since the user and token must be
            // in place by the time others hear of the login.
            QTRY_VERIFY(m_logins == 1);
            QCOMPARE(user().getIdOfUser(), QStringLiteral("102"));
            QCOMPARE(AccessTokenStore::token(), QStringLiteral("tok-lan-102"));
            return;
        }
        QTRY_COMPARE(lastAlert(), message);
        QVERIFY(!user().checkIsLogin());
        QVERIFY(AccessTokenStore::token().isEmpty());
        // Nothing of the refused record may stay in the settings, not even the name or e-mail it
        // carried.
        for (const QString &key : kUserKeys)
            QVERIFY2(!UserDefaults::contains(key), qPrintable(key));
        QVERIFY(LoginView::current()); // the user stays on the overlay
    }

    // A transport error on any path shows a generic text without the address.
    void transportErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("password") << "/account/login";
        QTest::newRow("google") << "/account/login_google";
    }
    void transportErrors()
    {
        QFETCH(QString, path);
        // Only the service's own sign-in call is dropped. On the Google path the browser step
        // still works.
        QVERIFY(m_demo.setFault(path, "drop", 1));
        LoginView *overlay = openOverlay();
        if (path == "/account/login") {
            overlay->textUserName()->setText("demo");
            overlay->textPassword()->setText("demo123");
            overlay->submit();
        } else {
            overlay->clickLoginGmail();
            QTRY_VERIFY(!m_authorisation.isEmpty());
            // The browser's side ends well, so the error shown after it can only come from the
            // call to the service.
            QVERIFY(m_browser.follow(m_authorisation) == 200);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!alerts().isEmpty(), 15000);
        QCOMPARE(lastAlert(), JXLocalizedString("Could not reach the service. Please try again"));
        // Network errors often quote the request's address; the user must not see it.
        QVERIFY(!lastAlert().contains("http"));
        QVERIFY(!user().checkIsLogin());
        // The form has to be usable again, so the user can try once more without opening a new
        // overlay.
        QVERIFY(overlay->btnLogin()->isEnabled());
    }

    // Both social paths through the demo provider; the token reaches the service's
    // sign-in call exactly once.
    void socialSignIn_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("path");
        // The name the service answers with for the account the demo provider signs in, different
        // for each provider so the two paths cannot be mixed up.
        QTest::addColumn<QString>("userName");
        QTest::newRow("google") << "google"
                                << "/account/login_google"
                                << "minh";
        QTest::newRow("facebook") << "facebook"
                                  << "/account/login_facebook"
                                  << "lan";
    }
    void socialSignIn()
    {
        QFETCH(QString, provider);
        QFETCH(QString, path);
        QFETCH(QString, userName);
        LoginView *overlay = openOverlay();
        if (provider == "google")
            QTest::mouseClick(overlay->loginGamil(), Qt::LeftButton);
        else
            QTest::mouseClick(overlay->loginFacebook(), Qt::LeftButton);
        QTRY_VERIFY(!m_authorisation.isEmpty());
        // While the browser is awaited a message is shown and the password button is off, so a
        // second sign-in cannot start beside the first.
        QVERIFY(overlay->status()->isVisible());
        QVERIFY(!overlay->btnLogin()->isEnabled());
        // One picture of the waiting state is enough, so only the Google row saves it.
        if (provider == "google")
            save(m_window.get(), "account-overlay-browser-phone");
        QCOMPARE(m_browser.follow(m_authorisation), 200);
        // Exactly one notice: a callback handled twice would count 2 and never satisfy this.
        QTRY_VERIFY_WITH_TIMEOUT(user().checkIsLogin() && m_logins == 1, 15000);
        QCOMPARE(user().getUserName(), userName);
        const QJsonObject call = m_demo.lastRequest(path);
        QCOMPARE(call.value("count").toInt(), 1);
        // The service takes the token under a field name of its own for each provider.
        const QString sentToken
            = call.value("form")
                  .toObject()
                  .value(provider == "google" ? "google_access_token" : "facebook_access_token")
                  .toString();
        QVERIFY(!sentToken.isEmpty());
        // The code from the browser is exchanged for a token once; a repeat would show as a count
        // of 2.
        QCOMPARE(m_demo.lastRequest("/oauth2/token").value("count").toInt(), 1);
    }

    // A denied or tampered browser step shows one message and signs nobody in; the
    // close button cancels a sign-in waiting for the browser.
    void socialFailures()
    {
        LoginView *overlay = openOverlay();
        overlay->clickLoginFacebook();
        QTRY_VERIFY(!m_authorisation.isEmpty());
        // Gets the address the provider would send the browser back to, but does not visit it yet,
        // so its query can be replaced first.
        QUrl back = m_browser.authorise(m_authorisation);
        QUrlQuery query(back);
        const QString state = query.queryItemValue("state", QUrl::FullyDecoded);
        // Keeps the state of this sign-in, so the answer is taken as belonging to it and read as a
        // refusal by the user.
        back.setQuery(QStringLiteral("error=access_denied&state=") + state);
        m_browser.get(back);
        QTRY_COMPARE(lastAlert(), JXLocalizedString("Sign-in was cancelled in the browser"));
        QVERIFY(!user().checkIsLogin());
        QVERIFY(overlay->loginFacebook()->isEnabled());
        // Cleared so that the check for no alerts after the close button speaks of the second
        // attempt alone.
        dismissAlerts();

        m_authorisation.clear();
        overlay->clickLoginGmail();
        QTRY_VERIFY(!m_authorisation.isEmpty());
        // Turns null when the sign-in is deleted, which is how the test sees that closing the
        // overlay cancelled it.
        QPointer<OAuthSignIn> waiting = overlay->socialSignIn();
        QVERIFY(waiting);
        QTest::mouseClick(overlay->btnClose(), Qt::LeftButton);
        QTRY_VERIFY(!waiting);
        QVERIFY(alerts().isEmpty());
        QVERIFY(!JXShowLoginViewHelper::shareInstance().isShowLoginView());
        QCOMPARE(m_browser.follow(m_authorisation), 0); // the loopback listener is gone
        QVERIFY(!user().checkIsLogin());
    }

    // The form in every window it opens over, the phone turned for the player
    // included: the mouse's wheel brings the last button into sight and it answers a
    // click, with the message under it shown; Tab brings each field and button into
    // sight in turn, and so does Return in the name.
    void formReachableAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tablet");
        // The low windows are the hard cases: the form does not fit in 320 or 375 pixels of height
        // and has to scroll.
        QTest::newRow("phone 375 turned for the player") << QSize(667, 375) << false;
        QTest::newRow("phone 320 turned for the player") << QSize(480, 320) << false;
        QTest::newRow("phone 320") << QSize(320, 480) << false;
        QTest::newRow("phone 375") << QSize(375, 667) << false;
        QTest::newRow("tablet turned") << QSize(1024, 768) << true;
    }
    void formReachableAtEverySize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, tablet);
        makeWindow(size, tablet);
        // Focus and the lookup of the widget under the pointer are checked below, so the window
        // must really be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), TestTime::ms(5000)));
        LoginView *overlay = openOverlay();
        QVERIFY(overlay);
        QCOMPARE(overlay->size(), size);
        // Wholly inside the window, and what the pointer finds at its middle.
        const auto inSight = [this](QWidget *widget) {
            // Brings the widget into window coordinates. The last test, childAt() at its middle,
            // also rules out a widget that is covered by another or cut off by the edge of a
            // scrolled area.
            const QRect at(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
            return widget->isVisible() && m_window->rect().contains(at)
                && m_window->childAt(at.center()) == widget;
        };
        // A turn of the wheel over the form's margin, where the window would take
        // it: the scrolled area that holds the point, if any.
        const auto wheelDown = [this] {
            // Four pixels from the left edge and halfway down, beside the fields, where a user's
            // pointer may well rest.
            const QPoint at(4, m_window->height() / 2);
            QWidget *under = m_window->childAt(at);
            QVERIFY(under);
            // Climbs from the widget under the point to the nearest scroll area's viewport and
            // turns the wheel there. If there is none, the event goes to the widget found first.
            for (QWidget *up = under; up; up = up->parentWidget()) {
                auto *area = qobject_cast<QAbstractScrollArea *>(up->parentWidget());
                if (area && area->viewport() == up) {
                    under = up;
                    break;
                }
            }
            const QPointF local = under->mapFrom(m_window.get(), at);
            // An angle of -120 is one notch of a common wheel, towards the user, which scrolls
            // down.
            QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(under, &wheel);
        };
        QTRY_VERIFY(inSight(overlay->textUserName()));

        QPushButton *last = overlay->loginGamil();
        // Stops as soon as the button is in sight; on a large window that may be before the first
        // turn. The limit of 20 ends the loop when scrolling does not help.
        for (int turn = 0; turn < 20 && !inSight(last); ++turn)
            wheelDown();
        QVERIFY2(inSight(last), "the last sign-in button is out of reach");
        QTest::mouseClick(last, Qt::LeftButton);
        QTRY_VERIFY(!m_authorisation.isEmpty());
        // The message appears below the button just clicked, so the form has to bring it into view
        // by itself.
        QTRY_VERIFY2(inSight(overlay->status()), "the message under the buttons is out of sight");
        save(m_window.get(),
             QStringLiteral("account-overlay-scrolled-%1x%2").arg(size.width()).arg(size.height()));
        overlay->closeView();
        // Waits until the scrolled overlay is gone, so the keyboard part starts on a new one at
        // its top.
        QTRY_VERIFY(m_window->findChildren<LoginView *>().isEmpty());
        m_authorisation.clear();

        overlay = openOverlay();
        QVERIFY(overlay);
        QTRY_COMPARE(QApplication::focusWidget(), overlay->textUserName());
        QTRY_VERIFY(inSight(overlay->textUserName()));
        // Return in the name moves on to the password instead of sending the form.
        QTest::keyClick(overlay->textUserName(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), overlay->textPassword());
        QTRY_VERIFY(inSight(overlay->textPassword()));
        last = overlay->loginGamil();
        QList<QWidget *> reached;
        // Tab goes to whichever widget has the focus, as a key press would. The limit of 10 ends
        // the loop if the order never reaches the last button.
        for (int press = 0; press < 10 && QApplication::focusWidget() != last; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            // The focus must stay inside the overlay and not slip to a widget behind it.
            QVERIFY(focus && overlay->isAncestorOf(focus));
            reached << focus;
            QTRY_VERIFY2(inSight(focus), qPrintable(focus->objectName() + " is out of sight"));
        }
        QVERIFY(reached.contains(overlay->btnLogin()));
        QVERIFY(reached.contains(overlay->loginFacebook()));
        // The loop may also have ended at its limit, so this confirms that the last button was
        // reached.
        QCOMPARE(QApplication::focusWidget(), last);
    }

    // Logout clears every user key and the token file and opens a fresh overlay; the
    // next user sees nothing of the first.
    void logoutThenAnotherUser()
    {
        signInWithPassword("demo", "demo123");
        const QString demoName = user().getNameOfUser();
        const QString demoPhone = user().getNumberPhone();
        // The later comparisons with the next user and the search in the stored file mean
        // something only if these values are not empty.
        QVERIFY(!demoName.isEmpty() && !demoPhone.isEmpty());
        QVERIFY(QFile::exists(DataRoot::path() + "/access_token"));
        int logouts = 0;
        QObject observer;
        NotificationManager::registerNotificationWhenUserDidLogoutOnServer(
            &observer, [&logouts](const QVariant &) { ++logouts; });

        LoginView::logout(installedSeams());
        // The notice comes before logout() returns, so no waiting is needed here.
        QCOMPARE(logouts, 1);
        QVERIFY(!user().checkIsLogin());
        for (const QString &key : kUserKeys)
            QVERIFY2(!UserDefaults::contains(key), qPrintable(key));
        QVERIFY(AccessTokenStore::token().isEmpty());
        // The user name alone outlives the logout, so that the next overlay can offer it.
        QCOMPARE(user().getUserNameCacheAfterLogout(), QStringLiteral("demo"));
        QVERIFY(LoginView::current());
        QVERIFY(
            LoginView::current()->textUserName()->text().isEmpty()); // "demo" is under 6 characters
        LoginView::current()->closeView();
        QTRY_VERIFY(m_window->findChildren<LoginView *>().isEmpty());

        // signInWithPassword() waits for a count above zero, and the first user's notice would
        // satisfy it at once.
        m_logins = 0;
        signInWithPassword("lan", "lan123");
        QCOMPARE(user().getIdOfUser(), QStringLiteral("102"));
        QVERIFY(user().getNameOfUser() != demoName);
        QVERIFY(user().getNumberPhone() != demoPhone);
        // Writes the settings out, so the file read next holds their present state.
        UserDefaults::synchronize();
        QFile defaults(DataRoot::defaultsFile());
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        const QByteArray stored = defaults.readAll();
        // Looks through the raw file and not just the known keys, so a value left under some other
        // key is found as well.
        QVERIFY(!stored.contains(demoName.toUtf8()));
        QVERIFY(!stored.contains(demoPhone.toUtf8()));
    }

    // A user record without an e-mail brings the completion form 2 s after the
    // sign-in; closing it signs the user out and shows the overlay again.
    void incompleteRecordAsksForTheProfile()
    {
        QVERIFY(
            m_demo.setFault("/user/get_info", "nocode_statustrue", 1)); // a record adding nothing
        LoginView *overlay = openOverlay();
        QElapsedTimer sinceAnswer;
        // Started before the answer is handled, so it never shows less time than the form's own
        // delay has run. That keeps the check below on the cautious side.
        sinceAnswer.start();
        overlay->handleLoginAnswer(QJsonObject { { "code", 0 },
                                                 { "data",
                                                   QJsonObject { { "access_token", "tok-minh-103" },
                                                                 { "userId", 103 },
                                                                 { "username", "minh" } } } });
        QTRY_COMPARE(m_logins, 1);
        // With the e-mail missing the loading box is left out, as the completion form is still to
        // come.
        QVERIFY(m_window->findChildren<AlertLoadingLogin *>().isEmpty());
        QVERIFY(settleEvents());
        // Not before its delay (a coarse timer may fire 5 % early); checked only while
        // the delay surely has not run out, however slow the machine.
        if (sinceAnswer.elapsed() < LoginView::kProfileFormDelayMs * 9 / 10)
            QVERIFY(m_window->findChildren<UpdateUserInfoView *>().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->findChildren<UpdateUserInfoView *>().size(), 1, 5000);
        UpdateUserInfoView *form = m_window->findChildren<UpdateUserInfoView *>().first();
        QVERIFY(form->textEmail()->isVisible());
        // Closing acts at once: the user is signed out and the overlay is back by the next line.
        QTest::mouseClick(form->btnClose(), Qt::LeftButton);
        QVERIFY(!user().checkIsLogin());
        QVERIFY(LoginView::current());
        QVERIFY(JXShowLoginViewHelper::shareInstance().isShowLoginView());
    }

    void completionFormChecks_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("askEmail");
        QTest::addColumn<QString>("message");
        // An empty message means the values pass.
        QTest::newRow("good") << "Minh Tran"
                              << "minhtran"
                              << "secret1"
                              << "m@x.vn" << true << "";
        // The e-mail is checked only when the form asks for it, so an empty one passes here.
        QTest::newRow("good, no e-mail asked") << "Minh Tran"
                                               << "minhtran"
                                               << "secret1"
                                               << "" << false << "";
        // The space at the end counts and makes five characters, one short of the six needed.
        QTest::newRow("display name of 5") << "Minh "
                                           << "minhtran"
                                           << "secret1"
                                           << "" << false << "Tên hiện thị tối thiểu 6 kí tự";
        // Twelve characters would be long enough, so it is refused for being the placeholder.
        QTest::newRow("display name placeholder")
            << "Display Name"
            << "minhtran"
            << "secret1"
            << "" << false << "Tên hiện thị tối thiểu 6 kí tự";
        // The message names the refused user name, which has five characters.
        QTest::newRow("user name of 5")
            << "Minh Tran"
            << "minht"
            << "secret1"
            << "" << false << "Tên đăng nhập \"minht\" tối thiểu 6 kí tự";
        QTest::newRow("short password")
            << "Minh Tran"
            << "minhtran"
            << "12345"
            << "" << false << "Mật khẩu tối thiểu 6 kí tự và không chứa kí tự đặc biệt";
        QTest::newRow("no e-mail") << "Minh Tran"
                                   << "minhtran"
                                   << "secret1"
                                   << "" << true << "Vui lòng điền email";
        QTest::newRow("e-mail placeholder") << "Minh Tran"
                                            << "minhtran"
                                            << "secret1"
                                            << "Email" << true << "Vui lòng điền email";
        QTest::newRow("e-mail without @") << "Minh Tran"
                                          << "minhtran"
                                          << "secret1"
                                          << "m.x.vn" << true << "Email không hợp lệ";
    }
    void completionFormChecks()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, email);
        QFETCH(bool, askEmail);
        QFETCH(QString, message);
        // A static function over plain strings, so each rule is tried without a form or the
        // service.
        QCOMPARE(
            UpdateUserInfoView::validationMessage(displayName, userName, password, email, askEmail),
            message);
        // Leading spaces do not count.
        QCOMPARE(UpdateUserInfoView::checkString("   Minh "), QStringLiteral("Minh "));
    }

    // The form sends what it asked for, rewrites the login state from the answer
    // and reports YES once; closing reports NO.
    void completionFormSends()
    {
        signInWithPassword("minh", "minh123");
        UserDefaults::setValue("JX_LOGIN_EMAIL_USER", "m@x"); // under 7: the e-mail is asked
        int yes = 0, no = 0;
        // One handler counts both outcomes, so a report made twice or with the wrong value shows
        // up.
        UpdateUserInfoView *form = UpdateUserInfoView::initWithHandle(
            installedSeams(), [&](bool ok) { ++(ok ? yes : no); });
        form->show();
        QVERIFY(form->textEmail()->isVisible());
        QVERIFY(form->textPassword()->echoMode() == QLineEdit::Password);
        save(m_window.get(), "account-completion-form-phone");
        // The two leading spaces must be gone from what is sent and from the stored name.
        form->textUserDisplayName()->setText("  Minh Tran Van");
        form->textUserUserName()->setText("minhtran");
        form->textPassword()->setText("secret12");
        form->textEmail()->setText("minh.tran@example.com");
        const int loginsBefore = m_logins;
        form->submit();
        form->submit(); // a second tap while the request runs
        QTRY_COMPARE(lastAlert(), QStringLiteral("Đang cập nhật vui lòng đợi"));
        QTRY_COMPARE_WITH_TIMEOUT(yes, 1, 10000);
        QCOMPARE(no, 0);
        // Still one request after two calls of submit(): the second was stopped while the first
        // was running.
        QCOMPARE(m_demo.lastRequest("/user/update_profile").value("count").toInt(), 1);
        const QJsonObject form1
            = m_demo.lastRequest("/user/update_profile").value("form").toObject();
        QCOMPARE(form1.value("fullname").toString(), QStringLiteral("Minh Tran Van"));
        QCOMPARE(form1.value("username").toString(), QStringLiteral("minhtran"));
        QCOMPARE(form1.value("password").toString(), QStringLiteral("secret12"));
        QCOMPARE(form1.value("email").toString(), QStringLiteral("minh.tran@example.com"));
        // The form has no phone to ask for, so it must not send one that could overwrite the
        // user's.
        QVERIFY(!form1.contains("phone"));
        QCOMPARE(user().getNameOfUser(), QStringLiteral("Minh Tran Van"));
        QCOMPARE(user().getEmailOfUser(), QStringLiteral("minh.tran@example.com"));
        // Rewriting the login state gives one more notice, so screens that show the name can
        // follow.
        QCOMPARE(m_logins, loginsBefore + 1);

        // With a usable e-mail it is not asked; closing reports NO.
        UpdateUserInfoView *again = UpdateUserInfoView::initWithHandle(
            installedSeams(), [&](bool ok) { ++(ok ? yes : no); });
        // The address stored by the first form is 21 characters long, above the limit under which
        // the e-mail is asked.
        again->show();
        QVERIFY(!again->textEmail()->isVisible());
        QTest::mouseClick(again->btnClose(), Qt::LeftButton);
        QCOMPARE(no, 1);
        QCOMPARE(yes, 1);
    }

    // A refusal of the service leaves the form open and ready to send again.
    void completionFormRefused()
    {
        signInWithPassword("minh", "minh123");
        // Too short to be usable, so the form shows its e-mail field and sends what is typed
        // there.
        UserDefaults::setValue("JX_LOGIN_EMAIL_USER", "m@x");
        int calls = 0;
        UpdateUserInfoView *form
            = UpdateUserInfoView::initWithHandle(installedSeams(), [&](bool) { ++calls; });
        form->show();
        form->textUserDisplayName()->setText("Minh Tran");
        form->textUserUserName()->setText("demo12"); // fine for the form
        form->textPassword()->setText("secret12");
        form->textEmail()->setText("bad@mail"); // no dot: the service refuses it
        form->submit();
        // False again once the answer has been handled, refusal included.
        QTRY_VERIFY_WITH_TIMEOUT(!form->startSubmit(), 10000);
        QTRY_COMPARE(lastAlert(), QStringLiteral("Invalid email"));
        // The handler reports the end of the form, and a refusal does not end it.
        QCOMPARE(calls, 0);
        QVERIFY(form->btnSubmit()->isEnabled());
    }

    // The profile screen checks neither value: a display name shorter than six
    // characters (social sign-ins give such names) goes out with the phone, and only
    // the service's refusal stops it.
    void profileSendsTheValuesUnchecked_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("short name") << "Minh"
                                    << "0911222333"
                                    << "Minh"
                                    << "";
        // Leading spaces are taken off before sending, though the three letters left are not
        // checked for length.
        QTest::newRow("spaces before a short name") << "   Lan"
                                                    << "0911222444"
                                                    << "Lan"
                                                    << "";
        // Passes the screen unchecked and is refused by the service, whose words the alert shows.
        QTest::newRow("letters in the phone") << "Demo User"
                                              << "09x1234567"
                                              << "Demo User"
                                              << "Invalid phone number";
    }
    void profileSendsTheValuesUnchecked()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, phone);
        QFETCH(QString, sentName);
        QFETCH(QString, refusal);
        makeWindow({ 320, 480 });
        signInWithPassword("demo", "demo123");
        auto *profile = new UserInfoViewController(installedSeams(), m_window.get());
        profile->setGeometry(m_window->rect());
        profile->show();
        profile->txtDisplayname()->setText(displayName);
        profile->txtMobile()->setText(phone);
        // Taken before sending, so the check below counts this request alone.
        const int before = m_demo.lastRequest("/user/update_profile").value("count").toInt();
        profile->didPressSend();
        // An alert right after the press would mean that the screen had refused the values itself.
        QVERIFY(alerts().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!profile->isSubmitting(), 10000);
        const QJsonObject sent = m_demo.lastRequest("/user/update_profile");
        QCOMPARE(sent.value("count").toInt(), before + 1);
        QCOMPARE(sent.value("form").toObject().value("fullname").toString(), sentName);
        QCOMPARE(sent.value("form").toObject().value("phone").toString(), phone);
        if (refusal.isEmpty()) {
            // The login state takes over the new name and phone only when the service has accepted
            // them.
            QTRY_COMPARE(user().getNameOfUser(), sentName);
            QCOMPARE(user().getNumberPhone(), phone);
        } else {
            QTRY_COMPARE(lastAlert(), refusal);
        }
    }

    // The profile screen sends only the display name and the phone, and the new
    // name is the login state's at once; a refusal shows the fail toast.
    void profileScreen()
    {
        signInWithPassword("demo", "demo123");
        auto *profile = new UserInfoViewController(installedSeams(), m_window.get());
        profile->setGeometry(m_window->rect());
        profile->show();
        QCOMPARE(profile->txtUsername()->text(), QStringLiteral("demo"));
        // The user name is shown but cannot be edited; only the display name and the phone can.
        QVERIFY(profile->txtUsername()->isReadOnly());
        QCOMPARE(profile->txtMobile()->text(), user().getNumberPhone());
        save(m_window.get(), "account-profile-phone");

        profile->txtDisplayname()->setText("Demo Renamed");
        profile->txtMobile()->setText("0911222333");
        profile->didPressSend();
        // Waits for both the end of the request and the new name, since the checks below need the
        // answer to have been handled.
        QTRY_VERIFY_WITH_TIMEOUT(
            !profile->isSubmitting() && user().getNameOfUser() == "Demo Renamed", 10000);
        const QJsonObject sent
            = m_demo.lastRequest("/user/update_profile").value("form").toObject();
        QCOMPARE(sent.value("fullname").toString(), QStringLiteral("Demo Renamed"));
        QCOMPARE(sent.value("phone").toString(), QStringLiteral("0911222333"));
        // A field sent empty could clear what the service holds, so these must be missing
        // altogether.
        for (const char *absent : { "username", "password", "email" })
            QVERIFY(!sent.contains(absent));
        QCOMPARE(user().getNumberPhone(), QStringLiteral("0911222333"));
        QTRY_VERIFY(!m_window->findChildren<JXPopUpInfo *>().isEmpty());

        // The service refuses "+"; the screen says it failed and may send again.
        profile->txtMobile()->setText("+84911222333");
        profile->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!profile->isSubmitting() && !alerts().isEmpty(), 10000);
        QCOMPARE(lastAlert(), QStringLiteral("Invalid phone number"));
        // The refused number must not replace the one saved before.
        QCOMPARE(user().getNumberPhone(), QStringLiteral("0911222333"));
        QVERIFY(profile->btnUpdate()->isEnabled());
    }

    // A save that fails shows the service's alert and the fail toast, on every device,
    // with the toast clear of the alert's card: neither hides the other's text.
    void profileFailureToastKeepsClearOfTheAlert_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("fault");
        // Four rows, each device with each fault, named like "phone, http500".
        for (const bool tablet : { false, true })
            for (const char *fault : { "http500", "code" })
                QTest::addRow("%s, %s", tablet ? "tablet" : "phone", fault)
                    << tablet << QString::fromLatin1(fault);
    }
    void profileFailureToastKeepsClearOfTheAlert()
    {
        QFETCH(bool, tablet);
        QFETCH(QString, fault);
        makeWindow(tablet ? QSize(768, 1024) : QSize(320, 480), tablet);
        signInWithPassword("demo", "demo123");
        auto *profile = new UserInfoViewController(installedSeams(), m_window.get());
        // On the tablet the profile is a panel 400 wide with 184 left on either side of the 768,
        // not the whole window. The toast has to keep clear of the alert in that layout too.
        profile->setGeometry(tablet ? QRect(184, 200, 400, 600) : m_window->rect());
        profile->show();
        QVERIFY(m_demo.setFault("/user/update_profile", fault, 1, 0, 0, 3));
        profile->didPressSend();
        QTRY_VERIFY_WITH_TIMEOUT(!profile->isSubmitting() && !alerts().isEmpty(), 10000);
        JXPopUpInfo *toast = nullptr;
        // Looks the toast up again on each try, as it may not exist yet when the alert does.
        QTRY_VERIFY((toast = m_window->findChild<JXPopUpInfo *>()) && toast->isVisible());
        QCOMPARE(toast->labelInfo()->text(), JXLocalizedString("Update user info fail!"));
        JXAlertView *alert = alerts().last();
        QLabel *message = nullptr;
        // The card is found through the label that shows the alert's message: its parent is the
        // box that must stay uncovered.
        for (QLabel *label : alert->findChildren<QLabel *>())
            if (label->text() == alert->message())
                message = label;
        QVERIFY(message);
        const QWidget *card = message->parentWidget();
        // Both rectangles are brought into the window's coordinates, since the two widgets may
        // have different parents.
        const QRect cardRect(card->mapTo(m_window.get(), QPoint()), card->size());
        const QRect toastRect(toast->mapTo(m_window.get(), QPoint()), toast->size());
        QVERIFY2(!cardRect.intersects(toastRect),
                 qPrintable(QStringLiteral("toast %1,%2 %3x%4 over the alert %5,%6 %7x%8")
                                .arg(toastRect.x())
                                .arg(toastRect.y())
                                .arg(toastRect.width())
                                .arg(toastRect.height())
                                .arg(cardRect.x())
                                .arg(cardRect.y())
                                .arg(cardRect.width())
                                .arg(cardRect.height())));
        // Clear of the card is not enough: the toast's lower edge must also lie inside the window.
        QVERIFY(toastRect.bottom() < m_window->height());
        save(m_window.get(),
             QStringLiteral("account-profile-fail-%1-%2").arg(tablet ? "tablet" : "phone", fault));
        dismissAlerts();
    }

    // The user-information screen nothing else opens: its header and table.
    void userInfoScreen()
    {
        signInWithPassword("demo", "demo123");
        // Changes the window after signing in, which works because the login state does not live
        // in the window.
        makeWindow({ 375, 667 });
        auto *screen = new JXUserInfoViewController(installedSeams(m_shell), m_window.get());
        screen->setGeometry(m_window->rect());
        screen->show();
        QCOMPARE(screen->headerView()->labelNameUser()->text(), user().getNameOfUser());
        // The header's height follows the width, 375 here, with the fraction cut off as the screen
        // does.
        QCOMPARE(screen->headerView()->height(), int(375 * JXUserInfoViewController::kHeaderRatio));
        QTreeWidget *table = screen->tableUserInfo();
        // Three sections holding three, two and one rows.
        QCOMPARE(table->topLevelItemCount(), 3);
        QCOMPARE(table->topLevelItem(0)->childCount(), 3);
        QCOMPARE(table->topLevelItem(1)->childCount(), 2);
        QCOMPARE(table->topLevelItem(2)->childCount(), 1);
        QVERIFY(screen->grab().save(uiOutputDir() + "/account-user-info-phone.png"));
    }

    // Pictures of the three screens at the other sizes, saved for a person to look at;
    // nothing compares them.
    void savePicturesToLookAt_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("phone 375") << QSize(375, 667) << false << "phone-375";
        QTest::newRow("tablet") << QSize(768, 1024) << true << "tablet";
    }
    void savePicturesToLookAt()
    {
        QFETCH(QSize, size);
        QFETCH(bool, tablet);
        QFETCH(QString, suffix);
        makeWindow(size, tablet);
        LoginView *overlay = openOverlay();
        overlay->textUserName()->setText("demo");
        save(m_window.get(), "account-overlay-" + suffix);
        overlay->closeView();
        // The overlay must be gone before the next pictures, or it would cover the screens in
        // them.
        QTRY_VERIFY(m_window->findChildren<LoginView *>().isEmpty());

        signInWithPassword("demo", "demo123");
        // The loading box shown after a sign-in has to go away first, or it would be in the form's
        // picture.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->findChildren<AlertLoadingLogin *>().isEmpty(), 10000);
        // No handler is given, as only the look of the form matters here.
        UpdateUserInfoView *form = UpdateUserInfoView::initWithHandle(installedSeams(), {});
        form->show();
        save(m_window.get(), "account-completion-form-" + suffix);
        form->close();
        // Waits for the form to be deleted, so the profile's picture shows the profile alone.
        QTRY_VERIFY(m_window->findChildren<UpdateUserInfoView *>().isEmpty());
        auto *profile = new UserInfoViewController(installedSeams(), m_window.get());
        profile->setGeometry(m_window->rect());
        profile->show();
        save(m_window.get(), "account-profile-" + suffix);
    }
};

QTEST_MAIN(TestUiAccount)
#include "tst_ui_account.moc"
