/*
 * Exercises the program's services that need no window against a local demo HTTP service and a
 * clock moved by hand, so that intervals of 20 or 30 seconds pass at once. initTestCase() installs
 * that clock and starts the service before the tracker singleton looks up its collector address,
 * and the tests after it build on both. A tracker test queues events, moves the clock on, waits
 * for the dispatched signal and then reads back the request the service recorded. Tests that
 * replace the clock, the settings file or VOD_HOME put the shared one back at their end, because
 * later tests depend on it.
 */
#include "support/DemoService.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/TestUtil.h"

#include "core/account/CommentCoolDown.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/ApplicationLayers.h"
#include "core/application/CrashReporter.h"
#include "core/application/PlaybackWarmUp.h"
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "core/store/JXDatabaseHelper.h"
#include "support/TestTime.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using StringMap = QMap<QString, QString>;
// The alias keeps the comma of QMap<QString, QString> out of the macro's argument list. The
// registration lets the map travel as a QVariant, which is how a data column reaches QFETCH.
Q_DECLARE_METATYPE(StringMap)

namespace {

// The body the tracker posted is kept as text inside the recorded request, so it is parsed here a
// second time. Missing or malformed JSON gives an empty array, and the callers' size checks fail
// on that before an element is read.
QJsonArray eventsOf(const QJsonObject &request)
{
    return QJsonDocument::fromJson(request.value(QLatin1String("raw_body")).toString().toUtf8())
        .object()
        .value(QLatin1String("events"))
        .toArray();
}

} // namespace

// Qt Test runs the slots in the order they are declared. The tracker tests share one singleton
// queue, so each has to leave it empty or its events turn up in the next test's batch.
class TestShellServices : public QObject
{
    Q_OBJECT

private:
    ManualClock m_clock;
    DemoService m_demo;

    // Lets 20 s pass on the clock and waits for the batch to come back.
    bool passDispatchInterval(GaiTrackManager &tracker)
    {
        // The spy has to exist before the clock moves: the dispatch starts inside advance() and
        // its signal could otherwise be missed.
        QSignalSpy spy(&tracker, &GaiTrackManager::dispatched);
        m_clock.advance(GaiTrackManager::kDispatchIntervalMs);
        // wait() only notices signals that arrive after it is called, hence the look at the spy
        // first. True means the batch came back, not that it was accepted: the http500 test gets
        // true here too. The 5 seconds are real time, not clock time.
        return !spy.isEmpty() || spy.wait(5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Goes in before the tracker is initialized, so that its dispatch interval runs on this
        // clock and advance() can trigger it.
        Clock::setShared(&m_clock);
        QVERIFY(m_demo.start());
        // Settings are read after start(), when the demo service's address is known. The
        // comparison below confirms it for the tracker: its collector has to be the service's own
        // /collect.
        JXAPIEngineer::sharedInstance().reloadSettings();
        GaiTrackManager::sharedTracker().initializeTheTracker();
        QCOMPARE(GaiTrackManager::sharedTracker().collectorURL(),
                 m_demo.url(QStringLiteral("/collect")));
    }

    void cleanupTestCase()
    {
        m_demo.stop();
        // The clock is a member of this object, so the shared pointer is cleared before the object
        // goes away.
        Clock::setShared(nullptr);
    }

    // The starts and the moment of the check are absolute readings of the test's clock in
    // milliseconds. Starts must be in rising order, since the test turns them into steps by
    // subtraction.
    void commentCoolDown_data()
    {
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("just started") << QList<int> { 0 } << 0 << true;
        QTest::newRow("last millisecond") << QList<int> { 0 } << 29999 << true;
        QTest::newRow("after 30 s") << QList<int> { 0 } << 30000 << false;
        // Were the second start to extend the block, it would last until 10000 + 30000 = 40000.
        // Comments being free again at 30000 shows that only the first start counts.
        QTest::newRow("a second start does not extend it")
            << QList<int> { 0, 10000 } << 30000 << false;
        // The first block ends at 30000, so the start at 35000 opens a new one that lasts until
        // 65000. The check at 40000 falls inside it, and the next row checks its end.
        QTest::newRow("a start after the end blocks again")
            << QList<int> { 0, 35000 } << 40000 << true;
        QTest::newRow("and ends 30 s after that start")
            << QList<int> { 0, 35000 } << 65000 << false;
    }

    void commentCoolDown()
    {
        QFETCH(QList<int>, starts);
        QFETCH(int, at);
        QFETCH(bool, blocked);
        // A clock of its own, so that these jumps do not run the shared tracker's dispatch
        // interval.
        ManualClock clock;
        Clock::setShared(&clock);
        {
            CommentCoolDown coolDown;
            QVERIFY(!coolDown.checkSpam());
            for (int start : starts) {
                // advance() takes a step, not a target: for starts 0 and 35000 the second step is
                // 35000 - 0 = 35000.
                clock.advance(start - clock.nowMs());
                coolDown.startDisableComment();
            }
            clock.advance(at - clock.nowMs());
            QCOMPARE(coolDown.checkSpam(), blocked);
        }
        clock.advance(60000); // the object is gone: its scheduled ends do nothing
        // Put back before the local clock leaves scope; the tests that follow move m_clock.
        Clock::setShared(&m_clock);
    }

    void trackerSendsBatchesEvery20Seconds()
    {
        QVERIFY(m_demo.reset());
        GaiTrackManager &tracker = GaiTrackManager::sharedTracker();
        m_clock.advance(GaiTrackManager::kDispatchIntervalMs); // a fresh interval starts now
        tracker.trackEventWithView(QStringLiteral("Navigation"), QStringLiteral("click"),
                                   QStringLiteral("Genres"));
        // Empty strings are replaced by defaults. This event is expected below as "ios test
        // device", "Click" and "Label".
        tracker.trackEventWithView(QString(), QString(), QString());
        tracker.sendScreenView(QStringLiteral("Top Chart"));

        // One millisecond short of the interval: the three entries must still be waiting.
        m_clock.advance(GaiTrackManager::kDispatchIntervalMs - 1);
        // Gives a request sent too early the chance to reach the service, so that finding none
        // below means something.
        QVERIFY(settleEvents());
        QVERIFY(m_demo.lastRequest(QStringLiteral("/collect")).isEmpty());
        QCOMPARE(tracker.pendingCount(), 3);

        // Moves a whole interval on although one millisecond would do. The clock then stands at
        // 19999 + 20000 = 39999 ms, still short of a second dispatch at 40000, so exactly one
        // batch goes out.
        QVERIFY(passDispatchInterval(tracker));
        const QJsonObject request = m_demo.lastRequest(QStringLiteral("/collect"));
        QCOMPARE(request.value(QLatin1String("method")).toString(), QStringLiteral("POST"));
        const QJsonObject body
            = QJsonDocument::fromJson(request.value(QLatin1String("raw_body")).toString().toUtf8())
                  .object();
        QCOMPARE(body.value(QLatin1String("tracking_id")).toString(),
                 QStringLiteral("UA-DEMO-0001"));
        const QJsonArray events = body.value(QLatin1String("events")).toArray();
        QCOMPARE(events.size(), 3);
        // QCOMPARE returns from the lambda only, so after a mismatch the test is marked as failed
        // but goes on with the next event. The value 1 is expected without having been passed in.
        auto check = [&](int i, const char *category, const char *action, const char *label) {
            const QJsonObject event = events.at(i).toObject();
            QCOMPARE(event.value(QLatin1String("type")).toString(), QStringLiteral("event"));
            QCOMPARE(event.value(QLatin1String("category")).toString(),
                     QString::fromUtf8(category));
            QCOMPARE(event.value(QLatin1String("action")).toString(), QString::fromUtf8(action));
            QCOMPARE(event.value(QLatin1String("label")).toString(), QString::fromUtf8(label));
            QCOMPARE(event.value(QLatin1String("value")).toInt(), 1);
        };
        check(0, "Navigation", "click", "Genres");
        check(1, "ios test device", "Click", "Label");
        // Screen views share the queue with events, and the batch keeps the order of the calls:
        // this one was made last.
        QCOMPARE(events.at(2).toObject().value(QLatin1String("screen")).toString(),
                 QStringLiteral("Top Chart"));
        QCOMPARE(tracker.pendingCount(), 0);
    }

    void trackerKeepsABatchTheCollectorCouldNotTake()
    {
        QVERIFY(m_demo.reset());
        GaiTrackManager &tracker = GaiTrackManager::sharedTracker();
        // The fault holds for one request: the first batch is answered with a 500, the second goes
        // through.
        QVERIFY(m_demo.setFault(QStringLiteral("/collect"), QStringLiteral("http500"), 1));
        tracker.trackEventWithView(QStringLiteral("Rate View"), QStringLiteral("Rate"),
                                   QStringLiteral("Rate"));
        QVERIFY(passDispatchInterval(tracker));
        // The refused event is still queued, so a failed dispatch costs a delay and not the data.
        QCOMPARE(tracker.pendingCount(), 1);

        tracker.trackEventWithView(QStringLiteral("User"), QStringLiteral("Login"),
                                   QStringLiteral("Login"));
        QVERIFY(passDispatchInterval(tracker));
        const QJsonObject request = m_demo.lastRequest(QStringLiteral("/collect"));
        // One event kept from the failed batch plus one new one. The older must come first, so the
        // new event is queued behind the kept one.
        QCOMPARE(request.value(QLatin1String("count")).toInt(), 2);
        const QJsonArray events = eventsOf(request);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(0).toObject().value(QLatin1String("category")).toString(),
                 QStringLiteral("Rate View"));
        QCOMPARE(events.at(1).toObject().value(QLatin1String("category")).toString(),
                 QStringLiteral("User"));
        QCOMPARE(tracker.pendingCount(), 0);
    }

    // These app events travel through the same tracker queue, so a single dispatch delivers the
    // seven calls in one request and in call order. The expected list below relies on that order.
    void socialAppEvents()
    {
        QVERIFY(m_demo.reset());
        JXFacebookHelper &social = JXFacebookHelper::sharedInstance();
        social.trackEventRateWithContentType(QStringLiteral("Comment"),
                                             QStringLiteral("Commet-View"), QStringLiteral("4"));
        social.trackEventPlayWithFilm(QStringLiteral("Mắt Biếc"), 7);
        social.trackEventFavoriteWithFilm(QStringLiteral("Up"));
        social.trackEventShowInforWithView(QStringLiteral("Search"));
        social.trackEventActionInView(QStringLiteral("Segment"));
        // An empty name gets no default here, unlike the tracker's own events: the result is
        // "-Banner-Click".
        social.trackEventClickBanner(QString());
        social.trackEventClickCategory(QStringLiteral("Hành động"));
        QVERIFY(passDispatchInterval(GaiTrackManager::sharedTracker()));

        struct Expected
        {
            QString name;
            double valueToSum; // 0: none
            QVariantMap parameters;
        };
        const QList<Expected> expected = {
            { QStringLiteral("fb_mobile_rate"),
              0,
              { { QStringLiteral("fb_content_type"), QStringLiteral("Comment") },
                { QStringLiteral("fb_content_id"), QStringLiteral("Commet-View") },
                { QStringLiteral("fb_max_rating_value"), QStringLiteral("4") } } },
            { QStringLiteral("fb_mobile_content_view"),
              1,
              { { QStringLiteral("Play"), QStringLiteral("Mắt Biếc") } } },
            { QStringLiteral("Favorite-Up"), 0, {} },
            { QStringLiteral("Search-View"), 1, {} },
            { QStringLiteral("Segment-Click"), 0, {} },
            { QStringLiteral("-Banner-Click"), 1, {} },
            { QStringLiteral("Hành động-Category-Click"), 1, {} },
        };
        const QJsonArray events = eventsOf(m_demo.lastRequest(QStringLiteral("/collect")));
        // Compared before the loop, so that a missing event is reported as a wrong count and not
        // as a mismatch further down.
        QCOMPARE(events.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QJsonObject event = events.at(i).toObject();
            QCOMPARE(event.value(QLatin1String("type")).toString(), QStringLiteral("app_event"));
            QCOMPARE(event.value(QLatin1String("name")).toString(), expected[i].name);
            // A missing value_to_sum reads as 0, which is why 0 in the table can stand for an
            // event without one.
            QCOMPARE(event.value(QLatin1String("value_to_sum")).toDouble(), expected[i].valueToSum);
            QCOMPARE(event.value(QLatin1String("parameters")).toObject().toVariantMap(),
                     expected[i].parameters);
        }
    }

    // Replaces the demo service's settings by a file that names no collector, then checks that a
    // dispatch writes the batch to the log. The real settings are moved back at the end.
    void trackerWithoutCollectorWritesTheLog()
    {
        QFile settings(m_demo.configPath());
        const QString saved = m_demo.configPath() + QStringLiteral(".saved");
        // QFile::copy() refuses to overwrite, so a copy left behind by an aborted run has to go
        // first.
        QFile::remove(saved);
        QVERIFY(settings.copy(saved));
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write("[service]\norigin=http://127.0.0.1:1\n");
        settings.close();
        AppConfig::reload();

        // A separate tracker, because the shared one must keep its collector address and its queue
        // for the other tests.
        GaiTrackManager local;
        local.initializeTheTracker();
        QVERIFY(local.collectorURL().isEmpty());
        local.trackEventWithView(QStringLiteral("Detail-View"), QStringLiteral("Play"),
                                 QStringLiteral("Up"));
        QStringList lines;
        QSignalSpy spy(&local, &GaiTrackManager::dispatched);
        {
            // Capturing lasts only for the dispatch, so the lines hold this batch and nothing
            // logged before or after it.
            LogCapture log(LogCapture::Forward::No);
            local.dispatch();
            lines = log.linesWithCategory();
        }

        // Checked without running the event loop: with no collector the signal is sent from within
        // dispatch(). Its second argument is true, so writing to the log counts as delivered.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(1).toBool(), true);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QStringLiteral("vod.services analytics:")));
        QVERIFY(lines.first().contains(QStringLiteral("\"category\":\"Detail-View\"")));

        // QFile::rename() does not replace an existing file, so the test's settings are removed
        // before the saved ones return.
        QVERIFY(QFile::remove(m_demo.configPath()));
        QVERIFY(QFile::rename(saved, m_demo.configPath()));
        AppConfig::reload();
    }

    void sharePage_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("offered");
        // The link contains ?, & and #, and the title contains & and +. They would split or cut
        // off the share page's query if they were not encoded.
        QTest::newRow("https with reserved characters")
            << QStringLiteral("https://vod.example/film?id=12&ep=3+4#top")
            << QStringLiteral("Phim hay & mới +1") << true;
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:8765/web/film/7")
                              << QStringLiteral("Up") << true;
        QTest::newRow("script address")
            << QStringLiteral("javascript:alert(1)") << QStringLiteral("x") << false;
        QTest::newRow("file address")
            << QStringLiteral("file:///etc/passwd") << QStringLiteral("x") << false;
        QTest::newRow("in-app link")
            << QStringLiteral("movie://42") << QStringLiteral("x") << false;
    }

    // Only http and https links get a share page, and for the others no sheet may be asked for
    // either. Both ways in are checked with the same row.
    void sharePage()
    {
        QFETCH(QString, link);
        QFETCH(QString, title);
        QFETCH(bool, offered);

        const QUrl page = JXFacebookHelper::webSharePage(QUrl(link), title);
        QCOMPARE(!page.isEmpty(), offered);
        // Has to be alive during the share call, since it collects the request that call makes.
        RecordingNavigator navigator;
        // The picture's address is a script link in every row. It must not stop the sheet from
        // being offered; only the picture is dropped.
        JXFacebookHelper::shareFacebookWithURL(link, title, QStringLiteral("javascript:void(0)"),
                                               nullptr);
        const QList<RecordingNavigator::Request> shown = navigator.requestList();
        QCOMPARE(shown.size(), offered ? 1 : 0);
        if (!offered)
            return;
        QVERIFY(shown.first().image.isEmpty()); // only web pictures are loaded
        QVERIFY(page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http"));
        const QUrlQuery query(page);
        QCOMPARE(query.queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded),
                 QUrl(link).toString());
        QCOMPARE(query.queryItemValue(QStringLiteral("quote"), QUrl::FullyDecoded), title);
    }

    // The rows expect the text between fmt_stream_map", and ,["fmt_list to be read as a
    // comma-separated list of code|link pairs. Without both markers, in that order, the result is
    // an empty map.
    void streamMapParse_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<StringMap>("expected");
        QTest::newRow("two formats")
            << QStringLiteral("x;\"fmt_stream_map\",\"18|http://a/18.mp4,22|http://a/"
                              "22.mp4\"],[\"fmt_list\",\"22/1280x720\"]")
            << StringMap { { "18", "http://a/18.mp4" }, { "22", "http://a/22.mp4" } };
        QTest::newRow("quotes, brackets and line breaks removed")
            << QStringLiteral("\"fmt_stream_map\",\"37|ht\ntp://b\\u003d1\"],\"18|x\"],[\"fmt_list")
            << StringMap { { "37", "http://b\\u003d1" }, { "18", "x" } };
        QTest::newRow("a later code replaces an earlier one")
            << QStringLiteral("fmt_stream_map\",18|old,18|new,[\"fmt_list")
            << StringMap { { "18", "new" } };
        QTest::newRow("no start marker") << QStringLiteral("18|a,[\"fmt_list") << StringMap {};
        QTest::newRow("no end marker") << QStringLiteral("fmt_stream_map\",18|a") << StringMap {};
        // Both markers are present but the end comes first, so a search for each on its own is not
        // enough: there is no text between them to read.
        QTest::newRow("markers reversed")
            << QStringLiteral(",[\"fmt_list 18|a fmt_stream_map\",") << StringMap {};
        QTest::newRow("empty page") << QString() << StringMap {};
    }

    void streamMapParse()
    {
        QFETCH(QString, html);
        QFETCH(StringMap, expected);
        QCOMPARE(DeviceHelper::getListLinkFromHTMLContent(html), expected);
    }

    // A name is accepted only as a plain file name within the subtitles folder. Separators of
    // either kind, parent steps, a leading dot and an empty name are refused.
    void subtitlePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("episode-12.vi.srt") << true;
        QTest::newRow("vietnamese") << QStringLiteral("Tập 1 (phụ đề).srt") << true;
        QTest::newRow("parent") << QStringLiteral("..") << false;
        QTest::newRow("escape") << QStringLiteral("../defaults.ini") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("nested") << QStringLiteral("a/b.srt") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\b.srt") << false;
        QTest::newRow("hidden") << QStringLiteral(".srt") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void subtitlePath()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // A refusal is an empty path, so callers have to test for that before they open or write
        // anything.
        const QString path = DeviceHelper::pathSubtitleWithSubName(name);
        QCOMPARE(!path.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(path, DeviceHelper::pathFile() + QStringLiteral("/subtitles/") + name);
    }

    void filesInTheDocumentsFolder()
    {
        const QString path = DeviceHelper::pathFile() + QStringLiteral("/part.mp4");
        QVERIFY(!DeviceHelper::checkExistsFileWithPath(path));
        // A missing file has size 0, so the size alone does not tell it from an empty one.
        QCOMPARE(DeviceHelper::fileSizeForPath(path), quint64(0));
        QVERIFY(DeviceHelper::deleteFile(path)); // nothing to delete is no failure

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1234, 'x'));
        // Closing flushes QFile's buffer; before that the size on disk could still be below 1234.
        file.close();
        QVERIFY(DeviceHelper::checkExistsFileWithPath(path));
        QCOMPARE(DeviceHelper::fileSizeForPath(path), quint64(1234));
        QVERIFY(DeviceHelper::deleteFile(path));
        QVERIFY(!QFile::exists(path));
    }

    // Other local users read nothing: e-mail, phone and ids sit in the defaults and store.
    void dataRootIsOwnerOnlyUnderAnOpenUmask()
    {
        // Gives the permission bits, or -1 if the path does not exist. A file that was never
        // created therefore fails the comparison instead of slipping through.
        const auto modeOf = [](const QString &path) {
            struct stat info
            {
            };
            return ::stat(QFile::encodeName(path).constData(), &info) == 0
                ? int(info.st_mode & 0777)
                : -1;
        };
        QTemporaryDir parent;
        const QString home = parent.path() + QStringLiteral("/home");
        // What an earlier run under an open umask left behind.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
        QFile old(home + QStringLiteral("/Documents/old.mp4"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        // The modes are set explicitly, because those of newly created files depend on the umask
        // the tests were started with.
        QVERIFY(::chmod(QFile::encodeName(old.fileName()).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(home).constData(), 0755) == 0);

        // Under 022 a file created without further care gets 0666 & ~022 = 0644 and a folder 0755.
        // The 0600 and 0700 expected below therefore have to come from the program. The mask
        // belongs to the whole process and is put back later.
        const mode_t previous = ::umask(022);
        qputenv("VOD_HOME", home.toUtf8());
        // The order matters: the variable first, then the root that reads it, then the defaults,
        // whose file lies under that root.
        DataRoot::reload();
        UserDefaults::reload();
        UserDefaults::setValue(QStringLiteral("email"), QStringLiteral("an@example.vn"));
        // Forces the defaults onto the disk, so that there is a file whose mode can be checked.
        UserDefaults::synchronize();
        QVERIFY(JXDatabaseHelper::setupStore()); // WAL: -wal and -shm exist while open
        QFile download(DeviceHelper::pathFile() + QStringLiteral("/part.mp4"));
        QVERIFY(download.open(QIODevice::WriteOnly));
        download.write("x");
        download.close();
        const QString caches = DataRoot::cachesPath();

        QCOMPARE(modeOf(home), 0700);
        for (const QString &folder : { DataRoot::documentsPath(), caches })
            QCOMPARE(modeOf(folder), 0700);
        // old.mp4 is in the list as well: files from an earlier run are tightened from 0644 to
        // 0600, not just new ones.
        for (const QString &file : { DataRoot::defaultsFile(), DataRoot::storeFile(),
                                     DataRoot::storeFile() + QStringLiteral("-wal"),
                                     DataRoot::storeFile() + QStringLiteral("-shm"),
                                     download.fileName(), old.fileName() })
            QVERIFY2(modeOf(file) == 0600,
                     qPrintable(file + QLatin1Char(' ') + QString::number(modeOf(file), 8)));

        ::umask(previous);
        // Returns to the demo service's home, which the later tests use, before the temporary
        // folder is removed.
        qputenv("VOD_HOME", m_demo.homePath().toUtf8());
        DataRoot::reload();
        UserDefaults::reload();
    }

    // The outcome names the callback that has to run: "answer" and "null" both come through the
    // success callback, "error" through the other. Code 5 is a success with a null value, not a
    // failure.
    void versionCheckAnswers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("code 0") << QStringLiteral("code") << 0 << QStringLiteral("answer");
        QTest::newRow("code 3") << QStringLiteral("code") << 3 << QStringLiteral("answer");
        QTest::newRow("code 5") << QStringLiteral("code") << 5 << QStringLiteral("null");
        QTest::newRow("no code, true status")
            << QStringLiteral("nocode_statustrue") << 0 << QStringLiteral("answer");
        QTest::newRow("http 500") << QStringLiteral("http500") << 0 << QStringLiteral("error");
    }

    void versionCheckAnswers()
    {
        QFETCH(QString, mode);
        QFETCH(int, code);
        QFETCH(QString, outcome);
        QVERIFY(m_demo.reset());
        QVERIFY(m_demo.setFault(QStringLiteral("/content/getnotifyupdate"), mode, 1, 0, 0, code));
        // Stays empty until one of the callbacks has run, so it doubles as the sign that the check
        // is finished.
        QString got;
        ApplicationLayers layers;
        layers.checkAppVersion(
            [&got](const QJsonValue &answer) { got = answer.isNull() ? "null" : "answer"; },
            [&got](const ApiError &) { got = QStringLiteral("error"); });
        QVERIFY(waitFor([&got] { return !got.isEmpty(); }));
        QCOMPARE(got, outcome);
        // The request is looked at after the answer, whatever the outcome was: the build number
        // has to be sent in every case.
        const QJsonObject sent = m_demo.lastRequest(QStringLiteral("/content/getnotifyupdate"));
        QCOMPARE(
            sent.value(QLatin1String("query")).toObject().value(QLatin1String("build")).toString(),
            QString::number(VOD_BUILD_INDEX));
        QVERIFY(sent.value(QLatin1String("hash_ok")).toBool());
    }

    void configurationRowOfThisBuild()
    {
        QVERIFY(m_demo.reset());
        ApplicationLayers layers;
        QJsonObject row;
        bool done = false;
        auto read = [&] {
            // Reset for each read; otherwise the second one would return at once on the flag of
            // the first.
            done = false;
            layers.getAppConfig([&](const QJsonObject &answer) {
                row = answer;
                done = true;
            });
            return waitFor([&done] { return done; });
        };
        QVERIFY(read());
        QCOMPARE(row.value(QLatin1String("buildIndex")).toInt(), VOD_BUILD_INDEX);
        QVERIFY(row.value(QLatin1String("bg_login_url")).toString().startsWith(m_demo.origin()));

        // Leaves a row for build 90 only. The callback still has to run, but with an empty object.
        // This holds as long as VOD_BUILD_INDEX is not 90 itself.
        QVERIFY(m_demo.setHostedRows(
            QStringLiteral("appconfig"),
            { QJsonObject { { QStringLiteral("buildIndex"), 90 },
                            { QStringLiteral("bg_login_url"), QStringLiteral("x") } } }));
        QVERIFY(read());
        QVERIFY(row.isEmpty()); // another build's row is not ours
    }

    // A film's page loads the media framework's plugins a film goes through; the
    // launch loads none of them. A name the framework does not know would quietly
    // load nothing.
    void playbackWarmUpLoadsThePlayersPlugins()
    {
        // Stands for the launch: after it the warm-up must not have started. For the same reason
        // no earlier test in this process may open a film page.
        ApplicationLayers().setUpAudioSession();
        QVERIFY(!PlaybackWarmUp::isStarted());
        PlaybackWarmUp::filmPageOpened();
        QTRY_VERIFY_WITH_TIMEOUT(PlaybackWarmUp::isFinished(), 30000);
        // The lists are compared whole, so a plugin that failed to load shows up by name in the
        // failure message.
        QCOMPARE(PlaybackWarmUp::loadedPlugins(), PlaybackWarmUp::pluginNames());
    }

    // Lets a forked child die from SIGABRT and reads the report it leaves behind. The signal would
    // otherwise end the test program itself.
    void crashReportOnFatalSignal()
    {
        QTemporaryDir home;
        // Set before the fork, so that parent and child agree on the folder the report goes to.
        qputenv("VOD_HOME", home.path().toUtf8());
        DataRoot::reload();
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The user is set before the handler starts. The child uses no test macros, because a
            // failure in it would return into a second copy of the test run.
            CrashReporter::sharedInstance().setUser(QStringLiteral("Nguyễn An"),
                                                    QStringLiteral("4711"));
            CrashReporter::sharedInstance().start();
            ::raise(SIGABRT);
            ::_exit(0); // not reached
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The child has to end by the signal itself. A handler that wrote its report and then
        // exited normally would hide the crash from whoever started the program.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGABRT);

        const QStringList reports = QDir(CrashReporter::reportsPath()).entryList(QDir::Files);
        // The home is new and empty, so one file means one report for the crash.
        QCOMPARE(reports.size(), 1);
        QFile report(CrashReporter::reportsPath() + QLatin1Char('/') + reports.first());
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        // Compared as a whole, so nothing else may be in it: the id 4711 is there, the name given
        // to setUser() is not. Where SIGABRT is 6, the first line reads "signal 6 (SIGABRT)".
        QCOMPARE(text,
                 QStringLiteral("signal %1 (SIGABRT)\nbuild %2 (%3)\nuser_id 4711\n")
                     .arg(SIGABRT)
                     .arg(QStringLiteral(VOD_SHORT_VERSION))
                     .arg(VOD_BUILD_INDEX));
        qputenv("VOD_HOME", m_demo.homePath().toUtf8());
        DataRoot::reload();
    }
};

// Creates a QCoreApplication, which gives timers and network replies their event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestShellServices)
#include "tst_shell_services.moc"
