#include "SpinLoop.h"
#include "player/PlayerTestUtil.h"
#include "support/DemoService.h"

#include "core/playback/QtMoviePlayer.h"
#include "core/playback/VideoFrameFeed.h"
#include "support/FakeMoviePlayer.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>
#include <memory>

#include <dlfcn.h>
#include <glib.h>

namespace {

// Shorter than the default so a stall shows well inside the demo's; the player
// does not count a busy machine's hiccup as one.
constexpr int kStallCheckMs = 300;
// Ceilings for waits: generous, since a loaded machine starves the pipeline.
constexpr int kLoadTimeoutMs = 30000;
constexpr int kProgressTimeoutMs = 20000;
// How long to watch for a repeated report after the first (the backend's
// repeats come within milliseconds).
constexpr int kEchoMs = 400;
// Seeks in a row on an HTTP film: each cancels the source's request in flight.
constexpr int kRapidSeeks = 100;

// Every event of a player, in order, as short lines ("state 1", "load 3",
// "duration", "ready", "source", "finish 1 link").
struct Events
{
    QStringList lines;
    QList<MoviePlayerError> failures;
    QElapsedTimer clock;
    qint64 stalledAt = -1; // ms since attach
    qint64 resumedAt = -1;
    double stalledPosition = -1; // s
    double resumedPosition = -1;
    // When the picture last moved before the stall was reported, by sampling.
    QTimer sampler;
    double sampledPosition = -1;
    qint64 movedAt = -1;
    qint64 frozeAt = -1;

    void attach(MoviePlayer *player)
    {
        clock.start();
        sampler.setInterval(10);
        QObject::connect(&sampler, &QTimer::timeout, player, [this, player] {
            const double position = player->currentPlaybackTime();
            if (position != sampledPosition) {
                sampledPosition = position;
                movedAt = clock.elapsed();
            }
        });
        sampler.start();
        QObject::connect(player, &MoviePlayer::playbackStateDidChange, player, [this, player] {
            lines << QStringLiteral("state %1").arg(player->playbackState());
        });
        QObject::connect(player, &MoviePlayer::loadStateDidChange, player, [this, player] {
            lines << QStringLiteral("load %1").arg(player->loadState().toInt());
            if (player->isStalled() && stalledAt < 0) {
                stalledAt = clock.elapsed();
                frozeAt = movedAt;
                stalledPosition = player->currentPlaybackTime();
            } else if (!player->isStalled() && stalledAt >= 0 && resumedAt < 0) {
                resumedAt = clock.elapsed();
                resumedPosition = player->currentPlaybackTime();
            }
        });
        QObject::connect(player, &MoviePlayer::durationAvailable, player,
                         [this] { lines << QStringLiteral("duration"); });
        QObject::connect(player, &MoviePlayer::readyForDisplayDidChange, player,
                         [this] { lines << QStringLiteral("ready"); });
        QObject::connect(player, &MoviePlayer::sourceTypeAvailable, player,
                         [this] { lines << QStringLiteral("source"); });
        QObject::connect(player, &MoviePlayer::playbackDidFinish, player,
                         [this](MoviePlayer::FinishReason reason, const MoviePlayerError &error) {
                             lines << QStringLiteral("finish %1 %2")
                                          .arg(reason)
                                          .arg(MoviePlayerError::kindName(error.kind));
                             if (error.isError())
                                 failures << error;
                         });
    }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : lines)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

// GStreamer's warnings and criticals while it lives: they go to GLib's log,
// which Qt's message handler never sees.
class GStreamerComplaints
{
public:
    GStreamerComplaints()
        : m_handler(g_log_set_handler(
            "GStreamer", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), record, this))
    {
    }
    ~GStreamerComplaints() { g_log_remove_handler("GStreamer", m_handler); }
    Q_DISABLE_COPY_MOVE(GStreamerComplaints)

    QStringList said()
    {
        QMutexLocker lock(&m_mutex);
        return m_said;
    }

private:
    // On whatever thread complains.
    static void record(const gchar *, GLogLevelFlags, const gchar *message, gpointer self)
    {
        auto *complaints = static_cast<GStreamerComplaints *>(self);
        QMutexLocker lock(&complaints->m_mutex);
        complaints->m_said << QString::fromUtf8(message);
    }

    QMutex m_mutex;
    QStringList m_said;
    guint m_handler;
};

// A loopback port nobody listens on.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

class TestMoviePlayer : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;

    std::unique_ptr<QtMoviePlayer> makePlayer(Events &events)
    {
        auto player = std::make_unique<QtMoviePlayer>();
        player->setStallCheckInterval(kStallCheckMs);
        events.attach(player.get());
        return player;
    }
    // The demo's 10 s film, sought near its end and played out; its end told.
    bool playToTheEnd(QtMoviePlayer &player, const Events &events)
    {
        player.setContentURL(m_demo.url(QStringLiteral("/media/sample.mp4")));
        player.setCurrentPlaybackTime(8.8);
        if (!spinUntil([&] { return events.count(QStringLiteral("finish")) > 0; }, kLoadTimeoutMs))
            return false;
        spinFor(kEchoMs);
        return true;
    }
    // What the backend really plays; ours answers with a queued seek's target.
    static qint64 backendPosition(const QtMoviePlayer &player)
    {
        return player.mediaPlayer()->position();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_demo.start()); }
    void init() { QVERIFY(m_demo.reset()); }

    void playsByItselfOnceLoaded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("sourceType");
        QTest::newRow("mp4") << "/media/sample.mp4" << int(MoviePlayer::SourceTypeFile);
        QTest::newRow("hls") << "/media/hls/index.m3u8" << int(MoviePlayer::SourceTypeStreaming);
    }
    void playsByItselfOnceLoaded()
    {
        QFETCH(QString, path);
        QFETCH(int, sourceType);
        Events events;
        auto player = makePlayer(events);
        QVERIFY(player->shouldAutoplay());
        QCOMPARE(player->duration(), 0.0);

        player->setContentURL(m_demo.url(path));
        QVERIFY(spinUntil(
            [&] { return player->isReadyForDisplay() && player->currentPlaybackTime() > 0.3; },
            kLoadTimeoutMs));
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePlaying);
        QCOMPARE(player->currentPlaybackRate(), 1.0);
        QVERIFY2(qAbs(player->duration() - 10.0) < 0.5,
                 qPrintable(QString::number(player->duration())));
        QVERIFY(player->loadState().testFlag(MoviePlayer::LoadStatePlayable));
        QCOMPARE(int(player->movieSourceType()), sourceType);
        QCOMPARE(player->playableDuration(), player->duration());
        QCOMPARE(player->thumbnailImageAtTime(player->currentPlaybackTime()).size(),
                 QSize(640, 360));
        for (const char *once : { "duration", "ready", "source" })
            QCOMPARE(events.count(QLatin1String(once)), 1);

        const double before = player->currentPlaybackTime();
        QVERIFY(spinUntil([&] { return player->currentPlaybackTime() > before + 0.3; },
                          kProgressTimeoutMs));

        // Releasing the content is neither an end nor a failure.
        player->setContentURL(QUrl());
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStateStopped);
        QCOMPARE(player->duration(), 0.0);
        QVERIFY(!player->isReadyForDisplay());
        spinFor(kEchoMs);
        QCOMPARE(events.count(QStringLiteral("finish")), 0);
    }

    void withoutAutoplayWaitsForPlay()
    {
        Events events;
        auto player = makePlayer(events);
        player->setShouldAutoplay(false);
        player->setContentURL(m_demo.url(QStringLiteral("/media/sample.mp4")));
        QVERIFY(
            spinUntil([&] { return player->loadState().testFlag(MoviePlayer::LoadStatePlayable); },
                      kLoadTimeoutMs));
        spinFor(2 * kStallCheckMs);
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStateStopped);
        QCOMPARE(player->currentPlaybackRate(), 0.0);
        QCOMPARE(backendPosition(*player), 0);

        player->play();
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePlaying);
        QVERIFY(spinUntil([&] { return player->currentPlaybackTime() > 0.3; }, kProgressTimeoutMs));
    }

    // The backend drops a seek made before it can seek; ours keeps it.
    void seekLands_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("when");
        QTest::newRow("mp4, before loading") << "/media/sample.mp4"
                                             << "before";
        QTest::newRow("mp4, initial time") << "/media/sample.mp4"
                                           << "initial";
        QTest::newRow("mp4, while playing") << "/media/sample.mp4"
                                            << "playing";
        QTest::newRow("hls, before loading") << "/media/hls/index.m3u8"
                                             << "before";
        QTest::newRow("hls, while playing") << "/media/hls/index.m3u8"
                                            << "playing";
    }
    void seekLands()
    {
        QFETCH(QString, path);
        QFETCH(QString, when);
        constexpr double target = 6.0;
        Events events;
        auto player = makePlayer(events);
        if (when == QLatin1String("initial"))
            player->setInitialPlaybackTime(target);
        player->setContentURL(m_demo.url(path));
        if (when == QLatin1String("before")) {
            player->setCurrentPlaybackTime(target);
            QCOMPARE(player->currentPlaybackTime(), target);
        } else if (when == QLatin1String("playing")) {
            QVERIFY(spinUntil([&] { return player->currentPlaybackTime() > 0.3; }, kLoadTimeoutMs));
            player->setCurrentPlaybackTime(target);
        }

        // Landed, and playing on from there (a busy machine may hold the
        // target for a while first).
        QVERIFY(spinUntil(
            [&] { return player->isReadyForDisplay() && backendPosition(*player) > target * 1000; },
            kLoadTimeoutMs));
        const qint64 position = backendPosition(*player);
        QVERIFY2(position < (target + 2) * 1000, qPrintable(QString::number(position)));
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePlaying);
        QCOMPARE(events.count(QStringLiteral("finish")), 0);
    }

    // Seeks in quick succession while an HTTP film plays, pauses and plays again.
    // Each cancels the source's request in flight, which libsoup 3.2 now and then
    // answers with a crash; the source runs on 2.4. The player comes through and
    // plays on from the last seek.
    void rapidSeeksOverHttp()
    {
        Events events;
        auto player = makePlayer(events);
        player->setContentURL(m_demo.url(QStringLiteral("/media/sample.mp4")));
        QVERIFY(spinUntil([&] { return player->isReadyForDisplay(); }, kLoadTimeoutMs));
        QRandomGenerator random(7);
        for (int i = 0; i < kRapidSeeks; ++i) {
            player->setCurrentPlaybackTime(random.bounded(9000) / 1000.0);
            if (i % 3 == 0) {
                player->pause();
                spinFor(random.bounded(20));
                player->play();
            }
            spinFor(random.bounded(15));
        }
        player->setCurrentPlaybackTime(2.0);
        QVERIFY(spinUntil(
            [&] {
                return player->playbackState() == MoviePlayer::PlaybackStatePlaying
                    && backendPosition(*player) > 2000;
            },
            kLoadTimeoutMs));
        QCOMPARE(events.failures.size(), 0);

        void *soup3 = dlopen("libsoup-3.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        void *soup2 = dlopen("libsoup-2.4.so.1", RTLD_LAZY | RTLD_NOLOAD);
        const bool onSoup2 = soup2 && !soup3;
        for (void *handle : { soup2, soup3 }) {
            if (handle)
                dlclose(handle);
        }
        QVERIFY2(onSoup2, "the HTTP source should run on libsoup 2.4");
    }

    // A seek past the content's end (the backend refuses it with a critical and
    // plays on from where it is) goes to the end: the film ends, once.
    void seekPastTheEndGoesToTheEnd_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("initial time") << "initial";
        QTest::newRow("while playing") << "playing";
    }
    void seekPastTheEndGoesToTheEnd()
    {
        QFETCH(QString, when);
        constexpr double pastTheEnd = 1200.0;
        GStreamerComplaints complaints;
        Events events;
        auto player = makePlayer(events);
        if (when == QLatin1String("initial"))
            player->setInitialPlaybackTime(pastTheEnd);
        player->setContentURL(m_demo.url(QStringLiteral("/media/sample.mp4")));
        if (when == QLatin1String("playing")) {
            QVERIFY(spinUntil(
                [&] { return player->isReadyForDisplay() && player->currentPlaybackTime() > 0.3; },
                kLoadTimeoutMs));
            player->setCurrentPlaybackTime(pastTheEnd);
        }
        QVERIFY(
            spinUntil([&] { return events.count(QStringLiteral("finish")) > 0; }, kLoadTimeoutMs));
        spinFor(kEchoMs);
        QCOMPARE(events.lines.filter(QStringLiteral("finish")),
                 QStringList { QStringLiteral("finish 0 none") });
        QCOMPARE(complaints.said(), QStringList());
    }

    void endIsReportedOncePerPlaythrough()
    {
        Events events;
        auto player = makePlayer(events);
        QVERIFY(playToTheEnd(*player, events));
        QCOMPARE(events.count(QStringLiteral("finish")), 1);
        QCOMPARE(events.lines.filter(QStringLiteral("finish")),
                 QStringList { QStringLiteral("finish 0 none") });
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStateStopped);
        QCOMPARE(player->currentPlaybackRate(), 0.0);
        QVERIFY(!player->isStalled());

        // Played again, it ends again, once more.
        player->play();
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePlaying);
        player->setCurrentPlaybackTime(9.0);
        QVERIFY(
            spinUntil([&] { return events.count(QStringLiteral("finish")) > 1; }, kLoadTimeoutMs));
        spinFor(kEchoMs);
        QCOMPARE(events.count(QStringLiteral("finish")), 2);
        QCOMPARE(events.count(QStringLiteral("finish 0")), 2);
    }

    // Qt 6.4's sink shows a picture it takes after the end as no picture; a busy machine
    // hands the last ones over that late. The last picture stays; a content let go
    // takes it away.
    void lateEmptyPictureAfterTheEndKeepsTheLast()
    {
        Events events;
        auto player = makePlayer(events);
        QVERIFY(playToTheEnd(*player, events));
        QVideoSink *sink = player->videoSink();
        const qint64 last = sink->videoFrame().startTime();
        QVERIFY(sink->videoFrame().isValid());
        const auto emptyFrame = [sink] {
            QMetaObject::invokeMethod(
                sink, [sink] { sink->setVideoFrame(QVideoFrame()); }, Qt::BlockingQueuedConnection);
        };
        emptyFrame(); // as Qt's sink does for a picture after the end
        QVERIFY(spinUntil([&] { return sink->videoFrame().isValid(); }, kProgressTimeoutMs));
        QCOMPARE(sink->videoFrame().startTime(), last);

        player->setContentURL({});
        emptyFrame();
        spinFor(kEchoMs);
        QVERIFY(!sink->videoFrame().isValid());
    }

    // After the end the picture holds the last frame: a pause keeps it and the
    // position, and a seek back shows the picture at its new time, held there
    // until play goes on from it.
    void afterTheEndThePictureHolds()
    {
        Events events;
        auto player = makePlayer(events);
        QVERIFY(playToTheEnd(*player, events));
        const QImage last = player->thumbnailImageAtTime(0);
        QVERIFY(PlayerTest::hasPicture(last));
        QVERIFY2(player->currentPlaybackTime() > 9.5,
                 qPrintable(QString::number(player->currentPlaybackTime())));

        player->pause();
        spinFor(kEchoMs);
        QVERIFY2(player->currentPlaybackTime() > 9.5,
                 qPrintable(QString::number(player->currentPlaybackTime())));
        QVERIFY(player->thumbnailImageAtTime(0) == last);

        player->setCurrentPlaybackTime(5.0);
        QVERIFY2(spinUntil(
                     [&] {
                         const QImage now = player->thumbnailImageAtTime(0);
                         return qAbs(backendPosition(*player) - 5000) < 500
                             && PlayerTest::hasPicture(now) && now != last;
                     },
                     kLoadTimeoutMs),
                 qPrintable(QStringLiteral("at %1, picture %2")
                                .arg(backendPosition(*player))
                                .arg(PlayerTest::hasPicture(player->thumbnailImageAtTime(0)))));
        spinFor(2 * kEchoMs);
        QVERIFY(qAbs(player->currentPlaybackTime() - 5.0) < 0.5);
        QVERIFY(player->playbackState() != MoviePlayer::PlaybackStatePlaying);
        QCOMPARE(events.count(QStringLiteral("finish")), 1);

        player->play();
        QVERIFY(spinUntil(
            [&] {
                const double at = player->currentPlaybackTime();
                return at > 5.3 && at < 9.0;
            },
            kProgressTimeoutMs));
    }

    // The backend reports one failure up to three times.
    void failureIsReportedOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("url");
        QTest::newRow("404 from the server") << "http404"
                                             << "/media/sample.mp4";
        QTest::newRow("missing file") << ""
                                      << "/media/missing.mp4";
        QTest::newRow("nobody listening")
            << "" << QStringLiteral("http://127.0.0.1:%1/media/sample.mp4").arg(closedPort());
    }
    void failureIsReportedOnce()
    {
        QFETCH(QString, fault);
        QFETCH(QString, url);
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault(url, fault));
        Events events;
        auto player = makePlayer(events);
        player->setContentURL(url.startsWith(QLatin1Char('/')) ? m_demo.url(url) : QUrl(url));
        player->play();
        QVERIFY(
            spinUntil([&] { return events.count(QStringLiteral("finish")) > 0; }, kLoadTimeoutMs));
        spinFor(kEchoMs);
        QCOMPARE(events.lines.filter(QStringLiteral("finish")),
                 QStringList { QStringLiteral("finish 1 resource") });
        QVERIFY(!events.failures.first().message.isEmpty());
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStateStopped);
        QCOMPARE(player->duration(), 0.0);
        QCOMPARE(player->playableDuration(), 0.0);

        // A failed content stays failed: the screen's retries do not restart it.
        player->play();
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStateStopped);
    }

    // Through a stall the backend keeps saying "playing"; ours says paused, not by the user.
    void stallIsAPauseUntilDataFlows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stalling");
        QTest::addColumn<qint64>("afterBytes");
        // The service sends the first bytes at once and then goes quiet for
        // kStallSeconds: about a second of video, so the picture freezes for
        // the rest.
        QTest::newRow("mp4") << "/media/sample.mp4"
                             << "/media/sample.mp4" << qint64(50000);
        // A segment that stops after its first packets.
        QTest::newRow("hls") << "/media/hls/index.m3u8"
                             << "/media/hls/segment-001.ts" << qint64(1000);
    }
    void stallIsAPauseUntilDataFlows()
    {
        QFETCH(QString, path);
        QFETCH(QString, stalling);
        QFETCH(qint64, afterBytes);
        constexpr double kStallSeconds = 6.0;
        QVERIFY(m_demo.setFault(stalling, QStringLiteral("stall"), 1, kStallSeconds, afterBytes));
        Events events;
        auto player = makePlayer(events);
        player->setContentURL(m_demo.url(path));

        QVERIFY(spinUntil([&] { return player->isStalled(); }, kLoadTimeoutMs));
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePaused);
        QCOMPARE(player->currentPlaybackRate(), 0.0);
        QCOMPARE(player->playableDuration(), player->currentPlaybackTime());
        QVERIFY(player->currentPlaybackTime() > 0);
        player->play(); // what the screen does through a stall; it waits for data

        QVERIFY(spinUntil([&] { return !player->isStalled(); }, kLoadTimeoutMs));
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePlaying);
        const double resumedAt = player->currentPlaybackTime();
        QVERIFY(spinUntil([&] { return player->currentPlaybackTime() > resumedAt + 0.3; },
                          kProgressTimeoutMs));
        QCOMPARE(player->currentPlaybackRate(), 1.0);
        // Noticed well inside the stall, once. Held, the picture skips what
        // played between its stop and the stall's detection, and a little more on a
        // busy machine; left playing, it would skip the whole time it stood still.
        // Judged halfway between the two.
        const QString times
            = QStringLiteral(
                  "froze at %1 ms, stalled at %2 ms (%3 s in), resumed at %4 ms (%5 s in)")
                  .arg(events.frozeAt)
                  .arg(events.stalledAt)
                  .arg(events.stalledPosition)
                  .arg(events.resumedAt)
                  .arg(events.resumedPosition);
        qInfo().noquote() << times;
        QVERIFY2(events.resumedAt - events.stalledAt > 800, qPrintable(times));
        const double detection = (events.stalledAt - events.frozeAt) / 1000.0;
        const double stood = (events.resumedAt - events.frozeAt) / 1000.0;
        const double skipped = events.resumedPosition - events.stalledPosition;
        QVERIFY2(skipped < (detection + stood) / 2, qPrintable(times));
        QCOMPARE(events.lines.filter(QStringLiteral("state")),
                 (QStringList { QStringLiteral("state 1"), QStringLiteral("state 2"),
                                QStringLiteral("state 1") }));
        QCOMPARE(events.count(QStringLiteral("finish")), 0);
    }

    void userPauseIsNotAStall()
    {
        Events events;
        auto player = makePlayer(events);
        player->setContentURL(m_demo.url(QStringLiteral("/media/sample.mp4")));
        QVERIFY(spinUntil([&] { return player->currentPlaybackTime() > 0.3; }, kLoadTimeoutMs));

        player->pause();
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePaused);
        // A machine too busy to decode may have stalled the start: only the pause counts.
        events.stalledAt = -1;
        const qint64 pausedAt = backendPosition(*player);
        spinFor(3 * kStallCheckMs);
        QVERIFY(!player->isStalled());
        QCOMPARE(events.stalledAt, -1); // the pause is no stall
        QCOMPARE(player->currentPlaybackRate(), 0.0);
        QVERIFY(qAbs(backendPosition(*player) - pausedAt) < 100);

        player->play();
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePlaying);
        QVERIFY(spinUntil([&] { return backendPosition(*player) > pausedAt + 300; },
                          kProgressTimeoutMs));
    }

    // However long the GUI thread takes over a frame, the pipeline goes on: the
    // frame is handed over on a thread of its own. (Taken on the GUI thread,
    // a hand-over that outlasts the backend's 300 ms wait failed the playback
    // with "Internal data stream error".) And a hand-over thread that a busy
    // machine lets run late only shows that picture late.
    void slowHandOverDoesNotFailPlayback_data()
    {
        QTest::addColumn<bool>("onHandOverThread");
        QTest::newRow("GUI thread busy") << false;
        QTest::newRow("hand-over thread late") << true;
    }
    void slowHandOverDoesNotFailPlayback()
    {
        QFETCH(bool, onHandOverThread);
        Events events;
        auto player = makePlayer(events);
        QVERIFY(player->videoSink()->thread() != QThread::currentThread());
        std::atomic<int> heldFrames = 0;
        QObject listener;
        connect(
            player->videoSink(), &QVideoSink::videoFrameChanged,
            onHandOverThread ? static_cast<QObject *>(player->videoSink()) : &listener,
            [&](const QVideoFrame &frame) {
                if (frame.isValid() && heldFrames < 3) {
                    ++heldFrames;
                    QThread::msleep(400);
                }
            },
            onHandOverThread ? Qt::DirectConnection : Qt::AutoConnection);
        player->setContentURL(m_demo.url(QStringLiteral("/media/sample.mp4")));
        QVERIFY(spinUntil([&] { return heldFrames == 3 && player->currentPlaybackTime() > 2.0; },
                          kLoadTimeoutMs));
        QCOMPARE(events.count(QStringLiteral("finish")), 0);
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStatePlaying);

        // Its picture reaches a feed on the GUI thread, and goes when the player does.
        VideoFrameFeed feed;
        feed.setSink(player->videoSink());
        QVERIFY(spinUntil([&] { return feed.frame().isValid(); }, kProgressTimeoutMs));
        player.reset();
        QVERIFY(spinUntil([&] { return !feed.frame().isValid(); }, kProgressTimeoutMs));
        QVERIFY(!feed.sink());
    }

    // A server that ignores byte ranges can play from the start but not seek.
    void seekWithoutRangesIsALinkFailure()
    {
        QVERIFY(m_demo.setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("norange")));
        Events events;
        auto player = makePlayer(events);
        player->setContentURL(m_demo.url(QStringLiteral("/media/sample.mp4")));
        QVERIFY(spinUntil([&] { return player->currentPlaybackTime() > 0.3; }, kLoadTimeoutMs));
        QCOMPARE(events.count(QStringLiteral("finish")), 0);

        player->setCurrentPlaybackTime(6.0);
        QVERIFY(
            spinUntil([&] { return events.count(QStringLiteral("finish")) > 0; }, kLoadTimeoutMs));
        spinFor(kEchoMs);
        QCOMPARE(events.lines.filter(QStringLiteral("finish")),
                 QStringList { QStringLiteral("finish 1 link") });
        QCOMPARE(player->playbackState(), MoviePlayer::PlaybackStateStopped);
    }

    void fakeRecordsCommands()
    {
        FakeMoviePlayer fake;
        Events events;
        events.attach(&fake);
        fake.setShouldAutoplay(false);
        fake.setMovieSourceType(MoviePlayer::SourceTypeStreaming);
        fake.setContentURL(QUrl(QStringLiteral("http://example.invalid/a.m3u8")));
        fake.setInitialPlaybackTime(-1);
        fake.prepareToPlay();
        fake.play();
        fake.setCurrentPlaybackTime(12.5);
        fake.pause();
        fake.setVolume(0.5f);
        fake.stop();
        fake.setContentURL(QUrl());
        QCOMPARE(fake.calls(),
                 (QStringList { "setShouldAutoplay false", "setMovieSourceType 2",
                                "setContentURL http://example.invalid/a.m3u8",
                                "setInitialPlaybackTime -1", "prepareToPlay", "play",
                                "setCurrentPlaybackTime 12.5", "pause", "setVolume 0.5", "stop",
                                "setContentURL " }));
        QCOMPARE(fake.callCount(QStringLiteral("setContentURL")), 2);
        // Commands alone change nothing: the test scripts what follows.
        QVERIFY(events.lines.isEmpty());
        QCOMPARE(fake.playbackState(), MoviePlayer::PlaybackStateStopped);
        QCOMPARE(fake.currentPlaybackTime(), 0.0);

        fake.setFollowsCommands(true);
        fake.play();
        fake.play();
        fake.setCurrentPlaybackTime(30);
        fake.pause();
        QCOMPARE(events.lines, (QStringList { "state 1", "state 2" }));
        QCOMPARE(fake.currentPlaybackTime(), 30.0);
    }

    void fakeEmitsOnDemand()
    {
        FakeMoviePlayer fake;
        Events events;
        events.attach(&fake);
        fake.setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        fake.setPlaybackState(MoviePlayer::PlaybackStatePlaying); // emitted again: the test asked
        fake.setLoadState(MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStateStalled);
        fake.setDuration(42);
        fake.setReadyForDisplay(true);
        fake.announceSourceType(MoviePlayer::SourceTypeFile);
        fake.finishPlayback(MoviePlayer::FinishReasonPlaybackEnded);
        fake.finishPlayback(MoviePlayer::FinishReasonPlaybackError,
                            { MoviePlayerError::LinkFailure, QStringLiteral("x") });
        QCOMPARE(events.lines,
                 (QStringList { "state 1", "state 1", "load 5", "duration", "ready", "source",
                                "finish 0 none", "finish 1 link" }));
        QVERIFY(fake.isStalled());
        QCOMPARE(fake.duration(), 42.0);
        QCOMPARE(fake.currentPlaybackRate(), 1.0);

        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 40));
        fake.presentFrame(picture);
        const QImage shown = fake.thumbnailImageAtTime(0);
        QCOMPARE(shown.size(), picture.size());
        QCOMPARE(shown.pixelColor(10, 10), QColor(200, 30, 40));
        QCOMPARE(fake.videoSink()->videoFrame().size(), picture.size());
    }
};

QTEST_MAIN(TestMoviePlayer)
#include "tst_movieplayer.moc"
