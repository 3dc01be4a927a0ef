/*
 * Checks what a push notification does on its way from raw payload to open screen, and the parts
 * around it: the local socket that `vod --push` hands payloads to, the lock on the data folder,
 * and the registration with the hosted backend. Data-driven tests pair a payload with the exact
 * list of things it opens, so an extra opening fails just as a missing one does. App timers in
 * this process follow a manual clock that tests advance by hand, while socket and child process
 * tests wait on the real event loop. Web addresses end in a sink instead of a browser.
 */
#include "PushTestUtil.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/TestUtil.h"
#include "support/UrlSink.h"
#include "support/VodProgram.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/DataRootLock.h"
#include "core/device/DeviceProfile.h"
#include "core/push/HostedInstallation.h"
#include "core/push/OpenURLHelper.h"
#include "core/push/PushDeviceToken.h"
#include "core/push/PushInbox.h"
#include "core/push/RemoteNotificationObject.h"
#include "gui/app/AppDelegate.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/browse/JXCategoryDetailViewController.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "gui/detail/PopoverFilm.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "support/TestTime.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtEndian>

namespace {

// Test JSON written with single quotes.
QByteArray json(const char *text)
{
    // Each single quote is swapped, including one inside a text value, so a payload written this
    // way cannot contain an apostrophe.
    return QByteArray(text).replace('\'', '"');
}

// Schemes whose handler is replaced for the whole run. Besides http and https the list holds
// schemes a push must not open, such as file and javascript: if one got through, the sink would
// record it and the comparison would fail, instead of the desktop acting on it.
const char *const kSchemes[] = { "http", "https", "file", "javascript", "mailto", "ftp" };

// What the screens of a navigation stack show, as "film:<id>" and "category:<id>"
// entries.
QStringList filmsOn(BaseNavigationController *nav)
{
    // Entries keep the order of viewControllers(), so a film pushed onto another reads as
    // "film:1002", "film:1001". Screens of other types are skipped, which lets expected lists
    // leave out whatever else is on the stack.
    QStringList films;
    // No stack counts as an empty one. openedByApp() relies on this when no popover is open and
    // popNavigationController() gives null.
    if (!nav)
        return films;
    for (QWidget *screen : nav->viewControllers()) {
        if (auto *detail = qobject_cast<JXFilmDetailViewController *>(screen))
            films.append(QStringLiteral("film:") + detail->filmId());
        else if (auto *category = qobject_cast<JXCategoryDetailViewController *>(screen))
            films.append(QStringLiteral("category:") + category->categoryId());
    }
    return films;
}

// Every file and folder under the folder with its size and time, one per line.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden and System are needed to see dot files and special files such as sockets; without
    // them a program could leave one behind and the before and after lists would still match.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The time is in milliseconds, so a file rewritten with the same number of bytes still
        // changes its line.
        files << QStringLiteral("%1 %2 %3")
                     .arg(info.filePath())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so two listings of an unchanged folder compare equal only
    // after sorting.
    files.sort();
    return files;
}

} // namespace

// One object serves the whole run, so the clock, the demo service and the sink are shared by the
// tests, while init() gives each test and each data row a new data root. The clock is not set back
// between tests; it just moves on. Delegates are locals of the tests and are gone by the time
// cleanup() runs, but the popover is a singleton and has to be emptied there.
class TestPush : public QObject
{
    Q_OBJECT

private:
    ManualClock m_clock;
    DemoService m_demo;
    std::unique_ptr<QTemporaryDir> m_home;
    UrlSink m_sink;

    // Brings a delegate up the way the system would. A launch payload goes into the options under
    // the remote notification key; an empty map leaves the key out, which is how a plain start
    // looks. The test layers have to be set before didFinishLaunchingWithOptions(), which already
    // runs with them.
    void launch(AppDelegate &delegate, bool hold, const QVariantMap &launchPayload = {})
    {
        useTestLayers(delegate, hold);
        QVariantMap options;
        if (!launchPayload.isEmpty())
            options.insert(AppDelegate::kLaunchOptionsRemoteNotificationKey, launchPayload);
        QVERIFY(delegate.didFinishLaunchingWithOptions(options));
    }

    // Everything the app opened: web pages, then film screens on the phone's
    // stack and in the tablet's popover.
    QStringList openedByApp(AppDelegate &delegate)
    {
        // The order is fixed: web addresses, then the phone's stack, then the popover. It is
        // therefore not the order in time, and a test that expects entries from more than one
        // source has to list them this way.
        QStringList all;
        for (const QUrl &url : std::as_const(m_sink.opened))
            all.append(QStringLiteral("web:") + url.toString());
        all += filmsOn(delegate.tabbar()->selectedNavigationController());
        all += filmsOn(JXCustomPopoverViewController::sharedInstance().popNavigationController());
        return all;
    }

private Q_SLOTS:
    // Runs once before the tests. The demo service is started before the API settings are
    // reloaded, and the shared clock is replaced before a delegate exists, so that no launch works
    // with the earlier settings or with real time.
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        Clock::setShared(&m_clock);
        // setUrlHandler() makes QDesktopServices::openUrl() call the sink's "open" slot by name
        // for that scheme, so no browser or mail program starts on the machine running the tests.
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_sink, "open");
    }

    // Undoes the process-wide hooks. Both the URL handlers and the shared clock point at members
    // of this object, which is destroyed before the process ends, so they must not stay
    // registered.
    void cleanupTestCase()
    {
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        Clock::setShared(nullptr);
    }

    // Runs before each test and each data row. The new data root is made before the assignment
    // drops the old one. The device is set back to a phone because tablet rows change it for the
    // whole process, and addresses recorded by the last row are cleared so that they do not count
    // for this one.
    void init()
    {
        m_home = freshDataRoot();
        m_sink.opened.clear();
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
        QVERIFY(m_demo.reset());
    }

    // Closes the popover so that a film from a tablet row cannot show up in the next test's
    // openedByApp(). The clock then moves 11 seconds, the same step the tests take after a launch,
    // so that delays still pending run out here and not in the next test.
    void cleanup()
    {
        JXCustomPopoverViewController::sharedInstance().removePopNavigationAndBackground();
        m_clock.advance(11000);
    }

    // Rows for the two readers of a payload. An invalid QVariant stands for "no value", which
    // differs from an empty text or an empty list.
    void payloadAccessors_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QVariant>("url"); // invalid: none
        QTest::addColumn<QVariant>("films"); // invalid: none
        const QVariant none;
        QTest::newRow("url") << json("{'url':'https://a.example/x'}")
                             << QVariant("https://a.example/x") << none;
        QTest::newRow("uri without url")
            << json("{'uri':'movie://7'}") << QVariant("movie://7") << none;
        QTest::newRow("url before uri")
            << json("{'url':'u1','uri':'u2'}") << QVariant("u1") << none;
        // A JSON null counts as if the key were absent, so the reader goes on to "uri" and yields
        // "u2".
        QTest::newRow("null url reads uri")
            << json("{'url':null,'uri':'u2'}") << QVariant("u2") << none;
        QTest::newRow("object_ids, numbers and text")
            << json("{'object_ids':[1001,'1002']}") << none
            << QVariant(QStringList { "1001", "1002" });
        QTest::newRow("object_ids before object")
            << json("{'object_ids':[5],'object':{'filmId':6}}") << none
            << QVariant(QStringList { "5" });
        QTest::newRow("object filmId")
            << json("{'object':{'filmId':1006}}") << none << QVariant(QStringList { "1006" });
        // A value of the wrong type does not end the search: the text "1001" under "object_ids" is
        // passed over and the film comes from "object", giving "9".
        QTest::newRow("object_ids not a list")
            << json("{'object_ids':'1001','object':{'filmId':'9'}}") << none
            << QVariant(QStringList { "9" });
        // Keys are matched by exact case, so "filmID" is not "filmId" and no film is found.
        QTest::newRow("filmID with capital ID")
            << json("{'object':{'filmID':'9'}}") << none << none;
        QTest::newRow("alert only") << json("{'aps':{'alert':'Hi'}}") << none << none;
    }

    void payloadAccessors()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QVariant, url);
        QFETCH(QVariant, films);
        const RemoteNotificationObject record(QJsonDocument::fromJson(payload).object());
        const std::optional<QString> gotUrl = record.getUrl();
        // Presence is compared before the value. An invalid QVariant turns into an empty text, so
        // comparing values alone could not tell a missing address from an empty one.
        QCOMPARE(gotUrl.has_value(), url.isValid());
        if (gotUrl)
            QCOMPARE(*gotUrl, url.toString());
        const std::optional<QStringList> gotFilms = record.getListFilmID();
        QCOMPARE(gotFilms.has_value(), films.isValid());
        if (gotFilms)
            QCOMPARE(*gotFilms, films.toStringList());
    }

    // Rows give the requests the navigator should receive. An empty list means that the push is
    // accepted but opens nothing. A film opens when the payload names exactly one, so both
    // [1001,1002] and [] lead nowhere.
    void whatAPushOpens_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("one film") << json("{'object_ids':[1001]}") << QStringList { "film:1001" };
        QTest::newRow("film by object")
            << json("{'object':{'filmId':'1006'}}") << QStringList { "film:1006" };
        QTest::newRow("two films") << json("{'object_ids':[1001,1002]}") << QStringList {};
        QTest::newRow("empty film list") << json("{'object_ids':[]}") << QStringList {};
        QTest::newRow("neither film nor address")
            << json("{'aps':{'alert':'Hi'}}") << QStringList {};
        QTest::newRow("web page") << json("{'url':'https://vod.example/promo?a=1'}")
                                  << QStringList { "browser:https://vod.example/promo?a=1" };
        QTest::newRow("web page by uri") << json("{'uri':'http://vod.example/p'}")
                                         << QStringList { "browser:http://vod.example/p" };
        // The address is looked at first and the film list is then left alone: with both present
        // the one request is for the web page, and film 1001 is not opened as well.
        QTest::newRow("address wins over films")
            << json("{'url':'https://vod.example/','object_ids':[1001]}")
            << QStringList { "browser:https://vod.example/" };
        QTest::newRow("in-app film link")
            << json("{'url':'movie://1009'}") << QStringList { "film:1009" };
        QTest::newRow("in-app category link")
            << json("{'url':'category://5'}") << QStringList { "category:5" };
        QTest::newRow("invalid address")
            << json("{'url':'http://exa mple.com/'}") << QStringList {};
        QTest::newRow("web address without host") << json("{'url':'https://'}") << QStringList {};
        QTest::newRow("file address") << json("{'url':'file:///etc/passwd'}") << QStringList {};
        QTest::newRow("script address") << json("{'url':'javascript:alert(1)'}") << QStringList {};
        QTest::newRow("mail address") << json("{'uri':'mailto:a@b.example'}") << QStringList {};
        QTest::newRow("film link with a path")
            << json("{'url':'movie://../1001'}") << QStringList {};
        // Ids are checked for their form before use: the text holds spaces and an equals sign, so
        // it is refused as a whole and not cut down to 1001.
        QTest::newRow("film id that is not an id")
            << json("{'object_ids':['1001 OR 1=1']}") << QStringList {};
        // Dots are never part of an id: ".." would leave its folder or request.
        QTest::newRow("film link to the parent") << json("{'url':'movie://..'}") << QStringList {};
        QTest::newRow("category link to the parent")
            << json("{'url':'category://..'}") << QStringList {};
        QTest::newRow("film link with a dot") << json("{'url':'movie://1001.5'}") << QStringList {};
        QTest::newRow("film id of the parent") << json("{'object_ids':['..']}") << QStringList {};
        QTest::newRow("film by object of the parent")
            << json("{'object':{'filmId':'..'}}") << QStringList {};
    }

    // Calls the push handler directly, without a delegate, while RecordingNavigator notes each
    // request instead of showing a screen. The navigator must exist before the handler runs, or
    // there would be nothing to record with.
    void whatAPushOpens()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, opened);
        RecordingNavigator navigator;
        OpenURLHelper::handleRemoteNotificationWithParseObject(
            RemoteNotificationObject(QJsonDocument::fromJson(payload).object()));
        QCoreApplication::sendPostedEvents(); // addresses open on the next turn
        QStringList got = navigator.requests();
        // Recorded requests read "browser:", while addresses that reach the desktop read "web:".
        // No row expects "web:", so an address that went around the navigator would fail the
        // comparison.
        for (const QUrl &url : std::as_const(m_sink.opened))
            got.append("web:" + url.toString());
        QCOMPARE(got, opened);
    }

    void filmOpensPerProfile_data()
    {
        QTest::addColumn<bool>("pad");
        QTest::addColumn<bool>("filmOpen");
        QTest::newRow("phone") << false << false;
        QTest::newRow("phone, a film opened just before") << false << true;
        QTest::newRow("tablet") << true << false;
        QTest::newRow("tablet, a film in the popover") << true << true;
    }

    // Sends a push for film 1001 to a running app, with or without film 1002 already open. On a
    // phone the film goes onto the selected tab's stack; on a tablet it goes into the popover and
    // the stack below stays free of films.
    void filmOpensPerProfile()
    {
        QFETCH(bool, pad);
        QFETCH(bool, filmOpen);
        DeviceProfile::setKind(pad ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        AppDelegate delegate;
        launch(delegate, true);
        // Moves past the delays of the launch first, so that what opens afterwards comes from the
        // steps below and not from the start itself.
        m_clock.advance(11000);
        JXCustomPopoverViewController &popover = JXCustomPopoverViewController::sharedInstance();
        if (filmOpen) {
            Navigator::current().openFilm(QStringLiteral("1002"));
            if (pad) {
                // The popover builds its navigation controller after a delay of kCreateMs. The
                // push has to find it in place, since this row is about adding to an open popover
                // and not about opening a new one.
                m_clock.advance(JXCustomPopoverViewController::kCreateMs);
                QVERIFY(popover.popNavigationController());
            }
        }

        delegate.didReceiveRemoteNotification({ { "object_ids", QVariantList { 1001 } } });
        QCoreApplication::sendPostedEvents();
        m_clock.advance(1000);
        // The delegate keeps the last push. value() throws when the record holds no film list, so
        // a lost payload cannot pass unnoticed here.
        QCOMPARE(delegate.pushNotificationObject()->getListFilmID().value(),
                 QStringList { "1001" });

        BaseNavigationController *phoneStack = delegate.tabbar()->selectedNavigationController();
        if (!pad) {
            // Within the guard against a second tap; a push is none.
            const QStringList expected
                = filmOpen ? QStringList { "film:1002", "film:1001" } : QStringList { "film:1001" };
            QCOMPARE(filmsOn(phoneStack), expected);
            QCOMPARE(delegate.countCurrentPush(), 0); // the guard opened again
            return;
        }
        // From here on the device is a tablet, as the phone rows have returned above.
        QCOMPARE(filmsOn(phoneStack), QStringList {});
        BaseNavigationController *box = popover.popNavigationController();
        QVERIFY(box);
        const QStringList expected
            = filmOpen ? QStringList { "film:1002", "film:1001" } : QStringList { "film:1001" };
        // The retry runs the real event loop; it does not move the manual clock. What is still
        // missing at this point has to arrive through events, not through further app timers.
        QTRY_COMPARE(filmsOn(box), expected);
        auto *top = qobject_cast<JXFilmDetailViewController *>(box->topViewController());
        QVERIFY(top);
        // Only a popover's first screen goes without a back button.
        QCOMPARE(top->isFirstViewController(), !filmOpen);
        QCOMPARE(PopoverFilm::lastFilmId(), QStringLiteral("1001"));
        // An empty queue shows that the push was worked off and that no second screen is waiting
        // to open later.
        QCOMPARE(popover.countControllerQueue(), 0);
    }

    // Payloads given at launch instead of to a running app. Here the real navigator is at work, so
    // a web page is expected as "web:", the sink's entry, and not as "browser:".
    void launchPayloadOpensOnce_data()
    {
        QTest::addColumn<bool>("pad");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("phone, object_ids")
            << false << json("{'object_ids':['1001']}") << QStringList { "film:1001" };
        QTest::newRow("phone, object")
            << false << json("{'object':{'filmId':1006}}") << QStringList { "film:1006" };
        QTest::newRow("phone, two films")
            << false << json("{'object_ids':[1,2]}") << QStringList {};
        QTest::newRow("phone, a category")
            << false << json("{'url':'category://3'}") << QStringList { "category:3" };
        QTest::newRow("tablet, object_ids")
            << true << json("{'object_ids':[1001]}") << QStringList { "film:1001" };
        QTest::newRow("web page") << false << json("{'uri':'https://vod.example/news'}")
                                  << QStringList { "web:https://vod.example/news" };
    }

    void launchPayloadOpensOnce()
    {
        QFETCH(bool, pad);
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, opened);
        DeviceProfile::setKind(pad ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        AppDelegate delegate;
        launch(delegate, true, QJsonDocument::fromJson(payload).object().toVariantMap());
        // Covers 12 seconds in 48 steps of 250 ms and delivers posted events after each. One large
        // jump would not do the same: a timer that is started by a posted event needs the later
        // steps to run out. Going on after the film has opened is what would reveal a second
        // opening.
        for (int ms = 0; ms < 12000; ms += 250) {
            m_clock.advance(250);
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(openedByApp(delegate), opened);
    }

    // Rows for the real command line program. The text in "said" need only occur somewhere in the
    // output. Status 0 covers delivery even when the payload opens nothing; payloads that are
    // refused give status 1 and open nothing.
    void pushCommandReachesTheRunningProgram_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("said"); // what the command prints
        QTest::newRow("one film") << json("{'aps':{'alert':'New'},'object_ids':['1007']}") << 0
                                  << QStringList { "film:1007" } << "--push: delivered";
        QTest::newRow("alert only") << json("{'aps':{'alert':'Hello'}}") << 0 << QStringList {}
                                    << "delivered, but it opens nothing";
        QTest::newRow("a category") << json("{'url':'category://3'}") << 0
                                    << QStringList { "category:3" } << "--push: delivered";
        QTest::newRow("ids as text") << json("{'object_ids':'1007'}") << 1 << QStringList {}
                                     << "\"object_ids\" must be an array";
        QTest::newRow("address as number")
            << json("{'url':42}") << 1 << QStringList {} << "\"url\" must be a text";
        QTest::newRow("a list") << json("[{'object_ids':['1007']}]") << 1 << QStringList {}
                                << "not a JSON object";
        QTest::newRow("not JSON") << QByteArray("object_ids=1007") << 1 << QStringList {}
                                  << "not JSON";
        // The padding alone is 70 * 1024 = 71680 bytes, above the limit of 65536, while the
        // payload is otherwise valid. The refusal can therefore only come from the size.
        QTest::newRow("too large")
            << json("{'object_ids':['1007'],'pad':'") + QByteArray(70 * 1024, 'x') + json("'}") << 1
            << QStringList {} << "larger than 64 KiB";
    }

    void pushCommandReachesTheRunningProgram()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        QFETCH(QStringList, opened);
        QFETCH(QString, said);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/vod");
        QVERIFY2(QFile::exists(program), "build the vod target first");
        AppDelegate delegate;
        launch(delegate, true);
        m_clock.advance(11000);
        // The inbox must be listening before the command starts, otherwise the command would meet
        // a program that cannot answer.
        QVERIFY(delegate.pushInbox() && delegate.pushInbox()->isListening());

        const QString payloadFile = m_home->filePath(QStringLiteral("payload.json"));
        QFile out(payloadFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closing flushes the buffered bytes to disk; the other process reads the file by its
        // path.
        out.close();
        QProcess sender;
        sender.setProcessChannelMode(QProcess::MergedChannels);
        sender.start(program, { QStringLiteral("--push"), payloadFile });
        QVERIFY(sender.waitForStarted(TestTime::ms(30000)));
        // Polls the state instead of blocking in waitForFinished(): the inbox that has to answer
        // the command lives in this process and is served by the event loop, which the retry keeps
        // running.
        QTRY_COMPARE_WITH_TIMEOUT(sender.state(), QProcess::NotRunning, 15000);
        const QString output = QString::fromUtf8(sender.readAll());
        QCOMPARE(sender.exitCode(), exitCode);
        QVERIFY2(output.contains(said), qPrintable(output));
        // The command may be done before the screen is open. Posted events and one more second on
        // the clock let the delegate finish opening it.
        QCoreApplication::sendPostedEvents();
        m_clock.advance(1000);
        QCOMPARE(openedByApp(delegate), opened);
    }

    // Rows for the socket's own checks. A refused payload comes with the reason as its note; an
    // accepted one has an empty note, or says that it opens nothing.
    void inboxTakesOnlyBoundedObjects_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<quint32>("declaredLength"); // 0: the payload's own
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("note");
        QTest::newRow("object") << json("{'object_ids':[1]}") << 0u << true << "";
        QTest::newRow("alert only")
            << json("{'aps':{'alert':'Hi'},'url':null}") << 0u << true << "it opens nothing";
        QTest::newRow("two films")
            << json("{'object_ids':[1,2]}") << 0u << true << "it opens nothing";
        QTest::newRow("a category") << json("{'url':'category://3'}") << 0u << true << "";
        QTest::newRow("ids as text") << json("{'object_ids':'1'}") << 0u << false
                                     << "\"object_ids\" must be an array of film ids";
        QTest::newRow("id as object")
            << json("{'object_ids':[{'id':1}]}") << 0u << false
            << "\"object_ids\" must hold only film ids (texts or numbers)";
        QTest::newRow("object as text")
            << json("{'object':'1'}") << 0u << false << "\"object\" must be an object";
        QTest::newRow("film id as list")
            << json("{'object':{'filmId':[1]}}") << 0u << false
            << "\"object\".\"filmId\" must be a film id (a text or a number)";
        QTest::newRow("aps as text")
            << json("{'aps':'hi'}") << 0u << false << "\"aps\" must be an object";
        QTest::newRow("array") << QByteArray("[1,2]") << 0u << false
                               << "the payload is not a JSON object";
        QTest::newRow("text") << json("'movie://1'") << 0u << false << "the payload is not JSON";
        QTest::newRow("broken JSON")
            << json("{'object_ids':") << 0u << false << "the payload is not JSON";
        // The header declares 1048576 bytes but just two follow. An answer shows that the inbox
        // refuses by the declared length alone, since waiting for the rest would end in a timeout.
        QTest::newRow("declared 1 MiB")
            << QByteArray("{}") << quint32(1 << 20) << false << "the payload is larger than 64 KiB";
    }

    // Speaks the inbox's protocol by hand: a length of four bytes, highest byte first, then the
    // payload. The answer is one byte, "1" or "0", followed by a note, after which the inbox
    // closes the connection.
    void inboxTakesOnlyBoundedObjects()
    {
        QFETCH(QByteArray, payload);
        QFETCH(quint32, declaredLength);
        QFETCH(bool, accepted);
        PushInbox inbox;
        QVERIFY(inbox.listen());
        QSignalSpy received(&inbox, &PushInbox::payloadReceived);
        QLocalSocket sender;
        sender.connectToServer(PushInbox::socketName());
        QVERIFY(sender.waitForConnected(TestTime::ms(1000)));
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian<quint32>(declaredLength ? declaredLength : quint32(payload.size()),
                              header.data());
        sender.write(header + payload);
        QTRY_VERIFY(sender.bytesAvailable() >= 1);
        QCOMPARE(sender.read(1), QByteArray(accepted ? "1" : "0"));
        // The note has no length of its own; its end is the end of the connection. Reading before
        // the socket is disconnected could return just a part of it.
        QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
        QTEST(QString::fromUtf8(sender.readAll()), "note");
        // The signal fires once for an accepted payload and not at all for a refused one.
        QCOMPARE(received.size(), accepted ? 1 : 0);
        // A second inbox on the same data root leaves the name to the first.
        PushInbox second;
        QVERIFY(!second.listen());
    }

    // Senders that connect and hold are bounded: at the cap the one that has sent
    // least, for longest, goes and the new one is served.
    void inboxHoldsBoundedSenders()
    {
        PushInbox inbox;
        QVERIFY(inbox.listen());
        QSignalSpy received(&inbox, &PushInbox::payloadReceived);
        std::vector<std::unique_ptr<QLocalSocket>> held;
        const auto connected = [&] {
            // Positions in "held" stay valid as names for the senders, because dropped sockets
            // remain in the vector and new ones are added at its end.
            QList<int> open;
            for (int i = 0; i < int(held.size()); ++i)
                if (held.at(size_t(i))->state() == QLocalSocket::ConnectedState)
                    open << i;
            return open;
        };
        // Fills the inbox up, one at a time so they arrive in order, each with half a
        // header; the second one sends a byte more.
        const auto holdIdle = [&] {
            while (connected().size() < PushInbox::kMaxClients) {
                held.push_back(std::make_unique<QLocalSocket>());
                held.back()->connectToServer(PushInbox::socketName());
                QVERIFY(held.back()->waitForConnected(TestTime::ms(1000)));
                // Fewer than the four header bytes are sent, so the inbox cannot know a length and
                // has to keep waiting. Position 1 sends three bytes and the others two, which
                // makes it the sender that has sent most.
                held.back()->write(QByteArray(held.size() == 2 ? 3 : 2, '\0'));
                QVERIFY(held.back()->waitForBytesWritten(TestTime::ms(1000)));
                QVERIFY(settleEvents());
            }
        };
        const QByteArray payload = json("{'aps':{'alert':'Hi'}}");
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian<quint32>(quint32(payload.size()), header.data());
        // In the first round position 0 goes: it is the oldest of those with two bytes. The gap is
        // then filled with a new sender at the end. In the second round position 1 is the oldest,
        // but its three bytes protect it, so position 2 goes.
        for (const int dropped : { 0, 2 }) {
            holdIdle();
            QLocalSocket sender;
            sender.connectToServer(PushInbox::socketName());
            QVERIFY(sender.waitForConnected(TestTime::ms(1000)));
            sender.write(header + payload);
            QTRY_VERIFY(sender.bytesAvailable() >= 1);
            QCOMPARE(sender.read(1), QByteArray("1"));
            QTRY_VERIFY(!connected().contains(dropped));
            QVERIFY(connected().contains(1));
            // The new sender took the place of the dropped one and leaves once it is answered, so
            // one place is free again for holdIdle() to fill.
            QCOMPARE(connected().size(), PushInbox::kMaxClients - 1);
            QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
            QVERIFY(settleEvents());
        }
        QCOMPARE(received.size(), 2);
    }

    // A quit signal ends the program as a window close does: the inbox's socket file
    // goes with it.
    void quitSignalRemovesTheInboxSocket()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/vod");
        QVERIFY2(QFile::exists(program), "build the vod target first");
        const QString socket = PushInbox::socketName();
        // The name must be free beforehand, or the checks below would be looking at a socket file
        // that this program did not create.
        QVERIFY(!QFile::exists(socket));
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.start(program, {});
        QVERIFY(app.waitForStarted(TestTime::ms(30000)));
        // An answer means the launch is over and the loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(PushInbox::sendPayload(json("{'aps':{'alert':'Hi'}}"), 1000)
                                     == PushInbox::Delivery::Delivered,
                                 60000);
        QVERIFY(QFile::exists(socket));
        app.terminate(); // SIGTERM
        QTRY_COMPARE_WITH_TIMEOUT(app.state(), QProcess::NotRunning, 30000);
        // On Unix a process ended by the signal itself is reported as CrashExit. NormalExit shows
        // that the program handled SIGTERM and left through its own exit.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY(!QFile::exists(socket));
    }

    // A second program on a data folder in use opens nothing of it (no store, no
    // settings, no downloads) and says why, with a failure status.
    void secondProgramOpensNothing()
    {
        // This process plays the first program by holding the lock, which is why the message is
        // expected to carry its own process id.
        const DataRootLock first;
        QVERIFY(first.isHeld());
        // Taken after locking, so the lock file is already in the list and does not count as a
        // change.
        const QStringList before = filesUnder(DataRoot::path());
        const VodProgram::Run second = VodProgram::run({});
        QVERIFY2(second.finished, qPrintable(second.output));
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.output.contains(
                     QStringLiteral("another vod (process %1) is using the data folder %2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(DataRoot::path())),
                 qPrintable(second.output));
        QCOMPARE(filesUnder(DataRoot::path()), before);
    }

    // `vod --push` while the program that has the data folder is still starting (its
    // inbox not open yet): the payload waits for the inbox and is handed over.
    void pushWaitsForAStartingProgram()
    {
        // The lock without an inbox is how a starting program looks from outside.
        const DataRootLock first;
        QVERIFY(first.isHeld());
        QTemporaryDir outside;
        const QString payloadFile = outside.filePath(QStringLiteral("payload.json"));
        QFile out(payloadFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray payload = json("{'object_ids':['1007']}");
        out.write(payload);
        out.close();
        QProcess sender;
        QVERIFY(VodProgram::start(sender, { QStringLiteral("--push"), payloadFile }));
        QString output;
        // readAll() empties the buffer, so each poll appends what is new to "output". The inbox is
        // opened only once the command has said that it is waiting; opened earlier, the payload
        // could be delivered without any wait.
        QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromLocal8Bit(sender.readAll()))
                                     .contains(QStringLiteral("still starting")),
                                 30000);
        PushInbox inbox;
        QSignalSpy received(&inbox, &PushInbox::payloadReceived);
        QVERIFY(inbox.listen());
        QTRY_COMPARE_WITH_TIMEOUT(sender.state(), QProcess::NotRunning, 15000);
        output += QString::fromLocal8Bit(sender.readAll());
        QCOMPARE(sender.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("--push: delivered")), qPrintable(output));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toJsonObject(),
                 QJsonDocument::fromJson(payload).object());
    }

    // A program killed outright leaves its lock file behind; the system has let go of
    // the lock, so the next program takes the data folder.
    void lockOfAKilledProgramIsTakenOver()
    {
        const QByteArray hello = json("{'aps':{'alert':'Hi'}}");
        QProcess killed;
        QVERIFY(VodProgram::start(killed, {}));
        QTRY_VERIFY_WITH_TIMEOUT(
            PushInbox::sendPayload(hello, 1000) == PushInbox::Delivery::Delivered, 60000);
        killed.kill(); // SIGKILL
        QTRY_COMPARE_WITH_TIMEOUT(killed.state(), QProcess::NotRunning, 30000);
        // CrashExit confirms that the program had no chance to clean up. The lock file found next
        // is thus a real leftover, and its mere presence must not keep the next program out.
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(DataRootLock::filePath()));

        QProcess next;
        QVERIFY(VodProgram::start(next, {}));
        QTRY_VERIFY_WITH_TIMEOUT(
            PushInbox::sendPayload(hello, 1000) == PushInbox::Delivery::Delivered, 60000);
        QCOMPARE(next.state(), QProcess::Running);
        {
            // The probe shows that the lock is held anew and under the new program's process id,
            // not the one left in the file by the killed program. Its scope ends before the
            // program is told to quit.
            const DataRootLock probe;
            QCOMPARE(probe.state(), DataRootLock::State::InUse);
            QCOMPARE(probe.ownerPid(), next.processId());
        }
        next.terminate();
        QTRY_COMPARE_WITH_TIMEOUT(next.state(), QProcess::NotRunning, 30000);
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitCode(), 0);
    }

    // Follows the registration over two launches on the same data root: the first creates one row
    // on the backend, the second updates that row. Of the stored channels "news" survives, while
    // the ones made from version and build are removed.
    void installationOnTheHostedBackend()
    {
        // A channel list from an earlier version of the app.
        const QString kept = DataRoot::path() + QStringLiteral("/push_installation.json");
        QFile earlier(kept);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(
            json("{'channels':['app_version_0.9','news','os_version_11','app_build_88']}"));
        earlier.close();
        auto capture = std::make_unique<LogCapture>(LogCapture::Forward::No);

        // The number of requests the backend has counted for the installation address, over both
        // launches. It is 0 as long as no installation is stored.
        auto sends = [this] {
            return demoControl(m_demo, "/__demo/installations")["results"].toArray().size()
                ? m_demo.lastRequest("/parse/1/installations")["count"].toInt()
                : 0;
        };
        // The launch's answers have come back and been handled.
        auto settle = [this](ReplyWatch &replies) {
            QTRY_VERIFY(!m_demo.lastRequest("/content/getnotifyupdate").isEmpty());
            QTRY_VERIFY(!m_demo.lastRequest("/parse/1/installations").isEmpty());
            QVERIFY(replies.waitFor("/content/getnotifyupdate"));
            QVERIFY(replies.waitFor("/parse/1/installations"));
            QTRY_VERIFY(!HostedInstallation::currentInstallation().isSending());
            QVERIFY(settleEvents());
        };
        {
            AppDelegate delegate;
            ReplyWatch replies;
            launch(delegate, false); // registers more than once during the launch
            settle(replies);
            m_clock.advance(11000);
        }
        // The lines are copied before the capture is dropped, as they are searched for the token
        // further down.
        const QStringList logged = capture->lines();
        capture.reset();
        QCOMPARE(sends(), 1); // unchanged fields are not sent again
        QCOMPARE(demoControl(m_demo, "/__demo/installations")["app_opened"].toArray().size(), 1);

        const QString token = QString::fromLatin1(PushDeviceToken::deviceToken().toHex());
        // Two hex digits stand for each byte of the token.
        QCOMPARE(token.size(), 2 * PushDeviceToken::kTokenBytes);
        // In Qt's permission flags the mask 0x0077 covers the bits for group and others. Nothing
        // may remain, so the token file is open to its owner alone.
        QCOMPARE(QFile::permissions(PushDeviceToken::filePath()) & 0x0077,
                 QFileDevice::Permissions {});
        const QJsonArray rows = demoControl(m_demo, "/__demo/installations")["results"].toArray();
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        QCOMPARE(row["deviceToken"].toString(), token);
        QCOMPARE(row["channels"].toArray(), QJsonArray { "news" });
        const QList<QPair<QString, QString>> fields = {
            { "user_name", "" },    { "app_version", VOD_SHORT_VERSION },
            { "app_build", "89" },  { "os_version", QSysInfo::productVersion() },
            { "device", "iPhone" }, { "device_name", QSysInfo::machineHostName() },
            { "user_id", "" },
        };
        // Each field is stored as a list with exactly one value, even when that value is an empty
        // text.
        for (const auto &[key, value] : fields)
            QCOMPARE(row[key].toArray(), QJsonArray { value });
        // Hex digits may be written in either case, so the search for the token in the log ignores
        // case.
        for (const QString &line : std::as_const(logged))
            QVERIFY2(!line.contains(token, Qt::CaseInsensitive), qPrintable(line));

        // The next launch keeps the token and updates the same installation; the local
        // record, unchanged, is not written again.
        const quint64 keptBefore = fileIdentity(kept);
        // Zero is ruled out first, because two failed lookups would otherwise compare equal at the
        // end and look like an untouched file.
        QVERIFY(keptBefore != 0);
        AppDelegate again;
        ReplyWatch againReplies;
        launch(again, false);
        settle(againReplies);
        // One send from each launch: 1 + 1 = 2. A third would mean that unchanged fields were sent
        // again.
        QTRY_COMPARE(sends(), 2);
        const QJsonArray after = demoControl(m_demo, "/__demo/installations")["results"].toArray();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first()["deviceToken"].toString(), token);
        QCOMPARE(fileIdentity(kept), keptBefore);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestPush)
#include "tst_push.moc"
