#include "core/playback/MediaFramework.h"
#include "core/playback/PipelineTuning.h"
#include "core/playback/QtMoviePlayer.h"
#include "core/playback/VideoFrameConverter.h"
#include "core/playback/VideoFrameFeed.h"
#include "core/playback/VideoFrameImage.h"
#include "core/player/MediaBackend.h"

#include <QVideoFrame>

#include <utility>

namespace {

// The last frame of a sink, kept for the surface to convert when and at the size it
// shows it.
class QtVideoPictures : public VideoPictures
{
public:
    explicit QtVideoPictures(QObject *parent)
        : VideoPictures(parent)
    {
        connect(m_feed, &VideoFrameFeed::frameChanged, this, [this](const QVideoFrame &frame) {
            // The backend hands over an empty frame when it stops or lets go of the sink.
            m_frame = frame.isValid() ? frame : QVideoFrame();
            Q_EMIT frameChanged();
        });
        connect(m_converter, &VideoFrameConverter::converted, this, &VideoPictures::converted);
    }

    void setSink(QVideoSink *sink) override { m_feed->setSink(sink); }
    QVideoSink *sink() const override { return m_feed->sink(); }
    QSize frameSize() const override { return m_frame.isValid() ? m_frame.size() : QSize(); }
    void convert(QSize size) override
    {
        if (m_frame.isValid())
            m_converter->convert(m_frame, size);
    }
    void cancel() override { m_converter->cancel(); }
    QImage image(QImage into, QSize size) const override
    {
        return VideoFrameImage::fromFrame(m_frame, std::move(into), size);
    }

private:
    VideoFrameFeed *m_feed = new VideoFrameFeed(this);
    VideoFrameConverter *m_converter = new VideoFrameConverter(this);
    QVideoFrame m_frame;
};

class QtMediaBackend : public MediaBackend
{
public:
    MoviePlayer *createPlayer(QObject *parent) override { return new QtMoviePlayer(parent); }
    VideoPictures *createPictures(QObject *parent) override { return new QtVideoPictures(parent); }
    QStringList loadPlugins(const QStringList &names) override
    {
        return PipelineTuning::loadPlugins(names);
    }
    void prepareFirstPipeline() override { PipelineTuning::prepareFirstPipeline(); }
    void prepareFramework() override { MediaFramework::prepare(); }
};

} // namespace

// The one name the program looks up in this library.
extern "C" Q_DECL_EXPORT MediaBackend *vod_media_backend()
{
    static QtMediaBackend backend;
    return &backend;
}
