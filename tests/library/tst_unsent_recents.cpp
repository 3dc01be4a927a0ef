// Recents saved on this device while the service could not take them, sent to the
// demo service once it answers: oldest first, marked sent only when taken, and a
// later save on the service is never overwritten.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/library/UnsentRecents.h"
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

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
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
        bool taken = false;
        JXAPIEngineer::sharedInstance().postRecentWithUserId(
            QStringLiteral("101"), QStringLiteral("1003"),
            QVariantMap { { "id_film", "1003" },
                          { "id_episode", "100301" },
                          { "lastDuration", "99" },
                          { "duration", "1000" },
                          { "timeSave", serviceTime } },
            JXAPIEngineer::RecentAdd, [&](const QJsonValue &) { taken = true; },
            [](const ApiError &) {});
        QVERIFY(waitFor([&] { return taken; }, 30000));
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
};

QTEST_MAIN(TestUnsentRecents)
#include "tst_unsent_recents.moc"
