#pragma once

#include "core/player/MoviePlayer.h"

#include <QtGlobal>

class Clock;

// What the media backend does differently from what the player promises, kept
// apart from the backend so it can be driven by plain events and a hand-moved
// clock. The backend does not start by itself, drops seeks made before it can
// seek, stays "playing" with a frozen position through a network stall (its
// clock running on), ends a stream whose data stopped short of its end, repeats
// one failure up to three times, calls a refused seek a resource error and
// sometimes skips "loaded". Times are milliseconds.
class PlaybackQuirks
{
public:
    // The backend's media status, as far as the quirks care.
    enum class Status { Other, Loading, Loaded, Buffering, Buffered, Stalled, Ended };

    // The backend and the player around the quirks: the adapter implements it
    // over the real backend, tests over a script.
    class Host
    {
    public:
        virtual ~Host() = default;

        virtual qint64 backendPosition() const = 0;
        virtual qint64 backendDuration() const = 0; // 0 until known
        virtual bool backendSeekable() const = 0;
        virtual bool backendPlaying() const = 0;
        virtual Status backendStatus() const = 0;

        virtual void playBackend() = 0;
        virtual void pauseBackend() = 0;
        virtual void stopBackend() = 0;
        virtual void seekBackend(qint64 msec) = 0;
        // Calls checkStall() every stallCheckInterval() while on.
        virtual void watchStalls(bool on) = 0;

        // Each value changed; read it back from the quirks.
        virtual void reportState() = 0;
        virtual void reportLoadState() = 0;
        virtual void reportDuration() = 0;
        virtual void reportReadyForDisplay() = 0;
        virtual void reportSourceType() = 0;
        // At most once per playthrough; to be delivered from the event loop.
        virtual void reportFinish(MoviePlayer::FinishReason reason, const MoviePlayerError &error)
            = 0;
    };

    // A stall is a position that stands still through this many checks in a
    // row and this long, once the picture has moved on since the start or the
    // last seek (before that, through StartGrace: a seek or a start on a busy
    // machine takes a while). A CPU hiccup freezes the position too, and
    // pausing for one would only make it worse.
    static constexpr int DefaultStallCheckInterval = 500;
    static constexpr int StallChecks = 2;
    static constexpr qint64 StallAfter = 1000;
    static constexpr qint64 StartGrace = 4000;
    // A check this late means our own thread was starved: no evidence either way.
    static constexpr int LateCheckFactor = 3;
    // Held through a stall, the backend is let go this often to see whether
    // data is back (streams do not say), and held again if the picture still
    // stands after RetryGrace.
    static constexpr qint64 RetryEvery = 2000;
    static constexpr qint64 RetryGrace = 600;
    // A resource error this soon after a seek is the server refusing the seek.
    static constexpr qint64 SeekFailureWindow = 5000;
    // A position this close to the end is the end arriving, not a stall.
    static constexpr qint64 EndTolerance = 250;
    // Where the content has pictures, they say where it is: the backend's clock runs on
    // while a stream's pictures stop (its sound came further), and the backend ends
    // the stream there. An end with the picture this far before the length is the
    // data running out: a stall.
    static constexpr qint64 EarlyEndMargin = 1000;
    // A picture this far past the last one, or the clock this far past the picture, is
    // a skip, not playing on.
    static constexpr qint64 SkipMargin = 500;
    // A picture that stands this long while the clock runs on is a stall (longer than
    // a still position: a busy machine drops pictures before its clock slows).
    static constexpr qint64 PictureStallAfter = 2000;

    PlaybackQuirks(Host &host, Clock &clock);

    int stallCheckInterval() const { return m_checkInterval; }
    void setStallCheckInterval(int msec) { m_checkInterval = qMax(1, msec); }

    // A new content (or none). False when a listener of the reset replaced it.
    bool setContent(bool hasContent, qint64 initialSeek);
    bool autoplay() const { return m_autoplay; }
    void setAutoplay(bool autoplay);

    // The player's commands.
    void play();
    void pause();
    void stop();
    void seek(qint64 msec);
    bool failed() const { return m_failed; }
    // At the end, nothing asked since (a seek or play after it is a new start).
    bool ended() const { return m_ended; }

    // The backend's events.
    void statusChanged(Status status);
    void seekableChanged(bool seekable);
    void durationChanged(qint64 msec);
    void positionChanged(qint64 msec);
    void errorOccurred(MoviePlayerError::Kind kind, const QString &message);
    // A picture shown; pictureMs is its time (-1: not known). Pictures on their way
    // when the content was set or the backend last sought (however many, however late)
    // are not where the content is: the host hands each one with the epoch that was
    // current when the backend took it, and only the current epoch's count.
    void frameArrived(bool valid, qint64 pictureMs, quint64 epoch);
    // Moves on with each new content and each seek handed to the backend.
    quint64 pictureEpoch() const { return m_pictureEpoch; }
    void checkStall();

    MoviePlayer::PlaybackState state() const { return m_state; }
    MoviePlayer::LoadState loadState() const { return m_loadState; }
    bool stalled() const { return m_loadState.testFlag(MoviePlayer::LoadStateStalled); }
    bool loaded() const { return m_loaded; }
    bool readyForDisplay() const { return m_readyForDisplay; }
    double duration() const { return m_duration; } // seconds
    // A held seek's target until it is applied; through a stall, where the picture stands.
    qint64 position() const;
    double playableDuration() const; // seconds
    quint64 generation() const { return m_generation; }

private:
    // The last point a seek may go to: just before the end, so a picture shows.
    static qint64 endOf(qint64 duration) { return qMax<qint64>(0, duration - 1); }
    void markLoaded();
    void applyPendingSeek();
    void rebaseline(qint64 position);
    bool observe(qint64 position); // true when the position moved
    void seekBackend(qint64 position);
    // Where the picture stands, for a content with pictures (never past the backend's
    // position); else the backend's position.
    qint64 picturePosition() const;
    // The content has pictures and the last one has stood this long while playing.
    bool pictureStands(qint64 now) const;
    // A picture's time; false when a listener replaced the content.
    bool followPicture(qint64 pictureMs);
    void enterStall();
    void holdBackend();
    void holdAtEarlyEnd(qint64 position);
    void resumeAfterStall();
    void leaveStall();
    void updateStallWatch();
    void setState(MoviePlayer::PlaybackState state);
    void setLoadState(MoviePlayer::LoadState state);
    void finish(MoviePlayer::FinishReason reason, const MoviePlayerError &error = {});

    Host &m_host;
    Clock &m_clock;
    int m_checkInterval = DefaultStallCheckInterval;
    bool m_autoplay = true;

    // Per content; setContent resets them.
    quint64 m_generation = 0;
    bool m_hasContent = false;
    MoviePlayer::PlaybackState m_state = MoviePlayer::PlaybackStateStopped;
    MoviePlayer::LoadState m_loadState = MoviePlayer::LoadStateUnknown;
    double m_duration = 0;
    bool m_loaded = false;
    bool m_readyForDisplay = false;
    bool m_wantPlaying = false; // play() asked and not taken back
    bool m_stopped = false; // stop() or pause() came before the content loaded
    bool m_finished = false; // ended or failed; reported once
    bool m_ended = false; // at the end, the last frame on show; nothing asked since
    bool m_failed = false;
    bool m_watching = false;
    qint64 m_pendingSeek = -1; // waiting for the content to become seekable
    qint64 m_seekAt = -1; // clock time of the last seek handed to the backend

    // The stall watch.
    qint64 m_lastPosition = -1; // at the last check; -1 takes a new baseline
    qint64 m_lastMoveAt = 0; // clock time the position last moved (or the baseline)
    qint64 m_lastCheckAt = -1;
    int m_stillChecks = 0; // checks in a row that found the position where it was
    bool m_flowing = false; // moved on since the start or the last seek
    qint64 m_flowFrom = -1; // where it started from (-1: the next baseline)
    qint64 m_heldAt = 0; // clock time the backend was last held or let go

    // The pictures, per content.
    bool m_hasPictures = false; // a timed picture came for this content
    // Where the picture stands: the last one's time, or a seek's target until its
    // picture came; -1: none yet.
    qint64 m_pictureAt = -1;
    qint64 m_pictureTarget = -1; // the last seek's, until a picture of it came
    quint64 m_pictureEpoch = 0;
    qint64 m_pictureMovedAt = 0; // clock time the picture last moved on
    bool m_pictureFlowing = false; // moved on since the last start, resume or seek
    bool m_skipMended = false; // a skip over missing pictures was undone this stall
    qint64 m_resumedFrom = -1; // the picture a stall went on from, until it has gone on
    bool m_holdingAtEnd = false; // inside holdAtEarlyEnd's own pause and seek
};
