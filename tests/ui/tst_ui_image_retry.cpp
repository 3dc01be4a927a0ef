#include "support/DemoService.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/device/Reachability.h"
#include "core/model/JXBannerObject.h"
#include "gui/browse/JXICarouseView.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QTcpServer>
#include <QTest>

// Pictures that cannot be fetched: the cells that paint them ask the loader at every
// paint, so a failed address must wait out its back-off instead of being asked again
// (and repainted) at once, without end.
class TestUiImageRetry : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    ManualClock m_clock;
    FakeReachability *m_network = nullptr;
    std::unique_ptr<StubShell> m_shell;

    // The service's answers for one path so far (its log has a line per request).
    int servedCount(const QString &path) const
    {
        return int(m_demo.serviceLog().count(QStringLiteral(" ") + path));
    }

    static int closedPort()
    {
        QTcpServer server;
        return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startWidgetTestOnDemo(m_demo));
        Clock::setShared(&m_clock);
        auto network = std::make_unique<FakeReachability>(Reachability::ReachableViaWiFi);
        m_network = network.get();
        Reachability::setShared(std::move(network));
        m_shell = std::make_unique<StubShell>();
    }

    void cleanupTestCase()
    {
        m_shell.reset();
        Reachability::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    // A banner whose picture fails: repaints of the carousel ask nothing more before
    // the back-off; then the view still showing it is asked for once, the wait doubles
    // after a second failure, and the network coming back (or a pull to refresh) asks
    // again at once.
    void failedPictureWaitsOutItsBackOff_data()
    {
        QTest::addColumn<bool>("served");
        QTest::newRow("service answers 404") << true;
        QTest::newRow("service unreachable") << false;
    }
    void failedPictureWaitsOutItsBackOff()
    {
        QFETCH(bool, served);
        m_demo.reset();
        m_network->setStatus(Reachability::ReachableViaWiFi);
        const QString path = QStringLiteral("/media/posters/poster-05.png");
        if (served)
            QVERIFY(m_demo.setFault(path, QStringLiteral("http404")));
        const int port = closedPort();
        QVERIFY(port > 0);
        const QString address = served
            ? m_demo.origin() + path
            : QStringLiteral("http://127.0.0.1:%1/media/posters/poster-05.png").arg(port);

        ImageLoader &loader = ImageLoader::sharedInstance();
        loader.retryFailed();
        const int before = loader.requestsStarted();
        JXBannerObject banner;
        banner.setIdBanner(QStringLiteral("1"));
        banner.setImage(address);
        JXICarouseView view(installedSeams());
        view.resize(320, 160);
        view.setUpiCarouseViewWithObject({ banner });
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, TestTime::ms(5000)));
        QTRY_VERIFY(loader.isBackingOff(address));
        QCOMPARE(loader.requestsStarted(), before + 1);

        // Repaints (a hover, a scroll, the carousel's own) up to just before the
        // back-off's end ask nothing.
        for (int i = 0; i < 5; ++i) {
            view.repaint();
            QCoreApplication::processEvents();
        }
        m_clock.advance(ImageLoader::kFirstRetryMs - 1);
        view.repaint();
        QVERIFY(settleEvents());
        QCOMPARE(loader.requestsStarted(), before + 1);
        if (served)
            QCOMPARE(servedCount(path), 1);

        // The back-off ends: asked once more, and failing again doubles the wait.
        m_clock.advance(1);
        QTRY_COMPARE(loader.requestsStarted(), before + 2);
        QTRY_VERIFY(!loader.isLoading(address));
        view.repaint();
        m_clock.advance(2 * ImageLoader::kFirstRetryMs - 1);
        view.repaint();
        QVERIFY(settleEvents());
        QCOMPARE(loader.requestsStarted(), before + 2);
        if (served)
            QCOMPARE(servedCount(path), 2);

        // The picture can be had again: a pull to refresh (or the network coming
        // back) asks at once, and the view shows it.
        if (served) {
            QVERIFY(m_demo.reset());
            loader.retryFailed();
        } else {
            m_network->setStatus(Reachability::NotReachable);
            m_network->setStatus(Reachability::ReachableViaWiFi);
        }
        QCOMPARE(loader.requestsStarted(), before + 3);
        if (served) {
            QTRY_VERIFY(!loader.cachedImage(address).isNull());
            QCOMPARE(servedCount(path), 3);
        } else {
            QTRY_VERIFY(loader.isBackingOff(address));
        }
    }
};

QTEST_MAIN(TestUiImageRetry)
#include "tst_ui_image_retry.moc"
