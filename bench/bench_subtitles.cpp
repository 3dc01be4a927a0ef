// Subtitles of a two-hour film (2,000 cues): reading the file, and the lookup
// the display does on every tick while the film plays.
#include "core/player/SrtParser.h"
#include "core/player/SubtitleTrack.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCues = 2000;
constexpr double kFilmSeconds = 2 * 3600;

QString stamp(double seconds)
{
    const int ms = int(seconds * 1000 + 0.5);
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QByteArray film()
{
    QString srt;
    const double step = kFilmSeconds / kCues;
    for (int i = 0; i < kCues; ++i) {
        const double start = i * step;
        srt += QStringLiteral(
                   "%1\r\n%2 --> %3\r\n<i>Dòng phụ đề số %1</i>\r\nvà dòng thứ hai\r\n\r\n")
                   .arg(i + 1)
                   .arg(stamp(start), stamp(start + step * 0.8));
    }
    return srt.toUtf8();
}

void BM_ParseFilm(benchmark::State &state)
{
    const QByteArray data = film();
    for (auto _ : state)
        benchmark::DoNotOptimize(SrtParser::parse(data));
    state.counters["cues"] = double(SrtParser::parse(data).size());
}
BENCHMARK(BM_ParseFilm)->Unit(benchmark::kMillisecond);

// One lookup per tick, the time moving as playback does (200 ms a tick).
void BM_LookupPerTick(benchmark::State &state)
{
    const SubtitleTrack track(SrtParser::parse(film()));
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.textAt(t));
        t += 0.2;
        if (t > kFilmSeconds)
            t = 0;
    }
}
BENCHMARK(BM_LookupPerTick);

// Seeks: times spread over the whole film.
void BM_LookupRandom(benchmark::State &state)
{
    const SubtitleTrack track(SrtParser::parse(film()));
    quint32 seed = 12345;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(track.textAt(double(seed % 7200000) / 1000.0));
    }
}
BENCHMARK(BM_LookupRandom);

} // namespace

BENCHMARK_MAIN();
