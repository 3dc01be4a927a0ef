// The playing session, driven through the fake movie player and a clock advanced
// by hand, against the demo service.
#include "player/PlayerTestUtil.h"
#include "support/DemoService.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/TestUtil.h"

#include "core/base/DataRoot.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "core/device/Reachability.h"
#include "core/model/JXMyRecentObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/CloudPageParser.h"
#include "core/player/PlayerSession.h"
#include "core/player/SubtitleFiles.h"
#include "core/player/WatchPositionSaver.h"
#include "core/store/JXDatabaseHelper.h"
#include "support/FakeMoviePlayer.h"
#include "support/Settle.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using PlayerTest::film;
using PlayerTest::logIn;
using PlayerTest::storeDownloaded;
using PlayerTest::writeFile;

namespace {

// Borrowed pointer to the fake that initTestCase() hands over to Reachability. It lets a test
// change the network state in place, and must not be used once cleanupTestCase() has cleared the
// shared instance.
FakeReachability *g_reach = nullptr;

} // namespace

// Each test opens a film in a fresh session and then plays the part of the backend: it sets
// length, position, load state and playback state on the fake player and checks what the session
// asked of it in return. Two kinds of time are involved. Session timers move only through
// m_clock.advance(), while requests to the demo service need waitFor(), which lets real events
// through. The order of the fake's setters matters, because the session reacts to each change as
// it comes.
class TestPlayerSession : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    // Installed as the shared clock for the whole run, so a timer fires at an exact millisecond
    // chosen by the test. advance(0) runs steps that are already due without letting time pass.
    ManualClock m_clock;
    // Collects alerts and toasts instead of showing them. init() empties it, so index 0 is the
    // first message of the current test.
    RecordingNavigator m_navigator;
    QObject m_observer;
    // Counts the notices sent to m_observer, which is registered once for the whole run. init()
    // sets it back to zero, so a test can compare it with exact numbers.
    int m_finishNotices = 0;

    // Handed to the session on construction and not deleted here. It is valid only while m_session
    // lives and is null until session() has run, so waitForStart() and playAt() must come after
    // that call.
    FakeMoviePlayer *m_fake = nullptr;

    // The alerts raised, as "title / message".
    QStringList alerts() const
    {
        QStringList texts;
        for (const RecordingNavigator::Alert &alert : m_navigator.alerts())
            texts << alert.title + QStringLiteral(" / ") + alert.message;
        // The separator stays even without a title, so an untitled alert reads " / Forbidden by
        // host".
        return texts;
    }
    std::unique_ptr<PlayerSession> m_session;

    // Builds a new session around a new fake. A second call in one test destroys the session
    // before it, so a reference kept from the earlier call is dead by then.
    PlayerSession &session()
    {
        m_fake = new FakeMoviePlayer;
        m_session = std::make_unique<PlayerSession>(m_fake);
        return *m_session;
    }

    // Waits for the movie player to get a content, or for the start to fail.
    bool waitForStart()
    {
        // True means only that the wait is over, by a content or by an alert, so callers must
        // check which one it was. An alert left from an earlier step would end the wait at once.
        return waitFor([this] { return !m_fake->contentURL().isEmpty() || !alerts().isEmpty(); },
                       15000);
    }

    // Season and episode are zero-based indexes. On success the player has an address but no
    // length, position or playing state yet; playAt() adds those.
    bool open(const QString &filmId, int season = 0, int episode = 0)
    {
        const auto record = film(filmId, season, episode);
        if (!record)
            return false;
        session().openWithDetailFilm(record);
        const bool started = waitForStart() && !m_fake->contentURL().isEmpty();
        // The alerts go to the log because the caller's QVERIFY shows only that open() returned
        // false.
        if (!started)
            qWarning() << "did not start:" << alerts();
        return started;
    }

    // A playing content with a known length at a position, the clock having run.
    void playAt(double position, double length = 3600)
    {
        // Length and position are set before the state turns to playing, so whatever the session
        // does on that change already finds them.
        m_fake->setDuration(length);
        m_fake->setCurrentTime(position);
        m_fake->setPlayableDuration(length);
        m_fake->setCurrentRate(1);
        m_fake->setReadyForDisplay(true);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        // Lets one phone clock period pass, so the session's running clock has had its turn at the
        // new position before the test goes on.
        m_clock.advance(PlayerSession::kClockPhoneMs);
    }

    // Counts exact matches of the dead-link text, so other toasts, such as the one for loading an
    // episode, do not disturb the number.
    int deadLinkToasts() const
    {
        return int(m_navigator.toasts().count(QStringLiteral(
            "Can not connect to server. Please check your network or change other server")));
    }

    // Takes one form field from the latest request the demo service got on this path. A missing
    // request or key gives an empty string, which makes it fit for polling in waitFor(). A
    // repeated request to the same path replaces the earlier values.
    QString lastForm(const QString &path, const QString &key)
    {
        return m_demo.lastRequest(path).value("form").toObject().value(key).toString();
    }

private Q_SLOTS:
    // The clock and the reachability fake are installed here, before any session exists, so that
    // no session starts with the real ones.
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        Clock::setShared(&m_clock);
        auto reach = std::make_unique<FakeReachability>();
        // The raw pointer must be taken before the move, since the unique_ptr is empty afterwards.
        g_reach = reach.get();
        Reachability::setShared(std::move(reach));
        NotificationManager::registerNotificationWhenFeatureDidLoadWithObserver(
            &m_observer, [this](const QVariant &) { ++m_finishNotices; });
    }

    void cleanupTestCase()
    {
        // The session goes first, while the clock it was created with is still installed. Only
        // then is the shared pointer to this object's m_clock taken away.
        m_session.reset();
        Clock::setShared(nullptr);
        Reachability::setShared(nullptr);
    }

    // Gives every test and every data row the same start: a reset service, Wi-Fi, signed in, a
    // cleared store and no messages. Tests may therefore sign out, go offline or set a fault
    // without undoing it themselves.
    void init()
    {
        QVERIFY(m_demo.reset());
        g_reach->setStatus(Reachability::ReachableViaWiFi);
        logIn(true);
        PlayerTest::clearStore();
        m_navigator.clear();
        // Zeroed last, so a notice raised by the steps above would not count towards the test.
        m_finishNotices = 0;
    }

    // Qt Test also runs this after a failed check, where the test function has returned early, so
    // a session never lives on into the next init().
    void cleanup()
    {
        m_session.reset();
        m_fake = nullptr;
    }

    // ---- Link resolution ----

    void linkAnswer_data()
    {
        // The fault column holds this test's own words: "http500" makes the link request fail,
        // "cloud404" makes only the cloud page fail. An empty playsPath means an alert is expected
        // instead of a content, and an empty report means that no report is checked.
        QTest::addColumn<QString>("filmId");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<QString>("playsPath"); // empty: nothing plays
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("report");
        QTest::newRow("direct mp4") << "1001"
                                    << "" << true << false << "/media/sample.mp4"
                                    << ""
                                    << "";
        QTest::newRow("hls") << "1003"
                             << "" << true << false << "/media/hls/index.m3u8"
                             << ""
                             << "";
        QTest::newRow("cloud page") << "1004"
                                    << "" << true << false << "/media/sample-720p.mp4"
                                    << ""
                                    << "";
        QTest::newRow("no address") << "1005"
                                    << "" << true << false << ""
                                    << "Error / Can not play video"
                                    << "Không lấy được link phim";
        // Signed out, the service refuses the link with a code, and the alert shows "Please log
        // in" under "Notice". The same film plays in the first row, where the user is signed in.
        QTest::newRow("non-zero code") << "1001"
                                       << "" << false << false << ""
                                       << "Notice / Please log in"
                                       << "";
        QTest::newRow("transport error")
            << "1001"
            << "http500" << true << false << ""
            << "Network error / Can not connect to server. Please check your network"
            << "";
        QTest::newRow("transport error, downloaded") << "1001"
                                                     << "http500" << true << true << "/10010101.mp4"
                                                     << ""
                                                     << "";
        // The link answer itself arrives here and only the page behind it fails. The closing "!"
        // belongs to the expected report; the "no address" row expects the text without it.
        QTest::newRow("cloud page fails") << "1004"
                                          << "cloud404" << true << false << ""
                                          << "Error / Can not play video"
                                          << "Không lấy được link phim!";
    }

    void linkAnswer()
    {
        QFETCH(QString, filmId);
        QFETCH(QString, fault);
        QFETCH(bool, signedIn);
        QFETCH(bool, downloaded);
        QFETCH(QString, playsPath);
        QFETCH(QString, alert);
        QFETCH(QString, report);
        const auto record = film(filmId, 0, 0);
        QVERIFY(record);
        // Comes after the record has been taken, so only the link request runs signed out.
        logIn(signedIn);
        if (fault == QLatin1String("http500"))
            QVERIFY(m_demo.setFault("/content/download", fault));
        // Only the page is made to fail, so the session gets as far as asking the cloud host for
        // it.
        if (fault == QLatin1String("cloud404"))
            QVERIFY(m_demo.setFault("/cloud/video", "http404"));
        if (downloaded) {
            // Known to the store but not yet as downloaded when the player opens,
            // so the link is asked for and its failure falls back to the file.
            storeDownloaded(filmId, record->currentEpisoderObject()->getID());
            JXDatabaseHelper::updateOneEpisodeStateIsDownloadFromEpID(
                record->currentEpisoderObject()->getID(), "0");
            // The record says downloaded while the store row says "0". The row is set back to "1"
            // right after opening, before the failed answer is handled.
            record->currentEpisoderObject()->setIsDownloaded(QStringLiteral("1"));
        }
        PlayerSession &s = session();
        s.openWithDetailFilm(record);
        // The answer can be handled only once waitForStart() lets events run, so this change to
        // the row is in place before the session falls back to the file.
        if (downloaded) // the download finished while the request was on its way
            JXDatabaseHelper::updateOneEpisodeStateIsDownloadFromEpID(
                record->currentEpisoderObject()->getID(), "1");
        QVERIFY(waitForStart());
        if (playsPath.isEmpty()) {
            QVERIFY(m_fake->contentURL().isEmpty());
            QCOMPARE(alerts().value(0), alert);
            // A failed start must leave a message in place of the spinner, or the player would
            // look as if it were still loading.
            QVERIFY(!s.isSpinning());
            QVERIFY(!s.statusMessage().isEmpty());
        } else {
            // Only the end of the path is compared, because the start differs: the demo service's
            // address for streams, the documents folder for the downloaded file.
            QVERIFY2(m_fake->contentURL().path().endsWith(playsPath),
                     qPrintable(m_fake->contentURL().toString()));
            QVERIFY(alerts().isEmpty());
        }
        // The cloud host's page itself never reaches the movie player.
        for (const QString &call : m_fake->calls())
            QVERIFY(!call.contains(QLatin1String("/cloud/video")));
        // The report is a request of its own and may reach the service after the alert is up, so
        // it is waited for.
        if (!report.isEmpty()) {
            QVERIFY(waitFor(
                [&] { return lastForm("/content/report_error", "description").contains(report); }));
        }
        logIn(true);
    }

    void cloudPageStreams()
    {
        QVERIFY(open("1004"));
        // 22 before 18 before 137, escapes decoded.
        QCOMPARE(QUrlQuery(m_fake->contentURL()).queryItemValue("itag"), QStringLiteral("22"));
        QCOMPARE(m_session->listQualities().size(), 3);
        QCOMPARE(m_fake->movieSourceType(), MoviePlayer::SourceTypeUnknown);
    }

    void cloudPageFixture_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<int>("count");
        const QString head = QStringLiteral("<script>{\"args\":[\"fmt_stream_map\",\"");
        const QString tail = QStringLiteral("\"],[\"fmt_list\",\"22/1280x720\"]}</script>");
        // All three entries are kept. Code 22 is preferred although 18 stands first, so the choice
        // follows the code and not the position in the map.
        QTest::newRow("three formats")
            << head + "18|http://h/a.mp4?x=1\\u0026y=2,22|http://h/b.mp4,137|https://h/c.mp4" + tail
            << "http://h/b.mp4" << 3;
        // Without a 22 entry, 18 wins over 137 although it stands second. Its address must come
        // out with a plain "&" between x=1 and y=2.
        QTest::newRow("18 before 137")
            << head + "137|http://h/c.mp4,18|http://h/a.mp4?x=1\\u0026y=2" + tail
            << "http://h/a.mp4?x=1&y=2" << 2;
        // The entries for 22 and 18 are dropped because their addresses are not http or https. One
        // entry remains, and 137 is chosen although it ranks last.
        QTest::newRow("other schemes dropped")
            << head + "22|javascript:alert(1),18|file:///etc/passwd,137|http://h/c.mp4" + tail
            << "http://h/c.mp4" << 1;
        QTest::newRow("no end marker") << head + "22|http://h/b.mp4"
                                       << "" << 0;
        // The end marker stands before the start marker and nothing closes the map after it. The
        // parser must answer with no streams instead of cutting a piece of negative length.
        QTest::newRow("markers reversed") << tail + head + "22|http://h/b.mp4"
                                          << "" << 0;
        QTest::newRow("empty map") << head + tail << "" << 0;
        // An unknown code stays in the map, hence a count of 1, but preferredStream() does not
        // pick it and returns an empty address.
        QTest::newRow("only unknown codes") << head + "5|http://h/a.mp4" + tail << "" << 1;
    }

    void cloudPageFixture()
    {
        QFETCH(QString, page);
        QFETCH(QString, preferred);
        QFETCH(int, count);
        const QMap<QString, QString> streams = CloudPageParser::parse(page);
        QCOMPARE(streams.size(), count);
        QCOMPARE(CloudPageParser::preferredStream(streams), preferred);
    }

    // ---- Resume, dead links, switching ----

    void resumeAtStoredPosition()
    {
        const auto record = film("1001", 0, 0);
        QVERIFY(record);
        // The stored position is text holding seconds.
        record->setLastDuration(QStringLiteral("600"));
        session().openWithDetailFilm(record);
        QVERIFY(waitForStart());
        // Cleared after the start, so that index 0 below is the first thing the session does once
        // the content has loaded.
        m_fake->clearCalls();
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
        // The session leaves its step after the first load to the clock, and advance(0) lets it
        // run. The seek must be the first call, so that playing does not begin at the start of the
        // film.
        m_clock.advance(0);
        QCOMPARE(m_fake->calls().value(0), QStringLiteral("setCurrentPlaybackTime 600"));
        QVERIFY(m_fake->calls().contains(QStringLiteral("play")));
        // Only the first load resumes.
        m_fake->clearCalls();
        // The load state changes again as more data arrives. A second seek here would throw the
        // viewer back to 600 s.
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStatePlaythroughOK);
        m_clock.advance(0);
        QCOMPARE(m_fake->callCount("setCurrentPlaybackTime"), 0);
    }

    void deadLink()
    {
        QVERIFY(open("1015"));
        QVERIFY(m_fake->contentURL().path().startsWith("/stream/dead/"));
        // One millisecond short of the limit nothing may be said; the next millisecond must bring
        // the toast. This pins the limit exactly.
        m_clock.advance(PlayerSession::kDeadLinkMs - 1);
        QVERIFY(m_navigator.toasts().isEmpty());
        m_clock.advance(1);
        QCOMPARE(
            m_navigator.toasts(),
            QStringList {
                "Can not connect to server. Please check your network or change other server" });
        QVERIFY(!m_session->isSpinning());
        // The report travels over the network, so it needs real waiting, unlike the toast, which
        // comes with the clock.
        QVERIFY(waitFor([&] {
            return lastForm("/content/report_error", "description").contains("Link Lỗi!");
        }));
        // The pause that follows is no stall.
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        QVERIFY(!m_session->isStallCounterRunning());
        m_clock.advance(60000); // one check per load
        QCOMPARE(m_navigator.toasts().size(), 1);
    }

    // Loaded and "playing" without a picture yet (a stream whose data stalls): the
    // spinner stays through the re-check and a picture taken away, until a picture
    // shows or the dead-link check speaks.
    void spinnerWaitsForThePicture()
    {
        QVERIFY(open("1001"));
        QVERIFY(m_session->isSpinning());
        m_fake->setDuration(10);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        m_fake->setReadyForDisplay(false);
        // Playing is reported, but no picture is ready. Three re-checks in a row must not take the
        // playing state alone as a reason to stop the spinner.
        m_clock.advance(3 * PlayerSession::kRecheckMs);
        QVERIFY(m_session->isSpinning());
        m_fake->setReadyForDisplay(true);
        // The news of the picture ends the spinner directly, without another clock step.
        QVERIFY(!m_session->isSpinning());

        QVERIFY(open("1015"));
        // Reporting "playing" does not disarm the dead-link check. With no picture, the spinner
        // stays until the check is due and then gives way to the toast.
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        m_clock.advance(PlayerSession::kDeadLinkMs - 1);
        QVERIFY(m_session->isSpinning());
        m_clock.advance(1);
        QVERIFY(!m_session->isSpinning());
        QCOMPARE(deadLinkToasts(), 1);
    }

    void deadLinkSupersededAndLeft()
    {
        QVERIFY(open("1015"));
        m_clock.advance(10000);
        // A new load replaces the check: it is due 20 s after the new load.
        m_session->chooseQuality(
            QJsonObject { { "url", m_demo.url("/stream/dead/2.mp4").toString() } });
        // Now 25 s after the first load but 15 s after the second. The first check would have been
        // due at 20 s, so a count of zero shows that it was replaced.
        m_clock.advance(15000);
        QCOMPARE(deadLinkToasts(), 0);
        // Reaches 20 s after the second load, when its own check is due.
        m_clock.advance(5000);
        QCOMPARE(deadLinkToasts(), 1);

        m_navigator.clear();
        m_session->chooseQuality(
            QJsonObject { { "url", m_demo.url("/stream/dead/3.mp4").toString() } });
        // Leaving the player takes the check with it; otherwise a toast would appear later over
        // another screen.
        m_session->backView();
        QVERIFY(!m_session->isDeadLinkCheckArmed());
        m_clock.advance(60000);
        QCOMPARE(deadLinkToasts(), 0);
    }

    void qualitySwitchKeepsPosition()
    {
        QVERIFY(open("1001"));
        QCOMPARE(m_session->listQualities().size(), 2);
        QVERIFY(m_session->canChooseQuality());
        playAt(600);
        m_session->chooseQuality(m_session->listQualities().at(1).toObject());
        QVERIFY(m_fake->contentURL().path().endsWith("/media/sample-720p.mp4"));
        m_fake->clearCalls();
        // The new source starts at zero, as a backend reports it before any seek. The session has
        // to bring the old position back when this source begins to play.
        m_fake->setCurrentTime(0);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        // The resume point is half a second past the old position: 600 gives 600.5.
        QCOMPARE(m_fake->calls().value(0), QStringLiteral("setCurrentPlaybackTime 600.5"));
        // Played on from there, the target is done with: a later backward seek stays.
        m_fake->setCurrentTime(606);
        m_clock.advance(PlayerSession::kClockTabletMs);
        QCOMPARE(m_session->lastDuration(), 0.0);
        m_fake->clearCalls();
        // 606 - 506 = 100, a place before the old resume point.
        m_session->skipBy(-506);
        m_fake->setCurrentTime(100);
        // Pausing and playing again would bring out a resume point still pending. The exact call
        // list allows only the user's own seek to 100.
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        QCOMPARE(m_fake->calls(), QStringList { "setCurrentPlaybackTime 100" });
    }

    // The new quality's first start may come from its first picture, before the
    // backend can seek; on a busy machine the seek can be lost on its way (the backend
    // held on a stall where its first picture stood, and let go from there). The next
    // start asks for the resume point again, until the content has played there; a
    // seek of the user's own ends it.
    void switchResumesAgainUntilItLands_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("resumes");
        // The first start asks for 600.5 and, because playback never got there, the start after
        // the stall asks again. In the other rows something ends the resume point in between, so
        // only the first request counts.
        QTest::newRow("lost on a stall") << "stall" << 2;
        QTest::newRow("lost, then the user seeks back") << "user" << 1;
        QTest::newRow("lost, played on past the point") << "played" << 1;
    }
    void switchResumesAgainUntilItLands()
    {
        QFETCH(QString, between);
        QFETCH(int, resumes);
        QVERIFY(open("1001"));
        playAt(600);
        m_session->chooseQuality(m_session->listQualities().at(1).toObject());
        m_fake->clearCalls();
        // The position is left at zero after the seek is asked for, which is how a lost seek looks
        // to the session.
        m_fake->setCurrentTime(0);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        m_clock.advance(PlayerSession::kSwitchPlayMs);

        // Held on a stall at its first frame, and let go from there.
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStateStalled);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        m_clock.advance(2 * PlayerSession::kStallTickMs);
        if (between == QLatin1String("user"))
            m_session->skipBy(-10);
        if (between == QLatin1String("played")) {
            // 612 lies past 600.5, and the clock step below lets the session notice that playback
            // has arrived. From then on a low position must not bring the seek back.
            m_fake->setCurrentTime(612);
            m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
            m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
            m_clock.advance(PlayerSession::kClockTabletMs);
            m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        }
        // Back near the first frame in all three rows. Only the row that neither sought nor played
        // on may still ask for the resume point.
        m_fake->setCurrentTime(0.12);
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        // The target is part of the counted text, so the seek made by skipBy(-10) does not enter
        // the number.
        QCOMPARE(m_fake->callCount("setCurrentPlaybackTime 600.5"), resumes);
    }

    // A switch at the very end goes on at the end of the new source, and a resume
    // point past the end (read back while its seek is held) does not carry over.
    void switchNearTheEndStaysAtTheEnd_data()
    {
        QTest::addColumn<double>("position");
        // With a length of 10, the usual half second would give 9.99 + 0.5 = 10.49. The seek is
        // held to the end, so 10 is expected.
        QTest::newRow("at 9.99 s") << 9.99;
        // 1200 can be read back while a seek past the end is still pending. It too is cut to the
        // length of 10 and not carried into the new source.
        QTest::newRow("a resume point past the end") << 1200.0;
    }
    void switchNearTheEndStaysAtTheEnd()
    {
        QFETCH(double, position);
        QVERIFY(open("1001"));
        playAt(position, 10);
        m_session->chooseQuality(m_session->listQualities().at(1).toObject());
        m_fake->clearCalls();
        m_fake->setCurrentTime(0);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        QCOMPARE(m_fake->calls().value(0), QStringLiteral("setCurrentPlaybackTime 10"));
    }

    // A stored position at the end (watched whole) starts the film over.
    // A resume point at or past the end plays the film from its start, whether the
    // backend tells the length before it has loaded or only after.
    void resumePointAtTheEndStartsOver_data()
    {
        QTest::addColumn<QString>("resumeAt");
        QTest::addColumn<bool>("lengthFirst");
        QTest::newRow("at the end, length first") << "10" << true;
        QTest::newRow("past the end, length after loading") << "1200" << false;
        QTest::newRow("at the end, length after loading") << "10" << false;
    }
    void resumePointAtTheEndStartsOver()
    {
        QFETCH(QString, resumeAt);
        QFETCH(bool, lengthFirst);
        const auto record = film("1001", 0, 0);
        QVERIFY(record);
        record->setLastDuration(resumeAt);
        session().openWithDetailFilm(record);
        QVERIFY(waitForStart());
        m_fake->clearCalls();
        // The length may be known before the load state changes or only after it. Known late, the
        // session cannot judge the resume point while it loads and has to correct it once the
        // length arrives.
        if (lengthFirst)
            m_fake->setDuration(10);
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
        m_clock.advance(0);
        if (!lengthFirst)
            m_fake->setDuration(10);
        QVERIFY(m_fake->calls().contains(QStringLiteral("play")));
        // Only the last seek counts. A seek to 1200 may go out while the length is unknown, as
        // long as a seek to 0 follows it; no seek at all also starts the film over.
        const QStringList seeks = m_fake->calls().filter(QStringLiteral("setCurrentPlaybackTime"));
        QVERIFY2(seeks.isEmpty() || seeks.last() == QLatin1String("setCurrentPlaybackTime 0"),
                 qPrintable(seeks.join(QLatin1String(", "))));
    }

    void serverSwitchKeepsPosition()
    {
        QVERIFY(open("1001"));
        QVERIFY(m_session->canChooseServer());
        playAt(300.7);
        // Unlike a quality, whose address is already in the list, another server needs a new link
        // request. The new content therefore has to be waited for.
        m_session->chooseServer(QJsonObject { { "id", "2" }, { "name", "Server 2" } });
        QVERIFY(waitFor(
            [&] { return m_fake->contentURL().path().endsWith("/media/sample-720p.mp4"); }));
        QCOMPARE(lastForm("/content/download", "server"), QStringLiteral("2"));
        m_fake->clearCalls();
        m_fake->setCurrentTime(0);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        // Half a second is added as with a quality switch: 300.7 gives 301.2, so the fraction is
        // carried over too.
        QCOMPARE(m_fake->calls().value(0), QStringLiteral("setCurrentPlaybackTime 301.2"));
    }

    // ---- Stalls ----

    void stallTicks()
    {
        QVERIFY(open("1001"));
        playAt(100);
        // A pause of the user's never starts the counter.
        m_session->playPauseVideo();
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        QVERIFY(!m_session->isStallCounterRunning());
        m_session->playPauseVideo();
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        // A stall does; each tick asks the player to play.
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStateStalled);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        QVERIFY(m_session->isStallCounterRunning());
        QVERIFY(m_session->isSpinning());
        m_clock.advance(0); // the first load's own step
        m_fake->clearCalls();
        // Three tick lengths give exactly three calls to play and a count of 3, so each tick asks
        // once.
        m_clock.advance(3 * PlayerSession::kStallTickMs);
        QCOMPARE(m_fake->callCount("play"), 3);
        QCOMPARE(m_session->countTimePause(), 3);
        // Playing for 2 s ends the count.
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        // Playing alone does not end the count; it must last until the re-check, so a stream that
        // starts and stops again keeps its stall.
        m_clock.advance(PlayerSession::kRecheckMs);
        QVERIFY(!m_session->isStallCounterRunning());
        QVERIFY(!m_session->isRetrying());
        QVERIFY(!m_session->isSpinning());
    }

    // A stall that recovers just before the count ends leaves no error behind: the
    // eleventh tick says nothing while playing, and the re-check clears what was said.
    void recoveredStallLeavesNoError_data()
    {
        QTest::addColumn<int>("recoverAtMs"); // after the stall began
        // Ticks come a second apart, so the eleventh is due 11000 ms into the stall. 10500
        // recovers just before it and 11500 just after, when an error may already have been put
        // up.
        QTest::newRow("before the eleventh tick") << 10500;
        QTest::newRow("after the eleventh tick") << 11500;
    }
    void recoveredStallLeavesNoError()
    {
        QFETCH(int, recoverAtMs);
        QVERIFY(open("1001"));
        playAt(5, 10);
        // Lets a full re-check pass while playing, so the stall below begins from settled
        // playback.
        m_clock.advance(PlayerSession::kRecheckMs);
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStateStalled);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        QVERIFY(m_session->isStallCounterRunning());
        m_clock.advance(recoverAtMs);
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        m_clock.advance(PlayerSession::kRecheckMs);
        QVERIFY(!m_session->isStallCounterRunning());
        // The message must be gone as well as the spinner, otherwise the film would play on under
        // an old error text.
        QCOMPARE(m_session->statusMessage(), QString());
        QVERIFY(!m_session->viewState().disconnected);
        QVERIFY(!m_session->isSpinning());
    }

    void eleventhTick_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<QString>("alert");
        // 600 of 3600 s leaves 3000 s to play, and the eleventh tick starts playback again.
        QTest::newRow("first season, 40 min left") << 0 << 600.0 << true << true << "";
        // 3200 of 3600 s leaves 400 s. So near the end the session gives up with a status message,
        // without an alert.
        QTest::newRow("first season, last 500 s") << 0 << 3200.0 << true << false << "";
        // Index 3 is the fourth and last season. It is not restarted although 3000 s are left, as
        // in the first row.
        QTest::newRow("last season") << 3 << 600.0 << true << false << "";
        QTest::newRow("offline") << 0 << 600.0 << false << false
                                 << "Error / Can not connect to server. Please check your network "
                                    "or change other server";
    }

    void eleventhTick()
    {
        QFETCH(int, season);
        QFETCH(double, position);
        QFETCH(bool, online);
        QFETCH(bool, restarted);
        QFETCH(QString, alert);
        QVERIFY(open("1006", season, 0)); // a series with four seasons
        playAt(position, 3600);
        g_reach->setStatus(online ? Reachability::ReachableViaWiFi : Reachability::NotReachable);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        // The counter must last through kStallTicks ticks and end on the one after, so both sides
        // of the limit are checked.
        m_clock.advance(PlayerSession::kStallTicks * PlayerSession::kStallTickMs);
        QVERIFY(m_session->isStallCounterRunning());
        QVERIFY(!m_session->isClockRunning());
        m_clock.advance(PlayerSession::kStallTickMs);
        QVERIFY(!m_session->isStallCounterRunning());
        QCOMPARE(m_session->countTimePause(), 0);
        QCOMPARE(m_session->isClockRunning(), restarted); // play() restarts the clock
        // value(0) gives an empty string when there is no alert, so an empty column also states
        // that the first alert is absent.
        QCOMPARE(alerts().value(0), alert);
        if (!restarted) {
            QVERIFY(!m_session->isSpinning()); // never a spinner without a message
            QVERIFY(!m_session->statusMessage().isEmpty());
        }
        if (!online) {
            // The alert is not repeated until playing resumed.
            m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
            m_clock.advance(20 * PlayerSession::kStallTickMs);
            QCOMPARE(alerts().size(), 1);
        }
    }

    // ---- Errors ----

    void errorKinds_data()
    {
        // The kind travels as an int, since a data column needs a type known to Qt's meta-object
        // system. It is cast back when the error is built.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("network") << int(MoviePlayerError::NetworkError) << "Notice"
                                 << "The network is too slow. Please check your network";
        QTest::newRow("resource") << int(MoviePlayerError::ResourceError) << "Notice"
                                  << "Can not play video. Please try again later";
        QTest::newRow("format") << int(MoviePlayerError::FormatError) << "Notice"
                                << "Can not play video. Please try again later";
        QTest::newRow("link") << int(MoviePlayerError::LinkFailure) << "Notice"
                              << "Can not play video. Please try again later";
        // Here the backend's own text is shown, without a title. The other kinds replace it with a
        // general message.
        QTest::newRow("access") << int(MoviePlayerError::AccessDenied) << ""
                                << "Forbidden by host";
    }

    void errorKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QVERIFY(open("1001"));
        playAt(10);
        m_fake->finishPlayback(
            MoviePlayer::FinishReasonPlaybackError,
            MoviePlayerError { MoviePlayerError::Kind(kind), QStringLiteral("Forbidden by host") });
        // The whole list is compared, so a second alert for the same error would fail the test.
        QCOMPARE(alerts(), QStringList { title + " / " + message });
        QVERIFY(!m_session->isSpinning());
        // A link without a "type" is reported with the label "youtube".
        QVERIFY(waitFor([&] {
            const QString report = lastForm("/content/report_error", "description");
            // The report carries the backend's text for every kind, including those where the
            // alert shows a general message.
            return report.contains("Forbidden by host") && report.contains("youtube");
        }));
    }

    // ---- Episodes ----

    void episodeEnd_data()
    {
        QTest::addColumn<QString>("filmId");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode"); // -1: the season's last
        QTest::addColumn<QString>("nextEpisodeId"); // empty: nothing loads
        // The ids are built from film, season and episode: "10060102" is film 1006, season 01,
        // episode 02. The last episode of season 01 is followed by "10060201", the first of season
        // 02.
        QTest::newRow("middle of a season") << "1006" << 0 << 0 << "10060102";
        QTest::newRow("last of a season") << "1006" << 0 << -1 << "10060201";
        QTest::newRow("last of all") << "1006" << 3 << -1 << "";
        QTest::newRow("a film") << "1001" << 0 << 0 << "";
    }

    void episodeEnd()
    {
        QFETCH(QString, filmId);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, nextEpisodeId);
        const auto probe = film(filmId);
        QVERIFY(probe);
        if (episode < 0)
            episode = int(probe->seasonAt(season)->size()) - 1;
        // The end of a season is looked up from its size, so the rows do not depend on how many
        // episodes it has.
        QVERIFY(open(filmId, season, episode));
        const QString before = m_session->currentEpisode()->getID();
        const QUrl first = m_fake->contentURL();
        playAt(3590);
        m_fake->setCurrentTime(3600);
        m_fake->clearCalls();
        // The number of link requests so far. If it is the same later, no further link was asked
        // for.
        const int asked = m_demo.lastRequest("/content/download").value("count").toInt();
        // As the backend does: stopped at its end, then the news of the end.
        m_fake->setPlaybackState(MoviePlayer::PlaybackStateStopped);
        m_fake->finishPlayback(MoviePlayer::FinishReasonPlaybackEnded);
        if (nextEpisodeId.isEmpty()) {
            // Nothing follows: it holds at its end, however long nobody looks.
            if (m_fake->callCount("pause") > 0)
                m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
            m_clock.advance(3 * PlayerSession::kStallTickMs);
            // Lets pending events through between the two clock steps, so a late reaction to the
            // end would still be caught by the checks below.
            QVERIFY(settleEvents());
            m_clock.advance(20 * PlayerSession::kStallTickMs);
            QCOMPARE(m_fake->callCount("play"), 0);
            QVERIFY(!m_session->isStallCounterRunning());
            QVERIFY(!m_session->isSpinning());
            QCOMPARE(m_demo.lastRequest("/content/download").value("count").toInt(), asked);
            QCOMPARE(m_session->currentEpisode()->getID(), before);
            // Watched to the end, and saved so.
            const WatchPositionSaver::Snapshot shot = m_session->snapshot();
            // The position saved is the full length of 3600, not the 3590 the clock last saw while
            // playing.
            QCOMPARE(shot.position, 3600.0);
            QCOMPARE(shot.length, 3600.0);
            // The play button starts it again.
            m_session->playPauseVideo();
            QCOMPARE(m_fake->callCount("play"), 1);
            return;
        }
        // The current episode changes only once the new link is taken into use.
        QCOMPARE(m_session->currentEpisode()->getID(), before);
        // The calls were cleared above, so one setContentURL means the next episode's content has
        // been set.
        QVERIFY(waitFor([&] { return m_fake->callCount("setContentURL") > 0; }, 15000));
        QCOMPARE(lastForm("/content/download", "episode_id"), nextEpisodeId);
        QCOMPARE(m_session->currentEpisode()->getID(), nextEpisodeId);
        // Characters 4 and 5 of the id are the one-based season: "10060201" gives "02", so index 1
        // is expected.
        QCOMPARE(m_session->currentSeason(), nextEpisodeId.mid(4, 2).toInt() - 1);
        QVERIFY(m_fake->contentURL() == first || m_fake->contentURL().isValid());
    }

    void stepping_data()
    {
        QTest::addColumn<QString>("filmId");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // -1: nothing loads
        QTest::addColumn<QString>("toast");
        QTest::newRow("series next") << "1006" << true << 3 << 4 << "Loading the next episode";
        // A tv show lists its newest episode first, so the next one has the lower index: from 3 to
        // 2. A series counts upwards, from 3 to 4.
        QTest::newRow("tv show next is newer")
            << "1009" << true << 3 << 2 << "Loading the next episode";
        QTest::newRow("series previous") << "1006" << false << 1 << 0 << "";
        // Before index 0 there is nothing. The user gets a toast, and no link is requested.
        QTest::newRow("series previous at first")
            << "1006" << false << 0 << -1 << "This is the first episode";
        QTest::newRow("tv show previous is older") << "1009" << false << 3 << 4 << "";
    }

    void stepping()
    {
        QFETCH(QString, filmId);
        QFETCH(bool, next);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, toast);
        QVERIFY(open(filmId, 0, from));
        QCOMPARE(m_session->getIndexFilm(), from);
        const auto record = m_session->film();
        const int asked = m_demo.lastRequest("/content/download").value("count").toInt();
        m_fake->clearCalls();
        if (next)
            m_session->upOneEp();
        else
            m_session->downOneEp();
        // value(0) is empty without a toast, so the rows for stepping back also check that nothing
        // is announced.
        QCOMPARE(m_navigator.toasts().value(0), toast);
        if (to < 0) {
            QVERIFY(settleEvents());
            QCOMPARE(m_demo.lastRequest("/content/download").value("count").toInt(), asked);
            return;
        }
        QVERIFY(waitFor([&] { return m_fake->callCount("setContentURL") > 0; }, 15000));
        QCOMPARE(lastForm("/content/download", "episode_id"), record->episodeAt(0, to)->getID());
        QCOMPARE(m_session->getIndexFilm(), to);
        // A resume point left over from the episode before would start the new one in the middle.
        QCOMPARE(m_session->lastDuration(), 0.0);
    }

    void nextSeasonPlaysDownloadedFile()
    {
        const auto probe = film("1006");
        QVERIFY(probe);
        // Opens at the season's last episode, so one step has to cross into the next season, where
        // the stored file is.
        const int last = int(probe->seasonAt(0)->size()) - 1;
        storeDownloaded("1006", "10060201");
        QVERIFY(open("1006", 0, last));
        const int asked = m_demo.lastRequest("/content/download").value("count").toInt();
        m_session->upOneEp();
        // Checked without waiting: a downloaded file needs no link request, so the content is set
        // within the call to upOneEp().
        QVERIFY(m_fake->contentURL().isLocalFile());
        QCOMPARE(m_fake->contentURL().fileName(), QStringLiteral("10060201.mp4"));
        QCOMPARE(m_session->currentSeason(), 1);
        QCOMPARE(m_demo.lastRequest("/content/download").value("count").toInt(), asked);
    }

    void episodeChangeTakesSubtitles()
    {
        // A series whose links carry a subtitle: each episode's file gets our own name.
        QString filmId;
        // Takes the first of these films whose detail says it has a Vietnamese subtitle, so the
        // test is not tied to one of them.
        for (const char *id : { "1006", "1007", "1008", "1016", "1017", "1018", "1026" }) {
            const auto probe = film(id);
            if (probe
                && probe->objectDict()
                        .value("data")
                        .toObject()
                        .value("vietnamese_subtitle")
                        .toString()
                    == "1") {
                filmId = id;
                break;
            }
        }
        QVERIFY(!filmId.isEmpty());
        QVERIFY(open(filmId, 0, 0));
        const QString first = m_session->currentEpisode()->getID();
        // The subtitle is fetched separately and can arrive after the content has started, so it
        // is waited for on its own.
        QVERIFY(waitFor([&] { return m_session->subPath() == SubtitleFiles::pathFor(first, "vi"); },
                        15000));
        QVERIFY(m_session->subPath().endsWith("/subtitles/" + first + ".vi.srt"));
        QVERIFY(QFileInfo(m_session->subPath()).size() > 0);
        m_session->upOneEp();
        // upOneEp() only asks for the link; the current episode changes when the link is used.
        // Reading the id earlier would still give the first one.
        QVERIFY(waitFor([&] { return m_session->currentEpisode()->getID() != first; }, 15000));
        const QString second = m_session->currentEpisode()->getID();
        QVERIFY(waitFor(
            [&] { return m_session->subPath() == SubtitleFiles::pathFor(second, "vi"); }, 15000));
    }

    // ---- Seeking and the play gate ----

    void backThirtySeconds_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("seek");
        // 20 - 30 would be -10, so the seek is held at 0. From 95 it goes to 65.
        QTest::newRow("near the start") << 20.0 << "setCurrentPlaybackTime 0";
        QTest::newRow("later") << 95.0 << "setCurrentPlaybackTime 65";
    }

    void backThirtySeconds()
    {
        QFETCH(double, position);
        QFETCH(QString, seek);
        QVERIFY(open("1001"));
        playAt(position);
        m_fake->clearCalls();
        m_session->backThirtySeconds();
        // The exact list also fixes the order: playback is paused before the seek and goes on
        // after it.
        QCOMPARE(m_fake->calls(), (QStringList { "pause", seek, "play" }));
    }

    void sliderSeek()
    {
        QVERIFY(open("1001"));
        playAt(100, 3600);
        m_fake->clearCalls();
        // The slider gives a fraction of the length: 0.5 of 3600 s is 1800 s, shown as "0:30:00".
        m_session->sliderDidChange(0.5);
        QVERIFY(m_fake->calls().contains("setCurrentPlaybackTime 1800"));
        QCOMPARE(m_session->currentTime(), QStringLiteral("0:30:00"));
        QCOMPARE(m_session->viewState().sliderFraction, 0.5);
        m_fake->clearCalls();
        m_session->sliderReleased();
        // Playback goes on only after kSliderReleaseMs, and the two steps check that limit to the
        // millisecond.
        m_clock.advance(PlayerSession::kSliderReleaseMs - 1);
        QCOMPARE(m_fake->callCount("play"), 0);
        m_clock.advance(1);
        QCOMPARE(m_fake->callCount("play"), 1);
    }

    void playGate()
    {
        QVERIFY(open("1001"));
        // Signs out after the content is open, so it is play() itself that has to stop and not the
        // link request.
        logIn(false);
        m_fake->clearCalls();
        QSignalSpy login(m_session.get(), &PlayerSession::loginRequested);
        m_session->play();
        QCOMPARE(m_fake->callCount("play"), 0);
        QCOMPARE(alerts(), QStringList { "Login / You need login to play" });
        // The second argument is the button: 1 is "Cancel" and must leave the login signal unsent,
        // 0 is "Login" and sends it once.
        QVERIFY(m_navigator.answerAlert(0, 1)); // "Cancel"
        QCOMPARE(login.size(), 0);
        m_navigator.clear();
        m_session->play();
        QVERIFY(m_navigator.answerAlert(0, 0)); // "Login"
        QCOMPARE(login.size(), 1);

        // A downloaded episode plays signed out, even offline.
        m_session.reset();
        g_reach->setStatus(Reachability::NotReachable);
        storeDownloaded("1001", "10010101");
        const auto record = film("1001", 0, 0);
        g_reach->setStatus(Reachability::NotReachable);
        session().openWithDetailFilm(record);
        // The file is taken into use during the open call, so nothing is waited for.
        QVERIFY(m_fake->contentURL().isLocalFile());
        m_fake->clearCalls();
        // The user is still signed out from above, so the downloaded file is what lets this play()
        // through.
        m_session->play();
        QCOMPARE(m_fake->callCount("play"), 1);
        logIn(true);
    }

    // A recent film opens through its fresh detail: when the service cannot give it,
    // the start never waits on nothing. A refusal plays the stored episode's link; a
    // transport error says so and stops the spinner.
    void recentWithoutItsDetail_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("plays");
        QTest::newRow("refused") << "code" << true;
        QTest::newRow("transport error") << "http500" << false;
    }
    void recentWithoutItsDetail()
    {
        QFETCH(QString, fault);
        QFETCH(bool, plays);
        const auto record = film("1001", 0, 0);
        QVERIFY(record);
        record->setIsRecent(true);
        // Set after the record has been taken, so it strikes the session's own request for a fresh
        // detail.
        QVERIFY(m_demo.setFault("/content/detail", fault));
        PlayerSession &s = session();
        s.openWithDetailFilm(record);
        // Holds in both rows, since an alert ends the wait as well as a content. What must not
        // happen is that neither of them comes.
        QVERIFY2(waitForStart(), "the start waits on nothing");
        if (plays) {
            QVERIFY2(m_fake->contentURL().path().endsWith("/media/sample.mp4"),
                     qPrintable(m_fake->contentURL().toString()));
            QVERIFY(alerts().isEmpty());
        } else {
            QVERIFY(m_fake->contentURL().isEmpty());
            QCOMPARE(alerts(),
                     QStringList { "Network error / Can not connect to server. "
                                   "Please check your network" });
            QVERIFY(!s.isSpinning());
            QVERIFY(!s.statusMessage().isEmpty());
        }
    }

    void offlineNotDownloaded()
    {
        const auto record = film("1001", 0, 0);
        g_reach->setStatus(Reachability::NotReachable);
        session().openWithDetailFilm(record);
        // The alert is up as soon as the open call returns: offline and without a file, no request
        // is waited for.
        QCOMPARE(
            alerts(),
            QStringList { "Network error / Can not connect to server. Please check your network" });
        QVERIFY(!m_session->isSpinning());
        QVERIFY(m_fake->contentURL().isEmpty());
    }

    // A downloaded episode played offline takes the subtitle fetched when it
    // played online, though its row never recorded the file, and offers it.
    void offlineDownloadedSubtitles_data()
    {
        QTest::addColumn<QString>("rowName"); // the row's subtitle_vi
        QTest::addColumn<QString>("onDisk"); // language of the file under our name
        QTest::addColumn<QString>("shown"); // file name shown; empty: none
        QTest::newRow("row names nothing, vi on disk") << ""
                                                       << "vi"
                                                       << "10010101.vi.srt";
        QTest::newRow("row names nothing, en on disk") << ""
                                                       << "en"
                                                       << "10010101.en.srt";
        QTest::newRow("row names its file") << "10010101.vi.srt"
                                            << "vi"
                                            << "10010101.vi.srt";
        // A name in the row is not enough. If the file is not on disk, no subtitle is shown and
        // the picker is not offered.
        QTest::newRow("row names a missing file") << "gone.srt"
                                                  << ""
                                                  << "";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
    }

    void offlineDownloadedSubtitles()
    {
        QFETCH(QString, rowName);
        QFETCH(QString, onDisk);
        QFETCH(QString, shown);
        const auto record = film("1001", 0, 0);
        QVERIFY(record);
        storeDownloaded("1001", "10010101", rowName);
        if (!onDisk.isEmpty())
            writeFile(SubtitleFiles::pathFor("10010101", onDisk),
                      "1\n00:00:00,000 --> 00:00:09,000\nXin chào\n");
        g_reach->setStatus(Reachability::NotReachable);
        PlayerSession &player = session();
        // Connected before the film opens, because a local file takes its subtitle during that
        // call.
        QSignalSpy subtitles(&player, &PlayerSession::subtitleChanged);
        player.openWithDetailFilm(record);
        QVERIFY(m_fake->contentURL().isLocalFile());
        QVERIFY(alerts().isEmpty());
        // An empty path has an empty file name, so the same comparison serves the rows without a
        // subtitle.
        QCOMPARE(QFileInfo(player.subPath()).fileName(), shown);
        QCOMPARE(player.canChooseSubtitle(), !shown.isEmpty());
        // The signal must also come when there is no subtitle, carrying an empty path, so a
        // listener is told either way.
        QVERIFY(!subtitles.isEmpty());
        QCOMPARE(QFileInfo(subtitles.last().value(0).toString()).fileName(), shown);
        if (shown.isEmpty())
            return;
        // The CC picker's row brings the same file back, without a fetch.
        subtitles.clear();
        // Puts an empty path last in the spy, so the next check can pass only if chooseSubtitle()
        // sends the file again.
        Q_EMIT player.subtitleChanged(QString());
        player.chooseSubtitle(player.listSubLang().first().toObject());
        QCOMPARE(QFileInfo(subtitles.last().value(0).toString()).fileName(), shown);
        // A file address the session did not offer is not taken.
        subtitles.clear();
        player.chooseSubtitle(QJsonObject { { "url", "file:///etc/passwd" } });
        QVERIFY(subtitles.isEmpty());
    }

    // ---- Saving ----

    void savingFieldsAndOrder()
    {
        QVERIFY(open("1001"));
        QImage frame(64, 36, QImage::Format_RGB32);
        frame.fill(Qt::red);
        m_fake->setThumbnail(frame);
        playAt(754.6, 5400);
        // The service fails: the local row stays.
        QVERIFY(m_demo.setFault("/content/user_setting", "http500"));
        QSignalSpy closed(m_session.get(), &PlayerSession::closeRequested);
        // Created before the request goes out, so the reply cannot be missed.
        ReplyWatch replies;
        m_session->backView();
        QCOMPARE(closed.size(), 1);
        const auto recent = JXDatabaseHelper::getMyRecentWithRecentId("1001");
        QVERIFY(recent); // written before the request went out
        // Seconds are cut, not rounded: 754.6 is stored as "754.000000".
        QCOMPARE(recent->lastDuration(), std::optional<QString>("754.000000"));
        QCOMPARE(recent->duration(), std::optional<QString>("5400.000000"));
        QCOMPARE(recent->id_episode(), std::optional<QString>("10010101"));
        QCOMPARE(recent->id_season(), std::optional<QString>("0"));
        const QString thumb = QDir::cleanPath(DataRoot::documentsPath()) + "/1001.jpg";
        QCOMPARE(recent->thumb(), std::optional<QString>(thumb));
        QVERIFY(QFileInfo::exists(thumb));
        // The one notice comes from the local write, before the service has answered.
        QCOMPARE(m_finishNotices, 1);
        const auto row = JXDatabaseHelper::getOneEpisodeRowFromEpID("10010101");
        QVERIFY(row);
        QCOMPARE(row->lastDuration, StoreText("754.000000"));
        QVERIFY(waitFor([&] { return m_demo.serviceLog().contains("/content/user_setting 500"); }));
        // The service log shows only that a 500 was sent. The reply must also have come back
        // before it makes sense to check that the local row stayed.
        QVERIFY(replies.waitFor("/content/user_setting"));
        QVERIFY(JXDatabaseHelper::getMyRecentWithRecentId("1001"));
        QCOMPARE(m_finishNotices, 1); // no second notice without an answer
    }

    void savingAnsweredPostsAgain()
    {
        QVERIFY(open("1001"));
        playAt(30, 5400);
        bool synced = false;
        // Returns once the local row is written, with the first notice already sent. The callback
        // runs later, when the service has answered, and the second notice goes with that answer.
        QVERIFY(m_session->saveEpisodeOnCompleteBlock([&] { synced = true; }));
        QCOMPARE(m_finishNotices, 1);
        QVERIFY(waitFor([&] { return synced; }));
        QCOMPARE(m_finishNotices, 2);
    }

    void unsetClockSavesNothing()
    {
        const auto record = film("1001", 0, 0);
        QVERIFY(record);
        storeDownloaded("1001", "10010101");
        // Works on a copy of the row and gives it a known position, so an overwrite with zero
        // would show.
        EpisodeRow stored = *JXDatabaseHelper::getOneEpisodeRowFromEpID("10010101");
        stored.lastDuration = QStringLiteral("1234.000000");
        JXDatabaseHelper::saveOneEpisode(stored, *JXDatabaseHelper::getFilmFromFilmID("1001"));
        session().openWithDetailFilm(record);
        m_fake->setCurrentTime(0);
        bool synced = false;
        QVERIFY(m_session->saveEpisodeOnCompleteBlock([&] { synced = true; }));
        // Checked without waiting: with the position at zero no request is made, so the callback
        // has already run when the call returns. The answer is still yes.
        QVERIFY(synced);
        QVERIFY(!JXDatabaseHelper::getMyRecentWithRecentId("1001"));
        QCOMPARE(JXDatabaseHelper::getOneEpisodeRowFromEpID("10010101")->lastDuration,
                 StoreText("1234.000000"));
        QCOMPARE(m_finishNotices, 0);
        // Without a film id nothing is saved and the answer is no.
        WatchPositionSaver::Snapshot none;
        QVERIFY(!WatchPositionSaver::sharedInstance().save(none));
    }

    void subtitleFiles_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("episodeId");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("stored");
        QTest::newRow("fetched") << "/media/subs/sample.vi.srt"
                                 << "10010101" << false << true;
        QTest::newRow("existing, not fetched again") << "/media/subs/sample.vi.srt"
                                                     << "10010101" << true << true;
        QTest::newRow("404") << "/media/subs/missing.srt"
                             << "10010101" << false << false;
        QTest::newRow("empty address") << ""
                                       << "10010101" << false << false;
        // An id containing path parts must not become a file name, so nothing is fetched and the
        // callback gets an empty path.
        QTest::newRow("hostile id") << "/media/subs/sample.vi.srt"
                                    << "../../x" << false << false;
    }

    void subtitleFiles()
    {
        QFETCH(QString, address);
        QFETCH(QString, episodeId);
        QFETCH(bool, existing);
        QFETCH(bool, stored);
        storeDownloaded("1001", "10010101", "old.srt");
        const QString expected = SubtitleFiles::pathFor(episodeId, "vi");
        if (existing)
            writeFile(expected, "kept");
        // A failed download answers with an empty path, so the start value has to be something
        // else for waitFor() to notice the answer.
        QString path = QStringLiteral("unset");
        QObject context;
        // The empty address is passed on as it is; building it through m_demo.url() could turn it
        // into a real one.
        SubtitleFiles::download(address.isEmpty() ? QString() : m_demo.url(address).toString(),
                                episodeId, "vi", &context,
                                [&](const QString &result) { path = result; });
        QVERIFY(waitFor([&] { return path != QLatin1String("unset"); }, 15000));
        const auto row = JXDatabaseHelper::getOneEpisodeRowFromEpID("10010101");
        if (stored) {
            QCOMPARE(path, expected);
            // The row gets the bare file name, while the callback gets the full path.
            QCOMPARE(row->subtitle_vi, StoreText("10010101.vi.srt"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray body = file.readAll();
            // The word "kept" can only come from the file written above, so finding it shows that
            // nothing was fetched over it. A fetched file is recognised by the arrow in its time
            // lines.
            QVERIFY(existing ? body == "kept" : body.contains("-->"));
        } else {
            QVERIFY(path.isEmpty());
            QCOMPARE(row->subtitle_vi, StoreText("old.srt")); // unchanged
            QVERIFY(!QDir(DataRoot::documentsPath()).exists("x.vi.srt"));
        }
    }
};

// Supplies main() and runs the private slots of the class as tests. The moc file is included below
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPlayerSession)
#include "tst_player_session.moc"
