// Journeys that end the program from outside its window: a signal ends it as
// closing the window does, so a film being watched keeps its position.
#include "core/player/PlayerSession.h"
#include "gui/player/JXPlayerViewController.h"
#include "journeys/JourneySteps.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace JourneySteps;

namespace {

QVariantMap storeRow(const JourneyDriver &app, const QString &table, const QString &key,
                     const QString &value)
{
    for (const QVariantMap &row : app.storeRows(table)) {
        if (row.value(key).toString() == value)
            return row;
    }
    return {};
}

} // namespace

class TestJourneyQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Signed in, an episode played past two seconds, then SIGTERM, SIGINT or SIGHUP:
    // the episode keeps its position and the service has the recent, as on a close.
    void signalDuringPlayKeepsThePosition_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void signalDuringPlayKeepsThePosition()
    {
        QFETCH(int, signal);
        JourneyDriver app;
        JXPlayerViewController *player = playTheSeries(app);
        QVERIFY(player);
        QVERIFY(app.waitForVideoPicture());
        QVERIFY(TestTime::waitFor(
            [player] {
                const PlayerSession *session = player->session();
                return session && session->currentTime() >= QStringLiteral("0:00:02")
                    && session->currentTime().size() == 7
                    && session->durationTime() > QStringLiteral("0:00:00");
            },
            JourneyDriver::kCeilingMs));
        QVERIFY(app.demo().lastRequest(QStringLiteral("/content/user_setting")).isEmpty());

        QCOMPARE(::kill(::getpid(), signal), 0);
        // The terminate step runs: the episode keeps its position and the service has
        // the recent.
        QVERIFY(TestTime::waitFor(
            [&app] {
                return storeRow(app, QStringLiteral("Episode"), QStringLiteral("id_episode"),
                                "10070201")
                           .value(QStringLiteral("lastDuration"))
                           .toDouble()
                    >= 2;
            },
            JourneyDriver::kCeilingMs));
        const QJsonObject sent = app.demo().lastRequest(QStringLiteral("/content/user_setting"));
        const QJsonObject wrapper = QJsonDocument::fromJson(sent.value(QStringLiteral("form"))
                                                                .toObject()
                                                                .value(QStringLiteral("recent"))
                                                                .toString()
                                                                .toUtf8())
                                        .object();
        QCOMPARE(wrapper.value(QStringLiteral("id")).toString(), QStringLiteral("1007"));
        QVERIFY(wrapper.value(QStringLiteral("ext"))
                    .toObject()
                    .value(QStringLiteral("lastDuration"))
                    .toVariant()
                    .toDouble()
                >= 2);
    }
};

QTEST_MAIN(TestJourneyQuit)
#include "tst_journey_quit.moc"
