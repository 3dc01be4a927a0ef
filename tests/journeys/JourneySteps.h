#pragma once

#include "core/player/PlayerSession.h"
#include "core/player/WatchPositionSaver.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/player/JXPlayerViewController.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <algorithm>
#include <initializer_list>
#include <optional>

// Steps several journeys share, each as a user takes it in the Vietnamese interface
// the program starts in. Use them with QVERIFY: false means a step did not happen
// (the driver has said what it saw instead).
namespace JourneySteps {

// The demo service's user.
inline const QString kUser = QStringLiteral("demo");
inline const QString kPassword = QStringLiteral("demo123");
inline const QString kUserName = QStringLiteral("Demo User");

// The row of the episode a film's page shows under that name, or null.
inline QWidget *episodeRowNamed(JourneyDriver &app, QWidget *detail, const QString &name)
{
    const Sighting episode = app.waitFor(Target::text(name), detail);
    return episode ? episode.widget->parentWidget() : nullptr;
}

// The row of the first episode a film's page shows (season 2's for the demo series),
// or null.
inline QWidget *firstEpisodeRow(JourneyDriver &app, QWidget *detail)
{
    return episodeRowNamed(app, detail, QStringLiteral("Tập 1"));
}

// Opens a tab by its title in the bar and waits for its first screen.
inline bool openTab(JourneyDriver &app, const QString &title, const char *screenClass)
{
    return app.click(Target::text(title)) && app.waitForScreen(screenClass);
}

// A field of a form, found by its placeholder, clicked and typed into once it has the
// focus, as a user looks before typing.
inline bool fillIn(JourneyDriver &app, QWidget *form, const QString &placeholder,
                   const QString &text)
{
    const Sighting field = app.waitFor(Target::text(placeholder), form);
    if (!field || !app.click(Target::text(placeholder), form))
        return false;
    if (!TestTime::waitFor([&] { return field.widget && app.focusWidget() == field.widget; },
                           JourneyDriver::kCeilingMs))
        return false;
    app.type(text);
    return true;
}

// More › Đăng nhập, the user name and password, Đăng nhập: back on More with the
// user's name in its header.
inline bool signIn(JourneyDriver &app)
{
    if (!openTab(app, QStringLiteral("Thêm"), "JXMoreViewController"))
        return false;
    if (!app.click(Target::text(QStringLiteral("Đăng nhập"))))
        return false;
    QWidget *login = app.waitForScreen("LoginView");
    if (!login || !fillIn(app, login, QStringLiteral("Tên đăng nhập/Email"), kUser)
        || !fillIn(app, login, QStringLiteral("Mật khẩu"), kPassword))
        return false;
    if (!app.click(Target::text(QStringLiteral("Đăng nhập")), login))
        return false;
    return app.waitForScreen("JXMoreViewController") && app.waitFor(Target::text(kUserName));
}

// The player's clock has run two seconds or more: leaving now keeps that position. A
// resumed episode shows its resume point and length before the clock runs, and a
// save then keeps nothing.
inline bool keepsTwoSeconds(const PlayerSession *session)
{
    if (!session || session->viewState().phase != PlayerViewState::Phase::Playing
        || session->currentTime() < QStringLiteral("0:00:02"))
        return false;
    const WatchPositionSaver::Snapshot shot = session->snapshot();
    return WatchPositionSaver::hasPosition(shot) && shot.position >= 2;
}

// The recent the service was last sent: its film id, action and "ext".
inline QJsonObject lastRecentSent(JourneyDriver &app)
{
    const QJsonObject form = app.demo()
                                 .lastRequest(QStringLiteral("/content/user_setting"))
                                 .value(QStringLiteral("form"))
                                 .toObject();
    return QJsonDocument::fromJson(form.value(QStringLiteral("recent")).toString().toUtf8())
        .object();
}

// The store's row of the table whose column holds the value, or an empty map.
inline QVariantMap storedRow(const JourneyDriver &app, const QString &table, const QString &column,
                             const QString &value)
{
    for (const QVariantMap &row : app.storeRows(table)) {
        if (row.value(column).toString() == value)
            return row;
    }
    return {};
}

inline QVariantMap episodeRow(const JourneyDriver &app, const QString &episodeId)
{
    return storedRow(app, QStringLiteral("Episode"), QStringLiteral("id_episode"), episodeId);
}

// The store's recent row of the film, or an empty map.
inline QVariantMap recentRow(const JourneyDriver &app, const QString &filmId)
{
    return storedRow(app, QStringLiteral("MyRecent"), QStringLiteral("id_film"), filmId);
}

// Waits until the player's clock has passed two seconds, so leaving it saves a
// position.
inline bool watchTwoSeconds(JourneyDriver &app)
{
    auto *player
        = qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
    if (!player || !app.waitForVideoPicture())
        return false;
    return TestTime::waitFor([player] { return keepsTwoSeconds(player->session()); },
                             JourneyDriver::kCeilingMs);
}

// Leaves the player with Escape, back on the screen it covered.
inline bool leavePlayer(JourneyDriver &app)
{
    app.press(Qt::Key_Escape);
    return TestTime::waitFor(
        [&app] {
            QWidget *screen = app.currentScreen();
            return screen && !screen->inherits("JXPlayerViewController");
        },
        JourneyDriver::kCeilingMs);
}

// Downloads the episode from its row on the film's page and waits until it is done.
inline bool downloadEpisode(JourneyDriver &app, QWidget *detail, QWidget *episode)
{
    return app.click(Target::accessibleName(QStringLiteral("Download")), episode)
        && app.waitFor(Target::text(QStringLiteral("Đã tải")), detail);
}

// Waits until the store holds every one of the episodes downloaded.
inline bool waitDownloaded(JourneyDriver &app, const QStringList &episodeIds)
{
    return TestTime::waitFor(
        [&] {
            return std::all_of(episodeIds.begin(), episodeIds.end(), [&](const QString &id) {
                return episodeRow(app, id).value(QStringLiteral("isDownloaded")).toString()
                    == QLatin1String("1");
            });
        },
        JourneyDriver::kCeilingMs);
}

// Library › Offline showing that many finished downloads (of 0.5 MB each, the sample
// film): its page, or null.
inline JXLibDownloadedView *openOffline(JourneyDriver &app, int count)
{
    if (!openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController")
        || !app.click(Target::text(QStringLiteral("Ngoại tuyến"))))
        return nullptr;
    auto *offline = app.window()->findChild<JXLibDownloadedView *>();
    const bool listed
        = offline
        && TestTime::waitFor(
              [&app, offline, count] {
                  return offline->controller()->listItem().size() == count
                      && app.findAll(Target::text(QStringLiteral("0.5MB")), offline).size()
                      == count;
              },
              JourneyDriver::kCeilingMs);
    return listed ? offline : nullptr;
}

// The download at that place of the Offline page, played until its clock passes two
// seconds. Its painted play button has no name to find it by, so it is pressed
// through the row's list.
inline bool playOfflineAt(JourneyDriver &app, JXLibDownloadedView *offline, int index)
{
    offline->controller()->play(offline->controller()->listItem().at(index));
    return watchTwoSeconds(app);
}

// Library › Offline › the one finished download, played for two seconds.
inline bool playTheDownloadOffline(JourneyDriver &app)
{
    JXLibDownloadedView *offline = openOffline(app, 1);
    return offline && playOfflineAt(app, offline, 0);
}

// Home › a film of its rows, scrolled to as needed (the name starts its poster's
// caption): the film's page (on the tablet, in its popover), or null.
inline QWidget *openFilmFromHome(JourneyDriver &app, const QString &name)
{
    if (!openTab(app, QStringLiteral("Nổi bật"), "JXFeatureViewController"))
        return nullptr;
    QWidget *home = app.currentScreen();
    const Sighting rows = app.waitFor(Target::className("JXFeatureTableView"), home);
    // In the film rows: a tap on a picture of the recent row opens nothing.
    const auto inFilmRows = [](const Sighting &where) {
        for (QWidget *widget = where.widget; widget; widget = widget->parentWidget()) {
            if (widget->inherits("JXMyRecentTableViewCell"))
                return false;
        }
        return true;
    };
    // Home may move a row between the sighting and the click (the recent row
    // arriving, say): while Home stays, the film is looked for again.
    bool clicked = false;
    for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
        std::optional<Sighting> film;
        for (int notch = 0; notch <= 40 && !film; ++notch) {
            if (notch > 0)
                app.scroll(rows, 1);
            settleEvents(2);
            const QList<Sighting> found = app.findAll(Target::textContaining(name), rows.widget);
            const auto match = std::find_if(found.begin(), found.end(), inFilmRows);
            if (match != found.end())
                film = *match;
        }
        if (!film)
            return nullptr;
        clicked = app.click(Target::textContaining(film->text), film->widget, 5000)
            && (app.waitFor(Target::className("JXFilmDetailViewController"), nullptr, 10000)
                || app.currentScreen() != home);
    }
    if (!clicked)
        return nullptr;
    // The phone shows the film's page as its screen, the tablet in a popover over Home.
    const Sighting page = app.waitFor(Target::className("JXFilmDetailViewController"));
    return page && app.waitFor(Target::textContaining(name), page.widget) ? page.widget.data()
                                                                          : nullptr;
}

// Signed in, then a film's page opened from Home: the page, or null.
inline QWidget *signedInOnFilmPage(JourneyDriver &app, const QString &name)
{
    return signIn(app) ? openFilmFromHome(app, name) : nullptr;
}

// Launched, signed in, on the page of the series most journeys use ("The Hidden
// Garden"), with the row of the first episode shown (season 2's): both null on a
// failure, which the wait that failed has described.
struct SeriesPage
{
    QWidget *detail = nullptr;
    QWidget *episode = nullptr;
};
inline SeriesPage openTheSeries(JourneyDriver &app)
{
    if (!app.launch() || !signIn(app))
        return {};
    QWidget *detail = openFilmFromHome(app, QStringLiteral("The Hidden Garden"));
    QWidget *episode = detail ? firstEpisodeRow(app, detail) : nullptr;
    return episode ? SeriesPage { detail, episode } : SeriesPage {};
}

// The series opened and its first episode downloaded to the end.
inline bool downloadTheSeries(JourneyDriver &app)
{
    const SeriesPage series = openTheSeries(app);
    return series.episode && downloadEpisode(app, series.detail, series.episode);
}

// The series opened and its first episode's Play pressed: the player once it shows,
// else null.
inline JXPlayerViewController *playTheSeries(JourneyDriver &app)
{
    const SeriesPage series = openTheSeries(app);
    if (!series.episode
        || !app.click(Target::accessibleName(QStringLiteral("Play")), series.episode))
        return nullptr;
    return qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
}

// Whether every text shows; a warning lists the missing ones and what shows.
inline bool sees(const JourneyDriver &app, std::initializer_list<const char *> texts)
{
    QStringList missing;
    for (const char *text : texts) {
        if (!app.find(Target::text(QString::fromUtf8(text))))
            missing << QString::fromUtf8(text);
    }
    if (!missing.isEmpty())
        qWarning("not shown: %s; shown: %s", qPrintable(missing.join(QStringLiteral(", "))),
                 qPrintable(app.visibleTexts().join(QStringLiteral(" | "))));
    return missing.isEmpty();
}

// Whether none of the texts shows; a warning lists those that do.
inline bool seesNone(const JourneyDriver &app, std::initializer_list<const char *> texts)
{
    QStringList shown;
    for (const char *text : texts) {
        if (app.find(Target::text(QString::fromUtf8(text))))
            shown << QString::fromUtf8(text);
    }
    if (!shown.isEmpty())
        qWarning("still shown: %s", qPrintable(shown.join(QStringLiteral(", "))));
    return shown.isEmpty();
}

} // namespace JourneySteps
