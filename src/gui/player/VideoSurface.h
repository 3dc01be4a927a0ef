#pragma once

#include <QImage>
#include <QWidget>

class QVideoSink;
class VideoPictures;

// The picture of the movie player: an ordinary widget that paints the frames
// of a video sink, fitted inside itself with black bars. Overlays (controls,
// subtitles, spinner) are child widgets and draw over it, and a grab of the
// widget holds both the picture and its overlays. Frames are converted on
// another thread at the size they are shown at; a paint only draws the last
// picture, and the picture is repainted once per converted frame. Without the media
// library it stays black.
class VideoSurface : public QWidget
{
    Q_OBJECT
public:
    explicit VideoSurface(QWidget *parent = nullptr);

    // Follows the frames of this sink, on whatever thread it lives; null shows black.
    void setVideoSink(QVideoSink *sink);
    QVideoSink *videoSink() const;

    // Qt::KeepAspectRatio (the default) fits the picture with bars;
    // Qt::IgnoreAspectRatio stretches it; Qt::KeepAspectRatioByExpanding fills
    // and crops.
    Qt::AspectRatioMode aspectRatioMode() const { return m_aspectRatioMode; }
    void setAspectRatioMode(Qt::AspectRatioMode mode);

    // Where the picture lies inside the widget (empty without a frame), so an
    // overlay can keep to the picture.
    QRect videoRect() const;
    // The last frame as an image at its own size (null without one).
    QImage currentImage() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The frame size, the widget's size or the mode changed, so videoRect() may have.
    void videoRectChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void frameChanged();
    void setImage(const QImage &image);
    void convertFrame();

    VideoPictures *m_pictures = nullptr; // null without the media library
    QSize m_frameSize; // of the last frame; invalid without one
    QImage m_image; // the last converted frame, at about the size it is shown at
    // A frame came while the surface was hidden: converted once it shows (or
    // paints), so frames nobody sees cost nothing.
    bool m_imageStale = false;
    Qt::AspectRatioMode m_aspectRatioMode = Qt::KeepAspectRatio;
};
