/*
 * Turns one snapshot of player facts into what the screen shows. A single phase is picked first,
 * by tests whose order settles which fact wins when several hold, and the spinner, message, play
 * button and held controls follow from that phase. Nothing is kept between calls, so equal facts
 * give an equal state in the same language, and the session can compare it with the last one and
 * signal only on a difference.
 */
#include "core/player/PlayerViewState.h"

#include "core/base/LocalizationSystem.h"
#include "core/model/JXGetPath.h"

#include <algorithm>

PlayerViewState::Phase PlayerViewState::phaseOf(const PlayerFacts &facts)
{
    using Loading = PlayerFacts::Loading;
    if (facts.failure != PlayerFacts::Failure::None)
        return Phase::Failed;
    // Tested before the end: when a film finishes while another episode is on its way, both facts
    // hold, and the screen must show the move.
    if (facts.loading == Loading::Episode)
        return Phase::MovingToEpisode;
    if (facts.atEnd)
        return Phase::Ended;
    // What the movie player does wins over what the session expected of it.
    if (facts.playerState == MoviePlayer::PlaybackStatePlaying)
        return facts.loading == Loading::None ? Phase::Playing : Phase::Loading;
    // Must come before the hold test: giving up also sets pauseHeld, and would otherwise read as a
    // user's pause and lose its message.
    if (facts.lost != PlayerFacts::Lost::No || facts.stallCounting)
        return Phase::Stalled;
    if (facts.loading != Loading::None || facts.content == 0)
        return Phase::Loading;
    // Held by the user, a content stays where it is, played yet or not.
    if (facts.pauseHeld)
        return Phase::PausedByUser;
    // A pause by button alone does not count before the first play; only a held one does, above.
    if (!facts.played)
        return Phase::Loading;
    if (facts.pauseByButton)
        return Phase::PausedByUser;
    return Phase::Stalled;
}

PlayerViewState PlayerViewState::derive(const PlayerFacts &facts)
{
    PlayerViewState state;
    state.phase = phaseOf(facts);
    switch (state.phase) {
    case Phase::Loading:
    case Phase::MovingToEpisode:
        state.spinner = true;
        break;
    case Phase::Playing:
        // Until a picture shows, a slow first load is still loading; a file needs none.
        state.spinner = !facts.picture && !facts.downloaded;
        break;
    case Phase::Stalled:
        // A restarted connection keeps the disconnected look but still spins, without a message.
        state.disconnected = facts.lost != PlayerFacts::Lost::No;
        // Never a spinner that waits on nothing: given up, it says what is wrong.
        state.spinner = facts.lost != PlayerFacts::Lost::GaveUp;
        if (facts.lost == PlayerFacts::Lost::GaveUp)
            state.message = JXLocalizedString(QStringLiteral(
                "Can not connect to server. Please check your network or change other server"));
        break;
    case Phase::Failed:
        state.spinner = false;
        state.message = facts.failureMessage;
        break;
    case Phase::PausedByUser:
    case Phase::Ended:
        state.spinner = false;
        break;
    }
    state.playButtonPaused = state.phase != Phase::Playing;
    // Failed is named by itself because a dead link fails with an empty message.
    state.holdControls
        = state.phase == Phase::Failed || state.disconnected || !state.message.isEmpty();
    state.title = facts.title;

    // With length 120, a position of 130 shows as 120 and fraction 1; with length 0 it stays 130
    // and the fraction is 0, avoiding a division by zero.
    const double length = std::max(0.0, facts.shownLength);
    const double at
        = length > 0 ? std::clamp(facts.shownAt, 0.0, length) : std::max(0.0, facts.shownAt);
    state.currentTime = JXGetPath::durationToString(float(at));
    state.totalSeconds = length;
    state.sliderFraction = length > 0 ? std::clamp(at / length, 0.0, 1.0) : 0;

    state.series = facts.series;
    state.canChooseQuality = facts.qualities >= 2;
    state.canChooseSubtitle = facts.subtitleLanguages > 0;
    state.canChooseServer = facts.servers > 1;
    state.canListEpisodes = facts.series && facts.hasSeasons;
    state.episodeId = facts.episodeId;
    state.content = facts.content;
    return state;
}

QString PlayerViewState::phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Loading:
        return QStringLiteral("loading");
    case Phase::Playing:
        return QStringLiteral("playing");
    case Phase::PausedByUser:
        return QStringLiteral("paused by the user");
    case Phase::Stalled:
        return QStringLiteral("stalled");
    case Phase::Ended:
        return QStringLiteral("ended");
    case Phase::Failed:
        return QStringLiteral("failed");
    case Phase::MovingToEpisode:
        return QStringLiteral("moving to an episode");
    }
    // Reached only by a value outside the enum.
    return {};
}
