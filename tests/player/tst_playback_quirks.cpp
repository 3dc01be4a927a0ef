#include "support/ManualClock.h"

#include "core/player/PlaybackQuirks.h"

#include <QTest>

namespace {

using Status = PlaybackQuirks::Status;

// A backend that does what it is told and nothing else: it plays when told,
// its position runs with the clock while data flows (with a picture at each step,
// for a content with pictures, while they come), and it checks for stalls on the
// manual clock. Commands and reports go to one log.
class ScriptedBackend : public QObject, public PlaybackQuirks::Host
{
public:
    static constexpr qint64 Step = 50;

    ScriptedBackend()
        : quirks(*this, clock)
    {
    }

    ManualClock clock;
    PlaybackQuirks quirks;
    QStringList log;
    qint64 position = 0;
    qint64 length = 0;
    bool seekable = false;
    bool playing = false;
    bool flowing = true;
    bool pictures = false; // the content has pictures
    bool picturesCome = true; // off: the clock runs on while the picture stands
    // Pictures from before the last seek still coming late, one after each of the
    // seek's own, from this time on (-1: none).
    qint64 lateFrom = -1;
    qint64 keyframeEvery = 0; // a seek lands on the key frame at or before its target
    bool endRewinds = false; // paused after its end, it goes back to the start
    Status status = Status::Other;
    std::function<void()> onReport; // after a load state report

    // Moves time on; the position runs while the backend plays and data flows.
    void run(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += Step) {
            clock.advance(Step);
            if (playing && flowing) {
                position += Step;
                quirks.positionChanged(position);
                if (pictures && picturesCome)
                    quirks.frameArrived(true, position, quirks.pictureEpoch());
                if (pictures && lateFrom >= 0) {
                    quirks.frameArrived(true, lateFrom, quirks.pictureEpoch() - 1);
                    lateFrom += Step;
                }
            }
        }
    }

    // The whole process stands still: time passes, no check runs, and the
    // missed check comes once, late, as a timer's would.
    void starve(qint64 ms)
    {
        m_starving = true;
        clock.advance(ms);
        m_starving = false;
        if (m_missedCheck) {
            m_missedCheck = false;
            const quint64 watch = m_watch;
            quirks.checkStall();
            if (watch == m_watch)
                scheduleCheck();
        }
    }

    qint64 backendPosition() const override { return position; }
    qint64 backendDuration() const override { return length; }
    bool backendSeekable() const override { return seekable; }
    bool backendPlaying() const override { return playing; }
    Status backendStatus() const override { return status; }

    void playBackend() override
    {
        playing = true;
        log << QStringLiteral("play");
    }
    void pauseBackend() override
    {
        playing = false;
        log << QStringLiteral("pause");
        if (endRewinds && status == Status::Ended) {
            // As the real one: paused after its end it goes back to the start and
            // says "buffered" from inside the pause.
            position = 0;
            status = Status::Buffered;
            quirks.statusChanged(status);
        }
    }
    void stopBackend() override
    {
        playing = false;
        position = 0;
        log << QStringLiteral("stop");
    }
    void seekBackend(qint64 msec) override
    {
        position = keyframeEvery > 0 ? msec - msec % keyframeEvery : msec;
        log << QStringLiteral("seek %1").arg(msec);
    }
    void watchStalls(bool on) override
    {
        ++m_watch;
        log << (on ? QStringLiteral("watch on") : QStringLiteral("watch off"));
        if (on)
            scheduleCheck();
    }
    void reportState() override { log << QStringLiteral("state %1").arg(quirks.state()); }
    void reportLoadState() override
    {
        log << QStringLiteral("load %1").arg(quirks.loadState().toInt());
        if (onReport)
            onReport();
    }
    void reportDuration() override { log << QStringLiteral("duration %1").arg(quirks.duration()); }
    void reportReadyForDisplay() override
    {
        log << QStringLiteral("ready %1").arg(quirks.readyForDisplay());
    }
    void reportSourceType() override { log << QStringLiteral("source"); }
    void reportFinish(MoviePlayer::FinishReason reason, const MoviePlayerError &error) override
    {
        log << QStringLiteral("finish %1 %2")
                   .arg(reason)
                   .arg(MoviePlayerError::kindName(error.kind));
    }

private:
    void scheduleCheck()
    {
        const quint64 watch = m_watch;
        clock.singleShot(quirks.stallCheckInterval(), this, [this, watch] {
            if (watch != m_watch)
                return;
            if (m_starving) {
                m_missedCheck = true;
                return;
            }
            quirks.checkStall();
            if (watch == m_watch)
                scheduleCheck();
        });
    }
    quint64 m_watch = 0;
    bool m_starving = false;
    bool m_missedCheck = false;
};

Status statusNamed(const QString &name)
{
    static const QHash<QString, Status> names {
        { QStringLiteral("loading"), Status::Loading },
        { QStringLiteral("loaded"), Status::Loaded },
        { QStringLiteral("buffering"), Status::Buffering },
        { QStringLiteral("buffered"), Status::Buffered },
        { QStringLiteral("stalled"), Status::Stalled },
        { QStringLiteral("ended"), Status::Ended },
    };
    return names.value(name, Status::Other);
}

MoviePlayerError::Kind errorNamed(const QString &name)
{
    static const QHash<QString, MoviePlayerError::Kind> names {
        { QStringLiteral("resource"), MoviePlayerError::ResourceError },
        { QStringLiteral("format"), MoviePlayerError::FormatError },
        { QStringLiteral("network"), MoviePlayerError::NetworkError },
    };
    return names.value(name, MoviePlayerError::NoError);
}

// Runs one step of a script: a backend event, a command of the player's, time
// passing, or "at", which logs where the player says it is.
void runStep(ScriptedBackend &backend, const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    const qint64 number = words.value(1).toLongLong();
    PlaybackQuirks &quirks = backend.quirks;
    if (verb == QLatin1String("content")) {
        quirks.setContent(true, words.size() > 1 ? number : -1);
    } else if (verb == QLatin1String("autoplay")) {
        quirks.setAutoplay(words.value(1) == QLatin1String("on"));
    } else if (verb == QLatin1String("play")) {
        quirks.play();
    } else if (verb == QLatin1String("pause")) {
        quirks.pause();
    } else if (verb == QLatin1String("stop")) {
        quirks.stop();
    } else if (verb == QLatin1String("seek")) {
        quirks.seek(number);
    } else if (verb == QLatin1String("status")) {
        backend.status = statusNamed(words.value(1));
        if (backend.status == Status::Ended)
            backend.playing = false;
        quirks.statusChanged(backend.status);
    } else if (verb == QLatin1String("seekable")) {
        backend.seekable = true;
        quirks.seekableChanged(true);
    } else if (verb == QLatin1String("duration")) {
        backend.length = number;
        quirks.durationChanged(number);
    } else if (verb == QLatin1String("frame")) {
        quirks.frameArrived(true, words.size() > 1 ? number : -1, quirks.pictureEpoch());
    } else if (verb == QLatin1String("stale")) {
        // "stale T N": N pictures (default one) from T on that were on their way
        // before the last seek or content.
        const int count = words.size() > 2 ? words.value(2).toInt() : 1;
        for (int i = 0; i < count; ++i)
            quirks.frameArrived(true, number + i * ScriptedBackend::Step,
                                quirks.pictureEpoch() - 1);
    } else if (verb == QLatin1String("late")) {
        backend.lateFrom = words.value(1) == QLatin1String("off") ? -1 : number;
    } else if (verb == QLatin1String("rewinds")) {
        backend.endRewinds = true;
    } else if (verb == QLatin1String("keyframes")) {
        backend.keyframeEvery = number;
    } else if (verb == QLatin1String("error")) {
        quirks.errorOccurred(errorNamed(words.value(1)), QStringLiteral("said the backend"));
    } else if (verb == QLatin1String("pictures")) {
        backend.pictures = true;
    } else if (verb == QLatin1String("picture")) {
        backend.picturesCome = words.value(1) == QLatin1String("on");
    } else if (verb == QLatin1String("flow")) {
        backend.flowing = words.value(1) == QLatin1String("on");
    } else if (verb == QLatin1String("position")) {
        backend.position = number;
    } else if (verb == QLatin1String("run")) {
        backend.run(number);
    } else if (verb == QLatin1String("starve")) {
        backend.starve(number);
    } else if (verb == QLatin1String("at")) {
        backend.log << QStringLiteral("at %1").arg(quirks.position());
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
    }
}

// What a loaded MP4 with autoplay says on its way to playing.
const QStringList kStarts { "load 3", "source", "play", "state 1", "watch on" };

QStringList operator+(const QStringList &a, std::initializer_list<const char *> b)
{
    QStringList all = a;
    for (const char *line : b)
        all << QLatin1String(line);
    return all;
}

} // namespace

class TestPlaybackQuirks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quirks_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");

        // Loading and starting.
        QTest::newRow("autoplay once loaded") << "content; status loaded" << kStarts;
        QTest::newRow("without autoplay, waits for play")
            << "autoplay off; content; status loaded; run 2000; play"
            << QStringList { "load 3", "source", "play", "state 1", "watch on" };
        QTest::newRow("autoplay taken back before loading stops the early start")
            << "content; play; autoplay off" << QStringList { "play" };
        // Asked for before anything loaded (a dead link, a stall before the first
        // byte), the backend is started but nothing plays yet.
        QTest::newRow("playing is said once loaded")
            << "content; play; run 3000; status loaded"
            << QStringList { "play", "load 3", "source", "state 1", "watch on" };
        QTest::newRow("playing is said once a picture shows")
            << "content; status loading; play; run 3000; frame"
            << QStringList { "play", "ready 1", "load 3", "source", "state 1", "watch on" };
        QTest::newRow("loaded inferred from a duration")
            << "content; duration 10000" << QStringList { "duration 10" } + kStarts;
        QTest::newRow("no loaded from a duration while loading")
            << "content; status loading; duration 10000" << QStringList { "duration 10" };
        QTest::newRow("loaded inferred from buffering once seekable")
            << "content; status buffering; seekable; status buffered" << kStarts;
        QTest::newRow("loaded inferred from a first frame")
            << "content; status loading; frame" << QStringList { "ready 1" } + kStarts;
        QTest::newRow("loaded once")
            << "content; status loaded; frame; status loaded; duration 10000"
            << kStarts + std::initializer_list<const char *> { "ready 1", "duration 10" };

        // Seeks the backend would drop.
        QTest::newRow("seek before seekable is held, last one wins")
            << "content; seek 3000; seek 7000; at; status loaded; at; seekable; at"
            << QStringList { "at 7000" } + kStarts
                + std::initializer_list<const char *> { "at 7000", "seek 7000", "at 7000" };
        QTest::newRow("initial time is a held seek")
            << "content 6000; at; seekable"
            << QStringList { "at 6000", "load 3",  "source",  "seek 6000",
                             "play",    "state 1", "watch on" };
        QTest::newRow("seek once seekable goes straight through")
            << "content; seekable; seek 4000; seek -5"
            << kStarts + std::initializer_list<const char *> { "seek 4000", "seek 0" };
        QTest::newRow("stop drops a held seek")
            << "content; seek 3000; stop; at; seekable"
            << QStringList { "stop", "at 0", "load 3", "source" };
        // A seek past the content's end (the backend would refuse it with a
        // critical and play on from where it is) goes to the end; a held one
        // reads as the end.
        QTest::newRow("held seek past the end is made at the end")
            << "content 1200000; status loading; duration 10000; at; seekable; at"
            << QStringList { "duration 10", "at 9999", "load 3",   "source", "seek 9999",
                             "play",        "state 1", "watch on", "at 9999" };
        QTest::newRow("seek past the end while playing is made at the end")
            << "content; duration 10000; seekable; position 4000; seek 10493; at; seek 9900"
            << QStringList { "duration 10" } + kStarts
                + std::initializer_list<const char *> { "seek 9999", "at 9999", "seek 9900" };

        // Ends and failures, reported once.
        QTest::newRow("end once per playthrough")
            << "content; status loaded; status ended; status ended; play; status ended"
            << kStarts
                + std::initializer_list<const char *> { "watch off", "finish 0 none", "state 0",
                                                        "play",      "state 1",       "watch on",
                                                        "watch off", "finish 0 none", "state 0" };
        // After the end the backend shows the last frame: a pause leaves it so (paused,
        // it would go back to the start); a seek pauses it first, since stopped it
        // shows no picture for a seek, and the player is paused at the new time.
        QTest::newRow("pause after the end keeps the last frame")
            << "content; duration 10000; seekable; position 10000; status ended; pause; at"
            << QStringList { "duration 10" } + kStarts
                + std::initializer_list<const char *> { "watch off", "finish 0 none", "state 0",
                                                        "at 10000" };
        QTest::newRow("seek after the end shows the new time, paused")
            << "content; duration 10000; seekable; position 10000; status ended; seek 5000; at; "
               "pause; play"
            << QStringList { "duration 10" } + kStarts
                + std::initializer_list<const char *> { "watch off", "finish 0 none", "state 0",
                                                        "pause",     "seek 5000",     "state 2",
                                                        "at 5000",   "pause",         "play",
                                                        "state 1",   "watch on" };
        QTest::newRow("one failure for three errors, then play does nothing")
            << "content; error resource; error resource; error format; play"
            << QStringList { "finish 1 resource" };
        QTest::newRow("error after the end is not news")
            << "content; status loaded; status ended; error network"
            << kStarts
                + std::initializer_list<const char *> { "watch off", "finish 0 none", "state 0" };
        QTest::newRow("resource error soon after a seek is a link failure")
            << "content; status loaded; seekable; run 1000; seek 6000; run 4500; error resource"
            << kStarts
                + std::initializer_list<const char *> { "seek 6000", "watch off", "finish 1 link",
                                                        "state 0" };
        QTest::newRow("resource error long after a seek stays one")
            << "content; status loaded; seekable; seek 6000; run 5500; error resource"
            << kStarts
                + std::initializer_list<const char *> { "seek 6000", "watch off",
                                                        "finish 1 resource", "state 0" };
        QTest::newRow("resource error before loading stays one")
            << "content; seek 6000; error resource" << QStringList { "finish 1 resource" };

        // Stalls. The position stands still from the "flow off".
        QTest::newRow("stall is a held pause, left when the picture moves")
            << "content; status loaded; run 2000; flow off; run 1400; at; flow on; run 1600; at"
            << kStarts + std::initializer_list<const char *> { "load 7",  "pause",  "state 2",
                                                               "at 2000", "play",   "load 3",
                                                               "state 1", "at 2050" };
        QTest::newRow("data back on a progressive download lets go at once")
            << "content; status loaded; run 2000; flow off; run 1500; flow on; status buffered; "
               "run 100"
            << kStarts + std::initializer_list<const char *> { "load 7", "pause",  "state 2",
                                                               "play",   "load 3", "state 1" };
        QTest::newRow("a retry that finds no data holds again")
            << "content; status loaded; run 2000; flow off; run 4000"
            << kStarts
                + std::initializer_list<const char *> { "load 7", "pause", "state 2", "play",
                                                        "pause" };
        QTest::newRow("a short freeze is not a stall")
            << "content; status loaded; run 2000; flow off; run 900; flow on; run 3000" << kStarts;
        QTest::newRow("a starved process is no evidence")
            << "content; status loaded; run 2000; flow off; starve 3000; flow on; run 3000"
            << kStarts;
        QTest::newRow("a starved process, then a real stall")
            << "content; status loaded; run 2000; flow off; starve 3000; run 1500"
            << kStarts + std::initializer_list<const char *> { "load 7", "pause", "state 2" };
        QTest::newRow("before the picture first moves, a longer wait")
            << "content; flow off; status loaded; run 3900; at; run 1100"
            << kStarts
                + std::initializer_list<const char *> { "at 0", "load 7", "pause", "state 2" };
        QTest::newRow("after a seek, a longer wait")
            << "content; status loaded; seekable; run 2000; flow off; seek 6000; run 3900; at; run "
               "1100"
            << kStarts
                + std::initializer_list<const char *> { "seek 6000", "at 6000", "load 7", "pause",
                                                        "state 2" };
        QTest::newRow("the backend's own stall news")
            << "content; status loaded; status stalled; play; status buffered; run 100"
            << kStarts + std::initializer_list<const char *> { "load 7", "pause",  "state 2",
                                                               "play",   "load 3", "state 1" };
        QTest::newRow("near the end is not a stall")
            << "content; duration 10000; position 9500; run 500; flow off; run 3000"
            << QStringList { "duration 10" } + kStarts;
        QTest::newRow("a user's pause is not a stall")
            << "content; status loaded; run 1000; pause; run 5000; play; run 3000"
            << kStarts + std::initializer_list<const char *> { "pause", "watch off", "state 2",
                                                               "play",  "state 1",   "watch on" };
        QTest::newRow("pause during a stall clears the flag and the watch")
            << "content; status loaded; run 2000; flow off; run 1500; pause; run 5000"
            << kStarts + std::initializer_list<const char *> { "load 7", "pause",     "state 2",
                                                               "pause",  "watch off", "load 3" };
        // A content with pictures: they say where it is. The clock running on while the
        // picture stands ("picture off": its sound came further) is a stall, held where
        // the picture stands, and only the picture moving on ends it.
        QTest::newRow("a picture that stands while the clock runs on is a stall")
            << "content; pictures; status loaded; run 2000; picture off; run 2500; at"
            << kStarts + std::initializer_list<const char *> { "ready 1",   "load 7",  "pause",
                                                               "seek 2000", "state 2", "at 2000" };
        QTest::newRow("the clock moving alone does not end a stall")
            << "content; pictures; status loaded; run 2000; picture off; run 2500; run 2600; at; "
               "picture on; run 2600"
            << kStarts
                + std::initializer_list<const char *> { "ready 1", "load 7", "pause",  "seek 2000",
                                                        "state 2", "play",   "pause",  "seek 2000",
                                                        "at 2000", "play",   "load 3", "state 1" };
        QTest::newRow("a skip just after a stall ended on a picture still on its way")
            << "content; pictures; status loaded; run 2000; flow off; run 2500; status "
               "buffered; frame 2040; frame 4000; at"
            << kStarts + std::initializer_list<const char *> { "ready 1", "load 7",    "pause",
                                                               "state 2", "play",      "load 3",
                                                               "state 1", "seek 2040", "at 2040" };
        QTest::newRow("a picture from before a seek does not stand for it")
            << "content; pictures; status loaded; run 2000; picture off; run 2500; stale 3500; "
               "picture on; run 2100; at"
            << kStarts + std::initializer_list<const char *> { "ready 1",   "load 7",  "pause",
                                                               "seek 2000", "state 2", "play",
                                                               "load 3",    "state 1", "at 2650" };
        // The backend ends a stream whose data stopped where its picture stands.
        // Held there, whatever the backend says while it is paused at its end: it
        // plays again when data may have come.
        for (const char *rewinds : { "", "rewinds; " }) {
            QTest::addRow("an end before the picture got there is a stall, then the end%s",
                          *rewinds ? " (rewound by the pause)" : "")
                << QString::fromLatin1(rewinds)
                    + "content; pictures; duration 10000; seekable; run 2000; picture off; "
                      "run 500; position 10000; status ended; at; picture on; run 2700; "
                      "position 9950; run 100; status ended"
                << QStringList { "duration 10" } + kStarts
                    + std::initializer_list<const char *> {
                          "ready 1", "load 7", "pause",   "seek 2000", "state 2",       "at 2000",
                          "play",    "load 3", "state 1", "watch off", "finish 0 none", "state 0"
                      };
        }
        // Pictures on their way before a seek come late on a busy machine, however many:
        // they never stand for where the content is, and the seek's own do, wherever a
        // seek to a key frame lands.
        const QString played
            = QStringLiteral("content; pictures; duration 60000; seekable; run 10000; ");
        const QStringList playing = QStringList { "duration 60" } + kStarts
            + std::initializer_list<const char *> { "ready 1" };
        for (const int stale : { 0, 3, 10, 50 }) {
            QTest::addRow("%d pictures from before a seek back", stale)
                << played + QStringLiteral("seek 1000; stale 10040 %1; run 6000; at").arg(stale)
                << playing + std::initializer_list<const char *> { "seek 1000", "at 7000" };
        }
        QTest::newRow("pictures from before a seek, late between its own")
            << played + "seek 1000; late 10040; run 6000; late off; at"
            << playing + std::initializer_list<const char *> { "seek 1000", "at 7000" };
        QTest::newRow("seeks back and forth, each trailed by older pictures") << played
                + "seek 4000; stale 10040 5; run 1000; seek 1000; stale 5000 5; run 1000; "
                  "seek 8000; stale 2000 3; late 2100; run 5000; at"
                                                                              << playing
                + std::initializer_list<const char *> { "seek 4000", "seek 1000", "seek 8000",
                                                        "at 13000" };
        QTest::newRow("paused, sought back in steps, then played")
            << "content; pictures; duration 60000; seekable; run 5500; pause; seek 4000; "
               "stale 5540 3; seek 2500; seek 1000; stale 5600 10; play; late 10040; run 8000; at"
            << playing + std::initializer_list<const char *> { "pause",     "watch off",
                                                               "state 2",   "seek 4000",
                                                               "seek 2500", "seek 1000",
                                                               "play",      "state 1",
                                                               "watch on",  "at 9000" };
        QTest::newRow("a seek that lands on a key frame before its target")
            << played + "keyframes 2000; seek 5000; stale 10040 3; at; run 4000; at"
            << playing + std::initializer_list<const char *> { "seek 5000", "at 4000", "at 8000" };
        QTest::newRow("older pictures do not hide a stall after a seek")
            << played + "seek 1000; stale 10040 10; run 3000; picture off; run 2500; at"
            << playing + std::initializer_list<const char *> { "seek 1000", "load 7",  "pause",
                                                               "seek 4000", "state 2", "at 4000" };
        QTest::newRow("an error during a stall ends it")
            << "content; status loaded; run 2000; flow off; run 1500; error network"
            << kStarts + std::initializer_list<const char *> { "load 7",           "pause",
                                                               "state 2",          "watch off",
                                                               "finish 1 network", "load 3",
                                                               "state 0" };
    }
    void quirks()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        ScriptedBackend backend;
        for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            runStep(backend, step.trimmed());
            if (QTest::currentTestFailed())
                return;
        }
        // Joined, so a difference shows the whole story.
        QCOMPARE(backend.log.join(QLatin1String(", ")), expected.join(QLatin1String(", ")));
    }

    // A listener that loads the next content from inside a report: the quirks
    // must not go on with the old one (no held seek, no autoplay for it).
    void reportsMayReplaceTheContent()
    {
        ScriptedBackend backend;
        backend.quirks.setContent(true, 3000);
        backend.seekable = true;
        backend.onReport = [&] {
            if (backend.log.last() == QLatin1String("load 3"))
                backend.quirks.setContent(false, -1);
        };
        backend.quirks.seekableChanged(true);
        QCOMPARE(backend.log, (QStringList { "load 3", "load 0" }));
        QCOMPARE(backend.quirks.position(), 0);
        backend.quirks.play();
        QCOMPARE(backend.log.size(), 2); // no content, nothing to play
    }

    // Through a long stall of a stream that never says, the backend is let go
    // now and then, not at every check.
    void retriesAreSpacedOut()
    {
        ScriptedBackend backend;
        QCOMPARE(backend.quirks.stallCheckInterval(), PlaybackQuirks::DefaultStallCheckInterval);
        backend.quirks.setStallCheckInterval(300);
        runStep(backend, QStringLiteral("content"));
        runStep(backend, QStringLiteral("status loaded"));
        backend.run(2000);
        backend.flowing = false;
        backend.run(20000);
        // Held for RetryEvery, let go for RetryGrace (rounded up to checks), again and again.
        const int retries = backend.log.count(QStringLiteral("play")) - 1;
        QVERIFY2(retries >= 6 && retries <= 9, qPrintable(backend.log.join(QLatin1String(", "))));
        QVERIFY(backend.quirks.stalled());
        // Data back: the next try finds it.
        backend.flowing = true;
        const qint64 frozenAt = backend.position;
        backend.run(PlaybackQuirks::RetryEvery + 500);
        QVERIFY(!backend.quirks.stalled());
        QCOMPARE(backend.quirks.state(), MoviePlayer::PlaybackStatePlaying);
        QVERIFY(backend.position > frozenAt);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackQuirks)
#include "tst_playback_quirks.moc"
