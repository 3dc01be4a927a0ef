#include "core/player/PlaybackQuirks.h"

#include "core/base/Clock.h"
#include "core/base/Logging.h"

#include <QScopedValueRollback>

PlaybackQuirks::PlaybackQuirks(Host &host, Clock &clock)
    : m_host(host)
    , m_clock(clock)
{
}

bool PlaybackQuirks::setContent(bool hasContent, qint64 initialSeek)
{
    ++m_generation;
    ++m_pictureEpoch;
    if (m_watching) {
        m_watching = false;
        m_host.watchStalls(false);
    }
    m_hasContent = hasContent;
    m_duration = 0;
    m_loaded = false;
    m_wantPlaying = false;
    m_stopped = false;
    m_finished = false;
    m_ended = false;
    m_failed = false;
    m_seekAt = -1;
    m_lastPosition = -1;
    m_flowing = false;
    m_flowFrom = -1;
    m_hasPictures = false;
    m_pictureAt = -1;
    m_pictureTarget = -1;
    m_pictureFlowing = false;
    m_resumedFrom = -1;
    m_pendingSeek = initialSeek > 0 ? initialSeek : -1;
    const bool wasReady = m_readyForDisplay;
    m_readyForDisplay = false;

    // Reported before the backend gets the content: it may load synchronously
    // and start playing from inside.
    const quint64 generation = m_generation;
    setLoadState(MoviePlayer::LoadStateUnknown);
    setState(MoviePlayer::PlaybackStateStopped);
    if (wasReady && generation == m_generation)
        m_host.reportReadyForDisplay();
    return generation == m_generation;
}

void PlaybackQuirks::setAutoplay(bool autoplay)
{
    m_autoplay = autoplay;
    // The backend was started early (a stream shows its first picture sooner);
    // taken back before it loaded, it must not go on.
    if (!autoplay && !m_loaded && !m_wantPlaying && m_host.backendPlaying())
        m_host.stopBackend();
}

void PlaybackQuirks::play()
{
    if (!m_hasContent)
        return;
    if (m_failed) {
        qCDebug(lcPlayer) << "play ignored: the content failed";
        return;
    }
    m_finished = false; // after the end, play starts over
    m_ended = false;
    m_wantPlaying = true;
    m_stopped = false;
    if (stalled())
        return; // still held: going on before data is back only skips ahead
    m_host.playBackend();
    m_lastPosition = -1;
    m_flowing = false;
    m_flowFrom = -1;
    m_pictureFlowing = false;
    m_pictureMovedAt = m_clock.nowMs();
    // Started early, the backend only asks for data: "playing" waits for the
    // content to load, or a dead link would read as a film playing in black.
    if (m_loaded)
        setState(MoviePlayer::PlaybackStatePlaying);
    updateStallWatch();
}

void PlaybackQuirks::pause()
{
    if (!m_hasContent)
        return;
    // At its end the backend shows the last frame; paused, it would go back to
    // the first one with the clock still at the end.
    if (m_ended) {
        m_wantPlaying = false;
        return;
    }
    m_wantPlaying = false;
    m_stopped = !m_loaded;
    m_host.pauseBackend();
    updateStallWatch();
    setLoadState(m_loadState & ~MoviePlayer::LoadStateStalled);
    setState(MoviePlayer::PlaybackStatePaused);
}

void PlaybackQuirks::stop()
{
    if (!m_hasContent)
        return;
    m_wantPlaying = false;
    m_stopped = true;
    m_ended = false;
    m_pendingSeek = -1;
    updateStallWatch();
    m_host.stopBackend();
    setLoadState(m_loadState & ~MoviePlayer::LoadStateStalled);
    setState(MoviePlayer::PlaybackStateStopped);
}

void PlaybackQuirks::seek(qint64 msec)
{
    if (!m_hasContent)
        return;
    m_pendingSeek = qMax<qint64>(0, msec);
    if (m_ended) {
        // Stopped at its end the backend moves its clock but shows no picture for
        // a seek: paused first (which goes back to the start), it shows the new time.
        m_ended = false;
        m_host.pauseBackend();
        if (m_host.backendSeekable())
            applyPendingSeek();
        setState(MoviePlayer::PlaybackStatePaused);
        return;
    }
    // The backend drops a seek made before it can seek, without a word.
    if (m_host.backendSeekable())
        applyPendingSeek();
}

qint64 PlaybackQuirks::position() const
{
    if (m_pendingSeek < 0)
        return stalled() ? picturePosition() : m_host.backendPosition();
    // A held target is where the picture will be: never past the end.
    const qint64 duration = m_host.backendDuration();
    return duration > 0 ? qMin(m_pendingSeek, endOf(duration)) : m_pendingSeek;
}

double PlaybackQuirks::playableDuration() const
{
    // The backend does not say how much is buffered; what it can play without
    // waiting is everything, except during a stall.
    if (!m_loaded || m_failed)
        return 0;
    if (stalled())
        return position() / 1000.0;
    return m_duration;
}

void PlaybackQuirks::statusChanged(Status status)
{
    switch (status) {
    case Status::Loaded:
        markLoaded();
        break;
    case Status::Buffering:
    case Status::Buffered: {
        const quint64 generation = m_generation;
        // "Loaded" is skipped when buffering news overtakes it.
        if (m_host.backendDuration() > 0 || m_host.backendSeekable())
            markLoaded();
        // Data flows again into a backend held by a stall.
        if (generation == m_generation && status == Status::Buffered && stalled() && m_wantPlaying
            && !m_host.backendPlaying() && !m_holdingAtEnd)
            resumeAfterStall();
        break;
    }
    case Status::Stalled:
        if (m_wantPlaying && m_loaded && !m_finished && !stalled())
            enterStall();
        break;
    case Status::Ended: {
        if (m_finished)
            break;
        // The backend also ends a progressive stream whose data stopped short: the
        // content is at its end only when its picture got there.
        const qint64 length = m_host.backendDuration();
        const qint64 at = picturePosition();
        if (m_wantPlaying && m_loaded && length > 0 && at < length - EarlyEndMargin) {
            holdAtEarlyEnd(at);
            break;
        }
        qCDebug(lcPlayer) << "ended";
        m_wantPlaying = false;
        m_ended = true;
        updateStallWatch();
        finish(MoviePlayer::FinishReasonPlaybackEnded);
        const quint64 generation = m_generation;
        setLoadState(m_loadState & ~MoviePlayer::LoadStateStalled);
        if (generation == m_generation)
            setState(MoviePlayer::PlaybackStateStopped);
        break;
    }
    case Status::Other:
    case Status::Loading:
        break;
    }
}

void PlaybackQuirks::markLoaded()
{
    if (m_loaded || m_failed || !m_hasContent)
        return;
    m_loaded = true;
    const quint64 generation = m_generation;
    if (m_duration <= 0 && m_host.backendDuration() > 0)
        durationChanged(m_host.backendDuration());
    if (generation != m_generation)
        return;
    setLoadState(MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStatePlaythroughOK);
    if (generation != m_generation)
        return;
    m_host.reportSourceType();
    if (generation != m_generation)
        return;
    if (m_host.backendSeekable())
        applyPendingSeek();
    // The backend never starts by itself.
    if (m_autoplay && !m_wantPlaying && !m_stopped
        && m_state == MoviePlayer::PlaybackStateStopped) {
        play();
        return;
    }
    if (m_wantPlaying && !stalled())
        setState(MoviePlayer::PlaybackStatePlaying); // asked for before it loaded
    if (generation == m_generation)
        updateStallWatch();
}

void PlaybackQuirks::seekableChanged(bool seekable)
{
    if (!seekable)
        return;
    if (m_loaded)
        applyPendingSeek();
    else
        markLoaded(); // which seeks
}

void PlaybackQuirks::durationChanged(qint64 msec)
{
    if (msec <= 0 || m_failed || !m_hasContent)
        return;
    const bool first = m_duration <= 0;
    m_duration = msec / 1000.0;
    if (!first)
        return;
    const quint64 generation = m_generation;
    m_host.reportDuration();
    if (generation == m_generation && !m_loaded && m_host.backendStatus() != Status::Loading)
        markLoaded();
}

void PlaybackQuirks::positionChanged(qint64 msec)
{
    if (!m_watching)
        return;
    // Coming back from a stall is reported as soon as the picture moves: the
    // position, for a content without pictures.
    if (observe(msec) && stalled() && m_host.backendPlaying() && !m_hasPictures)
        leaveStall();
}

void PlaybackQuirks::errorOccurred(MoviePlayerError::Kind kind, const QString &message)
{
    if (kind == MoviePlayerError::NoError || !m_hasContent)
        return;
    // One failure arrives as up to three errors; the first one says why.
    if (m_failed || m_finished) {
        qCDebug(lcPlayer) << "further error ignored:" << message;
        return;
    }
    // A server without byte ranges refuses a seek, and the backend calls that
    // a resource error.
    if (kind == MoviePlayerError::ResourceError && m_loaded && m_seekAt >= 0
        && m_clock.nowMs() - m_seekAt < SeekFailureWindow)
        kind = MoviePlayerError::LinkFailure;
    const MoviePlayerError failure { kind, message };
    qCInfo(lcPlayer) << "playback failed:" << MoviePlayerError::kindName(kind) << message;
    m_failed = true;
    m_wantPlaying = false;
    m_pendingSeek = -1;
    updateStallWatch();
    finish(MoviePlayer::FinishReasonPlaybackError, failure);
    const quint64 generation = m_generation;
    setLoadState(m_loadState & ~MoviePlayer::LoadStateStalled);
    if (generation == m_generation)
        setState(MoviePlayer::PlaybackStateStopped);
}

void PlaybackQuirks::frameArrived(bool valid, qint64 pictureMs, quint64 epoch)
{
    if (!valid || !m_hasContent || m_failed)
        return;
    if (epoch != m_pictureEpoch) {
        qCDebug(lcPlayer) << "picture from before the last seek let go:" << pictureMs;
        return;
    }
    if (pictureMs >= 0 && !followPicture(pictureMs))
        return;
    if (m_readyForDisplay)
        return;
    m_readyForDisplay = true;
    const quint64 generation = m_generation;
    m_host.reportReadyForDisplay();
    if (generation == m_generation)
        markLoaded(); // a picture is proof enough
}

bool PlaybackQuirks::followPicture(qint64 pictureMs)
{
    if (m_pictureTarget >= 0) {
        // The seek's first picture is where it landed: a seek to a key frame lands
        // away from its target.
        m_pictureTarget = -1;
        m_hasPictures = true;
        m_pictureAt = pictureMs;
        m_pictureMovedAt = m_clock.nowMs();
        return true;
    }
    m_hasPictures = true;
    if (pictureMs <= m_pictureAt)
        return true;
    const qint64 held = m_pictureAt;
    const bool resuming = held >= 0 && m_watching && stalled() && m_host.backendPlaying();
    // A picture still on its way may end the stall before the backend drops the ones
    // its clock ran past: the skip is looked for until the picture has gone on.
    const bool justResumed = held >= 0 && m_resumedFrom >= 0 && m_host.backendPlaying();
    if (m_resumedFrom >= 0 && pictureMs > m_resumedFrom + SkipMargin)
        m_resumedFrom = -1;
    if ((resuming || justResumed) && pictureMs > held + SkipMargin && !m_skipMended) {
        // Going on, the backend skipped the pictures it still lacked (its clock ran
        // on): it is put back to the picture that stood, once a stall.
        m_skipMended = true;
        seekBackend(held);
        return true;
    }
    m_pictureAt = pictureMs;
    m_pictureMovedAt = m_clock.nowMs();
    m_pictureFlowing = m_pictureFlowing || held >= 0;
    if (resuming) {
        m_resumedFrom = pictureMs;
        const quint64 generation = m_generation;
        leaveStall();
        return generation == m_generation;
    }
    return true;
}

void PlaybackQuirks::applyPendingSeek()
{
    if (m_pendingSeek < 0)
        return;
    qint64 position = m_pendingSeek;
    m_pendingSeek = -1;
    // The backend seeks up to its duration (GStreamer refuses a segment that
    // starts after its stop, with a critical, and plays on from where it is):
    // past the end is the end.
    const qint64 duration = m_host.backendDuration();
    if (duration > 0 && position > endOf(duration)) {
        qCDebug(lcPlayer) << "seek to" << position << "past the end" << duration
                          << "made at the end";
        position = endOf(duration);
    }
    m_lastPosition = -1;
    // The backend holds the target until data for it comes.
    m_flowing = false;
    m_flowFrom = position;
    m_seekAt = m_clock.nowMs();
    qCDebug(lcPlayer) << "seek to" << position;
    seekBackend(position);
}

void PlaybackQuirks::seekBackend(qint64 position)
{
    ++m_pictureEpoch;
    m_resumedFrom = -1;
    // The picture to come is the target's.
    m_pictureAt = m_hasPictures ? position : -1;
    m_pictureTarget = position;
    m_pictureFlowing = false;
    m_pictureMovedAt = m_clock.nowMs();
    m_host.seekBackend(position);
}

qint64 PlaybackQuirks::picturePosition() const
{
    const qint64 position = m_host.backendPosition();
    return m_hasPictures && m_pictureAt >= 0 ? qMin(position, m_pictureAt) : position;
}

bool PlaybackQuirks::pictureStands(qint64 now) const
{
    return m_hasPictures && m_pictureAt >= 0 && m_host.backendPlaying()
        && now - m_pictureMovedAt >= (m_pictureFlowing ? PictureStallAfter : StartGrace);
}

void PlaybackQuirks::updateStallWatch()
{
    if (m_wantPlaying && m_loaded && !m_finished) {
        if (!m_watching) {
            m_watching = true;
            m_lastPosition = -1;
            m_lastCheckAt = -1;
            m_host.watchStalls(true);
        }
    } else if (m_watching) {
        m_watching = false;
        m_host.watchStalls(false);
    }
}

void PlaybackQuirks::rebaseline(qint64 position)
{
    m_lastPosition = position;
    m_lastMoveAt = m_clock.nowMs();
    m_stillChecks = 0;
    if (m_flowFrom < 0)
        m_flowFrom = position;
}

bool PlaybackQuirks::observe(qint64 position)
{
    if (m_lastPosition < 0) {
        rebaseline(position);
        return false;
    }
    if (position == m_lastPosition)
        return false;
    rebaseline(position);
    // A jump to a seek's target is not the picture moving.
    if (position > m_flowFrom)
        m_flowing = true;
    return true;
}

void PlaybackQuirks::checkStall()
{
    // Through a network stall the backend stays "playing" with no error and no
    // status change; only the position stops.
    if (!m_wantPlaying || !m_loaded || m_finished) {
        updateStallWatch();
        return;
    }
    const qint64 now = m_clock.nowMs();
    const bool late
        = m_lastCheckAt >= 0 && now - m_lastCheckAt > qint64(LateCheckFactor) * m_checkInterval;
    m_lastCheckAt = now;
    const bool baseline = m_lastPosition < 0;
    const qint64 position = m_host.backendPosition();
    const bool moved = observe(position);

    if (stalled()) {
        if (!m_host.backendPlaying()) {
            // Held. A progressive download says when data is back; a stream
            // does not, so now and then try to go on.
            if (now - m_heldAt >= RetryEvery)
                resumeAfterStall();
            return;
        }
        // With pictures, only a picture moving on ends it (frameArrived).
        if (moved && !m_hasPictures) {
            leaveStall();
        } else if (!late && now - m_heldAt >= RetryGrace) {
            holdBackend(); // nothing came yet
        }
        return;
    }
    // The clock running on under a picture that stands is no progress.
    const bool pictureStill = pictureStands(now);
    if (baseline || (moved && !pictureStill))
        return;
    if (late) {
        // Our own thread was starved, and the backend likely with it.
        rebaseline(position);
        m_pictureMovedAt = now;
        return;
    }
    ++m_stillChecks;
    const qint64 length = m_host.backendDuration();
    if (!pictureStill && length > 0 && position >= length - EndTolerance)
        return;
    if (pictureStill
        || (m_stillChecks >= StallChecks
            && now - m_lastMoveAt >= (m_flowing ? StallAfter : StartGrace)))
        enterStall();
}

void PlaybackQuirks::enterStall()
{
    qCInfo(lcPlayer) << "stalled at" << m_host.backendPosition() << "picture at" << m_pictureAt;
    m_skipMended = false;
    const quint64 generation = m_generation;
    // The flag first: whoever hears "paused" asks whether it was a stall.
    setLoadState(m_loadState | MoviePlayer::LoadStateStalled);
    if (generation != m_generation)
        return;
    // Left playing, the backend's clock runs on through the stall and the
    // picture skips ahead by as much when data comes back; held, it resumes
    // about where it stopped.
    holdBackend();
    setState(MoviePlayer::PlaybackStatePaused);
}

void PlaybackQuirks::holdBackend()
{
    m_heldAt = m_clock.nowMs();
    m_host.pauseBackend();
    // Its sound may have come further than its pictures, and its clock run on with
    // it: held, it is put back where the picture stands, or the pictures it still
    // lacks would be skipped when they come.
    const qint64 picture = picturePosition();
    if (picture < m_host.backendPosition() - SkipMargin)
        seekBackend(picture);
}

void PlaybackQuirks::holdAtEarlyEnd(qint64 position)
{
    qCInfo(lcPlayer) << "data ran out at" << position << "of" << m_host.backendDuration();
    if (!stalled()) {
        m_skipMended = false;
        const quint64 generation = m_generation;
        setLoadState(m_loadState | MoviePlayer::LoadStateStalled);
        if (generation != m_generation)
            return;
    }
    m_heldAt = m_clock.nowMs();
    {
        // Paused after its end the backend goes back to the start and says
        // "buffered" from inside the pause; that is no data coming back, and playing
        // then would leave it playing under a paused state.
        const QScopedValueRollback holding(m_holdingAtEnd, true);
        m_host.pauseBackend();
        // It is put back where the picture stands, and asks for the data from there.
        m_lastPosition = -1;
        seekBackend(position);
    }
    setState(MoviePlayer::PlaybackStatePaused);
}

void PlaybackQuirks::resumeAfterStall()
{
    m_heldAt = m_clock.nowMs();
    m_pictureFlowing = false;
    m_pictureMovedAt = m_heldAt;
    rebaseline(m_host.backendPosition());
    m_host.playBackend();
    updateStallWatch();
}

void PlaybackQuirks::leaveStall()
{
    qCInfo(lcPlayer) << "playing again at" << m_host.backendPosition();
    rebaseline(m_host.backendPosition());
    const quint64 generation = m_generation;
    setLoadState(m_loadState & ~MoviePlayer::LoadStateStalled);
    if (generation == m_generation && m_wantPlaying)
        setState(MoviePlayer::PlaybackStatePlaying);
}

void PlaybackQuirks::setState(MoviePlayer::PlaybackState state)
{
    // Playing only as asked: play() on a content that has not failed (a new
    // content, a failure, pause, stop and the end all take the wish back).
    Q_ASSERT(state != MoviePlayer::PlaybackStatePlaying
             || (m_wantPlaying && m_hasContent && !m_failed));
    if (state == m_state)
        return;
    m_state = state;
    m_host.reportState();
}

void PlaybackQuirks::setLoadState(MoviePlayer::LoadState state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    m_host.reportLoadState();
}

void PlaybackQuirks::finish(MoviePlayer::FinishReason reason, const MoviePlayerError &error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_host.reportFinish(reason, error);
}
