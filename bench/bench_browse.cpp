#include "support/DemoService.h"
#include "support/TestUtil.h"
#include "support/widgets/StubShell.h"

#include "core/api/JXAPIEngineer.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "gui/browse/JXFeatureTableView.h"
#include "gui/browse/JXFeatureViewController.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/browse/JXNewTopChartView.h"
#include "gui/ui/BaseCollectionView.h"
#include "gui/ui/ImageLoader.h"
#include "gui/ui/JXColor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFilms = 10000;

bool spinUntil(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cond();
}

// Child mode: shows home and reports once it painted rows from the cache.
int homeChild()
{
    JXAPIEngineer::sharedInstance().reloadSettings();
    JXColor::applyApplicationAppearance();
    DeviceProfile::setWindowSize({ 375, 667 });
    QWidget window;
    window.resize(375, 667);
    auto *home = new JXFeatureViewController(&window);
    home->setGeometry(window.rect());
    window.show();
    if (!spinUntil([&] { return home->tableView() && !home->tableView()->isShowingPlaceholder(); },
                   10000))
        return 1;
    window.repaint();
    printf("HOME_PAINTED\n");
    fflush(stdout);
    return 0;
}

// Child mode, the reference: a bare window of the same size with one label.
int bareWindowChild()
{
    QWidget window;
    window.resize(375, 667);
    auto *label = new QLabel(QStringLiteral("Nổi bật"), &window);
    label->move(20, 20);
    window.show();
    window.repaint();
    printf("HOME_PAINTED\n");
    fflush(stdout);
    return 0;
}

// Wall time from starting a process to its first screen painted, in ms; -1 when
// it did not paint.
double startToPaintMs(const QString &mode)
{
    QElapsedTimer clock;
    clock.start();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { mode });
    bool painted = false;
    while (!painted && child.waitForReadyRead(10000))
        painted = child.readAllStandardOutput().contains("HOME_PAINTED");
    const double ms = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(5000);
    return painted ? ms : -1;
}

// Wall time from starting a process to its home painted from a warm cache,
// against a bare window with one label started the same way, in turns.
void BM_ColdStartHomeFromCache(benchmark::State &state)
{
    double ours = 0;
    double bare = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = -1;
        double b = -1;
        if (oursFirst) {
            o = startToPaintMs(QStringLiteral("--home"));
            b = startToPaintMs(QStringLiteral("--bare-window"));
        } else {
            b = startToPaintMs(QStringLiteral("--bare-window"));
            o = startToPaintMs(QStringLiteral("--home"));
        }
        oursFirst = !oursFirst;
        if (o < 0 || b < 0) {
            state.SkipWithError(o < 0 ? "home did not paint" : "the bare window did not paint");
            return;
        }
        ours += o;
        bare += b;
        state.SetIterationTime(o / 1000.0);
    }
    if (bare > 0)
        state.counters["ours_per_bare_window"] = ours / bare;
}
BENCHMARK(BM_ColdStartHomeFromCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// A page whose list is given, not fetched.
class BenchGrid : public JXNewTopChartView
{
public:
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
        const QSize cell = JXFilmCollectionViewCell::cellSize().toSize();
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StubShell shell; // the screens ask it for the window and the tab bar
    if (argc == 2 && qstrcmp(argv[1], "--home") == 0)
        return homeChild();
    if (argc == 2 && qstrcmp(argv[1], "--bare-window") == 0)
        return bareWindowChild();

    DemoService demo;
    if (!demo.start())
        return 1;
    JXAPIEngineer::sharedInstance().reloadSettings();
    JXColor::applyApplicationAppearance();
    Reachability::setShared(std::make_unique<FakeReachability>());
    {
        // Warms the response cache the child reads.
        JXFeatureTableView home;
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
