// The Offline page with 2,000 episodes while two downloads report progress: the
// time from a progress report to its row repainted, and no list rebuild per report.
#include "core/base/DataRoot.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/downloads/DownloadedController.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/style/JXColor.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Fills a store under a temporary home once, then runs two benchmarks that each build their own
// page over it. One times a single progress report plus a direct repaint with its own clock, while
// the other lets the library time a full re-read. Both find the rows through the page's
// controller, so main must set up the home, the stub state and the store before the benchmarks
// run.
constexpr int kEpisodes = 2000;

void fillStore()
{
    JXFilmObject film;
    film.id_film = QStringLiteral("1006");
    film.name_vi = QStringLiteral("Phim dài tập");
    film.name_en = QStringLiteral("A long series");
    JXDatabaseHelper::saveDetailFilm(film);
    for (int i = 0; i < kEpisodes; ++i) {
        EpisodeRow row;
        row.id_episode = QString::number(500000 + i);
        row.id_film = film.id_film;
        row.name_vi = QStringLiteral("Tập %1").arg(i + 1);
        // The number is zero-padded to five digits, "Episode 00001" to "Episode 02000", so text
        // order and number order agree.
        row.name_en = QStringLiteral("Episode %1").arg(i + 1, 5, 10, QLatin1Char('0'));
        row.season = QStringLiteral("1");
        // Integer division puts 100 rows under each id: rows 0 to 99 get "0" and the last hundred
        // get "19".
        row.id_season = QString::number(i / 100);
        // Every third row is complete: row 0 gets "1.000000" and "1", rows 1 and 2 get "0.400000"
        // and "0". That makes 667 complete rows and 1333 partial ones.
        row.lastDownload = i % 3 == 0 ? QStringLiteral("1.000000") : QStringLiteral("0.400000");
        row.isDownloaded = i % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        row.isDownloading = QStringLiteral("0");
        row.totalByte = QStringLiteral("769654784.000000");
        JXDatabaseHelper::saveOneEpisode(row, film);
    }
}

void BM_OfflineProgressRepaint(benchmark::State &state)
{
    JXLibDownloadedView page(installedSeams());
    page.resize(375, 667);
    page.show();
    QApplication::processEvents();
    DownloadedController *controller = page.controller();
    // Two rows on screen report, as two running downloads do.
    const QString first = controller->listItem().at(0)->getID();
    const QString second = controller->listItem().at(1)->getID();
    QApplication::processEvents();
    // Taken after the page has settled, so rebuilds made while opening it stay out of the count.
    const int reloads = controller->reloadCount();
    float fraction = 0.01f;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        controller->updateCellWithProgress((state.iterations() & 1) ? first : second, fraction);
        // The dirty row is painted in this pass.
        page.collectionView()->viewport()->repaint(page.collectionView()->visualRect(
            controller->indexForIndexPath({ 0, (state.iterations() & 1) ? 0 : 1 })));
        // Nanoseconds become seconds here, and the clock is read before the event loop runs, so
        // queued work is not timed.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // Wraps back to 0.01 once it reaches 0.99, so a report never reaches 1.
        fraction = fraction >= 0.99f ? 0.01f : fraction + 0.001f;
        QApplication::processEvents();
    }
    // A total for the whole run, not a rate per report.
    state.counters["list_rebuilds"] = controller->reloadCount() - reloads;
    state.counters["rows"] = double(controller->listItem().size());
}
BENCHMARK(BM_OfflineProgressRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Re-reading the whole list, as an engine notice does, for comparison.
void BM_OfflineListReread(benchmark::State &state)
{
    JXLibDownloadedView page(installedSeams());
    page.resize(375, 667);
    page.show();
    QApplication::processEvents();
    for (auto _ : state) {
        page.controller()->getData();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OfflineListReread)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object and both reloads, so later readers see the temporary
    // folder, which is deleted when main returns.
    qputenv("VOD_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    StubShell shell; // the screens ask it for the window and the tab bar
    StubAppState state;
    DataRoot::reload();
    UserDefaults::reload();
    JXColor::applyApplicationAppearance();
    DeviceProfile::setWindowSize({ 375, 667 });
    fillStore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
