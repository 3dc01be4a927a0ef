#pragma once

#include <QImage>
#include <QObject>
#include <QVideoFrame>

#include <memory>

class QThread;

// Converts video frames to images on a thread shared by every converter, so
// the thread that shows them only paints. Only the newest frame asked for is
// converted: one asked for while another converts replaces any still waiting,
// and a result the owner has not collected yet is replaced by a newer one.
class VideoFrameConverter : public QObject
{
    Q_OBJECT
public:
    explicit VideoFrameConverter(QObject *parent = nullptr);
    ~VideoFrameConverter() override;

    // Converts the frame, scaled down to `size` when that is smaller (see
    // VideoFrameImage::convert); converted() follows.
    void convert(const QVideoFrame &frame, QSize size);
    // Forgets what was asked: no converted() comes for it.
    void cancel();

    // The thread the conversions run on.
    static QThread *conversionThread();

Q_SIGNALS:
    // On this object's thread; null when the frame could not be converted.
    void converted(const QImage &image);

private:
    struct Job;
    static void work(const std::shared_ptr<Job> &job);
    void collect(const std::shared_ptr<Job> &job);

    std::shared_ptr<Job> m_job;
};
