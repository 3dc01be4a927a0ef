// Journeys through downloads in the whole program: an episode downloaded from its
// film's page, finished on the Offline page and in the store.
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"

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
};

QTEST_MAIN(TestJourneyDownloads)
#include "tst_journey_downloads.moc"
