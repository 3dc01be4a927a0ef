// The whole program as a user runs it (the delegate, the tab frame, the film's page
// and the player screen in one window, against the demo service), each measurement
// in a fresh process of its own (this program in child mode) drawing to the X server
// the benchmarks run on, side by side with its anchor in the same run: the process's
// start, the film opened by a push payload and Play pressed as soon as it takes
// clicks, to the picture first painted, against gst-launch's playbin drawing to X at
// the same size; the start to the first poster painted, and to it fully shown once
// its fade-in has ended, against a bare window in a program of its own; memory and
// CPU while playing 720p against playbin drawing to X; memory over many openings of
// the player; CPU and picture requests over a minute at rest on Home (with pictures,
// beside a fixed load, and with every picture failing) and on the offline Library;
// private memory at rest on Home against a bare window; and the splash's fade over
// ten launches, the worst of them counting.
#include "journeys/JourneySteps.h"
#include "player/SpinLoop.h"
#include "support/DemoService.h"
#include "support/widgets/JourneyDriver.h"

#include "core/application/PlaybackWarmUp.h"
#include "core/base/HeapRelease.h"
#include "core/base/Navigator.h"
#include "core/device/DeviceProfile.h"
#include "core/player/MoviePlayer.h"
#include "core/player/PlayerSession.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXFilmObject.h"
#include "gui/app/AppDelegate.h"
#include "gui/app/LoadingViewController.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/VideoSurface.h"
#include "gui/ui/pictures/ImageLoader.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "BenchFixtures.h"
#include "BenchMeters.h"
#include "BusyLoad.h"
#include "GuiHeartbeat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

DemoService *g_demo = nullptr;
QString g_signedInHome; // a data root the demo user is signed in on

const QString kFilmId = QStringLiteral("1001"); // an MP4 film, "The Silent River"
const QString kHlsFilmId = QStringLiteral("1003"); // an HLS film, "The Broken Kingdom"
const char kMp4[] = "/media/sample.mp4";
const char kHls[] = "/media/hls/index.m3u8";
const char kMp4_720[] = "/media/sample-720p.mp4";

// The splash's own length, and its fade: it shows that long whatever the launch
// has to do, and covers the window (taking clicks) until its fade has ended, so no
// film can be opened before.
constexpr double kSplashMs = 3000;
constexpr double kSplashFadeMs = 500;
// Playing 720p: both sides play this long before, then over, the measured window.
constexpr int kSettleMs = 1000;
constexpr int kWindowMs = 3000;
int playWindowMs()
{
    const int ms = qEnvironmentVariableIntValue("VOD_BENCH_PLAY_WINDOW_MS");
    return ms > 0 ? ms : kWindowMs;
}
constexpr int kCycles = 200;
constexpr int kEarlyCycles = 20;
// At rest: the program settles this long, then its CPU is read over the window,
// which sees two of the loader's back-offs (30 s, then 60 s) begin; VOD_BENCH_QUICK
// shortens it for a quick pass.
constexpr int kRestSettleMs = 3000;
int restWindowMs()
{
    return qEnvironmentVariableIsSet("VOD_BENCH_QUICK") ? 10000 : 62000;
}
// The splash's fade: this many launches, the longest stall over all of them counts.
constexpr int kFadeLaunches = 10;
constexpr int kOfflineRows = 1000;
const QString kPictures = QStringLiteral("/media/posters/*");
// The first poster against the bare window: rounds of each, after a warming round.
constexpr int kPosterRounds = 7;
// The poster's first frame is held to this many bare windows' first paints, and the
// poster fully shown to that and the fade.
constexpr double kFirstPaintGoal = 1.5;
// Memory at rest: the program stays on Home this long after its first poster, the
// splash gone.
constexpr int kIdleSettleMs = 3000;

// ---- child side: the program, driven as a user drives it -------------------------

// Lets the program run, without polling, for ms milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

JourneyDriver::Launch launchAt(bool tablet)
{
    JourneyDriver::Launch how;
    how.tablet = tablet;
    if (!tablet)
        how.phoneSize = QSize(375, 667);
    return how;
}

// Whether the splash is still there: it takes clicks until its fade has ended.
bool splashShows(JourneyDriver &app)
{
    const QList<QWidget *> widgets = app.window()->findChildren<QWidget *>();
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget *widget) {
        return widget->inherits("LoadingViewController") && widget->isVisible();
    });
}

// Takes the splash away as soon as it shows, for the runs that time the program's
// own work without it.
class SplashRemover : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("LoadingViewController"))
            QTimer::singleShot(0, static_cast<QWidget *>(watched), &QWidget::hide);
        return false;
    }
};

// When a poster (or any picture of Home) was first painted where the user sees it:
// once a paint of Home, the splash not over it, has handed a picture to a view to
// draw (a picture merely loaded, the account's avatar say, is not on Home). A poster
// fades in over half a second from there: that first paint is the fade's first
// frame, and the poster is fully shown once a paint of Home has drawn a fade's end.
class FirstPosterWatch : public QObject
{
public:
    double paintedAt = 0; // the fade's first frame
    double fullyShownAt = 0;
    QEventLoop *until = nullptr; // left once the poster is fully shown
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("LoadingViewController"))
            m_splash = static_cast<QWidget *>(watched);
        if (fullyShownAt > 0 || m_checking || event->type() != QEvent::Paint
            || !watched->isWidgetType() || (m_splash && m_splash->isVisible()))
            return false;
        for (auto *widget = static_cast<QWidget *>(watched); widget;
             widget = widget->parentWidget()) {
            if (widget->inherits("JXFeatureViewController")) {
                // Looked at once this round of paints has ended.
                m_checking = true;
                const int before = ImageLoader::sharedInstance().picturesHandedOut();
                QTimer::singleShot(0, this, [this, before] { roundPainted(before); });
                break;
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_splash;
    bool m_checking = false;

    void roundPainted(int handedOutBefore)
    {
        m_checking = false;
        const double now = monotonicMs();
        if (paintedAt <= 0 && ImageLoader::sharedInstance().picturesHandedOut() > handedOutBefore)
            paintedAt = now;
        if (paintedAt > 0 && JXFilmCollectionViewCell::fadesEnded() > 0) {
            fullyShownAt = now;
            if (until)
                until->quit();
        }
    }
};

// The program started on the prepared data root (the demo service the parent
// runs), the film's page opened as a link to the film opens it (on the tablet it
// shows in a popover over Home).
QWidget *launchToFilmPage(JourneyDriver &app, bool tablet, const QString &filmId)
{
    if (!app.relaunch(launchAt(tablet)))
        return nullptr;
    Navigator::current().openFilm(filmId);
    // Shown, and its film's answer in: a click on Play before that does nothing.
    // The splash takes clicks until its fade has ended.
    QPointer<JXFilmDetailViewController> page;
    spinUntil(
        [&] {
            const QList<QWidget *> widgets = app.window()->findChildren<QWidget *>();
            for (QWidget *widget : widgets) {
                if (widget->inherits("LoadingViewController") && widget->isVisible())
                    return false;
            }
            const auto pages = app.window()->findChildren<JXFilmDetailViewController *>();
            for (JXFilmDetailViewController *shown : pages) {
                if (shown->isVisible() && shown->detailFilm() && !shown->isLoading())
                    page = shown;
            }
            return !page.isNull();
        },
        30000);
    return page;
}

// The page's play button once it stays put (the page may still be sliding in).
// Looked up among the page's widgets: the driver takes the border drawn over the
// tablet's popover for something covering it.
Sighting steadyPlayButton(JourneyDriver &app, QWidget *page)
{
    QPointer<QWidget> scope(page);
    Sighting button;
    QPoint before(-1, -1);
    spinUntil(
        [&] {
            if (!scope || !app.window())
                return false;
            button = {};
            const QList<QWidget *> widgets = scope->findChildren<QWidget *>();
            for (QWidget *widget : widgets) {
                if (widget->accessibleName() == QLatin1String("Play") && widget->isVisible()) {
                    button.widget = widget;
                    button.rect = widget->rect();
                }
            }
            const QPoint at = button ? button.widget->mapTo(app.window(), button.rect.center())
                                     : QPoint(-1, -1);
            const bool still = button && at == before;
            before = at;
            return still;
        },
        30000, 20);
    return button;
}

// A click on the page's play button: the player screen, or null.
JXPlayerViewController *openPlayer(JourneyDriver &app, QWidget *page)
{
    const Sighting play = steadyPlayButton(app, page);
    if (!play)
        return nullptr;
    const QPoint at = play.widget->mapTo(app.window(), play.rect.center());
    const QWidget *hit = app.window()->childAt(at);
    const QByteArray reached = hit ? hit->metaObject()->className() : "nothing";
    app.click(play);
    auto *player
        = qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
    if (!player)
        fprintf(stderr, "bench_app: the click on Play at %d,%d reached %s\n", at.x(), at.y(),
                reached.constData());
    return player;
}

// A child's failure, said on its error output for the bench's log.
int failed(const char *why)
{
    fprintf(stderr, "bench_app: %s\n", why);
    return 1;
}

bool waitForPicture(JourneyDriver &app)
{
    return spinUntil([&] { return app.showsVideoPicture(); }, 30000, 1);
}

// The program's window, once it shows.
QWidget *shownWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->windowHandle())
            return window;
    }
    return nullptr;
}

// A user pressing the film page's Play as soon as it takes clicks: looked at every
// millisecond, pressed once the page has its film and the button is what lies
// under the pointer (not the splash, not a page still sliding over it), and pressed
// again until the player opens. Also notes when the splash went.
class PlayPresser : public QObject
{
public:
    double splashGoneAt = 0;
    double clickedAt = 0;

    PlayPresser()
    {
        m_poll.setTimerType(Qt::PreciseTimer);
        m_poll.setInterval(1);
        connect(&m_poll, &QTimer::timeout, this, &PlayPresser::look);
        m_poll.start();
    }

private:
    void look()
    {
        QWidget *window = shownWindow();
        if (!window)
            return;
        if (!window->findChildren<JXPlayerViewController *>().isEmpty()) {
            m_poll.stop();
            return;
        }
        const QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (widget->inherits("LoadingViewController") && widget->isVisible())
                return;
        }
        if (splashGoneAt <= 0)
            splashGoneAt = monotonicMs();
        const auto pages = window->findChildren<JXFilmDetailViewController *>();
        for (JXFilmDetailViewController *page : pages) {
            if (!page->isVisible() || !page->detailFilm() || page->isLoading())
                continue;
            const QList<QWidget *> controls = page->findChildren<QWidget *>();
            for (QWidget *button : controls) {
                if (button->accessibleName() != QLatin1String("Play") || !button->isVisible()
                    || !button->isEnabled())
                    continue;
                const QPoint at = button->mapTo(window, button->rect().center());
                const QWidget *hit = window->childAt(at);
                if (hit != button && !button->isAncestorOf(hit))
                    continue;
                clickedAt = monotonicMs();
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                return;
            }
        }
    }

    QTimer m_poll;
};

// Whether a painted picture holds one: a tenth of its pixels, read on a grid, lit
// (black bars, a black or empty frame hold none).
bool holdsPicture(const QImage &image)
{
    if (image.isNull())
        return false;
    constexpr int kGrid = 32;
    int lit = 0;
    for (int gx = 0; gx < kGrid; ++gx) {
        for (int gy = 0; gy < kGrid; ++gy) {
            const QRgb pixel = image.pixel(gx * (image.width() - 1) / (kGrid - 1),
                                           gy * (image.height() - 1) / (kGrid - 1));
            lit += qGray(pixel) > 40 ? 1 : 0;
        }
    }
    return lit * 10 >= kGrid * kGrid;
}

// When the player's surface first painted a picture the user sees (the paint over, so
// handed to the window system, the surface on screen, and what it painted lit), and
// the size it is drawn at.
class PictureWatch : public QObject
{
public:
    double paintedAt = 0;
    QSize drawn;
    QEventLoop *until = nullptr;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || m_checking || event->type() != QEvent::Paint)
            return false;
        auto *surface = qobject_cast<VideoSurface *>(watched);
        if (!surface || surface->videoRect().isEmpty() || surface->visibleRegion().isEmpty())
            return false;
        m_seen = true;
        QPointer<VideoSurface> painted(surface);
        QTimer::singleShot(0, this, [this, painted] {
            const double at = monotonicMs();
            if (!painted) {
                m_seen = false;
                return;
            }
            // What this paint drew: the surface alone, without the controls over it.
            const QRect picture = painted->videoRect();
            QImage drawnPicture(picture.size(), QImage::Format_RGB32);
            drawnPicture.fill(Qt::black);
            m_checking = true;
            painted->render(&drawnPicture, QPoint(), QRegion(picture), QWidget::RenderFlags());
            m_checking = false;
            if (!holdsPicture(drawnPicture)) {
                m_seen = false; // a black or empty frame: the next paint may hold one
                return;
            }
            drawn = picture.size();
            paintedAt = at;
            if (until)
                until->quit();
        });
        return false;
    }

private:
    bool m_seen = false;
    bool m_checking = false;
};

bool runWatched(QObject *watch, QEventLoop &loop, const QVariantMap &options = {});

// Launched with a push payload that opens the film, Play pressed as soon as it
// takes clicks: prints when the splash had gone, when Play was pressed and when the
// picture was first painted (on the system-wide clock), and the size it is drawn at.
int firstFrameChild(const QString &filmId, bool withSplash)
{
    SplashRemover remover;
    if (!withSplash)
        qApp->installEventFilter(&remover);
    PlayPresser presser;
    PictureWatch watch;
    QEventLoop loop;
    watch.until = &loop;
    QVariantMap payload { { QStringLiteral("object_ids"), QStringList { filmId } } };
    if (!runWatched(&watch, loop,
                    { { AppDelegate::kLaunchOptionsRemoteNotificationKey, payload } }))
        return failed("no launch");
    if (watch.paintedAt <= 0 || presser.clickedAt <= 0)
        return failed(presser.clickedAt <= 0 ? "Play never took a click" : "no picture");
    printf("APP_FIRST_FRAME %.3f %.3f %.3f %d %d\n", presser.splashGoneAt, presser.clickedAt,
           watch.paintedAt, watch.drawn.width(), watch.drawn.height());
    fflush(stdout);
    return 0;
}

// Plays the film's 720p stream, chosen as a user does (the controls' quality
// button, its 720 row), and prints the process's memory and CPU share over a
// window of play, the size the picture is drawn at and the paints per second.
int playingChild(bool tablet)
{
    JourneyDriver app;
    QWidget *detail = launchToFilmPage(app, tablet, kFilmId);
    QPointer<JXPlayerViewController> player = detail ? openPlayer(app, detail) : nullptr;
    if (!player || !waitForPicture(app))
        return failed(player ? "no picture" : "no player");
    VideoSurface *surface = player->videoSurface();
    Sighting picture;
    picture.widget = surface;
    picture.rect = surface->rect().adjusted(0, 0, 0, -surface->height() / 3);
    app.hover(picture); // the controls come up
    if (!app.click(Target::objectName(QStringLiteral("playerQuality")), player)
        || !app.click(Target::text(QStringLiteral("720"))))
        return failed("no 720 quality to choose");
    MoviePlayer *movie = player->session()->player();
    const auto on720p = [&] {
        return player && movie->contentURL().path().endsWith(QLatin1String(kMp4_720))
            && movie->playbackState() == MoviePlayer::PlaybackStatePlaying
            && app.showsVideoPicture();
    };
    if (!spinUntil(on720p, 30000)) {
        fprintf(stderr, "bench_app: playing %s, state %d, picture %d\n",
                qPrintable(movie->contentURL().toString()), int(movie->playbackState()),
                int(app.showsVideoPicture()));
        return failed("720p did not play");
    }
    runFor(kSettleMs);
    PaintCounter paints;
    surface->installEventFilter(&paints);
    const double playedFrom = movie->currentPlaybackTime();
    const double cpuFrom = processCpuSeconds();
    const double from = monotonicMs();
    runFor(playWindowMs());
    const double seconds = (monotonicMs() - from) / 1000.0;
    const double cpuShare = (processCpuSeconds() - cpuFrom) / seconds;
    const double rss = rssMiB();
    // A window the film did not play through measures nothing.
    if (!on720p() || movie->currentPlaybackTime() - playedFrom < 0.8 * seconds)
        return failed("the film did not play through the window");
    const QSize drawn = surface->videoRect().size();
    printf("APP_PLAYING %.2f %.4f %d %d %.1f\n", rss, cpuShare, drawn.width(), drawn.height(),
           paints.paints / seconds);
    fflush(stdout);
    return 0;
}

// Opens the player from the film's page and closes it with Escape, again and
// again, each time once its picture shows; prints the memory before the first
// opening, after the early cycles and after all of them, and the time a cycle
// took.
int cyclesChild()
{
    JourneyDriver app;
    QWidget *detail = launchToFilmPage(app, false, kFilmId);
    if (!detail)
        return failed("no film page");
    const double before = rssMiB();
    double early = 0;
    const double from = monotonicMs();
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        QPointer<JXPlayerViewController> player = openPlayer(app, detail);
        if (!player || !waitForPicture(app)) {
            fprintf(stderr, "bench_app: cycle %d\n", cycle);
            return failed(player ? "no picture" : "no player");
        }
        app.press(Qt::Key_Escape);
        // Closed: the screen gone, and the film's page on top again.
        if (!spinUntil([&] { return !player; }, 30000))
            return failed("the player did not close");
        if (cycle == kEarlyCycles)
            early = rssMiB();
    }
    const double msPerCycle = (monotonicMs() - from) / kCycles;
    printf("APP_CYCLES %.2f %.2f %.2f %.1f\n", before, early, rssMiB(), msPerCycle);
    fflush(stdout);
    return 0;
}

// The pictures the sign-in run stored on a copy of its data root: gone, so they
// come from the service. Done before the program starts, as its time is measured.
bool dropStoredPictures(const QString &home)
{
    return QDir(home + QStringLiteral("/Caches/images")).removeRecursively();
}

// The program launched on the phone's window as its main() does, with no driver
// polling in between (the anchors have none) and the watch on every event, run until
// the watch leaves the loop or 30 s have passed; false when it did not launch.
bool runWatched(QObject *watch, QEventLoop &loop, const QVariantMap &options)
{
    qApp->installEventFilter(watch);
    QApplication::setApplicationName(QStringLiteral("vod"));
    QApplication::setApplicationVersion(QStringLiteral(VOD_SHORT_VERSION));
    DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    DeviceProfile::setWindowSize(launchAt(false).phoneSize);
    auto delegate = std::make_unique<AppDelegate>();
    const bool launched = delegate->didFinishLaunchingWithOptions(options);
    if (launched) {
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    qApp->removeEventFilter(watch);
    delegate->applicationWillTerminate();
    return launched;
}

// Prints when a poster was first painted on Home where the user sees it, and when a
// poster was fully shown (on the system-wide clock); with the splash, that is once
// it has gone. The pictures come from the service.
int firstPosterChild(bool withSplash)
{
    SplashRemover remover;
    FirstPosterWatch watch;
    QEventLoop loop;
    watch.until = &loop;
    if (!withSplash)
        qApp->installEventFilter(&remover);
    if (!runWatched(&watch, loop))
        return failed("no launch");
    if (watch.fullyShownAt <= 0)
        return failed(watch.paintedAt <= 0 ? "no poster on Home" : "no poster fully shown");
    printf("APP_FIRST_POSTER %.3f %.3f\n", watch.paintedAt, watch.fullyShownAt);
    fflush(stdout);
    return 0;
}

// Downloads whose pictures cannot be fetched, finished, on the data root.
bool seedOfflineRows(const QString &origin)
{
    for (int i = 0; i < kOfflineRows; ++i) {
        JXFilmObject film;
        film.id_film = QString::number(900000 + i);
        film.name_en = QStringLiteral("Offline film %1").arg(i);
        film.name_vi = film.name_en;
        film.thumbImage = origin + QStringLiteral("/media/posters/offline-%1.png").arg(i);
        if (!JXDatabaseHelper::saveDetailFilm(film))
            return false;
        EpisodeRow row;
        row.id_episode = QString::number(90000000 + i);
        row.id_film = film.id_film;
        row.name_en = QStringLiteral("Episode %1").arg(i);
        row.name_vi = row.name_en;
        row.lastDownload = QStringLiteral("1");
        row.isDownloading = QStringLiteral("0");
        row.isDownloaded = QStringLiteral("1");
        row.totalByte = QStringLiteral("1000000");
        if (!JXDatabaseHelper::saveOneEpisode(row, film))
            return false;
    }
    return true;
}

// Home, or Library › Offline with a thousand finished downloads, left alone while
// every picture fails: prints the process's CPU share over the window (percent) and
// the picture requests the loader started in it.
int restChild(const QString &where, const QString &origin)
{
    const bool library = where == QLatin1String("library");
    if (library && !seedOfflineRows(origin))
        return failed("could not store the downloads");
    JourneyDriver app;
    if (!app.relaunch(launchAt(false)) || !spinUntil([&] { return !splashShows(app); }, 30000, 1))
        return failed("no Home");
    if (library
        && (!JourneySteps::openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController")
            || !app.click(Target::text(QStringLiteral("Ngoại tuyến")))
            || !app.waitFor(Target::text(QStringLiteral("1.0MB")))))
        return failed("no Offline page");
    runFor(kRestSettleMs);
    const int asksFrom = ImageLoader::sharedInstance().requestsStarted();
    const double cpuFrom = processCpuSeconds();
    const double from = monotonicMs();
    runFor(restWindowMs());
    const double seconds = (monotonicMs() - from) / 1000.0;
    const double cpuPercent = (processCpuSeconds() - cpuFrom) / seconds * 100.0;
    printf("APP_REST %.3f %d\n", cpuPercent,
           ImageLoader::sharedInstance().requestsStarted() - asksFrom);
    fflush(stdout);
    return 0;
}

// Left on Home for a while once its first poster shows and the splash has gone, as
// a user has it once the launch is over (the splash's pictures and the launch's
// freed memory are let go of when it goes): prints the process's private memory and
// its resident memory. With "warm", the player's decoders load at the launch, as
// they once did, for the figure before.
int idleHomeChild(bool warmAtLaunch)
{
    FirstPosterWatch watch;
    qApp->installEventFilter(&watch);
    JourneyDriver app;
    if (!app.relaunch(launchAt(false)))
        return failed("no launch");
    if (warmAtLaunch)
        PlaybackWarmUp::filmPageOpened();
    if (!spinUntil(
            [&] {
                return watch.paintedAt > 0 && !splashShows(app)
                    && (!warmAtLaunch || PlaybackWarmUp::isFinished());
            },
            30000, 10))
        return failed("no poster on Home");
    qApp->removeEventFilter(&watch);
    runFor(kIdleSettleMs);
    printf("APP_IDLE_HOME %.2f %.2f\n", privateMiB(), rssMiB());
    fflush(stdout);
    return 0;
}

// The GUI thread's CPU seconds so far.
double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Follows the splash's fade from its paints: from the first paint once it hides
// (the picture it takes of itself as the fade starts) to its hiding, the GUI
// thread's CPU, the frames, and the longest gap between two frames beyond the
// fade's own frame interval (a frame the user sees stuck); also the most CPU the
// GUI thread spent within one such gap, which tells the program's own work in a
// stall from a wait (for the X server's reply, or for a core on a busy machine).
class FadeWatch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (done || !watched->inherits("LoadingViewController"))
            return false;
        auto *splash = static_cast<LoadingViewController *>(watched);
        if (event->type() == QEvent::Paint && splash->isHiding()) {
            const double now = monotonicMs();
            if (!fading) {
                fading = true;
                m_cpuFrom = threadCpuSeconds();
                m_interval = splash->fadeFrameInterval();
            } else {
                noteGap(now);
            }
            m_lastFrame = now;
            m_lastFrameCpu = threadCpuSeconds();
            ++frames;
        } else if (event->type() == QEvent::Hide && fading) {
            noteGap(monotonicMs());
            fadeCpuMs = (threadCpuSeconds() - m_cpuFrom) * 1000;
            launchCpuMs = processCpuSeconds() * 1000;
            done = true;
            if (until)
                until->quit();
        }
        return false;
    }

    bool fading = false;
    bool done = false;
    double longestStallMs = 0;
    double busiestStallCpuMs = 0;
    double fadeCpuMs = 0;
    double launchCpuMs = 0; // the whole process's, from its start to the splash gone
    int frames = 0;
    QEventLoop *until = nullptr; // left once the splash has gone

private:
    double m_cpuFrom = 0;
    double m_lastFrame = 0;
    double m_interval = 0;
    double m_lastFrameCpu = 0;

    void noteGap(double now)
    {
        const double late = now - m_lastFrame - m_interval;
        longestStallMs = std::max(longestStallMs, late);
        if (late > 0)
            busiestStallCpuMs
                = std::max(busiestStallCpuMs, (threadCpuSeconds() - m_lastFrameCpu) * 1000);
    }
};

// The launch with its splash, to the splash gone: prints the GUI thread's CPU over
// the fade, the process's CPU from its start, the longest stall of the fade's
// frames, and the frames.
int splashFadeChild()
{
    FadeWatch watch;
    QEventLoop loop;
    watch.until = &loop;
    if (!runWatched(&watch, loop))
        return failed("no launch");
    if (!watch.done)
        return failed("the splash did not fade");
    printf("APP_SPLASH_FADE %.3f %.3f %.3f %d %.3f\n", watch.fadeCpuMs, watch.launchCpuMs,
           watch.longestStallMs, watch.frames, watch.busiestStallCpuMs);
    fflush(stdout);
    return 0;
}

// Signs the demo user in on the data root and quits: the root the others copy.
int signInChild()
{
    JourneyDriver app;
    if (!app.relaunch(launchAt(false)) || !JourneySteps::signIn(app))
        return failed("could not sign in");
    app.quit();
    return 0;
}

// ---- parent side ------------------------------------------------------------------

// Each measurement is one child process timed by the child itself, in milliseconds.
void onceOnItsOwnClock(benchmark::internal::Benchmark *bench)
{
    bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

// What is done to the demo service and the copied data root before the program
// starts: false when it could not be.
using Prepare = std::function<bool(const QString &home)>;

// Runs this program in a child mode on a fresh copy of the signed-in data root,
// against the demo service as the seed has it, prepared; the numbers of its result
// line, empty when it failed. *spawnedAt is when the process was started.
QList<double> runChildOnce(const QStringList &arguments, const QString &resultTag,
                           double *spawnedAt, const Prepare &prepare)
{
    if (!g_demo->reset())
        return {};
    QTemporaryDir home;
    if (!home.isValid()
        || QProcess::execute(
               QStringLiteral("cp"),
               { QStringLiteral("-a"), g_signedInHome + QStringLiteral("/."), home.path() })
            != 0
        || (prepare && !prepare(home.path())))
        return {};
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VOD_HOME"), home.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double startedAt = monotonicMs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (spawnedAt)
        *spawnedAt = startedAt;
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished(3000);
        return {};
    }
    const QRegularExpression line(QStringLiteral("^%1 (.*)$").arg(resultTag),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(child.readAllStandardOutput()));
    QList<double> numbers;
    if (match.hasMatch()) {
        for (const QString &field : match.captured(1).split(QLatin1Char(' ')))
            numbers << field.toDouble();
    }
    return numbers;
}

// The same, started once more when the first run failed: the driver now and then
// misses a click on a busy machine, which says nothing of what is measured.
QList<double> runChild(const QStringList &arguments, const QString &resultTag,
                       double *spawnedAt = nullptr, const Prepare &prepare = {})
{
    QList<double> numbers = runChildOnce(arguments, resultTag, spawnedAt, prepare);
    if (numbers.isEmpty()) {
        fprintf(stderr, "bench_app: %s failed, started once more\n",
                qPrintable(arguments.join(QLatin1Char(' '))));
        numbers = runChildOnce(arguments, resultTag, spawnedAt, prepare);
    }
    return numbers;
}

// The middle value of a run's timings.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// How far a run's timings lie apart, as a share of their middle value.
double spread(const QList<double> &values)
{
    const double middle = median(values);
    if (middle <= 0)
        return 0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return (*high - *low) / middle;
}

// The largest of a run's timings: the worst a user met.
double maximum(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

// What a video sink on a desktop does with each frame when nothing is done for
// it in hardware: converts it to the window's pixel format at the size it is
// shown, then hands it over in time.
QString drawingSink(const QSize &size)
{
    // On an X server it draws there, as the program does; without one (offscreen)
    // it only hands the frames over in time.
    const bool onX = qEnvironmentVariableIsSet("DISPLAY")
        && qgetenv("QT_QPA_PLATFORM") != QByteArrayLiteral("offscreen");
    return QStringLiteral("videoconvert ! videoscale ! video/x-raw,format=BGRx,width=%1,height=%2 "
                          "! %3")
        .arg(size.width())
        .arg(size.height())
        .arg(onX ? QStringLiteral("ximagesink sync=true") : QStringLiteral("fakesink sync=true"));
}

// gst-launch's playbin on the URL, drawing at that size: from its process start
// (our clock, before starting it) to the pipeline having prerolled, that is
// holding its first frame at the sink (a sink drawing to X shows it then); -1 when
// it did not.
double playbinPrerollFromStartMs(const QUrl &url, const QSize &size)
{
    QProcess gst;
    const double startedAt = monotonicMs();
    startPlaybin(gst, url, { QStringLiteral("flags=3") }, drawingSink(size));
    static const QRegularExpression prerolled(
        QStringLiteral("bin_handle_async_done:<playbin0> committing state from READY to PAUSED"));
    QByteArray output;
    double ms = -1;
    while (ms < 0 && monotonicMs() - startedAt < 20000 && gst.state() != QProcess::NotRunning) {
        gst.waitForReadyRead(100);
        output += gst.readAll();
        if (prerolled.match(QString::fromLatin1(output)).hasMatch())
            ms = monotonicMs() - startedAt;
    }
    gst.kill();
    gst.waitForFinished(3000);
    return ms;
}

// The process's start, launched with a push payload that opens the film, Play
// pressed as soon as it takes clicks, to the picture first painted (lit), against
// playbin's whole start drawing at the same size: without the splash (the
// program's own time), and with it (the anchor then has the splash's fixed length
// and fade added). Also Play pressed to the picture, pressed as soon as the page
// takes clicks and pressed once the splash has gone, and how long after the splash
// had gone Play first took a click (the median and the worst run); quiet, or with
// both sides beside a fixed load (two busy threads per core).
void BM_AppFirstFrameVersusPlaybin(benchmark::State &state, const QString &filmId, const char *path,
                                   bool busy)
{
    const QUrl url = g_demo->url(QString::fromLatin1(path));
    QList<double> withSplash; // process start to the picture
    QList<double> withoutSplash;
    QList<double> playbin;
    QList<double> pressToPicture; // without the splash: the decoders as a user finds them
    QList<double> pressAfterSplashToPicture;
    QList<double> clickableAfterSplash;
    int busyThreads = 0;
    for (auto _ : state) {
        // Both sides beside the same load.
        std::optional<BusyLoad> load;
        if (busy) {
            load.emplace();
            busyThreads = load->threads();
        }
        double spawnedAt = 0;
        const QList<double> ours = runChild({ QStringLiteral("--first-frame"), filmId },
                                            QStringLiteral("APP_FIRST_FRAME"), &spawnedAt);
        double bareSpawnedAt = 0;
        const QList<double> bare
            = runChild({ QStringLiteral("--first-frame"), filmId, QStringLiteral("nosplash") },
                       QStringLiteral("APP_FIRST_FRAME"), &bareSpawnedAt);
        if (ours.size() != 5 || bare.size() != 5) {
            state.SkipWithError("the program showed no picture");
            break;
        }
        const double playbinMs = playbinPrerollFromStartMs(url, QSize(int(ours[3]), int(ours[4])));
        if (playbinMs < 0) {
            state.SkipWithError("gst-launch-1.0 gave no preroll");
            break;
        }
        load.reset();
        withSplash << ours[2] - spawnedAt;
        withoutSplash << bare[2] - bareSpawnedAt;
        playbin << playbinMs;
        pressToPicture << bare[2] - bare[1];
        pressAfterSplashToPicture << ours[2] - ours[1];
        clickableAfterSplash << ours[1] - ours[0];
        state.SetIterationTime((ours[2] - spawnedAt) / 1000);
    }
    if (state.iterations() == 0 || playbin.isEmpty())
        return;
    const double anchor = median(playbin);
    // Beside the load, the figures carry its mark; the start's ratios are the quiet run's.
    const auto counter = [&](const char *name, double value) {
        state.counters[std::string(name) + (busy ? "_busy" : "")] = value;
    };
    counter("start_to_picture_ms", median(withSplash));
    counter("start_to_picture_no_splash_ms", median(withoutSplash));
    counter("playbin_ms", anchor);
    counter("press_to_picture_ms", median(pressToPicture));
    counter("play_clickable_after_splash_ms", median(clickableAfterSplash));
    counter("play_to_picture_per_playbin", median(pressToPicture) / anchor);
    counter("play_after_splash_to_picture_per_playbin", median(pressAfterSplashToPicture) / anchor);
    if (busy) {
        state.counters["busy_threads"] = busyThreads;
        return;
    }
    state.counters["play_clickable_after_splash_worst_ms"] = maximum(clickableAfterSplash);
    state.counters["start_to_picture_per_playbin_and_splash"]
        = median(withSplash) / (anchor + kSplashMs + kSplashFadeMs);
    // What the user waits with the splash, against playbin's start alone.
    state.counters["start_to_picture_with_splash_per_playbin"] = median(withSplash) / anchor;
    state.counters["start_to_picture_per_playbin"] = median(withoutSplash) / anchor;
}
BENCHMARK_CAPTURE(BM_AppFirstFrameVersusPlaybin, mp4, kFilmId, kMp4, false)
    ->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppFirstFrameVersusPlaybin, hls, kHlsFilmId, kHls, false)
    ->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppFirstFrameVersusPlaybin, mp4_busy, kFilmId, kMp4, true)
    ->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppFirstFrameVersusPlaybin, hls_busy, kHlsFilmId, kHls, true)
    ->Apply(onceOnItsOwnClock);

// The bare window's own program: its process start to its first paint over, or -1.
double anchorFirstPaintMs()
{
    QProcess window;
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double startedAt = monotonicMs();
    window.start(QCoreApplication::applicationDirPath() + QStringLiteral("/anchor_bare_window"),
                 { QStringLiteral("--first-paint") });
    if (!window.waitForFinished(30000) || window.exitCode() != 0)
        return -1;
    static const QRegularExpression line(QStringLiteral("^BARE_FIRST_PAINT (\\S+)"),
                                         QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(window.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toDouble() - startedAt : -1;
}

// The whole program (shell, tab bar, splash, warm-up, Home from the service) from
// its process start to its first poster painted where the user sees it (the first
// frame of the poster's fade-in) and to a poster fully shown, against a bare window
// with one label (a program of its own that loads only Qt Widgets) from its process
// start to its first paint, on the same X server: without the splash (the program's
// own time), and with it (the anchor then has the splash's fixed length and fade
// added, which says only that nothing but the splash is added; the user's whole wait
// with the splash against the bare window is reported beside it). A first round
// warms the disk cache and is left out, then the rounds take turns, each starting
// with the other side, and the middle values count.
void BM_AppFirstPosterVersusBareWindow(benchmark::State &state)
{
    struct Shown
    {
        double first = -1; // the first paint: the bare window's, or the fade's first frame
        double fully = -1; // the poster fully shown (the bare window's first paint)
    };
    const auto timed = [](const QStringList &arguments) {
        if (arguments.isEmpty()) {
            const double ms = anchorFirstPaintMs();
            return Shown { ms, ms };
        }
        double spawnedAt = 0;
        const QList<double> at = runChild(arguments, QStringLiteral("APP_FIRST_POSTER"), &spawnedAt,
                                          &dropStoredPictures);
        return at.size() == 2 ? Shown { at[0] - spawnedAt, at[1] - spawnedAt } : Shown {};
    };
    const QStringList bareWindow;
    const QStringList poster { QStringLiteral("--first-poster"), QStringLiteral("nosplash") };
    QList<Shown> withSplash;
    QList<Shown> withoutSplash;
    QList<double> bare;
    for (auto _ : state) {
        withSplash.clear();
        withoutSplash.clear();
        bare.clear();
        bool failed = timed(bareWindow).first < 0 || timed(poster).fully < 0; // warming
        for (int round = 0; round < kPosterRounds && !failed; ++round) {
            const bool bareFirst = round % 2 == 0;
            const Shown first = timed(bareFirst ? bareWindow : poster);
            const Shown second = timed(bareFirst ? poster : bareWindow);
            const Shown splash = timed({ QStringLiteral("--first-poster") });
            failed = first.fully < 0 || second.fully < 0 || splash.fully < 0;
            bare << (bareFirst ? first : second).first;
            withoutSplash << (bareFirst ? second : first);
            withSplash << splash;
        }
        if (failed) {
            state.SkipWithError("no poster on Home, or no bare window");
            break;
        }
        QList<double> firstFrames;
        for (const Shown &shown : std::as_const(withoutSplash))
            firstFrames << shown.first;
        state.SetIterationTime(median(firstFrames) / 1000);
    }
    if (state.iterations() == 0 || median(bare) <= 0)
        return;
    const auto each = [](const QList<Shown> &runs, const std::function<double(const Shown &)> &of) {
        QList<double> values;
        for (const Shown &shown : runs)
            values << of(shown);
        return values;
    };
    const auto middle
        = [&each](const QList<Shown> &runs, const std::function<double(const Shown &)> &of) {
              return median(each(runs, of));
          };
    const auto first = [](const Shown &shown) { return shown.first; };
    const auto fully = [](const Shown &shown) { return shown.fully; };
    const double bareMs = median(bare);
    state.counters["first_poster_ms"] = middle(withSplash, first);
    state.counters["first_poster_no_splash_ms"] = middle(withoutSplash, first);
    state.counters["poster_fully_shown_ms"] = middle(withSplash, fully);
    state.counters["poster_fully_shown_no_splash_ms"] = middle(withoutSplash, fully);
    state.counters["bare_window_ms"] = bareMs;
    state.counters["first_poster_no_splash_spread"] = spread(each(withoutSplash, first));
    state.counters["bare_window_spread"] = spread(bare);
    // The fade's share of the wait for the poster fully shown, without the splash.
    state.counters["poster_fade_ms"]
        = middle(withoutSplash, [](const Shown &shown) { return shown.fully - shown.first; });
    state.counters["poster_fade_share"] = middle(withoutSplash, [](const Shown &shown) {
        return shown.fully > 0 ? (shown.fully - shown.first) / shown.fully : 0;
    });
    // Each round's two run back to back under the same load: the middle of their
    // ratios moves less than the ratio of the middles.
    QList<double> firstRatios;
    QList<double> fullyRatios;
    for (qsizetype i = 0; i < bare.size(); ++i) {
        if (bare[i] <= 0)
            continue;
        firstRatios << withoutSplash[i].first / bare[i];
        fullyRatios << withoutSplash[i].fully
                / (kFirstPaintGoal * bare[i] + JXFilmCollectionViewCell::kFadeMs);
    }
    state.counters["first_poster_per_bare_window"] = median(firstRatios);
    state.counters["poster_fully_shown_per_1_5x_bare_and_fade"] = median(fullyRatios);
    state.counters["first_poster_per_bare_window_and_splash"]
        = middle(withSplash, first) / (bareMs + kSplashMs + kSplashFadeMs);
    // What the user waits with the splash, against the bare window alone.
    state.counters["first_poster_with_splash_per_bare_window"] = middle(withSplash, first) / bareMs;
    state.counters["poster_fully_shown_with_splash_per_bare_window"]
        = middle(withSplash, fully) / bareMs;
}
BENCHMARK(BM_AppFirstPosterVersusBareWindow)->Apply(onceOnItsOwnClock);

// How many times the loader may ask for one failing address in a run that long:
// once at first, then once at the end of each back-off (30 s, then twice as long
// after each failure), each due time counted once it has come.
int allowedAsks(double runMs)
{
    int asks = 1;
    double due = ImageLoader::kFirstRetryMs;
    for (double wait = ImageLoader::kFirstRetryMs; due <= runMs; wait *= 2, due += wait)
        ++asks;
    return asks;
}

// The load average over the last minute.
double loadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

// Left alone on Home (pictures as the service has them, or every picture failing
// with 404), and on Library › Offline with a thousand finished downloads whose
// pictures fail: the program's CPU share over a window of a minute, the picture
// requests in it, and the most requests the service saw for one address over the
// whole run (launch included), against what the back-off allows in that time. Home
// is also left alone beside a fixed load (two busy threads per core).
void BM_AppAtRest(benchmark::State &state, const QString &where, bool failing, bool busy)
{
    QList<double> cpu;
    QList<double> loads;
    int busyThreads = 0;
    double asks = 0;
    int maxAsks = 0;
    double perBackOff = 0;
    for (auto _ : state) {
        const int logFrom = int(g_demo->serviceLog().size());
        double spawnedAt = 0;
        std::optional<BusyLoad> load;
        if (busy) {
            load.emplace();
            busyThreads = load->threads();
        }
        const QList<double> ours = runChild(
            { QStringLiteral("--rest"), where, g_demo->origin() }, QStringLiteral("APP_REST"),
            &spawnedAt, [failing](const QString &home) {
                return dropStoredPictures(home)
                    && (!failing || g_demo->setFault(kPictures, QStringLiteral("http404")));
            });
        const double runMs = monotonicMs() - spawnedAt;
        loads << loadAverage();
        load.reset();
        if (ours.size() != 2) {
            state.SkipWithError("the program did not come to rest");
            break;
        }
        std::map<QString, int> perAddress;
        static const QRegularExpression request(QStringLiteral("^GET (/media/posters/\\S+) "),
                                                QRegularExpression::MultilineOption);
        auto matches = request.globalMatch(g_demo->serviceLog().mid(logFrom));
        while (matches.hasNext())
            ++perAddress[matches.next().captured(1)];
        for (const auto &[address, count] : perAddress) {
            maxAsks = std::max(maxAsks, count);
            perBackOff = std::max(perBackOff, double(count) / allowedAsks(runMs));
        }
        cpu << ours[0];
        asks += ours[1];
        state.SetIterationTime(restWindowMs() / 1000.0);
    }
    if (state.iterations() == 0 || cpu.isEmpty())
        return;
    state.counters["rest_cpu_percent"] = median(cpu);
    state.counters["rest_cpu_percent_worst"] = maximum(cpu);
    state.counters["load_average"] = median(loads);
    // Home, held to less than the others: quiet, and beside the fixed load.
    if (where == QLatin1String("home") && !failing) {
        state.counters[busy ? "home_rest_cpu_percent_busy" : "home_rest_cpu_percent"] = median(cpu);
        if (busy)
            state.counters["busy_threads"] = busyThreads;
    }
    state.counters["picture_requests_in_window"] = asks / double(state.iterations());
    state.counters["max_asks_per_address"] = maxAsks;
    state.counters["max_asks_per_address_per_backoff"] = perBackOff;
}
// A run of a minute each, as many as the others get (five from scripts/bench): a
// share this small is held to the median of them.
BENCHMARK_CAPTURE(BM_AppAtRest, home, QStringLiteral("home"), false, false)
    ->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppAtRest, home_busy, QStringLiteral("home"), false, true)
    ->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppAtRest, home_failing, QStringLiteral("home"), true, false)
    ->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppAtRest, offline_library, QStringLiteral("library"), true, false)
    ->Apply(onceOnItsOwnClock);

// Private dirty memory (what the process itself holds) at rest on Home, after its first
// poster, against a bare window with one label in a program of its own; and the
// same with the player's decoders loaded at the launch, as they once were.
void BM_AppIdleMemoryVersusBareWindow(benchmark::State &state)
{
    const QString anchor
        = QCoreApplication::applicationDirPath() + QStringLiteral("/anchor_bare_window");
    double home = 0;
    double warm = 0;
    double bare = 0;
    double homeRss = 0;
    for (auto _ : state) {
        const QList<double> ours
            = runChild({ QStringLiteral("--idle-home") }, QStringLiteral("APP_IDLE_HOME"));
        const QList<double> before
            = runChild({ QStringLiteral("--idle-home"), QStringLiteral("warm") },
                       QStringLiteral("APP_IDLE_HOME"));
        QProcess window;
        window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        window.start(anchor, {});
        window.waitForFinished(30000);
        static const QRegularExpression line(QStringLiteral("^BARE_IDLE (\\S+) "),
                                             QRegularExpression::MultilineOption);
        const auto match = line.match(QString::fromLatin1(window.readAllStandardOutput()));
        if (ours.size() != 2 || before.size() != 2 || !match.hasMatch()) {
            state.SkipWithError("no Home at rest, or no bare window");
            break;
        }
        home += ours[0];
        homeRss += ours[1];
        warm += before[0];
        bare += match.captured(1).toDouble();
        state.SetIterationTime(kIdleSettleMs / 1000.0); // the time at rest it measured
    }
    if (state.iterations() == 0 || bare <= 0 || warm <= 0)
        return;
    const double n = double(state.iterations());
    state.counters["home_private_MiB"] = home / n;
    state.counters["home_rss_MiB"] = homeRss / n;
    state.counters["decoders_at_launch_private_MiB"] = warm / n;
    state.counters["bare_window_private_MiB"] = bare / n;
    state.counters["home_private_per_bare_window"] = home / bare;
    state.counters["home_private_per_decoders_at_launch"] = home / warm;
}
BENCHMARK(BM_AppIdleMemoryVersusBareWindow)->Apply(onceOnItsOwnClock);

// The splash's fade over ten launches: the GUI thread's CPU over the fade as a
// share of the launch's whole CPU to the splash gone, and the longest a frame of
// the fade came late, in the worst launch and in the middle one, with the most
// the GUI thread worked within one late frame (the program's share of a stall).
void BM_AppSplashFade(benchmark::State &state)
{
    double fadeCpu = 0;
    double launchCpu = 0;
    QList<double> stalls;
    QList<double> busyInStall;
    double frames = 0;
    for (auto _ : state) {
        for (int launch = 0; launch < kFadeLaunches; ++launch) {
            const QList<double> ours
                = runChild({ QStringLiteral("--splash-fade") }, QStringLiteral("APP_SPLASH_FADE"));
            if (ours.size() != 5 || ours[1] <= 0) {
                state.SkipWithError("the splash did not fade");
                return;
            }
            fadeCpu += ours[0];
            launchCpu += ours[1];
            stalls << ours[2];
            frames += ours[3];
            busyInStall << ours[4];
        }
        state.SetIterationTime(median(stalls) / 1000);
    }
    if (stalls.isEmpty() || launchCpu <= 0)
        return;
    const double n = double(stalls.size());
    state.counters["fade_cpu_ms"] = fadeCpu / n;
    state.counters["launch_cpu_ms"] = launchCpu / n;
    state.counters["fade_share_of_launch_cpu"] = fadeCpu / launchCpu;
    state.counters["fade_longest_stall_ms"] = maximum(stalls);
    state.counters["fade_median_stall_ms"] = median(stalls);
    state.counters["fade_stall_gui_cpu_worst_ms"] = maximum(busyInStall);
    state.counters["fade_frames"] = frames / n;
}
// Ten launches in one run, whatever repetitions the others get.
BENCHMARK(BM_AppSplashFade)->Apply(onceOnItsOwnClock)->Repetitions(1);

// Whether gst-launch can make the last element of a video sink: without it the
// sink's description falls apart silently, and playbin then converts, scales and
// draws nothing (ximagesink comes with gstreamer1.0-x).
bool sinkElementMissing(const QString &videoSink)
{
    const QString element = videoSink.section(QStringLiteral(" ! "), -1).section(u' ', 0, 0);
    return QProcess::execute(QStringLiteral("gst-inspect-1.0"),
                             { QStringLiteral("--exists"), element })
        != 0;
}

// Memory and CPU while the player screen plays 720p in the program's window
// (the phone held sideways, the tablet), against playbin drawing at the size
// the picture is drawn, both over the same length of play: each process's
// whole CPU time (all its threads) and its resident memory at the end.
void BM_AppPlaying720pVersusPlaybin(benchmark::State &state, bool tablet)
{
    const QUrl url = g_demo->url(QString::fromLatin1(kMp4_720));
    double rss = 0;
    double cpu = 0;
    double paints = 0;
    double playbinRss = 0;
    double playbinCpu = 0;
    QSize drawn;
    for (auto _ : state) {
        const QList<double> ours
            = runChild({ QStringLiteral("--playing"),
                         tablet ? QStringLiteral("tablet") : QStringLiteral("phone") },
                       QStringLiteral("APP_PLAYING"));
        if (ours.size() != 5) {
            state.SkipWithError("the program did not play 720p");
            break;
        }
        drawn = QSize(int(ours[2]), int(ours[3]));
        const QString sink = drawingSink(drawn);
        if (sinkElementMissing(sink)) {
            state.SkipWithError("gst-launch-1.0 cannot make the anchor's video sink");
            break;
        }
        const PlaybinUse reference = playbinWhilePlaying(url, kSettleMs, playWindowMs(), sink);
        if (reference.rssMiB < 0 || reference.cpuShare < 0) {
            state.SkipWithError("gst-launch-1.0 did not play");
            break;
        }
        rss += ours[0];
        cpu += ours[1];
        paints += ours[4];
        playbinRss += reference.rssMiB;
        playbinCpu += reference.cpuShare;
        state.SetIterationTime(ours[1]);
    }
    if (state.iterations() == 0 || playbinRss <= 0 || playbinCpu <= 0)
        return;
    const double n = double(state.iterations());
    state.counters["rss_MiB"] = rss / n;
    state.counters["playbin_rss_MiB"] = playbinRss / n;
    state.counters["ours_per_playbin_rss"] = rss / playbinRss;
    state.counters["cpu_share"] = cpu / n;
    state.counters["playbin_cpu_share"] = playbinCpu / n;
    state.counters["ours_cpu_per_playbin"] = cpu / playbinCpu;
    state.counters["paints_per_s"] = paints / n;
    state.SetLabel(
        QStringLiteral("drawn %1x%2").arg(drawn.width()).arg(drawn.height()).toStdString());
}
BENCHMARK_CAPTURE(BM_AppPlaying720pVersusPlaybin, phone, false)->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppPlaying720pVersusPlaybin, tablet, true)->Apply(onceOnItsOwnClock);

// The player opened from the film's page and closed, 200 times: the memory
// after the 200th against after the 20th.
void BM_AppPlayerCycles(benchmark::State &state)
{
    double before = 0;
    double early = 0;
    double late = 0;
    for (auto _ : state) {
        const QList<double> ours
            = runChild({ QStringLiteral("--cycles") }, QStringLiteral("APP_CYCLES"));
        if (ours.size() != 4) {
            state.SkipWithError("the player did not open and close every time");
            break;
        }
        before += ours[0];
        early += ours[1];
        late += ours[2];
        state.SetIterationTime(ours[3] / 1000);
    }
    if (state.iterations() == 0 || early <= 0)
        return;
    const double n = double(state.iterations());
    state.counters["rss_before_MiB"] = before / n;
    state.counters["rss20_MiB"] = early / n;
    state.counters["rss200_MiB"] = late / n;
    state.counters["rss200_per_rss20"] = late / early;
}
// Three runs of a minute each, whatever repetitions the others get.
BENCHMARK(BM_AppPlayerCycles)->Apply(onceOnItsOwnClock)->Repetitions(3);

// ---- a film page opening, as the GUI thread lives it --------------------------------

// The films a launch opens, one after the other, each page new to the launch: series
// (a season's episodes on the page) and films in turn, a series first, as the first
// open of a launch also starts the playback warm-up; the first again last, as a
// page opened once before.
const QStringList kPageFilms {
    QStringLiteral("1007"), QStringLiteral("1001"), QStringLiteral("1006"), QStringLiteral("1002"),
    QStringLiteral("1008"), QStringLiteral("1004"), QStringLiteral("1009"), QStringLiteral("1005"),
    QStringLiteral("1016"), QStringLiteral("1011"), QStringLiteral("1007")
};
// The page, once in with its film and still, is watched this much longer: its
// pictures, and whatever waits for the GUI thread to be idle, land in it.
constexpr int kPageShowMs = 1000;

// The film's page once it is shown with its film and has stayed put (no longer
// sliding or growing in) for a tenth of a second.
class SettledFilmPage
{
public:
    JXFilmDetailViewController *look(QWidget *window)
    {
        JXFilmDetailViewController *shown = nullptr;
        const auto pages = window->findChildren<JXFilmDetailViewController *>();
        for (JXFilmDetailViewController *page : pages) {
            if (page->isVisible() && page->detailFilm() && !page->isLoading())
                shown = page;
        }
        const QRect at = shown ? QRect(shown->mapTo(window, QPoint(0, 0)), shown->size()) : QRect();
        if (!shown || at != m_at || shown != m_page) {
            m_page = shown;
            m_at = at;
            m_since = monotonicMs();
            return nullptr;
        }
        return monotonicMs() - m_since >= 100 ? shown : nullptr;
    }

private:
    QPointer<JXFilmDetailViewController> m_page;
    QRect m_at;
    double m_since = 0;
};

// Launched on the phone or the tablet, Home left to settle, then each film's page
// opened (as a link opens it) and closed again, a heartbeat on the GUI thread from the
// open to the page shown with its film, still, the warm-up over, and a second more:
// prints the longest pause of the first open, the longest of the later ones, and the
// GUI thread's CPU within each. VOD_BENCH_PAUSE_TRACE=<ms> prints every pause longer
// than that.
int pagePauseChild(bool tablet)
{
    JourneyDriver app;
    if (!app.relaunch(launchAt(tablet)) || !spinUntil([&] { return !splashShows(app); }, 30000))
        return failed("no Home");
    runFor(2000);
    GuiHeartbeat heartbeat;
    heartbeat.traceOverMs = qEnvironmentVariableIntValue("VOD_BENCH_PAUSE_TRACE");
    // The longest pause, the GUI thread's CPU and its wait for a core within it: of the
    // first open, and of the worst later one.
    double first[3] = {};
    double later[3] = {};
    for (int open = 0; open < kPageFilms.size(); ++open) {
        heartbeat.start();
        Navigator::current().openFilm(kPageFilms.at(open));
        SettledFilmPage settled;
        QPointer<JXFilmDetailViewController> page;
        if (!spinUntil(
                [&] {
                    page = settled.look(app.window());
                    return page && PlaybackWarmUp::isFinished();
                },
                30000, 10))
            return failed("the film page did not show");
        runFor(kPageShowMs);
        heartbeat.stop();
        if (heartbeat.traceOverMs > 0)
            fprintf(stderr, "open %d (%s): longest %.1f ms\n", open + 1,
                    qPrintable(kPageFilms.at(open)), heartbeat.longestMs);
        double *into = open == 0 ? first : later;
        if (open == 0 || heartbeat.longestMs > later[0]) {
            into[0] = heartbeat.longestMs;
            into[1] = heartbeat.cpuInLongestMs;
            into[2] = heartbeat.queuedInLongestMs;
        }
        app.press(Qt::Key_Escape);
        if (!spinUntil([&] { return !page || !page->isVisible(); }, 30000))
            return failed("the film page did not close");
        runFor(500);
    }
    printf("APP_PAGE_PAUSE %.3f %.3f %.3f %.3f %.3f %.3f\n", first[0], first[1], first[2], later[0],
           later[1], later[2]);
    fflush(stdout);
    return 0;
}

// The longest pause of the GUI thread while film pages open and show, on the first
// open of a launch (the playback warm-up starts with it) and on the later ones, quiet
// or beside a fixed load (two busy threads per core): the worst run (the table holds
// the goal to the worst over the repetitions), and within it the GUI thread's CPU and
// its wait for a core.
void BM_AppFilmPagePause(benchmark::State &state, bool tablet, bool busy)
{
    QList<QList<double>> runs;
    int busyThreads = 0;
    for (auto _ : state) {
        std::optional<BusyLoad> load;
        if (busy) {
            load.emplace();
            busyThreads = load->threads();
        }
        const QList<double> ours
            = runChild({ QStringLiteral("--page-pause"),
                         tablet ? QStringLiteral("tablet") : QStringLiteral("phone") },
                       QStringLiteral("APP_PAGE_PAUSE"));
        load.reset();
        if (ours.size() != 6) {
            state.SkipWithError("the film page did not open and close every time");
            break;
        }
        runs << ours;
        state.SetIterationTime(std::max(ours[0], ours[3]) / 1000);
    }
    if (runs.isEmpty())
        return;
    const auto report = [&](const char *which, int from) {
        const auto worst = std::max_element(runs.begin(), runs.end(),
                                            [from](auto &a, auto &b) { return a[from] < b[from]; });
        const std::string name = std::string("page_open_pause_") + which + (busy ? "_busy" : "");
        state.counters[name + "_ms"] = (*worst)[from];
        state.counters[name + "_gui_cpu_ms"] = (*worst)[from + 1];
        state.counters[name + "_waiting_for_core_ms"] = (*worst)[from + 2];
    };
    report("first", 0);
    report("later", 3);
    if (busy)
        state.counters["busy_threads"] = busyThreads;
}
BENCHMARK_CAPTURE(BM_AppFilmPagePause, phone, false, false)->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppFilmPagePause, tablet, true, false)->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppFilmPagePause, phone_busy, false, true)->Apply(onceOnItsOwnClock);
BENCHMARK_CAPTURE(BM_AppFilmPagePause, tablet_busy, true, true)->Apply(onceOnItsOwnClock);

std::optional<int> runChildMode(int argc, char **argv)
{
    if (argc < 2 || qstrncmp(argv[1], "--", 2) != 0)
        return std::nullopt;
    const QByteArray mode = argv[1];
    const QString argument = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString second = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (mode == "--first-frame")
        return firstFrameChild(argument, second != QLatin1String("nosplash"));
    if (mode == "--first-poster")
        return firstPosterChild(argument != QLatin1String("nosplash"));
    if (mode == "--rest")
        return restChild(argument, second);
    if (mode == "--playing")
        return playingChild(argument == QLatin1String("tablet"));
    if (mode == "--cycles")
        return cyclesChild();
    if (mode == "--idle-home")
        return idleHomeChild(argument == QLatin1String("warm"));
    if (mode == "--splash-fade")
        return splashFadeChild();
    if (mode == "--sign-in")
        return signInChild();
    if (mode == "--page-pause")
        return pagePauseChild(argument == QLatin1String("tablet"));
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // The driver's log of every click, and the media framework's, stay out of the report.
    qputenv("QT_LOGGING_RULES", "*.info=false;qt.multimedia.*=false;qt.rhi.*=false;vod.*=false");
    if (argc >= 2 && qstrncmp(argv[1], "--", 2) == 0 && qstrncmp(argv[1], "--benchmark", 11) != 0) {
        HeapRelease::configure(); // as the program's main() does, before any thread
        QApplication app(argc, argv);
        if (const std::optional<int> status = runChildMode(argc, argv))
            return *status;
        fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }

    QCoreApplication app(argc, argv);
    DemoService demo;
    if (!demo.start())
        return 1;
    g_demo = &demo;
    // The first process on the demo's data root signs in; every measurement
    // starts from a copy of it.
    g_signedInHome = demo.homePath();
    QProcess signIn;
    signIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    signIn.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--sign-in") });
    if (!signIn.waitForFinished(120000) || signIn.exitCode() != 0) {
        fprintf(stderr, "could not sign in on the demo service\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
