#include "SpinLoop.h"
#include "support/DemoService.h"
#include "support/GlDrivers.h"

#include "core/player/QtMoviePlayer.h"
#include "gui/player/VideoSurface.h"
#include "support/FakeMoviePlayer.h"

#include <QLabel>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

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
};

QTEST_MAIN(TestVideoSurface)
#include "tst_videosurface.moc"
