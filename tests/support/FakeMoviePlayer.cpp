/*
 * Stands in for a real player by storing values and emitting signals, without decoding anything.
 * Commands add a line to m_calls; when following is on, play, pause, stop and new content also
 * pass through follow() to setPlaybackState(), the same method a test calls to script a change.
 * Setters that emit store their value first, so a slot that reads the player back sees the new
 * one.
 */
#include "FakeMoviePlayer.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cstring>

FakeMoviePlayer::FakeMoviePlayer(QObject *parent)
    : MoviePlayer(parent)
    , m_sink(new QVideoSink(this))
{
}

// The added space makes the name match as a whole word: "setVolume" counts "setVolume 0.5", but
// "set" does not.
int FakeMoviePlayer::callCount(const QString &name) const
{
    int count = 0;
    for (const QString &call : m_calls) {
        if (call == name || call.startsWith(name + QLatin1Char(' ')))
            ++count;
    }
    return count;
}

// Also overwrites the rate, so a test that wants another one calls setCurrentRate() afterwards.
void FakeMoviePlayer::setPlaybackState(PlaybackState state)
{
    m_state = state;
    m_rate = state == PlaybackStatePlaying ? 1.0 : 0.0;
    Q_EMIT playbackStateDidChange();
}

void FakeMoviePlayer::setLoadState(LoadState state)
{
    m_loadState = state;
    Q_EMIT loadStateDidChange();
}

void FakeMoviePlayer::setDuration(double seconds)
{
    m_duration = seconds;
    Q_EMIT durationAvailable();
}

void FakeMoviePlayer::setReadyForDisplay(bool ready)
{
    m_readyForDisplay = ready;
    Q_EMIT readyForDisplayDidChange();
}

// Sets the same field as setMovieSourceType(), but as an event: it emits and is not recorded.
void FakeMoviePlayer::announceSourceType(SourceType type)
{
    m_sourceType = type;
    Q_EMIT sourceTypeAvailable();
}

// Leaves state and position untouched; a test that needs them changed sets them itself.
void FakeMoviePlayer::finishPlayback(FinishReason reason, const MoviePlayerError &error)
{
    Q_EMIT playbackDidFinish(reason, error);
}

void FakeMoviePlayer::presentFrame(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QVideoFrameFormat format(argb.size(),
                                   QVideoFrameFormat::pixelFormatFromImageFormat(argb.format()));
    QVideoFrame frame(format);
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    const qsizetype stride = frame.bytesPerLine(0);
    // Rows are copied one by one because the two strides may differ. A 3 pixel row has 12 bytes;
    // with a frame stride of 64, 12 are copied and the next row starts at 64.
    const qsizetype lineBytes = qMin<qsizetype>(argb.bytesPerLine(), stride);
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * stride, argb.constScanLine(y),
                    size_t(lineBytes));
    frame.unmap();
    m_sink->setVideoFrame(frame);
}

void FakeMoviePlayer::setContentURL(const QUrl &url)
{
    record(QStringLiteral("setContentURL ") + url.toString());
    m_url = url;
    // The values are cleared without their own signals and before follow(), so a slot on the state
    // change finds them already reset.
    if (m_followsCommands) {
        m_currentTime = 0;
        m_duration = 0;
        m_loadState = LoadStateUnknown;
        m_readyForDisplay = false;
        follow(PlaybackStateStopped);
    }
}

// Only recorded, even when following: the current position does not move.
void FakeMoviePlayer::setInitialPlaybackTime(double seconds)
{
    record(QStringLiteral("setInitialPlaybackTime ") + QString::number(seconds));
}

void FakeMoviePlayer::setShouldAutoplay(bool autoplay)
{
    record(QStringLiteral("setShouldAutoplay ") + QLatin1String(autoplay ? "true" : "false"));
    m_autoplay = autoplay;
}

void FakeMoviePlayer::setMovieSourceType(SourceType type)
{
    record(QStringLiteral("setMovieSourceType ") + QString::number(type));
    m_sourceType = type;
}

void FakeMoviePlayer::play()
{
    record(QStringLiteral("play"));
    follow(PlaybackStatePlaying);
}

void FakeMoviePlayer::pause()
{
    record(QStringLiteral("pause"));
    follow(PlaybackStatePaused);
}

void FakeMoviePlayer::stop()
{
    record(QStringLiteral("stop"));
    follow(PlaybackStateStopped);
}

// Changes nothing else in either mode; the test scripts the load state.
void FakeMoviePlayer::prepareToPlay()
{
    record(QStringLiteral("prepareToPlay"));
}

void FakeMoviePlayer::setCurrentPlaybackTime(double seconds)
{
    // QString::number() keeps six significant digits, so 12.5 is logged as "12.5" and 1234.5678 as
    // "1234.57".
    record(QStringLiteral("setCurrentPlaybackTime ") + QString::number(seconds));
    if (m_followsCommands)
        m_currentTime = seconds;
}

// The time is ignored: a picture set by the test wins over the last frame on the sink.
QImage FakeMoviePlayer::thumbnailImageAtTime(double seconds) const
{
    Q_UNUSED(seconds);
    if (!m_thumbnail.isNull())
        return m_thumbnail;
    return m_sink->videoFrame().toImage();
}

void FakeMoviePlayer::setVolume(float volume)
{
    record(QStringLiteral("setVolume ") + QString::number(volume));
    m_volume = volume;
}

// A repeated play() emits once, as an unchanged state is dropped here; setPlaybackState() itself
// emits each time.
void FakeMoviePlayer::follow(PlaybackState state)
{
    if (!m_followsCommands || state == m_state)
        return;
    setPlaybackState(state);
}
