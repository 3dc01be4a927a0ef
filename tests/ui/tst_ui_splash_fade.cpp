#include "support/widgets/WidgetTestSetup.h"

#include "gui/app/LoadingViewController.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// A screen under the splash that counts its paints and draws something costly enough
// to show when it is asked too often.
class CountingScreen : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), QColor(20, 120, 200));
    }
};

// A phone-sized window: the counting screen, and the splash over it, shown.
struct SplashOverScreen
{
    QWidget window;
    CountingScreen *screen = new CountingScreen(&window);
    QPointer<LoadingViewController> splash = new LoadingViewController(&window);

    bool show()
    {
        window.resize(320, 480);
        screen->setGeometry(window.rect());
        splash->setGeometry(window.rect());
        splash->setupView();
        window.show();
        return QTest::qWaitForWindowExposed(&window, TestTime::ms(5000));
    }
};

// A dim layer over part of the window, as an alert at launch puts over the splash.
class DimLayer : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128));
    }
};

// The share of the splash in a pixel of a frame: where its colour lies between what
// the splash showed and what it uncovers, along the channel where these differ most.
qreal splashShare(const QColor &splash, const QColor &under, const QColor &frame)
{
    const int channels[3][3] = { { splash.red(), under.red(), frame.red() },
                                 { splash.green(), under.green(), frame.green() },
                                 { splash.blue(), under.blue(), frame.blue() } };
    const int *widest = channels[0];
    for (const int *channel : channels) {
        if (qAbs(channel[0] - channel[1]) > qAbs(widest[0] - widest[1]))
            widest = channel;
    }
    return qreal(widest[2] - widest[1]) / (widest[0] - widest[1]);
}

} // namespace

class TestUiSplashFade : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase() { prepareWidgetTest(m_home.path(), nullptr); }

    // The fade blends two pictures taken once: the screen under it is drawn once for
    // the whole fade (not at every frame), the splash at most once per refresh of the
    // screen, and it has gone when the fade's time is up.
    void fadeDrawsFromCachedPictures()
    {
        SplashOverScreen shown;
        QVERIFY(shown.show());
        CountingScreen *screen = shown.screen;
        QPointer<LoadingViewController> &splash = shown.splash;
        int splashPaints = 0;
        struct Counter : QObject
        {
            int *count;
            explicit Counter(int *count)
                : count(count)
            {
            }
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter(&splashPaints);
        splash->installEventFilter(&counter);
        const int screenBefore = screen->paints;

        splash->hiddenView();
        const int interval = splash->fadeFrameInterval();
        QVERIFY(interval > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 5000);

        // Drawn once for the picture under the splash, once more when it has gone.
        QVERIFY2(screen->paints - screenBefore <= 2,
                 qPrintable(QString::number(screen->paints - screenBefore)));
        const int frames = LoadingViewController::kFadeMs / interval + 3;
        QVERIFY2(splashPaints <= frames, qPrintable(QString::number(splashPaints)));
        QVERIFY(splashPaints >= 2);
    }

    // The picture of the screen under the splash is taken ahead, in a quiet moment: the
    // fade then starts without drawing that screen, and its first frame is the splash
    // as it was (not an empty picture), blended towards the screen under it.
    void fadeStartsFromPicturesTakenAhead()
    {
        SplashOverScreen shown;
        QVERIFY(shown.show());
        CountingScreen *screen = shown.screen;
        QPointer<LoadingViewController> &splash = shown.splash;
        QVERIFY(!splash->backgroundImageName().isEmpty());
        const QImage before = splash->grab().toImage();

        splash->prepareFade();
        QVERIFY(splash->isFadePrepared());
        const int screenPrepared = screen->paints;
        splash->hiddenView();
        QCOMPARE(screen->paints, screenPrepared);

        // The first frame, at the opacity the fade has reached by now.
        const qreal opacityFrom = splash->fadeOpacity();
        const QImage first = splash->grab().toImage();
        const qreal opacityTo = splash->fadeOpacity();
        const QColor under(20, 120, 200);
        const QList<QPoint> points { QPoint(160, 100), QPoint(160, 240), QPoint(40, 420) };
        for (const QPoint &point : points) {
            const QColor was = before.pixelColor(point);
            const QColor now = first.pixelColor(point);
            auto channelFits = [&](int splashValue, int underValue, int value) {
                const qreal high = splashValue * opacityFrom + underValue * (1 - opacityFrom);
                const qreal low = splashValue * opacityTo + underValue * (1 - opacityTo);
                return value >= qMin(high, low) - 3 && value <= qMax(high, low) + 3;
            };
            QVERIFY2(channelFits(was.red(), under.red(), now.red())
                         && channelFits(was.green(), under.green(), now.green())
                         && channelFits(was.blue(), under.blue(), now.blue()),
                     qPrintable(QStringLiteral("at %1,%2 the splash was %3, the first frame is %4")
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(was.name(), now.name())));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 5000);
    }

    void frameOnScreenIsTheBlend_data()
    {
        QTest::addColumn<bool>("screenRepaints");
        QTest::addColumn<bool>("dimmedAbove");
        QTest::newRow("alone") << false << false;
        QTest::newRow("the screen under it repainting") << true << false;
        QTest::newRow("a dim layer over it") << false << true;
    }

    // What the window shows during the fade is at every frame the splash at one opacity
    // over the screen it uncovers, whatever repaints under it or is drawn over it: no
    // pixel runs ahead or behind the others, and none darkens frame after frame.
    void frameOnScreenIsTheBlend()
    {
        QFETCH(bool, screenRepaints);
        QFETCH(bool, dimmedAbove);
        SplashOverScreen shown;
        QVERIFY(shown.show());
        QPointer<LoadingViewController> &splash = shown.splash;
        const QColor under(20, 120, 200);
        QTimer repaints;
        QObject::connect(&repaints, &QTimer::timeout, shown.screen,
                         [&] { shown.screen->update(0, 0, 320, 240); });
        if (screenRepaints)
            repaints.start(5);
        // Over the lower half: the points there are checked through it.
        auto *dim = new DimLayer(&shown.window);
        dim->setGeometry(0, 240, 320, 240);
        dim->setVisible(dimmedAbove);
        const QImage before = splash->grab().toImage();
        const QList<QPoint> points { QPoint(160, 100), QPoint(60, 200), QPoint(160, 300),
                                     QPoint(40, 420) };

        splash->hiddenView();
        int frames = 0;
        int midway = 0;
        qreal last = 1.0;
        while (splash) {
            QTest::qWait(splash->fadeFrameInterval() * 2);
            if (!splash)
                break;
            const QImage frame = shown.window.screen()->grabWindow(shown.window.winId()).toImage();
            QList<qreal> shares;
            for (const QPoint &point : points) {
                QColor seen = frame.pixelColor(point);
                if (dimmedAbove && point.y() >= 240) {
                    // Seen through the layer: half as bright.
                    seen = QColor(qMin(255, seen.red() * 2), qMin(255, seen.green() * 2),
                                  qMin(255, seen.blue() * 2));
                }
                shares << splashShare(before.pixelColor(point), under, seen);
            }
            const auto [low, high] = std::minmax_element(shares.begin(), shares.end());
            QVERIFY2(*high - *low < 0.06 && *low > -0.03 && *high < 1.03,
                     qPrintable(QStringLiteral("frame %1: shares %2, %3, %4, %5")
                                    .arg(frames)
                                    .arg(shares[0])
                                    .arg(shares[1])
                                    .arg(shares[2])
                                    .arg(shares[3])));
            QVERIFY2(*high <= last + 0.03, qPrintable(QString::number(*high)));
            last = *high;
            ++frames;
            if (*low > 0.1 && *high < 0.9)
                ++midway;
        }
        QVERIFY2(midway >= 3, qPrintable(QString::number(midway)));
    }
};

QTEST_MAIN(TestUiSplashFade)
#include "tst_ui_splash_fade.moc"
