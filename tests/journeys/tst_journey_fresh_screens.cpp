// A screen that lives through a change (the language switched, the tablet turned under
// the player or over the top chart, the phone played a film, its window made smaller, the
// user signed in or out, a download deleted) looks just as the same screen opened fresh in
// the new state.
// Each row (a Change) opens every kind of screen on its stack, makes its change, then
// brings each screen back in turn and keeps a picture of it; a new launch in the new
// state opens the same screens, and the two pictures of each are compared pixel for
// pixel. Pictures stay out of it: every poster and banner of the service fails, so each
// shows its placeholder, and the carousels (which turn by the clock) are masked, as are
// the player's picture and clock. On the way, each grid is seen to hold the columns its
// width holds, and every scroll bar to be a thin indicator. A new change is one more row
// of changes().
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"
#include "support/widgets/WidgetSettle.h"

#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "core/device/DeviceProfile.h"
#include "gui/account/JXMoreViewController.h"
#include "gui/app/AppDelegate.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/screens/AppWindow.h"
#include "gui/ui/screens/BaseCollectionController.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/JXPagerViewController.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <functional>

namespace FreshScreens {

inline QString shown(const char *key)
{
    return JXLocalizedString(QString::fromLatin1(key)).trimmed();
}

// What lies over Home on its stack, and whether a film's page lies over that.
struct Tour
{
    enum class OverHome { Search, Collection };
    OverHome overHome = OverHome::Search;
    bool filmPage = true; // on the phone; the tablet opens films in a popover
    bool settings = true; // Settings over More
    bool player = false; // a film of the list playing over it all
    bool profile = false; // the profile over More (signed in), in place of Settings
    int filmScroll = 0; // wheel notches the film page is scrolled down
    bool chartGenre = true; // a genre chosen on the top chart
    bool chartFirst = false; // the top chart looked at first, as the change left it
};

using Step = std::function<bool(JourneyDriver &app)>;

// One row: where the user starts, the screens opened, the change, and the launch that
// opens them fresh in the new state.
struct Change
{
    JourneyDriver::Launch launch;
    Step before; // after the launch, before the screens open
    Tour tour;
    Step change;
    JourneyDriver::Launch fresh;
    Step freshBefore; // after the fresh launch, to reach the new state
};

// A picture of the window showing one screen, with where it may differ by the clock,
// and what it says where (for the report).
struct Shot
{
    QImage image;
    QList<QRect> masks;
    QList<QPair<QRect, QString>> texts;
    bool settled = false; // two pictures in a row were the same
    QString columns; // a grid that left a column's room empty
    QStringList bars; // scroll bars drawn as a desktop's, with arrows
};
using Shots = QList<QPair<QString, Shot>>;

enum Tab { HomeTab, ChartsTab, MoviesTab, LibraryTab, MoreTab };

// Shows the tab by its title in the bar; a tab already shown is left as it is (a tap
// on it would take its stack back to its first screen).
inline bool showTab(JourneyDriver &app, Tab tab, const char *title, const char *screenClass)
{
    auto *tabs = app.window()->findChild<JXTabarViewController *>();
    if (!tabs || (tabs->selectedIndex() != tab && !app.click(Target::text(shown(title)))))
        return false;
    return app.waitForScreen(screenClass);
}

inline bool switchLanguage(JourneyDriver &app)
{
    const QString before = LocalizationSystem::sharedLocalSystem().getLanguage();
    return app.click(Target::text(shown("Language"))) && TestTime::waitFor([&] {
               return LocalizationSystem::sharedLocalSystem().getLanguage() != before;
           });
}

// The Settings left open over More: Language.
inline bool switchLanguageInSettings(JourneyDriver &app)
{
    return showTab(app, MoreTab, "More", "JXSettingViewController") && switchLanguage(app);
}

// More › Settings › Language, and back on More.
inline bool toOtherLanguage(JourneyDriver &app)
{
    if (!showTab(app, MoreTab, "More", "JXMoreViewController")
        || !app.click(Target::text(shown("Setting")))
        || !app.waitForScreen("JXSettingViewController") || !switchLanguage(app))
        return false;
    app.press(Qt::Key_Escape);
    return app.waitForScreen("JXMoreViewController");
}

// Signed in, and the toast that says so come and gone.
inline bool signInAndSettle(JourneyDriver &app)
{
    const auto toast = [&app] {
        const QList<QWidget *> widgets = app.window()->findChildren<QWidget *>();
        return std::any_of(widgets.begin(), widgets.end(),
                           [](QWidget *widget) { return widget->inherits("JXPopUpInfo"); });
    };
    return JourneySteps::signIn(app) && TestTime::waitFor(toast, JourneyDriver::kCeilingMs)
        && TestTime::waitFor([&] { return !toast(); }, JourneyDriver::kCeilingMs);
}

inline bool signOut(JourneyDriver &app)
{
    if (!showTab(app, MoreTab, "More", "JXMoreViewController")
        || !app.click(Target::text(shown("Logout"))) || !app.waitFor(Target::text(shown("OK"))))
        return false;
    if (!app.click(Target::text(shown("OK")))
        || !app.waitUntilGone(Target::className("JXAlertView"))
        || !app.waitFor(Target::text(shown("Login"))))
        return false;
    // Home lets the signed-out user's recents go a moment later.
    return TestTime::waitFor(
        [&app] {
            const QList<QWidget *> rows = app.window()->findChildren<QWidget *>();
            return std::none_of(rows.begin(), rows.end(), [](QWidget *row) {
                return row->inherits("JXMyRecentTableViewCell") && !row->isHidden();
            });
        },
        JourneyDriver::kCeilingMs);
}

// The window takes the profile's size, as a turn of the tablet or the player's turn
// of the phone makes it.
inline bool resizeTo(JourneyDriver &app, const QSize &size)
{
    DeviceProfile::setWindowSize(size);
    if (auto *window = qobject_cast<AppWindow *>(app.window()))
        window->applyDeviceSize();
    return TestTime::waitFor([&] { return app.window()->size() == size; });
}

inline bool turnTablet(JourneyDriver &app)
{
    const QSize turned = app.window()->size().transposed();
    app.press(Qt::Key_R, Qt::ControlModifier);
    return TestTime::waitFor([&] { return app.window()->size() == turned; });
}

// On the film page shown, its first download (the user signed in), finished; then Library › Offline
// deletes it (Edit, Select all, Delete, OK) while the page stays open under Home's stack.
inline bool downloadThenDelete(JourneyDriver &app)
{
    const auto downloaded = [&app] {
        const QList<QVariantMap> rows = app.storeRows(QStringLiteral("Episode"));
        return !rows.isEmpty() && rows.first().value(QStringLiteral("isDownloaded")) == "1";
    };
    if (!app.click(Target::accessibleName(QStringLiteral("Download")), app.currentScreen())
        || !TestTime::waitFor(downloaded, JourneyDriver::kCeilingMs)
        || !showTab(app, LibraryTab, "Library", "JXLibraryViewController"))
        return false;
    for (const char *step : { "Offline", "Edit", "Select all", "Delete", "OK" }) {
        if (!app.click(Target::text(shown(step))))
            return false;
    }
    return TestTime::waitFor([&app] { return app.storeRows(QStringLiteral("Episode")).isEmpty(); },
                             JourneyDriver::kCeilingMs)
        && app.waitFor(Target::text(shown("Edit")));
}

// The film of the page shown playing, its picture on screen.
inline bool play(JourneyDriver &app)
{
    // The page, or the tablet's popover showing it.
    const Sighting page = app.waitFor(Target::className("JXFilmDetailViewController"));
    return page && app.click(Target::accessibleName(QStringLiteral("Play")), page.widget)
        && app.waitForScreen("JXPlayerViewController") && app.waitForVideoPicture();
}

// The player turns the phone to play and back when left.
inline bool playAndLeave(JourneyDriver &app)
{
    if (!play(app))
        return false;
    app.press(Qt::Key_Escape);
    return app.waitForScreen("JXFilmDetailViewController") != nullptr;
}

inline JourneyDriver::Launch phone(const QSize &size = {})
{
    return { false, size };
}

inline JourneyDriver::Launch tablet(const QSize &size)
{
    return { true, size };
}

const QMap<QString, Change> &changes()
{
    static const QMap<QString, Change> table {
        { QStringLiteral("to English"),
          { phone(),
            {},
            { Tour::OverHome::Search },
            switchLanguageInSettings,
            phone(),
            toOtherLanguage } },
        { QStringLiteral("back to Vietnamese"),
          { phone(),
            toOtherLanguage,
            { Tour::OverHome::Collection },
            switchLanguageInSettings,
            phone(),
            {} } },
        { QStringLiteral("tablet turned to portrait"),
          { tablet({ 1024, 768 }),
            signInAndSettle, // to play
            { Tour::OverHome::Search, false, true, true },
            turnTablet,
            tablet({ 768, 1024 }),
            {} } },
        { QStringLiteral("phone made smaller"),
          { phone({ 375, 667 }),
            signInAndSettle,
            // The film page scrolled part of the way its bar fills in.
            { Tour::OverHome::Collection, true, false, false, true, 2 },
            [](JourneyDriver &app) {
                return resizeTo(app, { 320, 480 });
            },
            phone({ 320, 480 }),
            {} } },
        { QStringLiteral("tablet turned over the top chart"),
          { tablet({ 768, 1024 }),
            {},
            { Tour::OverHome::Search, false, true, false, false, 0, false, true },
            [](JourneyDriver &app) {
                return showTab(app, ChartsTab, "Top Chart", "JXTopChartViewController")
                    && turnTablet(app);
            },
            tablet({ 1024, 768 }),
            {} } },
        { QStringLiteral("played on the phone"),
          { phone(), signInAndSettle, { Tour::OverHome::Search }, playAndLeave, phone(), {} } },
        { QStringLiteral("signed in"),
          { phone(), {}, { Tour::OverHome::Search, true, false }, signInAndSettle, phone(), {} } },
        { QStringLiteral("signed out"),
          { phone(),
            signInAndSettle,
            // Signing out takes a film's page off its stack.
            { Tour::OverHome::Collection, false, false },
            signOut,
            phone(),
            {} } },
        { QStringLiteral("download deleted"),
          { phone(),
            signInAndSettle,
            { Tour::OverHome::Search },
            downloadThenDelete,
            phone(),
            {} } },
    };
    return table;
}

// The columns a poster grid (or the Recent page's grid) holds at a window size.
inline int expectedColumns(const QSize &window, bool recent)
{
    static const QMap<QPair<int, int>, QPair<int, int>> table {
        { { 320, 480 }, { 3, 2 } },  { { 375, 667 }, { 3, 2 } },  { { 414, 736 }, { 3, 2 } },
        { { 768, 1024 }, { 5, 3 } }, { { 1024, 768 }, { 6, 4 } },
    };
    const QPair<int, int> columns = table.value({ window.width(), window.height() }, { 0, 0 });
    return recent ? columns.second : columns.first;
}

// The grid of the screen shown: its own, or the page its pager shows.
BaseCollectionView *gridOf(QWidget *screen)
{
    QWidget *page = screen;
    if (auto *pager = qobject_cast<JXPagerViewController *>(screen))
        page = pager->currentPage();
    if (!page)
        return nullptr;
    for (auto *grid : page->findChildren<BaseCollectionView *>()) {
        if (grid->isVisible() && grid->isWrapping())
            return grid;
    }
    return nullptr;
}

// How many films the grid holds, and how many of them its first row.
inline int filmsOf(BaseCollectionView *grid)
{
    auto *list = qobject_cast<BaseCollectionController *>(grid->model());
    return list && list->numberOfSections() > 1 ? list->numberOfItemsInSection(1) : 0;
}

inline int columnsOf(BaseCollectionView *grid)
{
    auto *list = qobject_cast<BaseCollectionController *>(grid->model());
    const int films = filmsOf(grid);
    int columns = 0;
    int top = -1;
    for (int row = 0; row < films; ++row) {
        const QRect cell = grid->visualRect(list->indexForIndexPath({ 1, row }));
        if (top < 0)
            top = cell.top();
        if (cell.top() != top)
            break;
        ++columns;
    }
    return columns;
}

// What a grid shown leaves empty: the columns it shows where there is room for more.
inline QString checkColumns(JourneyDriver &app, bool recent)
{
    BaseCollectionView *grid = gridOf(app.currentScreen());
    const int expected = expectedColumns(app.window()->size(), recent);
    // A grid of fewer films than a row holds shows nothing of its columns.
    if (!grid || expected == 0 || filmsOf(grid) < expected)
        return {};
    const int columns = columnsOf(grid);
    if (columns == expected)
        return {};
    return QStringLiteral("at %1x%2: %3 columns, room for %4")
        .arg(app.window()->width())
        .arg(app.window()->height())
        .arg(columns)
        .arg(expected);
}

constexpr int kThinBar = 6;

// The window at rest, twice the same (carousels and what goes by the clock masked).
inline Shot take(JourneyDriver &app, const QList<QWidget *> &clocks = {})
{
    QWidget *window = app.window();
    Shot shot;
    // A toast (the sign-in's, say) goes by itself.
    const bool toastGone = TestTime::waitFor([window] {
        const QList<QWidget *> toasts = window->findChildren<QWidget *>();
        return std::none_of(toasts.begin(), toasts.end(), [](QWidget *toast) {
            return toast->inherits("JXPopUpInfo") && toast->isVisible();
        });
    });
    const auto grab = [&] {
        waitForNetworkIdle();
        waitForAnimations(window);
        shot.masks.clear();
        for (QWidget *turning : window->findChildren<QWidget *>()) {
            if (turning->isVisible()
                && (turning->inherits("JXICarouseView") || clocks.contains(turning)))
                shot.masks << QRect(turning->mapTo(window, QPoint(0, 0)), turning->size());
        }
        QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        for (const QRect &mask : std::as_const(shot.masks))
            painter.fillRect(mask, Qt::magenta);
        painter.end();
        return image;
    };
    QImage last = grab();
    shot.settled = toastGone
        && TestTime::waitFor(
                       [&] {
                           const QImage now = grab();
                           const bool same = now == last;
                           last = now;
                           return same;
                       },
                       10000);
    shot.image = last;
    // Every list scrolls with the thin indicator of a phone.
    for (QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        const int extent = bar->orientation() == Qt::Vertical ? bar->width() : bar->height();
        QWidget *owner = bar->parentWidget();
        while (owner && !owner->inherits("QAbstractScrollArea"))
            owner = owner->parentWidget();
        if (bar->isVisible() && extent > kThinBar)
            shot.bars << QStringLiteral("a scroll bar %1 px across in %2")
                             .arg(extent)
                             .arg(QString::fromLatin1(owner ? owner->metaObject()->className()
                                                            : "the window"));
    }
    for (const Sighting &text : app.findAll(Target::text(QString())))
        shot.texts.append(
            { QRect(text.widget->mapTo(window, text.rect.topLeft()), text.rect.size()),
              text.text });
    return shot;
}

// Opens the tour's screens on their stacks; false when one did not open.
inline bool openTour(JourneyDriver &app, const Tour &tour)
{
    // Top chart with a genre chosen.
    if (!showTab(app, ChartsTab, "Top Chart", "JXTopChartViewController"))
        return false;
    QWidget *charts = app.currentScreen();
    const bool vietnamese = LocalizationSystem::sharedLocalSystem().getLanguage() == "vi";
    if (tour.chartGenre
        && (!app.click(Target::text(shown("Genres")), charts)
            || !app.click(
                Target::text(vietnamese ? QStringLiteral("Hành động") : QStringLiteral("Action")))))
        return false;
    if (!showTab(app, MoviesTab, "Movies", "JXMovieViewController")
        || !showTab(app, LibraryTab, "Library", "JXLibraryViewController"))
        return false;
    if (!showTab(app, MoreTab, "More", "JXMoreViewController"))
        return false;
    if (tour.settings
        && (!app.click(Target::text(shown("Setting")))
            || !app.waitForScreen("JXSettingViewController")))
        return false;
    if (tour.profile) {
        auto *more = qobject_cast<JXMoreViewController *>(app.currentScreen());
        if (!more)
            return false;
        app.click(Sighting { more->buttonAvatar(), more->buttonAvatar()->rect(), {} });
        if (!app.waitForScreen("UserInfoViewController"))
            return false;
    }

    if (!showTab(app, HomeTab, "Feature", "JXFeatureViewController"))
        return false;
    QWidget *home = app.currentScreen();
    if (tour.overHome == Tour::OverHome::Search) {
        auto *bar = home->findChild<JXNavigationBar *>();
        if (!bar)
            return false;
        QWidget *field = bar->searchText();
        if (!DeviceHelper::isDeviceIPad())
            app.click(Sighting { bar->buttonRight(), bar->buttonRight()->rect(), {} });
        else
            app.click(Sighting { field, field->rect(), {} });
        if (!TestTime::waitFor([&] { return app.focusWidget() == field; }))
            return false;
        app.type(QStringLiteral("storm"));
        app.press(Qt::Key_Return);
        if (!app.waitForScreen("JXSearchViewController"))
            return false;
    } else {
        // A collection's "see more", not the recent row's (that one opens the Library).
        const QList<Sighting> links = app.findAll(Target::text(shown("See more")), home);
        const auto collection = std::find_if(links.begin(), links.end(), [](const Sighting &at) {
            return !at.widget->parentWidget()->inherits("JXMyRecentTableViewCell");
        });
        if (collection == links.end())
            return false;
        app.click(*collection);
        if (!app.waitForScreen("JXCategoryDetailViewController"))
            return false;
    }
    const bool filmPage = tour.filmPage && !DeviceHelper::isDeviceIPad();
    if (!filmPage && !tour.player)
        return true;
    QWidget *list = app.currentScreen();
    BaseCollectionView *grid = nullptr;
    if (!TestTime::waitFor([&] { return (grid = gridOf(list)) && columnsOf(grid) > 0; }))
        return false;
    auto *films = qobject_cast<BaseCollectionController *>(grid->model());
    const QRect first = grid->visualRect(films->indexForIndexPath({ 1, 0 }));
    // A stack takes no second push within a second of the last: the user taps once
    // that second is over.
    auto *stack = qobject_cast<BaseNavigationController *>(list->parentWidget());
    if (!stack || !TestTime::waitFor([stack] { return !stack->delay(); }))
        return false;
    app.click(Sighting { grid->viewport(), first, {} });
    // The tablet shows it in a popover over the list.
    const Sighting page = app.waitFor(Target::className("JXFilmDetailViewController"));
    if (!page
        || (!DeviceHelper::isDeviceIPad() && !app.waitForScreen("JXFilmDetailViewController")))
        return false;
    if (tour.filmScroll > 0) {
        // Once the film is in: the page scrolls no further than its empty frame.
        const Sighting table
            = app.waitFor(Target::className("JXDescriptionTableView"), page.widget);
        if (!table || !app.waitFor(Target::accessibleName(QStringLiteral("Play")), page.widget))
            return false;
        app.scroll(table, tour.filmScroll);
    }
    return !tour.player || play(app);
}

// The player paused with its controls up, kept apart from its picture and clock; then
// left, and the film's popover on the tablet closed.
inline bool keepPlayer(JourneyDriver &app, Shots &shots)
{
    QWidget *player = app.waitForScreen("JXPlayerViewController");
    auto *controls = player ? player->findChild<JXPlayerToolBarView *>() : nullptr;
    if (!controls)
        return false;
    app.press(Qt::Key_Space);
    if (!TestTime::waitFor(
            [controls] { return controls->playButton()->property("paused").toBool(); }))
        return false;
    controls->showAndStay();
    QList<QWidget *> clocks = player->findChildren<QWidget *>();
    clocks.removeIf([controls](QWidget *widget) {
        return !widget->inherits("VideoSurface") && widget != controls->currentTimeLabel()
            && widget != controls->timeSlider();
    });
    shots.append({ QStringLiteral("player"), take(app, clocks) });
    app.press(Qt::Key_Escape);
    if (!app.waitUntilGone(Target::className("JXPlayerViewController")))
        return false;
    if (!DeviceHelper::isDeviceIPad())
        return app.waitForScreen("JXFilmDetailViewController") != nullptr;
    app.press(Qt::Key_Escape);
    return app.waitUntilGone(Target::className("JXFilmDetailViewController"));
}

// Brings each screen of the tour back, top of each stack first, and keeps its picture.
inline Shots visitTour(JourneyDriver &app, const Tour &tour)
{
    Shots shots;
    const auto keep = [&](const QString &stop, bool grid = false, bool recent = false) {
        Shot shot = take(app);
        if (grid)
            shot.columns = checkColumns(app, recent);
        shots.append({ stop, shot });
    };
    if (tour.player && !keepPlayer(app, shots))
        return shots;
    // Before it is shown again (which lays its bar out anew).
    if (tour.chartFirst && showTab(app, ChartsTab, "Top Chart", "JXTopChartViewController"))
        keep(QStringLiteral("top chart, first"), true);
    const char *overMore = tour.profile ? "UserInfoViewController"
        : tour.settings                 ? "JXSettingViewController"
                                        : "JXMoreViewController";
    if (!showTab(app, MoreTab, "More", overMore))
        return shots;
    if (tour.profile || tour.settings) {
        keep(tour.profile ? QStringLiteral("profile") : QStringLiteral("settings"));
        app.press(Qt::Key_Escape);
        app.waitForScreen("JXMoreViewController");
    }
    keep(QStringLiteral("more"));

    const bool film = tour.filmPage && !DeviceHelper::isDeviceIPad();
    const bool search = tour.overHome == Tour::OverHome::Search;
    if (!showTab(app, HomeTab, "Feature",
                 film ? "JXFilmDetailViewController"
                      : (search ? "JXSearchViewController" : "JXCategoryDetailViewController")))
        return shots;
    if (film) {
        keep(QStringLiteral("film page"));
        app.press(Qt::Key_Escape);
        app.waitForScreen(search ? "JXSearchViewController" : "JXCategoryDetailViewController");
    }
    const QString list = search ? QStringLiteral("search results") : QStringLiteral("collection");
    keep(list, true);
    app.press(Qt::Key_Escape);
    app.waitForScreen("JXFeatureViewController");
    keep(QStringLiteral("home"));

    if (showTab(app, ChartsTab, "Top Chart", "JXTopChartViewController")) {
        keep(QStringLiteral("top chart"), true);
    }
    if (showTab(app, MoviesTab, "Movies", "JXMovieViewController")) {
        keep(QStringLiteral("movies"), true);
    }
    if (showTab(app, LibraryTab, "Library", "JXLibraryViewController")) {
        QWidget *library = app.currentScreen();
        auto *bar = library->findChild<JXNavigationBar *>();
        for (const char *page : { "  Recent  ", "  Favorite  ", "Offline" }) {
            if (!app.click(Target::text(shown(page)), bar))
                continue;
            waitForAnimations(library);
            keep(QStringLiteral("library ") + shown(page).toLower(), true,
                 QByteArray(page).contains("Recent"));
        }
    }
    return shots;
}

// Where two pictures differ, and the texts each shows there.
inline QString difference(const Shot &live, const Shot &fresh)
{
    if (live.image.size() != fresh.image.size())
        return QStringLiteral("the window is %1x%2 against %3x%4")
            .arg(live.image.width())
            .arg(live.image.height())
            .arg(fresh.image.width())
            .arg(fresh.image.height());
    QRect changed;
    for (int y = 0; y < live.image.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(live.image.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(fresh.image.constScanLine(y));
        for (int x = 0; x < live.image.width(); ++x) {
            if (a[x] != b[x])
                changed |= QRect(x, y, 1, 1);
        }
    }
    if (changed.isNull())
        return {};
    const auto textsIn = [&](const Shot &shot) {
        QStringList texts;
        for (const auto &[rect, text] : shot.texts) {
            if (rect.intersects(changed))
                texts << QLatin1Char('"') + text + QLatin1Char('"');
        }
        // A few name the place; the rest would push the other screens out of the report.
        constexpr int kNamed = 6;
        if (texts.size() > kNamed)
            texts = texts.mid(0, kNamed) << QStringLiteral("…");
        return texts.join(QStringLiteral(", "));
    };
    return QStringLiteral("differs in x %1-%2, y %3-%4; after the change: %5; fresh: %6")
        .arg(changed.left())
        .arg(changed.right())
        .arg(changed.top())
        .arg(changed.bottom())
        .arg(textsIn(live), textsIn(fresh));
}

inline void savePair(const QString &row, const QString &stop, const Shot &live, const Shot &fresh)
{
    const QString dir = QStringLiteral(VOD_TEST_OUTPUT_DIR "/journeys/fresh");
    QDir().mkpath(dir);
    const QString stem = QString(row + QLatin1Char('-') + stop).replace(QLatin1Char(' '), '-');
    live.image.save(QStringLiteral("%1/%2-changed.png").arg(dir, stem));
    fresh.image.save(QStringLiteral("%1/%2-fresh.png").arg(dir, stem));
}

// The row's journey: the screens opened, the change, each screen brought back and
// compared with the same screen opened after a launch in the new state.
inline void lookAsOpenedFresh(const QString &change)
{
    const Change &row = changes().value(change);
    JourneyDriver app;
    // Every picture of the service fails from the start: each shows its placeholder.
    QVERIFY(app.demo().start());
    QVERIFY(app.demo().setFault(QStringLiteral("/media/posters/*"), QStringLiteral("http404")));
    QVERIFY(app.relaunch(row.launch));
    QVERIFY(!row.before || row.before(app));
    QVERIFY(openTour(app, row.tour));
    QVERIFY(row.change(app));
    const Shots changed = visitTour(app, row.tour);

    QVERIFY(app.relaunch(row.fresh));
    QVERIFY(!row.freshBefore || row.freshBefore(app));
    QVERIFY(openTour(app, row.tour));
    const Shots fresh = visitTour(app, row.tour);

    QCOMPARE(changed.size(), fresh.size());
    // Every screen is looked at before the row fails, so its report names them all.
    QStringList unexpected;
    for (int i = 0; i < changed.size(); ++i) {
        const QString stop = changed.at(i).first;
        QCOMPARE(fresh.at(i).first, stop);
        QStringList faults;
        for (const Shot *shot : { &changed.at(i).second, &fresh.at(i).second }) {
            if (!shot->settled)
                faults << QStringLiteral("kept changing");
            if (!shot->columns.isEmpty())
                faults << shot->columns;
            faults << shot->bars;
        }
        const QString how = difference(changed.at(i).second, fresh.at(i).second);
        if (!how.isEmpty()) {
            faults << how;
            savePair(change, stop, changed.at(i).second, fresh.at(i).second);
        }
        faults.removeDuplicates();
        if (!faults.isEmpty())
            unexpected << stop + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    }
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
}

} // namespace FreshScreens

class TestJourneyFreshScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A caret that blinks would come and go between two pictures.
        QApplication::setCursorFlashTime(0);
    }

    void screensLookAsOpenedFresh_data()
    {
        QTest::addColumn<QString>("change");
        for (const QString &name : FreshScreens::changes().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    void screensLookAsOpenedFresh()
    {
        QFETCH(QString, change);
        FreshScreens::lookAsOpenedFresh(change);
    }
};

QTEST_MAIN(TestJourneyFreshScreens)
#include "tst_journey_fresh_screens.moc"
