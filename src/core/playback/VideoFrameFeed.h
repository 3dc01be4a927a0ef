#pragma once

#include <QObject>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <functional>
#include <memory>

// The movie player's video sinks live on a thread of their own. Qt's GStreamer
// sink hands each frame over on its QVideoSink's thread and waits up to 300 ms
// for it; on the GUI thread a busy moment dropped frames, and a hand-over still
// running when the wait ran out failed the whole pipeline ("Internal data
// stream error"). That thread does nothing else, so it always answers in time.
namespace VideoSinkThread {

// A sink living on the frame thread, without a parent.
QVideoSink *createSink();
// Deletes such a sink on its thread, and returns once it is gone.
void destroySink(QVideoSink *sink);
// Runs the function on the frame thread, and returns once it has.
void run(const std::function<void()> &function);

} // namespace VideoSinkThread

// The frames of a sink on this object's thread, wherever the sink lives. From a
// sink on another thread only the newest frame is passed on, once the thread
// gets to it, so a busy GUI skips frames instead of queueing them up. From a
// sink on the same thread each frame is passed on at once.
class VideoFrameFeed : public QObject
{
    Q_OBJECT
public:
    explicit VideoFrameFeed(QObject *parent = nullptr);
    ~VideoFrameFeed() override;

    // Follows this sink (null: none, and an empty frame). The sink's current
    // frame comes first.
    void setSink(QVideoSink *sink);
    QVideoSink *sink() const { return m_sink; }

    // The last frame passed on.
    const QVideoFrame &frame() const { return m_frame; }
    // Frames the sink takes after this call carry this mark (frameMark()); those
    // already on their way to it keep the one before. The mark is set in the sink's
    // thread's order, behind whatever hand-over is queued there.
    void setMark(quint64 mark);
    // The mark of the last frame passed on.
    quint64 frameMark() const { return m_frameMark; }

Q_SIGNALS:
    // An empty frame when the sink stops, lets go or is destroyed.
    void frameChanged(const QVideoFrame &frame);

private:
    struct Mailbox;
    static void offer(const std::shared_ptr<Mailbox> &box, const QVideoFrame &frame);
    void collect(const std::shared_ptr<Mailbox> &box);
    void accept(const QVideoFrame &frame, quint64 mark);
    void detach();

    QPointer<QVideoSink> m_sink;
    std::shared_ptr<Mailbox> m_box;
    QList<QMetaObject::Connection> m_connections;
    QVideoFrame m_frame;
    quint64 m_mark = 0; // the last one set
    quint64 m_frameMark = 0;
};
