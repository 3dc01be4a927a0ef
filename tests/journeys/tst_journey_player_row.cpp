// Journeys from a film page's episode rows into the player of the whole program: the
// episode a row plays is the one the player titles, and the one whose position and
// recent it stores and later sends, with the service gone too.
#include "core/player/PlayerSession.h"
#include "gui/player/JXPlayerViewController.h"
#include "journeys/JourneySteps.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QTest>

using namespace JourneySteps;

namespace {

const QString kSeries = QStringLiteral("The Hidden Garden - Khu vườn bí ẩn: S2, ");

// The player opened, titled for the episode, its clock past two seconds: leaving it
// then stores a position.
bool playsTwoSecondsOf(JourneyDriver &app, const QString &episodeName)
{
    auto *page
        = qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
    if (!page || !app.waitFor(Target::text(kSeries + episodeName), page)
        || !app.waitForVideoPicture())
        return false;
    return TestTime::waitFor([page] { return keepsTwoSeconds(page->session()); },
                             JourneyDriver::kCeilingMs);
}

bool backOnThePage(JourneyDriver &app)
{
    app.press(Qt::Key_Escape);
    return app.waitForScreen("JXFilmDetailViewController") != nullptr;
}

} // namespace

class TestJourneyPlayerRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Episode 1 downloaded, episode 5 watched (its row chosen makes it the page's
    // current episode), the service stopped, then episode 1 played from its row's
    // play button: the player is titled for episode 1, and leaving it stores the
    // position on episode 1's row and a recent of episode 1, waiting to be sent and
    // sent once the service is back; episode 5 keeps its own position.
    void offlineRowPlaysItsOwnEpisode()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), series.episode));
        QVERIFY(TestTime::waitFor(
            [&] {
                return episodeRow(app, QStringLiteral("10070201"))
                           .value(QStringLiteral("isDownloaded"))
                           .toString()
                    == QLatin1String("1");
            },
            JourneyDriver::kCeilingMs));

        Sighting page;
        page.widget = series.detail;
        page.rect = series.detail->rect();
        const Sighting fifth = app.scrollTo(Target::text(QStringLiteral("Tập 5")), page);
        QVERIFY(fifth);
        app.click(fifth);
        QVERIFY(playsTwoSecondsOf(app, QStringLiteral("Tập 5")));
        QVERIFY(backOnThePage(app));
        const QString fifthAt = episodeRow(app, QStringLiteral("10070205"))
                                    .value(QStringLiteral("lastDuration"))
                                    .toString();
        QVERIFY(fifthAt.toDouble() >= 2);

        app.demo().stop();
        QWidget *first = firstEpisodeRow(app, series.detail);
        QVERIFY(first);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), first));
        QVERIFY(playsTwoSecondsOf(app, QStringLiteral("Tập 1")));
        app.saveScreenshot(QStringLiteral("episode-1-offline"));
        QVERIFY(backOnThePage(app));

        QVERIFY(episodeRow(app, QStringLiteral("10070201"))
                    .value(QStringLiteral("lastDuration"))
                    .toDouble()
                >= 2);
        QCOMPARE(episodeRow(app, QStringLiteral("10070205"))
                     .value(QStringLiteral("lastDuration"))
                     .toString(),
                 fifthAt);
        const QVariantMap recent
            = storedRow(app, QStringLiteral("MyRecent"), QStringLiteral("id_film"), "1007");
        QCOMPARE(recent.value(QStringLiteral("id_episode")).toString(), QStringLiteral("10070201"));
        QCOMPARE(recent.value(QStringLiteral("name_episode")).toString(), QStringLiteral("Tập 1"));
        QCOMPARE(recent.value(QStringLiteral("unsent")).toInt(), 1);

        // The service back: with its first answers, episode 1's position is what it
        // is sent.
        QVERIFY(app.demo().restart(true));
        QVERIFY(openFilmFromHome(app, QStringLiteral("The Burning City")));
        QVERIFY(TestTime::waitFor(
            [&] {
                return lastRecentSent(app).value(QStringLiteral("id")).toString() == "1007"
                    && storedRow(app, QStringLiteral("MyRecent"), QStringLiteral("id_film"), "1007")
                           .value(QStringLiteral("unsent"))
                           .toInt()
                    == 0;
            },
            30000));
        const QJsonObject sent = lastRecentSent(app).value(QStringLiteral("ext")).toObject();
        for (const char *key : { "id_episode", "name_episode", "lastDuration", "timeSave" })
            QCOMPARE(sent.value(QString::fromLatin1(key)).toString(),
                     recent.value(QString::fromLatin1(key)).toString());
    }
};

QTEST_MAIN(TestJourneyPlayerRow)
#include "tst_journey_player_row.moc"
