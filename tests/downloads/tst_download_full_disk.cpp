// A download onto a disk that fills up: it stops a few MiB short of full and says how
// much space it needs, in the user's language; its part and its paused row with the
// true progress stay (the store's own writes still fit); with room again it goes on
// from its part and ends byte-identical. A disk another program fills to its last
// byte is told once, as a full disk, though the store refuses the row's writes too.
// A download under a file-size limit stops at the limit the same way.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/ApplicationLayers.h"
#include "core/base/DownloadPath.h"
#include "core/base/NotificationManager.h"
#include "core/downloads/DLManager.h"
#include "core/downloads/DownloadTransfer.h"
#include "core/model/JXEpisodeObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "downloads/DownloadTestUtil.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/TestUtil.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/statvfs.h>

using namespace downloadtest;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kDisk = 40 * kMiB;
constexpr qint64 kRoomyDisk = 128 * kMiB;
constexpr qint64 kFile = 64 * kMiB;
const QString kFilm = QStringLiteral("1006");
const QString kEpisode = QStringLiteral("10060101"); // its link is the served sample.mp4

qint64 bytesUnder(const QString &folder)
{
    qint64 used = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        used += QFileInfo(it.next()).size();
    return used;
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

QString field(const QString &episodeId,
              const JXEpisodeObject::Field &(JXEpisodeObject::*get)() const)
{
    const auto row = JXDatabaseHelper::getOneEpisodeFromEpID(episodeId);
    return row ? (row.get()->*get)().value_or(QString()) : QStringLiteral("<no row>");
}

} // namespace

class TestDownloadFullDisk : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_served;
    QString m_source;
    RecordingNavigator m_navigator;
    QObject m_observer;
    QStringList m_pauses;

    // Signed in, the episode's row stored idle, nothing said yet.
    void signInWithIdleRow()
    {
        m_navigator.clear();
        m_pauses.clear();
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
        QVERIFY(storeIdleEpisodeRow(kFilm, kEpisode));
    }

    // A real 40 MiB file system, and the same disk as the program sees it where none
    // can be mounted.
    static void diskRows(const char *seenAs)
    {
        QTest::addColumn<bool>("realDisk");
        QTest::newRow("a 40 MiB file system") << true;
        QTest::newRow(seenAs) << false;
    }

    // The demo service started on the served files, the program asking it.
    bool serve(DemoService &demo)
    {
        if (!demo.start(m_served.path()))
            return false;
        JXAPIEngineer::sharedInstance().reloadSettings();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_served.isValid());
        m_source = m_served.filePath(QStringLiteral("sample.mp4"));
        QVERIFY(writePatternFile(m_source, kFile, 11));
        NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(
            &m_observer, [this](const QVariant &object) {
                m_pauses << object.toMap().value(QStringLiteral("epid")).toString();
            });
    }

    // Where no file system can be mounted: the transfer's free-space query sees
    // the same 40 MiB disk, its size less what the data root holds.
    void fullDiskStopsShortAndSaysSo_data()
    {
        diskRows("a 40 MiB disk as the free-space query sees it");
    }
    void fullDiskStopsShortAndSaysSo()
    {
        QFETCH(bool, realDisk);
        DemoService demo;
        SmallDisk disk;
        QVERIFY(serve(demo));
        const QString home = demo.homePath();
        if (realDisk && !disk.mount(home, kDisk))
            QSKIP("no tmpfs can be mounted here (it needs root)");
        const auto diskOf = [home](qint64 size) {
            return [home, size](const QString &) { return size - bytesUnder(home); };
        };
        if (!realDisk)
            DownloadTransfer::setFreeSpaceBound(diskOf(kDisk));
        const auto restore = qScopeGuard([] {
            DownloadTransfer::setFreeSpaceBound({});
            DLManager::shareInstance().resetForTests();
        });
        signInWithIdleRow();

        DLManager &manager = DLManager::shareInstance();
        manager.downloadWithFilmID(kFilm, kEpisode, QStringLiteral("1"));
        QVERIFY(waitFor([&] { return m_pauses.contains(kEpisode); }, 60000));
        QVERIFY(settleEvents());
        QVERIFY(manager.operationsDictionay().isEmpty());

        // The part stopped short of the reserve the store's writes need.
        const QString path
            = DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kEpisode);
        const qint64 part = QFileInfo(path).size();
        QVERIFY2(part > kDisk / 2 && part < kDisk - DownloadTransfer::kDiskReserveBytes,
                 qPrintable(QString::number(part)));
        QCOMPARE(headOf(path, part), headOf(m_source, part));
        if (realDisk)
            QVERIFY(freeBytes(home) > DownloadTransfer::kDiskReserveBytes / 2);

        // Said as what it is, with the space the rest needs; no "press download".
        QCOMPARE(m_navigator.toasts(), QStringList { QStringLiteral("Add to downloads") });
        QCOMPARE(m_navigator.alerts().size(), 1);
        const RecordingNavigator::Alert alert = m_navigator.alerts().first();
        QCOMPARE(alert.title, QStringLiteral("Error"));
        static const QRegularExpression said(
            QStringLiteral("^The disk is full\\. Free at least (\\d+\\.\\d)MB to finish the "
                           "download\\.$"));
        const QRegularExpressionMatch match = said.match(alert.message);
        QVERIFY2(match.hasMatch(), qPrintable(alert.message));
        const double needed = match.captured(1).toDouble() * double(kMiB);
        const double rest = double(kFile - part);
        // The rest of the file, less the piece in hand at the stop.
        QVERIFY2(needed > rest - double(kMiB) && needed < rest + double(kMiB) / 2,
                 qPrintable(alert.message));

        // The paused row holds what is on disk: its last update was not refused.
        QCOMPARE(field(kEpisode, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        QCOMPARE(field(kEpisode, &JXEpisodeObject::isDownloaded), QStringLiteral("0"));
        QCOMPARE(field(kEpisode, &JXEpisodeObject::totalByte).toDouble(), double(kFile));
        QVERIFY(qAbs(field(kEpisode, &JXEpisodeObject::lastDownload).toDouble()
                     - double(part) / double(kFile))
                < 1e-5);

        // With room, asked again: on from the part, to the whole file.
        if (realDisk)
            QVERIFY(disk.grow(kRoomyDisk));
        else
            DownloadTransfer::setFreeSpaceBound(diskOf(kRoomyDisk));
        manager.downloadWithFilmID(kFilm, kEpisode, QStringLiteral("1"));
        QVERIFY(
            waitFor([&] { return field(kEpisode, &JXEpisodeObject::isDownloaded) == "1"; }, 60000));
        QCOMPARE(demo.lastRequest(QStringLiteral("/media/sample.mp4"))
                     .value(QStringLiteral("headers"))
                     .toObject()
                     .value(QStringLiteral("Range"))
                     .toString(),
                 QStringLiteral("bytes=%1-").arg(part));
        QCOMPARE(sha256Of(path), sha256Of(m_source));
    }

    // Another program fills the disk to its last byte while an episode downloads: the
    // download stops, and the store refuses the row's writes for the same full disk.
    // One event, one alert: the full disk, not also "nothing can be saved". Once the
    // disk has room, the row is written paused with its part, with no press.
    // Where none can be mounted: the store's connection refuses writes and the
    // transfer's free-space query sees no byte free.
    void diskFilledByAnotherProgramIsToldOnce_data()
    {
        diskRows("a full disk as the store and the transfer see it");
    }
    void diskFilledByAnotherProgramIsToldOnce()
    {
        QFETCH(bool, realDisk);
        DemoService demo;
        SmallDisk disk;
        QVERIFY(serve(demo));
        const QString home = demo.homePath();
        if (realDisk && !disk.mount(home, kDisk))
            QSKIP("no tmpfs can be mounted here (it needs root)");
        const QString filler = home + QStringLiteral("/filler");
        const auto restore = qScopeGuard([&filler] {
            QFile::remove(filler);
            QSqlQuery(JXDatabaseHelper::database()).exec(QStringLiteral("PRAGMA query_only = OFF"));
            DownloadTransfer::setFreeSpaceBound({});
            DLManager::shareInstance().resetForTests();
        });
        // Refused writes reach the user as in the application.
        ApplicationLayers layers;
        layers.setUpObjectStore();
        signInWithIdleRow();
        constexpr qint64 kHeld = 200000;
        QVERIFY(demo.setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"), 1, 3.0,
                              kHeld));
        DLManager::shareInstance().downloadWithFilmID(kFilm, kEpisode, QStringLiteral("1"));
        const QString path
            = DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kEpisode);
        const double reached = double(kHeld) / double(kFile);
        QVERIFY(waitFor([&] {
            return QFileInfo(path).size() == kHeld
                && field(kEpisode, &JXEpisodeObject::isDownloading) == QLatin1String("1")
                && qAbs(field(kEpisode, &JXEpisodeObject::lastDownload).toDouble() - reached)
                < 1e-5;
        }));

        if (realDisk) {
            // The store's log starts empty, so its next write needs room on the disk.
            QVERIFY(waitFor([] {
                QSqlQuery checkpoint(JXDatabaseHelper::database());
                return checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))
                    && checkpoint.next() && checkpoint.value(0).toInt() == 0;
            }));
            QVERIFY(fillDisk(filler));
            QCOMPARE(freeBytes(home), 0);
        } else {
            QVERIFY(QSqlQuery(JXDatabaseHelper::database())
                        .exec(QStringLiteral("PRAGMA query_only = ON")));
            DownloadTransfer::setFreeSpaceBound([](const QString &) { return 0; });
        }
        QVERIFY(waitFor([&] { return m_pauses.contains(kEpisode); }, 60000));
        QVERIFY(settleEvents());
        QVERIFY(DLManager::shareInstance().operationsDictionay().isEmpty());
        // The store took no write of the stop.
        QCOMPARE(field(kEpisode, &JXEpisodeObject::isDownloading), QStringLiteral("1"));
        QCOMPARE(m_navigator.alerts().size(), 1);
        QVERIFY2(m_navigator.alerts().first().message.startsWith(
                     QStringLiteral("The disk is full. Free at least ")),
                 qPrintable(m_navigator.alerts().first().message));

        // Room again: the row is paused with its part by itself, and nothing more is said.
        if (realDisk) {
            QVERIFY(QFile::remove(filler));
        } else {
            QVERIFY(QSqlQuery(JXDatabaseHelper::database())
                        .exec(QStringLiteral("PRAGMA query_only = OFF")));
            DownloadTransfer::setFreeSpaceBound({});
        }
        QVERIFY(waitFor([&] {
            return field(kEpisode, &JXEpisodeObject::isDownloading) == QLatin1String("0");
        }));
        QCOMPARE(field(kEpisode, &JXEpisodeObject::isDownloaded), QStringLiteral("0"));
        const qint64 part = QFileInfo(path).size();
        QVERIFY(part >= kHeld);
        QVERIFY(qAbs(field(kEpisode, &JXEpisodeObject::lastDownload).toDouble()
                     - double(part) / double(kFile))
                < 1e-5);
        QVERIFY(settleEvents());
        QCOMPARE(m_navigator.alerts().size(), 1);
    }

    // Under a file-size limit (ulimit -f) a write past it fails instead of the signal
    // ending the program: the download stops at the limit, says the file is larger
    // than this system allows, and keeps its part and its paused row.
    void fileSizeLimitStopsAndSaysSo()
    {
        DemoService demo;
        QVERIFY(demo.start(m_served.path()));
        JXAPIEngineer::sharedInstance().reloadSettings();
        signInWithIdleRow();

        constexpr qint64 kLimit = 16 * kMiB;
        struct rlimit previous
        {
        };
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto unlimited = qScopeGuard([&previous] {
            ::setrlimit(RLIMIT_FSIZE, &previous);
            DLManager::shareInstance().resetForTests();
        });
        struct rlimit limited = previous;
        limited.rlim_cur = rlim_t(kLimit);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);

        DLManager::shareInstance().downloadWithFilmID(kFilm, kEpisode, QStringLiteral("1"));
        QVERIFY(waitFor([&] { return m_pauses.contains(kEpisode); }, 60000));
        QVERIFY(settleEvents());
        const QString path
            = DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kEpisode);
        QCOMPARE(QFileInfo(path).size(), kLimit);
        QCOMPARE(headOf(path, kLimit), headOf(m_source, kLimit));
        QCOMPARE(m_navigator.toasts(), QStringList { QStringLiteral("Add to downloads") });
        QCOMPARE(m_navigator.alerts().size(), 1);
        QCOMPARE(m_navigator.alerts().first().title, QStringLiteral("Error"));
        QCOMPARE(m_navigator.alerts().first().message,
                 QStringLiteral("The file is larger than this system allows."));
        QCOMPARE(field(kEpisode, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        QCOMPARE(field(kEpisode, &JXEpisodeObject::isDownloaded), QStringLiteral("0"));
        QVERIFY(qAbs(field(kEpisode, &JXEpisodeObject::lastDownload).toDouble()
                     - double(kLimit) / double(kFile))
                < 1e-5);
    }
};

QTEST_MAIN(TestDownloadFullDisk)
#include "tst_download_full_disk.moc"
