// Download throughput over loopback from nginx, against curl on the same file in
// the same run, and the process's peak memory.
#include "downloads/DownloadTestUtil.h"
#include "downloads/NginxServer.h"
#include "downloads/ZRDownloadOperation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

qint64 fileBytes()
{
    const int mb = qEnvironmentVariableIntValue("VOD_BENCH_DL_MB");
    return qint64(mb > 0 ? mb : 1024) << 20;
}

struct Fixture
{
    QTemporaryDir served;
    QTemporaryDir out;
    NginxServer nginx;
    bool ready = false;

    Fixture()
    {
        ready = downloadtest::writePatternFile(served.filePath("big.bin"), fileBytes())
            && nginx.start(served.path());
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

double peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs `count` concurrent downloads to their ends; false when one failed.
bool downloadConcurrently(int count)
{
    int ends = 0;
    bool ok = true;
    QEventLoop loop; // not qWaitFor: its 10 ms naps would throttle the transfer
    std::vector<std::unique_ptr<ZRDownloadOperation>> operations;
    for (int i = 0; i < count; ++i) {
        const QString path = fixture().out.filePath(QStringLiteral("client%1.bin").arg(i));
        QFile::remove(path);
        operations.emplace_back(ZRDownloadOperation::downloadingOperationWithURL(
            QUrl(fixture().nginx.url("big.bin")), QString::number(i), path, {}, {},
            [&](bool success) {
                ++ends;
                ok = ok && success;
                if (ends == count)
                    loop.quit();
            }));
        operations.back()->start();
    }
    if (ends < count)
        loop.exec();
    return ok && ends == count;
}

bool curlConcurrently(int count)
{
    std::vector<std::unique_ptr<QProcess>> curls;
    for (int i = 0; i < count; ++i) {
        const QString path = fixture().out.filePath(QStringLiteral("curl%1.bin").arg(i));
        QFile::remove(path);
        curls.push_back(std::make_unique<QProcess>());
        curls.back()->start("curl", { "-s", "-o", path, fixture().nginx.url("big.bin") });
    }
    bool ok = true;
    for (auto &curl : curls)
        ok = curl->waitForFinished(600000) && curl->exitCode() == 0 && ok;
    return ok;
}

void report(benchmark::State &state, int count)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes() * count);
    state.counters["peak_rss_MB"] = peakRssMb();
}

void BM_Client(benchmark::State &state)
{
    if (!fixture().ready)
        return state.SkipWithError("nginx or the served file is missing");
    const int count = int(state.range(0));
    for (auto _ : state) {
        if (!downloadConcurrently(count))
            return state.SkipWithError("download failed");
    }
    report(state, count);
}

void BM_Curl(benchmark::State &state)
{
    if (!fixture().ready)
        return state.SkipWithError("nginx or the served file is missing");
    const int count = int(state.range(0));
    for (auto _ : state) {
        if (!curlConcurrently(count))
            return state.SkipWithError("curl failed");
    }
    report(state, count);
}

} // namespace

// Curl and client alternate so both see the same machine state.
BENCHMARK(BM_Curl)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_Client)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_Curl)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_Client)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
