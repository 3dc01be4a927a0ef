#include "core/api/JXAPICache.h"
#include "core/base/DataRoot.h"
#include "core/store/JXDatabaseHelper.h"

#include "BenchFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <time.h>

namespace {

const QString kDiscover = QStringLiteral(
    "/content/discover?access_token={access_token}&lang={lang}&build={build_index}");
const QString kPost = QStringLiteral("POST");
constexpr int kEpisodes = 10000;

// A fresh data root per benchmark.
struct Home
{
    QTemporaryDir dir;
    Home()
    {
        qputenv("VOD_HOME", QFile::encodeName(dir.path()));
        DataRoot::reload();
    }
};

void fillEpisodes()
{
    JXFilmObject film;
    film.id_film = QStringLiteral("f1");
    JXDatabaseHelper::saveDetailFilm(film);
    // One transaction for the set-up only; the measured writes commit one by one.
    QSqlQuery query(JXDatabaseHelper::database());
    query.exec(QStringLiteral("BEGIN"));
    query.prepare(QStringLiteral(
        "INSERT INTO Episode (id_episode, id_film, name_en, lastDownload, totalByte,"
        " isDownloading, isDownloaded, path) VALUES (?, 'f1', ?, '0.010000', '200000000.000000',"
        " '1', '0', 'http://h/v.mp4')"));
    for (int i = 0; i < kEpisodes; ++i) {
        query.bindValue(0, QStringLiteral("ep%1").arg(i));
        query.bindValue(1, QStringLiteral("Episode %1").arg(i, 5, 10, QLatin1Char('0')));
        if (!query.exec())
            qFatal("cannot fill the episodes");
    }
    query.exec(QStringLiteral("COMMIT"));
    if (JXDatabaseHelper::getAllDownloadingRows().size() != kEpisodes)
        qFatal("the episodes are not there");
}

// Reading the cached home answer on the reader thread and handing it to the caller
// on the GUI thread.
void BM_CacheReadAndDeliver512K(benchmark::State &state)
{
    Home home;
    const QJsonObject answer = homeAnswer();
    state.counters["answer_kb"]
        = QJsonDocument(answer).toJson(QJsonDocument::Compact).size() / 1024.0;
    JXDatabaseHelper::saveApiCacheWithObject(answer, {}, kDiscover, kPost);
    QObject context;
    for (auto _ : state) {
        bool delivered = false;
        JXAPICache::objectFromAPICacheWithURL(kDiscover, {}, kPost, &context,
                                              [&](const QJsonValue &value) {
                                                  delivered = true;
                                                  benchmark::DoNotOptimize(value.toObject().size());
                                              });
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_CacheReadAndDeliver512K)->Unit(benchmark::kMillisecond)->Repetitions(5);

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The cached home answer as the home screen gets it (cache first, the network never
// answering), against QJsonDocument::fromJson of the same bytes on this thread, taking
// turns so a busy machine weighs on both alike. The time is ours, up to the moment the
// completion runs; caller_cpu_ms is what the calling (GUI) thread spent per read.
void BM_CachedAnswerVersusParse512K(benchmark::State &state)
{
    Home home;
    const QJsonObject answer = homeAnswer();
    const QByteArray bytes = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    JXDatabaseHelper::saveApiCacheWithObject(answer, {}, kDiscover, kPost);
    const JXAPICache::Sender silentNetwork = [](JXCompletion, JXErrorBlock) {};
    QObject context;
    double ours = 0;
    double parse = 0;
    double callerCpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        {
            timer.start();
            const QJsonDocument document = QJsonDocument::fromJson(bytes);
            parse += double(timer.nsecsElapsed()) / 1e6;
            benchmark::DoNotOptimize(document.object().size());
        }
        double oursMs = -1;
        const double cpuBefore = threadCpuMs();
        timer.start();
        JXAPICache::requestWithCache(&context, kDiscover, {}, true, silentNetwork,
                                     [&](const QJsonValue &value) {
                                         oursMs = double(timer.nsecsElapsed()) / 1e6;
                                         benchmark::DoNotOptimize(value.toObject().size());
                                     },
                                     {});
        while (oursMs < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        callerCpu += threadCpuMs() - cpuBefore;
        ours += oursMs;
        state.SetIterationTime(oursMs / 1e3);
    }
    const double n = double(state.iterations());
    state.counters["answer_kb"] = double(bytes.size()) / 1024.0;
    state.counters["parse_ms"] = parse / n;
    state.counters["caller_cpu_ms"] = callerCpu / n;
    state.counters["ours_per_parse"] = ours / parse;
}
BENCHMARK(BM_CachedAnswerVersusParse512K)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5);

// The store part alone: lookup and decoding on the calling thread.
void BM_CacheLookup512K(benchmark::State &state)
{
    Home home;
    JXDatabaseHelper::saveApiCacheWithObject(homeAnswer(), {}, kDiscover, kPost);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            JXDatabaseHelper::getApiJsonDataFromCacheWithURL(kDiscover, {}, kPost));
}
BENCHMARK(BM_CacheLookup512K)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The download manager's progress write, 10,000 rows one by one, each its own commit.
void BM_UpdateDownloadState10000(benchmark::State &state)
{
    Home home;
    fillEpisodes();
    double progress = 0.01;
    for (auto _ : state) {
        progress += 0.0001;
        for (int i = 0; i < kEpisodes; ++i)
            JXDatabaseHelper::updateOneEpisodeFromEpID(QStringLiteral("ep%1").arg(i), progress,
                                                       QStringLiteral("1"), 200000000.0, {},
                                                       QStringLiteral("0"));
    }
    state.counters["per_row_us"]
        = benchmark::Counter(double(kEpisodes) * double(state.iterations()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDownloadState10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(1);

// The downloading and offline lists over 10,000 rows with progress.
void BM_GetAllDownloading10000(benchmark::State &state)
{
    Home home;
    fillEpisodes();
    for (auto _ : state)
        benchmark::DoNotOptimize(JXDatabaseHelper::getAllDownloadingRows());
}
BENCHMARK(BM_GetAllDownloading10000)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
