// Journeys through the Library's recents in the whole program, checked on the store:
// a film watched while the service would not take it outlives a restart and the
// Library's refresh; an episode played from the Offline page with the service gone
// keeps its recent's names and ids, and the Recent page lists the stored recents
// when the service is down from launch; a recent the service took and a later
// offline watch changed keeps that watch, which reaches the service once it is back;
// a position saved offline goes with the service's first answer after its return,
// with no restart and no visit to the Library. The info buttons of Home's and the
// Recent page's recent cards and of Offline's rows are Tab stops of their rows, and a
// recent played from Home's row keeps the keyboard's mark as it moves to the front.
#include "core/player/PlayerSession.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/downloads/JXLibFilmPages.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "journeys/KeyboardJourney.h"
#include "support/widgets/JourneyDriver.h"

#include "core/base/DataRoot.h"
#include "support/TestTime.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

using namespace JourneySteps;

namespace {

// From the list's current row: Tab reaches its "i" (the mark round the button), the
// next Tab leaves the list, Shift+Tab comes back to the "i" and then to the row; Tab
// again and Return open the film's page. Empty, or what went wrong.
QString infoStopOf(JourneyDriver &app, BaseCollectionView *list, const QString &name)
{
    const auto at
        = [&](int stop) { return app.focusWidget() == list && list->innerStop() == stop; };
    if (!at(0))
        return QStringLiteral("%1: not on the row but %2").arg(name, app.describeFocus());
    app.press(Qt::Key_Tab);
    if (!at(1))
        return QStringLiteral("%1: Tab went to %2, not the row's info")
            .arg(name, app.describeFocus());
    // In sight once the page has slid in: while it slides, the page beside it is partly
    // in sight too, and Tab may stop there.
    const QRect mark = list->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const bool shown = TestTime::waitFor(
        [&] {
            const QRect inWindow(list->mapTo(app.window(), mark.topLeft()), mark.size());
            const int left = list->mapTo(app.window(), QPoint()).x();
            return list->rect().contains(mark) && app.window()->rect().contains(inWindow)
                && left >= 0 && left + list->width() <= app.window()->width();
        },
        5000);
    if (mark.isEmpty() || !shown)
        return QStringLiteral("%1: the info's mark is out of sight").arg(name);
    app.saveScreenshot(name + QStringLiteral("-info"));
    app.press(Qt::Key_Tab);
    if (app.focusWidget() == list)
        return QStringLiteral("%1: a second Tab stayed in the list").arg(name);
    app.press(Qt::Key_Tab, Qt::ShiftModifier);
    if (!at(1))
        return QStringLiteral("%1: Shift+Tab came back to %2").arg(name, app.describeFocus());
    app.press(Qt::Key_Tab, Qt::ShiftModifier);
    if (!at(0))
        return QStringLiteral("%1: Shift+Tab from the info went to %2")
            .arg(name, app.describeFocus());
    app.press(Qt::Key_Tab);
    app.press(Qt::Key_Return);
    if (!app.waitForScreen("JXFilmDetailViewController"))
        return QStringLiteral("%1: Return on the info opened no film page").arg(name);
    return {};
}

} // namespace

class TestJourneyLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On the tablet as on the phone, a recent's name takes two lines under its
    // picture: the film's year and the episode show, nothing is cut.
    void recentNamesTakeTwoLinesOnTheTablet()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ true, {} }));
        QVERIFY(signIn(app));
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        const Sighting recent = app.waitFor(Target::className("JXLibRecentView"));
        QVERIFY(recent);
        QVERIFY(
            app.waitFor(Target::textContaining(QStringLiteral("The Silent Road")), recent.widget));
        QVERIFY(app.find(Target::textContaining(QStringLiteral("(2002): ")), recent.widget));
        for (const Sighting &text : app.findAll(Target::text(QString()), recent.widget))
            QVERIFY2(!text.text.endsWith(QChar(0x2026)), qPrintable(text.text));
        app.saveScreenshot(QStringLiteral("recent-tablet"));
    }

    // Library › Offline's finished row, Library › Recent's card and Home's recent card:
    // each "i" is a Tab stop of its row, after the row, and Return on it opens the
    // film's page.
    void infoButtonsAreTabStopsOfTheirRows()
    {
        JourneyDriver app;
        QVERIFY(downloadTheSeries(app));
        JXLibDownloadedView *offline = openOffline(app, 1);
        QVERIFY(offline);
        BaseCollectionView *rows = offline->controller()->targetCollectionView();
        QVERIFY(KeyboardJourney::tabUntil(
            app, [rows](QWidget *focus) { return focus == rows; }, 80));
        QString fault = infoStopOf(app, rows, QStringLiteral("offline"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXLibraryViewController"));

        // Library › Recent: the user's recents, from the service.
        QVERIFY(app.click(Target::text(QStringLiteral("Gần đây"))));
        auto *recentPage = app.window()->findChild<JXLibRecentView *>();
        QVERIFY(recentPage);
        QVERIFY(TestTime::waitFor([recentPage] { return !recentPage->getListItem().isEmpty(); },
                                  JourneyDriver::kCeilingMs));
        BaseCollectionView *cards = recentPage->collectionView();
        QVERIFY(KeyboardJourney::tabUntil(
            app, [cards](QWidget *focus) { return focus == cards; }, 80));
        fault = infoStopOf(app, cards, QStringLiteral("library-recent"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXLibraryViewController"));

        // Home (its stack still on the film's page).
        QVERIFY(app.click(Target::text(QStringLiteral("Nổi bật"))));
        QVERIFY(app.waitForScreen("JXFilmDetailViewController"));
        app.press(Qt::Key_Escape);
        QWidget *home = app.waitForScreen("JXFeatureViewController");
        QVERIFY(home);
        QVERIFY(app.waitFor(Target::className("JXMyRecentTableViewCell"), home));
        QVERIFY(KeyboardJourney::tabUntil(app, [](QWidget *focus) {
            for (QWidget *up = focus; up; up = up->parentWidget()) {
                if (up->inherits("JXMyRecentTableViewCell"))
                    return focus->inherits("BaseCollectionView");
            }
            return false;
        }));
        auto *recents = static_cast<BaseCollectionView *>(app.focusWidget());
        fault = infoStopOf(app, recents, QStringLiteral("recent"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // From the keyboard alone, phone and tablet: a film of Home's recent row that is not
    // the first one, played with Return and left with Escape, comes back first in the
    // row, and the keyboard's mark is on its card, not on the film that took its place.
    void markFollowsThePlayedRecent_data() { KeyboardJourney::phoneAndTabletRows(); }
    void markFollowsThePlayedRecent()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        QVERIFY(KeyboardJourney::keySignIn(app));
        QWidget *home
            = KeyboardJourney::keyToTab(app, QStringLiteral("Nổi bật"), "JXFeatureViewController");
        QVERIFY(home);
        // The row as it is now (Home may build it again as the user's recents come).
        const auto recentRow = [home] { return home->findChild<JXMyRecentTableViewCell *>(); };
        const auto filmAt = [](JXMyRecentTableViewCell *row, int at) {
            const RecentPtr recent = row->controller()
                                         ->itemAtIndexPath(row->controller()->indexPathForRow(at))
                                         .value<RecentPtr>();
            return recent ? recent->id_film().value_or(QString()) : QString();
        };
        QVERIFY(TestTime::waitFor(
            [&] {
                JXMyRecentTableViewCell *row = recentRow();
                return row && row->isVisible() && row->controller()->rowCount() >= 2;
            },
            JourneyDriver::kCeilingMs));
        QVERIFY(KeyboardJourney::tabUntil(app, [&](QWidget *focus) {
            JXMyRecentTableViewCell *row = recentRow();
            return row && focus == row->collectionView();
        }));
        const QPointer<BaseCollectionView> strip
            = static_cast<BaseCollectionView *>(app.focusWidget());
        JXMyRecentTableViewCell *row = recentRow();
        QCOMPARE(strip->currentIndex().row(), 0);
        app.press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(strip->currentIndex().row(), 1, 5000);
        const QString played = filmAt(row, 1);
        const QString first = filmAt(row, 0);
        QVERIFY(!played.isEmpty() && played != first);
        app.press(Qt::Key_Return);
        QVERIFY(watchTwoSeconds(app));
        QVERIFY(leavePlayer(app));
        // The row is read again: the film played is first, and the mark is on it.
        const auto markOnPlayed = [&] {
            JXMyRecentTableViewCell *now = recentRow();
            QWidget *focus = app.focusWidget();
            return now && filmAt(now, 0) == played && focus == now->collectionView()
                && now->collectionView()->currentIndex().row() == 0 && KeyboardFocus::shows(focus);
        };
        const bool marked = TestTime::waitFor(markOnPlayed, JourneyDriver::kCeilingMs);
        app.saveScreenshot(QStringLiteral("recent-played-marked"));
        QVERIFY2(marked,
                 qPrintable(
                     QStringLiteral("first %1, focus %2 at row %3")
                         .arg(recentRow() ? filmAt(recentRow(), 0) : QString(), app.describeFocus())
                         .arg(strip ? strip->currentIndex().row() : -1)));
        // It stays there as later answers read the row again.
        QVERIFY(settleEvents());
        QVERIFY(markOnPlayed());
        QVERIFY(KeyboardJourney::showsMark(app, app.focusWidget()));
    }

    // Watched while the service fails every recent it is sent: the row stays in the
    // store through a restart and the Library's first load, which merges the
    // service's list around it.
    void unsentRecentOutlivesRestartAndRefresh()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(signIn(app));
        QVERIFY(app.demo().setFault(QStringLiteral("/content/user_setting"),
                                    QStringLiteral("http500")));
        QWidget *detail = openFilmFromHome(app, QStringLiteral("The Burning City"));
        QVERIFY(detail);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        QVERIFY(watchTwoSeconds(app));
        QVERIFY(leavePlayer(app));
        QVERIFY(TestTime::waitFor([&] { return !recentRow(app, "1022").isEmpty(); }, 10000));
        const QVariantMap saved = recentRow(app, "1022");
        QCOMPARE(saved.value(QStringLiteral("name_en")).toString(),
                 QStringLiteral("The Burning City"));
        QVERIFY(saved.value(QStringLiteral("lastDuration")).toDouble() >= 2);

        QVERIFY(app.relaunch());
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("The Burning City"))));
        // The service's own recents joined it: the first load was merged.
        QVERIFY(TestTime::waitFor([&] { return !recentRow(app, "1001").isEmpty(); }, 30000));
        QCOMPARE(recentRow(app, "1022"), saved);
        QVERIFY(app.find(Target::textContaining(QStringLiteral("The Burning City"))));
        app.saveScreenshot(QStringLiteral("recent-kept"));
    }

    // Downloaded, then played from the Offline page with the service stopped: the
    // recent row keeps the film's names, year and episode, Home titles it whole, and
    // after a restart with the service still stopped the Recent page lists it.
    void offlinePlayKeepsRecentWhole()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QWidget *detail = series.detail;
        QWidget *episode = series.episode;
        QVERIFY(downloadEpisode(app, detail, episode));

        app.demo().stop();
        QVERIFY(playTheDownloadOffline(app));
        QVERIFY(leavePlayer(app));

        QVERIFY(TestTime::waitFor([&] { return !recentRow(app, "1007").isEmpty(); }, 10000));
        const QVariantMap row = recentRow(app, "1007");
        QCOMPARE(row.value(QStringLiteral("name_en")).toString(),
                 QStringLiteral("The Hidden Garden"));
        QCOMPARE(row.value(QStringLiteral("name_vi")).toString(), QStringLiteral("Khu vườn bí ẩn"));
        QVERIFY(!row.value(QStringLiteral("year")).toString().isEmpty());
        QCOMPARE(row.value(QStringLiteral("id_episode")).toString(), QStringLiteral("10070201"));
        QCOMPARE(row.value(QStringLiteral("name_episode")).toString(), QStringLiteral("Tập 1"));
        QVERIFY(row.value(QStringLiteral("lastDuration")).toDouble() >= 2);
        // Titled by its names (the cards elide the year).
        const QString title = QStringLiteral("The Hidden Garden - Khu vườn b");

        // Home's recent row titles it by its names (back from the film's page there).
        QVERIFY(app.click(Target::text(QStringLiteral("Nổi bật"))));
        QVERIFY(app.waitForScreen("JXFilmDetailViewController"));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(app.waitFor(Target::textContaining(title)));
        QVERIFY(seesNone(app, { " - ()" }));

        // Restarted with the service still stopped: the Recent page shows the stored
        // recent, not the empty list, and the store keeps it.
        QVERIFY(app.relaunch());
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.waitFor(Target::textContaining(title)));
        QVERIFY(seesNone(app, { "Chưa có phim nào" }));
        app.saveScreenshot(QStringLiteral("offline-recent"));
        QCOMPARE(recentRow(app, "1007"), row);
    }

    // An episode played online keeps its subtitles on the device; downloaded and
    // played from the Offline page with the service gone, the player offers them.
    void offlinePlayOffersTheKeptSubtitles()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QWidget *detail = series.detail;
        QWidget *episode = series.episode;
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), episode));
        QVERIFY(watchTwoSeconds(app));
        QVERIFY(leavePlayer(app));
        QVERIFY(QFileInfo::exists(DataRoot::documentsPath()
                                  + QStringLiteral("/subtitles/10070201.vi.srt")));
        QVERIFY(downloadEpisode(app, detail, episode));

        app.demo().stop();
        QVERIFY(playTheDownloadOffline(app));
        auto *subtitles
            = app.currentScreen()->findChild<QWidget *>(QStringLiteral("playerSubtitles"));
        QVERIFY(subtitles);
        QVERIFY(subtitles->isEnabled() && subtitles->isVisibleTo(subtitles->parentWidget()));
    }

    // Watched online (the service takes the recent), then downloaded and watched again
    // from the Offline page with the service stopped: the later, offline position is
    // kept through a restart offline and, once the service is back, reaches it and
    // stays through the Library's refresh.
    void onlineThenOfflineRecentOutlivesOfflineRestart()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), series.episode));
        QVERIFY(watchTwoSeconds(app));
        QVERIFY(leavePlayer(app));
        const auto taken = [&app] {
            const QVariantMap row = recentRow(app, "1007");
            return !row.isEmpty() && row.value(QStringLiteral("unsent")).toInt() == 0;
        };
        QVERIFY(TestTime::waitFor(taken, 10000));
        const QVariantMap online = recentRow(app, "1007");
        QVERIFY(downloadEpisode(app, series.detail, series.episode));

        app.demo().stop();
        QVERIFY(playTheDownloadOffline(app));
        QVERIFY(leavePlayer(app));
        // Unsent again: saved here after the service took the online save. The offline
        // play resumes where that one stopped, so its save may fall in the same second,
        // and an equal time overwrites: its time is no earlier, not always later.
        const auto savedOffline = [&app, &online] {
            const QVariantMap row = recentRow(app, "1007");
            return row.value(QStringLiteral("unsent")).toInt() == 1
                && row.value(QStringLiteral("timeSave")).toLongLong()
                >= online.value(QStringLiteral("timeSave")).toLongLong();
        };
        QVERIFY(TestTime::waitFor(savedOffline, 10000));
        const QVariantMap offline = recentRow(app, "1007");
        QCOMPARE(offline.value(QStringLiteral("unsent")).toInt(), 1);
        QVERIFY(offline.value(QStringLiteral("lastDuration")).toDouble() >= 2);
        const QString title = QStringLiteral("The Hidden Garden - Khu vườn b");

        QVERIFY(app.relaunch());
        QCOMPARE(recentRow(app, "1007"), offline);
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.waitFor(Target::textContaining(title)));
        QVERIFY(seesNone(app, { "Chưa có phim nào" }));

        // The service is back (afresh, without the film's recent): launched online, the
        // position saved offline reaches it as an added recent and the row is marked
        // sent; the Library's refresh keeps that position.
        QVERIFY(app.demo().restart());
        QVERIFY(app.relaunch());
        const auto reachedTheService = [&app] {
            const QJsonObject recent = lastRecentSent(app);
            return recent.value(QStringLiteral("id")).toString() == QStringLiteral("1007")
                && recent.value(QStringLiteral("action")).toString() == QStringLiteral("add");
        };
        QVERIFY(TestTime::waitFor(reachedTheService, 30000));
        QVERIFY(TestTime::waitFor(
            [&] { return recentRow(app, "1007").value(QStringLiteral("unsent")).toInt() == 0; },
            30000));
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(TestTime::waitFor([&] { return !recentRow(app, "1001").isEmpty(); }, 30000));
        const QVariantMap kept = recentRow(app, "1007");
        for (const char *column : { "timeSave", "lastDuration", "id_episode" })
            QCOMPARE(kept.value(QString::fromLatin1(column)).toString(),
                     offline.value(QString::fromLatin1(column)).toString());
        QVERIFY(app.waitFor(Target::textContaining(title)));
        app.saveScreenshot(QStringLiteral("offline-recent-kept"));
    }

    // Downloaded, then played from the Offline page with the service stopped; the
    // service starts again where it was and the user goes back to Home and opens
    // another film: with the first answers the position saved offline reaches the
    // service, though the network never changed and the Library was not opened again.
    void offlinePositionReachesTheServiceOnItsReturn()
    {
        JourneyDriver app;
        QVERIFY(downloadTheSeries(app));
        app.demo().stop();
        QVERIFY(playTheDownloadOffline(app));
        QVERIFY(leavePlayer(app));
        const auto unsent = [&app] {
            return recentRow(app, "1007").value(QStringLiteral("unsent")).toInt() == 1;
        };
        QVERIFY(TestTime::waitFor(unsent, 10000));
        const QVariantMap offline = recentRow(app, "1007");

        QVERIFY(app.demo().restart(true));
        QVERIFY(app.click(Target::text(QStringLiteral("Nổi bật"))));
        QVERIFY(app.waitForScreen("JXFilmDetailViewController"));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(openFilmFromHome(app, QStringLiteral("The Burning City")));
        const auto reachedTheService = [&app] {
            const QJsonObject recent = lastRecentSent(app);
            return recent.value(QStringLiteral("id")).toString() == QStringLiteral("1007")
                && recentRow(app, "1007").value(QStringLiteral("unsent")).toInt() == 0;
        };
        QVERIFY(TestTime::waitFor(reachedTheService, 30000));
        const QJsonObject ext = lastRecentSent(app).value(QStringLiteral("ext")).toObject();
        for (const char *key : { "lastDuration", "id_episode", "timeSave" })
            QCOMPARE(ext.value(QString::fromLatin1(key)).toString(),
                     offline.value(QString::fromLatin1(key)).toString());
    }
};

QTEST_MAIN(TestJourneyLibrary)
#include "tst_journey_library.moc"
