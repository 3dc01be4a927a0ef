// Journeys with a store or a disk that fails: a store that is no database, one that
// cannot be written, a disk filled up by another program in the middle of a
// download. The program starts without waiting on the store, says once what
// happened, keeps what it can, and downloaded files are never lost.
#include "core/downloads/DLManager.h"
#include "core/downloads/DownloadTransfer.h"
#include "core/store/JXDatabaseHelper.h"
#include "downloads/DownloadTestUtil.h"
#include "gui/downloads/DownloadListController.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "journeys/JourneySteps.h"
#include "support/DemoService.h"
#include "support/FilePermissions.h"
#include "support/LogCapture.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace JourneySteps;

namespace {

const QString kEpisode = QStringLiteral("10070201"); // the demo series' episode, sample.mp4
const QString kKeptEpisode = QStringLiteral("90000001");
constexpr qint64 kMiB = qint64(1) << 20;

enum class StoreFault { NotADatabase, ReadOnlyFile, ReadOnlyFolder };

// A store as the program leaves it, holding one finished download, and that
// download's video in Documents.
bool writeStoreWithDownload(const QString &home)
{
    const QString documents = home + QStringLiteral("/Documents");
    const QString video = documents + QStringLiteral("/%1.mp4").arg(kKeptEpisode);
    if (!QDir().mkpath(documents)
        || !QFile::copy(DemoService::mediaPath() + QStringLiteral("/sample.mp4"), video))
        return false;
    bool ok = false;
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journey.seed"));
        db.setDatabaseName(home + QStringLiteral("/vod.sqlite"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            query.finish();
            ok = ok && JXDatabaseHelper::migrate(db, JXDatabaseHelper::schemaVersion())
                && query.exec(
                    QStringLiteral("INSERT INTO Film (id_film, name_vi, name_en, "
                                   "countSeason) VALUES ('9000', 'Phim đã tải', '', '0')"))
                && query.exec(
                    QStringLiteral(
                        "INSERT INTO Episode (id_episode, id_film, name_vi, name_en, season, "
                        "id_season, isDownloaded, isDownloading, lastDownload, totalByte, path) "
                        "VALUES ('%1', '9000', 'Tập 1', '', '0', '0', '1', '0', '1.000000', "
                        "'%2', '%3')")
                        .arg(kKeptEpisode, QString::asprintf("%f", double(QFileInfo(video).size())),
                             video));
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("journey.seed"));
    return ok;
}

// Every file and folder under the root, the root too, given the owner's mode bits
// (no group or other bits, which the program would take away itself).
void setOwnerModes(const QString &root, mode_t fileMode, mode_t folderMode)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths { root };
    while (it.hasNext())
        paths << it.next();
    // Folders last: one that cannot be written still lists what is in it.
    std::sort(paths.begin(), paths.end(), std::greater<>());
    for (const QString &path : std::as_const(paths))
        ::chmod(QFile::encodeName(path).constData(),
                QFileInfo(path).isDir() ? folderMode : fileMode);
}

QByteArray garbage()
{
    return QByteArray("this file is no database\n").repeated(400);
}

void breakStore(const QString &home, StoreFault fault)
{
    const QString store = home + QStringLiteral("/vod.sqlite");
    switch (fault) {
    case StoreFault::NotADatabase: {
        QFile file(store);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(garbage());
        break;
    }
    case StoreFault::ReadOnlyFile:
        ::chmod(QFile::encodeName(store).constData(), 0400);
        break;
    case StoreFault::ReadOnlyFolder:
        // As a disk mounted read-only: nothing in it can be written or made.
        setOwnerModes(home, 0400, 0500);
        break;
    }
}

qint64 freeBytes(const QString &folder)
{
    struct statvfs info
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

QString episodeState(JourneyDriver &app, const QString &episodeId, const char *column)
{
    const QList<QVariantMap> rows = app.storeRows(QStringLiteral("Episode"));
    for (const QVariantMap &row : rows) {
        if (row.value(QStringLiteral("id_episode")).toString() == episodeId)
            return row.value(QString::fromLatin1(column)).toString();
    }
    return QStringLiteral("<no row>");
}

// The Offline page's list and the place of the episode's download button on it.
struct OfflineRow
{
    DownloadListController *rows = nullptr;
    EpisodePtr episode;
    Sighting button;
};

OfflineRow offlineRow(JourneyDriver &app, const QString &episodeId)
{
    OfflineRow found;
    found.rows = app.window()->findChild<DownloadListController *>();
    if (!found.rows)
        return found;
    const QList<EpisodePtr> &items = found.rows->listItem();
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row)->getID() != episodeId)
            continue;
        BaseCollectionView *view = found.rows->targetCollectionView();
        const QRect cell = view->visualRect(found.rows->indexForIndexPath({ 0, row }));
        found.episode = items.at(row);
        found.button = { view->viewport(), DownloadingCell::buttonRect(cell).toRect(), {} };
    }
    return found;
}

// Waits until the episode's row on the Offline page shows the button and takes presses.
OfflineRow waitForRowButton(JourneyDriver &app, const QString &episodeId,
                            DownloadingCell::ButtonState state)
{
    OfflineRow row;
    const bool shown = TestTime::waitFor(
        [&] {
            row = offlineRow(app, episodeId);
            return row.episode && DownloadingCell::buttonState(*row.episode) == state
                && !row.rows->isButtonGuarded(episodeId);
        },
        JourneyDriver::kCeilingMs);
    if (!shown) {
        qWarning("the row of %s shows no such button: %s", qPrintable(episodeId),
                 qPrintable(app.visibleTexts().join(QStringLiteral(" | "))));
        return {};
    }
    return row;
}

bool pressRowButton(JourneyDriver &app, const QString &episodeId,
                    DownloadingCell::ButtonState state)
{
    const OfflineRow row = waitForRowButton(app, episodeId, state);
    if (!row.episode)
        return false;
    app.click(row.button);
    return true;
}

// Waits until the alerts on the window have faded in (and the dismissed ones out), so
// that a picture of them is what a user reads.
bool alertsSettled(JourneyDriver &app)
{
    return TestTime::waitFor([&app] {
        const QList<JXAlertView *> alerts = app.window()->findChildren<JXAlertView *>();
        return !alerts.isEmpty()
            && std::none_of(alerts.cbegin(), alerts.cend(),
                            [](const JXAlertView *alert) { return alert->graphicsEffect(); });
    });
}

bool isRunning(const QString &episodeId)
{
    return DLManager::shareInstance().operationsDictionay().contains(episodeId);
}

} // namespace

class TestJourneyStoreFaults : public QObject
{
    Q_OBJECT

public:
    // Read-only must mean read-only when the tests run as root.
    static void initMain() { FilePermissions::enforce(); }

private Q_SLOTS:
    // A launch on a store that is no database, a store file that cannot be written,
    // and a data folder that cannot be written (as on a read-only disk): the launch
    // waits on no busy store (how long it takes is the app bench's), and one alert
    // says what happened. A store that is no database is set aside and a new one made; one that
    // cannot be written is read, so the finished download is still on Offline.
    // Downloaded files stay.
    void brokenStoreLaunchesAtOnceAndSaysSo_data()
    {
        // The message's first words (it may wrap).
        QTest::addColumn<StoreFault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database")
            << StoreFault::NotADatabase << QStringLiteral("Dữ liệu trên máy bị hỏng");
        QTest::newRow("read-only store")
            << StoreFault::ReadOnlyFile << QStringLiteral("Không lưu được dữ liệu");
        QTest::newRow("read-only data folder")
            << StoreFault::ReadOnlyFolder << QStringLiteral("Không lưu được dữ liệu");
    }
    void brokenStoreLaunchesAtOnceAndSaysSo()
    {
        QFETCH(StoreFault, fault);
        QFETCH(QString, message);
        LogCapture log;
        JourneyDriver app;
        QString home;
        QByteArray storeBefore;
        bool prepared = false;
        QVERIFY(app.launchOn([&](const QString &root) {
            home = root;
            prepared = writeStoreWithDownload(root);
            breakStore(root, fault);
            storeBefore = downloadtest::sha256Of(root + QStringLiteral("/vod.sqlite"));
        }));
        const auto writable = qScopeGuard([&home] { setOwnerModes(home, 0600, 0700); });
        QVERIFY(prepared);
        const QString video = home + QStringLiteral("/Documents/%1.mp4").arg(kKeptEpisode);
        qInfo("window shown after %lld ms", app.windowShownMs());

        QVERIFY(app.waitFor(Target::textContaining(message)));
        QVERIFY(alertsSettled(app));
        QCOMPARE(app.findAll(Target::textContaining(message)).size(), 1);
        QCOMPARE(app.window()->findChildren<JXAlertView *>().size(), 1);
        const QStringList waits = log.lines().filter(QStringLiteral("the store is busy"));
        QVERIFY2(waits.isEmpty(), qPrintable(waits.join(QLatin1Char('\n'))));
        const QString row = QString::fromLatin1(QTest::currentDataTag())
                                .replace(QLatin1Char(' '), QLatin1Char('-'));
        app.saveScreenshot(QStringLiteral("told-") + row);
        QVERIFY(app.click(Target::text(QStringLiteral("Bỏ qua"))));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngoại tuyến"))));
        // Whatever the store refused meanwhile (the answers Home kept, say) is not told
        // again.
        QVERIFY(TestTime::waitFor([&] { return !app.find(Target::textContaining(message)); }));

        if (fault == StoreFault::NotADatabase) {
            const QStringList aside
                = QDir(home).entryList({ QStringLiteral("vod.sqlite.damaged-*") }, QDir::Files);
            QCOMPARE(aside.size(), 1);
            QVERIFY2(QRegularExpression(QStringLiteral("^vod\\.sqlite\\.damaged-\\d{8}-\\d{6}$"))
                         .match(aside.first())
                         .hasMatch(),
                     qPrintable(aside.first()));
            QCOMPARE(downloadtest::headOf(home + QLatin1Char('/') + aside.first(), 1 << 20),
                     garbage());
            QCOMPARE(downloadtest::headOf(home + QStringLiteral("/vod.sqlite"), 16),
                     QByteArray("SQLite format 3", 16));
            QVERIFY(app.storeRows(QStringLiteral("Episode")).isEmpty());
            app.saveScreenshot(QStringLiteral("offline-") + row);
        } else {
            QVERIFY(app.waitFor(Target::text(QStringLiteral("0.5MB"))));
            QVERIFY(offlineRow(app, kKeptEpisode).episode);
            app.saveScreenshot(QStringLiteral("offline-") + row);
            QCOMPARE(downloadtest::sha256Of(home + QStringLiteral("/vod.sqlite")), storeBefore);
        }
        QVERIFY(!app.find(Target::textContaining(message)));
        QCOMPARE(QFileInfo(video).size(),
                 QFileInfo(DemoService::mediaPath() + QStringLiteral("/sample.mp4")).size());
    }

    // Another program fills the disk to its last byte while an episode downloads: the
    // download stops and says the disk is full, and the store cannot take the row's
    // pause. Once there is room again the row is paused with its part, and the
    // Offline page's buttons resume it, pause it and resume it to the end. Where no
    // small disk can be mounted (root only), the store's connection refuses writes
    // and the download sees a full disk instead.
    void diskFilledMidDownloadIsSurvived()
    {
        JourneyDriver app;
        downloadtest::SmallDisk disk;
        bool realDisk = false;
        QString home;
        QVERIFY(app.launchOn([&](const QString &root) {
            home = root;
            realDisk = disk.mount(root, 48 * kMiB);
        }));
        const auto roomy = qScopeGuard([] { DownloadTransfer::setFreeSpaceBound({}); });
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QWidget *detail = signedInOnFilmPage(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(detail);
        QWidget *episode = firstEpisodeRow(app, detail);
        QVERIFY(episode);
        const QString file = home + QStringLiteral("/Documents/%1.mp4").arg(kEpisode);
        const QString source = DemoService::mediaPath() + QStringLiteral("/sample.mp4");
        // The answer holds still after 200,000 bytes while the disk fills.
        QVERIFY(app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"), 1,
                                    5.0, 200000));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), episode));
        QVERIFY(TestTime::waitFor(
            [&] {
                return QFileInfo(file).size() == 200000
                    && episodeState(app, kEpisode, "isDownloading") == QLatin1String("1");
            },
            30000));

        const QString filler = home + QStringLiteral("/filler");
        if (realDisk) {
            // The store's log starts empty, so its next write needs room on the disk.
            QVERIFY(TestTime::waitFor([] {
                QSqlQuery checkpoint(JXDatabaseHelper::database());
                return checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))
                    && checkpoint.next() && checkpoint.value(0).toInt() == 0;
            }));
            QVERIFY(downloadtest::fillDisk(filler));
            QCOMPARE(freeBytes(home), 0);
        } else {
            QSqlQuery refuse(JXDatabaseHelper::database());
            QVERIFY(refuse.exec(QStringLiteral("PRAGMA query_only = ON")));
            DownloadTransfer::setFreeSpaceBound([](const QString &) { return 0; });
        }
        // The download ends, and the store cannot take its row's pause: the row still
        // reads as downloading.
        QVERIFY(TestTime::waitFor([] { return !isRunning(kEpisode); }, 30000));
        QCOMPARE(episodeState(app, kEpisode, "isDownloading"), QStringLiteral("1"));
        // One event, one alert: the full disk, which is also why the store refuses.
        const Target diskFull = Target::textContaining(QStringLiteral("Ổ đĩa đã đầy."));
        QVERIFY(app.waitFor(diskFull));
        QVERIFY(alertsSettled(app));
        QCOMPARE(app.window()->findChildren<JXAlertView *>().size(), 1);
        QVERIFY(!app.find(Target::text(QStringLiteral("Không lưu được dữ liệu trên máy này."))));
        app.saveScreenshot(QStringLiteral("alert-disk-full"));
        QVERIFY(app.click(Target::text(QStringLiteral("Bỏ qua"))));
        QVERIFY(TestTime::waitFor([&] { return !app.find(diskFull); }));

        // Room again: the row is paused by itself, with its part.
        if (realDisk) {
            QVERIFY(QFile::remove(filler));
        } else {
            QSqlQuery allow(JXDatabaseHelper::database());
            QVERIFY(allow.exec(QStringLiteral("PRAGMA query_only = OFF")));
            DownloadTransfer::setFreeSpaceBound({});
        }
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngoại tuyến"))));
        QVERIFY(waitForRowButton(app, kEpisode, DownloadingCell::ButtonState::Download).episode);
        QCOMPARE(episodeState(app, kEpisode, "isDownloading"), QStringLiteral("0"));
        QCOMPARE(episodeState(app, kEpisode, "isDownloaded"), QStringLiteral("0"));
        const qint64 part = QFileInfo(file).size();
        QVERIFY(part >= 200000);
        QCOMPARE(downloadtest::headOf(file, part), downloadtest::headOf(source, part));
        app.saveScreenshot(QStringLiteral("paused-with-room"));

        // Resumed (held mid-way), paused, resumed to the end.
        QVERIFY(app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"), 1,
                                    30.0, 100000));
        QVERIFY(pressRowButton(app, kEpisode, DownloadingCell::ButtonState::Download));
        QTRY_VERIFY_WITH_TIMEOUT(isRunning(kEpisode), 10000);
        QVERIFY(TestTime::waitFor([&] { return QFileInfo(file).size() == part + 100000; }, 30000));
        QVERIFY(pressRowButton(app, kEpisode, DownloadingCell::ButtonState::Pause));
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(kEpisode), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(episodeState(app, kEpisode, "isDownloading"), QStringLiteral("0"),
                                  10000);
        QVERIFY(pressRowButton(app, kEpisode, DownloadingCell::ButtonState::Download));
        QTRY_COMPARE_WITH_TIMEOUT(episodeState(app, kEpisode, "isDownloaded"), QStringLiteral("1"),
                                  30000);
        QCOMPARE(downloadtest::sha256Of(file), downloadtest::sha256Of(source));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("0.5MB"))));
        app.saveScreenshot(QStringLiteral("finished"));
        app.quit();
        disk.unmount();
    }
};

QTEST_MAIN(TestJourneyStoreFaults)
#include "tst_journey_store_faults.moc"
