// Journeys through downloads in the whole program: an episode downloaded from its
// film's page, finished on the Offline page and in the store; the row's ring while
// Offline takes part; downloads that fail; a second program on the same data folder.
#include "core/downloads/DLManager.h"
#include "core/downloads/DownloadTransfer.h"
#include "downloads/DownloadTestUtil.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "gui/downloads/DownloadedController.h"
#include "gui/downloads/DownloadingCell.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "journeys/JourneySteps.h"
#include "support/TestTime.h"
#include "support/VodProgram.h"
#include "support/widgets/JourneyDriver.h"
#include "support/widgets/WidgetSettle.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace JourneySteps;

namespace {

// Downloads held mid-body for as long as a test needs: no stall timeout until the
// guard goes.
auto withoutStallTimeout()
{
    DLManager::shareInstance().setTransferTimeout(0);
    return qScopeGuard([] { DLManager::shareInstance().setTransferTimeout(-1); });
}

} // namespace

class TestJourneyDownloads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void downloadedEpisodeOnOfflinePage()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QWidget *detail = series.detail;
        // The download button of the first episode shown (season 2's).
        QWidget *episode = series.episode;
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), episode));
        // The page's download action turns to "downloaded" once it is done.
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Đã tải")), detail));
        QVERIFY(seesNone(app, { "Tải về" }));

        // Library › Offline lists it, finished: its size beside the green mark, no
        // progress or speed.
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngoại tuyến"))));
        const Sighting size = app.waitFor(Target::text(QStringLiteral("0.5MB")));
        QVERIFY(size);
        QCOMPARE(app.findAll(Target::textContaining(QStringLiteral("MB"))).size(), 1);
        // The mark's disc lies just left of the size; its white tick crosses it.
        const QPoint markCentre(-size.rect.width() / 2 - 11, 0);
        bool green = false;
        for (int dy = -4; dy <= 4 && !green; dy += 2) {
            for (int dx = -4; dx <= 4 && !green; dx += 2) {
                const QColor seen = app.colorAt(size, markCentre + QPoint(dx, dy));
                green = seen.green() > 150 && seen.red() < 110 && seen.blue() < 110;
            }
        }
        QVERIFY(green);
        app.saveScreenshot(QStringLiteral("offline"));

        // The store holds it as downloaded, whole, in the documents folder.
        const QList<QVariantMap> rows = app.storeRows(QStringLiteral("Episode"));
        QCOMPARE(rows.size(), 1);
        const QVariantMap row = rows.first();
        QCOMPARE(row.value(QStringLiteral("id_episode")).toString(), QStringLiteral("10070201"));
        QCOMPARE(row.value(QStringLiteral("id_film")).toString(), QStringLiteral("1007"));
        QCOMPARE(row.value(QStringLiteral("isDownloaded")).toString(), QStringLiteral("1"));
        QCOMPARE(row.value(QStringLiteral("isDownloading")).toString(), QStringLiteral("0"));
        QCOMPARE(row.value(QStringLiteral("lastDownload")).toDouble(), 1.0);
        const QFileInfo file(row.value(QStringLiteral("path")).toString());
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        QCOMPARE(file.size(), qint64(row.value(QStringLiteral("totalByte")).toDouble()));
    }

    // A download started from its episode's row, paused and resumed on Library ›
    // Offline in between: back on the film's page the row shows its ring where the
    // download is, and follows it (Offline out of sight) to the tick. Each request of
    // the file is held after so many bytes, for as long as the test needs.
    void episodeRowFollowsItsDownload()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        const auto policyTimeout = withoutStallTimeout();
        const QString media = app.demo().mediaPath() + QStringLiteral("/sample.mp4");
        const double whole = double(QFileInfo(media).size());
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        const auto holdAfter = [&](qint64 bytes) {
            return app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"),
                                       1, 600.0, bytes);
        };
        const auto heldAt = [&](qint64 bytes) {
            return TestTime::waitFor([&] { return QFileInfo(file).size() == bytes; }, 30000);
        };
        const auto paused = [] {
            return TestTime::waitFor(
                [] { return DLManager::shareInstance().operationsDictionay().isEmpty(); }, 10000);
        };
        // The rows may be built anew: each step finds the row again.
        const auto pressRow = [&] {
            QWidget *row = firstEpisodeRow(app, series.detail);
            return row && app.click(Target::accessibleName(QStringLiteral("Download")), row);
        };
        const auto ringAt = [&](qint64 bytes) {
            const bool shown = TestTime::waitFor(
                [&] {
                    QWidget *row = firstEpisodeRow(app, series.detail);
                    const Sighting ring
                        = row ? app.find(Target::className("ProgressRingView"), row) : Sighting {};
                    return ring
                        && qAbs(qobject_cast<ProgressRingView *>(ring.widget)->value()
                                - double(bytes) / whole)
                        < 0.01;
                },
                10000);
            if (!shown)
                app.saveScreenshot(QStringLiteral("no-ring-at-%1").arg(bytes));
            return shown;
        };

        QVERIFY(holdAfter(200000));
        QVERIFY(pressRow());
        QVERIFY(heldAt(200000));
        QVERIFY(ringAt(200000));

        // On Offline: paused and resumed from its row, which takes presses a while
        // after each re-read.
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngoại tuyến"))));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("0.2/0.5MB"))));
        auto *offline = app.window()->findChild<JXLibDownloadedView *>();
        QVERIFY(offline);
        const auto pressOffline = [&] {
            DownloadedController *list = offline->controller();
            if (!TestTime::waitFor(
                    [&] { return !list->isButtonGuarded(QStringLiteral("10070201")); }, 10000))
                return false;
            // The page may still slide in (late on a busy machine): the row's button is
            // pressed where it comes to rest.
            if (!waitForAnimations(app.window()))
                return false;
            BaseCollectionView *view = offline->collectionView();
            Sighting button;
            button.widget = view->viewport();
            button.rect
                = DownloadingCell::buttonRect(view->visualRect(list->indexForIndexPath({ 0, 0 })))
                      .toRect();
            if (!app.window()->rect().contains(
                    button.widget->mapTo(app.window(), button.rect.center())))
                return false;
            app.click(button);
            return true;
        };
        QVERIFY(pressOffline());
        QVERIFY(paused());
        QVERIFY(holdAfter(100000));
        QVERIFY(pressOffline());
        QVERIFY(heldAt(300000));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("0.3/0.5MB"))));
        app.saveScreenshot(QStringLiteral("offline"));

        QVERIFY(app.click(Target::text(QStringLiteral("Nổi bật"))));
        QCOMPARE(app.waitForScreen("JXFilmDetailViewController"), series.detail);
        QVERIFY(ringAt(300000));
        app.saveScreenshot(QStringLiteral("ring"));

        // Paused and resumed from the row: the ring goes on from there.
        QVERIFY(holdAfter(100000));
        QVERIFY(pressRow());
        QVERIFY(paused());
        QVERIFY(pressRow());
        QVERIFY(heldAt(400000));
        QVERIFY(ringAt(400000));

        QVERIFY(pressRow());
        QVERIFY(paused());
        QVERIFY(pressRow());
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Đã tải")), series.detail));
        QWidget *row = firstEpisodeRow(app, series.detail);
        QVERIFY(row);
        QVERIFY(TestTime::waitFor([&] {
            return static_cast<JXDetailEpisodeCell *>(row)->isDownloadedMarkShown()
                && !app.find(Target::className("ProgressRingView"), row);
        }));
        QCOMPARE(QFileInfo(file).size(), qint64(whole));
    }

    // A download refused before its first byte says so, leaves no file and no row in
    // Offline, and the episode's button downloads it at the next click.
    void failedDownloadSaysSo()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QVERIFY(
            app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("http500"), 1));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), series.episode));
        QVERIFY(
            app.waitFor(Target::text(QStringLiteral("Tải về thất bại. Không tải được dữ liệu!"))));
        app.saveScreenshot(QStringLiteral("download-failed"));
        const Sighting button
            = app.find(Target::accessibleName(QStringLiteral("Download")), series.episode);
        QVERIFY(button);
        QVERIFY(!qobject_cast<QAbstractButton *>(button.widget.data())->isChecked());
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));

        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), series.episode));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Đã tải")), series.detail));
        QCOMPARE(QFileInfo(file).size(), QFileInfo(app.demo().mediaPath() + "/sample.mp4").size());
    }

    // The service stops mid-download: the program says so and Offline keeps the paused
    // row with its progress (tst_download_manager's failuresSaySo resumes such a part).
    void downloadCutByTheServiceSaysSo()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QVERIFY(app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"), 1,
                                    60.0, 300000));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), series.episode));
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        QVERIFY(TestTime::waitFor([&] { return QFileInfo(file).size() >= 300000; }, 30000));
        app.demo().stop();
        // The notice may wrap: its first words show.
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("Tải về bị gián đoạn"))));
        app.saveScreenshot(QStringLiteral("download-interrupted"));
        const qint64 part = QFileInfo(file).size();

        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngoại tuyến"))));
        const Sighting progress = app.waitFor(Target::text(QStringLiteral("0.3/0.5MB")));
        QVERIFY(progress);
        app.saveScreenshot(QStringLiteral("offline-interrupted"));

        // Nothing lost: the part stays on disk for the row to go on from.
        QVERIFY(part >= 300000);
    }

    // The disk fills up mid-download: the program says so, with the space it needs,
    // and Offline keeps the paused row with its progress. The disk is one whose last
    // 8 MiB plus 350,000 bytes are free, as the download's free-space query sees it.
    void fullDiskSaysSo()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        DownloadTransfer::setFreeSpaceBound([file](const QString &) {
            return DownloadTransfer::kDiskReserveBytes + 350000 - QFileInfo(file).size();
        });
        const auto roomy = qScopeGuard([] { DownloadTransfer::setFreeSpaceBound({}); });
        // The first 200,000 bytes come alone, so a part is on disk whatever the pieces.
        QVERIFY(app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"), 1,
                                    1.0, 200000));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), series.episode));
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("Ổ đĩa đã đầy."))));
        QVERIFY(sees(app, { "Lỗi", "Bỏ qua" }));
        app.saveScreenshot(QStringLiteral("disk-full"));
        QVERIFY(seesNone(app, { "Tải về bị gián đoạn. Nhấn tải về để tải tiếp từ chỗ đã dừng." }));
        QVERIFY(app.click(Target::text(QStringLiteral("Bỏ qua"))));

        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngoại tuyến"))));
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("/0.5MB"))));
        app.saveScreenshot(QStringLiteral("offline-disk-full"));
        const QList<QVariantMap> rows = app.storeRows(QStringLiteral("Episode"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("isDownloading")).toString(),
                 QStringLiteral("0"));
        const qint64 part = QFileInfo(file).size();
        QVERIFY(part >= 200000 && part <= 350000);
        QVERIFY(qAbs(rows.first().value(QStringLiteral("lastDownload")).toDouble()
                     - double(part) / rows.first().value(QStringLiteral("totalByte")).toDouble())
                < 1e-5);
    }

    // A second program started on the data folder while the first downloads: alone
    // it opens nothing and says so; with a push it hands the push to the first, which
    // opens the film. The download goes on in the first alone, byte-identical.
    void secondProgramLeavesTheDownloadAlone()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        // Held mid-body for as long as the test needs.
        const auto policyTimeout = withoutStallTimeout();
        QVERIFY(app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"), 1,
                                    600.0, 300000));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), series.episode));
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        QVERIFY(TestTime::waitFor([&] { return QFileInfo(file).size() == 300000; }, 30000));

        const VodProgram::Run alone = VodProgram::run({});
        QVERIFY2(alone.finished, qPrintable(alone.output));
        QCOMPARE(alone.exitCode, 1);
        QVERIFY2(alone.output.contains(QStringLiteral("is using the data folder")),
                 qPrintable(alone.output));

        QTemporaryDir outside;
        const QString payload = outside.filePath(QStringLiteral("push.json"));
        QFile out(payload);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(R"({"aps":{"alert":"Phim mới"},"object_ids":["1001"]})");
        out.close();
        const VodProgram::Run pushing = VodProgram::run({ QStringLiteral("--push"), payload });
        QVERIFY2(pushing.finished, qPrintable(pushing.output));
        QCOMPARE(pushing.exitCode, 0);
        QVERIFY2(pushing.output.contains(QStringLiteral("--push: delivered")),
                 qPrintable(pushing.output));
        QVERIFY(TestTime::waitFor(
            [&app] {
                const auto *page = qobject_cast<JXFilmDetailViewController *>(app.currentScreen());
                return page && page->filmId() == QLatin1String("1001");
            },
            JourneyDriver::kCeilingMs));
        app.saveScreenshot(QStringLiteral("pushed-film"));
        // Still the first's download, where it was.
        QVERIFY(
            DLManager::shareInstance().operationsDictionay().contains(QStringLiteral("10070201")));
        QCOMPARE(QFileInfo(file).size(), qint64(300000));

        // Back on the series, paused and asked again, it goes on from its part.
        app.press(Qt::Key_Escape);
        QVERIFY(TestTime::waitFor([&] { return app.currentScreen() == series.detail; },
                                  JourneyDriver::kCeilingMs));
        // The rows may have been built anew meanwhile: each click finds the row again.
        const auto clickDownload = [&] {
            QWidget *episode = firstEpisodeRow(app, series.detail);
            return episode
                && app.click(Target::accessibleName(QStringLiteral("Download")), episode);
        };
        QVERIFY(clickDownload());
        QVERIFY(TestTime::waitFor(
            [] { return DLManager::shareInstance().operationsDictionay().isEmpty(); }, 10000));
        QVERIFY(clickDownload());
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Đã tải")), series.detail));
        QCOMPARE(downloadtest::sha256Of(file),
                 downloadtest::sha256Of(app.demo().mediaPath() + QStringLiteral("/sample.mp4")));
    }
};

QTEST_MAIN(TestJourneyDownloads)
#include "tst_journey_downloads.moc"
