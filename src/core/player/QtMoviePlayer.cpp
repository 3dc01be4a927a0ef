#include "QtMoviePlayer.h"

#include "base/Logging.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QScopedValueRollback>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// A resource error this soon after a seek is the server refusing the seek.
constexpr qint64 SeekFailureWindow = 5000;
// A position this close to the end is the end arriving, not a stall.
constexpr qint64 EndTolerance = 250;
// Stall checks between tries to go on while held (each try that finds no
// data lets the picture skip ahead by up to one check).
constexpr int StallRetryChecks = 4;

} // namespace

QtMoviePlayer::QtMoviePlayer(QObject *parent)
    : QtMoviePlayer(nullptr, parent)
{
}

QtMoviePlayer::QtMoviePlayer(QVideoSink *sink, QObject *parent)
    : MoviePlayer(parent)
    , m_player(new QMediaPlayer(this))
{
    // Without an output device an audio output only costs start-up time.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    if (!sink)
        sink = m_ownSink = new QVideoSink(this);
    attachSink(sink);

    m_stallTimer.setInterval(DefaultStallCheckInterval);
    connect(&m_stallTimer, &QTimer::timeout, this, &QtMoviePlayer::checkStall);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            &QtMoviePlayer::onMediaStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &QtMoviePlayer::onErrorOccurred);
    connect(m_player, &QMediaPlayer::seekableChanged, this, &QtMoviePlayer::onSeekableChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &QtMoviePlayer::onDurationChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &QtMoviePlayer::onPositionChanged);
}

QtMoviePlayer::~QtMoviePlayer()
{
    // Tearing the pipeline down emits signals (an empty frame, state changes);
    // nobody should hear them from a half-destroyed player.
    ++m_generation;
    m_stallTimer.stop();
    disconnect(m_player, nullptr, this, nullptr);
    if (m_sink)
        disconnect(m_sink, nullptr, this, nullptr);
    letPendingFrameThrough();
    delete m_player;
    m_player = nullptr;
}

void QtMoviePlayer::attachSink(QVideoSink *sink)
{
    if (m_sink)
        disconnect(m_sink, nullptr, this, nullptr);
    m_sink = sink;
    m_player->setVideoSink(sink);
    connect(sink, &QVideoSink::videoFrameChanged, this, &QtMoviePlayer::onVideoFrame);
}

void QtMoviePlayer::setVideoSink(QVideoSink *sink)
{
    if (!sink) {
        if (!m_ownSink)
            m_ownSink = new QVideoSink(this);
        sink = m_ownSink;
    }
    if (sink != m_sink)
        attachSink(sink);
}

QVideoSink *QtMoviePlayer::videoSink() const
{
    return m_sink;
}

void QtMoviePlayer::letPendingFrameThrough()
{
    // The backend's video sink holds its streaming thread until the GUI thread
    // has taken the frame on its way (for up to 300 ms), and stopping from the
    // GUI thread waits for that thread: each stop, switch or teardown while
    // playing froze the GUI for 300 ms. Pausing and letting that frame through
    // first makes it take a few milliseconds.
    if (m_player->playbackState() != QMediaPlayer::PlayingState)
        return;
    const QScopedValueRollback releasing(m_releasing, true);
    m_player->pause();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtMoviePlayer::setContentURL(const QUrl &url)
{
    ++m_generation;
    m_stallTimer.stop();
    letPendingFrameThrough();
    m_url = url;
    m_duration = 0;
    m_loaded = false;
    m_wantPlaying = false;
    m_stopped = false;
    m_finished = false;
    m_failed = false;
    m_lastPosition = -1;
    m_sinceSeek.invalidate();
    m_pendingSeek = m_initialPlaybackTime > 0 ? qRound64(m_initialPlaybackTime * 1000) : -1;
    const bool wasReady = m_readyForDisplay;
    m_readyForDisplay = false;

    // Report the reset before the backend loads: it may load synchronously and
    // start playing from inside setSource.
    const quint64 generation = m_generation;
    setLoadState(LoadStateUnknown);
    setState(PlaybackStateStopped);
    if (wasReady)
        Q_EMIT readyForDisplayDidChange();
    if (generation != m_generation)
        return;

    qCDebug(lcPlayer) << "content" << url;
    m_player->setSource(url);
    // Started before it has loaded, the backend shows a stream's first picture
    // sooner (HLS: 0.8 s sooner than when told to play once loaded). We still
    // report "stopped" until it has loaded.
    if (m_autoplay && !url.isEmpty())
        m_player->play();
}

void QtMoviePlayer::setShouldAutoplay(bool autoplay)
{
    m_autoplay = autoplay;
    if (!autoplay && !m_loaded && !m_wantPlaying
        && m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->stop();
}

MoviePlayer::SourceType QtMoviePlayer::movieSourceType() const
{
    if (m_sourceTypeHint != SourceTypeUnknown)
        return m_sourceTypeHint;
    if (!m_loaded)
        return SourceTypeUnknown;
    return m_url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive) ? SourceTypeStreaming
                                                                              : SourceTypeFile;
}

void QtMoviePlayer::play()
{
    if (m_url.isEmpty())
        return;
    if (m_failed) {
        qCDebug(lcPlayer) << "play ignored: the content failed";
        return;
    }
    m_finished = false; // after the end, play starts over
    m_wantPlaying = true;
    m_stopped = false;
    if (isStalled())
        return; // still held: going on before data is back only skips ahead
    m_player->play();
    m_lastPosition = -1;
    setState(PlaybackStatePlaying);
    updateStallWatch();
}

void QtMoviePlayer::pause()
{
    if (m_url.isEmpty())
        return;
    m_wantPlaying = false;
    m_stopped = !m_loaded;
    m_player->pause();
    updateStallWatch();
    setLoadState(m_loadState & ~LoadStateStalled);
    setState(PlaybackStatePaused);
}

void QtMoviePlayer::stop()
{
    if (m_url.isEmpty())
        return;
    m_wantPlaying = false;
    m_stopped = true;
    m_pendingSeek = -1;
    updateStallWatch();
    letPendingFrameThrough();
    m_player->stop();
    setLoadState(m_loadState & ~LoadStateStalled);
    setState(PlaybackStateStopped);
}

void QtMoviePlayer::prepareToPlay()
{
    // The backend loads as soon as it has a source; only a failed content needs
    // loading again.
    if (m_failed)
        setContentURL(m_url);
}

double QtMoviePlayer::currentPlaybackTime() const
{
    if (m_pendingSeek >= 0)
        return m_pendingSeek / 1000.0;
    return m_player->position() / 1000.0;
}

void QtMoviePlayer::setCurrentPlaybackTime(double seconds)
{
    if (m_url.isEmpty())
        return;
    m_pendingSeek = qMax<qint64>(0, qRound64(seconds * 1000));
    // The backend drops a seek made before it can seek, without a word.
    if (m_player->isSeekable())
        applyPendingSeek();
}

void QtMoviePlayer::applyPendingSeek()
{
    if (m_pendingSeek < 0)
        return;
    const qint64 position = m_pendingSeek;
    m_pendingSeek = -1;
    m_lastPosition = -1;
    m_sinceSeek.start();
    qCDebug(lcPlayer) << "seek to" << position;
    m_player->setPosition(position);
}

double QtMoviePlayer::playableDuration() const
{
    // The backend does not say how much is buffered; what it can play without
    // waiting is everything, except during a stall.
    if (!m_loaded || m_failed)
        return 0;
    if (isStalled())
        return currentPlaybackTime();
    return m_duration;
}

double QtMoviePlayer::currentPlaybackRate() const
{
    if (m_state != PlaybackStatePlaying || !m_loaded)
        return 0;
    return m_player->playbackRate();
}

QImage QtMoviePlayer::thumbnailImageAtTime(double seconds) const
{
    // The player shows one picture at a time, the one at the current position;
    // the screen asks for a time just before it.
    Q_UNUSED(seconds);
    if (!m_sink || !m_readyForDisplay)
        return {};
    return m_sink->videoFrame().toImage();
}

void QtMoviePlayer::setVolume(float volume)
{
    m_volume = qBound(0.0f, volume, 1.0f);
    if (m_audio)
        m_audio->setVolume(m_volume);
}

void QtMoviePlayer::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (m_releasing)
        return;
    switch (status) {
    case QMediaPlayer::LoadedMedia:
        markLoaded();
        break;
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        // "Loaded" is skipped when buffering news overtakes it.
        if (m_player->duration() > 0 || m_player->isSeekable())
            markLoaded();
        // Data flows again into a player held by a stall.
        if (status == QMediaPlayer::BufferedMedia && isStalled() && m_wantPlaying
            && m_player->playbackState() != QMediaPlayer::PlayingState)
            resumeAfterStall();
        break;
    case QMediaPlayer::StalledMedia:
        if (m_wantPlaying && m_loaded && !m_finished && !isStalled())
            enterStall();
        break;
    case QMediaPlayer::EndOfMedia:
        if (m_finished)
            break;
        qCDebug(lcPlayer) << "ended";
        m_wantPlaying = false;
        updateStallWatch();
        finish(FinishReasonPlaybackEnded);
        setLoadState(m_loadState & ~LoadStateStalled);
        setState(PlaybackStateStopped);
        break;
    case QMediaPlayer::InvalidMedia:
        // The backend reports why through errorOccurred first; this is the fallback.
        onErrorOccurred(QMediaPlayer::FormatError, m_player->errorString());
        break;
    default:
        break;
    }
}

void QtMoviePlayer::markLoaded()
{
    if (m_loaded || m_failed || m_url.isEmpty())
        return;
    m_loaded = true;
    const quint64 generation = m_generation;
    if (m_duration <= 0 && m_player->duration() > 0)
        onDurationChanged(m_player->duration());
    setLoadState(LoadStatePlayable | LoadStatePlaythroughOK);
    Q_EMIT sourceTypeAvailable();
    if (generation != m_generation)
        return;
    if (m_player->isSeekable())
        applyPendingSeek();
    // The backend never starts by itself.
    if (m_autoplay && !m_wantPlaying && !m_stopped && m_state == PlaybackStateStopped)
        play();
    else
        updateStallWatch();
}

void QtMoviePlayer::onErrorOccurred(QMediaPlayer::Error error, const QString &message)
{
    if (error == QMediaPlayer::NoError || m_url.isEmpty() || m_releasing)
        return;
    // One failure arrives as up to three errors; the first one says why.
    if (m_failed || m_finished) {
        qCDebug(lcPlayer) << "further error ignored:" << message;
        return;
    }
    const MoviePlayerError failure { errorKind(error), message };
    qCInfo(lcPlayer) << "playback failed:" << MoviePlayerError::kindName(failure.kind) << message;
    m_failed = true;
    m_wantPlaying = false;
    m_pendingSeek = -1;
    updateStallWatch();
    finish(FinishReasonPlaybackError, failure);
    setLoadState(m_loadState & ~LoadStateStalled);
    setState(PlaybackStateStopped);
}

MoviePlayerError::Kind QtMoviePlayer::errorKind(QMediaPlayer::Error error) const
{
    switch (error) {
    case QMediaPlayer::ResourceError:
        if (m_loaded && m_sinceSeek.isValid() && m_sinceSeek.elapsed() < SeekFailureWindow)
            return MoviePlayerError::LinkFailure;
        return MoviePlayerError::ResourceError;
    case QMediaPlayer::FormatError:
        return MoviePlayerError::FormatError;
    case QMediaPlayer::NetworkError:
        return MoviePlayerError::NetworkError;
    case QMediaPlayer::AccessDeniedError:
        return MoviePlayerError::AccessDenied;
    case QMediaPlayer::NoError:
        break;
    }
    return MoviePlayerError::NoError;
}

void QtMoviePlayer::onSeekableChanged(bool seekable)
{
    if (m_releasing || !seekable)
        return;
    if (m_loaded)
        applyPendingSeek();
    else
        markLoaded(); // which seeks
}

void QtMoviePlayer::onDurationChanged(qint64 msec)
{
    if (m_releasing)
        return;
    if (msec <= 0 || m_failed || m_url.isEmpty())
        return;
    const bool first = m_duration <= 0;
    m_duration = msec / 1000.0;
    if (first)
        Q_EMIT durationAvailable();
    if (first && !m_loaded && m_player->mediaStatus() != QMediaPlayer::LoadingMedia)
        markLoaded();
}

void QtMoviePlayer::onPositionChanged(qint64 msec)
{
    if (m_releasing)
        return;
    // Coming back from a stall is reported as soon as the picture moves.
    if (isStalled() && m_player->playbackState() == QMediaPlayer::PlayingState
        && m_lastPosition >= 0 && msec != m_lastPosition)
        leaveStall();
}

void QtMoviePlayer::onVideoFrame(const QVideoFrame &frame)
{
    if (m_releasing)
        return;
    if (!frame.isValid() || m_readyForDisplay || m_url.isEmpty() || m_failed)
        return;
    m_readyForDisplay = true;
    const quint64 generation = m_generation;
    Q_EMIT readyForDisplayDidChange();
    if (generation == m_generation)
        markLoaded(); // a picture is proof enough
}

void QtMoviePlayer::updateStallWatch()
{
    if (m_wantPlaying && m_loaded && !m_finished) {
        if (!m_stallTimer.isActive()) {
            m_lastPosition = -1;
            m_stallTimer.start();
        }
    } else {
        m_stallTimer.stop();
    }
}

void QtMoviePlayer::checkStall()
{
    // Through a network stall the backend stays "playing" with no error and no
    // status change; only the position stops.
    if (!m_wantPlaying || !m_loaded || m_finished) {
        m_stallTimer.stop();
        return;
    }
    const qint64 position = m_player->position();
    const bool baseline = m_lastPosition < 0;
    const bool moved = !baseline && position != m_lastPosition;
    m_lastPosition = position;
    if (isStalled()) {
        if (m_player->playbackState() != QMediaPlayer::PlayingState) {
            // Held. A progressive download says when data is back; an HLS
            // stream does not, so now and then try to go on.
            if (++m_heldChecks >= StallRetryChecks)
                resumeAfterStall();
            return;
        }
        if (moved) {
            leaveStall();
        } else {
            m_heldChecks = 0;
            m_player->pause(); // nothing came yet
        }
        return;
    }
    if (baseline || moved)
        return;
    const qint64 length = m_player->duration();
    if (length > 0 && position >= length - EndTolerance)
        return;
    enterStall();
}

void QtMoviePlayer::enterStall()
{
    qCInfo(lcPlayer) << "stalled at" << m_player->position();
    // The flag first: whoever hears "paused" asks whether it was a stall.
    setLoadState(m_loadState | LoadStateStalled);
    // Left playing, the backend's clock runs on through the stall and the
    // picture skips ahead by as much when data comes back; held, it resumes
    // about where it stopped.
    m_heldChecks = 0;
    m_player->pause();
    setState(PlaybackStatePaused);
}

void QtMoviePlayer::resumeAfterStall()
{
    m_heldChecks = 0;
    m_lastPosition = m_player->position();
    m_player->play();
    updateStallWatch();
}

void QtMoviePlayer::leaveStall()
{
    qCInfo(lcPlayer) << "playing again at" << m_player->position();
    setLoadState(m_loadState & ~LoadStateStalled);
    if (m_wantPlaying)
        setState(PlaybackStatePlaying);
}

void QtMoviePlayer::setState(PlaybackState state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT playbackStateDidChange();
}

void QtMoviePlayer::setLoadState(LoadState state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    Q_EMIT loadStateDidChange();
}

void QtMoviePlayer::finish(FinishReason reason, const MoviePlayerError &error)
{
    if (m_finished)
        return;
    m_finished = true;
    // Delivered from the event loop: a listener that starts the next content
    // must not do so from inside the backend's own signal.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, reason, error] {
            if (generation == m_generation)
                Q_EMIT playbackDidFinish(reason, error);
        },
        Qt::QueuedConnection);
}
