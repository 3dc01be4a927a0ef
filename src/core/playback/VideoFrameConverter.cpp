/*
 * Turns video frames into images on one worker thread. A request goes into the mutex-guarded Job,
 * work() drains it on the worker, and collect() takes the result back to the converter's thread,
 * where it is emitted. Converter and queued calls share ownership of the Job, so it outlives a
 * converter deleted during a conversion.
 */
#include "core/playback/VideoFrameConverter.h"

#include "core/player/WorkerThread.h"

#include "core/playback/VideoFrameImage.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <optional>
#include <utility>

namespace {

Q_GLOBAL_STATIC(WorkerThread, conversionThreadInstance, QStringLiteral("video pictures"))

} // namespace

struct VideoFrameConverter::Job
{
    QMutex mutex;
    VideoFrameConverter *owner = nullptr; // cleared when the converter goes
    quint64 generation = 0; // a new number makes earlier requests moot
    std::optional<QVideoFrame> frame;
    QSize size;
    bool working = false; // work() is posted or running
    std::optional<QImage> result;
    bool collecting = false; // collect() is posted
    // The last images handed out; one its receiver has let go of is converted
    // into again, so playing does not allocate a picture per frame.
    QImage images[2];
    int nextImage = 0;
};

VideoFrameConverter::VideoFrameConverter(QObject *parent)
    : QObject(parent)
    , m_job(std::make_shared<Job>())
{
    m_job->owner = this;
}

VideoFrameConverter::~VideoFrameConverter()
{
    // Waits only for work()'s short locked sections, not for a conversion; a collect() already
    // posted here is dropped by ~QObject.
    QMutexLocker lock(&m_job->mutex);
    m_job->owner = nullptr;
    m_job->frame.reset();
    m_job->result.reset();
}

QThread *VideoFrameConverter::conversionThread()
{
    return conversionThreadInstance->thread();
}

void VideoFrameConverter::convert(const QVideoFrame &frame, QSize size)
{
    QMutexLocker lock(&m_job->mutex);
    m_job->frame = frame;
    m_job->size = size;
    if (std::exchange(m_job->working, true))
        return;
    const std::shared_ptr<Job> job = m_job;
    QMetaObject::invokeMethod(
        conversionThreadInstance->host(), [job] { work(job); }, Qt::QueuedConnection);
}

void VideoFrameConverter::cancel()
{
    QMutexLocker lock(&m_job->mutex);
    ++m_job->generation;
    m_job->frame.reset();
    m_job->result.reset();
}

void VideoFrameConverter::work(const std::shared_ptr<Job> &job)
{
    QMutexLocker lock(&job->mutex);
    while (job->frame && job->owner) {
        QVideoFrame frame = *std::exchange(job->frame, std::nullopt);
        const QSize size = job->size;
        const quint64 generation = job->generation;
        QImage into;
        for (QImage &image : job->images) {
            // Detached means this slot holds the last reference. With both images still held
            // elsewhere, `into` stays null and the conversion allocates.
            if (image.isDetached()) {
                // Its receiver's last reads of it come before our writes.
                std::atomic_thread_fence(std::memory_order_acquire);
                into = std::move(image);
                break;
            }
        }
        lock.unlock();

        QImage image = VideoFrameImage::fromFrame(frame, std::move(into), size);
        frame = QVideoFrame(); // the decoder may reuse its buffer now

        lock.relock();
        // If cancel() moved the number from 4 to 5 during the conversion, the result for 4 is
        // dropped, and the loop still serves a frame asked for since.
        if (generation != job->generation || !job->owner)
            continue;
        if (!image.isNull()) {
            job->images[job->nextImage] = image;
            job->nextImage = (job->nextImage + 1) % 2;
        }
        job->result = std::move(image);
        // A collect() still pending takes whatever result is there when it runs, so two quick
        // results give one converted(), with the second.
        if (std::exchange(job->collecting, true))
            continue;
        VideoFrameConverter *owner = job->owner;
        QMetaObject::invokeMethod(
            owner, [owner, job] { owner->collect(job); }, Qt::QueuedConnection);
    }
    // Cleared under the same lock as the loop's last check: a convert() is either seen by that
    // check or posts a new work().
    job->working = false;
    job->frame.reset();
}

void VideoFrameConverter::collect(const std::shared_ptr<Job> &job)
{
    std::optional<QImage> image;
    {
        QMutexLocker lock(&job->mutex);
        job->collecting = false;
        image.swap(job->result);
    }
    if (image)
        Q_EMIT converted(*image);
}
