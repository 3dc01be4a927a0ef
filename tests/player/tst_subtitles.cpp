// Subtitle files: the SRT reader on awkward files, lookups by time, and the
// display following the player's time on a clock advanced by hand.
#include "support/ManualClock.h"

#include "core/base/BackgroundWork.h"
#include "core/player/SrtParser.h"
#include "core/player/SubtitleDisplay.h"
#include "core/player/SubtitleTrack.h"
#include "support/FakeMoviePlayer.h"
#include "support/Settle.h"

#include "gui/player/SubtitleLabel.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/style/JXColor.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTime>

// The expected cues travel through the data table inside a QVariant, so the list has to be a
// declared metatype before addColumn and QFETCH can name it.
Q_DECLARE_METATYPE(QList<SubtitleCue>)

namespace {

// Reads a whole test file. VOD_SOURCE_DIR has to be a string literal, as it is joined to the path
// while compiling. A file that cannot be opened gives a null array, which parse() checks for.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VOD_SOURCE_DIR "/tests/player/data/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives a braced list its type, which a row's << could not work out by itself; cues({}) is the
// empty list.
QList<SubtitleCue> cues(std::initializer_list<SubtitleCue> list)
{
    return QList<SubtitleCue>(list);
}

// count cues, one second each, with no blank line anywhere.
QByteArray cuesWithoutBlankLines(int count)
{
    // Cue i runs from second i to i + 1 and carries the number i + 1. QTime wraps at midnight, so
    // count has to stay below 86400; 20000 cues end at 05:33:20.
    QByteArray file;
    for (int i = 0; i < count; ++i) {
        const QByteArray start = QTime(0, 0).addSecs(i).toString("HH:mm:ss").toLatin1();
        const QByteArray end = QTime(0, 0).addSecs(i + 1).toString("HH:mm:ss").toLatin1();
        // Each number line comes straight after the text of the cue before, so the reader has to
        // tell it from one more line of text.
        file += QByteArray::number(i + 1) + "\n" + start + ",000 --> " + end + ",000\nCue "
            + QByteArray::number(i + 1) + "\n";
    }
    return file;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // A short write counts as a failure too. The file is closed on return, before a test loads it
    // by its path.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// Holds no members: each test builds its own player, display and files, so none depends on what
// another left behind. A slot ending in _data fills the table for the slot of the same name, which
// runs once for each row.
class TestSubtitles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<SubtitleCue>>("expected");

        // The last two cues overlap from 5.5 to 6.0 and both are kept. The display tests use this
        // file as well and count on these times and on there being three cues.
        QTest::newRow("bom, crlf, dot, tags, vietnamese, malformed, sorted")
            << fixture("vi-crlf.srt")
            << cues({ { 1.0, 3.5, QStringLiteral("Xin chào các bạn") },
                      { 4.25, 6.0, QStringLiteral("Dòng một\nDòng hai\nDòng ba") },
                      { 5.5, 9.0, QStringLiteral("Overlap") } });
        QTest::newRow("cr only, end before start skipped")
            << fixture("cr.srt") << cues({ { 0.5, 1.0, QStringLiteral("Mac line ends") } });
        // The digits after the comma are a decimal fraction, not a count of milliseconds: ",5" is
        // 0.5 s and ",75" is 0.75 s.
        QTest::newRow("lf, no index, no final newline, short ms")
            << QByteArray("00:00:02,5 --> 00:00:03,75\nA\n\n00:01:00,000 --> 00:01:01,000\nB")
            << cues({ { 2.5, 3.75, QStringLiteral("A") }, { 60, 61, QStringLiteral("B") } });
        QTest::newRow("blank line ends a cue; stray text is no cue")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nFirst\n\nafter the blank\n")
            << cues({ { 1, 2, QStringLiteral("First") } });
        // Each block fails for a reason of its own: minutes above 59, no fraction, four digits in
        // it, a one-dash arrow, no text under good times, a negative hour.
        QTest::newRow("malformed times")
            << QByteArray("1\n00:61:00,000 --> 00:62:00,000\nminutes\n\n"
                          "2\n00:00:01 --> 00:00:02\nno millis\n\n"
                          "3\n00:00:01,0000 --> 00:00:02,000\nlong millis\n\n"
                          "4\n00:00:01,000 -> 00:00:02,000\nbad arrow\n\n"
                          "5\n00:00:01,000 --> 00:00:02,000\n\n"
                          "6\n-1:00:01,000 --> 00:00:02,000\nnegative\n")
            << cues({});
        // The cues are sorted by start, and the sort has to be stable: "first" and "second" both
        // start at 1 and must not swap, while "late" moves from the front to the end.
        QTest::newRow("equal starts keep file order")
            << QByteArray("00:00:05,000 --> 00:00:06,000\nlate\n\n"
                          "00:00:01,000 --> 00:00:02,000\nfirst\n\n"
                          "00:00:01,000 --> 00:00:03,000\nsecond\n")
            << cues({ { 1, 2, QStringLiteral("first") },
                      { 1, 3, QStringLiteral("second") },
                      { 5, 6, QStringLiteral("late") } });
        // Entities are not decoded, and a "<" with no ">" after it stays.
        QTest::newRow("markup is text, not html")
            << QByteArray(
                   "00:00:01,000 --> 00:00:02,000\n<font color=\"red\">a &amp; b</font> < c\n")
            << cues({ { 1, 2, QStringLiteral("a &amp; b < c") } });
        // The lone CR turns into a line break like the others, and a mark opened on one line is
        // not closed by the next.
        QTest::newRow("a tag split by a line break stays text")
            << QByteArray("00:00:01,000 --> 00:00:02,000\r\n1 <\rb> 2 {\\\nan8} 3\r\n")
            << cues({ { 1, 2, QStringLiteral("1 <\nb> 2 {\\\nan8} 3") } });
        // The "2" above the second time line must not end up in the text of "First". The reversed
        // cue, 7.0 to 6.5, goes together with its text, which joins neither neighbour.
        QTest::newRow("no blank lines: each time line starts a cue")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nFirst\n"
                          "2\n00:00:03,000 --> 00:00:04,000\nSecond\nline two\n"
                          "00:00:05,000 --> 00:00:06,000\nNo index\n"
                          "4\n00:00:07,000 --> 00:00:06,500\nreversed, skipped\n"
                          "5\n00:00:08,000 --> 00:00:09,000\nFifth\n")
            << cues({ { 1, 2, QStringLiteral("First") },
                      { 3, 4, QStringLiteral("Second\nline two") },
                      { 5, 6, QStringLiteral("No index") },
                      { 8, 9, QStringLiteral("Fifth") } });
        QTest::newRow("empty and garbage")
            << QByteArray("\xEF\xBB\xBF\n\n-->\n\x01\x02") << cues({});
    }

    void parse()
    {
        QFETCH(QByteArray, input);
        QFETCH(QList<SubtitleCue>, expected);
        // A fixture that could not be opened stops here, rather than being parsed as an empty file
        // and showing up as a wrong number of cues.
        QVERIFY(!input.isNull());
        const QList<SubtitleCue> got = SrtParser::parse(input);
        // Compared first, because a failed QCOMPARE leaves the function and so keeps
        // expected.at(i) within range below.
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).start, expected.at(i).start);
            QCOMPARE(got.at(i).end, expected.at(i).end);
            QCOMPARE(got.at(i).text, expected.at(i).text);
            QCOMPARE(SrtParser::plainText(got.at(i).text), got.at(i).text); // nothing left to strip
        }
    }

    // A large file without blank lines keeps every cue.
    void noBlankLinesAtScale()
    {
        const int count = 20000;
        // The last cue is "Cue 20000" and starts at second 19999, so a cue lost or merged on the
        // way shows in the count, and a shifted one in the two checks on last().
        const QList<SubtitleCue> got = SrtParser::parse(cuesWithoutBlankLines(count));
        QCOMPARE(got.size(), count);
        QCOMPARE(got.last().text, QStringLiteral("Cue %1").arg(count));
        QCOMPARE(got.last().start, double(count - 1));
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("tags") << "a <b>bold</b> <font color=\"red\">c</font>"
                              << "a bold c";
        QTest::newRow("position hint") << "{\\an8}top"
                                       << "top";
        // Taking out the inner "<i>" leaves "<i>x", a new tag, so one pass over the text is not
        // enough.
        QTest::newRow("a removed tag joins another") << "<<i>i>x"
                                                     << "x";
        // Only the innermost "<>" reads as a tag at any moment; removing it uncovers the next, 500
        // deep, so the stripping cannot stop after a few rounds.
        QTest::newRow("deeply nested") << QString(500, '<') + QString(500, '>') + "x"
                                       << "x";
        // "{" followed by "<" is no hint yet; it becomes "{\an8}" only once the tag is gone, so
        // hints have to be looked for again after tags.
        QTest::newRow("a tag inside a hint") << "{<i>\\an8}x"
                                             << "x";
        // The ">" comes before the "<", and the braces hold no backslash, so nothing here forms a
        // pair.
        QTest::newRow("lone marks stay") << "a > b < c { d } \\e"
                                         << "a > b < c { d } \\e";
        QTest::newRow("a brace inside a hint ends it") << "{\\a{b}c}"
                                                       << "{\\a{b}c}";
        QTest::newRow("no tag across lines") << "<i\n>{\\a\n}"
                                             << "<i\n>{\\a\n}";
    }

    void plainText()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(SrtParser::plainText(text), plain);
    }

    // On random lines of markup characters nothing that reads as a tag is left,
    // and stripping again changes nothing.
    // A cue of millions of characters is cut to what a third of the picture holds
    // before the line lays it out, and stays cut as the bar moves; a cue that fits
    // shows as it came.
    void hugeCueIsCutBeforeLayout()
    {
        JXColor::applyApplicationAppearance(); // the line's font is the application sheet's
        QWidget surface;
        surface.resize(667, 375);
        // The surface owns the label and deletes it on leaving the test.
        auto *label = new SubtitleLabel(&surface);
        surface.show();
        label->showText(QStringLiteral("Dòng một\nDòng hai"));
        QCOMPARE(label->text(), QStringLiteral("Dòng một\nDòng hai"));
        // Ten characters repeated 400000 times: a cue of four million.
        label->showText(QStringLiteral("lời thoại ").repeated(400000));
        // The one character above the limit is the ellipsis checked next.
        QVERIFY(label->text().size() <= CellText::kMaxChars + 1);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // A third of 375 is 125, so the label may be at most 145 high.
        QVERIFY(label->height() <= surface.height() / 3 + 20);
        // Moving the bar places the label anew, which must not bring the full text back; its
        // bottom edge has to stay above 300 in the surface's coordinates.
        label->setCeilingOfBar(300);
        QVERIFY(label->text().size() <= CellText::kMaxChars + 1);
        QVERIFY(label->geometry().bottom() < 300);
        label->showText(QString());
        QVERIFY(!label->isVisible());
    }

    void plainTextLeavesNoTag()
    {
        // What counts as a tag, spelled out apart from the parser: a pair of angle brackets, or
        // braces opening with a backslash, with no further mark of the same kind and no line break
        // inside.
        static const QRegularExpression tag(QStringLiteral("<[^<>\\n]*>|\\{\\\\[^{}\\n]*\\}"));
        // With only seven characters to draw from, even short texts often nest and split tags.
        const QString alphabet = QStringLiteral("<>{}\\a\n");
        // A fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(33);
        for (int round = 0; round < 20000; ++round) {
            QString text;
            // Lengths run from 0 to 13, so the empty text is tried as well.
            for (int i = int(random.bounded(14)); i > 0; --i)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            const QString plain = SrtParser::plainText(text);
            QVERIFY2(!tag.match(plain).hasMatch(), qPrintable(text));
            QCOMPARE(SrtParser::plainText(plain), plain);
        }
    }

    void lookup_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("before all") << 0.5 << QString();
        QTest::newRow("exactly at a start") << 1.0 << "A";
        // A cue's end belongs to it: at 3.0 "A" still shows.
        QTest::newRow("exactly at an end") << 3.0 << "A";
        QTest::newRow("between cues") << 3.5 << QString();
        // At 5.0 both B (4 to 20) and C (4.5 to 6) are running, and the one that started later is
        // shown.
        QTest::newRow("overlap: the later cue wins") << 5.0 << "C";
        // D started last but was over at 7.2, so the lookup has to go on back to B, which runs
        // until 20.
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
        // Also runs when a failed check leaves the test early. The display and the player,
        // declared later, are destroyed before the guard lets go of the clock.
        auto restore = qScopeGuard([] { Clock::setShared(nullptr); });
        FakeMoviePlayer player;
        SubtitleDisplay display(&player);
        QSignalSpy changes(&display, &SubtitleDisplay::textChanged);
        display.setTrack(SubtitleTrack(SrtParser::parse(fixture("vi-crlf.srt"))));
        QCOMPARE(clock.pendingCount(), 0); // stopped: no ticks

        player.setCurrentTime(1.0);
        player.setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn")); // at once on play
        // 3.6 is past the first cue's end at 3.5, yet the text holds until the tick is due: not
        // one millisecond before, then cleared on it.
        player.setCurrentTime(3.6);
        clock.advance(SubtitleDisplay::kTickMs - 1);
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn"));
        clock.advance(1);
        QCOMPARE(display.text(), QString());
        player.setCurrentTime(5.7);
        clock.advance(SubtitleDisplay::kTickMs);
        QCOMPARE(display.text(), QStringLiteral("Overlap"));
        // The first cue, the clearing and "Overlap"; setting the track while stopped added none.
        QCOMPARE(changes.size(), 3);
        clock.advance(10 * SubtitleDisplay::kTickMs); // same text: no repeat
        QCOMPARE(changes.size(), 3);

        player.setCurrentTime(1.5);
        player.setPlaybackState(MoviePlayer::PlaybackStatePaused); // a seek while paused shows
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn"));
        // 4.5 lies in the second cue, but no tick comes while paused, so the old text stays.
        player.setCurrentTime(4.5);
        clock.advance(5000);
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn"));

        // Another file replaces the track; an unreadable one clears the text.
        QVERIFY(display.track().size() > 0);
        // The refusal is known at once from the return value, and the track is emptied all the
        // same.
        QVERIFY(!display.loadFile(QStringLiteral("/nonexistent/file.srt")));
        QCOMPARE(display.text(), QString());
        QVERIFY(display.track().isEmpty());
    }

    // A file is read and parsed off the GUI thread: the call returns with the old
    // track gone and the new one not there yet; it comes with trackLoaded(). Of two
    // loads the newer wins, whichever ends first.
    void displayLoadsFilesInTheBackground()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.srt"));
        const QString small = dir.filePath(QStringLiteral("small.srt"));
        QVERIFY(writeFile(big, cuesWithoutBlankLines(20000)));
        QVERIFY(writeFile(small, fixture("vi-crlf.srt")));
        FakeMoviePlayer player;
        player.setCurrentTime(1.0);
        player.setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        SubtitleDisplay display(&player);
        QSignalSpy loaded(&display, &SubtitleDisplay::trackLoaded);
        display.setTrack(SubtitleTrack(cues({ { 0, 100, QStringLiteral("old") } })));
        QCOMPARE(display.text(), QStringLiteral("old"));

        QVERIFY(display.loadFile(big));
        QVERIFY(display.track().isEmpty());
        QCOMPARE(display.text(), QString());
        // Waiting runs the event loop, through which the finished track arrives.
        QVERIFY(loaded.wait(20000));
        QCOMPARE(display.track().size(), 20000);
        // At 1.0 "Cue 1" is just ending and "Cue 2" just starting; the later start wins.
        QCOMPARE(display.text(), QStringLiteral("Cue 2"));

        // No events are handled between the two calls, so the first load is overtaken before its
        // result can be taken.
        QVERIFY(display.loadFile(big));
        QVERIFY(display.loadFile(small));
        // The pool being idle only means the parsing is over; what the workers sent to this thread
        // still has to be delivered before the checks.
        BackgroundWork::pool().waitForDone();
        QVERIFY(settleEvents());
        // One signal from the load before and one from the small file: the overtaken load reports
        // nothing.
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(display.track().size(), 3);
        QCOMPARE(display.text(), QStringLiteral("Xin chào các bạn"));

        // A track set by hand drops a load still running.
        QVERIFY(display.loadFile(big));
        display.setTrack(SubtitleTrack(cues({ { 0, 100, QStringLiteral("mine") } })));
        BackgroundWork::pool().waitForDone();
        QVERIFY(settleEvents());
        // Still two: the dropped load neither signals nor replaces the track set by hand.
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(display.text(), QStringLiteral("mine"));
    }
};

// Supplies the application object that the label's widgets and the background loads' events need.
QTEST_MAIN(TestSubtitles)
#include "tst_subtitles.moc"
