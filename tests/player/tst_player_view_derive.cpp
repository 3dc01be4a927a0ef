// The player's view state from its facts alone: which phase wins when several facts
// hold at once, and what each phase shows. No widget, no movie player, no service.
#include "core/base/LocalizationSystem.h"
#include "core/player/PlayerViewState.h"

#include <QTest>

// Runs three table-driven checks over the pure step from PlayerFacts to PlayerViewState. The first
// table fixes the phase and its look, the second the clock and slider, the third the offered
// choices. The last two start from the same paused content and change just the facts they are
// about, so their rows don't depend on the phase rules. The metatype declarations let both custom
// types travel as column values between a data slot and its test.
Q_DECLARE_METATYPE(PlayerFacts)
Q_DECLARE_METATYPE(PlayerViewState::Phase)

namespace {

using Phase = PlayerViewState::Phase;
using Loading = PlayerFacts::Loading;
using Lost = PlayerFacts::Lost;
using Failure = PlayerFacts::Failure;

constexpr auto kPlaying = MoviePlayer::PlaybackStatePlaying;
constexpr auto kPaused = MoviePlayer::PlaybackStatePaused;

// Compared character by character with the derived message, so a change of wording there has to be
// made here too.
const QString kGaveUp
    = QStringLiteral("Can not connect to server. Please check your network or change other server");

// A content handed over and played, now paused: the ground the clock and the choices
// start from.
PlayerFacts pausedAfterPlaying()
{
    // Members not named keep their defaults. With no pause cause set these facts derive to
    // Stalled, not PausedByUser, as a row of the phase table shows.
    return { .playerState = kPaused, .content = 1, .played = true };
}

// The streaming order must match the order of the addColumn calls in phaseAndLook_data, because
// QTest matches values to columns by position. Typed parameters make the compiler check each row,
// and a plain "" becomes the QString its column needs.
void row(const char *name, const PlayerFacts &facts, Phase phase, bool spinner,
         const QString &message, bool disconnected, bool holdControls)
{
    QTest::newRow(name) << facts << phase << spinner << message << disconnected << holdControls;
}

} // namespace

// QTest pairs slots by name: it runs the slot ending in _data to build the table, then the slot
// without the suffix once for each row.
class TestPlayerViewDerive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first table is built. The expected texts in the tables are fixed
    // literals, so they can't follow a language setting.
    void initTestCase() { LocalizationSystem::sharedLocalSystem().resetLocalization(); }

    // Taken together, the rows fix an order: a failure beats an episode's link, which beats the
    // end; a server's link beats playing, playing beats a stall, and a stall beats the user's
    // pause. Rows named "wins" set the losing facts as well, so swapping two checks in the
    // derivation fails here. The designated initializers must keep the members' declaration order
    // or they won't compile.
    void phaseAndLook_data()
    {
        QTest::addColumn<PlayerFacts>("facts");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("disconnected");
        QTest::addColumn<bool>("holdControls");

        row("nothing handed over yet", {}, Phase::Loading, true, "", false, false);
        row("playing, its first picture not yet shown",
            { .playerState = kPlaying, .content = 1, .played = true }, Phase::Playing, true, "",
            false, false);
        row("playing with a picture",
            { .playerState = kPlaying, .picture = true, .content = 1, .played = true },
            Phase::Playing, false, "", false, false);
        row("playing a downloaded file needs no picture to stop waiting",
            { .playerState = kPlaying, .content = 1, .played = true, .downloaded = true },
            Phase::Playing, false, "", false, false);
        // A picture is already there, yet the spinner is expected: the pending link decides, not
        // the old picture.
        row("playing while another server's link comes is loading",
            { .playerState = kPlaying,
              .picture = true,
              .content = 1,
              .played = true,
              .loading = Loading::Server },
            Phase::Loading, true, "", false, false);
        // Lost::Restarted would show the retry box when paused; here disconnected must stay false.
        row("playing wins over a stall still counted",
            { .playerState = kPlaying,
              .picture = true,
              .content = 1,
              .played = true,
              .stallCounting = true,
              .lost = Lost::Restarted },
            Phase::Playing, false, "", false, false);
        row("a stall being counted",
            { .playerState = kPaused, .content = 1, .played = true, .stallCounting = true },
            Phase::Stalled, true, "", false, false);
        // The spinner stays beside the retry box, as playback is still being waited for; giving
        // up, in the next row, drops it and puts a message in its place.
        row("a stall that restarted playback shows the retry box",
            { .playerState = kPaused, .content = 1, .played = true, .lost = Lost::Restarted },
            Phase::Stalled, true, "", true, true);
        row("a stall given up says why and waits on nothing",
            { .playerState = kPaused, .content = 1, .played = true, .lost = Lost::GaveUp },
            Phase::Stalled, false, kGaveUp, true, true);
        row("a stall wins over the user's pause",
            { .playerState = kPaused,
              .content = 1,
              .played = true,
              .stallCounting = true,
              .pauseHeld = true },
            Phase::Stalled, true, "", false, false);
        row("paused with no cause after playing is a stall", pausedAfterPlaying(), Phase::Stalled,
            true, "", false, false);
        row("paused by a button after playing",
            { .playerState = kPaused, .content = 1, .played = true, .pauseByButton = true },
            Phase::PausedByUser, false, "", false, false);
        // Differs from the next row in the kind of pause: pauseHeld counts even before anything
        // has played, while pauseByButton counts only once played is true.
        row("held by the user before the first play",
            { .playerState = kPaused, .content = 1, .pauseHeld = true }, Phase::PausedByUser, false,
            "", false, false);
        row("not played yet, a button's pause is still loading",
            { .playerState = kPaused, .content = 1, .pauseByButton = true }, Phase::Loading, true,
            "", false, false);
        row("a held pause while a server's link comes is loading",
            { .playerState = kPaused,
              .content = 1,
              .played = true,
              .loading = Loading::Server,
              .pauseHeld = true },
            Phase::Loading, true, "", false, false);
        // Content is left at its default, so the held pause has nothing to apply to, even though
        // played is true.
        row("a held pause with no content is loading",
            { .playerState = kPaused, .played = true, .pauseHeld = true }, Phase::Loading, true, "",
            false, false);
        row("the end wins over the player still playing",
            { .playerState = kPlaying, .content = 1, .played = true, .atEnd = true }, Phase::Ended,
            false, "", false, false);
        row("another episode's link wins over the end",
            { .playerState = kPaused,
              .content = 1,
              .played = true,
              .loading = Loading::Episode,
              .atEnd = true },
            Phase::MovingToEpisode, true, "", false, false);
        row("a failure wins over everything and says its message",
            { .playerState = kPlaying,
              .content = 1,
              .played = true,
              .loading = Loading::Episode,
              .lost = Lost::GaveUp,
              .failure = Failure::Start,
              .failureMessage = QStringLiteral("refused"),
              .atEnd = true },
            Phase::Failed, false, "refused", false, true);
        // With an empty failureMessage the phase is still Failed, so the phase must not be judged
        // from the text.
        row("a dead link says nothing but keeps the controls up",
            { .playerState = kPaused, .content = 1, .played = true, .failure = Failure::DeadLink },
            Phase::Failed, false, "", false, true);
    }

    void phaseAndLook()
    {
        QFETCH(PlayerFacts, facts);
        QFETCH(Phase, phase);
        // Checks phaseOf alone, then derive's own phase below, so the two can't drift apart.
        // Comparing names makes a failed row report readable phases.
        QCOMPARE(PlayerViewState::phaseName(PlayerViewState::phaseOf(facts)),
                 PlayerViewState::phaseName(phase));
        const PlayerViewState state = PlayerViewState::derive(facts);
        QCOMPARE(PlayerViewState::phaseName(state.phase), PlayerViewState::phaseName(phase));
        // QTEST fetches the expected value from the named column itself; the field's type must
        // match the column's type exactly.
        QTEST(state.spinner, "spinner");
        QTEST(state.message, "message");
        QTEST(state.disconnected, "disconnected");
        QTEST(state.holdControls, "holdControls");
        // Only playing offers to pause.
        QCOMPARE(state.playButtonPaused, phase != Phase::Playing);
    }

    // The position is clamped to the length only when there is one: 150 of 120 shows 0:02:00 and
    // fraction 1. With length 0, 3725 seconds is 1 hour, 2 minutes and 5 seconds, shown unclamped,
    // and the fraction is 0 rather than a division by zero. A length of -10 gives a total of 0.
    void clock_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<double>("length");
        QTest::addColumn<QString>("time");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("fraction");
        QTest::newRow("a quarter in") << 30.0 << 120.0 << "0:00:30" << 120.0 << 0.25;
        QTest::newRow("past the end stops at the end")
            << 150.0 << 120.0 << "0:02:00" << 120.0 << 1.0;
        QTest::newRow("before the start stops at the start")
            << -5.0 << 120.0 << "0:00:00" << 120.0 << 0.0;
        QTest::newRow("no length yet: the time runs, the slider stays")
            << 3725.0 << 0.0 << "1:02:05" << 0.0 << 0.0;
        QTest::newRow("a negative length counts as none")
            << 45.0 << -10.0 << "0:00:45" << 0.0 << 0.0;
    }

    void clock()
    {
        PlayerFacts facts = pausedAfterPlaying();
        QFETCH(double, at);
        QFETCH(double, length);
        facts.shownAt = at;
        facts.shownLength = length;
        const PlayerViewState state = PlayerViewState::derive(facts);
        QTEST(state.currentTime, "time");
        QTEST(state.totalSeconds, "total");
        QTEST(state.sliderFraction, "fraction");
    }

    // Qualities and servers are offered from two up, subtitles from one. Episodes need both series
    // and seasons, so each flag is also tried alone.
    void choices_data()
    {
        QTest::addColumn<int>("qualities");
        QTest::addColumn<int>("subtitles");
        QTest::addColumn<int>("servers");
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("seasons");
        QTest::addColumn<QString>("offered"); // quality, subtitle, server, episodes
        QTest::newRow("nothing to choose") << 0 << 0 << 0 << false << false << "----";
        QTest::newRow("one of each is no choice but a subtitle")
            << 1 << 1 << 1 << false << false << "-s--";
        QTest::newRow("two of each") << 2 << 2 << 2 << false << false << "qsv-";
        QTest::newRow("a series without seasons lists no episodes")
            << 0 << 0 << 0 << true << false << "----";
        QTest::newRow("seasons of no series list no episodes")
            << 0 << 0 << 0 << false << true << "----";
        QTest::newRow("a series with seasons") << 0 << 0 << 0 << true << true << "---e";
    }

    void choices()
    {
        PlayerFacts facts = pausedAfterPlaying();
        QFETCH(int, qualities);
        QFETCH(int, subtitles);
        QFETCH(int, servers);
        QFETCH(bool, series);
        QFETCH(bool, seasons);
        facts.qualities = qualities;
        facts.subtitleLanguages = subtitles;
        facts.servers = servers;
        facts.series = series;
        facts.hasSeasons = seasons;
        const PlayerViewState state = PlayerViewState::derive(facts);
        // Packs four flags into one string, a fixed place for each, so a mismatch shows them all
        // at once: two of each without a series gives "qsv-". The QString around the first
        // character makes each + append; bare char16_t values would be added as numbers.
        const QString offered = QString(state.canChooseQuality ? u'q' : u'-')
            + (state.canChooseSubtitle ? u's' : u'-') + (state.canChooseServer ? u'v' : u'-')
            + (state.canListEpisodes ? u'e' : u'-');
        QTEST(offered, "offered");
        // The series flag passes through unchanged, even when no episodes can be listed.
        QCOMPARE(state.series, series);
    }
};

// Starts a core application without a GUI, enough since no widget is created. The moc include has
// to follow the class, because a Q_OBJECT class defined in a .cpp needs its generated code in the
// same unit.
QTEST_GUILESS_MAIN(TestPlayerViewDerive)
#include "tst_player_view_derive.moc"
