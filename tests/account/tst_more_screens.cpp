/*
 * Drives the account screens through their own widgets, in a real window, and checks what they
 * show, what they ask of the demo service and what they hand to the navigator. A test calls open()
 * to put a screen inside a navigation controller, acts on its rows, fields and buttons, and
 * answers alerts with answerAlert(). The session, language, defaults and device profile are shared
 * by the whole process, so init() brings the main ones back to a known state before every test and
 * data row, and cleanup() takes the window down after it. Functions ending in _data supply the
 * rows for the test of the same name. Many tests also save pictures through shoot(), which are
 * written for people and not compared.
 */
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/TestUtil.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"
#include "ui/UiTestUtil.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/SUHardware.h"
#include "core/downloads/DLManager.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/StoreRows.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXFilmObject.h"
#include "gui/account/AccountRows.h"
#include "gui/account/FeedbackViewController.h"
#include "gui/account/JXAboutViewController.h"
#include "gui/account/JXBankViewController.h"
#include "gui/account/JXExtendViewController.h"
#include "gui/account/JXHistoryViewController.h"
#include "gui/account/JXMoreViewController.h"
#include "gui/account/JXSettingViewController.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/account/MoreViewController.h"
#include "gui/account/RequestNewFilmViewController.h"
#include "gui/account/UserInfoViewController.h"
#include "gui/app/AppNavigator.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrlQuery>

namespace {

// The episode ids and the picture file in the cache test begin with this id too.
const QString kFilm = QStringLiteral("1006");

// Takes two steps: the first stores the session, the second tells screens that are already open,
// which is how the More tab changes its rows without being opened again. A test that opens its
// screen afterwards can do with the first step alone.
void logIn()
{
    JXUserObject::sharedInstance().setUserIsLoginWithDict(
        QJsonObject { { "access_token", "tok-demo-101" },
                      { "userId", "101" },
                      { "username", "demo" },
                      { "fullname", "Demo User" },
                      { "email", "demo@example.com" } });
    NotificationManager::postNotificationWhenUserDidLoginWithObject({});
}

// Returns the visible alert inside this window, or null. Hidden ones are passed over, so an alert
// that was dismissed but is still a child object counts as gone.
JXAlertView *alertIn(QWidget *window)
{
    const auto alerts = window->findChildren<JXAlertView *>();
    for (JXAlertView *alert : alerts)
        if (alert->isVisible())
            return alert;
    return nullptr;
}

// Waits for the alert, checks its message and presses the button (-1: cancel).
bool answerAlert(QWidget *window, const QString &message, int button)
{
    // The alert may depend on an answer from the service, so it is waited for rather than expected
    // at once.
    if (!waitFor([&] { return alertIn(window) != nullptr; }))
        return false;
    JXAlertView *alert = alertIn(window);
    // A wrong message leaves the alert open and fails the caller's QVERIFY. The text is logged
    // because QVERIFY itself prints only the expression, not what the alert said.
    if (alert->message() != message) {
        qWarning() << "alert says" << alert->message();
        return false;
    }
    alert->pressButtonAtIndex(button);
    // Waiting until it is gone keeps the next answerAlert() call from finding this same alert
    // again.
    return waitFor([&] { return alertIn(window) == nullptr; });
}

// The addresses the navigator was asked to open of one kind ("mail", "browser").
QList<QUrl> asked(const RecordingNavigator &navigator, const QString &kind)
{
    QList<QUrl> urls;
    for (const RecordingNavigator::Request &request : navigator.requestList()) {
        // The colon is part of the match, so a kind does not match a longer one that merely starts
        // with the same letters.
        if (request.text.startsWith(kind + QLatin1Char(':')))
            urls.append(request.url);
    }
    return urls;
}

// Opening a file for writing does not create its folders, so they are made first. A failed QVERIFY
// leaves only this helper: the test is marked as failed but goes on after the call.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestMoreScreens : public QObject
{
    Q_OBJECT

private:
    // Answers the screens' requests and keeps the last one per path, with its form and a running
    // count. setFault() makes a path misbehave for a test that needs a failure.
    DemoService m_demo;
    StubShell m_shell;
    StubAppState m_state;
    // Every screen's outside opens reach the navigator; a test may install its own.
    RecordingNavigator m_navigator;
    // Declared after the service, the shell, the state and the navigator, so the screens inside it
    // would be destroyed before what they use.
    std::unique_ptr<QWidget> m_window;
    // Belongs to m_window as its child. It is set by open() and null between tests.
    BaseNavigationController *m_navigation = nullptr;

    // Builds a screen in a fresh window and returns it. The device kind and size go in before the
    // screen is made, so that it is built for them. A window that is not exposed gives just a
    // warning, because QVERIFY cannot be used in a function that returns a value.
    template<typename Screen> Screen *open(QSize size = { 320, 568 }, bool tablet = false)
    {
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        // This deletes the window of an earlier open() in the same test, and its navigation
        // controller with it. Pointers to the former screen must not be used after a second call.
        m_window = std::make_unique<QWidget>();
        m_window->resize(size);
        auto *screen = newScreen<Screen>();
        m_navigation = new BaseNavigationController(screen, m_window.get());
        m_navigation->setGeometry(m_window->rect());
        m_window->show();
        // Without an active window QApplication::focusWidget() is null, and the tests of focus and
        // keys could not work.
        QApplication::setActiveWindow(m_window.get());
        // A screen builds itself as it first shows; what it adds shows a moment later.
        if (!QTest::qWaitForWindowExposed(m_window.get(), TestTime::ms(5000)))
            qWarning("the window was not exposed");
        return screen;
    }

    // Saves the window as more-<name>.png in the output folder; the same name overwrites the
    // former picture. Animations are waited out first, so that the picture shows the screen at
    // rest and not half way through a move.
    void shoot(const QString &name)
    {
        QVERIFY(waitForAnimations(m_window.get()));
        QVERIFY(m_window->grab().save(uiOutputDir() + QStringLiteral("/more-%1.png").arg(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        // Comes after the service has started, so that the settings are read as they stand with it
        // running.
        JXAPIEngineer::sharedInstance().reloadSettings();
        JXColor::applyApplicationAppearance();
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));
        m_navigator.setBrowserOpens(true);
    }

    // open() may have left a tablet's profile behind; the phone and an empty size put the shared
    // profile back.
    void cleanupTestCase()
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // Runs before each data row as well as each plain test. Tests compare English texts, expect a
    // signed-out start and count requests from zero, and all of that is set up here.
    void init()
    {
        QVERIFY(m_demo.reset());
        JXUserObject::sharedInstance().logoutUser();
        // A test may end with the login overlay still open, as moreLoginRowOpensTheGate() does.
        // The next check of isShowLoginView() would then pass without anything having opened it.
        JXShowLoginViewHelper::shareInstance().closeLoginView();
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));
        m_navigator.clear();
    }

    // The window goes now, before the next init() signs out and switches the language, so no old
    // screen is left to react to that. The navigation controller went with it, and its pointer is
    // cleared so as not to dangle.
    void cleanup()
    {
        m_window.reset();
        m_navigation = nullptr;
    }

    // ---- More tab ----

    void moreFollowsTheLogin()
    {
        auto *more = open<JXMoreViewController>();
        // The last row is the one that changes, between Login and Logout; the two before it stay.
        QCOMPARE(more->rowTitles(), (QStringList { "About", "Setting", "Login" }));
        QVERIFY(more->buttonLogin()->isVisible());
        QVERIFY(!more->labelNameUser()->isVisible());
        // With no package date the label reads 0, not a date in 1970.
        QCOMPARE(more->labelCreatingDate()->text(), QStringLiteral("Created Date: 0"));
        shoot("tab-signed-out-phone");

        logIn();
        QCOMPARE(more->rowTitles().last(), QStringLiteral("Logout"));
        // The date arrives with the package answer some time after the login. Once it is there,
        // the labels below can be compared without waiting.
        QTRY_VERIFY(more->fromDate() > 0);
        QCOMPARE(more->labelNameUser()->text(), QStringLiteral("Demo User"));
        QCOMPARE(more->labelEmail()->text(), QStringLiteral("demo@example.com"));
        QCOMPARE(more->labelCreatingDate()->text(), QStringLiteral("Created Date: 01-01-2024"));
        QVERIFY(!more->buttonLogin()->isVisible());
        // The request must carry the id of the user who has just signed in, sent as text in the
        // form.
        QCOMPARE(m_demo.lastRequest("/content/getuserpackage")
                     .value("form")
                     .toObject()
                     .value("user_id")
                     .toString(),
                 QStringLiteral("101"));
        shoot("tab-signed-in-phone");

        // Dismiss keeps the session.
        more->selectRowAtIndex(JXMoreViewController::RowLogin);
        QVERIFY(answerAlert(m_window.get(), "Do you want to logout?", -1));
        QVERIFY(JXUserObject::sharedInstance().checkIsLogin());

        more->selectRowAtIndex(JXMoreViewController::RowLogin);
        // Button 0 confirms, where -1 above cancelled; the same question has to lead to both
        // outcomes.
        QVERIFY(answerAlert(m_window.get(), "Do you want to logout?", 0));
        QVERIFY(!JXUserObject::sharedInstance().checkIsLogin());
        QCOMPARE(more->rowTitles().last(), QStringLiteral("Login"));
        QVERIFY(more->buttonLogin()->isVisible());
        // The date is dropped with the session, so the next user cannot inherit it.
        QCOMPARE(more->fromDate(), 0.0);

        // Another user: no package, no stale name or dates.
        JXUserObject::sharedInstance().setUserIsLoginWithDict(
            QJsonObject { { "access_token", "tok-minh-102" },
                          { "userId", "102" },
                          { "username", "minh" },
                          { "fullname", "Minh" },
                          { "email", "" } });
        // Made before the notification that sets off the request, so that a quick answer is not
        // missed.
        ReplyWatch replies;
        NotificationManager::postNotificationWhenUserDidLoginWithObject({});
        QCOMPARE(more->labelNameUser()->text(), QStringLiteral("Minh"));
        // Compared twice on purpose. Before the answer arrives it shows that the former user's
        // 01-01-2024 is gone; after the answer it shows that a user without a package still reads
        // 0.
        QCOMPARE(more->labelCreatingDate()->text(), QStringLiteral("Created Date: 0"));
        QVERIFY(replies.waitFor("/content/getuserpackage")); // the new user's package answer
        QCOMPARE(more->labelCreatingDate()->text(), QStringLiteral("Created Date: 0"));
    }

    void moreLoginRowOpensTheGate()
    {
        UserDefaults::remove(QStringLiteral("JX_LOGIN_KEY"));
        auto *more = open<JXMoreViewController>();
        // Removed once more after the screen is open, so that a value found below could only come
        // from pressing the row.
        UserDefaults::remove(QStringLiteral("JX_LOGIN_KEY"));
        more->selectRowAtIndex(JXMoreViewController::RowLogin);
        QVERIFY(JXShowLoginViewHelper::shareInstance().isShowLoginView());
        QCOMPARE(UserDefaults::value(QStringLiteral("JX_LOGIN_KEY")).toString(), QString());
        // Closed before the header's button is tried, otherwise the overlay opened by the row
        // would satisfy the last check.
        JXShowLoginViewHelper::shareInstance().closeLoginView();
        more->pressLogin();
        QVERIFY(JXShowLoginViewHelper::shareInstance().isShowLoginView());
    }

    void moreOpensSettingsAndAbout()
    {
        auto *more = open<JXMoreViewController>();
        // Started before the first click, to time the wait before the second push.
        QElapsedTimer sincePush;
        sincePush.start();
        more->rowAt(JXMoreViewController::RowSetting)->click();
        QTRY_VERIFY(qobject_cast<JXSettingViewController *>(m_navigation->topViewController()));
        m_navigation->popViewControllerAnimated(false);
        m_navigation->setDelay(false);
        // Waits out kPushGuardMs, counted from before the first click, so that opening About is
        // not taken for a repeat of the push just made.
        QVERIFY(waitPastTimer(sincePush, BaseNavigationController::kPushGuardMs));
        more->rowAt(JXMoreViewController::RowAbout)->click();
        QTRY_VERIFY(qobject_cast<JXAboutViewController *>(m_navigation->topViewController()));
    }

    void dateText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("unset") << 0.0 << "0";
        QTest::newRow("negative") << -5.0 << "0";
        // 1704067200 is midnight UTC on 1 January 2024. The twelve hours added put it at noon, so
        // the local date stays the same in zones less than twelve hours from UTC.
        QTest::newRow("a day") << 1704067200.0 + 12 * 3600 << "01-01-2024";
    }
    void dateText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(JXMoreViewController::dateText(seconds), text);
    }

    // ---- Settings ----

    void languageToggle_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("title");
        QTest::newRow("en to vi") << "en"
                                  << "vi"
                                  << "Cài đặt";
        QTest::newRow("vi to en") << "vi"
                                  << "en"
                                  << "Setting";
        // A regional tag is neither of the two languages the row switches between. It has to go to
        // plain English first, not to Vietnamese as "en" does.
        QTest::newRow("regional to en") << "en-GB"
                                        << "en"
                                        << "Setting";
    }
    void languageToggle()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, title);
        LocalizationSystem::sharedLocalSystem().setLanguage(from);
        if (from != QLatin1String("en") && from != QLatin1String("vi")) // no table of its own
            UserDefaults::setValue(QStringLiteral("AppleLanguages"), QStringList { from });
        // Confirms the starting point, the full regional tag included; without it a toggle that
        // did nothing could pass for the wrong reason.
        QCOMPARE(LocalizationSystem::sharedLocalSystem().getLanguage(), from);
        // The More tab stays on the navigation stack beneath the settings, so the last check of
        // this test shows that a covered screen takes the new language too.
        auto *more = open<JXMoreViewController>();
        auto *settings = new JXSettingViewController(installedSeams());
        m_navigation->pushViewController(settings, false);
        // Declared before the observer, so the counter its callback writes to outlives the
        // observer.
        int posts = 0;
        QObject observer;
        NotificationManager::registerWhenDidChangeLanguageOnServer(
            &observer, [&](const QVariant &) { ++posts; });
        settings->systemRow(JXSettingViewController::RowLanguage)->click();
        QCOMPARE(LocalizationSystem::sharedLocalSystem().getLanguage(), to);
        // One tap must announce the change exactly once; a second post would make listeners do
        // their work twice.
        QCOMPARE(posts, 1);
        QCOMPARE(settings->navigationBar()->title()->text(), title);
        QCOMPARE(settings->systemRow(JXSettingViewController::RowLanguage)->detail(), to);
        QCOMPARE(more->rowTitles().at(1), title);
    }

    // Rows from the keyboard: the row Tab reached shows it, and Return acts as a tap.
    void rowsFromTheKeyboard()
    {
        // Begins in Vietnamese so that Return has something to change: the row turns it into
        // English, which the test waits for.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        auto *settings = open<JXSettingViewController>();
        QWidget *row = settings->systemRow(JXSettingViewController::RowLanguage);
        // The row without focus, kept as the picture that both kinds of focus are compared with.
        const QImage plain = row->grab().toImage();
        // Focus that moves on its own (a screen went, a click) shows no mark.
        row->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(row->hasFocus());
        QCOMPARE(row->grab().toImage(), plain);
        // setFocus does nothing on a widget that already has the focus, so it is cleared first to
        // let the row receive the Tab reason.
        row->clearFocus();
        row->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(row->hasFocus());
        QVERIFY(row->grab().toImage() != plain);
        // Sent to the window rather than to the row, so the key has to find its way through the
        // focus as a real one does.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(LocalizationSystem::sharedLocalSystem().getLanguage(), QStringLiteral("en"));
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    }

    // A long display name in the header ends with an ellipsis, not a cut glyph.
    void longNameEndsWithAnEllipsis()
    {
        logIn();
        const QString name = QStringLiteral("Nguyễn Thị Minh Khai Phương Thảo Hoàng Long");
        // Set without the login notification, which is enough here because the screen is opened
        // afterwards and reads the name as it is built.
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject { { "fullname", name } });
        auto *more = open<JXMoreViewController>({ 320, 568 });
        QLabel *label = nullptr;
        // The assignment inside the macro is repeated until a visible label with the full name
        // turns up. The label keeps the whole name as its text, so it can be found by it although
        // less is drawn.
        QTRY_VERIFY((label = [&]() -> QLabel * {
            for (QLabel *candidate : more->findChildren<QLabel *>())
                if (candidate->text() == name && candidate->isVisible())
                    return candidate;
            return nullptr;
        }()));
        // Guards the test itself: were the name to fit, nothing would be cut and the comparison
        // below would prove nothing.
        QVERIFY(label->fontMetrics().horizontalAdvance(name) > label->width());
        // What shows is the elided text, drawn as the kit's labels draw it.
        QImage expected(label->size() * label->devicePixelRatio(),
                        QImage::Format_ARGB32_Premultiplied);
        // The image is made in device pixels and then told its ratio. A label of 200 by 20 at
        // ratio 2 needs 400 by 40 pixels, and the painter still works in the label's own
        // coordinates.
        expected.setDevicePixelRatio(label->devicePixelRatio());
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setFont(label->font());
            painter.setPen(label->palette().color(QPalette::WindowText));
            painter.drawText(QRect(QPoint(), label->size()), int(label->alignment()),
                             CellText::elided(name, label->font(), label->width()));
        }
        QImage shown(label->size() * label->devicePixelRatio(),
                     QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(label->devicePixelRatio());
        shown.fill(Qt::transparent);
        // Empty flags leave out the window background and the children, so the text lies on
        // transparency just as in the expected image.
        label->render(&shown, {}, {}, QWidget::RenderFlags());
        QCOMPARE(shown, expected);
        logIn();
    }

    void switchesRoundTrip()
    {
        // Both settings start switched on, so that a single tap on each must store false whatever
        // earlier tests left behind.
        UserDefaults::setValue(JXSettingViewController::kPlayWithWifiKey, true);
        UserDefaults::setValue(JXSettingViewController::kGestureKey, true);
        auto *settings = open<JXSettingViewController>();
        QVERIFY(settings->wifiSwitch()->isChecked());
        settings->wifiSwitch()->click();
        // The gesture is changed by tapping its row and the wifi setting by its switch, so both
        // ways of reaching a setting are covered.
        settings->systemRow(JXSettingViewController::RowGesture)->click();
        QCOMPARE(UserDefaults::value(JXSettingViewController::kPlayWithWifiKey).toBool(), false);
        QCOMPARE(UserDefaults::value(JXSettingViewController::kGestureKey).toBool(), false);
        // A second screen, built from nothing, shows that the values came from the store and not
        // from the first screen's widgets. The first one is gone by now, so it must not be touched
        // below.
        auto *again = open<JXSettingViewController>();
        QVERIFY(!again->wifiSwitch()->isChecked());
        QVERIFY(!again->gestureSwitch()->isChecked());
        QCOMPARE(again->systemRow(JXSettingViewController::RowVersion)->detail(),
                 QStringLiteral(VOD_SHORT_VERSION "-Build %1").arg(VOD_BUILD_INDEX));
        // Turns the setting on again, which also covers the way back from false to true.
        again->wifiSwitch()->click();
        QVERIFY(UserDefaults::value(JXSettingViewController::kPlayWithWifiKey).toBool());
    }

    void clearCacheStopsEverythingAndStaysInside()
    {
        const QString ids[] = { "10060101", "10060102", "10060105" };
        logIn();
        DLManager &manager = DLManager::shareInstance();
        manager.resetForTests();
        // The stalled file keeps the downloads from finishing, so that they are still running when
        // the cache is cleared.
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 2, 20.0, 100000));
        for (const QString &id : ids)
            manager.downloadWithFilmID(kFilm, id, "1");
        // The links are asked for before anything is downloaded. Only when those requests are over
        // do the counts below hold.
        QVERIFY(waitFor([&] { return manager.linkRequestsInFlight() == 0; }, 10000));
        // Of the three episodes two are running and the third waits in the queue, so clearing has
        // to deal with both kinds.
        QCOMPARE(manager.operationsDictionay().size(), 2);
        QCOMPARE(manager.listKeyOFQueues().size(), 1);

        const QString documents = DataRoot::documentsPath();
        writeFile(documents + "/sub/a.srt");
        writeFile(documents + "/1006.jpg");
        // Two files that must survive: one in the data root but next to the documents folder, and
        // one outside the data root altogether.
        const QString beside = DataRoot::path() + "/keep.txt";
        const QString outside = QFileInfo(DataRoot::path()).absolutePath() + "/outside-more.txt";
        writeFile(beside);
        writeFile(outside);
        // A link inside the documents that leads to the folder of the outside file. Clearing has
        // to remove the link itself; following it would delete outside-more.txt, which is checked
        // further down.
        QVERIFY(QFile::link(QFileInfo(outside).absolutePath(), documents + "/link-out"));

        auto *settings = open<JXSettingViewController>();
        settings->systemRow(JXSettingViewController::RowClearCache)->click();
        QVERIFY(answerAlert(
            m_window.get(),
            "Clearing the cache deletes every downloaded film. Do you want to clear the cache?",
            -1));
        // After cancelling, the downloads still run and the picture is still there.
        QCOMPARE(manager.operationsDictionay().size(), 2);
        QVERIFY(QFile::exists(documents + "/1006.jpg"));

        settings->systemRow(JXSettingViewController::RowClearCache)->click();
        QVERIFY(answerAlert(
            m_window.get(),
            "Clearing the cache deletes every downloaded film. Do you want to clear the cache?",
            0));
        // Running and waiting downloads have to stop along with the deletion, or they would write
        // new files into the folder just emptied.
        QVERIFY(manager.operationsDictionay().isEmpty());
        QVERIFY(manager.listKeyOFQueues().isEmpty());
        // Hidden and system entries are listed as well, because a dangling link would otherwise go
        // unseen and the folder would look empty.
        QVERIFY(
            QDir(documents)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty());
        QVERIFY(JXDatabaseHelper::getAllDownloading().isEmpty());
        QVERIFY(QFile::exists(beside));
        QVERIFY(QFile::exists(outside));
        // The store's file stays; what goes is its list of downloads, as checked above.
        QVERIFY(QFile::exists(DataRoot::storeFile()));
        // Nothing starts again on its own.
        QVERIFY(settleEvents());
        QVERIFY(manager.operationsDictionay().isEmpty());
        // Lies outside the data root, so nothing else would remove it.
        QFile::remove(outside);
        manager.resetForTests();
    }

    // ---- Feedback ----

    void mailUrl_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("to");
        QTest::newRow("plain") << "feedback@example.com"
                               << "Hi"
                               << "Body"
                               << "feedback@example.com";
        // These values contain the characters that separate the parts of an address. Left as they
        // are, the subject would add a cc field and the # would cut the body off.
        QTest::newRow("delimiters in values") << "a@b.co"
                                              << "x&cc=evil@x.y"
                                              << "1+1=2 #?&body=z"
                                              << "a@b.co";
        QTest::newRow("unicode lines") << "a@b.co"
                                       << "Phim"
                                       << "dòng 1\ndòng 2 😀"
                                       << "a@b.co";
        // A recipient that brings its own query is dropped entirely, not trimmed to the part
        // before the question mark. The path is then empty, while subject and body are kept.
        QTest::newRow("recipient with a query dropped") << "a@b.co?cc=x@y.z"
                                                        << "s"
                                                        << "b"
                                                        << "";
        QTest::newRow("no recipient") << ""
                                      << "s"
                                      << "b"
                                      << "";
    }
    void mailUrl()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, to);
        const QUrl url = FeedbackViewController::mailUrl(recipient, subject, body);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), to);
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), body);
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("name");
        QTest::newRow("known") << "iPhone7,1"
                               << "iPhone 6 Plus";
        QTest::newRow("shared row") << "iPad2,6"
                                    << "iPad Mini";
        // An identifier that has no name in the table comes back unchanged, so the caller always
        // has something to show.
        QTest::newRow("unknown") << "iPhone8,1"
                                 << "iPhone8,1";
        QTest::newRow("this machine") << "x86_64"
                                      << "x86_64";
    }
    void deviceName()
    {
        QFETCH(QString, machine);
        QFETCH(QString, name);
        QCOMPARE(SUHardware::platformType(machine), name);
    }

    void feedbackSendsAMail()
    {
        auto *feedback = open<FeedbackViewController>();
        shoot("feedback-phone");
        feedback->didPressSend();
        // An empty text is refused with an alert, and nothing reaches the navigator.
        QVERIFY(answerAlert(m_window.get(), "Mail body null", 0));
        QVERIFY(asked(m_navigator, "mail").isEmpty());
        // In Vietnamese, all of the alert is Vietnamese.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        // The form was opened in English and stays open, so the alert has to look its texts up
        // when it is shown.
        feedback->didPressSend();
        QVERIFY(waitFor([this] { return alertIn(m_window.get()) != nullptr; }));
        QCOMPARE(alertIn(m_window.get())->title(), QStringLiteral("Kết quả"));
        QCOMPARE(alertIn(m_window.get())->buttons().first()->text(), QStringLiteral("Đồng ý"));
        QVERIFY(answerAlert(m_window.get(), "Bạn chưa viết nội dung góp ý", 0));
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));

        // Markup and an ampersand in the text must arrive as typed, neither interpreted nor
        // escaped.
        feedback->textCommnet()->setPlainText(QStringLiteral("Không xem được & <b>lỗi</b>"));
        feedback->textCommnet()->setFocus();
        QTest::keyClick(feedback->textCommnet(), Qt::Key_End);
        QVERIFY(!feedback->textCommnet()->toPlainText().isEmpty()); // focus never clears it
        feedback->didPressSend();
        const QList<QUrl> mails = asked(m_navigator, "mail");
        // One mail in all: the two refused attempts before it left none.
        QCOMPARE(mails.size(), 1);
        QCOMPARE(feedback->textSubject()->text(), QStringLiteral("Tevra Feedback!"));
        const QUrlQuery query(mails.first());
        QCOMPARE(mails.first().path(), QStringLiteral("feedback@example.com"));
        const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
        // Nobody is signed in, so the account line names Guest. The line is Vietnamese although
        // the language is English again at this point.
        QVERIFY(body.contains(QStringLiteral("Tên tài khoản của tôi là: Guest,")));
        QVERIFY(body.contains(QStringLiteral("Không xem được & <b>lỗi</b>")));
        // The build number closes the body, after the user's own text.
        QVERIFY(body.endsWith(QStringLiteral("(%1)").arg(VOD_BUILD_INDEX)));
    }

    // Keyboard only: Tab leaves the text box (never typed into it) and reaches the
    // bar's send button, whose Return sends what was typed.
    void formsSendFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("request");
        QTest::newRow("request a film") << true;
        QTest::newRow("feedback") << false;
    }
    void formsSendFromTheKeyboard()
    {
        QFETCH(bool, request);
        // The two screens have different types, so one branch is cast to QWidget to give the
        // conditional a common type. The flag decides below which type to cast back to.
        QWidget *screen = request ? static_cast<QWidget *>(open<RequestNewFilmViewController>())
                                  : open<FeedbackViewController>();
        QPlainTextEdit *box = request
            ? static_cast<RequestNewFilmViewController *>(screen)->textView()
            : static_cast<FeedbackViewController *>(screen)->textCommnet();
        JXNavigationBar *bar = screen->findChild<JXNavigationBar *>();
        QVERIFY(bar);
        QTRY_VERIFY(QApplication::focusWidget()); // the first field
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Rivers"));
        // The first Tab has to lead from the title or subject straight to the text box.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A film about rivers please"));
        // How many stops lie between the box and the button is left open, up to six. The limit
        // makes a broken focus order fail the next check instead of looping for ever.
        for (int press = 0; press < 6 && QApplication::focusWidget() != bar->buttonRight(); ++press)
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bar->buttonRight());
        QCOMPARE(box->toPlainText(), QStringLiteral("A film about rivers please"));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        if (request) {
            QVERIFY(answerAlert(m_window.get(), "Your request has been received.", 0));
            // The request carries the typed text alone, so it is compared whole. The mail's body
            // has lines around it, so there the text is searched for, together with the line break
            // after it.
            const QJsonObject sent = m_demo.lastRequest("/user/feedback");
            QCOMPARE(sent.value("form").toObject().value("content").toString(),
                     QStringLiteral("A film about rivers please"));
        } else {
            QTRY_COMPARE(asked(m_navigator, "mail").size(), 1);
            const QString body = QUrlQuery(asked(m_navigator, "mail").first())
                                     .queryItemValue("body", QUrl::FullyDecoded);
            QVERIFY(body.contains(QStringLiteral("A film about rivers please\n")));
        }
    }

    // The forms open ready to type into, and their text boxes end above the tab bar
    // that lies over the foot of the phone's screen.
    void formsOpenReadyToTypeAboveTheTabBar()
    {
        // Shared by both forms. A failed check inside the lambda returns from the lambda only, so
        // the second form is tried even if the first one fails.
        const auto check = [this](QLineEdit *first, QWidget *box) {
            QTRY_COMPARE(QApplication::focusWidget(), first);
            // Keys go to the window, as the keyboard's do.
            for (const char key : { 'a', 'b', 'c' })
                QTest::keyClick(m_window->windowHandle(), key);
            // Only the last three characters are compared, as the feedback form's subject already
            // holds a text that the typed letters follow.
            QCOMPARE(first->text().right(3), QStringLiteral("abc"));
            // The point just below the box's last row, in window coordinates. It may equal the
            // bar's top edge, which means the two touch without overlapping.
            const int boxBottom = box->mapTo(m_window.get(), QPoint(0, box->height())).y();
            QVERIFY2(boxBottom <= m_window->height() - Shell::tabBarHeight(),
                     qPrintable(QStringLiteral("%1 > %2 - %3")
                                    .arg(boxBottom)
                                    .arg(m_window->height())
                                    .arg(Shell::tabBarHeight())));
        };
        auto *request = open<RequestNewFilmViewController>();
        check(request->textTitle(), request->textView());
        auto *feedback = open<FeedbackViewController>();
        check(feedback->textSubject(), feedback->textCommnet());
    }

    // ---- Request a film ----

    void requestLength_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        const QString tooShort
            = QStringLiteral("Please describe your request in at least 6 characters");
        QTest::newRow("six") << "Film"
                             << "abcdef"
                             << "";
        QTest::newRow("five") << "Film"
                              << "abcde" << tooShort;
        // Characters are counted, not UTF-16 units: the emoji takes two units, so this text has
        // six units but five characters and is refused. The next row has seven units and six
        // characters, and passes.
        QTest::newRow("five with a non-BMP character") << "Film"
                                                       << "abcd😀" << tooShort;
        QTest::newRow("six with a non-BMP character") << "Film"
                                                      << "abcde😀"
                                                      << "";
        // With both fields empty the title's message comes first, so the title is checked before
        // the text.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Please enter the title of your request";
        QTest::newRow("blank title") << "   "
                                     << "abcdef"
                                     << "Please enter the title of your request";
        // Title and text together at most 8 KiB in UTF-8 ("ệ" takes three bytes).
        const QString text = QString(2729, QChar(0x1EC7)) + "a"; // 8,188 bytes
        // 2,729 times three bytes plus one is 8,188; the four bytes of "Film" bring it to 8,192,
        // which is exactly 8 KiB and still accepted. One more letter in the title makes 8,193 and
        // is refused.
        QTest::newRow("8 KiB in all") << "Film" << text << "";
        QTest::newRow("one byte over 8 KiB")
            << "Film!" << text << "The request is too long, please shorten it";
    }
    void requestLength()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        auto *request = open<RequestNewFilmViewController>();
        request->textTitle()->setText(title);
        request->textView()->setPlainText(text);
        request->submit();
        if (!refusal.isEmpty()) {
            QVERIFY(answerAlert(m_window.get(), refusal, 0));
            // A refusal must leave the form ready for another try and send nothing. init() has
            // reset the service, so a request found here could only be this one.
            QVERIFY(!request->isSubmitting());
            QVERIFY(m_demo.lastRequest("/user/feedback").isEmpty());
            return;
        }
        request->submit(); // a double press sends once
        QVERIFY(answerAlert(m_window.get(), "Your request has been received.", 0));
        const QJsonObject sent = m_demo.lastRequest("/user/feedback");
        // The service counts the requests to this path, so 1 proves that the second submit() was
        // ignored while the first was under way.
        QCOMPARE(sent.value("count").toInt(), 1);
        QCOMPARE(sent.value("form").toObject().value("content").toString(), text);
    }

    // The title and the text together take no more than a request may have: a paste
    // of 4,000,000 characters is cut to what is left of the 8 KiB before it goes in,
    // a key past it is refused, and the form says so once.
    void requestBoxesStopAtTheSize()
    {
        auto *request = open<RequestNewFilmViewController>();
        request->textTitle()->setText(QStringLiteral("Phim"));
        QPlainTextEdit *text = request->textView();
        text->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), text);
        QGuiApplication::clipboard()->setText(QString(4'000'000, QChar(0x1EC7)));
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        // The title "Phim" takes four of the 8,192 bytes and leaves 8,188. That is room for 2,729
        // characters of three bytes each, 8,187 in all, with one byte to spare.
        const qsizetype room = RequestNewFilmViewController::kMaxEncodedBytes - 4;
        QCOMPARE(text->toPlainText().size(), room / 3);
        // The first of the three keys fills the last byte; the other two find no room.
        QTest::keyClick(text, Qt::Key_A);
        QTest::keyClick(text, Qt::Key_A);
        QTest::keyClick(text, Qt::Key_A);
        QCOMPARE(text->toPlainText().toUtf8().size(), room); // the byte left took one
        // The limit is shared, so a title of just four letters refuses a key as well once the text
        // has used up the rest.
        QTest::keyClick(request->textTitle(), Qt::Key_End);
        QTest::keyClick(request->textTitle(), Qt::Key_X);
        QCOMPARE(request->textTitle()->text(), QStringLiteral("Phim"));
        // The clipboard outlives the test and would go on holding the 4,000,000 characters.
        QGuiApplication::clipboard()->clear();
        const QString told = JXLocalizedString(RequestNewFilmViewController::kTooLongMessage);
        // Counts the messages with this text under all top-level widgets, so it does not matter
        // which window the form shows them in.
        const auto toasts = [&told] {
            int count = 0;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                for (JXPopUpInfo *toast : top->findChildren<JXPopUpInfo *>())
                    count += toast->labelInfo()->text() == told ? 1 : 0;
            }
            return count;
        };
        // The cut paste, the two refused letters and the key in the title ran into the limit four
        // times, yet one message may show. It is counted again after the events have settled, to
        // catch a late second one.
        QTRY_COMPARE(toasts(), 1);
        QVERIFY(settleEvents());
        QCOMPARE(toasts(), 1);
    }

    void homeRowOpensTheRequestForm()
    {
        AppNavigator navigator; // the application's wiring
        ScopedNavigator installed(&navigator);
        auto *home = open<JXMoreViewController>();
        // A row as Home has it, placed on the screen that is open now. Its button has to go
        // through the installed navigator and push the form onto that screen's navigation
        // controller.
        auto *row = new JXFeatureInfoTableViewCell(navigator, home);
        row->btnFeedBack()->click();
        QTRY_VERIFY(
            qobject_cast<RequestNewFilmViewController *>(m_navigation->topViewController()));
    }

    void requestResendsAfterAFailure()
    {
        auto *request = open<RequestNewFilmViewController>();
        shoot("request-phone");
        request->textTitle()->setText(QStringLiteral("Film"));
        request->textView()->setPlainText(QStringLiteral("Please add it"));
        // Fails the next request alone; the one after it meets the second fault, set further down.
        QVERIFY(m_demo.setFault("/user/feedback", "http500", 1));
        request->submit();
        QVERIFY(answerAlert(m_window.get(), "Connection error, please try again later", 0));
        // This time the service does answer, but with an error code in the answer, which takes the
        // form down another path than a failed connection. Just the alert's title is checked here.
        QVERIFY(m_demo.setFault("/user/feedback", "code", 1, 0, 0, 5));
        request->submit();
        QTRY_VERIFY(alertIn(m_window.get()));
        QCOMPARE(alertIn(m_window.get())->title(), QStringLiteral("Notice"));
        alertIn(m_window.get())->pressButtonAtIndex(0);
        QTRY_VERIFY(!alertIn(m_window.get()));
        QVERIFY(!request->isSubmitting());
        // The fields are not filled in again, so this also shows that a failure keeps what was
        // typed.
        request->submit();
        QVERIFY(answerAlert(m_window.get(), "Your request has been received.", 0));
        // Three requests arrived: the two that failed and the one that went through.
        QCOMPARE(m_demo.lastRequest("/user/feedback").value("count").toInt(), 3);
    }

    // ---- About ----

    void aboutAddress_data()
    {
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("about first") << "https://a.example/about"
                                     << "https://a.example/app"
                                     << "https://a.example/about";
        QTest::newRow("only app") << ""
                                  << "http://a.example/app"
                                  << "http://a.example/app";
        QTest::newRow("none") << ""
                              << ""
                              << "";
        // An address with a scheme but no host counts as none.
        QTest::newRow("bare scheme") << "http://"
                                     << ""
                                     << "";
        // An unsuitable about address yields nothing at all, even with a good app address beside
        // it: the second one is used only if the first is empty.
        QTest::newRow("file address") << "file:///etc/passwd"
                                      << "https://a.example/app"
                                      << "";
        QTest::newRow("script address") << "javascript:alert(1)"
                                        << ""
                                        << "";
    }
    void aboutAddress()
    {
        QFETCH(QString, about);
        QFETCH(QString, app);
        QFETCH(QString, chosen);
        QCOMPARE(JXAboutViewController::pageAddress(about, app).toString(), chosen);
    }

    void aboutShowsThePageWithoutScript()
    {
        JXUserObject::sharedInstance().setAboutLink(QString());
        JXUserObject::sharedInstance().setApp_url_on_parse(QString());
        auto *empty = open<JXAboutViewController>();
        // With neither address set there is nothing to load, so the screen is finished at once and
        // is not waited for.
        QVERIFY(empty->isFinished());
        QVERIFY(empty->webView()->toPlainText().isEmpty());

        JXUserObject::sharedInstance().setAboutLink(m_demo.origin() + "/web/about");
        auto *about = open<JXAboutViewController>();
        QTRY_VERIFY(about->isFinished());
        QVERIFY(about->webView()->toPlainText().contains(QStringLiteral("about")));
        // The script must neither run nor show up as text: one check looks for what it would
        // write, the next for its source.
        QVERIFY(!about->webView()->toPlainText().contains(QStringLiteral("SCRIPT")));
        QVERIFY(!about->webView()->toPlainText().contains(QStringLiteral("document.write")));
        shoot("about-phone");
        // The address lives in the shared user object, which outlasts this screen, so it is taken
        // back.
        JXUserObject::sharedInstance().setAboutLink(QString());
    }

    // The page's own pictures load through the image loader (web addresses only:
    // never a local file), and its links open in the system browser.
    void aboutLoadsPicturesAndOpensLinks()
    {
        // A navigator of this test's own, so that the list compared at the end holds nothing but
        // the click on the link.
        RecordingNavigator navigator;
        JXUserObject::sharedInstance().setAboutLink(m_demo.origin() + "/web/about");
        auto *about = open<JXAboutViewController>();
        QTRY_VERIFY(about->isFinished());
        QTRY_COMPARE_WITH_TIMEOUT(about->imagesShown(), 1, 20000);
        // Waits until nothing is loading and counts again, so that a picture arriving late would
        // be noticed.
        QVERIFY(waitForNetworkIdle());
        QCOMPARE(about->imagesShown(), 1);
        // The picture is laid out inside the page.
        QTextBrowser *view = about->webView();
        // A picture wider than the view would stretch the document and make the page scroll
        // sideways.
        QVERIFY(view->document()->size().width() <= view->viewport()->width());
        // The refused local file and the picture that failed show nothing, not the
        // broken-picture sign.
        int blanks = 0;
        // Pictures are character formats inside the text, so they are found by going through every
        // fragment of every block.
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            for (auto part = block.begin(); !part.atEnd(); ++part) {
                const QTextCharFormat format = part.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                // The banner is the picture that did load; the checks below are for the others.
                const QString name = format.toImageFormat().name();
                if (name.contains(QLatin1String("banner")))
                    continue;
                const QImage drawn = qvariant_cast<QImage>(
                    view->document()->resource(QTextDocument::ImageResource, QUrl(name)));
                QVERIFY2(!drawn.isNull(), qPrintable(name));
                QVERIFY2(drawn.size().width() <= 1 && drawn.size().height() <= 1, qPrintable(name));
                QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
                ++blanks;
            }
        }
        // The loop would pass just as well on a page without pictures; the count makes sure that
        // both cases were met.
        QCOMPARE(blanks, 2);
        shoot("about-pictures-phone");

        QTextCursor link = view->document()->find(QStringLiteral("app"));
        QVERIFY(!link.isNull());
        // Set before the rectangle is read, as moving the cursor can scroll the page and shift the
        // link.
        view->setTextCursor(link);
        const QRect place = view->cursorRect(link);
        // The found cursor stands at the end of the word, so four pixels to its left fall on the
        // link's last letter.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(place.left() - 4, place.center().y()));
        QTRY_COMPARE(navigator.requests(),
                     QStringList { QStringLiteral("browser:") + m_demo.origin() + "/web/app" });
        JXUserObject::sharedInstance().setAboutLink(QString());
    }

    // ---- Second More screen ----

    void secondMoreScreen()
    {
        RecordingNavigator navigator;
        navigator.setBrowserOpens(true);
        auto *more = open<MoreViewController>();
        // The last section has no title and holds only the login row. The numbers given to
        // didSelectItem() below are section and row, both from zero.
        QCOMPARE(more->sectionTitles(), (QStringList { "PERSONAL", "SYSTEM", "ABOUT", "" }));
        QCOMPARE(more->rowTitles().at(1),
                 (QStringList { "Setting Application", "Registed Notification Films" }));
        QCOMPARE(more->rowTitles().at(3), QStringList { "Login" });
        QVERIFY(more->buttonLogin()->isVisible());
        shoot("second-signed-out-phone");

        more->didSelectItem(1, 1);
        QCOMPARE(navigator.requests(), QStringList { "registeredFilms" });
        more->didSelectItem(2, 0);
        more->didSelectItem(2, 3);
        // Rows 0 and 3 of the ABOUT section open web pages, recorded in the order they were
        // chosen. The mail from row 2 is told apart by its kind.
        const QList<QUrl> pages = asked(navigator, "browser");
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).path(), QStringLiteral("/web/app"));
        QCOMPARE(pages.at(1).path(), QStringLiteral("/web/promo"));
        more->didSelectItem(2, 2);
        const QList<QUrl> mails = asked(navigator, "mail");
        QCOMPARE(mails.size(), 1);
        QCOMPARE(QUrlQuery(mails.first()).queryItemValue("subject", QUrl::FullyDecoded),
                 QStringLiteral("[Feedback]"));
        more->didSelectItem(3, 0);
        QVERIFY(JXShowLoginViewHelper::shareInstance().isShowLoginView());

        logIn();
        // The screen is still the same one, so its row and header must follow the login by
        // themselves.
        QCOMPARE(more->rowTitles().at(3), QStringList { "Logout" });
        QCOMPARE(more->labelNameUser()->text(), QStringLiteral("Demo User"));
        shoot("second-signed-in-phone");
        more->didSelectItem(3, 0);
        QVERIFY(answerAlert(m_window.get(), "Do you want to logout?", 0));
        QVERIFY(!JXUserObject::sharedInstance().checkIsLogin());
        QCOMPARE(more->rowTitles().at(3), QStringList { "Login" });

        more->didSelectItem(1, 0);
        // Settings are pushed onto the screen's own navigation, while the pages above went out
        // through the navigator.
        QTRY_VERIFY(qobject_cast<JXSettingViewController *>(m_navigation->topViewController()));
    }

    // Both More headers show the signed-in user's picture; the second screen's
    // avatar opens the profile (the login overlay when signed out), as the tab's does.
    void headersShowTheAvatar_data()
    {
        QTest::addColumn<bool>("second");
        QTest::newRow("More tab") << false;
        QTest::newRow("second More screen") << true;
    }
    void headersShowTheAvatar()
    {
        QFETCH(bool, second);
        QWidget *screen = second ? static_cast<QWidget *>(open<MoreViewController>())
                                 : static_cast<QWidget *>(open<JXMoreViewController>());
        // The screen is held as a plain QWidget, so the flag chooses the cast. The button is
        // fetched anew at each use rather than kept in a pointer.
        const auto avatar = [&] {
            return second ? static_cast<MoreViewController *>(screen)->buttonAvatar()
                          : static_cast<JXMoreViewController *>(screen)->buttonAvatar();
        };
        QTRY_VERIFY(avatar() && avatar()->isVisible());
        // The default picture, to be compared with the one after the login.
        const QImage plain = avatar()->grab().toImage();
        QVERIFY(avatar()->property("avatarAddress").toString().isEmpty());
        // Signed out, the avatar leads to the login overlay. It is closed again so that the check
        // after the second click means something.
        avatar()->click();
        QVERIFY(JXShowLoginViewHelper::shareInstance().isShowLoginView());
        JXShowLoginViewHelper::shareInstance().closeLoginView();

        const QString picture = m_demo.origin() + "/media/posters/avatar.png";
        // Written out instead of calling logIn(), whose user has no avatar address. The
        // notification again follows the stored session.
        JXUserObject::sharedInstance().setUserIsLoginWithDict(
            QJsonObject { { "access_token", "tok-demo-101" },
                          { "userId", "101" },
                          { "username", "demo" },
                          { "fullname", "Demo User" },
                          { "email", "demo@example.com" },
                          { "avatar", picture } });
        NotificationManager::postNotificationWhenUserDidLoginWithObject({});
        QTRY_COMPARE(avatar()->property("avatarAddress").toString(), picture);
        // Compared right after the address appears, so the button may not carry the new address
        // before it shows the picture itself.
        QVERIFY(avatar()->grab().toImage() != plain);
        shoot(second ? "second-avatar-phone" : "tab-avatar-phone");

        avatar()->click();
        QTRY_VERIFY(qobject_cast<UserInfoViewController *>(m_navigation->topViewController()));
        QVERIFY(!JXShowLoginViewHelper::shareInstance().isShowLoginView());

        // Signed out again: the default picture.
        AccountRows::logout(installedSeams());
        QTRY_VERIFY(avatar()->property("avatarAddress").toString().isEmpty());
    }

    // ---- Packages and history ----

    void packageParsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("coin");
        QTest::addColumn<QString>("days");
        QTest::newRow("whole") << QByteArray(
            R"({"_id":{"$id":"p1"},"amount":50000,"total_day":30})")
                               << "p1"
                               << "50000 VND"
                               << "30 day";
        // Amount and days may come as text instead of numbers and must read the same on screen.
        QTest::newRow("texts") << QByteArray(
            R"({"_id":{"$id":"p2"},"amount":"9000","total_day":"7"})")
                               << "p2"
                               << "9000 VND"
                               << "7 day";
        QTest::newRow("no amount") << QByteArray(R"({"_id":{"$id":"p3"},"total_day":30})") << "p3"
                                   << ""
                                   << "30 day";
        // A missing or null value gives an empty text, not "0 VND", which would look like a free
        // package.
        QTest::newRow("null amount, no id") << QByteArray(R"({"amount":null})") << ""
                                            << ""
                                            << "";
    }
    void packageParsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, coin);
        QFETCH(QString, days);
        const JXExtendObject item
            = JXExtendObject::extendObjectFromDict(QJsonDocument::fromJson(json).object());
        QCOMPARE(item.idExtend, id);
        QCOMPARE(JXExtendViewController::coinText(item), coin);
        QCOMPARE(JXExtendViewController::dateText(item), days);
    }

    void packageRows()
    {
        auto *signedOut = open<JXExtendViewController>();
        // Gives a wrongly sent request time to reach the service before its absence is checked.
        QVERIFY(settleEvents());
        QVERIFY(signedOut->items().isEmpty());
        QVERIFY(m_demo.lastRequest("/content/getPackages").isEmpty());

        logIn();
        auto *packages = open<JXExtendViewController>();
        // Each entry joins a row's price and duration with a bar, in the order of the service's
        // answer.
        QTRY_COMPARE(
            packages->rowTexts(),
            (QStringList { "50000 VND|30 day", "135000 VND|90 day", "450000 VND|365 day" }));
        shoot("packages-phone");
    }

    void historyRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("whole") << QByteArray(
            R"([{"name":"12 tháng","amount":450000,"created_at":1704067200}])")
                               << "12 tháng"
                               << "450000 VND · 01-01-2024";
        // Without a name the package id becomes the title. The dot between amount and date appears
        // only when both are there: this row has neither, and the next has the date alone.
        QTest::newRow("id only") << QByteArray(R"([{"_id":{"$id":"pkg"}}])") << "pkg"
                                 << "";
        QTest::newRow("no amount") << QByteArray(R"([{"name":"x","created_at":1704067200}])") << "x"
                                   << "01-01-2024";
    }
    void historyRows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        const auto rows
            = JXHistoryViewController::rowsFromAnswer(QJsonDocument::fromJson(json).array());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().title, title);
        QCOMPARE(rows.first().detail, detail);
    }

    void historyScreen()
    {
        logIn();
        auto *history = open<JXHistoryViewController>();
        QTRY_COMPARE(history->listItems().size(), 1);
        QCOMPARE(history->statusText(), QString());
        QCOMPARE(history->navigationBar()->title()->text(), QStringLiteral("History"));
        // Opening the screen asks for the history once, not again when it shows.
        QCOMPARE(m_demo.lastRequest("/content/historytransaction").value("count").toInt(), 1);
        shoot("history-phone");

        // Set before the second screen is opened, because the screen loads as it opens. A failure
        // is told in the status text, which was empty after the good answer.
        QVERIFY(m_demo.setFault("/content/historytransaction", "http500", 1));
        auto *failed = open<JXHistoryViewController>();
        QTRY_COMPARE(failed->statusText(), QStringLiteral("The history could not be loaded."));
    }

    void bankAndGiftcode()
    {
        auto *bank = open<JXBankViewController>();
        QCOMPARE(bank->listMobileCard().size(), 3);
        QCOMPARE(bank->listBanking().size(), 5);
        QCOMPARE(bank->headerTitles(), (QStringList { "Mobile Card", "Banking" }));
        // The side is not a whole number, so it is compared within a hundredth instead of for
        // equality.
        QVERIFY(qAbs(JXBankViewController::itemSide(320) - 96.667) < 0.01);
        shoot("bank-phone");

        auto *gift = open<JXGiftcodeViewController>();
        QCOMPARE(gift->buttonSend()->text(), QStringLiteral("Confirm"));
        // Neither button leads anywhere: after both clicks the same screen is on top and no alert
        // is shown.
        gift->buttonSend()->click();
        gift->buttonCancel()->click();
        QCOMPARE(m_navigation->topViewController(), gift);
        QVERIFY(!alertIn(m_window.get()));
    }

    // ---- Pictures ----

    // Saves pictures for a person to look at; nothing compares them.
    void savePicturesToLookAt_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSize>("size");
        QTest::newRow("phone") << false << QSize(320, 480);
        QTest::newRow("tablet") << true << QSize(768, 1024);
    }
    void savePicturesToLookAt()
    {
        QFETCH(bool, tablet);
        QFETCH(QSize, size);
        const QString device = tablet ? "tablet" : "phone-320x480";
        // The packages and the history belong to a user, so without a session those pictures would
        // lack their rows.
        logIn();
        auto *more = open<JXMoreViewController>(size, tablet);
        // Waits for the package date, so that the header is complete in the picture.
        QTRY_VERIFY(more->fromDate() > 0);
        shoot("tab-" + device);
        open<JXSettingViewController>(size, tablet);
        shoot("settings-" + device);
        // The language stays Vietnamese from here on, so the pictures that follow are Vietnamese
        // as well. init() goes back to English before the next row.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        open<JXSettingViewController>(size, tablet);
        shoot("settings-vi-" + device);
        open<RequestNewFilmViewController>(size, tablet);
        shoot("request-" + device);
        open<FeedbackViewController>(size, tablet);
        shoot("feedback-" + device);
        open<MoreViewController>(size, tablet);
        shoot("second-" + device);
        {
            // Watches from before the screen is opened, so the answer waited for is the one this
            // screen asked for and the list is filled when the picture is taken.
            ReplyWatch replies;
            open<JXExtendViewController>(size, tablet);
            QVERIFY(replies.waitFor("/content/getPackages"));
        }
        shoot("packages-" + device);
        {
            ReplyWatch replies;
            open<JXHistoryViewController>(size, tablet);
            QVERIFY(replies.waitFor("/content/historytransaction"));
        }
        shoot("history-" + device);
        open<JXBankViewController>(size, tablet);
        shoot("bank-" + device);
        open<JXPaymentViewController>(size, tablet);
        shoot("payment-" + device);
        open<InviteViewController>(size, tablet);
        shoot("invite-" + device);
        open<JXGiftcodeViewController>(size, tablet);
        shoot("giftcode-" + device);
        open<JXAboutViewController>(size, tablet);
        shoot("about-" + device);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestMoreScreens)
#include "tst_more_screens.moc"
