#include "core/playback/QtMoviePlayer.h"

#include "core/base/Clock.h"
#include "core/base/HeapRelease.h"
#include "core/base/Logging.h"
#include "core/playback/MediaFramework.h"
#include "core/playback/VideoFrameImage.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// How long a stream let go of is given for the answer to its last request (see
// bringToRest); a stalled server's never comes.
constexpr int kRestWaitMs = 500;

PlaybackQuirks::Status statusOf(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadingMedia:
        return PlaybackQuirks::Status::Loading;
    case QMediaPlayer::LoadedMedia:
        return PlaybackQuirks::Status::Loaded;
    case QMediaPlayer::BufferingMedia:
        return PlaybackQuirks::Status::Buffering;
    case QMediaPlayer::BufferedMedia:
        return PlaybackQuirks::Status::Buffered;
    case QMediaPlayer::StalledMedia:
        return PlaybackQuirks::Status::Stalled;
    case QMediaPlayer::EndOfMedia:
        return PlaybackQuirks::Status::Ended;
    default:
        return PlaybackQuirks::Status::Other;
    }
}

QMediaPlayer *newBackend(QObject *parent)
{
    // Before the backend builds its first pipeline (waits for a warm-up making it).
    MediaFramework::prepare();
    return new QMediaPlayer(parent);
}

} // namespace

QtMoviePlayer::QtMoviePlayer(QObject *parent)
    : QtMoviePlayer(nullptr, parent)
{
}

QtMoviePlayer::QtMoviePlayer(QVideoSink *sink, QObject *parent)
    : MoviePlayer(parent)
    , m_player(newBackend(this))
    , m_clock(Clock::shared())
    , m_quirks(*this, m_clock)
{
    // Without an output device an audio output only costs start-up time.
    if (MediaFramework::hasAudioOutput()) {
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    connect(m_feed, &VideoFrameFeed::frameChanged, this, [this](const QVideoFrame &frame) {
        if (m_releasing)
            return;
        if (frame.isValid()) {
            m_lastPicture = frame;
        } else if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
            keepLastPicture();
            return;
        }
        m_quirks.frameArrived(frame.isValid(),
                              frame.startTime() >= 0 ? frame.startTime() / 1000 : -1,
                              m_feed->frameMark());
    });
    if (!sink)
        sink = m_ownSink = VideoSinkThread::createSink();
    attachSink(sink);

    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            &QtMoviePlayer::onMediaStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &QtMoviePlayer::onErrorOccurred);
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        if (!m_releasing)
            m_quirks.seekableChanged(seekable);
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 msec) {
        if (!m_releasing && !m_url.isEmpty())
            m_quirks.durationChanged(msec);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 msec) {
        if (m_releasing)
            return;
        m_quirks.positionChanged(msec);
        Q_EMIT currentPlaybackTimeDidChange();
    });
}

QtMoviePlayer::~QtMoviePlayer()
{
    // Tearing the pipeline down emits signals (an empty frame, state changes);
    // nobody should hear them from a half-destroyed player.
    m_tearingDown = true;
    watchStalls(false);
    disconnect(m_player, nullptr, this, nullptr);
    disconnect(m_feed, nullptr, this, nullptr);
    bringToRest();
    m_lastPicture = {}; // its buffer belongs to the pipeline
    delete m_player;
    m_player = nullptr;
    // The pipeline let go of it with the backend.
    VideoSinkThread::destroySink(m_ownSink);
    if (!m_audio)
        MediaFramework::playerWithoutSoundWent();
    // Its frames and buffers were freed; the system gets them back once the
    // screen holding this player is gone too.
    HeapRelease::trimSoon();
}

void QtMoviePlayer::keepLastPicture()
{
    // Qt 6.4's sink shows a picture it takes once the end was told as no picture (meant
    // for a stop, which seeks back to the start). A busy machine hands the last pictures
    // over that late, and the film ended on black: its last picture is put back, unless
    // a new one came meanwhile.
    QVideoSink *sink = m_feed->sink();
    if (!sink || !m_lastPicture.isValid())
        return;
    QMetaObject::invokeMethod(sink, [sink, picture = m_lastPicture] {
        if (!sink->videoFrame().isValid())
            sink->setVideoFrame(picture);
    });
}

void QtMoviePlayer::attachSink(QVideoSink *sink)
{
    m_player->setVideoSink(sink);
    m_feed->setSink(sink);
}

void QtMoviePlayer::setVideoSink(QVideoSink *sink)
{
    if (!sink) {
        if (!m_ownSink)
            m_ownSink = VideoSinkThread::createSink();
        sink = m_ownSink;
    }
    if (sink != m_feed->sink())
        attachSink(sink);
}

QVideoSink *QtMoviePlayer::videoSink() const
{
    return m_feed->sink();
}

void QtMoviePlayer::letPendingFrameThrough()
{
    // Stopping or tearing down a pipeline that is playing waits for its
    // streaming threads, and with a sink on the GUI thread froze it for up to
    // 300 ms. Paused first, with its pending frame let through, it goes in a
    // few milliseconds.
    if (m_player->playbackState() != QMediaPlayer::PlayingState)
        return;
    const QScopedValueRollback releasing(m_releasing, true);
    m_player->pause();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtMoviePlayer::bringToRest()
{
    // Qt 6.4 lets go of a content by seeking it back to its start (setSource
    // stops it first, and stop() seeks), and a backend that goes while its
    // pipeline is still on its way to paused sets it playing again and seeks it
    // (as its sink leaves the pipeline). Each seek makes an HTTP source ask its
    // server again, and the pipeline torn down right after cancelled that
    // request in flight, which libsoup 3.2 gets wrong now and then: on its own
    // thread it closes the response it has just made for the cancelled
    // message, whose I/O is already gone (a null dereference, SIGSEGV).
    // Stopped here, and given the time for the answer to refill its buffer,
    // the backend has had it; what follows seeks nothing and asks nothing more.
    const QString scheme = m_player->source().scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        letPendingFrameThrough();
        return;
    }
    if (m_player->playbackState() == QMediaPlayer::StoppedState && m_player->position() == 0)
        return;
    const QScopedValueRollback releasing(m_releasing, true);
    QEventLoop loop;
    connect(m_player, &QMediaPlayer::bufferProgressChanged, &loop, [&loop](float progress) {
        if (progress >= 1.0f)
            loop.quit();
    });
    QTimer::singleShot(kRestWaitMs, &loop, &QEventLoop::quit);
    m_player->stop();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtMoviePlayer::setContentURL(const QUrl &url)
{
    watchStalls(false);
    bringToRest();
    m_url = url;
    m_lastPicture = {};
    // Reported before the backend loads: it may load synchronously and start
    // playing from inside setSource.
    const qint64 initial = m_initialPlaybackTime > 0 ? qRound64(m_initialPlaybackTime * 1000) : -1;
    if (!m_quirks.setContent(!url.isEmpty(), initial))
        return;

    qCDebug(lcPlayer) << "content" << url;
    // The old content's pictures still on their way are not this one's.
    m_feed->setMark(m_quirks.pictureEpoch());
    m_player->setSource(url);
    // Started before it has loaded, the backend shows a stream's first picture
    // sooner (HLS: 0.8 s sooner than when told to play once loaded). We still
    // report "stopped" until it has loaded.
    if (m_quirks.autoplay() && !url.isEmpty())
        m_player->play();
}

void QtMoviePlayer::seekBackend(qint64 msec)
{
    m_player->setPosition(msec);
    // Marked once the backend has flushed: what it handed over before is older than
    // the seek, even when it comes late on a busy machine. (The seek's own first
    // picture may be taken for an older one; the next ones count.)
    m_feed->setMark(m_quirks.pictureEpoch());
}

void QtMoviePlayer::setShouldAutoplay(bool autoplay)
{
    m_quirks.setAutoplay(autoplay);
}

MoviePlayer::SourceType QtMoviePlayer::movieSourceType() const
{
    if (m_sourceTypeHint != SourceTypeUnknown)
        return m_sourceTypeHint;
    if (!m_quirks.loaded())
        return SourceTypeUnknown;
    return m_url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive) ? SourceTypeStreaming
                                                                              : SourceTypeFile;
}

void QtMoviePlayer::play()
{
    m_quirks.play();
}

void QtMoviePlayer::pause()
{
    m_quirks.pause();
}

void QtMoviePlayer::stop()
{
    if (m_url.isEmpty())
        return;
    watchStalls(false);
    letPendingFrameThrough();
    m_quirks.stop();
}

void QtMoviePlayer::prepareToPlay()
{
    // The backend loads as soon as it has a source; only a failed content needs
    // loading again.
    if (m_quirks.failed())
        setContentURL(m_url);
}

double QtMoviePlayer::currentPlaybackTime() const
{
    return m_quirks.position() / 1000.0;
}

void QtMoviePlayer::setCurrentPlaybackTime(double seconds)
{
    m_quirks.seek(qRound64(seconds * 1000));
    // A seek held until the content can seek reads as its target already.
    Q_EMIT currentPlaybackTimeDidChange();
}

double QtMoviePlayer::playableDuration() const
{
    return m_quirks.playableDuration();
}

double QtMoviePlayer::currentPlaybackRate() const
{
    if (m_quirks.state() != PlaybackStatePlaying || !m_quirks.loaded())
        return 0;
    return m_player->playbackRate();
}

QImage QtMoviePlayer::thumbnailImageAtTime(double seconds) const
{
    // The player shows one picture at a time, the one at the current position;
    // the screen asks for a time just before it.
    Q_UNUSED(seconds);
    if (!m_quirks.readyForDisplay())
        return {};
    return VideoFrameImage::fromFrame(m_feed->frame());
}

void QtMoviePlayer::setVolume(float volume)
{
    m_volume = qBound(0.0f, volume, 1.0f);
    if (m_audio)
        m_audio->setVolume(m_volume);
}

void QtMoviePlayer::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (m_releasing || m_url.isEmpty())
        return;
    if (status == QMediaPlayer::InvalidMedia) {
        // The backend reports why through errorOccurred first; this is the fallback.
        m_quirks.errorOccurred(MoviePlayerError::FormatError, m_player->errorString());
        return;
    }
    m_quirks.statusChanged(statusOf(status));
}

void QtMoviePlayer::onErrorOccurred(QMediaPlayer::Error error, const QString &message)
{
    if (m_url.isEmpty() || m_releasing)
        return;
    MoviePlayerError::Kind kind = MoviePlayerError::NoError;
    switch (error) {
    case QMediaPlayer::ResourceError:
        kind = MoviePlayerError::ResourceError;
        break;
    case QMediaPlayer::FormatError:
        kind = MoviePlayerError::FormatError;
        break;
    case QMediaPlayer::NetworkError:
        kind = MoviePlayerError::NetworkError;
        break;
    case QMediaPlayer::AccessDeniedError:
        kind = MoviePlayerError::AccessDenied;
        break;
    case QMediaPlayer::NoError:
        return;
    }
    m_quirks.errorOccurred(kind, message);
}

bool QtMoviePlayer::backendPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

PlaybackQuirks::Status QtMoviePlayer::backendStatus() const
{
    return statusOf(m_player->mediaStatus());
}

void QtMoviePlayer::watchStalls(bool on)
{
    ++m_watch;
    m_watching = on;
    if (on)
        scheduleStallCheck();
}

void QtMoviePlayer::scheduleStallCheck()
{
    const quint64 watch = m_watch;
    m_clock.singleShot(m_quirks.stallCheckInterval(), this, [this, watch] {
        if (watch != m_watch)
            return;
        m_quirks.checkStall();
        if (watch == m_watch && m_watching)
            scheduleStallCheck();
    });
}

void QtMoviePlayer::reportFinish(FinishReason reason, const MoviePlayerError &error)
{
    // Delivered from the event loop: a listener that starts the next content
    // must not do so from inside the backend's own signal.
    const quint64 generation = m_quirks.generation();
    QMetaObject::invokeMethod(
        this,
        [this, generation, reason, error] {
            if (generation != m_quirks.generation() || m_tearingDown)
                return;
            // Sought back or played again before the news came: no longer the end.
            if (reason == FinishReasonPlaybackEnded && !m_quirks.ended())
                return;
            Q_EMIT playbackDidFinish(reason, error);
        },
        Qt::QueuedConnection);
}
