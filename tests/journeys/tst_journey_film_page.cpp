// A film's page left open under one tab while the user changes things under another:
// it shows what a page opened afresh would.
#include "core/player/PlayerSession.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/player/JXPlayerViewController.h"
#include "journeys/JourneySteps.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QFileInfo>
#include <QTest>

using namespace JourneySteps;

class TestJourneyFilmPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An episode downloaded from the series' page, deleted on Library › Offline: back
    // on Home the page left open shows no "downloaded" mark, offers the download
    // again, and Play streams the episode from the service.
    void downloadDeletedElsewhere()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), series.episode));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Đã tải")), series.detail));

        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngoại tuyến"))));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("0.5MB"))));
        auto *offline = app.window()->findChild<JXLibDownloadedView *>();
        QVERIFY(offline);
        offline->editHandle(true);
        offline->selectedAllHandle(true);
        offline->deleteHandle();
        QVERIFY(app.click(Target::text(QStringLiteral("Đồng ý"))));
        QVERIFY(
            TestTime::waitFor([&] { return app.storeRows(QStringLiteral("Episode")).isEmpty(); },
                              JourneyDriver::kCeilingMs));
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));

        QVERIFY(app.click(Target::text(QStringLiteral("Nổi bật"))));
        QCOMPARE(app.waitForScreen("JXFilmDetailViewController"), series.detail);
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Tải về")), series.detail));
        QVERIFY(!app.find(Target::text(QStringLiteral("Đã tải")), series.detail));
        QVERIFY(app.find(Target::accessibleName(QStringLiteral("Download")), series.episode));
        app.saveScreenshot(QStringLiteral("download-deleted"));

        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), series.episode));
        auto *player
            = qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
        QVERIFY(player);
        QVERIFY(TestTime::waitFor(
            [player] { return player->session() && !player->session()->linkPlay().isEmpty(); },
            JourneyDriver::kCeilingMs));
        QCOMPARE(player->session()->linkPlay().scheme(), QStringLiteral("http"));
    }
};

QTEST_MAIN(TestJourneyFilmPage)
#include "tst_journey_film_page.moc"
