// The user's recents survive what used to lose or spoil them, checked on the real
// store: a save the service never took outlives a refresh of the list and the exit;
// a child process killed inside a list sync's write leaves the stored rows whole; an
// episode played offline from its download keeps its recent row's names and ids.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/ApplicationLayers.h"
#include "core/base/DataRoot.h"
#include "core/device/Reachability.h"
#include "core/library/LibraryListSync.h"
#include "core/library/UnsentRecents.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/PlayerSession.h"
#include "core/player/WatchPositionSaver.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/LibraryStore.h"
#include "gui/downloads/DownloadListController.h"
#include "support/DemoService.h"
#include "support/FakeMoviePlayer.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/TestUtil.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Enough rows that a pass is a long write, few enough that a pass ends soon on a busy machine.
constexpr int kChildRows = 1000;

FakeReachability *g_reach = nullptr;

void logIn()
{
    JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
        { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
}

QStringList storedIds()
{
    QStringList ids;
    for (const RecentRow &row : JXDatabaseHelper::getAllMyRecentRows())
        ids << row.id_film.value_or(QString());
    return ids;
}

// A film as the detail screen hands it to the player, on its first episode.
std::shared_ptr<DetailFilmObject> detailFilm(const QString &filmId)
{
    auto film = std::make_shared<DetailFilmObject>(
        QJsonObject { { "data",
                        QJsonObject { { "id", filmId },
                                      { "name", "The Endless Garden" },
                                      { "name_vi", "Khu vườn bất tận" },
                                      { "year", "2014" },
                                      { "type", "series" } } } });
    film->setCurrentEpisoderObject(std::make_shared<JXEpisodeObject>(
        QJsonObject { { "id", filmId + "0101" }, { "name", "Tập 1" } }));
    return film;
}

WatchPositionSaver::Snapshot snapshotOf(const QString &filmId, double position)
{
    WatchPositionSaver::Snapshot shot;
    shot.filmId = filmId;
    shot.film = detailFilm(filmId);
    shot.episode = shot.film->currentEpisoderObject();
    shot.clockSet = true;
    shot.position = position;
    shot.length = 3600;
    return shot;
}

RecentRow serviceRow(const QString &filmId, const QString &timeSave)
{
    RecentRow row;
    row.id_film = filmId;
    row.id_episode = filmId + QStringLiteral("0101");
    row.name_en = QStringLiteral("Film %1").arg(filmId);
    row.timeSave = timeSave;
    row.duration = QStringLiteral("100");
    row.lastDuration = QStringLiteral("10");
    return row;
}

// The rows a child writes in one pass: every film of the list, all named after the pass.
QList<RecentRow> passRows(int pass)
{
    QList<RecentRow> rows;
    for (int i = 0; i < kChildRows; ++i) {
        RecentRow row = serviceRow(QStringLiteral("c%1").arg(i), QString::number(1000 + pass));
        row.name_en = QStringLiteral("pass %1").arg(pass);
        rows << row;
    }
    return rows;
}

// Whether another process holds the store's write lock: a probe that may not wait.
bool storeIsBeingWritten(const QString &file)
{
    const QString name = QStringLiteral("probe");
    bool locked = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery query(db);
            locked = !query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!locked)
                query.exec(QStringLiteral("ROLLBACK"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return locked;
}

} // namespace

class TestRecentKeeping : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    ManualClock m_clock;
    StubShell m_shell;
    RecordingNavigator m_navigator;

    LibraryListSync::Result refresh()
    {
        LibraryListSync sync(LibraryListSync::Kind::Recent);
        LibraryListSync::Result result;
        bool done = false;
        sync.fetch(0, 10, [&](const LibraryListSync::Result &answer) {
            result = answer;
            done = true;
        });
        if (!waitFor([&] { return done; }, 30000))
            qWarning("no answer");
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        auto reach = std::make_unique<FakeReachability>();
        g_reach = reach.get();
        Reachability::setShared(std::move(reach));
    }

    void cleanupTestCase()
    {
        Clock::setShared(nullptr);
        Reachability::setShared(nullptr);
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        g_reach->setStatus(Reachability::ReachableViaWiFi);
        logIn();
        JXDatabaseHelper::deleteAllMyRecent();
        m_navigator.clear();
    }

    // A round of unsent recents a test started ends before the next test resets the
    // service and the store under it.
    void cleanup()
    {
        QVERIFY(waitFor([] { return !UnsentRecents::shared().isSending(); }, 30000));
    }

    // Two saves of one film in the same second, the first answered after the second
    // was stored: the late answer neither brings back the earlier position nor marks
    // a save the service has not taken as sent.
    void lateAnswerKeepsTheNewerSave()
    {
        QVERIFY(m_demo.setFault("/content/user_setting", "stall", 1, 1.5));
        // Both saves inside one second, so only the order tells them apart.
        QVERIFY(waitFor([] { return QDateTime::currentMSecsSinceEpoch() % 1000 < 200; }));
        bool first = false;
        bool second = false;
        QVERIFY(WatchPositionSaver::sharedInstance().save(snapshotOf("1043", 100),
                                                          [&] { first = true; }));
        QVERIFY(waitFor([&] {
            return m_demo.lastRequest("/content/user_setting").value("count").toInt() >= 1;
        }));
        QVERIFY(m_demo.setFault("/content/user_setting", "code", -1, 0, 0, 3));
        QVERIFY(WatchPositionSaver::sharedInstance().save(snapshotOf("1043", 200),
                                                          [&] { second = true; }));
        QVERIFY(waitFor([&] { return first && second; }, 30000));
        const std::optional<RecentRow> row = JXDatabaseHelper::getMyRecentRowWithRecentId("1043");
        QVERIFY(row);
        QCOMPARE(row->lastDuration, StoreText("200.000000"));
        QCOMPARE(JXDatabaseHelper::getUnsentMyRecentIds(), QStringList { "1043" });
    }

    // A film watched while the service could not take it (refused, failing, or the
    // device offline) stays in the store as unsent: a refresh of the list merges the
    // service's rows around it and the exit keeps it, while rows the service has go.
    void unsentSaveOutlivesRefreshAndExit_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("online");
        QTest::newRow("service fails") << "http500" << true;
        QTest::newRow("service refuses") << "code" << true;
        QTest::newRow("offline") << "drop" << false;
    }
    void unsentSaveOutlivesRefreshAndExit()
    {
        QFETCH(QString, fault);
        QFETCH(bool, online);
        QVERIFY(m_demo.setFault("/content/user_setting", fault, -1, 0, 0, 3));
        g_reach->setStatus(online ? Reachability::ReachableViaWiFi : Reachability::NotReachable);
        bool synced = false;
        QVERIFY(WatchPositionSaver::sharedInstance().save(snapshotOf("1043", 754),
                                                          [&] { synced = true; }));
        QVERIFY(waitFor([&] { return synced; }, 30000));
        const std::optional<RecentRow> saved = JXDatabaseHelper::getMyRecentRowWithRecentId("1043");
        QVERIFY(saved);
        QCOMPARE(JXDatabaseHelper::getUnsentMyRecentIds(), QStringList { "1043" });

        g_reach->setStatus(Reachability::ReachableViaWiFi);
        QCOMPARE(refresh().outcome, LibraryListSync::Outcome::Stored);
        QVERIFY2(storedIds().contains("1043"), qPrintable(storedIds().join(',')));
        QCOMPARE(JXDatabaseHelper::getMyRecentRowWithRecentId("1043"), saved);
        QVERIFY(storedIds().contains("1001")); // the service's rows joined it

        ApplicationLayers().deleteSentMyRecents();
        QCOMPARE(storedIds(), QStringList { "1043" });
        QCOMPARE(JXDatabaseHelper::getMyRecentRowWithRecentId("1043"), saved);
    }

    // A store of the version before unsent rows were marked holds recents the service
    // may never have had (saved while it could not take them): the upgrade keeps them
    // as unsent, so the list sync and the exit leave all of them, while rows written
    // after it keep the ordinary default and go once the service no longer has them.
    void recentsFromBeforeTheUpgradeAreKept()
    {
        constexpr int kOldRows = 300;
        const QByteArray home = qgetenv("VOD_HOME");
        QTemporaryDir olderHome;
        QVERIFY(olderHome.isValid());
        qputenv("VOD_HOME", QFile::encodeName(olderHome.path()));
        DataRoot::reload();
        const auto restoreHome = qScopeGuard([&] {
            qputenv("VOD_HOME", home);
            DataRoot::reload();
            logIn();
        });
        {
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            db.setDatabaseName(DataRoot::storeFile());
            QVERIFY(db.open());
            QVERIFY(JXDatabaseHelper::migrate(db, 3));
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("BEGIN")));
            QVERIFY(query.prepare(
                QStringLiteral("INSERT INTO MyRecent (id_film, id_episode, name_en, timeSave,"
                               " duration, lastDuration) VALUES (?, ?, ?, ?, '100', '10')")));
            for (int i = 0; i < kOldRows; ++i) {
                const QString id = QStringLiteral("old%1").arg(i);
                query.addBindValue(id);
                query.addBindValue(id + QStringLiteral("0101"));
                query.addBindValue(QStringLiteral("Older %1").arg(i));
                query.addBindValue(QString::number(1000 + i));
                QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            }
            QVERIFY(query.exec(QStringLiteral("COMMIT")));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
        logIn();

        QStringList older;
        for (int i = kOldRows - 1; i >= 0; --i)
            older << QStringLiteral("old%1").arg(i);
        QStringList unsent = JXDatabaseHelper::getUnsentMyRecentIds();
        unsent.sort();
        QStringList sorted = older;
        sorted.sort();
        QCOMPARE(unsent, sorted);

        QCOMPARE(refresh().outcome, LibraryListSync::Outcome::Stored);
        QVERIFY(storedIds().contains("1001")); // the service's rows joined them
        for (const QString &id : older)
            QVERIFY2(storedIds().contains(id), qPrintable(id));

        ApplicationLayers().deleteSentMyRecents();
        QCOMPARE(storedIds(), older);
        QCOMPARE(JXDatabaseHelper::getMyRecentRowWithRecentId("old7")->name_en,
                 StoreText("Older 7"));
    }

    // Once the service takes a save the row is an ordinary one: the service lists it,
    // and a refresh that no longer finds it there lets it go.
    void takenSaveFollowsTheService()
    {
        bool synced = false;
        QVERIFY(WatchPositionSaver::sharedInstance().save(snapshotOf("1043", 754),
                                                          [&] { synced = true; }));
        QVERIFY(waitFor([&] { return synced; }, 30000));
        QVERIFY(JXDatabaseHelper::getUnsentMyRecentIds().isEmpty());
        QCOMPARE(refresh().outcome, LibraryListSync::Outcome::Stored);
        QCOMPARE(storedIds().first(), QStringLiteral("1043"));
        bool removed = false;
        JXAPIEngineer::sharedInstance().removeListRecent(
            "101", "1043",
            [&](const QJsonValue &answer) {
                removed = answer.toObject().value("code").toInt(-1) == 0;
                synced = false;
            },
            [&](const ApiError &) { synced = false; });
        QVERIFY(waitFor([&] { return !synced; }, 30000));
        QVERIFY(removed);
        QCOMPARE(refresh().outcome, LibraryListSync::Outcome::Stored);
        QVERIFY(!storedIds().contains("1043"));
    }

    // A full first page drops only the rows it would have listed: those saved no
    // earlier than its oldest item. Older rows may be on the next page and stay.
    void fullFirstPageKeepsOlderRows()
    {
        QVERIFY(JXDatabaseHelper::addOneMyRecent(serviceRow("1002", "100")));
        QVERIFY(JXDatabaseHelper::addOneMyRecent(serviceRow("1004", "4000000000")));
        QVERIFY(LibraryStore::saveMyRecents(
            { serviceRow("1001", "3000"), serviceRow("1006", "2000") }, true, false));
        QCOMPARE(storedIds(), (QStringList { "1001", "1006", "1002" }));
        QVERIFY(LibraryStore::saveMyRecents({ serviceRow("1001", "3000") }, true, true));
        QCOMPARE(storedIds(), QStringList { "1001" });
    }

    // A child writing the whole list again and again is killed inside its write
    // transaction, three times: the store holds one whole pass (or the rows from
    // before), never part of one, and the unsent row is untouched.
    void killInsideListWriteLosesNothing()
    {
        QVERIFY(JXDatabaseHelper::addOneMyRecent(serviceRow("1043", "5000"),
                                                 JXDatabaseHelper::RecentSource::ThisDevice));
        const std::optional<RecentRow> unsent
            = JXDatabaseHelper::getMyRecentRowWithRecentId("1043");
        QVERIFY(LibraryStore::saveMyRecents(passRows(0), true, true));
        int lastPass = 0;
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VOD_RECENT_CHILD_PASS"), QString::number(lastPass + 1));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted(TestTime::ms(5000)));
            // Past its start-up: a pass of its own is in, and the next one is being written.
            QVERIFY(waitFor(
                [&] {
                    const auto row = JXDatabaseHelper::getMyRecentRowWithRecentId("c0");
                    return row && row->name_en != QStringLiteral("pass %1").arg(lastPass);
                },
                60000));
            QVERIFY(waitFor([&] { return storeIsBeingWritten(DataRoot::storeFile()); }, 60000));
            child.kill(); // SIGKILL, inside the transaction
            QVERIFY(child.waitForFinished(TestTime::ms(5000)));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            QSqlQuery check(JXDatabaseHelper::database());
            QVERIFY(check.exec("PRAGMA integrity_check") && check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            QHash<QString, int> passes;
            for (const RecentRow &row : JXDatabaseHelper::getAllMyRecentRows())
                if (row.id_film != QStringLiteral("1043"))
                    ++passes[row.name_en.value_or(QString())];
            QCOMPARE(passes.size(), 1);
            QCOMPARE(passes.cbegin().value(), kChildRows);
            const int pass = passes.cbegin().key().mid(5).toInt();
            QVERIFY(pass > lastPass);
            lastPass = pass;
            QCOMPARE(JXDatabaseHelper::getMyRecentRowWithRecentId("1043"), unsent);
            QCOMPARE(JXDatabaseHelper::getUnsentMyRecentIds(), QStringList { "1043" });
        }
    }

    // A save that knows only the film's id keeps what the row had; one that knows a new
    // episode moves the row to it.
    void saveNeverBlanksNamesOrIds()
    {
        RecentRow good = serviceRow("1007", "100");
        good.name_vi = QStringLiteral("Bảy");
        good.year = QStringLiteral("2015");
        good.id_season = QStringLiteral("1");
        good.name_season = QStringLiteral("1");
        good.name_episode = QStringLiteral("Tập 3");
        good.thumb = QStringLiteral("http://x/1007.jpg");
        QVERIFY(JXDatabaseHelper::addOneMyRecent(good));
        RecentRow blank;
        blank.id_film = QStringLiteral("1007");
        blank.id_episode = QString();
        blank.name_en = blank.name_vi = blank.year = blank.thumb = QString();
        blank.id_season = blank.name_season = QStringLiteral("0");
        blank.name_episode = QString();
        blank.lastDuration = QStringLiteral("9");
        blank.duration = QStringLiteral("10");
        blank.timeSave = QStringLiteral("200");
        QVERIFY(
            JXDatabaseHelper::addOneMyRecent(blank, JXDatabaseHelper::RecentSource::ThisDevice));
        RecentRow kept = good;
        kept.lastDuration = blank.lastDuration;
        kept.duration = blank.duration;
        kept.timeSave = blank.timeSave;
        QCOMPARE(*JXDatabaseHelper::getMyRecentRowWithRecentId("1007"), kept);

        RecentRow next = blank;
        next.id_episode = QStringLiteral("10070204");
        next.name_episode = QStringLiteral("Tập 4");
        next.id_season = next.name_season = QStringLiteral("1");
        next.timeSave = QStringLiteral("300");
        QVERIFY(JXDatabaseHelper::addOneMyRecent(next));
        const RecentRow moved = *JXDatabaseHelper::getMyRecentRowWithRecentId("1007");
        QCOMPARE(moved.id_episode, next.id_episode);
        QCOMPARE(moved.name_episode, next.name_episode);
        QCOMPARE(moved.name_en, good.name_en);
    }

    // Offline, a downloaded episode played from the Offline page: the player is given
    // the film from its stored rows, and leaving it writes a whole recent row.
    void offlinePlayWritesAWholeRecent()
    {
        Clock::setShared(&m_clock);
        g_reach->setStatus(Reachability::NotReachable);
        QVERIFY(m_demo.setFault("/content/user_setting", "drop"));
        JXFilmObject film;
        film.id_film = QStringLiteral("1007");
        film.name_en = QStringLiteral("Seven Seas");
        film.name_vi = QStringLiteral("Bảy biển");
        film.year = QStringLiteral("2016");
        QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
        EpisodeRow episode;
        episode.id_episode = QStringLiteral("10070102");
        episode.id_film = film.id_film;
        episode.name_vi = QStringLiteral("Tập 2");
        episode.season = QStringLiteral("1");
        episode.id_season = QStringLiteral("0");
        episode.isDownloaded = QStringLiteral("1");
        episode.lastDownload = QStringLiteral("1.000000");
        episode.totalByte = QStringLiteral("3.000000");
        episode.path = QStringLiteral("10070102.mp4");
        QVERIFY(JXDatabaseHelper::saveOneEpisode(episode, film));
        const QString file = DataRoot::documentsPath() + QStringLiteral("/10070102.mp4");
        QDir().mkpath(DataRoot::documentsPath());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("mp4") == 3);
        out.close();

        DownloadListController list(installedSeams(m_navigator));
        list.getData();
        QCOMPARE(list.listItem().size(), 1);
        list.play(list.listItem().first());
        const QList<RecordingNavigator::Request> asked = m_navigator.requestList();
        QCOMPARE(asked.size(), 1);
        const std::shared_ptr<LinkDownloadObject> link = asked.first().link;
        const std::shared_ptr<DetailFilmObject> given = asked.first().film;
        QVERIFY(link && given);

        auto *fake = new FakeMoviePlayer;
        PlayerSession session(fake);
        session.openWithLink(link, given);
        QVERIFY(waitFor([&] { return fake->contentURL().isLocalFile(); }));
        fake->setDuration(10);
        fake->setCurrentTime(9);
        fake->setPlayableDuration(10);
        fake->setCurrentRate(1);
        fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        m_clock.advance(PlayerSession::kClockPhoneMs);
        ReplyWatch replies;
        session.backView();

        const std::optional<RecentRow> row = JXDatabaseHelper::getMyRecentRowWithRecentId("1007");
        QVERIFY(row);
        QCOMPARE(row->name_en, StoreText("Seven Seas"));
        QCOMPARE(row->name_vi, StoreText("Bảy biển"));
        QCOMPARE(row->year, StoreText("2016"));
        QCOMPARE(row->id_episode, StoreText("10070102"));
        QCOMPARE(row->name_episode, StoreText("Tập 2"));
        QCOMPARE(row->lastDuration, StoreText("9.000000"));
        QVERIFY(replies.waitFor("/content/user_setting"));
        QCOMPARE(JXDatabaseHelper::getUnsentMyRecentIds(), QStringList { "1007" });
        Clock::setShared(nullptr);
    }
};

// The child of killInsideListWriteLosesNothing: writes the list pass after pass.
static int runChild(int pass)
{
    for (;; ++pass) {
        if (!LibraryStore::saveMyRecents(passRows(pass), true, true))
            return 1;
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("VOD_RECENT_CHILD_PASS")) {
        QCoreApplication app(argc, argv);
        return runChild(qEnvironmentVariableIntValue("VOD_RECENT_CHILD_PASS"));
    }
    QApplication app(argc, argv);
    TestRecentKeeping test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recent_keeping.moc"
