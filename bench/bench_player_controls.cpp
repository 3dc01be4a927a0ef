// CPU use of the player page (controls shown) against the bare video surface, both
// playing the demo's 720p MP4 in the same process, in alternating windows so a
// machine busy with other work weighs on both alike.
#include "player/PlayerTestUtil.h"
#include "player/SpinLoop.h"
#include "support/DemoService.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"

#include "core/base/HeapRelease.h"
#include "core/device/DeviceProfile.h"
#include "core/playback/QtMoviePlayer.h"
#include "core/player/PlayerSession.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/VideoSurface.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QVideoSink>

#include "BenchMeters.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

DemoService *g_demo = nullptr;

constexpr int kSettleMs = 500;
constexpr int kWindowMs = 3000;

// Counts the paints a widget gets.
// Plays from the start for a while, then measures the process's CPU seconds over
// one window of play; the player is paused again afterwards. -1 when it did not play.
double cpuWhilePlaying(MoviePlayer *player, const std::function<void(bool)> &setPlaying)
{
    player->setCurrentPlaybackTime(0);
    setPlaying(true);
    if (!spinUntil([&] { return player->playbackState() == MoviePlayer::PlaybackStatePlaying; },
                   10000))
        return -1;
    spinFor(kSettleMs);
    const double start = processCpuSeconds();
    spinFor(kWindowMs);
    const double used = processCpuSeconds() - start;
    const bool played = player->currentPlaybackTime() > 0.5;
    setPlaying(false);
    spinFor(200);
    return played ? used : -1;
}

void BM_PlayerPageVersusBareSurface(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    DeviceProfile::setKind(size.width() >= 1024 ? DeviceProfile::Kind::Tablet
                                                : DeviceProfile::Kind::Phone);
    DeviceProfile::setWindowSize(size);

    // The bare surface on the same file, in a window of the same size,
    // made first so the page's player is not favoured by coming first.
    VideoSurface bare;
    bare.resize(size);
    bare.show();
    QtMoviePlayer barePlayer;
    bare.setVideoSink(barePlayer.videoSink());
    barePlayer.setContentURL(g_demo->url(QStringLiteral("/media/sample-720p.mp4")));

    // The page, on the 720p quality, with its controls kept showing.
    QWidget pageHost;
    pageHost.resize(size);
    pageHost.show();
    auto film = PlayerTest::film(QStringLiteral("1001"), 0, 0);
    if (!film) {
        state.SkipWithError("no film from the demo service");
        return;
    }
    QPointer<JXPlayerViewController> page
        = new JXPlayerViewController(installedSeams(), new QtMoviePlayer, &pageHost);
    PlayerSession *session = page->session();
    MoviePlayer *ours = session->player();
    session->openWithDetailFilm(film);
    if (!spinUntil(
            [&] {
                return session->canChooseQuality()
                    && ours->playbackState() == MoviePlayer::PlaybackStatePlaying;
            },
            20000)) {
        state.SkipWithError("the page did not play");
        return;
    }
    session->chooseQuality(session->listQualities().at(1).toObject());
    if (!spinUntil(
            [&] {
                return ours->contentURL().path().endsWith(QLatin1String("sample-720p.mp4"))
                    && ours->currentPlaybackTime() > 0.5;
            },
            20000)) {
        state.SkipWithError("the page did not switch to 720p");
        return;
    }
    QTimer keepShown;
    QObject::connect(&keepShown, &QTimer::timeout, page,
                     [page] { page->controls()->showAllControl(true); });
    page->controls()->showAllControl(true);
    keepShown.start(1000);
    // Ours is played and paused with its play/pause button, as the user does: a
    // pause from anywhere else reads to the session as a stall, which it plays
    // through, and ours would play on through the bare surface's windows.
    bool oursButtonPaused = false;
    QObject::connect(session, &PlayerSession::playButtonPaused, page,
                     [&oursButtonPaused](bool paused) { oursButtonPaused = paused; });
    const auto oursPlaying = [&](bool playing) {
        if (oursButtonPaused == playing)
            session->playPauseVideo();
    };
    const auto barePlaying = [&](bool playing) {
        if (playing)
            barePlayer.play();
        else
            barePlayer.pause();
    };
    // One window of one player. The other must stand still through it, or its
    // CPU would count as this one's: -2 when it did not.
    const auto window = [](MoviePlayer *player, const std::function<void(bool)> &setPlaying,
                           const MoviePlayer *other) {
        const double otherAt = other->currentPlaybackTime();
        const double used = cpuWhilePlaying(player, setPlaying);
        return other->currentPlaybackTime() == otherAt ? used : -2;
    };
    oursPlaying(false);

    int oursFrames = 0;
    int bareFrames = 0;
    QObject::connect(ours->videoSink(), &QVideoSink::videoFrameChanged, page,
                     [&oursFrames] { ++oursFrames; });
    QObject::connect(barePlayer.videoSink(), &QVideoSink::videoFrameChanged, &bare,
                     [&bareFrames] { ++bareFrames; });
    PaintCounter oursPaints;
    page->videoSurface()->installEventFilter(&oursPaints);
    PaintCounter barePaints;
    bare.installEventFilter(&barePaints);

    // Both pipelines once through before anything counts.
    if (cpuWhilePlaying(ours, oursPlaying) < 0 || cpuWhilePlaying(&barePlayer, barePlaying) < 0) {
        state.SkipWithError("no warm-up play");
        return;
    }
    double oursCpu = 0;
    double bareCpu = 0;
    oursPaints.paints = 0;
    barePaints.paints = 0;
    oursFrames = 0;
    bareFrames = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        // Either goes first in turn, so neither always follows the other's pause.
        double o = -1;
        double b = -1;
        if (oursFirst) {
            o = window(ours, oursPlaying, &barePlayer);
            b = window(&barePlayer, barePlaying, ours);
        } else {
            b = window(&barePlayer, barePlaying, ours);
            o = window(ours, oursPlaying, &barePlayer);
        }
        oursFirst = !oursFirst;
        if (o < 0 || b < 0 || !page->controls()->isShowing()) {
            state.SkipWithError(o == -2       ? "the bare surface played in the page's window"
                                    : b == -2 ? "the page played in the bare surface's window"
                                    : o < 0   ? "the page stopped playing"
                                    : b < 0   ? "the bare surface did not play"
                                              : "the controls hid");
            break;
        }
        oursCpu += o;
        bareCpu += b;
        state.SetIterationTime(o);
    }
    keepShown.stop();
    if (bareCpu > 0) {
        const double windows = double(state.iterations()) * kWindowMs / 1000.0;
        state.counters["ours_cpu_share"] = oursCpu / windows;
        state.counters["bare_cpu_share"] = bareCpu / windows;
        state.counters["ours_per_bare_surface"] = oursCpu / bareCpu;
        // Paints per second of play (settling included), to show both drew every frame.
        const double played = double(state.iterations()) * (kSettleMs + kWindowMs) / 1000.0;
        state.counters["ours_paints_per_s"] = oursPaints.paints / played;
        state.counters["bare_paints_per_s"] = barePaints.paints / played;
        state.counters["ours_frames_per_s"] = oursFrames / played;
        state.counters["bare_frames_per_s"] = bareFrames / played;
    }
    delete page;
}
BENCHMARK(BM_PlayerPageVersusBareSurface)
    ->Args({ 568, 320 })
    ->Args({ 1024, 768 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// Open and close cycles of the player page, and the resident memory after the
// 20th and the last: what the system got back of what each player used. In a
// fresh process (this program, in child mode) that bounds its heap's arenas at
// start as the program does.
constexpr int kEarlyCycles = 20;
constexpr int kCycles = 200;

void BM_PlayerPageCycles(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--page-cycles"), QString::number(kCycles) });
        if (!child.waitForFinished(30 * 60 * 1000)) {
            state.SkipWithError("the cycles did not finish");
            break;
        }
        static const QRegularExpression line(
            QStringLiteral("CYCLES_RSS_MIB ([0-9.]+) ([0-9.]+) ([0-9.]+)"));
        const auto match = line.match(QString::fromLatin1(child.readAllStandardOutput()));
        if (!match.hasMatch()) {
            state.SkipWithError("the page did not play");
            break;
        }
        state.counters["rss_start_MiB"] = match.captured(1).toDouble();
        state.counters["rss_after_20_MiB"] = match.captured(2).toDouble();
        state.counters["rss_after_200_MiB"] = match.captured(3).toDouble();
        state.counters["ours_per_20_cycles_rss"]
            = match.captured(3).toDouble() / match.captured(2).toDouble();
    }
}
BENCHMARK(BM_PlayerPageCycles)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

// Child mode of BM_PlayerPageCycles.
int pageCyclesChild(int cycles)
{
    const QSize size(568, 320);
    DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    DeviceProfile::setWindowSize(size);
    PlayerTest::logIn(true);
    const auto film = PlayerTest::film(QStringLiteral("1001"), 0, 0);
    if (!film) {
        fprintf(stderr, "page cycles: no film from the demo service\n");
        return 1;
    }
    QWidget host;
    host.resize(size);
    host.show();
    const double start = rssMiB();
    double early = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        QPointer<JXPlayerViewController> page
            = new JXPlayerViewController(installedSeams(), new QtMoviePlayer, &host);
        MoviePlayer *player = page->session()->player();
        page->session()->openWithDetailFilm(film);
        if (!spinUntil([&] { return player->currentPlaybackTime() > 0.5; }, 20000)) {
            fprintf(stderr,
                    "page cycles: cycle %d did not play (state %d, load %d, at %.2f, %s, %s)\n",
                    cycle, int(player->playbackState()), int(player->loadState()),
                    player->currentPlaybackTime(), qPrintable(player->contentURL().toString()),
                    qPrintable(page->messageLabel()->text()));
            return 1;
        }
        page->goBack(); // as Escape does
        if (!spinUntil([&] { return page.isNull(); }, 10000)) {
            fprintf(stderr, "page cycles: cycle %d did not close\n", cycle);
            return 1;
        }
        spinFor(50); // the memory given back after the page went
        if (cycle == kEarlyCycles)
            early = rssMiB();
    }
    printf("CYCLES_RSS_MIB %.1f %.1f %.1f\n", start, early, rssMiB());
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool cyclesChild = argc == 3 && qstrcmp(argv[1], "--page-cycles") == 0;
    if (cyclesChild)
        HeapRelease::configure(); // as the program does
    qputenv("QT_LOGGING_RULES", "qt.multimedia.*=false;qt.rhi.*=false;vod.*=false");
    QApplication app(argc, argv);
    StubShell shell; // the screens ask it for the window and the tab bar
    StubAppState state;
    if (cyclesChild)
        return pageCyclesChild(atoi(argv[2]));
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
