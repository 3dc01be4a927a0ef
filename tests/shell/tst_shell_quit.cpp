// The program ended by SIGTERM, SIGINT or SIGHUP ends as closing its window does: the
// terminate step runs (the recents the service has are cleared, one it has not taken
// stays) and the process exits normally, whenever the signal comes once its push inbox
// listens, and however often it comes while the program closes.
#include "core/push/PushInbox.h"
#include "core/store/JXDatabaseHelper.h"
#include "support/DemoService.h"
#include "support/TestTime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <functional>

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

// The moments are short: polled closely, without running this process's events.
bool pollFor(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(TestTime::ms(timeoutMs));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(100);
    }
    return true;
}

bool inboxListens()
{
    return QFile::exists(PushInbox::socketName());
}

// When the signal goes, relative to the launch and the quit.
enum class Moment {
    InboxListens, // the rest of the launch still runs
    PushDelivered, // the launch is over and the window answers
    AgainWhileClosing, // a second signal while the program tears down after the quit step
};

} // namespace

Q_DECLARE_METATYPE(Moment)

class TestShellQuit : public QObject
{
    Q_OBJECT

    DemoService m_demo;

    // Taken, so that one row's crash is not blamed on the next.
    QStringList takeCrashReports() const
    {
        QStringList reports;
        const QDir folder(m_demo.homePath() + QStringLiteral("/CrashReports"));
        for (const QString &name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                reports << QString::fromUtf8(file.readAll());
            file.remove();
        }
        return reports;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_demo.start()); }

    void signalEndsAsAClose_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<Moment>("moment");
        const std::pair<int, const char *> signals_[]
            = { { SIGTERM, "SIGTERM" }, { SIGINT, "SIGINT" }, { SIGHUP, "SIGHUP" } };
        const std::pair<Moment, const char *> moments[]
            = { { Moment::PushDelivered, "push delivered" },
                { Moment::InboxListens, "inbox listens" },
                { Moment::AgainWhileClosing, "again while closing" } };
        for (const auto &[signal, signalName] : signals_) {
            for (const auto &[moment, momentName] : moments)
                QTest::addRow("%s, %s", signalName, momentName) << signal << moment;
        }
    }

    void signalEndsAsAClose()
    {
        QFETCH(int, signal);
        QFETCH(Moment, moment);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/vod");
        QVERIFY2(QFile::exists(program), "build the vod target first");
        storeRecent(QStringLiteral("1001"), JXDatabaseHelper::RecentSource::Service);
        storeRecent(QStringLiteral("1002"), JXDatabaseHelper::RecentSource::ThisDevice);
        QLocalServer::removeServer(PushInbox::socketName());
        QVERIFY(!inboxListens());

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, {});
        QVERIFY(child.waitForStarted(TestTime::ms(10000)));
        const pid_t pid = pid_t(child.processId());
        if (moment == Moment::InboxListens) {
            QVERIFY(pollFor([&] { return inboxListens() || child.state() != QProcess::Running; },
                            60000));
        } else {
            // Launched: its push inbox takes a payload once the launch has run.
            const QByteArray hello = R"({"aps":{"alert":"Hi"}})";
            QVERIFY(TestTime::waitFor(
                [&] {
                    return child.state() == QProcess::Running
                        && PushInbox::sendPayload(hello, 1000) == PushInbox::Delivery::Delivered;
                },
                60000));
        }

        QCOMPARE(::kill(pid, signal), 0);
        if (moment == Moment::AgainWhileClosing) {
            // The inbox goes with the delegate; the application is torn down after it.
            QVERIFY(pollFor([] { return !inboxListens(); }, 30000));
            QVERIFY(::kill(pid, signal) == 0 || errno == ESRCH);
        }
        QVERIFY(child.waitForFinished(TestTime::ms(30000)));
        // A crash report says which fault it was; a quit signal leaves none.
        QCOMPARE(takeCrashReports(), QStringList());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by signal %1").arg(child.exitCode())));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!JXDatabaseHelper::getMyRecentRowWithRecentId(QStringLiteral("1001")));
        QVERIFY(JXDatabaseHelper::getMyRecentRowWithRecentId(QStringLiteral("1002")));
        JXDatabaseHelper::deleteAllMyRecent();
    }
};

QTEST_MAIN(TestShellQuit)
#include "tst_shell_quit.moc"
