#include "comments/CommentsHost.h"
#include "support/DemoService.h"
#include "support/TestUtil.h"
#include "support/widgets/StubShell.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/NotificationCenter.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/net/NetworkPolicy.h"
#include "gui/comments/JXCommentListModel.h"
#include "gui/comments/JXCommentListView.h"
#include "gui/comments/JXCommentsSection.h"
#include "gui/comments/JXReplyCells.h"
#include "gui/ui/style/JXColor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <optional>
#include <utility>

namespace {

constexpr int kFilm = 1001;
constexpr int kComments = 5000;
constexpr int kRepliesFilm = 1002; // its newest comment has kReplies replies
constexpr int kReplies = 10000;
constexpr int kPageFilm = 1003; // its first page holds every one of its comments
constexpr int kPageComments = 30000;

double rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression vmRss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    return vmRss.match(QString::fromLatin1(status.readAll())).captured(1).toDouble();
}

// The heap in use over every thread's arena (records are made on workers): what the
// program holds. The resident size also counts what was freed and not yet given back,
// and falls when it is, so a difference of two can even be negative.
double heapKiB()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return 0;
    malloc_info(0, out);
    fclose(out);
    const QByteArray xml(text, qsizetype(size));
    free(text);
    // The totals over the arenas follow the last one.
    const QString totals = QString::fromLatin1(xml.mid(xml.lastIndexOf("</heap>")));
    const auto bytes = [&totals](const char *tag, const char *type) {
        const QRegularExpression field(
            QStringLiteral("<%1 type=\"%2\"[^>]* size=\"(\\d+)\"").arg(tag, type));
        return field.match(totals).captured(1).toDouble();
    };
    const double held = bytes("system", "current") - bytes("total", "fast") - bytes("total", "rest")
        + bytes("total", "mmap");
    return held / 1024.0;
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

// Runs this program in a child mode, each time afresh so its memory and first-time
// costs are its own, and gives the JSON line it printed last (also on the terminal
// when echo names a variable that is set); on a failure the benchmark is skipped.
std::optional<QJsonObject> childReport(benchmark::State &state, const QStringList &arguments,
                                       int minutes, const char *echo)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(minutes * 60 * 1000) || child.exitCode() != 0) {
        state.SkipWithError(qPrintable(QStringLiteral("the child %1 failed (%2)")
                                           .arg(arguments.first())
                                           .arg(child.exitCode())));
        return std::nullopt;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    if (qEnvironmentVariableIsSet(echo))
        fprintf(stderr, "%s\n", lines.last().constData());
    return QJsonDocument::fromJson(lines.last()).object();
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
        // Every page's time shows with VOD_BENCH_COMMENT_PAGES.
        const std::optional<QJsonObject> report
            = childReport(state, { QStringLiteral("--child"), QString::number(maxPages()) }, 30,
                          "VOD_BENCH_COMMENT_PAGES");
        if (!report)
            return;
        QList<double> times;
        for (const QJsonValue &value : report->value(QLatin1String("times_ms")).toArray())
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
        state.counters["comments"] = report->value(QLatin1String("comments")).toDouble();
        state.counters["page1_ms"] = first;
        state.counters["page450_ms"] = later;
        state.counters["page450_per_page1"] = later / first;
        state.counters["kib_per_comment"]
            = report->value(QLatin1String("kib_per_comment")).toDouble();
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

// Watches the GUI thread in wall time. A timer asks to run every millisecond: the
// longest gap between two of its runs is the longest the window could not answer,
// whatever kept it (work of this program; the machine's other load counts too). It
// also sees the frames: a change is on screen with the first paint that ends after
// the last layout pass; and the comment answers: when the last one arrived.
class FrameWatch : public QObject
{
public:
    FrameWatch()
    {
        m_clock.start();
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        m_tick.start();
        qApp->installEventFilter(this);
        connect(&NetworkPolicy::shared(), &QNetworkAccessManager::finished, this,
                [this](QNetworkReply *reply) {
                    if (reply->url().path().contains(QLatin1String("comment/")))
                        m_arrival = now();
                });
    }

    // A step starts: the user's action follows at once.
    void begin()
    {
        tick();
        m_start = now();
        m_longest = 0;
        m_longestCpu = 0;
        m_arrival = -1;
        m_shownAt = -1;
        m_lastLayout = m_start;
    }

    // Runs the event loop until done holds and the frame after the last layout pass
    // is painted, with nothing laid out or painted for 100 ms after it; false after
    // 60 s. A step that lays out or paints nothing is shown when it ends.
    bool waitShown(const std::function<bool()> &done)
    {
        while (now() - m_start < 60000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (!done())
                continue;
            // What the last events asked to lay out is laid out now, as the loop would.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (now() - std::max(m_lastLayout, m_shownAt) < 100)
                continue;
            if (m_shownAt < 0)
                m_shownAt = m_lastLayout;
            return true;
        }
        return false;
    }

    // From the action, and from the last comment answer's arrival (the action when
    // none came), to the rows on screen.
    double actionToShownMs() const { return m_shownAt - m_start; }
    double arrivalToShownMs() const { return m_shownAt - (m_arrival < 0 ? m_start : m_arrival); }
    double longestPauseMs() const { return m_longest; }
    // The GUI thread's CPU time in that pause: the rest of it was the machine's load.
    double longestPauseCpuMs() const { return m_longestCpu; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            m_lastLayout = now();
            m_shownAt = -1;
        } else if (event->type() == QEvent::Paint) {
            m_painted = true;
        }
        return false;
    }

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    void tick()
    {
        const double at = now();
        const double cpu = threadCpuMs();
        if (at - m_lastTick > m_longest) {
            m_longest = at - m_lastTick;
            m_longestCpu = cpu - m_lastCpu;
        }
        m_lastTick = at;
        m_lastCpu = cpu;
        if (std::exchange(m_painted, false) && m_shownAt < 0)
            m_shownAt = at;
    }

    QElapsedTimer m_clock;
    QTimer m_tick;
    double m_start = 0;
    double m_lastTick = 0;
    double m_lastCpu = 0;
    double m_longest = 0;
    double m_longestCpu = 0;
    double m_arrival = -1;
    double m_shownAt = -1;
    double m_lastLayout = 0;
    bool m_painted = false;
};

// The comments host as the user has it: a phone window, signed in (replies need it).
struct ShownHost
{
    ShownHost()
    {
        JXAPIEngineer::sharedInstance().reloadSettings();
        JXColor::applyApplicationAppearance();
        Reachability::setShared(std::make_unique<FakeReachability>());
        DeviceProfile::setWindowSize({ 375, 667 });
        JXUserObject::sharedInstance().setUserIsLoginWithDict(
            QJsonObject { { "access_token", "tok-demo-101" },
                          { "userId", "101" },
                          { "username", "demo" },
                          { "fullname", "Demo User" } });
        host.resize(375, 667);
        host.show();
        placeAndPaint(host);
        QCoreApplication::processEvents();
    }
    void scrollTo(int y) { host.scroll->verticalScrollBar()->setValue(y); }
    int contentY(QWidget *widget, int y = 0) const
    {
        return widget->mapTo(host.scroll->widget(), QPoint(0, y)).y();
    }

    CommentsHost host;
    FrameWatch watch;
};

// The longest pause of each kind of step, and of all, with its CPU time.
struct Pauses
{
    void take(const QString &step, const FrameWatch &watch)
    {
        const double pause = watch.longestPauseMs();
        byStep[step] = std::max(byStep.value(step).toDouble(), pause);
        if (pause > longest) {
            longest = pause;
            longestCpu = watch.longestPauseCpuMs();
        }
    }
    QJsonObject byStep;
    double longest = 0;
    double longestCpu = 0;
};

// What both wall-time children report: the step's time is the longest pause.
void reportPauses(benchmark::State &state, const QJsonObject &report)
{
    const double longest = report.value(QLatin1String("longest_pause_ms")).toDouble();
    state.SetIterationTime(longest / 1000.0);
    for (const char *key :
         { "open_ms", "open_from_press_ms", "longest_pause_ms", "longest_pause_cpu_ms" })
        state.counters[key] = report.value(QLatin1String(key)).toDouble();
    state.counters["pause_per_100ms"] = longest / 100.0;
}

void printReport(const QJsonObject &report)
{
    printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    fflush(stdout);
}

// Child mode: the film whose newest comment has that many replies, opened as the user
// does (the answer through the demo service), then "See more" pressed presses times,
// the list dragged to the button before each press as the user must. Each step is
// timed in wall time to the rows on screen, with the longest pause of the window in
// it; prints one JSON line.
int repliesChild(int replies, int presses)
{
    ShownHost shown;
    CommentsHost &host = shown.host;
    FrameWatch &watch = shown.watch;
    JXCommentListView *view = host.section->listView();
    watch.begin();
    host.section->setFilm(QString::number(kRepliesFilm), QStringLiteral("0"), 0);
    if (!watch.waitShown([&] { return host.loads > 0; }))
        return 1;
    int row = 0;
    while (row < view->count()
           && view->model()->comment(row)->getTotalReplyComment() != QString::number(replies))
        ++row;
    if (row == view->count())
        return 2;
    shown.scrollTo(shown.contentY(view, view->rowRect(row).top()));
    QCoreApplication::processEvents();
    const double heapBefore = heapKiB();

    watch.begin();
    view->clickShowReply(row);
    const auto shownReplies = [&] {
        JXCommentReplyPanel *panel = view->replyPanel(row);
        return panel ? replies - panel->hiddenReplies() : 0;
    };
    if (!watch.waitShown([&] { return shownReplies() > 0; }))
        return 3;
    const double openMs = watch.arrivalToShownMs();
    const double openFromPressMs = watch.actionToShownMs();
    Pauses pauses;
    pauses.take(QStringLiteral("open"), watch);

    QJsonArray steps;
    double heapWarm = 0;
    int shownWarm = 0;
    double slowestPress = 0;
    for (int press = 0; press < presses && shownReplies() < replies; ++press) {
        QPushButton *more = view->replyPanel(row)->buttonMore();
        watch.begin();
        host.scroll->ensureWidgetVisible(more, 0, 0);
        if (!watch.waitShown([] { return true; }))
            return 4;
        pauses.take(QStringLiteral("drag"), watch);
        const int before = shownReplies();
        watch.begin();
        more->click();
        if (!watch.waitShown([&] { return shownReplies() > before; }))
            return 5;
        steps.append(watch.actionToShownMs());
        if (press == 1) { // what the opening left (its answer) is freed by now
            heapWarm = heapKiB();
            shownWarm = shownReplies();
        }
        slowestPress = std::max(slowestPress, watch.actionToShownMs());
        pauses.take(QStringLiteral("see_more"), watch);
    }
    const double heapAfter = heapKiB();
    const int last = shownReplies();
    printReport({ { "open_ms", openMs },
                  { "open_from_press_ms", openFromPressMs },
                  { "see_more_ms", steps },
                  { "slowest_see_more_ms", slowestPress },
                  { "longest_pause_ms", pauses.longest },
                  { "longest_pause_cpu_ms", pauses.longestCpu },
                  { "pauses_ms", pauses.byStep },
                  { "shown", last },
                  { "kib_per_shown_reply",
                    last > shownWarm ? (heapAfter - heapWarm) / (last - shownWarm) : 0.0 },
                  { "kib_per_reply", (heapAfter - heapBefore) / replies } });
    return 0;
}

// 10,000 replies under one comment, opened and shown 20 more at a time with "See
// more" 150 times, in a fresh process so its memory and first-time costs are its own.
// "open_ms" is the wall time from the replies' answer to the rows on screen,
// "slowest_see_more_ms" the slowest press to its rows, "longest_pause_ms" the longest
// the window could not answer in any step (with "pause_per_100ms" against the goal
// of none over 100 ms, and "longest_pause_cpu_ms" the GUI thread's CPU time in it: the
// rest was the machine's load); "kib_per_shown_reply" is the heap a press adds per
// reply it shows (from the second press: the opening's answer is freed over the
// first), "kib_per_reply" the open thread's heap per reply.
void BM_RepliesOf10000(benchmark::State &state)
{
    for (auto _ : state) {
        // Every press's time shows with VOD_BENCH_STEPS.
        const std::optional<QJsonObject> report
            = childReport(state,
                          { QStringLiteral("--replies"), QString::number(state.range(0)),
                            QString::number(state.range(1)) },
                          60, "VOD_BENCH_STEPS");
        if (!report)
            return;
        reportPauses(state, *report);
        for (const char *key : { "slowest_see_more_ms", "kib_per_shown_reply", "kib_per_reply" })
            state.counters[key] = report->value(QLatin1String(key)).toDouble();
        state.counters["shown_replies"] = report->value(QLatin1String("shown")).toDouble();
    }
}
BENCHMARK(BM_RepliesOf10000)
    ->Args({ kReplies, 150 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Child mode: the film whose one page holds that many comments (a service that
// ignores the limit), opened; then the list dragged to its middle and to its end.
// Each step timed in wall time to the rows on screen, with the window's longest
// pause; prints one JSON line.
int pageChild(int comments)
{
    ShownHost shown;
    CommentsHost &host = shown.host;
    FrameWatch &watch = shown.watch;
    JXCommentListView *view = host.section->listView();
    const double heapBefore = heapKiB();
    watch.begin();
    host.section->setFilm(QString::number(kPageFilm), QStringLiteral("0"), 0);
    if (!watch.waitShown([&] { return view->count() >= comments; }))
        return 1;
    const double openMs = watch.arrivalToShownMs();
    const double openFromPressMs = watch.actionToShownMs();
    Pauses pauses;
    pauses.take(QStringLiteral("open"), watch);
    const double heapAfter = heapKiB();
    QJsonArray drags;
    for (const double share : { 0.5, 1.0 }) {
        watch.begin();
        QScrollBar *bar = host.scroll->verticalScrollBar();
        bar->setValue(int(bar->maximum() * share));
        if (!watch.waitShown([] { return true; }))
            return 2;
        drags.append(watch.actionToShownMs());
        pauses.take(QStringLiteral("drag"), watch);
    }
    printReport({ { "open_ms", openMs },
                  { "open_from_press_ms", openFromPressMs },
                  { "drags_ms", drags },
                  { "longest_pause_ms", pauses.longest },
                  { "longest_pause_cpu_ms", pauses.longestCpu },
                  { "pauses_ms", pauses.byStep },
                  { "comments", view->count() },
                  { "kib_per_comment", (heapAfter - heapBefore) / view->count() } });
    return 0;
}

// One answer of 30,000 comments (a service that ignores the page's limit), in a fresh
// process: "open_ms" is the wall time from the answer's arrival to the rows on
// screen, "longest_pause_ms" the longest the window could not answer while it came
// and while the list was dragged to its middle and its end ("pause_per_100ms"
// against the goal of none over 100 ms, "longest_pause_cpu_ms" the GUI thread's CPU
// time in it).
void BM_CommentPageOf30000(benchmark::State &state)
{
    for (auto _ : state) {
        const std::optional<QJsonObject> report
            = childReport(state, { QStringLiteral("--page"), QString::number(state.range(0)) }, 10,
                          "VOD_BENCH_STEPS");
        if (!report)
            return;
        reportPauses(state, *report);
        state.counters["comments_shown"] = report->value(QLatin1String("comments")).toDouble();
        state.counters["kib_per_page_comment"]
            = report->value(QLatin1String("kib_per_comment")).toDouble();
    }
}
BENCHMARK(BM_CommentPageOf30000)
    ->Arg(kPageComments)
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
    if (argc == 4 && qstrcmp(argv[1], "--replies") == 0)
        return repliesChild(QString::fromLatin1(argv[2]).toInt(),
                            QString::fromLatin1(argv[3]).toInt());
    if (argc == 3 && qstrcmp(argv[1], "--page") == 0)
        return pageChild(QString::fromLatin1(argv[2]).toInt());

    DemoService demo;
    if (!demo.start() || !demo.setComments(kFilm, kComments)
        || !demo.setComments(kRepliesFilm, 30, kReplies)
        || !demo.setComments(kPageFilm, kPageComments, 0, kPageComments))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
