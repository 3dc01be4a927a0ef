/*
 * Drives the film detail screen and the code behind it against a demo service, and checks both
 * what the user sees and what leaves the screen. Some tests feed table rows to text and decision
 * functions or to a single widget; the others open the whole screen in a bare window, wait for the
 * film to load and then click. Requests to play, share or log in end in a recording navigator, and
 * the small readers at the top of the class pick them out again by their text. The service, the
 * faked network, the recorder and several process-wide singletons are shared by the whole run, so
 * init() puts them back before each data row. A test sets its faults, login and network state
 * before the step that is meant to meet them, since a request already sent would not see the
 * change.
 */
#include "UiTestUtil.h"
#include "detail/DetailTestUtil.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/TextDirection.h"
#include "support/widgets/WidgetSettle.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/CloudPageParser.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/app/AppNavigator.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/detail/DetailLoginGate.h"
#include "gui/detail/DetailTexts.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/detail/EpisodeLinkResolver.h"
#include "gui/detail/JXDescriptionTableView.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "gui/detail/JXHeaderFilmDetailView.h"
#include "gui/detail/PlayerOpener.h"
#include "gui/detail/PopoverFilm.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/screens/AppWindow.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/style/JXColor.h"
#include "support/TestTime.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QThreadPool>

using DetailTexts::PlayDecision;

namespace {

// The film detail as the service answers it, read without the screen.
QJsonObject serviceDetail(const QString &filmId)
{
    QJsonObject film;
    // Both callbacks set this, so a refusal or transport error ends the wait at once with an empty
    // object. Only silence runs into the ten seconds and the warning. A caller therefore checks
    // the fields it needs before comparing against them.
    bool done = false;
    JXAPIEngineer::sharedInstance().getFilmDetailWithFilmId(
        filmId, QString(),
        [&](const QJsonValue &answer) {
            film = answer.toObject().value(QLatin1String("data")).toObject();
            done = true;
        },
        [&](const ApiError &) { done = true; });
    if (!TestTime::waitFor([&done] { return done; }, 10000))
        qWarning("no answer from the service");
    return film;
}

// Looks the key up in the language set at the moment of the call. Data functions run after
// initTestCase(), so the texts they put into rows are already in the language the screen shows.
// The name differs from tr, which inside a QObject class would find the class's own static
// function.
QString tr_(const char *key)
{
    return JXLocalizedString(QString::fromUtf8(key));
}

// The alert on show in the window (the newest), or null.
JXAlertView *shownAlert(QWidget *window)
{
    const QList<JXAlertView *> alerts = window->findChildren<JXAlertView *>();
    // Walks from the back of the list and passes over hidden alerts, so an alert that still exists
    // as a child but is no longer on show is not taken for the current one.
    for (auto it = alerts.crbegin(); it != alerts.crend(); ++it) {
        if ((*it)->isVisible())
            return *it;
    }
    return nullptr;
}

// Dismisses alerts one after another until none is visible, because closing one may leave another
// on show. Each is given up to three seconds to be deleted; one that is still visible after that
// is simply pressed again.
void closeAlerts(QWidget *window)
{
    while (JXAlertView *shown = shownAlert(window)) {
        // Turns null when the alert is deleted, which is what the wait below looks for. A raw
        // pointer could not show that.
        QPointer<JXAlertView> alert(shown);
        // Index -1 presses the cancel button. Without one the last button is pressed: with two
        // plain buttons that is index 2 - 1 = 1.
        alert->pressButtonAtIndex(alert->cancelButton() ? -1 : int(alert->buttons().size()) - 1);
        (void)TestTime::waitFor([alert] { return !alert; }, 3000);
    }
}

} // namespace

// One object serves the whole run, so its members keep their state from test to test unless init()
// resets them. Members are destroyed in reverse order of declaration, which leaves the demo
// service standing until the others are gone.
class TestUiDetail : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    // Borrowed: ownership goes to Reachability in initTestCase(). The pointer is good until
    // cleanupTestCase() replaces the shared object, and tests use it to switch the network under
    // an open screen.
    FakeReachability *m_network = nullptr;
    StubShell m_shell;
    StubAppState m_state;
    RecordingNavigator m_navigator;

    // What reached the share offer.
    QList<RecordingNavigator::Request> shared() const
    {
        // Keeps the whole request and not just its text, because the tests also compare the title,
        // address, picture and description that went with the share.
        QList<RecordingNavigator::Request> requests;
        for (const RecordingNavigator::Request &request : m_navigator.requestList()) {
            if (request.text.startsWith(QLatin1String("share:")))
                requests.append(request);
        }
        return requests;
    }
    // What reached the player hand-off: "episode:<id>", "link:<address>", "trailer:<address>".
    QStringList played() const
    {
        // Works on a local list, so the recorder keeps its full record. Login and share requests
        // are filtered out, which lets an empty result mean that nothing reached the player, even
        // when a login was asked for on the way.
        QStringList requests = m_navigator.requests();
        requests.removeIf([](const QString &request) {
            return !request.startsWith(QLatin1String("episode"))
                && !request.startsWith(QLatin1String("link:"))
                && !request.startsWith(QLatin1String("trailer:"));
        });
        return requests;
    }
    std::shared_ptr<LinkDownloadObject> lastLink() const
    {
        // Searches from the newest request back to the first that carries a link, and gives null
        // when none does. Callers make sure that something was played before they use the result.
        const QList<RecordingNavigator::Request> requests = m_navigator.requestList();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->link)
                return it->link;
        }
        return nullptr;
    }
    // Counts requests whose text is exactly "login". The recorder is cleared before each row, so
    // the number belongs to the current row alone.
    int loginAsked() const { return int(m_navigator.requests().count(QStringLiteral("login"))); }

    // Sets the process-wide device kind and size before any screen exists, so that a screen opened
    // in the window is built for that form. The caller owns the window, and its child widgets die
    // with it. The kind goes back to phone in init(); the size stays until the next window is made
    // or the run ends.
    std::unique_ptr<QWidget> makeWindow(QSize size, bool tablet = false)
    {
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        auto window = std::make_unique<QWidget>();
        window->resize(size);
        window->show();
        // Names the active window explicitly instead of waiting for the window system to do it, so
        // that focus and lookups of the active window refer to this one.
        QApplication::setActiveWindow(window.get());
        return window;
    }

    static void logOut() { JXUserObject::sharedInstance().logoutUser(); }

private Q_SLOTS:
    // Runs once before the first test. A failed QVERIFY here makes Qt Test skip the test
    // functions, so nothing runs without a service or a store. The service is started before the
    // data root, the defaults, the store and the API settings are read.
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        DataRoot::reload();
        UserDefaults::reload();
        QVERIFY(JXDatabaseHelper::setupStore());
        JXAPIEngineer::sharedInstance().reloadSettings();
        JXColor::applyApplicationAppearance();
        // Fixes the language for the run. Expected texts are looked up with tr_() when a row is
        // built and some are written out in Vietnamese, so a test that changes the language has to
        // put this one back.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        auto network = std::make_unique<FakeReachability>(Reachability::ReachableViaWiFi);
        // Taken before the move below, which leaves the unique_ptr empty.
        m_network = network.get();
        Reachability::setShared(std::move(network));
    }

    void cleanupTestCase()
    {
        // Drops the fake from its owner, so m_network must not be used after this line.
        Reachability::setShared(nullptr);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // Qt Test calls this before each data row and not just before each test function. Every row
    // thus starts on Wi-Fi, logged out, on a phone, with an empty record of requests.
    void init()
    {
        m_navigator.clear();
        m_demo.reset();
        m_network->setStatus(Reachability::ReachableViaWiFi);
        // Turns on the setting that allows playing over Wi-Fi only. The rows that switch to
        // cellular rely on it: with the setting off they would play instead of raising the alert.
        UserDefaults::setValue(QStringLiteral("is_play_with_wifi_new"), true);
        // Tests that need an account call logIn() themselves, before they open the screen or press
        // the button in question.
        logOut();
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    }

    // ---- what Play does ----

    void playDecision_data()
    {
        // The five flags stand in the order of the arguments of decidePlay(). The expected
        // enumerator is kept as an int, a type that Qt Test can store and print without further
        // registration.
        QTest::addColumn<bool>("review");
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("wifiOnly");
        QTest::addColumn<int>("decision");
        // Logged out and off Wi-Fi with the Wi-Fi setting on, this row would fail both other
        // gates. Getting the trailer proves that review mode is decided ahead of them.
        QTest::newRow("review mode plays the trailer, even logged out")
            << true << false << false << false << true << int(PlayDecision::Trailer);
        QTest::newRow("logged out")
            << false << false << false << true << true << int(PlayDecision::AskLogin);
        // Login is given here so that the network is the only thing left to refuse.
        QTest::newRow("Wi-Fi only, off Wi-Fi")
            << false << false << true << false << true << int(PlayDecision::WifiOnly);
        // Differs from the first row only in having a download in place of review mode. A film
        // already on the device passes the login and the network gates together.
        QTest::newRow("downloaded: no login, no Wi-Fi needed")
            << false << true << false << false << true << int(PlayDecision::PlayDownloaded);
        QTest::newRow("logged in on Wi-Fi")
            << false << false << true << true << true << int(PlayDecision::Play);
        // The kind of network counts only while the setting is on: off Wi-Fi with the setting off
        // still plays.
        QTest::newRow("setting off, cellular")
            << false << false << true << false << false << int(PlayDecision::Play);
    }

    void playDecision()
    {
        QFETCH(bool, review);
        QFETCH(bool, downloaded);
        QFETCH(bool, loggedIn);
        QFETCH(bool, wifi);
        QFETCH(bool, wifiOnly);
        QFETCH(int, decision);
        QCOMPARE(int(DetailTexts::decidePlay(review, downloaded, loggedIn, wifi, wifiOnly)),
                 decision);
    }

    // Choosing an episode passes the same gate as Play; a chosen episode becomes the
    // current one and plays after the short delay.
    void choosingAnEpisodeIsGated_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<QString>("alertTitle"); // empty: it plays
        QTest::newRow("logged out") << false << true << tr_("Login");
        // Depends on the Wi-Fi setting that init() switches on. The network is cellular and not
        // absent, so the refusal comes from the setting and not from being offline.
        QTest::newRow("Wi-Fi only, cellular") << true << false << tr_("You are not using wifi");
        QTest::newRow("logged in on Wi-Fi") << true << true << QString();
    }

    void choosingAnEpisodeIsGated()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, wifi);
        QFETCH(QString, alertTitle);
        if (loggedIn)
            logIn();
        m_network->setStatus(wifi ? Reachability::ReachableViaWiFi
                                  : Reachability::ReachableViaWWAN);
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1006"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        JXDescriptionTableView *table = detail->descriptionTableView();
        // The test clicks row 2, so the list must be long enough before the row is asked for.
        QVERIFY(table->listEpisode().size() > 3);
        JXDetailEpisodeCell *cell = table->episodeCell(2);
        // Started before the click, so the time measured covers at least the whole delay that
        // begins with the choice.
        QElapsedTimer sinceChosen;
        sinceChosen.start();
        // Hits the middle of the row, away from its own play button, since choosing an episode is
        // a different path from playing it through its link.
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 2, cell->height() / 2));
        const QString chosenId = table->listEpisode().at(2)->getID();
        if (!alertTitle.isEmpty()) {
            QTRY_VERIFY(shownAlert(window.get()));
            QCOMPARE(shownAlert(window.get())->title(), alertTitle);
            if (!loggedIn) {
                // Watches the alert through its deletion. Button 0 leads to the login request, and
                // the alert has to go away by itself afterwards.
                QPointer<JXAlertView> login(shownAlert(window.get()));
                login->pressButtonAtIndex(0);
                QCOMPARE(loginAsked(), 1);
                QTRY_VERIFY(!login);
            }
            // Waits until the delayed start would have fired. Right after the click the list of
            // played items is empty in any case, so an earlier check would prove nothing.
            QVERIFY(waitPastTimer(sinceChosen, detail->kChosenEpisodeDelayMs));
            QVERIFY(played().isEmpty());
            closeAlerts(window.get());
            return;
        }
        // The header changes to the chosen episode at once, while the hand-off to the player
        // follows only after the delay. The two checks that come next rely on that gap.
        QCOMPARE(detail->headerView()->currentEpisodeID(), chosenId);
        QVERIFY(played().isEmpty()); // shown chosen first
        QTRY_COMPARE_WITH_TIMEOUT(played(), QStringList { QStringLiteral("episode:") + chosenId },
                                  5000);
        // The choice must also be written to the film object, because later presses of Play read
        // the current episode from there.
        QCOMPARE(detail->detailFilm()->currentEpisoderObject()->getID(), chosenId);
    }

    void headerPlay()
    {
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1001"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        // The refusal is tested through the real button, the successful play further down through
        // handlePlay(), so both ways into the gate are covered on one loaded screen.
        QTest::mouseClick(detail->headerView()->buttonPlay(), Qt::LeftButton);
        QTRY_VERIFY(shownAlert(window.get()));
        QCOMPARE(shownAlert(window.get())->message(), tr_("You need login to play"));
        closeAlerts(window.get());
        logIn();
        detail->handlePlay();
        // Compared without waiting: Play in the header hands the current episode over within the
        // call, unlike choosing a row, which waits for its delay.
        QCOMPARE(played(),
                 QStringList { QStringLiteral("episode:")
                               + detail->detailFilm()->currentEpisoderObject()->getID() });
    }

    // Play pressed while the film is on its way plays it once it arrives; a load that
    // fails forgets the press.
    void playPressedWhileLoading()
    {
        auto window = makeWindow({ 375, 667 });
        logIn();
        // Set before the screen is opened, because opening it sends the request. The stalled
        // answer keeps the screen in its loading state long enough to press Play.
        QVERIFY(m_demo.setFault(QStringLiteral("/content/detail"), QStringLiteral("stall"), 1, 2));
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1001"));
        QVERIFY(detail->isLoading());
        detail->handlePlay();
        // Without a film there is no episode to hand over, so the press can only be remembered at
        // this point.
        QVERIFY(played().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 15000);
        // The exact list matters: the remembered press must give one request, not one for the
        // press and another for the arrival. No further wait is needed, so the play happens
        // together with the arrival of the film.
        QCOMPARE(played(),
                 QStringList { QStringLiteral("episode:")
                               + detail->detailFilm()->currentEpisoderObject()->getID() });
        // The first screen goes before the second film is opened, so that nothing it still does
        // can be counted in the second half.
        delete detail;

        QVERIFY(m_demo.setFault(QStringLiteral("/content/detail"), QStringLiteral("drop"), 1));
        detail = openFilm(window.get(), QStringLiteral("1002"));
        detail->handlePlay();
        QTRY_VERIFY(detail->retryButton()->isVisible());
        QTest::mouseClick(detail->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(detail->detailFilm() != nullptr);
        // The recorder is not cleared between the halves, so the one entry is that of the first
        // film. A second entry would mean that the press made before the failed load had survived
        // until Retry.
        QCOMPARE(played().size(), 1);
        delete detail;
    }

    // ---- loading ----

    void loadOutcomes()
    {
        auto window = makeWindow({ 375, 667 });
        {
            // A refusal: a message and Retry, never a spinner that waits.
            JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("999999"));
            // Waits for the loading state to end and not for a film, since for this id none will
            // come.
            QTRY_VERIFY(!detail->isLoading());
            QVERIFY(!detail->detailFilm());
            QCOMPARE(detail->messageLabel()->text(), tr_("This film is not available."));
            QVERIFY(detail->retryButton()->isVisible());
            QVERIFY(!detail->navigationBar()->buttonRight()->isVisible());
            // Calls the handler directly although the button is hidden. It must refuse by itself
            // when there is no film, and not depend on the button being out of reach.
            detail->didPressShare();
            QVERIFY(shared().isEmpty());
            delete detail;
        }
        {
            // A transport error, then Retry.
            QVERIFY(m_demo.setFault(QStringLiteral("/content/detail"), QStringLiteral("drop"), 1));
            JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1002"));
            QTRY_VERIFY(detail->retryButton()->isVisible());
            QCOMPARE(detail->messageLabel()->text(),
                     tr_("The service did not answer. Please try again."));
            QVERIFY(window->grab().save(uiOutputDir() + "/ui-detail-failed-phone.png"));
            QTest::mouseClick(detail->retryButton(), Qt::LeftButton);
            // Checked straight after the click with no wait, so Retry has to disappear as soon as
            // the new attempt starts.
            QVERIFY(!detail->retryButton()->isVisible());
            QTRY_VERIFY(detail->detailFilm() != nullptr);
            QVERIFY(!detail->messageLabel()->isVisible());
            delete detail;
        }
        {
            // Offline: nothing is asked; the screen loads by itself when the network returns.
            m_network->setStatus(Reachability::NotReachable);
            // Earlier blocks have already asked for this path, so the count is compared with its
            // value before opening and not with zero.
            const int before
                = m_demo.lastRequest(QStringLiteral("/content/detail")).value("count").toInt();
            JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1003"));
            // The offline message is there as soon as the screen is opened. With no request made,
            // there is no answer to wait for.
            QCOMPARE(detail->messageLabel()->text(),
                     tr_("No internet access. Please check your network"));
            QVERIFY(detail->retryButton()->isVisible());
            QCOMPARE(m_demo.lastRequest(QStringLiteral("/content/detail")).value("count").toInt(),
                     before);
            // This change of status is the only trigger: Retry is never pressed here, so the film
            // that follows shows that the screen listens to the network itself.
            m_network->setStatus(Reachability::ReachableViaWiFi);
            QTRY_VERIFY(detail->detailFilm() != nullptr);
            QCOMPARE(detail->detailFilm()->getID(), QStringLiteral("1003"));
            QVERIFY(!detail->retryButton()->isVisible());
        }
    }

    void shareDescriptionIsPlainText_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("plain");
        // Both spellings of the break tag become a line feed and the entity becomes a plain
        // ampersand. The description on the page treats breaks differently: descriptionText()
        // expects the words on both sides to be joined.
        QTest::newRow("breaks and entities") << "Hai người bạn<br />đi &amp; về<br/>cùng nhau"
                                             << "Hai người bạn\nđi & về\ncùng nhau";
        // The closing paragraph tag must not leave a line feed at the end of the shared text.
        QTest::newRow("markup") << "<p>Một <b>bộ phim</b></p>"
                                << "Một bộ phim";
        QTest::newRow("empty") << ""
                               << "";
    }
    void shareDescriptionIsPlainText()
    {
        QFETCH(QString, description);
        QFETCH(QString, plain);
        QCOMPARE(JXFilmDetailViewController::shareDescription(description), plain);
    }

    // The screen shows the service's film and shares it (kept from the first screen).
    void showsTheFilmAndSharesIt_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("first");
        // Held as an int and compared with the bar's left kind. The value differs only for a
        // tablet screen that is the first in its popover; a pushed tablet screen has the same left
        // side as a phone.
        QTest::addColumn<int>("leftKind");
        QTest::newRow("phone") << false << false << 0;
        QTest::newRow("tablet, a new popover") << true << true << 4;
        QTest::newRow("tablet, pushed") << true << false << 0;
    }

    void showsTheFilmAndSharesIt()
    {
        QFETCH(bool, tablet);
        QFETCH(bool, first);
        QFETCH(int, leftKind);
        // Reads the same film apart from the screen, so the expected texts come from the service's
        // own answer and need no change when its data does.
        const QJsonObject film = serviceDetail(QStringLiteral("1003"));
        const QString vi = film.value(QLatin1String("name_vi")).toString();
        const QString en = film.value(QLatin1String("name")).toString();
        // Stops here if the service gave no usable answer, because empty names would make the
        // later comparisons meaningless.
        QVERIFY(!vi.isEmpty() && !en.isEmpty());

        auto window = makeWindow(tablet ? QSize(600, 600) : QSize(375, 667), tablet);
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1003"), first);
        QVERIFY(detail->isLoading());
        QTRY_VERIFY(detail->detailFilm() != nullptr);
        // The header puts the English name first, while the title that is shared further down
        // starts with the Vietnamese one. Mixing up the two orders breaks one of the checks.
        QCOMPARE(detail->headerView()->labelNameFilm()->text(),
                 QStringLiteral("%1 - %2 (%3)").arg(en, vi).arg(film.value("year").toInt()));
        // The picture is fetched apart from the film data and arrives later, so it needs a wait of
        // its own.
        QTRY_VERIFY(detail->hasPosterPicture());
        JXNavigationBar *bar = detail->navigationBar();
        QCOMPARE(int(bar->leftNavi()), leftKind);
        QCOMPARE(bar->rightNavi(), JXNavigationBar::RightKind::Share);
        QTest::mouseClick(bar->buttonRight(), Qt::LeftButton);
        QCOMPARE(shared().size(), 1);
        // The address that is shared is the configured public web address and not one built from
        // the film.
        QCOMPARE(shared().first().url.toString(),
                 AppConfig::value(QStringLiteral("service/public_web")).toString());
        QCOMPARE(shared().first().title, vi + QStringLiteral(" - ") + en);
        // The shared picture is the entry with key 320 of the poster object, compared with the raw
        // answer.
        QCOMPARE(
            shared().first().image.toString(),
            film.value(QLatin1String("poster")).toObject().value(QLatin1String("320")).toString());
        // The film's description goes with it, as plain text.
        const QString description = film.value(QLatin1String("description")).toString();
        QVERIFY(!description.isEmpty());
        QCOMPARE(shared().first().description,
                 JXFilmDetailViewController::shareDescription(description));
        QVERIFY(!shared().first().description.isEmpty());
        // Guards against markup that would slip through if the raw description were passed on,
        // independently of the helper used in the comparison above.
        QVERIFY(!shared().first().description.contains(QLatin1Char('<')));
        // Scrolling fades the bar in over the cover.
        QCOMPARE(detail->barAlpha(), 0.0);
        // A scroll of 40 pixels is enough to make the bar partly opaque. Only the rise above zero
        // is checked, not the exact value, so the length of the fade can change.
        detail->descriptionTableView()->verticalScrollBar()->setValue(40);
        QVERIFY(detail->barAlpha() > 0);
    }

    void shareTitle_data()
    {
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        QTest::addColumn<bool>("poster");
        QTest::addColumn<QString>("title"); // empty: nothing is shared
        QTest::newRow("both names") << "Mắt Biếc"
                                    << "Dreamy Eyes" << true << "Mắt Biếc - Dreamy Eyes";
        // A Vietnamese name of one letter is treated like a missing one: "M" and "Dreamy Eyes"
        // give just "Dreamy Eyes".
        QTest::newRow("one-letter Vietnamese name") << "M"
                                                    << "Dreamy Eyes" << true << "Dreamy Eyes";
        // With one name missing the separator goes as well, so the title does not end in a dash.
        QTest::newRow("no English name") << "Mắt Biếc"
                                         << "" << true << "Mắt Biếc";
        QTest::newRow("no poster") << "Mắt Biếc"
                                   << "Dreamy Eyes" << false << "";
    }

    void shareTitle()
    {
        QFETCH(QString, vi);
        QFETCH(QString, en);
        QFETCH(bool, poster);
        QFETCH(QString, title);
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1001"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        // Replaces the loaded film with a handmade answer, which lets the names and the poster
        // vary without changing the service. The real film is loaded first so that its answer
        // cannot arrive later and overwrite this one.
        QJsonObject data { { "id", "77" }, { "name_vi", vi }, { "name", en } };
        // The key is left out altogether when no poster is wanted, as opposed to being present
        // with an empty value.
        if (poster)
            data.insert("poster",
                        QJsonObject { { "320", m_demo.origin() + "/media/posters/poster1.png" } });
        detail->setDataForDetailWithDetailFilmObject(
            DetailFilmObject(QJsonObject { { "code", 0 }, { "data", data } }));
        // The poster decides whether sharing is offered at all. The handler is then called
        // directly, so the refusal is tested apart from the hidden button.
        QCOMPARE(detail->navigationBar()->buttonRight()->isVisible(), poster);
        detail->didPressShare();
        if (title.isEmpty()) {
            QVERIFY(shared().isEmpty());
            return;
        }
        QCOMPARE(shared().size(), 1);
        QCOMPARE(shared().first().title, title);
    }

    // ---- header texts ----

    void imdbLine_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("hidden");
        const QString ep = tr_("Episode");
        // The rate is shown with one decimal, so 7.84 becomes 7.8. For kind 0 the running time of
        // 120 does not appear in the line.
        QTest::newRow("film with a rate") << "7.84"
                                          << "120" << 0 << "7.8/10 (1200)" << true << false;
        // A whole number still gets its decimal, 8 becoming 8.0, and kind 1 adds the running time
        // per episode after the votes.
        QTest::newRow("series with a rate")
            << "8"
            << "45" << 1 << QStringLiteral("8.0/10 (1200) - 45/%1").arg(ep) << true << false;
        // A rate of "0" counts as no rate: the icon goes and the running time takes the line
        // alone, with its own label.
        QTest::newRow("series without a rate")
            << "0"
            << "45" << 1 << QStringLiteral("%1: 45/%2").arg(tr_("Duration"), ep) << false << false;
        QTest::newRow("series without rate or runtime") << ""
                                                        << "" << 1 << "" << false << true;
        // The text is empty here too, yet the line is not marked hidden, in contrast to the series
        // row above that has neither rate nor running time.
        QTest::newRow("film without a rate") << "0"
                                             << "120" << 0 << "" << false << false;
    }

    void imdbLine()
    {
        QFETCH(QString, rate);
        QFETCH(QString, runtime);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, icon);
        QFETCH(bool, hidden);
        const DetailTexts::ImdbLine line
            = DetailTexts::imdbLine(rate, QStringLiteral("1200"), runtime, kind);
        QCOMPARE(line.text, text);
        QCOMPARE(line.showIcon, icon);
        QCOMPARE(line.hidden, hidden);
        // Not a column of its own, because it follows from the other two: the block moves exactly
        // when there is neither icon nor text. Both rows with an empty text expect it, the hidden
        // one and the one that is not hidden.
        QCOMPARE(line.moveRateBlock, !icon && text.isEmpty());
    }

    void nameLine_data()
    {
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("line");
        // Each part brings its own separator, the dash between two names and the brackets around
        // the year. The rows below remove one part at a time and must leave no stray dash or empty
        // brackets.
        QTest::newRow("both") << "Up"
                              << "Vút bay"
                              << "2009"
                              << "Up - Vút bay (2009)";
        QTest::newRow("no Vietnamese name") << "Up"
                                            << ""
                                            << "2009"
                                            << "Up (2009)";
        QTest::newRow("empty English name") << ""
                                            << "Vút bay"
                                            << "2009"
                                            << "Vút bay (2009)";
        QTest::newRow("no year") << "Up"
                                 << "Vút bay"
                                 << ""
                                 << "Up - Vút bay";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "";
    }

    void nameLine()
    {
        QFETCH(QString, en);
        QFETCH(QString, vi);
        QFETCH(QString, year);
        QFETCH(QString, line);
        QCOMPARE(DetailTexts::nameLine(en, vi, year), line);
    }

    // Service text that turns direction is isolated: what the app writes after it
    // keeps reading left to right.
    void serviceTextIsIsolated_data()
    {
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("line");
        const QString tail = QStringLiteral(" - Dòng sông im lặng (2024)");
        // U+202E forces right-to-left order on all that follows it. Wrapping the name in U+2068
        // and U+2069 ends that effect at the close of the name, so the tail keeps its order.
        QTest::newRow("override") << u"\u202EEvil"_qs << u"\u2068\u202EEvil\u2069"_qs + tail;
        // No control character is needed to turn the direction: letters of a right-to-left script
        // do it as well and are wrapped in the same way.
        QTest::newRow("Hebrew letters")
            << u"\u05D0\u05D1"_qs << u"\u2068\u05D0\u05D1\u2069"_qs + tail;
        // The U+2069 inside the name would close the wrapper too early and let the override out,
        // so it is removed: a, pop, override, b becomes a, override, b inside one wrapper.
        QTest::newRow("stray pop before an override")
            << u"a\u2069\u202Eb"_qs << u"\u2068a\u202Eb\u2069"_qs + tail;
        // The name opens an isolate of its own and never closes it. Two closing marks are
        // expected, the first for the name's own isolate and the second for the wrapper; with just
        // one the wrapper would stay open.
        QTest::newRow("isolate left open")
            << u"\u2067ab"_qs << u"\u2068\u2067ab\u2069\u2069"_qs + tail;
        // A line break ends the reach of an isolate, so one wrapper around both lines would not
        // hold the second. Each line gets its own pair and the break stays outside.
        QTest::newRow("override after a line break")
            << u"a\n\u202Eb"_qs << u"\u2068a\u2069\n\u2068\u202Eb\u2069"_qs + tail;
    }

    void serviceTextIsIsolated()
    {
        QFETCH(QString, en);
        QFETCH(QString, line);
        const QString shown = DetailTexts::nameLine(en, QStringLiteral("Dòng sông im lặng"),
                                                    QStringLiteral("2024"));
        QCOMPARE(shown, line);
        // Checks the reading order in addition to the exact characters, so that a wrapper which
        // looks right in memory but does not protect the tail is noticed.
        QVERIFY2(readsLeftToRight(shown, QStringLiteral("Dòng sông im lặng (2024)")),
                 qPrintable(shown));
    }

    // The description and the information block: an override in the description, an
    // actor or the country, and a cut "read more" inside the isolated description.
    void descriptionIsIsolated()
    {
        JXDescriptionText text;
        // The override is followed by 60 times 5, or 300, characters, long enough for the
        // description to be shortened. The first actor and the country carry overrides too, so
        // each has a neighbour after it that could be turned round.
        text.setFilm(u"\u202E"_qs + QStringLiteral("abcd ").repeated(60),
                     QJsonObject { { "actors", QJsonArray { u"\u202EA"_qs, "Bình" } },
                                   { "country", u"\u202EX"_qs },
                                   { "year", 2015 } },
                     {});
        const QString full = text.fullText();
        // Each part stands directly after a value that turns direction: the heading after the
        // description, the second actor after the first, the year after the country.
        for (const QString &part : { tr_("Information"), QStringLiteral(", Bình"),
                                     tr_("Year") + QStringLiteral(":  2015") })
            QVERIFY2(readsLeftToRight(full, part), qPrintable(part));
        QCOMPARE(text.state(), JXDescriptionText::ShortWithMore);
        // The cut falls inside the isolated description and removes its closing mark along with
        // the rest, so the short form has to close the isolate again before the footer.
        QVERIFY2(readsLeftToRight(text.shortText(), QStringLiteral("... ") + tr_("read more")),
                 qPrintable(text.shortText()));
    }

    void stars_data()
    {
        QTest::addColumn<double>("mark");
        QTest::addColumn<QString>("stars"); // f full, h half, l outline
        QTest::newRow("3.5") << 3.5 << "fffhl";
        QTest::newRow("3") << 3.0 << "fffll";
        // A small remainder already earns half a star: 0.2 gives one half and four outlines, not
        // five outlines.
        QTest::newRow("0.2") << 0.2 << "hllll";
        QTest::newRow("5") << 5.0 << "fffff";
    }

    void stars()
    {
        QFETCH(double, mark);
        QFETCH(QString, stars);
        QString got;
        // Turns the image names into one letter each, so a failure prints as a short word. The
        // spelling "haft" is that of the image names; a name with neither mark counts as an
        // outline.
        for (const QString &name : DetailTexts::starImageNames(mark))
            got += name.contains("full") ? 'f' : name.contains("haft") ? 'h' : 'l';
        QCOMPARE(got, stars);
    }

    void ring_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<double>("fraction"); // -1: left untouched
        QTest::newRow("half") << "600"
                              << "1200" << 0.5;
        // 1500 of 1200 seconds would be 1.25, which is held at 1.
        QTest::newRow("past the end is clamped") << "1500"
                                                 << "1200" << 1.0;
        // A duration of zero gives no value at all, so nothing is divided by it and the ring is
        // not touched.
        QTest::newRow("no duration") << "600"
                                     << "0" << -1.0;
        QTest::newRow("absent") << ""
                                << "" << -1.0;
    }

    void ring()
    {
        QFETCH(QString, last);
        QFETCH(QString, duration);
        QFETCH(double, fraction);
        const std::optional<double> ring = DetailTexts::ringFraction(last, duration);
        QCOMPARE(ring.has_value(), fraction >= 0);
        if (ring)
            QCOMPARE(*ring, fraction);

        JXHeaderFilmDetailView *header
            = JXBaseView::drawJXView<JXHeaderFilmDetailView>(installedSeams());
        // A starting value that none of the rows produces. If the fraction is absent the progress
        // must still be 0.3 afterwards, which tells "left alone" from "set to zero".
        header->buttonPlay()->setProgress(0.3);
        header->setWatchFraction(ring);
        QCOMPARE(header->buttonPlay()->trackShown(), fraction > 0);
        QCOMPARE(header->buttonPlay()->progress(), fraction > 0 ? fraction : 0.3);
        delete header;
    }

    // The stored watch position of the service refreshes the ring and the episode.
    void recentRefreshesTheRing()
    {
        logIn();
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1001"));
        // demo has watched 1001: its recent row arrives after the film.
        QTRY_VERIFY_WITH_TIMEOUT(detail->headerView()->buttonPlay()->trackShown(), 10000);
        // By the time the ring shows, the position must also be in the local store, so the answer
        // is saved and not just drawn.
        QVERIFY(JXDatabaseHelper::getMyRecentWithRecentId(QStringLiteral("1001")));
        const double progress = detail->headerView()->buttonPlay()->progress();
        QVERIFY(progress > 0 && progress <= 1);
    }

    // ---- favorite and notice ----

    void favoriteAndItsRefusal()
    {
        logIn();
        // The store is not emptied by init(), so a bookmark left by an earlier run or test would
        // make the button start checked.
        JXDatabaseHelper::deleteMyFavoriteWithId(QStringLiteral("1001"));
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1001"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        // The button changes before the service has answered and is disabled while the request is
        // on its way. Its return to enabled is therefore the signal that the answer has been dealt
        // with, and the state is checked both before and after it.
        DetailIconButton *bookmark = detail->headerView()->buttonBookmark();
        QVERIFY(!bookmark->isChecked());
        QTest::mouseClick(bookmark, Qt::LeftButton);
        QVERIFY(bookmark->isChecked()); // at once
        QTRY_VERIFY(bookmark->isEnabled());
        QVERIFY(bookmark->isChecked());
        const QList<JXMyFavoriteObject> stored = JXDatabaseHelper::getAllMyFavorite();
        auto it = std::find_if(stored.begin(), stored.end(), [](const JXMyFavoriteObject &f) {
            return f.id_film == QStringLiteral("1001");
        });
        QVERIFY(it != stored.end());
        QCOMPARE(it->thumb.value_or(QString()),
                 detail->detailFilm()->getPoster()); // the poster, not the cover
        // The form field holds JSON as a string, so the text is parsed a second time before its
        // fields can be read.
        const QJsonObject sent
            = QJsonDocument::fromJson(m_demo.lastRequest(QStringLiteral("/content/user_setting"))
                                          .value("form")
                                          .toObject()
                                          .value("favourite")
                                          .toString()
                                          .toUtf8())
                  .object();
        QCOMPARE(sent.value("id").toString(), QStringLiteral("1001"));
        QCOMPARE(sent.value("ext").toObject().value("id_episode").toString(),
                 QStringLiteral("1001"));

        // The service refuses the removal: button and store stay, its message shows.
        QVERIFY(m_demo.setFault(QStringLiteral("/content/user_setting"), QStringLiteral("code"), 1,
                                0, 0, 3));
        QTest::mouseClick(bookmark, Qt::LeftButton);
        // The button goes off at once as with a normal removal. Only when it is enabled again does
        // the refusal turn it back on, so a check at just one of the two moments would miss half
        // of the behaviour.
        QVERIFY(!bookmark->isChecked());
        QTRY_VERIFY(bookmark->isEnabled());
        QVERIFY(bookmark->isChecked());
        QVERIFY(JXDatabaseHelper::checkFilmIsBookmark(QStringLiteral("1001")));
        QTRY_VERIFY(shownAlert(window.get()));
        QCOMPARE(shownAlert(window.get())->title(), QStringLiteral("Thông báo"));
        QCOMPARE(shownAlert(window.get())->message(), QStringLiteral("forced"));
        closeAlerts(window.get());
    }

    void noticeButton_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("alert"); // the alert's message, or empty
        QTest::newRow("logged out")
            << false << true << tr_("You need login to receive notifications");
        QTest::newRow("offline") << true << false
                                 << tr_("Can not connect to server. Please check your network");
        QTest::newRow("register, then remove") << true << true << QString();
    }

    void noticeButton()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, online);
        QFETCH(QString, alert);
        if (loggedIn)
            logIn();
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1002"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        DetailIconButton *notice = detail->headerView()->btnRegisterNotifi();
        QVERIFY(!notice->isChecked());
        // Cut off only after the film has loaded; a screen opened offline would have no film and
        // no button to press.
        if (!online)
            m_network->setStatus(Reachability::NotReachable);
        QTest::mouseClick(notice, Qt::LeftButton);
        if (!alert.isEmpty()) {
            QTRY_VERIFY(shownAlert(window.get()));
            QCOMPARE(shownAlert(window.get())->message(), alert);
            QVERIFY(!notice->isChecked());
            closeAlerts(window.get());
            return;
        }
        // Both waits are needed: the second press would be lost on a button that is still
        // disabled.
        QTRY_VERIFY(notice->isChecked());
        QTRY_VERIFY(notice->isEnabled());
        QVERIFY(!m_demo.lastRequest(QStringLiteral("/notification/add_user_film")).isEmpty());
        QTest::mouseClick(notice, Qt::LeftButton);
        QTRY_VERIFY(!notice->isChecked());
        QVERIFY(!m_demo.lastRequest(QStringLiteral("/notification/delete_user_film")).isEmpty());
    }

    // ---- episode row ----

    void episodeRow_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("recent");
        QTest::addColumn<QString>("watched"); // empty: nothing shown
        // Seconds are shown as whole minutes: 600 / 60 = 10 and 1800 / 60 = 30.
        QTest::newRow("the recent episode") << "600"
                                            << "1800"
                                            << "e1"
                                            << "10/30";
        // A stored position is shown only on the row whose id is the recent one, so this row with
        // id e1 stays bare although its numbers are the same.
        QTest::newRow("another episode is the recent one") << "600"
                                                           << "1800"
                                                           << "e2"
                                                           << "";
        QTest::newRow("no position") << "0"
                                     << "1800"
                                     << "e1"
                                     << "";
        // A duration of 1 is treated like a missing one; the row shows nothing instead of a
        // position beyond the end.
        QTest::newRow("duration 1") << "600"
                                    << "1"
                                    << "e1"
                                    << "";
    }

    void episodeRow()
    {
        QFETCH(QString, last);
        QFETCH(QString, duration);
        QFETCH(QString, recent);
        QFETCH(QString, watched);
        auto episode = std::make_shared<JXEpisodeObject>(
            QJsonObject { { "id", "e1" }, { "name", "Tập 1" } });
        episode->setLastDuration(last);
        episode->setDuration(duration);
        JXDetailEpisodeCell cell(installedSeams());
        cell.resize(320, JXDetailEpisodeCell::kHeight);
        cell.setDataForCell(episode, recent);
        QCOMPARE(cell.labelNameOfFilm()->text(), QStringLiteral("Tập 1"));
        QCOMPARE(cell.isWatchedBarShown(), !watched.isEmpty());
        // The cell itself is never shown, so isVisible() would be false for each child. Visibility
        // relative to the cell tells whether the label would appear.
        QCOMPARE(cell.labelDownLoad()->isVisibleTo(&cell), !watched.isEmpty());
        if (!watched.isEmpty())
            QCOMPARE(cell.labelDownLoad()->text(), watched);
    }

    void episodeRowDownloadState()
    {
        auto episode = std::make_shared<JXEpisodeObject>(
            QJsonObject { { "id", "e7" }, { "name", "Tập 7" } });
        // Sets the queued state on the episode before the cell reads it. The selected flag below
        // is what brings out the ribbon, independently of the download.
        episode->setIsDownloading(QStringLiteral("2"));
        episode->setSelected(QStringLiteral("1"));
        JXDetailEpisodeCell cell(installedSeams());
        cell.resize(320, JXDetailEpisodeCell::kHeight);
        cell.setDataForCell(episode, QString());
        QVERIFY(cell.buttonDown()->isChecked()); // queued
        QVERIFY(!cell.daProgressView()->isVisibleTo(&cell));
        QVERIFY(cell.isRibbonShown());
        // Notices for another episode change nothing; its own follow by its id.
        NotificationManager::postNotificationWhenDownloadingFilmWithObject(
            QVariantMap { { "epid", "e8" }, { "progress", 0.4 } });
        // The cell hears the notices for all episodes and has to compare ids. The wrong id is
        // tried for progress as well as for pause, since each is a notice of its own.
        QVERIFY(!cell.daProgressView()->isVisibleTo(&cell));
        NotificationManager::postNotificationWhenPauseDownloadFilmWithObject(
            QVariantMap { { "epid", "e8" } });
        QVERIFY(cell.buttonDown()->isChecked());
        NotificationManager::postNotificationWhenDownloadingFilmWithObject(
            QVariantMap { { "epid", "e7" }, { "progress", 0.4 } });
        // Notices are handled within the post, so the checks need no wait. The first progress
        // notice with the right id brings out the progress view, and the pause further down hides
        // it and unchecks the button.
        QVERIFY(cell.daProgressView()->isVisibleTo(&cell));
        QCOMPARE(cell.daProgressView()->value(), 0.4);
        NotificationManager::postNotificationWhenPauseDownloadFilmWithObject(
            QVariantMap { { "epid", "e7" } });
        QVERIFY(!cell.buttonDown()->isChecked());
        QVERIFY(!cell.daProgressView()->isVisibleTo(&cell));
    }

    // ---- description ----

    void shortText_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("shortened");
        // Past the limit, a text is cut only when the footer makes it shorter.
        const int footer = int((QStringLiteral("... ") + tr_("read more")).size());
        QTest::newRow("phone 170") << 170 << 170 << false;
        QTest::newRow("phone 171") << 171 << 170 << false;
        // Cutting here would give 170 characters plus the footer, exactly the length the text
        // already has, so it stays whole. One character more, in the next row, makes the cut worth
        // it.
        QTest::newRow("phone footer long") << 170 + footer << 170 << false;
        QTest::newRow("phone one more") << 171 + footer << 170 << true;
        QTest::newRow("tablet 201") << 201 << 200 << false;
        QTest::newRow("tablet one more") << 201 + footer << 200 << true;
    }

    void shortText()
    {
        QFETCH(int, length);
        QFETCH(int, limit);
        QFETCH(bool, shortened);
        // Words of four letters: the limits fall between two words.
        const QString full = QStringLiteral("abcd ").repeated(length / 5 + 1).left(length);
        bool cut = false;
        const QString text = JXDescriptionText::shortTextOf(full, limit, &cut);
        QCOMPARE(cut, shortened);
        QCOMPARE(text,
                 shortened ? full.left(limit) + QStringLiteral("... ") + tr_("read more") : full);
    }

    void shortTextNeverCutsAWord_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<bool>("information");
        // How many characters before the end of the genre line the limit is placed.
        QTest::addColumn<int>("fromEnd");
        const QString composed = QStringLiteral("Lãng mạn");
        // "ạ" written as a + dot below straddles the limit.
        const QString marks = QStringLiteral("La\u0303ng ma\u0323n");
        QTest::newRow("inside a word") << composed << false << 2;
        // Counted from the end, the last character is the n and the one before it the dot below,
        // so the limit lies between the letter a and its mark. A cut there would change the letter
        // as well as break the word.
        QTest::newRow("inside a word, marks") << marks << false << 2;
        QTest::newRow("information, inside a word") << composed << true << 2;
        // Four from the end lies just behind the first word of the genre, which is a clean place
        // in running text. In the information block the line is still completed, so a value is
        // never shown half.
        QTest::newRow("information, between two words") << composed << true << 4;
        QTest::newRow("information, marks") << marks << true << 3;
    }

    void shortTextNeverCutsAWord()
    {
        QFETCH(QString, genre);
        QFETCH(bool, information);
        QFETCH(int, fromEnd);
        const QString line = tr_("Genre") + QStringLiteral(":  Hành động, ") + genre;
        // The only difference between the two kinds of row: with the heading the genre line
        // belongs to the information block, without it the same line is ordinary description.
        const QString heading = information
            ? QStringLiteral("\n\n") + tr_("Information") + QLatin1Char('\n')
            : QStringLiteral(" ");
        // The year line and 50 more characters follow the genre, so enough is left out for the
        // footer to pay off; otherwise the text would come back whole.
        const QString full = QStringLiteral("abcd ").repeated(30) + heading + line
            + QStringLiteral("\n") + tr_("Year") + QStringLiteral(":  2024\n")
            + QStringLiteral("abcd ").repeated(10);
        // The index just past the genre line. The limit is set back from it, and the expected text
        // runs up to it in all rows, because the last word and the line end at the same place.
        const int lineEnd = int(full.indexOf(line) + line.size());
        bool cut = false;
        const QString text = JXDescriptionText::shortTextOf(full, lineEnd - fromEnd, &cut);
        QVERIFY(cut);
        QCOMPARE(text, full.left(lineEnd) + QStringLiteral("... ") + tr_("read more"));
    }

    void descriptionText()
    {
        JXDescriptionText text;
        text.setFilm(
            QStringLiteral("<p>Tom &amp; Jerry<br />run <b>fast</b></p><script>alert(1)</script>"),
            QJsonObject { { "actors", QJsonArray { "A", "B" } },
                          { "writer", QJsonArray {} },
                          { "year", 2015 } },
            {});
        // Line breaks go, tags go, entities are read.
        QVERIFY(text.fullText().startsWith(QStringLiteral("Tom & Jerryrun fast")));
        QVERIFY(!text.fullText().contains(QLatin1Char('<')));
        QVERIFY(text.information().contains(tr_("Actor") + QStringLiteral(":  A, B\n")));
        QVERIFY(text.information().contains(tr_("Year") + QStringLiteral(":  2015\n")));
        // An empty array gives no line and no label, so the list of labels below holds only the
        // fields that have a value, in the order of the block.
        QVERIFY(!text.information().contains(tr_("Writer")));
        QCOMPARE(text.labels(), (QStringList { tr_("Actor"), tr_("Year") }));
        // The text is escaped before it is styled; labels are white.
        const QString html = JXDescriptionText::styledHtml(
            QStringLiteral("1 < 2 & <b>x</b>\n\n") + tr_("Information") + QStringLiteral("\n\n")
                + tr_("Actor") + ":  A\n",
            { tr_("Actor") }, {});
        // Markup in the input must come out as visible characters. Escaping after styling would
        // damage the colour spans that the next check looks for.
        QVERIFY(html.contains(QStringLiteral("1 &lt; 2 &amp; &lt;b&gt;x&lt;/b&gt;")));
        QVERIFY(html.contains(QStringLiteral("color:#ffffff;font-size:12px;\">") + tr_("Actor")
                              + "</span>"));
    }

    // The opened text in passages: in order, none lost, each about a passage long,
    // never split inside a letter with its marks.
    void descriptionPassages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << QStringLiteral("abcd ").repeated(1000);
        // 6000 characters without a single space, so no passage can end at a word. The cut then
        // has to fall between a letter with its accent and the next letter.
        QTest::newRow("no space, marks") << QStringLiteral("a\u0301").repeated(3000);
        QTest::newRow("short") << QStringLiteral("Mai");
    }

    void descriptionPassages()
    {
        QFETCH(QString, text);
        // The last argument limits how many passages are made. 1000 is more than any row needs
        // here, so the whole text comes back; the call with 1 further down gives only the first.
        const QStringList passages = JXDescriptionText::styledPassages(text, {}, {}, 1000);
        QString joined;
        for (const QString &passage : passages) {
            const QString plain = QTextDocumentFragment::fromHtml(passage).toPlainText();
            // A passage may run up to a quarter past its normal length to reach a good place to
            // end.
            QVERIFY(plain.size() <= JXDescriptionText::kPassageChars * 5 / 4);
            // A passage that starts with a combining mark would mean that the letter it belongs to
            // was left in the one before.
            QVERIFY(!plain.isEmpty() && !plain.at(0).isMark());
            joined += plain;
        }
        // Rich text drops the space a passage ends with; each label is a line of its own.
        QCOMPARE(joined.remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
        // The same quarter decides whether to split at all: a text within it stays in one passage
        // instead of leaving a tiny rest.
        QCOMPARE(passages.size() > 1, text.size() > JXDescriptionText::kPassageChars * 5 / 4);
        // Shown in part, the last passage offers the next.
        const QStringList first = JXDescriptionText::styledPassages(text, {}, {}, 1);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.first().contains(JXDescriptionText::kMorePassagesLink), passages.size() > 1);
    }

    // Service texts of millions of characters are cut before the film page lays them
    // out: the name shows in at most three lines, the description opens a passage at a
    // time.
    void hugeTextsAreCutBeforeLayout()
    {
        // Builds a small valid film and lays the given fields over it. Inserting an existing key
        // replaces its value, so a test names only what it wants to be different.
        const auto film = [](const QJsonObject &fields) {
            QJsonObject data { { "id", "1001" },
                               { "name", "Up" },
                               { "name_vi", "Vút bay" },
                               { "year", "2009" },
                               { "type", 0 } };
            for (auto it = fields.begin(); it != fields.end(); ++it)
                data.insert(it.key(), *it);
            return std::make_shared<DetailFilmObject>(
                QJsonObject { { "code", 0 }, { "data", data } });
        };
        std::unique_ptr<JXHeaderFilmDetailView> header(
            JXBaseView::drawJXView<JXHeaderFilmDetailView>(installedSeams()));
        header->resize(375, 400);
        // Four million letters without a space, which offer neither a word nor a line end to cut
        // at. Laying them all out before cutting would hold up the GUI thread.
        header->setDataForHeader(film({ { "name", QString(4000000, QChar(0x1EC7)) } }));
        QLabel *name = header->labelNameFilm();
        // The cut text may be a few characters over the limit, which leaves room for the ellipsis
        // that the next line requires.
        QVERIFY(name->text().size() <= CellText::kMaxChars + 4);
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        QVERIFY(name->height() <= 3 * QFontMetrics(name->font()).lineSpacing() + 4);
        // A name that fits shows whole and as it is.
        header->setDataForHeader(film({ { "name", "Up" } }));
        QCOMPARE(name->text(), QStringLiteral("Up - Vút bay (2009)"));

        // Every thread of Qt's own pool held, as a long task there would: the program's
        // work must not queue behind it (Qt's painting waits on that pool).
        QThreadPool *qtPool = QThreadPool::globalInstance();
        // Each pool task raises "held" once it is running and then waits on "gate". Both are
        // captured by reference, so they must outlive the tasks; they are declared before the
        // guard and are therefore destroyed after it has run.
        QSemaphore held;
        QSemaphore gate;
        for (int i = 0; i < qtPool->maxThreadCount(); ++i)
            qtPool->start([&held, &gate] {
                held.release();
                gate.acquire();
            });
        // Runs on each way out, also when a QVERIFY returns early. It lets all tasks go and waits
        // for them to end, because a task still blocked would later touch a semaphore that no
        // longer exists.
        auto letGo = qScopeGuard([&] {
            gate.release(qtPool->maxThreadCount());
            qtPool->waitForDone();
        });
        // Succeeds only when as many tasks have started as the pool has threads, so from here on
        // no thread of the pool is free.
        QVERIFY(held.tryAcquire(qtPool->maxThreadCount(), 10000));

        JXDescriptionTableView table(installedSeams());
        table.resize(375, 667);
        // Each ampersand becomes five characters once it is escaped, so this input grows far more
        // than ordinary text on its way to rich text.
        table.setDataForTable(film({ { "description", QString(4000000, QLatin1Char('&')) } }));
        QCOMPARE(table.description().state(), JXDescriptionText::ShortWithMore);
        table.handleDescriptionLink(JXDescriptionText::kReadMoreScheme + QStringLiteral(":toggle"));
        QCOMPARE(table.description().state(), JXDescriptionText::FullWithLess);
        // Hidden labels may remain in the list after folding, so only those visible relative to
        // the table are counted. The table is never shown itself, which rules out isVisible().
        const auto shownPassages = [&table] {
            QList<QLabel *> shown;
            for (QLabel *label : table.descriptionPassages())
                if (label->isVisibleTo(&table))
                    shown.append(label);
            return shown;
        };
        // The full text is made apart from the GUI thread; the short form stays meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(
            table.descriptionLabel()->text().contains(JXDescriptionText::kMorePassagesLink), 20000);
        QCOMPARE(shownPassages().size(), 1);
        // At most 5/4 of a passage is shown, and five characters for each ampersand make that
        // about 6.25 times the passage length. The factor 20 leaves room for markup but would
        // catch the full text.
        QVERIFY(table.descriptionLabel()->text().size() < 20 * JXDescriptionText::kPassageChars);
        table.handleDescriptionLink(JXDescriptionText::kMorePassagesLink);
        QCOMPARE(shownPassages().size(), 2);
        // The link for more moves on with the text: it leaves the first label and stands at the
        // end of the newest one. Left in both places it could ask twice for the same passage.
        QVERIFY(!table.descriptionLabel()->text().contains(JXDescriptionText::kMorePassagesLink));
        QVERIFY(shownPassages().last()->text().contains(JXDescriptionText::kMorePassagesLink));
        // The new passage has to start at or below the end of the first label, or the two texts
        // would overlap.
        QVERIFY(shownPassages().last()->y() >= table.descriptionLabel()->geometry().bottom());
        table.handleDescriptionLink(JXDescriptionText::kReadMoreScheme + QStringLiteral(":toggle"));
        QCOMPARE(table.description().state(), JXDescriptionText::ShortWithMore);
        // Folding also puts away the extra passages, so the short form stands alone again.
        QCOMPARE(shownPassages().size(), 1);
    }

    void readMoreTogglesBothWays()
    {
        auto window = makeWindow({ 320, 480 });
        JXFilmDetailViewController *detail
            = openFilm(window.get(), QStringLiteral("1001")); // a single film
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        JXDescriptionTableView *table = detail->descriptionTableView();
        QCOMPARE(table->description().state(), JXDescriptionText::ShortWithMore);
        QVERIFY(table->descriptionLabel()->text().contains(JXDescriptionText::kReadMoreScheme));
        // Remembered for the later check that the opened label is taller. That one waits, because
        // the state changes with the link while the full text and its height may follow
        // afterwards.
        const int shortHeight = table->descriptionLabel()->height();
        table->handleDescriptionLink(QStringLiteral("https://example.com/")); // not ours: ignored
        QCOMPARE(table->description().state(), JXDescriptionText::ShortWithMore);
        table->handleDescriptionLink(JXDescriptionText::kReadMoreScheme
                                     + QStringLiteral(":toggle"));
        QCOMPARE(table->description().state(), JXDescriptionText::FullWithLess);
        QTRY_VERIFY(table->descriptionLabel()->height() > shortHeight);
        table->verticalScrollBar()->setValue(table->descriptionLabel()->y() - 120);
        QVERIFY(window->grab().save(uiOutputDir() + "/ui-detail-readmore-phone.png"));
        table->handleDescriptionLink(JXDescriptionText::kReadMoreScheme
                                     + QStringLiteral(":toggle"));
        QCOMPARE(table->description().state(), JXDescriptionText::ShortWithMore);

        // A film with seasons folds its text under "Detail".
        JXFilmDetailViewController *series = openFilm(window.get(), QStringLiteral("1006"));
        QTRY_VERIFY_WITH_TIMEOUT(series->detailFilm() != nullptr, 10000);
        JXDescriptionTableView *seriesTable = series->descriptionTableView();
        QVERIFY(seriesTable->readMoreHeader()->isVisible());
        QVERIFY(!seriesTable->descriptionLabel()->isVisible());
        // Opens and folds twice, since a header that worked once but lost its state would still
        // pass a single round.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(seriesTable->readMoreHeader(), Qt::LeftButton);
            QVERIFY(seriesTable->descriptionLabel()->isVisible());
            QTest::mouseClick(seriesTable->readMoreHeader(), Qt::LeftButton);
        }
        QVERIFY(!seriesTable->descriptionLabel()->isVisible());
        QVERIFY(!seriesTable->readMoreHeader()->isChecked());
    }

    void seasonIndexIsClamped()
    {
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1006"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        JXDescriptionTableView *table = detail->descriptionTableView();
        const int seasons = int(detail->detailFilm()->listFilm()->size());
        // With a single season the clamped index would be 0, the same as the start, and the test
        // could not tell clamping from doing nothing.
        QVERIFY(seasons > 1);
        QCOMPARE(table->seasonButtons().size(), seasons);
        // Three past the count must land on the last season: with 2 seasons, index 5 becomes 1.
        table->setSelectSeason(seasons + 3);
        QCOMPARE(table->selectedSeason(), seasons - 1);
        // The film keeps the chosen season as a string, and the table has to write the clamped
        // index there and not the one it was given.
        QCOMPARE(*detail->detailFilm()->currentSeason(), QString::number(seasons - 1));
        QTest::mouseClick(table->seasonButtons().first(), Qt::LeftButton);
        QCOMPARE(table->selectedSeason(), 0);
        QCOMPARE(table->listEpisode().size(), detail->detailFilm()->listFilm()->at(0).size());
    }

    // A long season's rows beyond the first screenful come in the turns after it,
    // and one asked for before its turn is made at once.
    void longSeasonRowsComeAfterTheFirstScreenful()
    {
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1007"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        // The same film feeds two tables of the test's own, so their rows can be counted from the
        // first moment; those of the screen's table may already be complete.
        const std::shared_ptr<DetailFilmObject> film = detail->detailFilm();
        JXDescriptionTableView table(installedSeams(), window.get());
        table.setGeometry(0, 0, 375, 667);
        table.show();
        const auto rows = [&table] { return table.findChildren<JXDetailEpisodeCell *>().size(); };
        table.setDataForTable(film);
        const qsizetype episodes = table.listEpisode().size();
        QVERIFY(episodes > 12);
        // Holds because the event loop has not run since the data was set. The QTRY below lets it
        // run, and the remaining rows are made in those turns.
        QVERIFY(rows() < episodes);
        QTRY_COMPARE(rows(), episodes);

        JXDescriptionTableView asked(installedSeams(), window.get());
        asked.setGeometry(0, 0, 375, 667);
        asked.setDataForTable(film);
        // Asks for the last row before the event loop has had a turn, so the table has to make it
        // on the spot and cannot return null.
        JXDetailEpisodeCell *last = asked.episodeCell(int(episodes) - 1);
        QVERIFY(last);
        QCOMPARE(last->row(), int(episodes) - 1);
        // Rows lie in bands of their own: where they show is judged in the table.
        const auto top = [&asked](QWidget *row) { return row->mapTo(&asked, QPoint()).y(); };
        // The last row must already lie where it will stay, even if rows between are not made yet:
        // with 13 episodes it is 12 row heights below the first.
        QCOMPARE(top(last) - top(asked.episodeCell(0)),
                 (int(episodes) - 1) * JXDetailEpisodeCell::kHeight);
    }

    // ---- playing from the table ----

    void streamFormatChoice_data()
    {
        QTest::addColumn<QString>("formats");
        QTest::addColumn<QString>("chosen");
        // The choice follows a fixed order, 22 before 18 before 137, and not the order on the
        // page, where 22 comes last in this row.
        QTest::newRow("22 first") << "137,18,22"
                                  << "22";
        QTest::newRow("18 without 22") << "18,137"
                                       << "18";
        QTest::newRow("137 alone") << "137"
                                   << "137";
        QTest::newRow("none of them") << "5"
                                      << "";
    }

    void streamFormatChoice()
    {
        QFETCH(QString, formats);
        QFETCH(QString, chosen);
        QStringList items;
        // Makes one "code|address" entry per format. The ampersand is written as the escape
        // sequence that a script string would hold, so the parser has to decode it; the expected
        // address at the end has a plain one.
        for (const QString &code : formats.split(','))
            items.append(code + QStringLiteral("|https://cdn.example/v?itag=") + code
                         + QStringLiteral("\\u0026x=1"));
        const QString page = QStringLiteral("<script>x = [\"fmt_stream_map\",\"") + items.join(',')
            + QStringLiteral("\"],[\"fmt_list\",\"\"]</script>");
        LinkDownloadObject link(QJsonObject { { "type", "drive.google" } });
        link.setListLinkGoogleDrive(CloudPageParser::parse(page));
        // A page that offers none of the known formats gives an empty address, which callers can
        // test for.
        QCOMPARE(link.getLink(),
                 chosen.isEmpty()
                     ? QString()
                     : QStringLiteral("https://cdn.example/v?itag=") + chosen + "&x=1");
    }

    void endingsWithoutAStream_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("refused") << "1006" << 0 << "/content/download"
                                 << "code" << 3 << "Thông báo";
        QTest::newRow("no download item") << "1006" << 0 << "/content/download"
                                          << "code" << 0 << tr_("Tevra");
        QTest::newRow("transport error") << "1006" << 0 << "/content/download"
                                         << "drop" << 0 << tr_("Network error");
        // Row 2 fails one step later than row 0: its link needs a second request to the cloud
        // page, and the fault is placed on that one.
        QTest::newRow("cloud page fails") << "1006" << 2 << "/cloud/video"
                                          << "http500" << 0 << tr_("Error");
        QTest::newRow("cloud page without a stream") << "1006" << 2 << "/cloud/video"
                                                     << "notjson" << 0 << tr_("Tevra");
    }

    void endingsWithoutAStream()
    {
        QFETCH(QString, film);
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(QString, mode);
        QFETCH(int, code);
        QFETCH(QString, title);
        logIn();
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), film);
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        JXDescriptionTableView *table = detail->descriptionTableView();
        // Row numbers in the data refer to the first season, so it is selected before a row is
        // looked up.
        table->setSelectSeason(0);
        // Set after the film has loaded and before the click, so that it meets the request for the
        // link.
        QVERIFY(m_demo.setFault(path, mode, 1, 0, 0, code));
        JXDetailEpisodeCell *cell = table->episodeCell(row);
        QTest::mouseClick(cell->buttonPlay(), Qt::LeftButton);
        // The button is locked while the link is looked up, which keeps a second click from
        // starting another attempt. Each of the endings has to unlock it again, and that is
        // checked together with the alert.
        QVERIFY(!cell->buttonPlay()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(shownAlert(window.get()), 10000);
        QCOMPARE(shownAlert(window.get())->title(), title);
        QVERIFY(table->episodeCell(row)->buttonPlay()->isEnabled());
        QVERIFY(played().isEmpty());
        closeAlerts(window.get());
        // Without the fault the same row plays a web address, named from the record.
        QTest::mouseClick(table->episodeCell(row)->buttonPlay(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(played().size(), 1, 10000);
        QVERIFY(played().first().startsWith(QStringLiteral("link:http")));
        QVERIFY(
            !played().first().contains(QStringLiteral("/cloud/video"))); // never the page itself
        QVERIFY(lastLink()->filmName().contains(detail->detailFilm()->getFilmNameEN()));
        // The link carries the film's id, so whatever takes it over knows the film without the
        // screen.
        QCOMPARE(lastLink()->filmID(), film);
    }

    void staleAnswerIsIgnored()
    {
        logIn();
        // The first attempt's answer is held back; the second attempt answers first, also
        // on a machine busy enough to take seconds over it.
        QVERIFY(
            m_demo.setFault(QStringLiteral("/content/download"), QStringLiteral("stall"), 1, 8));
        EpisodeLinkResolver resolver(JXAPIEngineer::sharedInstance());
        QStringList outcomes;
        // Created before the first request so that it counts both answers, including the one that
        // is held back.
        ReplyWatch replies;
        resolver.resolve(QStringLiteral("1006"), QStringLiteral("10060101"),
                         [&](const EpisodeLinkResolver::Outcome &o) {
                             outcomes.append("first:" + o.link->episodeId());
                         });
        // Makes sure that the stalled request is the first one. If the second were sent before
        // this one had arrived, the fault could hit the wrong attempt.
        QTRY_COMPARE(m_demo.lastRequest("/content/download").value("count").toInt(), 1);
        resolver.resolve(QStringLiteral("1006"), QStringLiteral("10060104"),
                         [&](const EpisodeLinkResolver::Outcome &o) {
                             // Records the alert title when the attempt fails, so a wrong outcome
                             // can be read in the comparison and is not just a missing entry.
                             outcomes.append("second:"
                                             + (o.ok() ? o.link->episodeId() : o.alertTitle));
                         });
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 10000);
        QVERIFY(replies.waitFor("/content/download", 2)); // the held answer arrives and is dropped
        // Compared only after both answers are in. The list must hold the second entry alone,
        // which shows that the callback of the first attempt was never called.
        QCOMPARE(outcomes, QStringList { QStringLiteral("second:10060104") });
    }

    void playerAddressGuard_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("playable");
        // Only the two web schemes among these rows are accepted. Local files, script addresses
        // and an empty address are refused before a player is opened.
        QTest::newRow("https") << "https://cdn.example/a.mp4" << true;
        QTest::newRow("http") << "http://127.0.0.1:1/a.mp4" << true;
        QTest::newRow("file scheme outside") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }

    void playerAddressGuard()
    {
        QFETCH(QString, address);
        QFETCH(bool, playable);
        QCOMPARE(PlayerOpener::isPlayableAddress(address), playable);
    }

    // A playable link opens the player screen; Escape leaves it.
    void linkOpensThePlayer()
    {
        AppNavigator real; // the player screen itself
        // Puts the real navigator in place for this test only. It is declared after the navigator
        // it points to, so it is taken out again before that one is destroyed.
        ScopedNavigator installed(&real);
        auto window = makeWindow({ 375, 667 });
        auto link = std::make_shared<LinkDownloadObject>(
            QJsonObject { { "download",
                            QJsonArray { QJsonObject {
                                { "url", m_demo.url("/media/sample.mp4").toString() } } } } });
        link->setFilmName(QStringLiteral("Sample"));
        PlayerOpener::openLink(Navigator::current(), link, nullptr, window.get());
        QPointer<JXPlayerViewController> player;
        // The opener returns nothing to hold on to, so the player is looked for among all widgets
        // of the application.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *page = qobject_cast<JXPlayerViewController *>(widget))
                player = page;
        }
        QVERIFY(player);
        QTest::keyClick(player, Qt::Key_Escape);
        // Escape has to delete the player and not just hide it, since only deletion clears the
        // QPointer.
        QTRY_VERIFY(!player);
        // An address that is not the network's or our own download never reaches it.
        auto local = std::make_shared<LinkDownloadObject>(QJsonObject {
            { "download", QJsonArray { QJsonObject { { "url", "file:///etc/hosts" } } } } });
        PlayerOpener::openLink(Navigator::current(), local, nullptr, window.get());
        QTRY_VERIFY(shownAlert(window.get()));
        closeAlerts(window.get());
    }

    // ---- pictures ----

    // The page scrolls with the thin indicator every list has, not the platform's wide
    // bar with arrow buttons drawn over the cover.
    void pageScrollsWithTheThinIndicator()
    {
        auto window = makeWindow({ 375, 667 });
        JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1006"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailFilm() != nullptr, 10000);
        QScrollBar *bar = detail->descriptionTableView()->verticalScrollBar();
        // The bar has a range only after the page has been laid out, and without one there is
        // nothing to scroll and no indicator to measure.
        QTRY_VERIFY(bar->maximum() > 0 && bar->isVisible());
        QVERIFY2(bar->width() <= 8, qPrintable(QString::number(bar->width())));
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.maximum = bar->maximum();
        // Asks the style where it would draw the arrow for the next line. An empty rectangle in
        // either direction means that no arrow is drawn.
        const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SC_ScrollBarAddLine, bar);
        QVERIFY2(arrow.height() == 0 || arrow.width() == 0, "the bar draws an arrow button");
    }

    // Saves pictures for a person to look at (nothing compares them); on the way, the
    // series page follows a change of language.
    void savePicturesToLookAt()
    {
        logIn();
        {
            auto window = makeWindow({ 375, 667 });
            JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1004"));
            QTRY_VERIFY_WITH_TIMEOUT(detail->hasPosterPicture(), 10000);
            // A picture taken during a fade would show half-transparent parts, so each grab waits
            // for the animations first.
            QVERIFY(waitForAnimations(window.get()));
            QVERIFY(window->grab().save(uiOutputDir() + "/ui-detail-movie-phone.png"));
        }
        {
            auto window = makeWindow({ 375, 667 });
            JXFilmDetailViewController *detail = openFilm(window.get(), QStringLiteral("1006"));
            QTRY_VERIFY_WITH_TIMEOUT(detail->hasPosterPicture(), 10000);
            QVERIFY(waitForAnimations(window.get()));
            QVERIFY(window->grab().save(uiOutputDir() + "/ui-detail-series-phone.png"));
            detail->descriptionTableView()->verticalScrollBar()->setValue(260);
            QVERIFY(waitForAnimations(window.get()));
            QVERIFY(window->grab().save(uiOutputDir() + "/ui-detail-series-episodes-phone.png"));
            // The screen follows a change of language.
            LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));
            // Posted right after the language is set, because the open screen renews its texts on
            // this notice. The checks below do not wait, so the change is complete when the post
            // returns.
            NotificationManager::postWhenDidChangeLanguageWithObject({});
            QCOMPARE(detail->descriptionTableView()->seasonButtons().first()->text(),
                     QStringLiteral("Season 1"));
            QVERIFY(detail->headerView()->labelCommentCount()->text().endsWith(
                QStringLiteral("comments")));
            QVERIFY(waitForAnimations(window.get()));
            QVERIFY(window->grab().save(uiOutputDir() + "/ui-detail-series-episodes-phone-en.png"));
            // Puts back the language the rest of the run expects, and notifies once more so that
            // the open screen agrees with it.
            LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
            NotificationManager::postWhenDidChangeLanguageWithObject({});
        }
        DeviceProfile::setKind(DeviceProfile::Kind::Tablet);
        DeviceProfile::setWindowSize({ 768, 1024 });
        AppWindow window;
        window.setRootWidget(new JXTabarViewController(installedSeams()));
        window.show();
        QApplication::setActiveWindow(&window);
        // Created without a parent, because it is handed to the popover below. It is marked as the
        // first screen before it is shown there, which decides what the left side of its bar
        // offers.
        auto *detail = new JXFilmDetailViewController(QStringLiteral("1006"), installedSeams());
        detail->setIsFirstViewController(true);
        auto &popover = JXCustomPopoverViewController::sharedInstance();
        popover.createPopViewControllerCenterWithViewController(detail, { 600, 600 });
        PopoverFilm::setLastFilmId(detail->filmId());
        QTRY_VERIFY_WITH_TIMEOUT(detail->hasPosterPicture(), 10000);
        QVERIFY(waitForAnimations(&window)); // the popover's fade
        QVERIFY(window.grab().save(uiOutputDir() + "/ui-detail-popover-tablet.png"));
        // The popover is a shared instance that outlives this function, so its content is removed
        // while the window it lies in still exists.
        popover.removePopNavigationAndBackground();
    }
};

// Supplies main() with an application object and runs the private slots as tests. The include
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestUiDetail)
#include "tst_ui_detail.moc"
