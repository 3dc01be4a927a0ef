// Download throughput over loopback from nginx, against curl on the same file in
// the same run; and the CPU and peak memory of a process that does one download,
// ours against curl's.
#include "core/base/HeapRelease.h"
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
#include <QThread>

#include <algorithm>
#include <functional>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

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

// Where the CPU bench writes: tmpfs when there is one, so the disk costs nothing.
QString cpuOutDir()
{
    static QTemporaryDir shm(QStringLiteral("/dev/shm/bench_downloads-XXXXXX"));
    return shm.isValid() ? shm.path() : fixture().out.path();
}

// One download in this process, to its end; the exit code tells success.
int fetchOnce(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    std::unique_ptr<ZRDownloadOperation> operation(ZRDownloadOperation::downloadingOperationWithURL(
        QUrl(QString::fromLocal8Bit(argv[2])), QStringLiteral("1"), QString::fromLocal8Bit(argv[3]),
        {}, {}, [&](bool success) {
            ok = success;
            QCoreApplication::quit();
        }));
    operation->start();
    QCoreApplication::exec();
    return ok ? 0 : 1;
}

struct ChildRun
{
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0; // user and system, all threads
    double minorFaults = 0; // pages touched for the first time, all threads
    double peakRssMiB = 0;
};

// VmHWM of a live process, in KiB (0 once it has ended).
qint64 highWaterKiB(const QString &statusPath)
{
    QFile file(statusPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Runs a program to its end and reads its resource use from wait4().
ChildRun runChild(const QStringList &command)
{
    std::vector<QByteArray> args;
    for (const QString &arg : command)
        args.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    ChildRun run;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    // wait4's ru_maxrss would start from this process's peak (a spawned child
    // inherits it at exec), so the child's own high-water mark is sampled instead.
    const QString statusPath = QStringLiteral("/proc/%1/status").arg(pid);
    int status = 0;
    rusage usage {};
    qint64 hwmKiB = 0;
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            break;
        if (ended < 0)
            return run;
        hwmKiB = std::max(hwmKiB, highWaterKiB(statusPath));
        QThread::usleep(2000);
    }
    run.wallMs = double(clock.nsecsElapsed()) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const auto ms
        = [](const timeval &tv) { return double(tv.tv_sec) * 1e3 + double(tv.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.minorFaults = double(usage.ru_minflt);
    run.peakRssMiB = double(hwmKiB) / 1024.0;
    return run;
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
    // Gigabytes of dirty pages left behind would be written back, and their memory
    // reclaimed, during the benchmarks that follow.
    for (int i = 0; i < count; ++i) {
        QFile::remove(fixture().out.filePath(QStringLiteral("client%1.bin").arg(i)));
        QFile::remove(fixture().out.filePath(QStringLiteral("curl%1.bin").arg(i)));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes() * count);
    state.counters["curl_ms"] = curl / double(state.iterations());
    state.counters[count == 1 ? "ours_per_curl" : "ours_per_curl_2x"] = ours > 0 ? curl / ours : 0;
}

// CPU per GiB and peak memory of one download: a process of ours that does only
// that, against curl, taking turns on the same file. ours_cpu_per_curl is ours
// over curl's (1.0 or less: no more CPU per byte than curl).
void BM_CpuVersusCurl(benchmark::State &state)
{
    if (!fixture().ready)
        return state.SkipWithError("nginx or the served file is missing");
    const QString url = fixture().nginx.url("big.bin");
    const QString oursPath = cpuOutDir() + QStringLiteral("/ours.bin");
    const QString curlPath = cpuOutDir() + QStringLiteral("/curl.bin");
    const QStringList ours { QCoreApplication::applicationFilePath(), QStringLiteral("--fetch"),
                             url, oursPath };
    const QStringList curl { QStringLiteral("curl"), QStringLiteral("-s"), QStringLiteral("-o"),
                             curlPath, url };
    ChildRun oursTotal;
    ChildRun curlTotal;
    bool curlFirst = true;
    for (auto _ : state) {
        ChildRun o;
        ChildRun c;
        QFile::remove(oursPath);
        QFile::remove(curlPath);
        if (curlFirst)
            c = runChild(curl);
        o = runChild(ours);
        if (!curlFirst)
            c = runChild(curl);
        curlFirst = !curlFirst;
        if (!o.ok || !c.ok || QFileInfo(oursPath).size() != fileBytes())
            return state.SkipWithError("a download failed (curl installed?)");
        for (auto [total, one] : { std::pair { &oursTotal, &o }, std::pair { &curlTotal, &c } }) {
            total->wallMs += one->wallMs;
            total->cpuMs += one->cpuMs;
            total->minorFaults += one->minorFaults;
            total->peakRssMiB = std::max(total->peakRssMiB, one->peakRssMiB);
        }
        state.SetIterationTime(o.wallMs / 1000);
    }
    QFile::remove(oursPath);
    QFile::remove(curlPath);
    const double gib = double(state.iterations()) * double(fileBytes()) / double(1 << 30);
    const double runs = double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes());
    state.counters["cpu_ms_per_GiB"] = oursTotal.cpuMs / gib;
    state.counters["curl_cpu_ms_per_GiB"] = curlTotal.cpuMs / gib;
    state.counters["ours_cpu_per_curl"]
        = curlTotal.cpuMs > 0 ? oursTotal.cpuMs / curlTotal.cpuMs : 0;
    // Fresh pages cost a fault and a clearing each: a heap that maps and unmaps the
    // socket's blocks shows here first.
    state.counters["minflt_per_GiB"] = oursTotal.minorFaults / gib;
    state.counters["curl_minflt_per_GiB"] = curlTotal.minorFaults / gib;
    state.counters["wall_ms"] = oursTotal.wallMs / runs;
    state.counters["curl_wall_ms"] = curlTotal.wallMs / runs;
    state.counters["peak_rss_MiB"] = oursTotal.peakRssMiB;
    state.counters["curl_peak_rss_MiB"] = curlTotal.peakRssMiB;
}

} // namespace

BENCHMARK(BM_VersusCurl)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

BENCHMARK(BM_CpuVersusCurl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    HeapRelease::configure(); // as the program's main() does, before any thread
    if (argc == 4 && qstrcmp(argv[1], "--fetch") == 0)
        return fetchOnce(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
