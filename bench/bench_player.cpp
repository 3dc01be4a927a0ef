#include "player/SpinLoop.h"
#include "support/DemoService.h"
#include "support/GlDrivers.h"
#include "support/widgets/StubShell.h"

#include "core/base/HeapRelease.h"
#include "core/playback/QtMoviePlayer.h"
#include "core/playback/VideoFrameImage.h"
#include "gui/player/VideoSurface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include "BenchFixtures.h"
#include "BenchMeters.h"

#include <benchmark/benchmark.h>

#include <QVideoFrameFormat>

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

DemoService *g_demo = nullptr;
double g_firstPlayerRssMiB = 0;

const char kMp4[] = "/media/sample.mp4";
const char kHls[] = "/media/hls/index.m3u8";
const char kMp4_720[] = "/media/sample-720p.mp4";

// Polls every millisecond so the measured times are not rounded up by the poll.
bool spinFast(const std::function<bool()> &cond, int timeoutMs)
{
    return spinUntil(cond, timeoutMs, 1);
}

// Milliseconds from handing the player a content and play() to its first frame
// reaching the GUI thread; -1 when none came.
double firstFrameMs(QtMoviePlayer &player, const QUrl &url)
{
    player.setShouldAutoplay(false);
    QElapsedTimer clock;
    clock.start();
    player.setContentURL(url);
    player.play();
    if (!spinFast([&] { return player.isReadyForDisplay(); }, 10000))
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// The same from a fresh process (this program, in child mode), so the player's
// side pays for starting the media framework as gst-launch does.
double coldFirstFrameMs(const QUrl &url)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--first-frame"), url.toString() });
    if (!child.waitForFinished(20000))
        return -1;
    static const QRegularExpression line(QStringLiteral("FIRST_FRAME_MS ([0-9.]+)"));
    const auto match = line.match(QString::fromLatin1(child.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// gst-launch's playbin on the same URL: from the start of the framework (its
// debug clock's zero) to the pipeline having prerolled, that is holding its
// first decoded frame at the video sink.
double gstPlaybinFirstFrameMs(const QUrl &url)
{
    QProcess gst;
    startPlaybin(gst, url, { QStringLiteral("flags=3") });
    static const QRegularExpression prerolled(
        QStringLiteral("^(\\d+):(\\d+):(\\d+\\.\\d+) .*bin_handle_async_done:<playbin0> committing "
                       "state from READY to PAUSED"),
        QRegularExpression::MultilineOption);
    QByteArray output;
    double ms = -1;
    QElapsedTimer clock;
    clock.start();
    while (ms < 0 && clock.elapsed() < 20000 && gst.state() != QProcess::NotRunning) {
        gst.waitForReadyRead(100);
        output += gst.readAll();
        const auto match = prerolled.match(QString::fromLatin1(output));
        if (match.hasMatch())
            ms = (match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60
                  + match.captured(3).toDouble())
                * 1000;
    }
    gst.kill();
    gst.waitForFinished(3000);
    return ms;
}

void BM_FirstFrame(benchmark::State &state, const char *path)
{
    const QUrl url = g_demo->url(QString::fromLatin1(path));
    {
        QtMoviePlayer warmUp; // the framework's one-time start is the cold benchmark's
        firstFrameMs(warmUp, url);
    }
    for (auto _ : state) {
        QtMoviePlayer player;
        const double ms = firstFrameMs(player, url);
        if (ms < 0) {
            state.SkipWithError("no frame");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK_CAPTURE(BM_FirstFrame, mp4, kMp4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstFrame, hls, kHls)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// From a fresh process, ours and gst-launch's playbin taking turns on the same
// URL, so a machine busy with other work weighs on both alike. The time is
// ours; the counters hold playbin's and the ratio of the two sums.
void BM_ColdFirstFrameVersusPlaybin(benchmark::State &state, const char *path)
{
    const QUrl url = g_demo->url(QString::fromLatin1(path));
    double ours = 0;
    double playbin = 0;
    for (auto _ : state) {
        const double oursMs = coldFirstFrameMs(url);
        const double playbinMs = gstPlaybinFirstFrameMs(url);
        if (oursMs < 0 || playbinMs < 0) {
            state.SkipWithError(oursMs < 0 ? "no frame"
                                           : "gst-launch-1.0 gave no preroll time "
                                             "(gstreamer1.0-tools missing?)");
            break;
        }
        ours += oursMs;
        playbin += playbinMs;
        state.SetIterationTime(oursMs / 1000);
    }
    if (state.iterations() > 0 && playbin > 0) {
        state.counters["playbin_ms"] = playbin / double(state.iterations());
        state.counters["ours_per_playbin"] = ours / playbin;
    }
}
BENCHMARK_CAPTURE(BM_ColdFirstFrameVersusPlaybin, mp4, kMp4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK_CAPTURE(BM_ColdFirstFrameVersusPlaybin, hls, kHls)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// Resident memory a player adds while playing (after a second of play).
void BM_PlayerMemory(benchmark::State &state)
{
    const QUrl url = g_demo->url(QString::fromLatin1(kMp4));
    double total = 0;
    for (auto _ : state) {
        const double before = rssMiB();
        auto player = std::make_unique<QtMoviePlayer>();
        firstFrameMs(*player, url);
        spinFast([&] { return player->currentPlaybackTime() >= 1.0; }, 5000);
        total += rssMiB() - before;
        player.reset();
    }
    state.counters["rss_first_player_MiB"] = g_firstPlayerRssMiB;
    state.counters["rss_per_player_MiB"] = total / double(state.iterations());
}
BENCHMARK(BM_PlayerMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Seconds of the movie both sides play before their memory is read.
constexpr double kRssPlaySeconds = 3.0;

// Our player with its picture on screen, playing the 720p file in a fresh
// process (this program, in child mode): its resident memory after a few
// seconds of play, and the OpenGL drivers it loaded (-1 when it did not play).
struct PlayingRss
{
    double mib = -1;
    int glDrivers = -1;
    QString pixelFormat;
};

PlayingRss oursPlayingRss(const QUrl &url)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--play-rss"), url.toString() });
    PlayingRss result;
    if (!child.waitForFinished(30000))
        return result;
    static const QRegularExpression line(
        QStringLiteral("PLAY_RSS_MIB ([0-9.]+) GL_DRIVERS (\\d+) FORMAT (\\S+)"));
    const auto match = line.match(QString::fromLatin1(child.readAllStandardOutput()));
    if (match.hasMatch()) {
        result.mib = match.captured(1).toDouble();
        result.glDrivers = match.captured(2).toInt();
        result.pixelFormat = match.captured(3);
    }
    return result;
}

// Resident memory while playing the 720p file, ours (player and picture on
// screen) and playbin's taking turns, so a busy machine weighs on both alike.
// The time is nothing to go by; the counters hold the memory and its ratio.
void BM_PlayingRssVersusPlaybin(benchmark::State &state)
{
    const QUrl url = g_demo->url(QString::fromLatin1(kMp4_720));
    double ours = 0;
    double playbin = 0;
    int glDrivers = 0;
    QString pixelFormat;
    for (auto _ : state) {
        const PlayingRss oursRss = oursPlayingRss(url);
        const double playbinMiB = playbinWhilePlaying(url, int(kRssPlaySeconds * 1000), 0).rssMiB;
        if (oursRss.mib < 0 || playbinMiB < 0) {
            state.SkipWithError(oursRss.mib < 0 ? "our player did not play"
                                                : "gst-launch-1.0 did not play");
            break;
        }
        ours += oursRss.mib;
        playbin += playbinMiB;
        glDrivers = qMax(glDrivers, oursRss.glDrivers);
        pixelFormat = oursRss.pixelFormat;
    }
    if (state.iterations() > 0 && playbin > 0) {
        state.counters["rss_MiB"] = ours / double(state.iterations());
        state.counters["playbin_rss_MiB"] = playbin / double(state.iterations());
        state.counters["ours_per_playbin_rss"] = ours / playbin;
        state.counters["gl_drivers_loaded"] = glDrivers;
        state.SetLabel(pixelFormat.toStdString());
    }
}
BENCHMARK(BM_PlayingRssVersusPlaybin)->Unit(benchmark::kMillisecond)->Iterations(2);

// A copy of a decoded frame that holds none of the decoder's buffers.
QVideoFrame detached(const QVideoFrame &source)
{
    QVideoFrame in = source;
    QVideoFrame out(in.surfaceFormat());
    if (!in.map(QVideoFrame::ReadOnly) || !out.map(QVideoFrame::WriteOnly))
        return {};
    for (int plane = 0; plane < in.planeCount(); ++plane)
        memcpy(out.bits(plane), in.bits(plane),
               size_t(qMin(in.mappedBytes(plane), out.mappedBytes(plane))));
    in.unmap();
    out.unmap();
    return out;
}

// Real 720p frames, as the decoder hands them over.
const QList<QVideoFrame> &frames720p()
{
    static QList<QVideoFrame> frames;
    if (!frames.isEmpty())
        return frames;
    QtMoviePlayer player;
    QObject::connect(player.videoSink(), &QVideoSink::videoFrameChanged, &player,
                     [](const QVideoFrame &frame) {
                         if (frame.isValid() && frames.size() < 25)
                             frames << detached(frame);
                     });
    player.setContentURL(g_demo->url(QString::fromLatin1(kMp4_720)));
    spinFast([] { return frames.size() >= 25; }, 10000);
    return frames;
}

// The surface's cost per shown 720p frame (conversion on its thread, scaling,
// the paint) at a given widget size, as CPU seconds per 10 s of 25 fps video.
// Each frame is new to the surface, as in playback.
void BM_SurfacePaint720p(benchmark::State &state)
{
    const QList<QVideoFrame> &frames = frames720p();
    if (frames.isEmpty()) {
        state.SkipWithError("no 720p frames");
        return;
    }
    QVideoSink sink;
    VideoSurface surface;
    PaintCounter counter;
    surface.installEventFilter(&counter);
    surface.resize(int(state.range(0)), int(state.range(1)));
    surface.setVideoSink(&sink);
    surface.show();
    spinFast([&] { return counter.paints > 0; }, 5000);
    double cpu = 0;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QVideoFrame frame = detached(frames[i++ % frames.size()]);
        const int paints = counter.paints;
        state.ResumeTiming();
        const double cpu0 = processCpuSeconds();
        sink.setVideoFrame(frame);
        if (!spinFast([&] { return counter.paints > paints; }, 5000)) {
            state.SkipWithError("the surface did not paint the frame");
            break;
        }
        cpu += processCpuSeconds() - cpu0;
    }
    state.counters["cpu_s_per_10s_video"] = cpu / double(state.iterations()) * 250;
}
BENCHMARK(BM_SurfacePaint720p)
    ->Args({ 1280, 720 })
    ->Args({ 568, 320 })
    ->Args({ 1024, 768 })
    ->Unit(benchmark::kMillisecond);

// The conversion alone: a 720p frame to an image of the size it is shown at.
void BM_FrameConvert720p(benchmark::State &state)
{
    const QList<QVideoFrame> &frames = frames720p();
    if (frames.isEmpty()) {
        state.SkipWithError("no 720p frames");
        return;
    }
    const QSize size(int(state.range(0)), int(state.range(1)));
    QImage image;
    int i = 0;
    for (auto _ : state)
        image = VideoFrameImage::fromFrame(frames[i++ % frames.size()], std::move(image), size);
    state.counters["cpu_s_per_10s_video"]
        = benchmark::Counter(double(state.iterations()) / 250,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameConvert720p)
    ->Args({ 1280, 720 })
    ->Args({ 568, 320 })
    ->Args({ 666, 375 }) // the phone held sideways
    ->Args({ 768, 432 }) // the tablet
    ->Args({ 1024, 576 })
    ->Unit(benchmark::kMillisecond);

// The other path: QVideoFrame::paint() straight into an image of the same size.
void BM_FramePaint720p(benchmark::State &state)
{
    const QList<QVideoFrame> &frames = frames720p();
    if (frames.isEmpty()) {
        state.SkipWithError("no 720p frames");
        return;
    }
    QImage target(int(state.range(0)), int(state.range(1)), QImage::Format_RGB32);
    double cpu = 0;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QVideoFrame frame = detached(frames[i++ % frames.size()]);
        state.ResumeTiming();
        const double cpu0 = processCpuSeconds();
        QPainter painter(&target);
        QVideoFrame::PaintOptions options;
        options.aspectRatioMode = Qt::KeepAspectRatio;
        frame.paint(&painter, target.rect(), options);
        painter.end();
        cpu += processCpuSeconds() - cpu0;
    }
    state.counters["cpu_s_per_10s_video"] = cpu / double(state.iterations()) * 250;
}
BENCHMARK(BM_FramePaint720p)
    ->Args({ 1280, 720 })
    ->Args({ 568, 320 })
    ->Unit(benchmark::kMillisecond);

// Child mode: one player in a fresh process, from construction to first frame.
int firstFrameChild(const QString &url)
{
    QElapsedTimer clock;
    clock.start();
    QtMoviePlayer player;
    player.setContentURL(QUrl(url));
    if (!spinFast([&] { return player.isReadyForDisplay(); }, 15000))
        return 1;
    printf("FIRST_FRAME_MS %.3f\n", clock.nsecsElapsed() / 1e6);
    fflush(stdout);
    return 0;
}

// Child mode: our player and its picture on screen (the phone held sideways),
// playing for a few seconds; prints the resident memory, the OpenGL drivers
// loaded and the pixel format the frames came in.
int playRssChild(const QString &url)
{
    QtMoviePlayer player;
    VideoSurface surface;
    PaintCounter counter;
    surface.installEventFilter(&counter);
    surface.resize(568, 320);
    surface.setVideoSink(player.videoSink());
    surface.show();
    QString pixelFormat = QStringLiteral("none");
    QObject::connect(
        player.videoSink(), &QVideoSink::videoFrameChanged, &player, [&](const QVideoFrame &frame) {
            if (frame.isValid())
                pixelFormat = QVideoFrameFormat::pixelFormatToString(frame.pixelFormat());
        });
    player.setContentURL(QUrl(url));
    player.play();
    if (!spinUntil([&] { return player.currentPlaybackTime() >= kRssPlaySeconds; }, 20000)
        || counter.paints < 10)
        return 1;
    printf("PLAY_RSS_MIB %.1f GL_DRIVERS %d FORMAT %s\n", rssMiB(), int(loadedGlDrivers().size()),
           qPrintable(pixelFormat));
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    HeapRelease::configure(); // as the program does
    qputenv("QT_LOGGING_RULES", "qt.multimedia.*=false;qt.rhi.*=false");
    QApplication app(argc, argv);
    StubShell shell; // the screens ask it for the window and the tab bar
    if (argc == 3 && qstrcmp(argv[1], "--first-frame") == 0)
        return firstFrameChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--play-rss") == 0)
        return playRssChild(QString::fromLocal8Bit(argv[2]));

    DemoService demo;
    if (!demo.start())
        return 1;
    g_demo = &demo;
    {
        // The first player in a process also loads the media framework's plugins.
        const double before = rssMiB();
        QtMoviePlayer player;
        firstFrameMs(player, demo.url(QString::fromLatin1(kMp4)));
        spinFast([&] { return player.currentPlaybackTime() >= 1.0; }, 5000);
        g_firstPlayerRssMiB = rssMiB() - before;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
