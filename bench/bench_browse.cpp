#include "gui/ui/style/JXGetSizeItemHelper.h"
#include "support/DemoService.h"
#include "support/StubAppState.h"
#include "support/TestUtil.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"

#include "core/api/JXAPIEngineer.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "gui/browse/JXFeatureTableView.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/browse/JXNewTopChartView.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/style/JXColor.h"

#include <QAbstractNetworkCache>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFilms = 10000;
DemoService *g_demo = nullptr;

bool spinUntil(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cond();
}

// A page whose list is given, not fetched.
class BenchGrid : public JXNewTopChartView
{
public:
    BenchGrid()
        : JXNewTopChartView(installedSeams())
    {
    }
    int bannerPage() const override { return -1; }
    void callAPIgetDataFrom(int, int, const QString &, const PageDone &) override { }
};

QJsonArray manyFilms(const QJsonArray &sample)
{
    QJsonArray films;
    for (int i = 0; i < kFilms; ++i) {
        QJsonObject film = sample.at(i % sample.size()).toObject();
        film.insert(QStringLiteral("id"), 100000 + i);
        films.append(film);
    }
    return films;
}

QJsonArray g_sample;

void BM_Grid10kBuildAndPaint(benchmark::State &state)
{
    const QJsonArray films = manyFilms(g_sample);
    QWidget window;
    window.resize(375, 667);
    window.show();
    for (auto _ : state) {
        auto *page = new BenchGrid;
        page->setParent(&window);
        page->setGeometry(window.rect());
        page->show();
        page->getDataFromArray(films);
        BaseCollectionController::Items items { {}, page->listFilm() };
        page->controller()->updateCollectionViewWithListItem(items);
        QCoreApplication::processEvents();
        page->collectionView()->viewport()->repaint();
        state.PauseTiming();
        delete page;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Grid10kBuildAndPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The picture scaled to fill size and cut to it, as the poster box shows it.
QImage cropped(const QImage &image, const QSize &size)
{
    const QImage scaled
        = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy(QRect(
        QPoint((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2), size));
}

// A plain QListView over the same films: the name line and the poster, already
// scaled to the poster box, in an icon grid of the same item size.
class PlainGrid
{
public:
    explicit PlainGrid(const QList<QVariant> &films)
    {
        const QSize cell
            = JXFilmCollectionViewCell::cellSize(JXGetSizeItemHelper::sharedInstance()).toSize();
        const QSize poster
            = JXFilmCollectionViewCell::posterRect(QRectF(QPointF(), QSizeF(cell))).size().toSize();
        QHash<QString, QPixmap> posters;
        for (const QVariant &item : films) {
            const FilmPtr film = item.value<FilmPtr>();
            auto *row = new QStandardItem(BrowseHelper::nameLine(*film));
            const QString address = film->getPoster();
            if (!posters.contains(address)) {
                const QImage image = ImageLoader::sharedInstance().cachedImage(address);
                posters.insert(address,
                               image.isNull() ? QPixmap()
                                              : QPixmap::fromImage(cropped(image, poster)));
            }
            row->setData(posters.value(address), Qt::DecorationRole);
            m_model.appendRow(row);
        }
        m_window.resize(375, 667);
        m_view = new QListView(&m_window);
        m_view->setGeometry(m_window.rect());
        m_view->setViewMode(QListView::IconMode);
        m_view->setMovement(QListView::Static);
        m_view->setResizeMode(QListView::Adjust);
        m_view->setUniformItemSizes(true);
        m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_view->setGridSize(cell);
        m_view->setIconSize(poster);
        m_view->setModel(&m_model);
        m_window.show();
    }
    QListView *view() const { return m_view; }

private:
    QStandardItemModel m_model;
    QWidget m_window;
    QListView *m_view = nullptr;
};

// Scrolls a view by one frame's step (back to the top at the end) and paints it.
double scrollFrameMs(QAbstractItemView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    QElapsedTimer clock;
    clock.start();
    bar->setValue(bar->value() + 24 > bar->maximum() ? 0 : bar->value() + 24);
    view->viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
}

// One scroll frame of ours and of the plain view, taking turns, so a machine busy
// with other work weighs on both alike. The time is ours; the counters hold the
// plain view's and the ratio of the two sums.
void BM_Grid10kScrollFrameVersusListView(benchmark::State &state)
{
    const QJsonArray films = manyFilms(g_sample);
    // Every poster in memory first, so both views draw the same pictures.
    int loaded = 0;
    for (const QJsonValue &film : g_sample)
        ImageLoader::sharedInstance().load(FilmObject(film).getPoster(), nullptr,
                                           [&](const QImage &) { ++loaded; });
    if (!spinUntil([&] { return loaded == g_sample.size(); }, 20000)) {
        state.SkipWithError("posters did not load");
        return;
    }
    QWidget window;
    window.resize(375, 667);
    window.show();
    auto *page = new BenchGrid;
    page->setParent(&window);
    page->setGeometry(window.rect());
    page->show();
    page->getDataFromArray(films);
    page->controller()->updateCollectionViewWithListItem({ {}, page->listFilm() });
    QCoreApplication::processEvents();
    PlainGrid plain(page->listFilm());
    QCoreApplication::processEvents();
    double ours = 0;
    double listView = 0;
    for (auto _ : state) {
        const double oursMs = scrollFrameMs(page->collectionView());
        listView += scrollFrameMs(plain.view());
        ours += oursMs;
        state.SetIterationTime(oursMs / 1000.0);
    }
    if (state.iterations() > 0 && listView > 0) {
        state.counters["listview_ms"] = listView / double(state.iterations());
        state.counters["ours_per_listview"] = ours / listView;
    }
    state.counters["image_cache_MiB"] = ImageLoader::sharedInstance().memoryUsed() / 1048576.0;
    state.counters["image_cache_limit_MiB"]
        = ImageLoader::sharedInstance().memoryLimit() / 1048576.0;
    delete page;
}
BENCHMARK(BM_Grid10kScrollFrameVersusListView)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Beats on the GUI thread every few milliseconds and keeps the longest wall-time gap
// between two beats beyond the interval: a pause the user sees, whatever its cause
// (work on the GUI thread, or the GUI thread waiting for a core or for memory).
class PauseMeter
{
public:
    static constexpr int kBeatMs = 5;
    PauseMeter()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(kBeatMs);
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            longestMs = std::max(longestMs, now - m_last - kBeatMs);
            m_last = now;
        });
        m_clock.start();
        m_beat.start();
    }
    double longestMs = 0;

private:
    QTimer m_beat;
    QElapsedTimer m_clock;
    double m_last = 0;
};

// Home shown while every picture is a decompression bomb (an 8000 by 8000 PNG of
// 265 KB, 244 MiB decoded), and with the sample pictures for comparison, its rows
// looked over a screen at a time and back, until every picture asked for has come in
// or failed: the longest pause of the GUI thread, in wall time, against the goal of
// none over 100 ms.
void BM_HomePictures(benchmark::State &state, bool bombs)
{
    ImageLoader &loader = ImageLoader::sharedInstance();
    if (bombs && !g_demo->setBigPicture(QStringLiteral("/media/posters/*"), 8000, 8000)) {
        state.SkipWithError("the demo serves no big picture");
        return;
    }
    // A line per refused picture says nothing here.
    QLoggingCategory::setFilterRules(QStringLiteral("vod.*.warning=false"));
    int refused = 0;
    int asked = 0;
    for (auto _ : state) {
        loader.clearMemory();
        loader.retryFailed();
        if (QAbstractNetworkCache *disk = loader.diskCache())
            disk->clear();
        const int refusedFrom = loader.picturesRefused();
        const int askedFrom = loader.requestsStarted();
        QWidget window;
        window.resize(375, 667);
        auto *home = new JXFeatureTableView(installedSeams(), &window);
        home->setGeometry(window.rect());
        window.show();
        PauseMeter meter;
        home->initDelegateAndDataSource();
        spinUntil([&] { return !home->isShowingPlaceholder() && home->isTopResponse(); }, 10000);
        QScrollBar *bar = home->verticalScrollBar();
        for (int step = 0; step <= 2 * bar->maximum(); step += window.height()) {
            bar->setValue(step <= bar->maximum() ? step : 2 * bar->maximum() - step);
            spinUntil([] { return false; }, 100);
        }
        bar->setValue(0);
        QElapsedTimer idle;
        idle.start();
        spinUntil(
            [&] {
                if (!loader.isIdle())
                    idle.restart();
                return idle.elapsed() >= 500;
            },
            60000);
        state.SetIterationTime(meter.longestMs / 1000.0);
        state.counters["longest_pause_ms"]
            = std::max(meter.longestMs, state.counters["longest_pause_ms"].value);
        refused += loader.picturesRefused() - refusedFrom;
        asked += loader.requestsStarted() - askedFrom;
    }
    g_demo->reset();
    QLoggingCategory::setFilterRules({});
    state.counters["pause_per_100ms"] = state.counters["longest_pause_ms"].value / 100.0;
    state.counters["pictures_asked"] = double(asked) / double(state.iterations());
    state.counters["pictures_refused"] = double(refused) / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_HomePictures, bombs, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_HomePictures, sample_pictures, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StubShell shell; // the screens ask it for the window and the tab bar
    StubAppState state;

    DemoService demo;
    if (!demo.start())
        return 1;
    g_demo = &demo;
    JXAPIEngineer::sharedInstance().reloadSettings();
    JXColor::applyApplicationAppearance();
    Reachability::setShared(std::make_unique<FakeReachability>());
    {
        // Warms the response cache the child reads.
        JXFeatureTableView home(installedSeams());
        home.initDelegateAndDataSource();
        spinUntil([&] { return !home.isShowingPlaceholder() && home.isBannerResponse(); }, 10000);
        spinUntil([] { return false; }, 500);
    }
    g_sample = signedAnswer(QStringLiteral("/content/top_vote"),
                            { { QStringLiteral("start"), 0 }, { QStringLiteral("limit"), 30 } })
                   .value(QLatin1String("data"))
                   .toArray();
    if (g_sample.isEmpty())
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
