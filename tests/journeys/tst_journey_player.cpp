// Journeys into the player of the whole program: from Home to a series, its
// episode, and a picture on screen.
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"

#include <QTest>

using namespace JourneySteps;

class TestJourneyPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seriesEpisodeShowsPicture()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(signIn(app));
        QWidget *detail = openFilmFromHome(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(detail);

        // The play button of the first episode shown (season 2's, an MP4 stream).
        QWidget *episode = firstEpisodeRow(app, detail);
        QVERIFY(episode);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), episode));
        QWidget *player = app.waitForScreen("JXPlayerViewController");
        QVERIFY(player);
        QVERIFY(app.waitFor(
            Target::text(QStringLiteral("The Hidden Garden - Khu vườn bí ẩn: S2, Tập 1")), player));
        QVERIFY(app.waitForVideoPicture());
        app.saveScreenshot(QStringLiteral("playing"));
    }
};

QTEST_MAIN(TestJourneyPlayer)
#include "tst_journey_player.moc"
