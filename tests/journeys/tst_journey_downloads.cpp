// Journeys through downloads in the whole program: an episode downloaded from its
// film's page, finished on the Offline page and in the store; downloads that fail.
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QTest>

using namespace JourneySteps;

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
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(file).size() >= 300000; }, 30000));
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
};

QTEST_MAIN(TestJourneyDownloads)
#include "tst_journey_downloads.moc"
