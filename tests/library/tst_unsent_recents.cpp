// Recents saved on this device while the service could not take them, sent to the
// demo service once it answers: oldest first, marked sent only when taken, and a
// later save on the service is never overwritten; at a sign-out, with the user's
// token, though the store is wiped at once; once the service answers again after a
// call could not reach it, in one round; with the first answer after the player
// stored a position unsent, whatever came before.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/ApplicationLayers.h"
#include "core/library/UnsentRecents.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/player/WatchPositionSaver.h"
#include "core/store/JXDatabaseHelper.h"
#include "support/DemoService.h"
#include "support/TestUtil.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

void storeUnsent(const QString &filmId, const QString &timeSave, const QString &position)
{
    RecentRow row;
    row.id_film = filmId;
    row.id_episode = filmId + QStringLiteral("01");
    row.name_en = QStringLiteral("Film %1").arg(filmId);
    row.duration = QStringLiteral("1000");
    row.lastDuration = position;
    row.timeSave = timeSave;
    QVERIFY(JXDatabaseHelper::addOneMyRecent(row, JXDatabaseHelper::RecentSource::ThisDevice));
}

// The recent the service was last sent: film id, action and its "ext".
QJsonObject lastSent(DemoService &demo)
{
    const QJsonObject form
        = demo.lastRequest(QStringLiteral("/content/user_setting")).value("form").toObject();
    return QJsonDocument::fromJson(form.value("recent").toString().toUtf8()).object();
}

int sentCount(DemoService &demo)
{
    return demo.lastRequest(QStringLiteral("/content/user_setting")).value("count").toInt();
}

// The position the service holds for the user's film, asked with the user's token
// (whoever is signed in); empty when it holds none.
QString positionOnTheService(const QString &filmId)
{
    QString position;
    bool done = false;
    JXAPIEngineer::sharedInstance().getRecentWithUserId(
        QStringLiteral("101"), filmId,
        [&](const QJsonValue &answer) {
            position = answer.toObject()
                           .value("data")
                           .toObject()
                           .value("ext")
                           .toObject()
                           .value("lastDuration")
                           .toString();
            done = true;
        },
        [&](const ApiError &) { done = true; }, QStringLiteral("tok-demo-101"));
    if (!waitFor([&] { return done; }, 15000))
        qWarning("no answer about %s", qPrintable(filmId));
    return position;
}

// Posts the film's recent for the user as another device would.
bool postOnTheService(const QString &filmId, const QString &timeSave, const QString &position)
{
    bool taken = false;
    bool done = false;
    JXAPIEngineer::sharedInstance().postRecentWithUserId(
        QStringLiteral("101"), filmId,
        QVariantMap { { "id_film", filmId },
                      { "id_episode", filmId + "01" },
                      { "lastDuration", position },
                      { "duration", "1000" },
                      { "timeSave", timeSave } },
        JXAPIEngineer::RecentAdd,
        [&](const QJsonValue &answer) {
            taken = answer.toObject().value("code").toInt(-1) == 0;
            done = true;
        },
        [&](const ApiError &) { done = true; });
    return waitFor([&] { return done; }, 15000) && taken;
}

// An ordinary call (the genres): whether the service answered it.
bool ordinaryCallAnswered()
{
    bool answered = false;
    bool done = false;
    JXAPIEngineer::sharedInstance().getListCategoryFilmWithCompleteBlock(
        [&](const QJsonValue &) { answered = done = true; },
        [&](const ApiError &) { done = true; });
    return waitFor([&] { return done; }, 15000) && answered;
}

// The player's save of the film's first episode at that position, of a 1000 s episode.
WatchPositionSaver::Snapshot watched(const QString &filmId, double position)
{
    WatchPositionSaver::Snapshot shot;
    shot.filmId = filmId;
    shot.film = std::make_shared<DetailFilmObject>(
        QJsonObject { { "data", QJsonObject { { "id", filmId }, { "name", "Film " + filmId } } } });
    shot.episode = std::make_shared<JXEpisodeObject>(
        QJsonObject { { "id", filmId + "01" }, { "name", "Tập 1" } });
    shot.film->setCurrentEpisoderObject(shot.episode);
    shot.clockSet = true;
    shot.position = position;
    shot.length = 1000;
    return shot;
}

} // namespace

class TestUnsentRecents : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;

    static bool round()
    {
        QSignalSpy ended(&UnsentRecents::shared(), &UnsentRecents::roundEnded);
        UnsentRecents::shared().send();
        return ended.wait(30000);
    }

    static void logIn()
    {
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        logIn();
        JXDatabaseHelper::deleteAllMyRecent();
    }

    // Oldest first: the newer save is the last the service gets; both are marked sent.
    void sendsOldestFirstAndMarksSent()
    {
        storeUnsent("1002", "4000000200", "80");
        storeUnsent("1004", "4000000100", "40");
        QCOMPARE(JXDatabaseHelper::getUnsentMyRecentIds(), (QStringList { "1004", "1002" }));
        QVERIFY(round());
        QCOMPARE(sentCount(m_demo), 2);
        const QJsonObject sent = lastSent(m_demo);
        QCOMPARE(sent.value("id").toString(), QStringLiteral("1002"));
        QCOMPARE(sent.value("action").toString(), QStringLiteral("add"));
        QCOMPARE(sent.value("ext").toObject().value("lastDuration").toString(),
                 QStringLiteral("80"));
        QVERIFY(JXDatabaseHelper::getUnsentMyRecentIds().isEmpty());
        QCOMPARE(JXDatabaseHelper::getMyRecentRowWithRecentId("1002")->lastDuration,
                 QStringLiteral("80"));
    }

    // The service holds the film's recent: an earlier one is updated, a later one
    // stays and the device takes its position.
    void servicesRecentDecides_data()
    {
        QTest::addColumn<QString>("serviceTime");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("kept");
        QTest::newRow("service earlier") << "3000000000" << 1 << "40";
        QTest::newRow("service later") << "5000000000" << 0 << "99";
    }

    void servicesRecentDecides()
    {
        QFETCH(QString, serviceTime);
        QFETCH(int, posts);
        QFETCH(QString, kept);
        QVERIFY(postOnTheService("1003", serviceTime, "99"));
        const int before = sentCount(m_demo);
        storeUnsent("1003", "4000000000", "40");
        QVERIFY(round());
        QCOMPARE(sentCount(m_demo) - before, posts);
        if (posts > 0)
            QCOMPARE(lastSent(m_demo).value("action").toString(), QStringLiteral("update"));
        QVERIFY(JXDatabaseHelper::getUnsentMyRecentIds().isEmpty());
        QCOMPARE(JXDatabaseHelper::getMyRecentRowWithRecentId("1003")->lastDuration, kept);
    }

    // Not taken (a failure or a refusal): the row stays unsent for the next round.
    void notTakenStaysUnsent_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("http500") << "http500";
        QTest::newRow("refused") << "code";
    }

    void notTakenStaysUnsent()
    {
        QFETCH(QString, mode);
        QVERIFY(m_demo.setFault(QStringLiteral("/content/user_setting"), mode, -1, 0, 0, 3));
        storeUnsent("1002", "4000000200", "80");
        QVERIFY(round());
        QCOMPARE(JXDatabaseHelper::getUnsentMyRecentIds(), QStringList { "1002" });
        QVERIFY(m_demo.reset());
        QVERIFY(round());
        QVERIFY(JXDatabaseHelper::getUnsentMyRecentIds().isEmpty());
    }

    // Signing out wipes the stored recents at once, yet what was unsent reaches the
    // service under the user, sent with the token it had: from a round started then,
    // or from one already running when the user signed out. Nothing of the round is
    // written back to the store, not even a later recent of the service.
    void signOutSendsWhatWasUnsent_data()
    {
        QTest::addColumn<bool>("duringRound");
        QTest::addColumn<bool>("laterOnTheService");
        QTest::newRow("at sign-out") << false << false;
        QTest::newRow("round running") << true << false;
        QTest::newRow("service's later") << false << true;
    }

    void signOutSendsWhatWasUnsent()
    {
        QFETCH(bool, duringRound);
        QFETCH(bool, laterOnTheService);
        ApplicationLayers().setUpObjectStore();
        if (laterOnTheService)
            QVERIFY(postOnTheService("1004", "5000000000", "99"));
        storeUnsent("1002", "4000000200", "80");
        storeUnsent("1004", "4000000100", "40");
        storeUnsent("1006", "4000000300", "60");
        QSignalSpy ended(&UnsentRecents::shared(), &UnsentRecents::roundEnded);
        if (duringRound) {
            // The first film's check is held until the user has signed out.
            QVERIFY(m_demo.setFault("/content/recentdetail", "stall", 1, 3));
            UnsentRecents::shared().send();
            QVERIFY(waitFor([&] {
                return m_demo.lastRequest("/content/recentdetail").value("count").toInt() == 1;
            }));
        }
        const int before = sentCount(m_demo);
        JXUserObject::sharedInstance().logoutSequence();
        QVERIFY(JXDatabaseHelper::getAllMyRecentRows().isEmpty());
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.count(), 1);

        QCOMPARE(positionOnTheService("1002"), QStringLiteral("80"));
        QCOMPARE(positionOnTheService("1004"),
                 laterOnTheService ? QStringLiteral("99") : QStringLiteral("40"));
        QCOMPARE(positionOnTheService("1006"), QStringLiteral("60"));
        QCOMPARE(sentCount(m_demo) - before, laterOnTheService ? 2 : 3);
        QVERIFY(JXDatabaseHelper::getAllMyRecentRows().isEmpty());
    }

    // The rounds below follow the service from here on.

    // A position saved while the service was stopped goes once a call is answered after
    // it is back, though the network never changed: in one round, and no answer after
    // that starts another.
    void serviceAnsweringAgainSendsTheUnsent()
    {
        UnsentRecents::shared().follow();
        storeUnsent("1002", "4000000200", "80");
        m_demo.stop();
        QVERIFY(!ordinaryCallAnswered());
        QVERIFY(m_demo.restart(true));
        QSignalSpy ended(&UnsentRecents::shared(), &UnsentRecents::roundEnded);
        QVERIFY(ordinaryCallAnswered());
        QVERIFY(ended.wait(30000));
        QVERIFY(JXDatabaseHelper::getUnsentMyRecentIds().isEmpty());
        QCOMPARE(positionOnTheService("1002"), QStringLiteral("80"));
        storeUnsent("1004", "4000000300", "40");
        QVERIFY(ordinaryCallAnswered());
        QCOMPARE(ended.count(), 1);
        QVERIFY(!UnsentRecents::shared().isSending());
        QCOMPARE(JXDatabaseHelper::getUnsentMyRecentIds(), QStringList { "1004" });
    }

    // A round whose own check is the first answer after a failure, and whose send then
    // cannot reach the service, ends there: it starts no other round.
    void failingRoundDoesNotLoop()
    {
        UnsentRecents::shared().follow();
        QVERIFY(m_demo.setFault("/content/user_setting", "drop"));
        storeUnsent("1002", "4000000200", "80");
        QVERIFY(!postOnTheService("1003", "4000000000", "10"));
        QSignalSpy ended(&UnsentRecents::shared(), &UnsentRecents::roundEnded);
        UnsentRecents::shared().send();
        QVERIFY(ended.wait(30000));
        QVERIFY(!UnsentRecents::shared().isSending());
        QCOMPARE(JXDatabaseHelper::getUnsentMyRecentIds(), QStringList { "1002" });
    }

    // A position the player stored unsent goes with the first answer after it, whatever
    // came before: a call that could not reach the service, or none (the save itself
    // refused, or failed by the service).
    void savedPositionGoesAtTheFirstAnswer_data()
    {
        QTest::addColumn<QString>("save"); // what became of the save's own request
        QTest::newRow("unreached") << "stopped";
        QTest::newRow("refused") << "code";
        QTest::newRow("server error") << "http500";
    }

    void savedPositionGoesAtTheFirstAnswer()
    {
        QFETCH(QString, save);
        UnsentRecents::shared().follow();
        if (save == QLatin1String("stopped"))
            m_demo.stop();
        else
            QVERIFY(m_demo.setFault("/content/user_setting", save, 1, 0, 0, 3));
        bool ended = false;
        QVERIFY(
            WatchPositionSaver::sharedInstance().save(watched("1002", 80), [&] { ended = true; }));
        QVERIFY(waitFor([&] { return ended; }, 15000));
        if (save == QLatin1String("stopped"))
            QVERIFY(m_demo.restart(true));
        QVERIFY(ordinaryCallAnswered());
        QVERIFY(waitFor([] { return JXDatabaseHelper::getUnsentMyRecentIds().isEmpty(); }, 15000));
        QVERIFY(waitFor([] { return !UnsentRecents::shared().isSending(); }, 15000));
        QCOMPARE(positionOnTheService("1002"), QStringLiteral("80.000000"));
    }
};

QTEST_MAIN(TestUnsentRecents)
#include "tst_unsent_recents.moc"
