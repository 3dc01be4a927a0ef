#include "comments/CommentsHost.h"
#include "support/DemoService.h"
#include "support/TestUtil.h"
#include "support/widgets/StubShell.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/NotificationCenter.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "gui/comments/JXCommentListModel.h"
#include "gui/comments/JXCommentListView.h"
#include "gui/comments/JXCommentsSection.h"
#include "gui/comments/JXReplyCells.h"
#include "gui/ui/JXColor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

constexpr int kFilm = 1001;
constexpr int kComments = 5000;

double rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression vmRss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    return vmRss.match(QString::fromLatin1(status.readAll())).captured(1).toDouble();
}

// CPU time of the calling (GUI) thread: the work a page costs, not the machine's
// other load nor the wait for the service.
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

bool waitForLoads(CommentsHost &host, int loads)
{
    QElapsedTimer clock;
    clock.start();
    while (host.loads < loads && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return host.loads >= loads;
}

// Places what the last answer added and paints the window, as the next frame does.
void placeAndPaint(QWidget &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.repaint();
}

// Child mode: opens the film's comments and drags to the end page after page, at
// most pages pages; prints one JSON line with the times of every page and the memory.
int loadChild(int pages)
{
    JXAPIEngineer::sharedInstance().reloadSettings();
    JXColor::applyApplicationAppearance();
    Reachability::setShared(std::make_unique<FakeReachability>());
    DeviceProfile::setWindowSize({ 375, 667 });
    CommentsHost host;
    host.resize(375, 667);
    host.show();
    placeAndPaint(host);
    QCoreApplication::processEvents();
    const double rssBefore = rssKiB();

    QJsonArray times;
    double start = threadCpuMs();
    host.section->setFilm(QString::number(kFilm), QStringLiteral("0"), 0);
    if (!waitForLoads(host, 1))
        return 1;
    placeAndPaint(host);
    times.append(threadCpuMs() - start);
    while (!host.section->noloadmorecomment() && times.size() < pages) {
        const int loads = host.loads;
        start = threadCpuMs();
        // Layout passes may come in turns before the range is final.
        QScrollBar *bar = host.scroll->verticalScrollBar();
        for (int turn = 0; turn < 1000 && !host.section->isLoading() && host.loads == loads;
             ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            bar->setValue(bar->maximum());
            host.section->loadMoreIfNeeded();
            if (!host.section->isLoading())
                QCoreApplication::processEvents();
        }
        if (!waitForLoads(host, loads + 1)) {
            fprintf(stderr, "page %d did not load (%d comments, loading %d)\n",
                    int(times.size()) + 1, int(host.section->listComment().size()),
                    int(host.section->isLoading()));
            return 2;
        }
        placeAndPaint(host);
        times.append(threadCpuMs() - start);
    }
    const double rssAfter = rssKiB();
    const auto loaded = double(host.section->listComment().size());
    const QJsonObject report { { "times_ms", times },
                               { "comments", loaded },
                               { "kib_per_comment", (rssAfter - rssBefore) / loaded } };
    printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    fflush(stdout);
    return 0;
}

// How far a run goes: every page unless VOD_BENCH_COMMENT_PAGES stops it sooner
// (a slow list would take hours to reach page 455).
int maxPages()
{
    const int pages = qEnvironmentVariableIntValue("VOD_BENCH_COMMENT_PAGES");
    return pages > 0 ? pages : kComments;
}

// 5,000 comments on one film, loaded ten at a time as the user drags the list to
// its end, each in a fresh process so its memory is the comments' own. A page's
// cost is the GUI thread's CPU time from the drag to the painted frame. Page 1 is
// the opening one (with the top comments); "page1_ms" is the median of pages 2 to
// 42 and "page450_ms" of pages 430 to 470 (wide windows: a busy machine's noise).
void BM_CommentsPageAfterPage(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--child"), QString::number(maxPages()) });
        if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0) {
            state.SkipWithError(
                qPrintable(QStringLiteral("the loading child failed (%1)").arg(child.exitCode())));
            return;
        }
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        const QJsonObject report = QJsonDocument::fromJson(lines.last()).object();
        if (qEnvironmentVariableIsSet("VOD_BENCH_COMMENT_PAGES"))
            fprintf(stderr, "%s\n", lines.last().constData()); // every page's time
        QList<double> times;
        for (const QJsonValue &value : report.value(QLatin1String("times_ms")).toArray())
            times.append(value.toDouble());
        if (times.size() < 470) {
            state.SkipWithError("fewer than 470 pages loaded");
            return;
        }
        const double first = median(times.mid(1, 41));
        const double later = median(times.mid(429, 41));
        double total = 0;
        for (double ms : times)
            total += ms;
        state.SetIterationTime(total / 1000.0);
        state.counters["comments"] = report.value(QLatin1String("comments")).toDouble();
        state.counters["page1_ms"] = first;
        state.counters["page450_ms"] = later;
        state.counters["page450_per_page1"] = later / first;
        state.counters["kib_per_comment"]
            = report.value(QLatin1String("kib_per_comment")).toDouble();
    }
}
// Every comment record registers with the notification centre for its life: N
// records registering and then going, one by one, in milliseconds. Linear in N.
void BM_CommentRecordsRegisterAndGo(benchmark::State &state)
{
    const int records = int(state.range(0));
    for (auto _ : state) {
        NotificationCenter center;
        std::vector<std::unique_ptr<QObject>> observers;
        observers.reserve(size_t(records));
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < records; ++i) {
            observers.push_back(std::make_unique<QObject>());
            center.addObserver(observers.back().get(), QStringLiteral("comment.changed"),
                               [](const QVariant &) {});
        }
        for (const auto &observer : observers)
            center.removeObserver(observer.get());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_CommentRecordsRegisterAndGo)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One comment with 10,000 replies, as /comment/get_detail may answer: the answer's
// records built, the reply list opened under the comment, then "See more" five
// times and the list scrolled. Each step is timed with its layout and paint, in the
// GUI thread's CPU time; "longest_step_ms" is the longest, "pause_per_100ms" the
// same against the goal of no pause over 100 ms, and "kib_per_reply" the memory
// the open thread holds per reply.
// Child mode: one comment with that many replies, as /comment/get_detail may
// answer: the answer's records built, the reply list opened under the comment, then
// "See more" five times and the list scrolled, each step timed with its layout and
// paint in the GUI thread's CPU time; prints one JSON line with the longest step,
// the memory per reply and the rows built.
int repliesChild(int replies)
{
    JXColor::applyApplicationAppearance();
    DeviceProfile::setWindowSize({ 375, 667 });
    QJsonArray answer;
    for (int i = 0; i < replies; ++i)
        answer.append(QJsonObject { { "id", QString::number(100000 + i) },
                                    { "user_name", QStringLiteral("Người xem %1").arg(i) },
                                    { "comment", QStringLiteral("Trả lời số %1, phim hay").arg(i) },
                                    { "publish_time", 1700000000 + i },
                                    { "likes", "0" } });
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto *view = new JXCommentListView;
    scroll.setWidget(view);
    scroll.resize(375, 667);
    scroll.show();
    view->model()->append(*JXCommentObject::createListDataFromListDict(QJsonArray {
        QJsonObject { { "id", "c1" }, { "comment", "Hay" }, { "total_reply", replies } } }));
    placeAndPaint(scroll);
    const double rssBefore = rssKiB();
    QJsonArray steps;
    double longest = 0;
    const auto step = [&](const std::function<void()> &work) {
        const double start = threadCpuMs();
        work();
        placeAndPaint(scroll);
        const double took = threadCpuMs() - start;
        steps.append(took);
        longest = std::max(longest, took);
    };
    std::shared_ptr<JXCommentObject> record = view->model()->comment(0);
    const QJsonObject detail { { "data", answer } };
    step([&] { record->setListSubCommentFromAnswer(detail); });
    step([&] {
        record->setIsExpanding(true);
        view->refreshRow(0);
    });
    for (int more = 0; more < 5; ++more)
        step([&] {
            if (JXCommentReplyPanel *panel = view->replyPanel(0))
                panel->showMoreReplies();
        });
    step([&] { scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum()); });
    const QJsonObject report {
        { "steps_ms", steps },
        { "longest_ms", longest },
        { "kib_per_reply", (rssKiB() - rssBefore) / replies },
        { "rows", view->replyPanel(0) ? double(view->replyPanel(0)->replyCells().size()) : 0 }
    };
    printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    fflush(stdout);
    return 0;
}

// 10,000 replies under one comment, each run in a fresh process so its memory and
// its first-time costs are its own: "longest_step_ms" is the longest GUI step,
// "pause_per_100ms" the same against the goal of no pause over 100 ms, and
// "kib_per_reply" the memory the open thread holds per reply.
void BM_RepliesOf10000(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--replies"), QString::number(state.range(0)) });
        if (!child.waitForFinished(10 * 60 * 1000) || child.exitCode() != 0) {
            state.SkipWithError("the replies child failed");
            return;
        }
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        const QJsonObject report = QJsonDocument::fromJson(lines.last()).object();
        if (qEnvironmentVariableIsSet("VOD_BENCH_STEPS"))
            fprintf(stderr, "%s\n", lines.last().constData()); // every step's time
        const double longest = report.value(QLatin1String("longest_ms")).toDouble();
        state.SetIterationTime(longest / 1000.0);
        state.counters["longest_step_ms"] = longest;
        state.counters["pause_per_100ms"] = longest / 100.0;
        state.counters["kib_per_reply"] = report.value(QLatin1String("kib_per_reply")).toDouble();
        state.counters["reply_rows"] = report.value(QLatin1String("rows")).toDouble();
    }
}
BENCHMARK(BM_RepliesOf10000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_CommentsPageAfterPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StubShell shell;
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return loadChild(QString::fromLatin1(argv[2]).toInt());
    if (argc == 3 && qstrcmp(argv[1], "--replies") == 0)
        return repliesChild(QString::fromLatin1(argv[2]).toInt());

    DemoService demo;
    if (!demo.start() || !demo.setComments(kFilm, kComments))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
