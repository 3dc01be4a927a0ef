// Journeys through the player's harder states in the whole program: a link that
// never sends a byte, an episode list left open while the next episode starts on
// its own, a seek while paused on a subtitle, and the keys after a film has ended.
#include "journeys/JourneySteps.h"
#include "support/Settle.h"
#include "support/widgets/JourneyDriver.h"

#include "core/model/JXEpisodeObject.h"
#include "core/player/MoviePlayer.h"
#include "core/player/PlayerSession.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/SubtitleLabel.h"
#include "support/TestTime.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>

using namespace JourneySteps;

namespace {

const QString kFilm = QStringLiteral("The Silent River"); // a 10 s film

// A place of the widget for the mouse: its rectangle given.
Sighting place(QWidget *widget, const QRect &rect)
{
    Sighting where;
    where.widget = widget;
    where.rect = rect;
    return where;
}

QString playingEpisode(QWidget *player)
{
    auto *page = qobject_cast<JXPlayerViewController *>(player);
    const auto episode = page ? page->session()->currentEpisode() : nullptr;
    return episode ? episode->getName() : QString();
}

} // namespace

class TestJourneyPlayerStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A film whose media never sends a byte: the spinner turns all the while, never
    // a black page, until the dead-link check says so (20 s after the load).
    void deadLinkKeepsTheSpinnerUntilItsReport()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);
        QVERIFY(app.demo().setFault(QStringLiteral("/media/*"), QStringLiteral("stall"), -1, 60));
        const qint64 pressedAt = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        QWidget *player = app.waitForScreen("JXPlayerViewController");
        QVERIFY(player);
        const QString dead = QStringLiteral("Không kết nối được máy chủ");
        for (const qint64 at : { 3000, 6000, 10000, 17000 }) {
            QVERIFY(waitForWallClockPast(pressedAt + at, at + 5000));
            QVERIFY2(app.find(Target::className("JXQWActivityView"), player),
                     qPrintable(QStringLiteral("no spinner at %1 ms").arg(at)));
            QVERIFY(!app.find(Target::textContaining(dead), player));
        }
        QVERIFY(app.waitFor(Target::textContaining(dead), player, 30000));
        QVERIFY(app.waitUntilGone(Target::className("JXQWActivityView"), player));
        app.saveScreenshot(QStringLiteral("dead-link"));
        QVERIFY(app.demo().reset());
    }

    // The episode list opened as the episode plays and left open: the next episode
    // starts on its own (its spinner, its status) and the list stays on top and
    // usable; Escape closes the list alone, and a row opened again plays its episode.
    void episodeListStaysUsableAcrossTheNextEpisode()
    {
        JourneyDriver app;
        JXPlayerViewController *player = playTheSeries(app);
        QVERIFY(player);
        QVERIFY(app.waitForVideoPicture());
        const QString first = playingEpisode(player);
        QCOMPARE(first, QStringLiteral("Tập 1"));
        app.hover(place(player, player->rect()));
        QVERIFY(app.click(Target::objectName(QStringLiteral("playerList")), player));
        QVERIFY(app.waitFor(Target::objectName(QStringLiteral("playerEpisodePanel")), player));

        // The first episode (10 s) ends and the next starts under the open list.
        QVERIFY(TestTime::waitFor([&] { return playingEpisode(player) != first; }, 60000));
        // Loading (its spinner and toast), then playing: the list on top all along.
        for (const bool loading : { true, false }) {
            if (!loading)
                QVERIFY(app.waitUntilGone(Target::className("JXQWActivityView"), player));
            const Sighting panel
                = app.find(Target::objectName(QStringLiteral("playerEpisodePanel")), player);
            QVERIFY2(panel, qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
            QVERIFY(app.waitFor(Target::text(first), panel.widget, 10000));
        }
        QVERIFY(app.waitForVideoPicture());
        app.saveScreenshot(QStringLiteral("list-over-the-next-episode"));
        app.press(Qt::Key_Escape);
        QVERIFY(
            app.waitUntilGone(Target::objectName(QStringLiteral("playerEpisodePanel")), player));
        QCOMPARE(app.currentScreen(), player);

        // Opened again, a row plays its episode.
        app.hover(place(player, player->rect()));
        QVERIFY(app.click(Target::objectName(QStringLiteral("playerList")), player));
        const Sighting again
            = app.waitFor(Target::objectName(QStringLiteral("playerEpisodePanel")), player);
        QVERIFY(again);
        QVERIFY(app.click(Target::text(QStringLiteral("Tập 1")), again.widget));
        QVERIFY(TestTime::waitFor([&] { return playingEpisode(player) == first; }, 30000));
        QVERIFY(app.waitForVideoPicture());
    }

    // Paused on the episode's last line of subtitles (6 s to 9.5 s), then Left: still
    // paused at its start, the line shown is the start's (none), not the one left.
    void subtitleFollowsASeekWhilePaused()
    {
        JourneyDriver app;
        JXPlayerViewController *player = playTheSeries(app);
        QVERIFY(player);
        // The line lies under the controls' layer, which takes the clicks: it is read
        // from the label itself.
        const auto showsLastLine = [player] {
            const QLabel *line = player->subtitleLabel();
            return line->isVisible() && line->text().contains(QStringLiteral("Hết phim"));
        };
        QVERIFY(TestTime::waitFor(showsLastLine, JourneyDriver::kCeilingMs));
        app.press(Qt::Key_Space);
        const auto paused = [player] {
            return player->session()->player()->playbackState() == MoviePlayer::PlaybackStatePaused;
        };
        QVERIFY(TestTime::waitFor(paused));
        QVERIFY(showsLastLine());
        app.saveScreenshot(QStringLiteral("paused-on-a-line"));

        app.press(Qt::Key_Left);
        app.hover(place(player, player->rect()));
        QVERIFY2(TestTime::waitFor(
                     [&] {
                         return app.findAll(Target::text(QStringLiteral("0:00:00")), player).size()
                             == 1;
                     },
                     10000),
                 qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
        QVERIFY(TestTime::waitFor([&] { return !showsLastLine(); }, 5000));
        QVERIFY(!player->subtitleLabel()->isVisible());
        QVERIFY(paused());
        app.saveScreenshot(QStringLiteral("back-at-the-start"));
    }

    // A film at its end, paused on its last frame: the Left key shows the picture
    // ten seconds back (never a black screen) with the clock at its time, and
    // stays there until play.
    void leftAfterTheEndShowsAPicture()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        QWidget *player = app.waitForScreen("JXPlayerViewController");
        QVERIFY(player);
        QVERIFY(app.waitForVideoPicture());
        const auto times
            = [&](const QString &text) { return app.findAll(Target::text(text), player).size(); };
        // Ended: both read-outs at its length and the play button offers to play.
        const auto ended = [&] {
            const Sighting play
                = app.find(Target::objectName(QStringLiteral("playerMidPlay")), player);
            return times(QStringLiteral("0:00:10")) == 2 && play
                && play.widget->property("paused").toBool();
        };
        QVERIFY2(TestTime::waitFor(ended, 60000),
                 qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
        QVERIFY(app.showsVideoPicture());
        // The end told to everyone (it comes through the event loop), a moment on.
        QVERIFY(waitForWallClockPast(QDateTime::currentMSecsSinceEpoch() + 1000, 5000));
        QVERIFY(ended());

        app.press(Qt::Key_Left);
        app.hover(place(player, player->rect()));
        QVERIFY2(TestTime::waitFor([&] { return times(QStringLiteral("0:00:00")) == 1; }, 10000),
                 qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
        QVERIFY(app.waitForVideoPicture(10000));
        QVERIFY(waitForWallClockPast(QDateTime::currentMSecsSinceEpoch() + 1500, 5000));
        QVERIFY(app.showsVideoPicture());
        // Still at the start once the controls show again (a busy machine may have hidden
        // them meanwhile, and they fade back in).
        app.hover(place(player, player->rect().adjusted(0, 0, -20, -20)));
        QVERIFY2(TestTime::waitFor([&] { return times(QStringLiteral("0:00:00")) == 1; }, 10000),
                 qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
        app.saveScreenshot(QStringLiteral("left-after-the-end"));
    }
};

QTEST_MAIN(TestJourneyPlayerStates)
#include "tst_journey_player_states.moc"
