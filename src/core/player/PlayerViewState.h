#pragma once

#include "core/player/MoviePlayer.h"

#include <QString>

// What the session knows when it says what the screen shows: its own facts and what
// the movie player reports. Nothing here is kept for the screen's sake. Every member
// starts empty, so facts are written with only what they set.
struct PlayerFacts
{
    // What is on its way: a server's link (and its content), or another episode's link.
    enum class Loading { None, Server, Episode };
    // A stall counted to its end: playback restarted, or nothing more to try.
    enum class Lost { No, Restarted, GaveUp };
    // Why nothing plays: a start or a switch refused, the dead-link check, an error
    // of the movie player, the sign-in gate.
    enum class Failure { None, Start, DeadLink, Playback, SignIn };

    // The movie player.
    MoviePlayer::PlaybackState playerState = MoviePlayer::PlaybackStateStopped;
    bool picture = false; // ready for display
    // The content handed to the movie player, counted (0: none yet).
    quint64 content = 0;
    bool played = false; // that content reached "playing"
    bool downloaded = false; // played from its file
    Loading loading = Loading::None;
    bool stallCounting = false;
    Lost lost = Lost::No;
    Failure failure = Failure::None;
    QString failureMessage {}; // what the status line says of it (the dead link: nothing)
    bool atEnd = false; // watched to its end; nothing played or sought since
    // Held paused by the user, or on his behalf (the app left, the sign-in gate, the
    // last episode's end).
    bool pauseHeld = false;
    // The next pause is expected (a switch, a seek, the comment bar): no stall.
    bool pauseByButton = false;

    // The clock as it is shown, in seconds.
    double shownAt = 0;
    double shownLength = 0;

    QString title {};
    bool series = false;
    int qualities = 0;
    int subtitleLanguages = 0;
    int servers = 0;
    bool hasSeasons = false;
    QString episodeId {};
};

// What the player screen shows, as one value. The session derives it from its facts
// after every event; the screen draws it as it is.
struct PlayerViewState
{
    enum class Phase {
        Loading, // a link or a content on its way
        Playing,
        PausedByUser,
        Stalled, // the data stopped: counting its ticks, or given up
        Ended, // on its last frame
        Failed, // nothing plays, and the user has been told why
        MovingToEpisode, // another episode's link on its way
    };

    Phase phase = Phase::Loading;
    bool spinner = true;
    QString message; // the status line; empty for none
    bool disconnected = false; // the disconnected box and its retry
    bool playButtonPaused = true; // the play buttons offer to play
    // The controls stay up: what went wrong needs the back button and play with it.
    bool holdControls = false;
    QString title;

    QString currentTime;
    double totalSeconds = 0;
    double sliderFraction = 0; // 0..1

    bool series = false; // the episode list and next buttons exist
    bool canChooseQuality = false; // at least two qualities
    bool canChooseSubtitle = false; // a subtitle language
    bool canChooseServer = false; // more than one server
    bool canListEpisodes = false;
    QString episodeId; // the episode the pickers' rows are of
    quint64 content = 0; // each content sets the bars up anew

    bool operator==(const PlayerViewState &) const = default;

    static PlayerViewState derive(const PlayerFacts &facts);
    static Phase phaseOf(const PlayerFacts &facts);
    static QString phaseName(Phase phase);
};
