// Opening the player page (session, widgets, link resolution) on a direct MP4 to
// its first frame, against the movie-player layer alone on the same address,
// taking turns in one process. Reported: medians and their ratio.
#include "player/PlayerTestUtil.h"
#include "player/SpinLoop.h"
#include "support/DemoService.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"

#include "core/model/LinkDownloadObject.h"
#include "core/playback/QtMoviePlayer.h"
#include "core/player/PlayerSession.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/VideoSurface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

DemoService *g_demo = nullptr;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double layerAloneMs(const QUrl &url)
{
    QtMoviePlayer player;
    player.setShouldAutoplay(false);
    QElapsedTimer clock;
    clock.start();
    player.setContentURL(url);
    player.play();
    if (!spinUntil([&] { return player.isReadyForDisplay(); }, 10000, 1))
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// The layer with a surface painting its frames in the same window: what showing
// the picture costs without the session.
double layerWithSurfaceMs(QWidget *host, const QUrl &url)
{
    QElapsedTimer clock;
    clock.start();
    auto *surface = new VideoSurface(host);
    surface->setGeometry(host->rect());
    surface->show();
    QtMoviePlayer player;
    surface->setVideoSink(player.videoSink());
    player.setShouldAutoplay(false);
    player.setContentURL(url);
    player.play();
    const bool shown = spinUntil([&] { return player.isReadyForDisplay(); }, 10000, 1);
    const double ms = clock.nsecsElapsed() / 1e6;
    delete surface;
    return shown ? ms : -1;
}

// The page opened for a link in hand: the session checks and takes the link,
// builds the page, starts the player.
double pageWithLinkMs(QWidget *host, const QUrl &url)
{
    auto link = std::make_shared<LinkDownloadObject>(QJsonObject {
        { "type", "mp4" },
        { "download",
          QJsonArray { QJsonObject { { "url", url.toString() }, { "quality", "360" } } } } });
    link->setFilmID(QStringLiteral("1001"));
    link->setEpisodeId(QStringLiteral("10010101"));
    QElapsedTimer clock;
    clock.start();
    auto *page = new JXPlayerViewController(installedSeams(), new QtMoviePlayer, host);
    page->session()->openWithLink(link, nullptr);
    MoviePlayer *player = page->session()->player();
    const bool shown = spinUntil([&] { return player->isReadyForDisplay(); }, 10000, 1);
    const double ms = clock.nsecsElapsed() / 1e6;
    delete page;
    return shown ? ms : -1;
}

// The page opened for a film: the link request to the service comes first.
double pageWithFilmMs(QWidget *host, const std::shared_ptr<DetailFilmObject> &film)
{
    QElapsedTimer clock;
    clock.start();
    auto *page = new JXPlayerViewController(installedSeams(), new QtMoviePlayer, host);
    page->session()->openWithDetailFilm(film);
    MoviePlayer *player = page->session()->player();
    const bool shown = spinUntil([&] { return player->isReadyForDisplay(); }, 10000, 1);
    const double ms = clock.nsecsElapsed() / 1e6;
    delete page;
    return shown ? ms : -1;
}

void BM_OpenToFirstFrame(benchmark::State &state)
{
    const QUrl url = g_demo->url(QStringLiteral("/media/sample.mp4"));
    QWidget host;
    host.resize(568, 320);
    host.show();
    layerAloneMs(url); // the framework's one-time start
    std::vector<double> layer, surface, page, film;
    for (auto _ : state) {
        const auto record = PlayerTest::film(QStringLiteral("1001"), 0, 0);
        const double a = layerAloneMs(url);
        const double s = layerWithSurfaceMs(&host, url);
        const double b = pageWithLinkMs(&host, url);
        const double c = record ? pageWithFilmMs(&host, record) : -1;
        if (a < 0 || s < 0 || b < 0 || c < 0) {
            state.SkipWithError("no frame");
            break;
        }
        layer.push_back(a);
        surface.push_back(s);
        page.push_back(b);
        film.push_back(c);
        state.SetIterationTime(b / 1000);
    }
    state.counters["layer_ms"] = median(layer);
    state.counters["surface_ms"] = median(surface);
    state.counters["page_link_ms"] = median(page);
    state.counters["page_film_ms"] = median(film);
    state.counters["ratio_link"] = median(layer) > 0 ? median(page) / median(layer) : 0;
    state.counters["ratio_surface"] = median(layer) > 0 ? median(surface) / median(layer) : 0;
    state.counters["ratio_film"] = median(layer) > 0 ? median(film) / median(layer) : 0;
}
BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "qt.multimedia.*=false;qt.rhi.*=false;vod.*.info=false");
    QApplication app(argc, argv);
    StubShell shell; // the screens ask it for the window and the tab bar
    StubAppState state;
    DemoService demo;
    if (!demo.start())
        return 1;
    g_demo = &demo;
    PlayerTest::logIn(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
