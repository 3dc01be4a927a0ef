// Subtitle files: the SRT reader on awkward files, lookups by time, and the
// display following the player's time on a clock advanced by hand.
#include "support/ManualClock.h"

#include "core/player/SrtParser.h"
#include "core/player/SubtitleDisplay.h"
#include "core/player/SubtitleTrack.h"
#include "support/FakeMoviePlayer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(QList<SubtitleCue>)

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VOD_SOURCE_DIR "/tests/player/data/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<SubtitleCue> cues(std::initializer_list<SubtitleCue> list)
{
    return QList<SubtitleCue>(list);
}

} // namespace

class TestSubtitles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<SubtitleCue>>("expected");

        QTest::newRow("bom, crlf, dot, tags, vietnamese, malformed, sorted")
            << fixture("vi-crlf.srt")
            << cues({ { 1.0, 3.5, QStringLiteral("Xin chào các bạn") },
                      { 4.25, 6.0, QStringLiteral("Dòng một\nDòng hai\nDòng ba") },
                      { 5.5, 9.0, QStringLiteral("Overlap") } });
        QTest::newRow("cr only, end before start skipped")
            << fixture("cr.srt") << cues({ { 0.5, 1.0, QStringLiteral("Mac line ends") } });
        QTest::newRow("lf, no index, no final newline, short ms")
            << QByteArray("00:00:02,5 --> 00:00:03,75\nA\n\n00:01:00,000 --> 00:01:01,000\nB")
            << cues({ { 2.5, 3.75, QStringLiteral("A") }, { 60, 61, QStringLiteral("B") } });
        QTest::newRow("blank line ends a cue; stray text is no cue")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nFirst\n\nafter the blank\n")
            << cues({ { 1, 2, QStringLiteral("First") } });
        QTest::newRow("malformed times")
            << QByteArray("1\n00:61:00,000 --> 00:62:00,000\nminutes\n\n"
                          "2\n00:00:01 --> 00:00:02\nno millis\n\n"
                          "3\n00:00:01,0000 --> 00:00:02,000\nlong millis\n\n"
                          "4\n00:00:01,000 -> 00:00:02,000\nbad arrow\n\n"
                          "5\n00:00:01,000 --> 00:00:02,000\n\n"
                          "6\n-1:00:01,000 --> 00:00:02,000\nnegative\n")
            << cues({});
        QTest::newRow("equal starts keep file order")
            << QByteArray("00:00:05,000 --> 00:00:06,000\nlate\n\n"
                          "00:00:01,000 --> 00:00:02,000\nfirst\n\n"
                          "00:00:01,000 --> 00:00:03,000\nsecond\n")
            << cues({ { 1, 2, QStringLiteral("first") },
                      { 1, 3, QStringLiteral("second") },
                      { 5, 6, QStringLiteral("late") } });
        QTest::newRow("markup is text, not html")
            << QByteArray(
                   "00:00:01,000 --> 00:00:02,000\n<font color=\"red\">a &amp; b</font> < c\n")
            << cues({ { 1, 2, QStringLiteral("a &amp; b < c") } });
        QTest::newRow("a tag split by a line break stays text")
            << QByteArray("00:00:01,000 --> 00:00:02,000\r\n1 <\rb> 2 {\\\nan8} 3\r\n")
            << cues({ { 1, 2, QStringLiteral("1 <\nb> 2 {\\\nan8} 3") } });
        QTest::newRow("empty and garbage")
            << QByteArray("\xEF\xBB\xBF\n\n-->\n\x01\x02") << cues({});
    }

    void parse()
    {
        QFETCH(QByteArray, input);
        QFETCH(QList<SubtitleCue>, expected);
        QVERIFY(!input.isNull());
        const QList<SubtitleCue> got = SrtParser::parse(input);
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).start, expected.at(i).start);
            QCOMPARE(got.at(i).end, expected.at(i).end);
            QCOMPARE(got.at(i).text, expected.at(i).text);
            QCOMPARE(SrtParser::plainText(got.at(i).text), got.at(i).text); // nothing left to strip
        }
    }

    void lookup_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("before all") << 0.5 << QString();
        QTest::newRow("exactly at a start") << 1.0 << "A";
        QTest::newRow("exactly at an end") << 3.0 << "A";
        QTest::newRow("between cues") << 3.5 << QString();
        QTest::newRow("overlap: the later cue wins") << 5.0 << "C";
        QTest::newRow("long cue under short ones") << 7.5 << "B";
        QTest::newRow("after the short one ends") << 9.5 << "B";
        QTest::newRow("after all") << 100.0 << QString();
    }

    void lookup()
    {
        QFETCH(double, time);
        QFETCH(QString, text);
        const SubtitleTrack track(cues(
            { { 1, 3, "A" }, { 4, 20, "B" }, { 4.5, 6, "C" }, { 7, 7.2, "D" }, { 8, 9, "E" } }));
        QCOMPARE(track.textAt(time), text);
    }

    // The text follows the player's time on each tick while playing, and holds
    // (without ticking) while paused.
    void displayFollowsTheClock()
    {
        ManualClock clock;
        Clock::setShared(&clock);
        auto restore = qScopeGuard([] { Clock::setShared(nullptr); });
        FakeMoviePlayer player;
        SubtitleDisplay display(&player);
        QSignalSpy changes(&display, &SubtitleDisplay::textChanged);
        display.setTrack(SubtitleTrack(SrtParser::parse(fixture("vi-crlf.srt"))));
        QCOMPARE(clock.pendingCount(), 0); // stopped: no ticks

        player.setCurrentTime(1.0);
        player.setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn")); // at once on play
        player.setCurrentTime(3.6);
        clock.advance(SubtitleDisplay::kTickMs - 1);
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn"));
        clock.advance(1);
        QCOMPARE(display.text(), QString());
        player.setCurrentTime(5.7);
        clock.advance(SubtitleDisplay::kTickMs);
        QCOMPARE(display.text(), QStringLiteral("Overlap"));
        QCOMPARE(changes.size(), 3);
        clock.advance(10 * SubtitleDisplay::kTickMs); // same text: no repeat
        QCOMPARE(changes.size(), 3);

        player.setCurrentTime(1.5);
        player.setPlaybackState(MoviePlayer::PlaybackStatePaused); // a seek while paused shows
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn"));
        player.setCurrentTime(4.5);
        clock.advance(5000);
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn"));

        // Another file replaces the track; an unreadable one clears the text.
        QVERIFY(!display.loadFile(QStringLiteral("/nonexistent/file.srt")));
        QCOMPARE(display.text(), QString());
        QVERIFY(display.track().isEmpty());
    }
};

QTEST_MAIN(TestSubtitles)
#include "tst_subtitles.moc"
