// The store's connection per thread, its schema and the statement helpers.
#include "core/store/JXDatabaseHelper.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"
#include "core/store/StoreSql.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>
#include <QThreadStorage>

#include <charconv>
#include <vector>

namespace {

constexpr int kBusyTimeoutMs = 10000;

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

void logFailure(const char *what, const QSqlError &error)
{
    qCWarning(lcStore).noquote() << "ERROR:" << what << error.text();
}

bool execOn(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        qCWarning(lcStore).noquote() << "ERROR:" << sql << query.lastError().text();
        return false;
    }
    return true;
}

// Turns the file to write-ahead logging. SQLite answers "locked" at once, without
// its busy wait, while another connection opens the file at the same moment, so
// this waits as the busy timeout would; the mode stays for the file once set.
bool useWriteAheadLog(QSqlDatabase &db)
{
    const QString sql = QStringLiteral("PRAGMA journal_mode = WAL");
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery query(db);
        if (query.exec(sql))
            return true;
        if (waited.elapsed() >= kBusyTimeoutMs) {
            qCWarning(lcStore).noquote() << "ERROR:" << sql << query.lastError().text();
            return false;
        }
        QThread::msleep(10);
    }
}

int userVersion(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        logFailure("PRAGMA user_version", query.lastError());
        return -1;
    }
    return query.value(0).toInt();
}

// One connection per thread, closed with its thread. It follows the data root, so
// a test that switches VOD_HOME gets a new store. QThreadStorage (not thread_local)
// closes it before QThread::wait() returns and, on the main thread, while the
// application object is destroyed, when Qt Sql still works.
struct ThreadConnection
{
    QString name;
    QString path;
    bool usable = false;
    // Why the store could not be used; empty while it can.
    QString failure;
    bool newer = false;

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
    }

    QSqlDatabase open(const QString &file)
    {
        close();
        path = file;
        name = QStringLiteral("vod.store.%1").arg(g_connectionSerial.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            logFailure("cannot open the store", db.lastError());
            failure = QStringLiteral("cannot open %1: %2").arg(file, db.lastError().text());
            return db;
        }
        // A store written by a newer program may hold a schema this one would damage.
        const int version = userVersion(db);
        if (version > kSchemaVersion) {
            newer = true;
            failure = QStringLiteral("%1 has schema version %2; this program knows up to %3")
                          .arg(file)
                          .arg(version)
                          .arg(kSchemaVersion);
            qCCritical(lcStore).noquote() << "ERROR: refused the store:" << failure;
            return db;
        }
        usable = execOn(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs))
            && useWriteAheadLog(db)
            // WAL keeps the file consistent at NORMAL; FULL would sync every commit.
            && execOn(db, QStringLiteral("PRAGMA synchronous = NORMAL"))
            && execOn(db, QStringLiteral("PRAGMA foreign_keys = ON"))
            && JXDatabaseHelper::migrate(db, kSchemaVersion);
        if (!usable)
            failure = QStringLiteral("cannot prepare %1 (see the log)").arg(file);
        return db;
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
    return StoreSql::connection().isValid();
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
    if (connection.name.isEmpty() || connection.path != file)
        connection.open(file);
    if (!connection.usable)
        return {};
    return QSqlDatabase::database(connection.name, false);
}

QSqlQuery prepare(const QString &sql)
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        qCWarning(lcStore).noquote() << "ERROR:" << sql << query.lastError().text();
    return query;
}

bool exec(QSqlQuery &query)
{
    // A statement that did not prepare was logged then; its exec error says nothing new.
    const bool prepareFailed = query.lastError().isValid();
    if (query.exec())
        return true;
    if (!prepareFailed)
        qCWarning(lcStore).noquote() << "ERROR:" << query.lastQuery() << query.lastError().text();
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
