// The demo service under a flood, over loopback only: 200 clients start at once and
// each sends 5 signed calls on its own keep-alive connection, 1000 requests in all:
// the home screen's rows every time (mixed:0), or a mix of the app's calls (the home
// rows, a film, its episodes, a top list, a search; mixed:1). Reported per
// request, from the first byte sent (the connection's set-up included for the first
// call) to the last byte of the answer: median_ms, p90_ms, p99_ms, max_ms, with
// failed requests counted (a failure ends its client). Bounded: a fixed number of
// floods, and every socket wait gives up after kSocketTimeoutSeconds. The machine's
// load average is reported with it: on a busy machine the clients and the service
// wait for cores, not for each other.
#include "support/DemoService.h"

#include "core/api/JXAPIEngineer.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kClients = 200;
constexpr int kCallsPerClient = 5;
constexpr int kSocketTimeoutSeconds = 20;

DemoService *g_demo = nullptr;

using Clock = std::chrono::steady_clock;

// One signed call as the app sends it.
std::string signedCall(const QString &path, const JXParams &params)
{
    JXParams merged = JXAPIEngineer::defaultParam();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        merged.insert(it.key(), it.value());
    merged.insert(QStringLiteral("hash"), JXAPIEngineer::getHashStringFromDict(merged));
    const QByteArray body = JXAPIEngineer::formEncode(merged);
    const QByteArray head = "POST " + path.toUtf8()
        + "?lang=vi HTTP/1.1\r\nHost: 127.0.0.1\r\n"
          "Content-Type: application/x-www-form-urlencoded; charset=utf-8\r\n"
          "X-Application-Client: "
        + JXAPIEngineer::applicationClientHeader().toUtf8()
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    return (head + body).toStdString();
}

std::vector<std::string> appCalls()
{
    const auto p = [](std::initializer_list<std::pair<const char *, const char *>> pairs) {
        JXParams params;
        for (const auto &[key, value] : pairs)
            params.insert(QString::fromLatin1(key), QString::fromLatin1(value));
        return params;
    };
    return {
        signedCall(QStringLiteral("/content/discover"), {}),
        signedCall(QStringLiteral("/content/detail"), p({ { "movie_id", "1001" } })),
        signedCall(QStringLiteral("/content/episodes"), p({ { "movie_id", "1006" } })),
        signedCall(QStringLiteral("/content/top_newest"),
                   p({ { "start", "0" }, { "limit", "20" } })),
        signedCall(QStringLiteral("/search"), p({ { "keyword", "a" } })),
    };
}

int connectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    timeval timeout { kSocketTimeoutSeconds, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends one request and reads its whole answer (a head with Content-Length).
bool exchange(int fd, const std::string &request, std::string &buffer)
{
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    buffer.clear();
    size_t headEnd = std::string::npos;
    size_t length = 0;
    char chunk[64 * 1024];
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = buffer.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                if (buffer.compare(0, 12, "HTTP/1.1 200") != 0)
                    return false;
                const size_t at = buffer.find("Content-Length: ");
                if (at == std::string::npos || at > headEnd)
                    return false;
                length = std::stoul(buffer.substr(at + 16));
            }
        }
        if (headEnd != std::string::npos && buffer.size() >= headEnd + 4 + length)
            return true;
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, size_t(n));
    }
}

struct Flood
{
    std::vector<double> ms; // per answered request
    int failed = 0;
    double wallMs = 0;
};

Flood flood(int port, const std::vector<std::string> &calls)
{
    std::vector<std::vector<double>> times(kClients);
    std::atomic<int> failed { 0 };
    std::latch ready(kClients);
    std::latch go(1);
    std::vector<std::thread> clients;
    clients.reserve(kClients);
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            std::string buffer;
            ready.count_down();
            go.wait();
            int fd = -1;
            for (int i = 0; i < kCallsPerClient; ++i) {
                const Clock::time_point start = Clock::now();
                if (fd < 0)
                    fd = connectLoopback(port);
                if (fd < 0 || !exchange(fd, calls[size_t(c + i) % calls.size()], buffer)) {
                    failed += kCallsPerClient - i;
                    break;
                }
                times[size_t(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    ready.wait();
    const Clock::time_point start = Clock::now();
    go.count_down();
    for (std::thread &client : clients)
        client.join();
    Flood result;
    result.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    for (const auto &client : times)
        result.ms.insert(result.ms.end(), client.begin(), client.end());
    result.failed = failed.load();
    std::sort(result.ms.begin(), result.ms.end());
    return result;
}

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t at = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[at];
}

void BM_DemoServiceFlood(benchmark::State &state)
{
    std::vector<std::string> calls = appCalls();
    if (state.range(0) == 0)
        calls.resize(1); // the home rows only
    flood(g_demo->port(), calls); // warm-up: the service's workers and caches
    Flood last;
    std::vector<double> all;
    int failed = 0;
    for (auto _ : state) {
        last = flood(g_demo->port(), calls);
        state.SetIterationTime(last.wallMs / 1000.0);
        all.insert(all.end(), last.ms.begin(), last.ms.end());
        failed += last.failed;
    }
    std::sort(all.begin(), all.end());
    state.counters["median_ms"] = percentile(all, 0.5);
    // The goal: a median under 100 ms on an idle machine (scripts/bench checks it).
    state.counters["ours_per_100ms_median"] = percentile(all, 0.5) / 100.0;
    state.counters["p90_ms"] = percentile(all, 0.9);
    state.counters["p99_ms"] = percentile(all, 0.99);
    state.counters["max_ms"] = all.empty() ? 0 : all.back();
    state.counters["failed"] = failed;
    double load[3] = {};
    if (::getloadavg(load, 3) > 0)
        state.counters["load_avg_1min"] = load[0];
    state.counters["requests_per_s"]
        = benchmark::Counter(double(all.size()), benchmark::Counter::kIsRate);
    if (failed > 0)
        state.SkipWithError("requests failed");
}
BENCHMARK(BM_DemoServiceFlood)
    ->ArgName("mixed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DemoService demo;
    if (!demo.start())
        return 1;
    JXAPIEngineer::sharedInstance().reloadSettings();
    g_demo = &demo;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
