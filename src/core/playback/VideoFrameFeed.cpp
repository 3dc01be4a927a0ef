/*
 * Brings frames from a sink on any thread to the feed's own thread, and owns the thread the
 * player's sinks live on. Each followed sink gets a Mailbox: offer() fills it on the emitting
 * thread, a queued collect() empties it on the feed's thread, and accept() stores the frame and
 * announces it. The sink's connections hold the Mailbox rather than the feed, so a late frame
 * never reaches a feed that has let go.
 */
#include "core/playback/VideoFrameFeed.h"

#include "core/player/WorkerThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QVideoSink>

#include <optional>
#include <utility>

namespace {

Q_GLOBAL_STATIC(WorkerThread, frameThread, QStringLiteral("video frames"))

} // namespace

QVideoSink *VideoSinkThread::createSink()
{
    QVideoSink *sink = nullptr;
    frameThread->run([&sink] { sink = new QVideoSink; });
    return sink;
}

void VideoSinkThread::destroySink(QVideoSink *sink)
{
    if (sink)
        frameThread->run([sink] { delete sink; });
}

void VideoSinkThread::run(const std::function<void()> &function)
{
    frameThread->run(function);
}

struct VideoFrameFeed::Mailbox
{
    QMutex mutex;
    VideoFrameFeed *feed = nullptr; // cleared when the feed lets go
    QThread *feedThread = nullptr;
    quint64 mark = 0; // what frames taken now carry
    std::optional<std::pair<QVideoFrame, quint64>> offered;
    bool posted = false;
};

VideoFrameFeed::VideoFrameFeed(QObject *parent)
    : QObject(parent)
{
}

VideoFrameFeed::~VideoFrameFeed()
{
    detach();
}

void VideoFrameFeed::setSink(QVideoSink *sink)
{
    if (sink && sink == m_sink)
        return;
    detach();
    if (!sink) {
        accept(QVideoFrame(), m_mark);
        return;
    }
    m_sink = sink;
    m_box = std::make_shared<Mailbox>();
    m_box->feed = this;
    // The mark outlives a change of sink: a new mailbox starts from the last one set.
    m_box->mark = m_mark;
    // offer() compares against this, so it holds only while the feed stays on the thread it had
    // here.
    m_box->feedThread = thread();
    const std::shared_ptr<Mailbox> box = m_box;
    // Direct, so the frame stops here whatever thread it comes on.
    m_connections << connect(
        sink, &QVideoSink::videoFrameChanged, sink,
        [box](const QVideoFrame &frame) { offer(box, frame); }, Qt::DirectConnection);
    m_connections << connect(
        sink, &QObject::destroyed, sink, [box] { offer(box, QVideoFrame()); },
        Qt::DirectConnection);
    if (sink->thread() == thread()) {
        accept(sink->videoFrame(), m_mark);
    } else {
        // Read where it is written, after whatever hand-over is under way.
        QMetaObject::invokeMethod(
            sink, [box, sink] { offer(box, sink->videoFrame()); }, Qt::QueuedConnection);
    }
}

void VideoFrameFeed::offer(const std::shared_ptr<Mailbox> &box, const QVideoFrame &frame)
{
    QMutexLocker lock(&box->mutex);
    VideoFrameFeed *feed = box->feed;
    if (!feed)
        return;
    const quint64 mark = box->mark;
    if (QThread::currentThread() == box->feedThread) {
        box->offered.reset(); // older than this one
        // Released before accept(), because a listener of frameChanged() may call setSink(), whose
        // detach() locks this same mutex.
        lock.unlock();
        feed->accept(frame, mark);
        return;
    }
    // Overwrites a frame not yet collected; the mark is stored with it, so a later setMark() does
    // not relabel it.
    box->offered.emplace(frame, mark);
    if (std::exchange(box->posted, true))
        return;
    QMetaObject::invokeMethod(
        feed, [feed, box] { feed->collect(box); }, Qt::QueuedConnection);
}

void VideoFrameFeed::collect(const std::shared_ptr<Mailbox> &box)
{
    // Posted for a sink since replaced: its frame must not follow the new sink's.
    if (box != m_box)
        return;
    std::optional<std::pair<QVideoFrame, quint64>> offered;
    {
        QMutexLocker lock(&box->mutex);
        offered.swap(box->offered);
        box->posted = false;
    }
    if (offered)
        accept(offered->first, offered->second);
}

void VideoFrameFeed::setMark(quint64 mark)
{
    m_mark = mark;
    if (!m_box)
        return;
    // Queued even for a sink on this thread: a hand-over the backend queued before
    // this call is older than the mark.
    QMetaObject::invokeMethod(
        m_sink,
        [box = m_box, mark] {
            QMutexLocker lock(&box->mutex);
            box->mark = mark;
        },
        Qt::QueuedConnection);
}

void VideoFrameFeed::accept(const QVideoFrame &frame, quint64 mark)
{
    m_frame = frame;
    m_frameMark = mark;
    Q_EMIT frameChanged(m_frame);
}

void VideoFrameFeed::detach()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_box) {
        // Waits for an offer() inside its locked section; later ones find no feed and return.
        // Disconnecting alone would not stop one already running.
        QMutexLocker lock(&m_box->mutex);
        m_box->feed = nullptr;
    }
    // Only after the locker's scope has ended, since this may free the Mailbox and its mutex.
    m_box.reset();
    m_sink = nullptr;
}
