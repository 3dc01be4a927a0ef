#include "support/DemoService.h"
#include "support/ManualClock.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"

#include "gui/ui/pictures/ImageLoader.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

// What decoding a picture may cost: a service can send a file of a few hundred KiB
// whose header declares gigabytes of pixels, for every picture of a screen.
class TestUiImageDecode : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    ManualClock m_clock;
    std::unique_ptr<StubShell> m_shell;

    // The picture at the address, or a null image when the load failed.
    static QImage loaded(const QString &address, QObject *context)
    {
        QImage image;
        bool done = false;
        ImageLoader::sharedInstance().load(address, context, [&](const QImage &picture) {
            image = picture;
            done = true;
        });
        // The demo makes a large picture once, and decoding one at the bound takes a while.
        if (!TestTime::waitFor([&] { return done; }, 60000))
            qWarning("no answer for %s", qPrintable(address));
        return image;
    }

    // Gives every thread of the pool a task that waits for release; how many.
    static int occupyAll(QThreadPool *pool, QSemaphore &started, QSemaphore &release)
    {
        const int busy = pool->maxThreadCount();
        for (int i = 0; i < busy; ++i) {
            pool->start([&started, &release] {
                started.release();
                release.acquire();
            });
        }
        return busy;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startWidgetTestOnDemo(m_demo));
        Clock::setShared(&m_clock);
        m_shell = std::make_unique<StubShell>();
    }

    void cleanupTestCase()
    {
        m_shell.reset();
        Clock::setShared(nullptr);
    }

    // Every picture served as one PNG of the given size: over the bound it is refused
    // from its header, without a decode, and waits out a failure's back-off (asked
    // again once it ends, and refused again); at the bound it shows, scaled on decode.
    void pictureOverTheBoundIsRefusedUnread_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<bool>("shows");
        QTest::newRow("8000x8000 bomb, 244 MiB decoded")
            << QStringLiteral("/media/posters/poster-01.png") << QSize(8000, 8000) << false;
        QTest::newRow("4097x4096, a column over the bound")
            << QStringLiteral("/media/posters/poster-02.png") << QSize(4097, 4096) << false;
        QTest::newRow("4096x4096, at the bound")
            << QStringLiteral("/media/posters/poster-03.png") << QSize(4096, 4096) << true;
    }
    void pictureOverTheBoundIsRefusedUnread()
    {
        QFETCH(QString, path);
        QFETCH(QSize, declared);
        QFETCH(bool, shows);
        QVERIFY(m_demo.reset());
        QVERIFY(m_demo.setBigPicture(QStringLiteral("/media/posters/*"), declared.width(),
                                     declared.height()));
        ImageLoader &loader = ImageLoader::sharedInstance();
        loader.retryFailed();
        const QString address = m_demo.origin() + path;
        const int refused = loader.picturesRefused();
        const int asked = loader.requestsStarted();
        QObject view;

        const QImage first = loaded(address, &view);
        QCOMPARE(loader.requestsStarted(), asked + 1);
        if (shows) {
            QCOMPARE(first.size(),
                     QSize(ImageLoader::kMaxDecodedSide, ImageLoader::kMaxDecodedSide));
            QCOMPARE(loader.picturesRefused(), refused);
            QVERIFY(!loader.isBackingOff(address));
            return;
        }
        QVERIFY(first.isNull());
        QCOMPARE(loader.picturesRefused(), refused + 1);
        QVERIFY(loader.isBackingOff(address));

        // The view paints again: nothing is asked before the back-off ends, then the
        // picture is asked for once more and refused again, and the view is not told twice.
        bool toldAgain = false;
        loader.load(address, &view, [&](const QImage &) { toldAgain = true; });
        m_clock.advance(ImageLoader::kFirstRetryMs - 1);
        QCoreApplication::processEvents();
        QCOMPARE(loader.requestsStarted(), asked + 1);
        m_clock.advance(1);
        QTRY_COMPARE_WITH_TIMEOUT(loader.picturesRefused(), refused + 2, 30000);
        QCOMPARE(loader.requestsStarted(), asked + 2);
        QVERIFY(loader.isBackingOff(address));
        QVERIFY(loader.cachedImage(address).isNull());
        QVERIFY(!toldAgain);
    }

    // Pictures still come while every thread of the global pool is busy with other
    // work: they are decoded on the loader's own pool, of at most half the cores, whose
    // threads yield to the GUI thread.
    void decodesRunOnTheLoadersOwnPool()
    {
        QVERIFY(m_demo.reset());
        ImageLoader &loader = ImageLoader::sharedInstance();
        loader.retryFailed();
        QThreadPool *global = QThreadPool::globalInstance();
        QSemaphore started;
        QSemaphore release;
        const int busy = occupyAll(global, started, release);
        QVERIFY(started.tryAcquire(busy, 10000));
        QObject view;
        const QImage poster
            = loaded(m_demo.origin() + QStringLiteral("/media/posters/poster-04.png"), &view);
        release.release(busy);
        global->waitForDone();
        QVERIFY(!poster.isNull());

        QThreadPool *pool = loader.decodePool();
        QVERIFY(pool != global);
        QVERIFY(pool->maxThreadCount() <= qMax(1, QThread::idealThreadCount() / 2));
#ifdef Q_OS_LINUX
        // The thread that decoded the poster is idle in the pool and takes the next task.
        int nice = 0;
        pool->start([&nice] { nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
        pool->waitForDone();
        QVERIFY2(nice > 0, qPrintable(QStringLiteral("nice %1").arg(nice)));
#endif
    }

    // A picture asked for ahead of a first paint is decoded as it arrives, on the GUI
    // thread: it does not wait behind the decoders' queue, busy here to the last thread.
    void pictureForTheFirstPaintSkipsTheDecodersQueue()
    {
        QVERIFY(m_demo.reset());
        ImageLoader &loader = ImageLoader::sharedInstance();
        loader.retryFailed();
        QThreadPool *pool = loader.decodePool();
        QSemaphore started;
        QSemaphore release;
        const int busy = occupyAll(pool, started, release);
        const auto freePool = qScopeGuard([&] {
            release.release(busy);
            pool->waitForDone();
        });
        QVERIFY(started.tryAcquire(busy, 10000));
        const QString address = m_demo.origin() + QStringLiteral("/media/posters/poster-05.png");
        QVERIFY(loader.cachedImage(address).isNull());
        const int asked = loader.requestsStarted();
        loader.prefetch(address, true);
        QTRY_VERIFY_WITH_TIMEOUT(!loader.cachedImage(address).isNull(), 30000);
        QVERIFY(!loader.isLoading(address));
        QCOMPARE(loader.requestsStarted(), asked + 1);
    }
};

QTEST_MAIN(TestUiImageDecode)
#include "tst_ui_image_decode.moc"
