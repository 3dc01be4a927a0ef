// Journeys through the player's harder states in the whole program: a link that
// never sends a byte.
#include "journeys/JourneySteps.h"
#include "support/Settle.h"
#include "support/widgets/JourneyDriver.h"

#include <QDateTime>
#include <QTest>

using namespace JourneySteps;

namespace {

const QString kFilm = QStringLiteral("The Silent River"); // a 10 s film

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
        QVERIFY(signIn(app));
        QWidget *detail = openFilmFromHome(app, kFilm);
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

};

QTEST_MAIN(TestJourneyPlayerStates)
#include "tst_journey_player_states.moc"
