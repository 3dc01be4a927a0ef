#include "SpinLoop.h"
#include "support/DemoService.h"
#include "support/GlDrivers.h"
#include "support/widgets/WidgetSettle.h"

#include "core/playback/QtMoviePlayer.h"
#include "core/playback/VideoFrameConverter.h"
#include "core/playback/VideoFrameImage.h"
#include "gui/player/VideoSurface.h"
#include "support/FakeMoviePlayer.h"
#include "support/TestTime.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cmath>

namespace {

const QColor kOverlayColour(220, 20, 60);

bool isBlack(const QColor &colour)
{
    return colour.red() < 16 && colour.green() < 16 && colour.blue() < 16;
}

// Distinct colours in a grid over the rectangle: a test pattern has many,
// a blank or uniform picture one.
int distinctColours(const QImage &image, const QRect &rect)
{
    QSet<QRgb> colours;
    for (int y = rect.top() + 4; y < rect.bottom(); y += 9)
        for (int x = rect.left() + 4; x < rect.right(); x += 9)
            colours.insert(image.pixel(x, y) & 0xf0f0f0);
    return int(colours.size());
}

// A planar 4:2:0 frame as R'G'B', worked out pixel by pixel in floating point
// the plain way (video range; BT.709 above 576 lines, BT.601 up to it).
QImage referencePicture(const QVideoFrame &source)
{
    QVideoFrame frame = source;
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const bool hd = frame.height() > 576;
    const double kr = hd ? 0.2126 : 0.299;
    const double kb = hd ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    QImage image(frame.size(), QImage::Format_RGB32);
    const auto channel = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
    for (int y = 0; y < frame.height(); ++y) {
        const uchar *luma = frame.bits(0) + y * frame.bytesPerLine(0);
        const uchar *cb = frame.bits(1) + (y / 2) * frame.bytesPerLine(1);
        const uchar *cr = frame.bits(2) + (y / 2) * frame.bytesPerLine(2);
        for (int x = 0; x < frame.width(); ++x) {
            const double l = (luma[x] - 16) * 255.0 / 219.0;
            const double b = (cb[x / 2] - 128) * 255.0 / 224.0;
            const double r = (cr[x / 2] - 128) * 255.0 / 224.0;
            image.setPixel(
                x, y,
                qRgb(channel(l + 2 * (1 - kr) * r),
                     channel(l - 2 * kb * (1 - kb) / kg * b - 2 * kr * (1 - kr) / kg * r),
                     channel(l + 2 * (1 - kb) * b)));
        }
    }
    frame.unmap();
    return image;
}

// The largest and the mean difference of any channel between two pictures of a size.
QPair<int, double> difference(const QImage &a, const QImage &b)
{
    int largest = 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : { qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q) }) {
                largest = std::max(largest, std::abs(d));
                sum += std::abs(d);
            }
        }
    return { largest, sum / (3.0 * a.width() * a.height()) };
}

} // namespace

class TestVideoSurface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The picture of a playing player and a label over it both show in a grab.
    void grabShowsVideoAndOverlay()
    {
        DemoService demo;
        QVERIFY(demo.start());
        QtMoviePlayer player;

        QWidget screen; // a phone held upright: the picture gets bars above and below
        screen.resize(320, 480);
        auto *surface = new VideoSurface(&screen);
        surface->setGeometry(screen.rect());
        surface->setVideoSink(player.videoSink());
        auto *overlay = new QLabel(QStringLiteral("Xin chào"), surface);
        overlay->setAutoFillBackground(true);
        QPalette palette = overlay->palette();
        palette.setColor(QPalette::Window, kOverlayColour);
        overlay->setPalette(palette);
        overlay->setGeometry(60, 300, 200, 30); // over the lower part of the picture
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        player.setContentURL(demo.url(QStringLiteral("/media/sample.mp4")));
        QVERIFY(spinUntil(
            [&] { return player.isReadyForDisplay() && player.currentPlaybackTime() > 0.5; },
            30000));
        QCOMPARE(surface->videoRect(), QRect(0, 150, 320, 180));

        const QImage grab = screen.grab().toImage();
        QCOMPARE(grab.size(), QSize(320, 480));
        QVERIFY(isBlack(grab.pixelColor(160, 20))); // bar above
        QVERIFY(isBlack(grab.pixelColor(160, 460))); // bar below
        const int colours = distinctColours(grab, QRect(0, 150, 320, 140));
        QVERIFY2(colours > 20, qPrintable(QString::number(colours)));
        QCOMPARE(grab.pixelColor(65, 305), kOverlayColour);
        QCOMPARE(grab.pixelColor(255, 325), kOverlayColour);
        // Frames are converted on the CPU: without a GPU an OpenGL context would
        // bring Mesa's software renderer (some 90 MiB) into the player.
        QVERIFY2(loadedGlDrivers().isEmpty(), qPrintable(loadedGlDrivers().join(u' ')));

        // A player that lets go of its content leaves black, overlays still on top.
        player.setContentURL(QUrl());
        QVERIFY(spinUntil([&] { return surface->videoRect().isEmpty(); }, 30000));
        const QImage released = screen.grab().toImage();
        QVERIFY(isBlack(released.pixelColor(160, 200)));
        QCOMPARE(released.pixelColor(65, 305), kOverlayColour);
    }

    // Frames of the real 720p film, decoded by the backend, come out with the
    // colours of the plain formula: at their own size to within rounding, and
    // scaled down for a phone or a tablet as a smooth scaling of that picture.
    void realFramesKeepTheirColours()
    {
        QtMoviePlayer player;
        VideoFrameFeed feed;
        feed.setSink(player.videoSink());
        player.setContentURL(QUrl::fromLocalFile(QStringLiteral(VOD_MEDIA_DIR "/sample-720p.mp4")));
        QVERIFY(spinUntil([&] { return player.currentPlaybackTime() > 1.0; }, 30000));
        player.pause();
        QVERIFY(spinUntil([&] { return feed.frame().isValid(); }));
        const QVideoFrame frame = feed.frame();
        QCOMPARE(frame.size(), QSize(1280, 720));
        QCOMPARE(frame.pixelFormat(), QVideoFrameFormat::Format_YUV420P);
        const QImage reference = referencePicture(frame);
        QVERIFY(!reference.isNull());
        QVERIFY(distinctColours(reference, reference.rect()) > 20); // a picture, not a blank

        const QImage full = VideoFrameImage::fromFrame(frame);
        QCOMPARE(full.size(), frame.size());
        const auto [fullLargest, fullMean] = difference(full, reference);
        QVERIFY2(fullLargest <= 3 && fullMean < 1.0,
                 qPrintable(QStringLiteral("%1 %2").arg(fullLargest).arg(fullMean)));
        // One size after another, and back to the frame's own: each change of
        // size makes the converter's scaler anew, with the frame's colour space.
        for (const QSize size : { QSize(568, 320), QSize(1024, 576), QSize(1280, 720) }) {
            const QImage scaled = VideoFrameImage::fromFrame(frame, QImage(), size);
            QCOMPARE(scaled.size(), size);
            const QImage smooth
                = reference.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const auto [largest, mean] = difference(scaled, smooth);
            QVERIFY2(mean < 2.0,
                     qPrintable(QStringLiteral("%1x%2: %3 %4")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(largest)
                                    .arg(mean)));
        }
    }

    // A shown surface has its frames converted on the converter's thread: held
    // up there, the GUI thread goes on with the last picture, and paints the
    // new one once it comes, with one paint per frame.
    void convertsOffTheGuiThread()
    {
        FakeMoviePlayer player;
        VideoSurface surface;
        surface.resize(160, 90);
        surface.setVideoSink(player.videoSink());
        PaintCounter counter;
        surface.installEventFilter(&counter);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        const auto picture = [](const QColor &colour) {
            QImage image(160, 90, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        };

        // The first frame shows at once, converted by the first paint if need be.
        player.presentFrame(picture(Qt::red));
        QCOMPARE(surface.videoRect(), QRect(0, 0, 160, 90));
        QTRY_COMPARE(surface.grab().toImage().pixelColor(80, 45), QColor(Qt::red));

        // Holds the converter's thread up until released.
        QThread *converting = VideoFrameConverter::conversionThread();
        QVERIFY(converting != QThread::currentThread());
        QSemaphore entered;
        QSemaphore release;
        auto *blocker = new QObject;
        blocker->moveToThread(converting);
        QMetaObject::invokeMethod(blocker, [&, blocker] {
            entered.release();
            release.acquire();
            delete blocker;
        });
        QVERIFY(entered.tryAcquire(1, 5000));

        // The next frame waits for that thread: the GUI thread goes on showing
        // the last picture.
        player.presentFrame(picture(Qt::green));
        QCoreApplication::processEvents();
        QCOMPARE(surface.grab().toImage().pixelColor(80, 45), QColor(Qt::red));
        const int blocked = counter.paints;
        release.release();
        QTRY_VERIFY(counter.paints > blocked);
        QCOMPARE(surface.grab().toImage().pixelColor(80, 45), QColor(Qt::green));

        // Each new frame is painted once, and nothing paints without one.
        for (const QColor &colour : { QColor(Qt::blue), QColor(Qt::red) }) {
            const int paints = counter.paints;
            player.presentFrame(picture(colour));
            QTRY_COMPARE(counter.paints, paints + 1);
            QCoreApplication::processEvents();
            QCOMPARE(counter.paints, paints + 1);
            QCOMPARE(surface.grab().toImage().pixelColor(80, 45), colour);
        }
    }

    // Where a 16:9 picture lands in a square surface, for each scaling mode.
    void fitsThePicture_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRect>("picture");
        QTest::addColumn<QPoint>("black"); // a point outside the picture, or (-1,-1)
        QTest::newRow("fit, bars above and below")
            << int(Qt::KeepAspectRatio) << QRect(0, 44, 200, 112) << QPoint(100, 20);
        QTest::newRow("stretch") << int(Qt::IgnoreAspectRatio) << QRect(0, 0, 200, 200)
                                 << QPoint(-1, -1);
        QTest::newRow("fill and crop")
            << int(Qt::KeepAspectRatioByExpanding) << QRect(-78, 0, 355, 200) << QPoint(-1, -1);
    }
    void fitsThePicture()
    {
        QFETCH(int, mode);
        QFETCH(QRect, picture);
        QFETCH(QPoint, black);
        FakeMoviePlayer player;
        VideoSurface surface;
        surface.resize(200, 200);
        surface.setAspectRatioMode(Qt::AspectRatioMode(mode));
        surface.setVideoSink(player.videoSink());
        QImage frame(160, 90, QImage::Format_RGB32);
        frame.fill(Qt::green);
        player.presentFrame(frame);

        QCOMPARE(surface.videoRect(), picture);
        const QImage grab = surface.grab().toImage();
        const QRect visible = picture.intersected(surface.rect());
        for (const QPoint &inside : { visible.topLeft() + QPoint(2, 2), visible.center(),
                                      visible.bottomRight() - QPoint(2, 2) })
            QCOMPARE(grab.pixelColor(inside), QColor(Qt::green));
        if (black != QPoint(-1, -1))
            QVERIFY(isBlack(grab.pixelColor(black)));

        // The backend's empty frame (stop, release) clears the picture.
        player.videoSink()->setVideoFrame(QVideoFrame());
        QVERIFY(surface.videoRect().isEmpty());
        QVERIFY(isBlack(surface.grab().toImage().pixelColor(100, 100)));
    }

    // A surface outliving its sink shows black instead of touching a dead sink.
    void survivesItsSink()
    {
        VideoSurface surface;
        surface.resize(64, 64);
        {
            FakeMoviePlayer player;
            surface.setVideoSink(player.videoSink());
            QImage frame(32, 32, QImage::Format_RGB32);
            frame.fill(Qt::white);
            player.presentFrame(frame);
            QCOMPARE(surface.grab().toImage().pixelColor(32, 32), QColor(Qt::white));
        }
        QCOMPARE(surface.videoSink(), nullptr);
        QVERIFY(isBlack(surface.grab().toImage().pixelColor(32, 32)));
    }

    // Frames from the player's own sink, on its thread, reach a busy GUI thread
    // as the newest one only; a frame the sink had already comes first.
    void busyGuiThreadGetsTheNewestFrame()
    {
        QVideoSink *sink = VideoSinkThread::createSink();
        QVERIFY(sink->thread() != QThread::currentThread());
        const auto frameOfWidth = [](int width) {
            return QVideoFrame(
                QVideoFrameFormat(QSize(width, 8), QVideoFrameFormat::Format_BGRX8888));
        };
        const auto present = [sink](const QList<QVideoFrame> &frames) {
            QMetaObject::invokeMethod(
                sink,
                [sink, frames] {
                    for (const QVideoFrame &frame : frames)
                        sink->setVideoFrame(frame);
                },
                Qt::BlockingQueuedConnection);
        };
        present(QList<QVideoFrame> { frameOfWidth(4) });

        VideoFrameFeed feed;
        QList<int> widths;
        connect(&feed, &VideoFrameFeed::frameChanged, &feed,
                [&](const QVideoFrame &frame) { widths << frame.width(); });
        feed.setSink(sink);
        QVERIFY(spinUntil([&] { return widths == QList<int> { 4 }; }));

        QList<QVideoFrame> burst;
        for (int width = 10; width <= 30; ++width)
            burst << frameOfWidth(width);
        present(burst); // all before the GUI thread looks
        QVERIFY(spinUntil([&] { return widths.size() > 1; }));
        QCoreApplication::processEvents(); // nothing else was on its way
        QCOMPARE(widths, (QList<int> { 4, 30 }));

        VideoSinkThread::destroySink(sink);
        QVERIFY(spinUntil([&] { return !feed.frame().isValid(); }));
        QCOMPARE(widths.size(), 3);
        QCOMPARE(feed.sink(), nullptr);
    }

    // A mark set on the feed (a seek made) reaches the sink's thread behind the frames
    // already queued there: a frame handed over before it keeps the old mark however
    // late it comes, and the next one carries the new mark.
    void aFrameQueuedBeforeAMarkKeepsTheOldOne()
    {
        QVideoSink *sink = VideoSinkThread::createSink();
        const auto cleanup = qScopeGuard([sink] { VideoSinkThread::destroySink(sink); });
        const auto frameOfWidth = [](int width) {
            return QVideoFrame(
                QVideoFrameFormat(QSize(width, 8), QVideoFrameFormat::Format_BGRX8888));
        };
        VideoFrameFeed feed;
        QList<QPair<int, quint64>> seen;
        connect(&feed, &VideoFrameFeed::frameChanged, &feed, [&](const QVideoFrame &frame) {
            seen << qMakePair(frame.width(), feed.frameMark());
        });
        feed.setSink(sink);
        QVERIFY(spinUntil([&] { return !seen.isEmpty(); }));
        seen.clear();

        // The sink's thread busy while the frame and then the mark queue up behind it.
        QSemaphore busy;
        QMetaObject::invokeMethod(
            sink, [&busy] { busy.acquire(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            sink, [sink, frame = frameOfWidth(10)] { sink->setVideoFrame(frame); },
            Qt::QueuedConnection);
        feed.setMark(1);
        busy.release();
        QVERIFY(spinUntil([&] { return !seen.isEmpty(); }));
        QCOMPARE(seen.first(), qMakePair(10, quint64(0)));

        QMetaObject::invokeMethod(
            sink, [sink, frame = frameOfWidth(20)] { sink->setVideoFrame(frame); },
            Qt::BlockingQueuedConnection);
        QVERIFY(spinUntil([&] { return seen.size() > 1; }));
        QCOMPARE(seen.last(), qMakePair(20, quint64(1)));
    }
};

QTEST_MAIN(TestVideoSurface)
#include "tst_videosurface.moc"
