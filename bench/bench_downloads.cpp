// The program's own download (episodes through its download manager: login gate,
// link request, slots and queue, the file written and its progress stored), from
// nginx (the anchor's own server) and from the demo service, against curl on the
// same file from the same server in the same run: throughput, one and two at once;
// the CPU per GiB of a process that does only that; and what one download adds to
// that process's peak memory. One download from each server is timed and its CPU
// counted again beside a fixed load the bench starts itself (two busy threads per
// core it may use), where every hand-over between threads waits for a core.
#include "core/account/JXUserObject.h"
#include "core/base/DownloadPath.h"
#include "core/base/HeapRelease.h"
#include "core/base/NotificationManager.h"
#include "core/downloads/DLManager.h"
#include "core/downloads/ZRDownloadOperation.h"
#include "core/store/JXDatabaseHelper.h"
#include "downloads/DownloadTestUtil.h"
#include "downloads/NginxServer.h"
#include "support/DemoService.h"

#include "BusyLoad.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

qint64 fileBytes()
{
    const int mb = qEnvironmentVariableIntValue("VOD_BENCH_DL_MB");
    return qint64(mb > 0 ? mb : 1024) << 20;
}

enum Server { Nginx, Demo };

// A counter's name for a run beside the load.
std::string named(std::string name, bool busy)
{
    return busy ? name + "_busy" : name;
}

// The demo film whose episodes' download link is the service's /media/sample.mp4.
const QString kDemoFilm = QStringLiteral("1006");
const QStringList kDemoEpisodes { QStringLiteral("10060101"), QStringLiteral("10060104") };

// The manager downloads for a signed-in user only.
void signIn()
{
    JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
        { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
}

struct Fixture
{
    QTemporaryDir served;
    QTemporaryDir out;
    NginxServer nginx;
    DemoService demo;
    bool ready = false;

    Fixture()
    {
        // The demo's episodes download sample.mp4: the big file under that name too.
        ready = downloadtest::writePatternFile(served.filePath("big.bin"), fileBytes())
            && downloadtest::writePatternFile(served.filePath("small.bin"), 64 * 1024)
            && ::link(QFile::encodeName(served.filePath("big.bin")).constData(),
                      QFile::encodeName(served.filePath("sample.mp4")).constData())
                == 0
            && nginx.start(served.path()) && demo.start(served.path());
        if (ready)
            signIn();
    }

    QString url(int server, const QString &name) const
    {
        return server == Demo ? demo.url(QStringLiteral("/media/") + name).toString()
                              : nginx.url(name);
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

// VmRSS or VmHWM of a process, in KiB (0 once it has ended).
qint64 statusKiB(const QString &statusPath, const QByteArray &field)
{
    QFile file(statusPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// User and system CPU of this process so far, all threads, in milliseconds.
double selfCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms
        = [](const timeval &tv) { return double(tv.tv_sec) * 1e3 + double(tv.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs the downloads to their ends, all at once, in this process; false when one failed.
bool downloadAll(const QList<std::pair<QString, QString>> &urlAndPath)
{
    int ends = 0;
    bool ok = true;
    QEventLoop loop; // not qWaitFor: its 10 ms naps would throttle the transfer
    std::vector<std::unique_ptr<ZRDownloadOperation>> operations;
    for (const auto &[url, path] : urlAndPath) {
        QFile::remove(path);
        operations.emplace_back(ZRDownloadOperation::downloadingOperationWithURL(
            QUrl(url), QString::number(operations.size()), path, {}, {}, [&](bool success) {
                ++ends;
                ok = ok && success;
                if (ends == urlAndPath.size())
                    loop.quit();
            }));
        operations.back()->start();
    }
    if (ends < urlAndPath.size())
        loop.exec();
    return ok && ends == urlAndPath.size();
}

bool managerDownloadAll(int count);
bool freshEpisodes(int count);

// Child mode: --fetch <report> <count> <data root> <small file's URL>, the demo
// service's settings inherited. Signed in on a fresh data root, one small transfer
// first (the network stack up, as in a program that has talked to the service),
// then `count` episodes through the download manager, as its download button asks
// for them; writes "<rss before> <peak>" in KiB and the CPU milliseconds of the
// manager's download (all threads) to the report. The exit code tells success.
int fetchChild(int argc, char **argv)
{
    qputenv("VOD_HOME", argv[4]);
    QCoreApplication app(argc, argv);
    const QString report = QString::fromLocal8Bit(argv[2]);
    const int count = atoi(argv[3]);
    const QString small = QString::fromLocal8Bit(argv[5]);
    const QString warm = QString::fromLocal8Bit(argv[4]) + QStringLiteral("/warm");
    QDir().mkpath(QString::fromLocal8Bit(argv[4]));
    signIn();
    if (!freshEpisodes(count) || !downloadAll({ { small, warm } }))
        return 1;
    QFile::remove(warm);
    const QString self = QStringLiteral("/proc/self/status");
    const qint64 before = statusKiB(self, "VmRSS:");
    const double cpuBefore = selfCpuMs();
    if (!managerDownloadAll(count))
        return 1;
    const double cpu = selfCpuMs() - cpuBefore;
    QFile out(report);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QByteArray::number(before) + ' ' + QByteArray::number(statusKiB(self, "VmHWM:")) + ' '
              + QByteArray::number(cpu, 'f', 1));
    return 0;
}

struct ChildRun
{
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0; // user and system, all threads, all processes
    double minorFaults = 0; // pages touched for the first time, all threads
    double switches = 0; // times a thread gave up or lost its core, all threads
    double peakRssMiB = 0; // the processes' high-water marks added
};

// Runs programs at once to their ends and reads their resource use from wait4().
ChildRun runChildren(const QList<QStringList> &commands)
{
    ChildRun run;
    QElapsedTimer clock;
    clock.start();
    struct Child
    {
        pid_t pid = 0;
        QString statusPath;
        qint64 hwmKiB = 0;
        bool done = false;
    };
    std::vector<Child> children;
    for (const QStringList &command : commands) {
        std::vector<QByteArray> args;
        for (const QString &arg : command)
            args.push_back(arg.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return run;
        // Where allowed, ahead of whatever else the machine runs, as on a desktop that
        // does nothing else: each side is woken for every piece the server sends,
        // not for what piled up while it waited its turn. Threads started later
        // inherit it.
        setpriority(PRIO_PROCESS, id_t(pid), -10);
        children.push_back({ pid, QStringLiteral("/proc/%1/status").arg(pid) });
    }
    // wait4's ru_maxrss would start from this process's peak (a spawned child
    // inherits it at exec), so the children's own high-water marks are sampled.
    bool ok = true;
    const auto ms
        = [](const timeval &tv) { return double(tv.tv_sec) * 1e3 + double(tv.tv_usec) / 1e3; };
    for (;;) {
        bool running = false;
        for (Child &child : children) {
            if (child.done)
                continue;
            int status = 0;
            rusage usage {};
            const pid_t ended = wait4(child.pid, &status, WNOHANG, &usage);
            if (ended == child.pid || ended < 0) {
                child.done = true;
                ok = ok && ended == child.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                run.cpuMs += ms(usage.ru_utime) + ms(usage.ru_stime);
                run.minorFaults += double(usage.ru_minflt);
                run.switches += double(usage.ru_nvcsw) + double(usage.ru_nivcsw);
                run.peakRssMiB += double(child.hwmKiB) / 1024.0;
                continue;
            }
            running = true;
            child.hwmKiB = std::max(child.hwmKiB, statusKiB(child.statusPath, "VmHWM:"));
        }
        if (!running)
            break;
        QThread::usleep(2000);
    }
    run.wallMs = double(clock.nsecsElapsed()) / 1e6;
    run.ok = ok;
    return run;
}

// Where the manager writes an episode: the link's file is sample.mp4 on either server.
QString episodeFile(const QString &episodeId)
{
    return DownloadPath::getPathWithURL(QStringLiteral("http://127.0.0.1/sample.mp4"), episodeId);
}

// The demo's download links name the file on that server.
bool serveDownloadsFrom(int server)
{
    return fixture().demo.setDownloadMedia(server == Nginx ? fixture().nginx.url({}) : QString());
}

// Each episode afresh, as before its first download: its row as the episode list
// stores it before asking the manager, and no file.
bool freshEpisodes(int count)
{
    JXFilmObject film;
    film.id_film = kDemoFilm;
    bool ok = JXDatabaseHelper::saveDetailFilm(film);
    for (const QString &episodeId : kDemoEpisodes.mid(0, count)) {
        JXDatabaseHelper::deleteEpisodeWithEpisodeId(episodeId);
        QFile::remove(episodeFile(episodeId));
        EpisodeRow row;
        row.id_episode = episodeId;
        row.id_film = kDemoFilm;
        row.isDownloading = QStringLiteral("0");
        row.isDownloaded = QStringLiteral("0");
        ok = JXDatabaseHelper::saveOneEpisode(row, film) && ok;
    }
    return ok;
}

// The program's own download of demo episodes, as its download button asks for it
// (login gate, link request, slots and queue): from the call to the manager to
// every file complete on disk. False when one failed.
bool managerDownloadAll(int count)
{
    int ends = 0;
    bool ok = true;
    QEventLoop loop; // not qWaitFor: its 10 ms naps would throttle the transfer
    QObject observer;
    const auto ended = [&](bool success) {
        return [&, success](const QVariant &) {
            ++ends;
            ok = ok && success;
            if (ends == count)
                loop.quit();
        };
    };
    NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(&observer, ended(true));
    NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(&observer,
                                                                               ended(false));
    for (const QString &episodeId : kDemoEpisodes.mid(0, count))
        DLManager::shareInstance().downloadWithFilmID(kDemoFilm, episodeId, QStringLiteral("1"));
    if (ends < count)
        loop.exec();
    for (const QString &episodeId : kDemoEpisodes.mid(0, count))
        ok = ok && QFileInfo(episodeFile(episodeId)).size() == fileBytes();
    return ok && ends == count;
}

bool curlAll(const QList<std::pair<QString, QString>> &urlAndPath)
{
    std::vector<std::unique_ptr<QProcess>> curls;
    for (const auto &[url, path] : urlAndPath) {
        QFile::remove(path);
        curls.push_back(std::make_unique<QProcess>());
        curls.back()->start("curl", { "-s", "-o", path, url });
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

// curl on the episodes' own link (sample.mp4 on that server).
QList<std::pair<QString, QString>> curlTargets(int server, int count)
{
    QList<std::pair<QString, QString>> list;
    for (int i = 0; i < count; ++i)
        list.append({ fixture().url(server, QStringLiteral("sample.mp4")),
                      fixture().out.filePath(QStringLiteral("curl%1.bin").arg(i)) });
    return list;
}

// Ours (the download manager fetching episodes whose link names that server) and
// curl take turns on the same file from the same server (who goes first
// alternates), so a machine busy with other work weighs on both alike. The time is
// ours; the counter is the ratio of throughputs, curl's time over ours (1.0 or
// more: at least as fast as curl). `busy`: beside the fixed load.
void BM_VersusCurl(benchmark::State &state, int server, int count, bool busy)
{
    if (!fixture().ready || !serveDownloadsFrom(server))
        return state.SkipWithError("nginx, the demo service or the served file is missing");
    std::optional<BusyLoad> load;
    if (busy)
        load.emplace();
    const auto curlTargets = ::curlTargets(server, count);
    double ours = 0;
    double curl = 0;
    bool ok = true;
    bool curlFirst = true;
    for (auto _ : state) {
        double oursMs = 0;
        double curlMs = 0;
        for (const auto &target : curlTargets)
            QFile::remove(target.second);
        ok = freshEpisodes(count) && ok;
        if (curlFirst)
            curlMs = timedMs([&] { return curlAll(curlTargets); }, &ok);
        oursMs = timedMs([&] { return managerDownloadAll(count); }, &ok);
        if (!curlFirst)
            curlMs = timedMs([&] { return curlAll(curlTargets); }, &ok);
        curlFirst = !curlFirst;
        if (!ok)
            return state.SkipWithError("a download failed (curl installed?)");
        ours += oursMs;
        curl += curlMs;
        state.SetIterationTime(oursMs / 1000);
    }
    // Gigabytes of dirty pages left behind would be written back, and their memory
    // reclaimed, during the benchmarks that follow.
    for (const auto &target : curlTargets)
        QFile::remove(target.second);
    freshEpisodes(count);
    serveDownloadsFrom(Demo);
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes() * count);
    state.counters["curl_ms"] = curl / double(state.iterations());
    const double ratio = ours > 0 ? curl / ours : 0;
    if (server == Nginx)
        state.counters[named(count == 1 ? "ours_per_curl" : "ours_per_curl_2x", busy)] = ratio;
    else
        state.counters[named(count == 1 ? "ours_per_curl_demo" : "ours_per_curl_demo_2x", busy)]
            = ratio;
    if (load)
        state.counters["busy_threads"] = load->threads();
}

// CPU per GiB of one episode's download, and of two at once, through the download
// manager of a process of ours that does only that, against curl (one process per
// download, whole), taking turns on the same file from the same server.
// ours_cpu_per_curl counts the manager's work from the call to the files complete,
// as in the running program; process_cpu_per_curl adds our process's start (loading
// Qt and the program's libraries, the store opened). For one download, also what
// it adds to the process's peak memory, against curl's whole peak. `busy`: beside
// the fixed load.
void BM_CpuVersusCurl(benchmark::State &state, int server, int count, bool busy)
{
    if (!fixture().ready || !serveDownloadsFrom(server))
        return state.SkipWithError("nginx, the demo service or the served file is missing");
    std::optional<BusyLoad> load;
    if (busy)
        load.emplace();
    const QString url = fixture().url(server, QStringLiteral("sample.mp4"));
    const QString home = cpuOutDir() + QStringLiteral("/home");
    const QString report = cpuOutDir() + QStringLiteral("/ours-report");
    const QList<QStringList> ours { { QCoreApplication::applicationFilePath(),
                                      QStringLiteral("--fetch"), report, QString::number(count),
                                      home, fixture().url(server, QStringLiteral("small.bin")) } };
    QList<QStringList> curl;
    for (int i = 0; i < count; ++i)
        curl.append({ QStringLiteral("curl"), QStringLiteral("-s"), QStringLiteral("-o"),
                      cpuOutDir() + QStringLiteral("/curl%1").arg(i), url });
    const auto removeOutputs = [&] {
        QDir(home).removeRecursively();
        for (int i = 0; i < count; ++i)
            QFile::remove(cpuOutDir() + QStringLiteral("/curl%1").arg(i));
    };
    ChildRun oursTotal;
    ChildRun curlTotal;
    double addedMiB = 0;
    double downloadCpuMs = 0; // ours, from the downloads' start to their end
    bool curlFirst = true;
    for (auto _ : state) {
        ChildRun o;
        ChildRun c;
        removeOutputs();
        QFile::remove(report);
        if (curlFirst)
            c = runChildren(curl);
        o = runChildren(ours);
        if (!curlFirst)
            c = runChildren(curl);
        curlFirst = !curlFirst;
        QFile reportFile(report);
        const QList<QByteArray> rss = reportFile.open(QIODevice::ReadOnly)
            ? reportFile.readAll().split(' ')
            : QList<QByteArray>();
        // The child checks its files' sizes itself.
        if (!o.ok || !c.ok || rss.size() != 3)
            return state.SkipWithError("a download failed (curl installed?)");
        addedMiB = std::max(addedMiB, double(rss[1].toLongLong() - rss[0].toLongLong()) / 1024.0);
        downloadCpuMs += rss[2].toDouble();
        for (auto [total, one] : { std::pair { &oursTotal, &o }, std::pair { &curlTotal, &c } }) {
            total->wallMs += one->wallMs;
            total->cpuMs += one->cpuMs;
            total->minorFaults += one->minorFaults;
            total->switches += one->switches;
            total->peakRssMiB = std::max(total->peakRssMiB, one->peakRssMiB);
        }
        state.SetIterationTime(o.wallMs / 1000);
    }
    removeOutputs();
    QFile::remove(report);
    serveDownloadsFrom(Demo);
    const double gib
        = double(state.iterations()) * double(count) * double(fileBytes()) / double(1 << 30);
    const double runs = double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * count * fileBytes());
    state.counters["cpu_ms_per_GiB"] = downloadCpuMs / gib;
    state.counters["process_cpu_ms_per_GiB"] = oursTotal.cpuMs / gib;
    state.counters["curl_cpu_ms_per_GiB"] = curlTotal.cpuMs / gib;
    state.counters[named("ours_cpu_per_curl", busy)]
        = curlTotal.cpuMs > 0 ? downloadCpuMs / curlTotal.cpuMs : 0;
    state.counters[named("process_cpu_per_curl", busy)]
        = curlTotal.cpuMs > 0 ? oursTotal.cpuMs / curlTotal.cpuMs : 0;
    // Fresh pages cost a fault and a clearing each: a heap that maps and unmaps the
    // socket's blocks shows here first.
    state.counters["minflt_per_GiB"] = oursTotal.minorFaults / gib;
    state.counters["curl_minflt_per_GiB"] = curlTotal.minorFaults / gib;
    // Each hand-over between threads is a switch, and beside a load a wait for a core.
    state.counters["switches_per_MiB"] = oursTotal.switches / (gib * 1024);
    state.counters["curl_switches_per_MiB"] = curlTotal.switches / (gib * 1024);
    state.counters["wall_ms"] = oursTotal.wallMs / runs;
    state.counters["curl_wall_ms"] = curlTotal.wallMs / runs;
    // The whole process's peak is mostly Qt's own baseline; what the download
    // itself adds to it is what counts.
    state.counters["process_peak_rss_MiB"] = oursTotal.peakRssMiB;
    state.counters["curl_peak_rss_MiB"] = curlTotal.peakRssMiB;
    if (load)
        state.counters["busy_threads"] = load->threads();
    if (count == 1) {
        state.counters["download_added_rss_MiB"] = addedMiB;
        state.counters["added_rss_per_curl_rss"]
            = curlTotal.peakRssMiB > 0 ? addedMiB / curlTotal.peakRssMiB : 0;
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_VersusCurl, nginx, Nginx, 1, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_VersusCurl, nginx_2x, Nginx, 2, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_VersusCurl, demo, Demo, 1, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_VersusCurl, demo_2x, Demo, 2, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_VersusCurl, nginx_busy, Nginx, 1, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_VersusCurl, demo_busy, Demo, 1, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

BENCHMARK_CAPTURE(BM_CpuVersusCurl, nginx, Nginx, 1, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CpuVersusCurl, nginx_2x, Nginx, 2, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CpuVersusCurl, demo, Demo, 1, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CpuVersusCurl, demo_2x, Demo, 2, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CpuVersusCurl, nginx_busy, Nginx, 1, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CpuVersusCurl, demo_busy, Demo, 1, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

int main(int argc, char **argv)
{
    HeapRelease::configure(); // as the program's main() does, before any thread
    if (argc == 6 && qstrcmp(argv[1], "--fetch") == 0)
        return fetchChild(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
