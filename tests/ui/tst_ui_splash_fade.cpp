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
        QWidget window;
        window.resize(320, 480);
        auto *screen = new CountingScreen(&window);
        screen->setGeometry(window.rect());
        QPointer<LoadingViewController> splash = new LoadingViewController(&window);
        splash->setGeometry(window.rect());
        splash->setupView();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
};

QTEST_MAIN(TestUiSplashFade)
#include "tst_ui_splash_fade.moc"
