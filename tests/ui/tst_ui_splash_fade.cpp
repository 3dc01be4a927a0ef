#include "support/widgets/WidgetTestSetup.h"

#include "gui/app/LoadingViewController.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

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
        return QTest::qWaitForWindowExposed(&window);
    }
};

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
};

QTEST_MAIN(TestUiSplashFade)
#include "tst_ui_splash_fade.moc"
