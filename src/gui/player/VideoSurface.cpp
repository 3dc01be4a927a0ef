#include "gui/player/VideoSurface.h"

#include "core/player/VideoFrameImage.h"
#include "gui/ui/style/JXColor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

VideoSurface::VideoSurface(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel is painted (picture or bars), so nothing behind needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    connect(m_feed, &VideoFrameFeed::frameChanged, this, &VideoSurface::setFrame);
    connect(m_converter, &VideoFrameConverter::converted, this, &VideoSurface::setImage);
}

void VideoSurface::setVideoSink(QVideoSink *sink)
{
    m_feed->setSink(sink);
}

QVideoSink *VideoSurface::videoSink() const
{
    return m_feed->sink();
}

void VideoSurface::setAspectRatioMode(Qt::AspectRatioMode mode)
{
    if (mode == m_aspectRatioMode)
        return;
    m_aspectRatioMode = mode;
    convertFrame();
    update();
    Q_EMIT videoRectChanged();
}

void VideoSurface::setFrame(const QVideoFrame &frame)
{
    // The backend hands over an empty frame when it stops or lets go of the sink.
    const QSize oldSize = m_frame.isValid() ? m_frame.size() : QSize();
    m_frame = frame.isValid() ? frame : QVideoFrame();
    if (m_frame.isValid()) {
        convertFrame();
    } else {
        m_converter->cancel();
        m_image = QImage();
        m_imageStale = false;
        update();
    }
    if ((m_frame.isValid() ? m_frame.size() : QSize()) != oldSize) {
        update();
        Q_EMIT videoRectChanged();
    }
}

void VideoSurface::convertFrame()
{
    if (!m_frame.isValid())
        return;
    if (!isVisible()) {
        m_imageStale = true;
        return;
    }
    m_imageStale = false;
    // At the size it is shown at (when smaller than the frame), which saves
    // memory and the painter's scaling.
    m_converter->convert(m_frame, videoRect().size() * devicePixelRatioF());
}

void VideoSurface::setImage(const QImage &image)
{
    m_image = image;
    // Only the picture changed; the bars stay as they are.
    update(videoRect());
}

QImage VideoSurface::currentImage() const
{
    return VideoFrameImage::fromFrame(m_frame);
}

QRect VideoSurface::videoRect() const
{
    if (!m_frame.isValid() || m_frame.size().isEmpty())
        return {};
    QSize size = m_frame.size();
    size.scale(this->size(), m_aspectRatioMode);
    QRect rect(QPoint(), size);
    rect.moveCenter(this->rect().center());
    return rect;
}

QSize VideoSurface::sizeHint() const
{
    if (m_frame.isValid())
        return m_frame.size();
    return { 320, 180 };
}

void VideoSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    convertFrame();
    Q_EMIT videoRectChanged();
}

void VideoSurface::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_imageStale)
        convertFrame();
}

void VideoSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect target = videoRect();
    if (!target.isEmpty() && (m_imageStale || m_image.isNull())) {
        // Drawn while hidden (a grab: nothing converts for a hidden surface), or
        // the first frame before its conversion came: this paint converts, once.
        m_image = VideoFrameImage::fromFrame(m_frame, std::move(m_image),
                                             target.size() * devicePixelRatioF());
        m_imageStale = false;
    }
    const QImage &picture = m_image;
    if (target.isEmpty() || picture.isNull()) {
        painter.fillRect(event->rect(), JXColor::blackColor());
        return;
    }
    // Bars only where the picture is not, so each pixel is painted once.
    const QRegion bars = QRegion(event->rect()) - QRegion(target);
    for (const QRect &bar : bars)
        painter.fillRect(bar, JXColor::blackColor());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(event->rect());
    painter.drawImage(target, picture);
}
