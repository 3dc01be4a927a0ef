// The program ended by SIGTERM, SIGINT or SIGHUP ends as closing its window does: the
// terminate step runs (the recents the service has are cleared, one it has not taken
// stays) and the process exits normally.
#include "core/push/PushInbox.h"
#include "core/store/JXDatabaseHelper.h"
#include "support/DemoService.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

void storeRecent(const QString &filmId, JXDatabaseHelper::RecentSource source)
{
    RecentRow row;
    row.id_film = filmId;
    row.id_episode = filmId + QStringLiteral("01");
    row.name_en = QStringLiteral("Film %1").arg(filmId);
    row.lastDuration = QStringLiteral("10");
    row.duration = QStringLiteral("100");
    row.timeSave = QStringLiteral("4000000000");
    QVERIFY(JXDatabaseHelper::addOneMyRecent(row, source));
}

} // namespace

class TestShellQuit : public QObject
{
    Q_OBJECT

    DemoService m_demo;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_demo.start()); }

    void signalEndsAsAClose_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void signalEndsAsAClose()
    {
        QFETCH(int, signal);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/vod");
        QVERIFY2(QFile::exists(program), "build the vod target first");
        storeRecent(QStringLiteral("1001"), JXDatabaseHelper::RecentSource::Service);
        storeRecent(QStringLiteral("1002"), JXDatabaseHelper::RecentSource::ThisDevice);

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, {});
        QVERIFY(child.waitForStarted(10000));
        // Launched: its push inbox takes a payload once the launch has run.
        const QByteArray hello = R"({"aps":{"alert":"Hi"}})";
        QVERIFY(QTest::qWaitFor(
            [&] {
                return child.state() == QProcess::Running
                    && PushInbox::sendPayload(hello, 1000) == PushInbox::Delivery::Delivered;
            },
            60000));

        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!JXDatabaseHelper::getMyRecentRowWithRecentId(QStringLiteral("1001")));
        QVERIFY(JXDatabaseHelper::getMyRecentRowWithRecentId(QStringLiteral("1002")));
        JXDatabaseHelper::deleteAllMyRecent();
    }
};

QTEST_MAIN(TestShellQuit)
#include "tst_shell_quit.moc"
