// The store's connection per thread, its schema and the statement helpers.
#include "core/store/JXDatabaseHelper.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"
#include "core/store/StoreSql.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QThread>
#include <QThreadStorage>
#include <QUrl>

#include <atomic>
#include <charconv>
#include <utility>
#include <vector>

namespace {

constexpr int kBusyTimeoutMs = 10000;
// WAL keeps the file consistent at NORMAL; FULL would sync every commit.
constexpr const char *kSyncNormal = "PRAGMA synchronous = NORMAL";

// The schema steps, one list of statements per version: a store at version N runs the
// lists after the N-th, in order. A store never runs a step again, so a change of
// schema is a new list at the end; editing a shipped step reaches only the stores not
// yet past it (step 4 was edited so, and says why).
const std::vector<std::vector<const char *>> kSchemaSteps = {
    // 1: the entities.
    {
        "CREATE TABLE Film ("
        " id_film TEXT PRIMARY KEY NOT NULL, name_en TEXT, name_vi TEXT, thumb TEXT,"
        " year TEXT, kindFilm TEXT, countSeason TEXT, imageCover TEXT)",
        "CREATE TABLE Episode ("
        " id_episode TEXT PRIMARY KEY NOT NULL,"
        " id_film TEXT REFERENCES Film(id_film) ON DELETE SET NULL,"
        " name_vi TEXT, name_en TEXT, duration TEXT, lastDuration TEXT, numEp TEXT,"
        " serverType TEXT, selected TEXT, season TEXT, id_season TEXT, subtitle_vi TEXT,"
        " subtitle_en TEXT, isDownloaded TEXT, isDownloading TEXT, isPauseDownload TEXT,"
        " lastDownload TEXT, totalByte TEXT, path TEXT)",
        "CREATE INDEX Episode_film ON Episode(id_film)",
        "CREATE TABLE MyRecent ("
        " id_film TEXT PRIMARY KEY NOT NULL, id_episode TEXT, id_season TEXT, thumb TEXT,"
        " duration TEXT, lastDuration TEXT, name_vi TEXT, name_en TEXT, year TEXT,"
        " timeSave TEXT, isNew TEXT, name_season TEXT, name_episode TEXT)",
        "CREATE TABLE MyFavoriteFilm ("
        " id_film TEXT PRIMARY KEY NOT NULL, name_vi TEXT, name_en TEXT, thumb TEXT, year TEXT)",
        "CREATE TABLE CategoryFilm ("
        " id_category TEXT PRIMARY KEY NOT NULL, thumb TEXT, name TEXT, name_vi TEXT)",
        // seq orders keywords stored within the same millisecond.
        "CREATE TABLE SuggestSearch ("
        " keywork TEXT PRIMARY KEY NOT NULL, create_date INTEGER NOT NULL, seq INTEGER NOT NULL)",
    },
    // 2: the response cache.
    {
        "CREATE TABLE AppCacheData ("
        " url TEXT NOT NULL, method TEXT NOT NULL, param TEXT NOT NULL, data BLOB NOT NULL,"
        " date_modified INTEGER NOT NULL, UNIQUE (url, method, param))",
    },
    // 3: the validator (ETag or Last-Modified) a download resumes against.
    {
        "ALTER TABLE Episode ADD COLUMN resumeValidator TEXT",
    },
    // 4: recents saved here that the service has not taken yet. Rows from before this
    // step may be the only copy of a watch position (saved while the service could not
    // take it), so they count as unsent: sent again rather than dropped as taken.
    // New rows keep the default. The update was added after the step first shipped
    // without it, which marked them taken; stores past it have already lost those rows.
    {
        "ALTER TABLE MyRecent ADD COLUMN unsent INTEGER NOT NULL DEFAULT 0",
        "UPDATE MyRecent SET unsent = 1",
    },
    // 5: rows saved with a watch position were marked as episodes of a film with
    // seasons whenever the film listed any season, movies included (their one entry),
    // and their offline titles showed "S1". A film listing one season or none is
    // not one with seasons.
    {
        "UPDATE Episode SET season = '0' WHERE season = '1' AND id_film IN"
        " (SELECT id_film FROM Film WHERE CAST(countSeason AS INTEGER) <= 1)",
    },
};
const int kSchemaVersion = int(kSchemaSteps.size());

QAtomicInteger<quint64> g_connectionSerial;
// Grows when the store file is replaced: every thread then opens the new one.
QAtomicInteger<int> g_storeGeneration;

QMutex g_handlerLock;
std::function<void()> g_refusedWriteHandler;
std::atomic<JXDatabaseHelper::StoreCondition> g_condition {
    JXDatabaseHelper::StoreCondition::Sound
};

// SQLite's primary result codes that the store tells apart.
enum SqliteCode {
    kPerm = 3,
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kIoErr = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kNotADatabase = 26,
};

int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : 0; // extended codes keep the primary one in the low byte
}

bool isBusy(int code)
{
    return code == kBusy || code == kLocked;
}

bool isDamaged(int code)
{
    return code == kNotADatabase || code == kCorrupt;
}

// The file or its disk refused, as opposed to a fault of the statement itself.
bool isStoreFault(int code)
{
    switch (code) {
    case kPerm:
    case kBusy:
    case kLocked:
    case kReadOnly:
    case kIoErr:
    case kCorrupt:
    case kFull:
    case kCantOpen:
    case kNotADatabase:
        return true;
    default:
        return false;
    }
}

void reportRefusedWrite(const QString &sql, const QSqlError &error)
{
    if (!isStoreFault(sqliteCode(error))
        || sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        return;
    if (!JXDatabaseHelper::RefusalClaim::take())
        JXDatabaseHelper::tellRefusedWrite();
}

void logFailure(const char *what, const QSqlError &error)
{
    qCWarning(lcStore).noquote() << "ERROR:" << what << error.text();
}

bool execOn(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        qCWarning(lcStore).noquote() << "ERROR:" << sql << query.lastError().text();
        reportRefusedWrite(sql, query.lastError());
        return false;
    }
    return true;
}

// Runs a statement on a connection being set up. SQLite answers "locked" at once,
// without its busy wait, while another connection opens the file at the same moment,
// so a busy store is waited for as the busy timeout would; any other failure is final
// at once (a file that is no database, or one that cannot be written, stays so).
bool execWhileBusy(QSqlQuery &query, const QString &sql)
{
    QElapsedTimer waited;
    waited.start();
    for (bool told = false;; told = true) {
        if (query.exec(sql))
            return true;
        if (!isBusy(sqliteCode(query.lastError())) || waited.elapsed() >= kBusyTimeoutMs)
            return false;
        // Said once a wait, so that a launch held by the store shows in the log.
        if (!told)
            qCInfo(lcStore).noquote() << "the store is busy; waiting for it:" << sql;
        QThread::msleep(10);
    }
}

// The file's schema version (PRAGMA user_version); -1 and the error on a failure.
int userVersion(QSqlDatabase &db, QSqlError *error = nullptr)
{
    QSqlQuery query(db);
    if (!execWhileBusy(query, QStringLiteral("PRAGMA user_version")) || !query.next()) {
        logFailure("PRAGMA user_version", query.lastError());
        if (error)
            *error = query.lastError();
        return -1;
    }
    return query.value(0).toInt();
}

// Moves the store file, and the logs SQLite keeps beside it, to a dated name beside
// it. False when it cannot be moved.
bool setAside(const QString &file)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.damaged-%2").arg(file, stamp);
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QStringLiteral("%1.damaged-%2-%3").arg(file, stamp).arg(n);
    if (!QFile::rename(file, aside)) {
        qCWarning(lcStore).noquote() << "ERROR: cannot set aside the damaged store" << file;
        return false;
    }
    for (const char *suffix : { "-wal", "-shm", "-journal" }) {
        const QString log = file + QLatin1String(suffix);
        if (QFileInfo::exists(log) && !QFile::rename(log, aside + QLatin1String(suffix)))
            QFile::remove(log); // a stale log must not be played into the new store
    }
    qCWarning(lcStore).noquote() << "the store was not a database; set aside as" << aside;
    return true;
}

// One connection per thread, closed with its thread. It follows the data root, so
// a test that switches VOD_HOME gets a new store. QThreadStorage (not thread_local)
// closes it before QThread::wait() returns and, on the main thread, while the
// application object is destroyed, when Qt Sql still works.
struct ThreadConnection
{
    QString name;
    QString path;
    int generation = 0;
    bool usable = false;
    // Why the store could not be used; empty while it can.
    QString failure;
    bool newer = false;
    // The file is not a database (or not one SQLite can read).
    bool damaged = false;
    // Opened for reading only: the file or its folder cannot be written.
    bool readOnly = false;

    ~ThreadConnection() { close(); }

    void close()
    {
        if (name.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        name.clear();
        usable = false;
        failure.clear();
        newer = false;
        damaged = false;
        readOnly = false;
    }

    QSqlDatabase connect(const QString &databaseName, const QString &options)
    {
        if (!name.isEmpty()) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        name = QStringLiteral("vod.store.%1").arg(g_connectionSerial.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseName);
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1%2").arg(kBusyTimeoutMs).arg(options));
        db.open();
        return db;
    }

    // The file for reading only. SQLite cannot read a write-ahead-logged file without
    // its shared-memory file, which a folder that cannot be written does not take:
    // then the file is read as it is on disk.
    QSqlDatabase openReadOnly(const QString &file, int *version)
    {
        const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        QSqlDatabase db;
        for (const char *mode : { "?mode=ro", "?immutable=1" }) {
            db = QSqlDatabase();
            db = connect(uri + QLatin1String(mode),
                         QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            if (db.isOpen() && (*version = userVersion(db)) >= 0)
                return db;
        }
        return db;
    }

    QSqlDatabase open(const QString &file)
    {
        close();
        path = file;
        generation = g_storeGeneration.loadRelaxed();
        QSqlDatabase db = connect(file, {});
        if (!db.isOpen()) {
            logFailure("cannot open the store", db.lastError());
            failure = QStringLiteral("cannot open %1: %2").arg(file, db.lastError().text());
            return db;
        }
        QSqlError error;
        int version = userVersion(db, &error);
        if (version < 0 && isDamaged(sqliteCode(error))) {
            logFailure("the store is damaged", error);
            damaged = true;
            failure = QStringLiteral("%1 is damaged: %2").arg(file, error.text());
            return db;
        }
        if (version < 0) {
            db = QSqlDatabase();
            db = openReadOnly(file, &version);
            readOnly = version >= 0;
            if (!readOnly) {
                logFailure("cannot read the store", error);
                failure = QStringLiteral("cannot read %1: %2").arg(file, error.text());
                return db;
            }
        }
        // A store written by a newer program may hold a schema this one would damage.
        if (version > kSchemaVersion) {
            newer = true;
            failure = QStringLiteral("%1 has schema version %2; this program knows up to %3")
                          .arg(file)
                          .arg(version)
                          .arg(kSchemaVersion);
            qCCritical(lcStore).noquote() << "ERROR: refused the store:" << failure;
            return db;
        }
        if (!readOnly) {
            QSqlQuery wal(db);
            // A file that cannot be written keeps its journal as it is and is read so.
            readOnly = !execWhileBusy(wal, QStringLiteral("PRAGMA journal_mode = WAL"));
            if (readOnly)
                qCWarning(lcStore).noquote()
                    << "ERROR: PRAGMA journal_mode = WAL" << wal.lastError().text();
        }
        usable = execOn(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs))
            && execOn(db, QString::fromLatin1(kSyncNormal))
            && execOn(db, QStringLiteral("PRAGMA foreign_keys = ON"))
            && JXDatabaseHelper::migrate(db, kSchemaVersion);
        if (!usable)
            failure = QStringLiteral("cannot prepare %1 (see the log)").arg(file);
        return db;
    }

    // Whether the store takes a write now: the schema version written again.
    bool takesWrites()
    {
        if (!usable || readOnly)
            return false;
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery query(db);
        // The probe rewrites what is there already: it need not wait for the disk (the
        // first write of a launch would sync the journal's header, holding the window).
        execOn(db, QStringLiteral("PRAGMA synchronous = OFF"));
        const bool took
            = query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        if (!took)
            logFailure("the store takes no writes", query.lastError());
        return execOn(db, QString::fromLatin1(kSyncNormal)) && took;
    }
};

QThreadStorage<ThreadConnection *> g_connections;

ThreadConnection &threadConnection()
{
    if (!g_connections.hasLocalData())
        g_connections.setLocalData(new ThreadConnection);
    return *g_connections.localData();
}

} // namespace

// ---- Connection and schema --------------------------------------------------------

int JXDatabaseHelper::schemaVersion()
{
    return kSchemaVersion;
}

bool JXDatabaseHelper::migrate(QSqlDatabase &db, int targetVersion)
{
    if (userVersion(db) >= targetVersion)
        return true;
    // Another connection may migrate at the same time: take the write lock, then look again.
    if (!execOn(db, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    int version = userVersion(db);
    if (version >= targetVersion)
        return execOn(db, QStringLiteral("COMMIT"));
    bool ok = version >= 0 && targetVersion <= kSchemaVersion;
    const int from = version;
    for (; ok && version < targetVersion; ++version) {
        for (const char *statement : kSchemaSteps[size_t(version)]) {
            ok = execOn(db, QString::fromLatin1(statement));
            if (!ok)
                break;
        }
    }
    ok = ok && execOn(db, QStringLiteral("PRAGMA user_version = %1").arg(targetVersion))
        && execOn(db, QStringLiteral("COMMIT"));
    if (ok)
        qCInfo(lcStore) << "store migrated from version" << from << "to" << targetVersion;
    else
        execOn(db, QStringLiteral("ROLLBACK"));
    return ok;
}

QSqlDatabase JXDatabaseHelper::database()
{
    return StoreSql::connection();
}

bool JXDatabaseHelper::setupStore()
{
    ThreadConnection &connection = threadConnection();
    const QString file = DataRoot::storeFile();
    StoreSql::connection();
    StoreCondition condition = StoreCondition::Sound;
    // Nothing can be read from such a file: it is kept beside a new store, for
    // whoever wants to look at it, and every thread opens the new one.
    if (connection.damaged && setAside(file)) {
        g_storeGeneration.fetchAndAddRelaxed(1);
        connection.open(file);
        condition = StoreCondition::Reset;
    }
    if (!connection.newer && !connection.takesWrites())
        condition = StoreCondition::CannotSave;
    g_condition = condition;
    return connection.usable;
}

JXDatabaseHelper::StoreCondition JXDatabaseHelper::storeCondition()
{
    return g_condition;
}

void JXDatabaseHelper::setRefusedWriteHandler(std::function<void()> handler)
{
    QMutexLocker lock(&g_handlerLock);
    g_refusedWriteHandler = std::move(handler);
}

void JXDatabaseHelper::tellRefusedWrite()
{
    std::function<void()> handler;
    {
        QMutexLocker lock(&g_handlerLock);
        handler = g_refusedWriteHandler;
    }
    if (handler)
        handler();
}

namespace {
thread_local JXDatabaseHelper::RefusalClaim *t_claim = nullptr;
} // namespace

JXDatabaseHelper::RefusalClaim::RefusalClaim()
    : m_outer(std::exchange(t_claim, this))
{
}

JXDatabaseHelper::RefusalClaim::~RefusalClaim()
{
    t_claim = m_outer;
}

bool JXDatabaseHelper::RefusalClaim::take()
{
    if (!t_claim)
        return false;
    t_claim->m_refused = true;
    return true;
}

QString JXDatabaseHelper::storeFailure()
{
    StoreSql::connection();
    return threadConnection().failure;
}

bool JXDatabaseHelper::storeIsNewerThanProgram()
{
    StoreSql::connection();
    return threadConnection().newer;
}

// ---- Statement helpers ----------------------------------------------------------

namespace StoreSql {

QSqlDatabase connection()
{
    ThreadConnection &connection = threadConnection();
    const QString file = DataRoot::storeFile();
    if (connection.name.isEmpty() || connection.path != file
        || connection.generation != g_storeGeneration.loadRelaxed())
        connection.open(file);
    if (!connection.usable)
        return {};
    return QSqlDatabase::database(connection.name, false);
}

QSqlQuery prepare(const QString &sql)
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        qCWarning(lcStore).noquote() << "ERROR:" << sql << query.lastError().text();
        reportRefusedWrite(sql, query.lastError());
    }
    return query;
}

bool exec(QSqlQuery &query)
{
    // A statement that did not prepare was logged then; its exec error says nothing new.
    const bool prepareFailed = query.lastError().isValid();
    if (query.exec())
        return true;
    if (!prepareFailed) {
        qCWarning(lcStore).noquote() << "ERROR:" << query.lastQuery() << query.lastError().text();
        reportRefusedWrite(query.lastQuery(), query.lastError());
    }
    return false;
}

bool run(const QString &sql)
{
    QSqlQuery query = prepare(sql);
    return exec(query);
}

QVariant value(const StoreText &text)
{
    return text ? QVariant(*text) : QVariant(QMetaType::fromType<QString>());
}

StoreText text(const QSqlQuery &query, int column)
{
    // A column past the selected ones would read as null: a field list out of step
    // with its statement.
    Q_ASSERT_X(!query.isValid() || (column >= 0 && column < query.record().count()),
               "StoreSql::text", "no such column in the row");
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

double leadingDouble(const StoreText &text)
{
    if (!text)
        return 0;
    const QByteArray bytes = text->trimmed().toLatin1();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    if (begin != end && *begin == '+')
        ++begin;
    double number = 0;
    const auto result = std::from_chars(begin, end, number);
    return result.ec == std::errc() ? number : 0;
}

QString fixed(double number)
{
    return QString::asprintf("%f", number);
}

WriteTransaction::WriteTransaction()
{
    m_active = run(QStringLiteral("BEGIN IMMEDIATE"));
}

WriteTransaction::~WriteTransaction()
{
    if (m_active)
        run(QStringLiteral("ROLLBACK"));
}

bool WriteTransaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (run(QStringLiteral("COMMIT")))
        return true;
    run(QStringLiteral("ROLLBACK"));
    return false;
}

} // namespace StoreSql
