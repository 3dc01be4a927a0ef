// Download throughput over loopback from nginx, against curl on the same file in
// the same run, and the process's peak memory.
#include "core/downloads/ZRDownloadOperation.h"
#include "downloads/DownloadTestUtil.h"
#include "downloads/NginxServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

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

double timedMs(const std::function<bool()> &run, bool *ok)
{
    QElapsedTimer clock;
    clock.start();
    *ok = run() && *ok;
    return double(clock.nsecsElapsed()) / 1e6;
}

// Ours and curl take turns on the same file (who goes first alternates), so a
// machine busy with other work weighs on both alike. The time is ours; the
// counter is the ratio of throughputs, curl's time over ours (1.0 or more: at
// least as fast as curl).
void BM_VersusCurl(benchmark::State &state)
{
    if (!fixture().ready)
        return state.SkipWithError("nginx or the served file is missing");
    const int count = int(state.range(0));
    double ours = 0;
    double curl = 0;
    bool ok = true;
    bool curlFirst = true;
    for (auto _ : state) {
        double oursMs = 0;
        double curlMs = 0;
        if (curlFirst)
            curlMs = timedMs([count] { return curlConcurrently(count); }, &ok);
        oursMs = timedMs([count] { return downloadConcurrently(count); }, &ok);
        if (!curlFirst)
            curlMs = timedMs([count] { return curlConcurrently(count); }, &ok);
        curlFirst = !curlFirst;
        if (!ok)
            return state.SkipWithError("a download failed (curl installed?)");
        ours += oursMs;
        curl += curlMs;
        state.SetIterationTime(oursMs / 1000);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes() * count);
    state.counters["curl_ms"] = curl / double(state.iterations());
    state.counters[count == 1 ? "ours_per_curl" : "ours_per_curl_2x"] = ours > 0 ? curl / ours : 0;
    state.counters["peak_rss_MB"] = peakRssMb();
}

} // namespace

BENCHMARK(BM_VersusCurl)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
