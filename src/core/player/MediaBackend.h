#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>

class MoviePlayer;
class QVideoSink;

// The frames of a video sink as pictures a widget paints: followed on this object's
// thread, wherever the sink lives, and converted on another at the size shown.
class VideoPictures : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Follows this sink (null: none, and no frame).
    virtual void setSink(QVideoSink *sink) = 0;
    virtual QVideoSink *sink() const = 0;
    // The last frame's size; invalid without a frame.
    virtual QSize frameSize() const = 0;
    // Converts the last frame, scaled down to `size` when that is smaller;
    // converted() follows.
    virtual void convert(QSize size) = 0;
    // Forgets what was asked: no converted() comes for it.
    virtual void cancel() = 0;
    // The last frame converted now, reusing `into` where it can; at its own size when
    // `size` is empty. Null without a frame.
    virtual QImage image(QImage into = {}, QSize size = {}) const = 0;

Q_SIGNALS:
    // A new frame, or none (the sink stopped, let go or went).
    void frameChanged();
    // On this object's thread; null when the frame could not be converted.
    void converted(const QImage &image);
};

// What playback needs of the media framework, from the library that links it (see
// MediaLibrary.h). Its objects belong to the caller.
class MediaBackend
{
public:
    virtual ~MediaBackend() = default;

    virtual MoviePlayer *createPlayer(QObject *parent) = 0;
    virtual VideoPictures *createPictures(QObject *parent) = 0;

    // The framework's plugins of these names loaded now; returns those that loaded.
    // Any thread.
    virtual QStringList loadPlugins(const QStringList &names) = 0;
    // What the first pipeline would make on its way to its first picture. Any thread.
    virtual void prepareFirstPipeline() = 0;
    // What the framework makes once before its first player (its backend, a first
    // video sink, the sound server's outputs), off the GUI thread. Any thread; a
    // player made meanwhile waits for it.
    virtual void prepareFramework() = 0;
};
