// Recently watched films, one row per film.
#include "core/store/JXDatabaseHelper.h"

#include "core/base/Logging.h"
#include "core/store/StoreSql.h"

#include <QSet>
#include <QStringList>

using namespace StoreSql;

namespace {

// Leaves out unsent, which is not part of RecentRow: addOneMyRecent appends it by hand, and the
// readers never return it.
const QString &recentColumnList()
{
    static const QString list = columnList(kRecentColumns);
    return list;
}

// Reads by position, so the query must select recentColumnList and stand on a row.
RecentRow readRecent(const QSqlQuery &query)
{
    return readRow<RecentRow>(query, kRecentColumns);
}

// What an update keeps of the stored row. A save that knows the film only by its id
// (offline, its details never loaded) must not blank the names the row has.
QString recentUpdateOf(const char *column)
{
    static const QSet<QLatin1String> keepWhenEmpty { QLatin1String("name_vi"),
                                                     QLatin1String("name_en"),
                                                     QLatin1String("year"),
                                                     QLatin1String("thumb") };
    // These four describe one episode and move as a group, decided by the offered id_episode
    // alone. Without that id all four stay; with it all four are replaced, so a row never pairs
    // one episode's id with another's name.
    static const QSet<QLatin1String> episodeFields { QLatin1String("id_episode"),
                                                     QLatin1String("id_season"),
                                                     QLatin1String("name_season"),
                                                     QLatin1String("name_episode") };
    // Wrapping the pointer makes the set lookups compare the text, not the address.
    const QLatin1String name(column);
    // nullif turns an empty name into NULL, and coalesce then falls back to the row: a stored "A"
    // survives both a missing and an empty offer.
    if (keepWhenEmpty.contains(name))
        return QStringLiteral("%1 = coalesce(nullif(excluded.%1, ''), MyRecent.%1)").arg(name);
    if (episodeFields.contains(name))
        return QStringLiteral("%1 = CASE WHEN coalesce(excluded.id_episode, '') = ''"
                              " THEN MyRecent.%1 ELSE excluded.%1 END")
            .arg(name);
    return QStringLiteral("%1 = excluded.%1").arg(name);
}

} // namespace

// Keeps one row per film, and the newest save wins. With 200 stored, a save timed 100 changes
// nothing, not even the unsent mark, yet returns true, since a skipped update is no error; a save
// timed 200 or later overwrites.
bool JXDatabaseHelper::addOneMyRecent(const RecentRow &recent, RecentSource source)
{
    if (!recent.id_film) {
        qCWarning(lcStore) << "ERROR: a recent film without an id is not stored";
        return false;
    }
    // The text depends only on the column table, so it is built once and reused by later calls.
    static const QString statement = [] {
        QStringList updates;
        for (const RecentColumn &column : kRecentColumns)
            updates << recentUpdateOf(column.name);
        updates << QStringLiteral("unsent = excluded.unsent");
        // A row saved later than this one stays; equal times and an unset time overwrite.
        return QStringLiteral(
                   "INSERT INTO MyRecent (%1, unsent) VALUES (%2, ?) ON CONFLICT (id_film)"
                   " DO UPDATE SET %3"
                   " WHERE excluded.timeSave IS NULL OR MyRecent.timeSave IS NULL"
                   " OR CAST(MyRecent.timeSave AS INTEGER) <= CAST(excluded.timeSave AS INTEGER)")
            .arg(recentColumnList(),
                 QStringList(int(std::size(kRecentColumns)), QStringLiteral("?"))
                     .join(QLatin1String(", ")),
                 updates.join(QLatin1String(", ")));
    }();
    QSqlQuery query = prepare(statement);
    // Follows the same table as the column list; the unsent mark must be bound last, for the extra
    // placeholder after the generated ones.
    for (const RecentColumn &column : kRecentColumns)
        query.addBindValue(value(recent.*column.field));
    // Only a save made on this device is marked for sending. A newer row from another source
    // clears the mark, because unsent is overwritten along with the rest.
    query.addBindValue(source == RecentSource::ThisDevice ? 1 : 0);
    return exec(query);
}

// Newest first. The cast compares the times as numbers, since as text "9" would sort above "10".
// Equal times put the later row first, and rows without a time come last, as SQLite ranks NULL
// lowest.
QList<RecentRow> JXDatabaseHelper::getAllMyRecentRows()
{
    QSqlQuery query
        = prepare(QStringLiteral(
                      "SELECT %1 FROM MyRecent ORDER BY CAST(timeSave AS INTEGER) DESC, rowid DESC")
                      .arg(recentColumnList()));
    QList<RecentRow> rows;
    if (!exec(query))
        return rows;
    while (query.next())
        rows.append(readRecent(query));
    return rows;
}

std::optional<RecentRow> JXDatabaseHelper::getMyRecentRowWithRecentId(const QString &filmId)
{
    QSqlQuery query = prepare(
        QStringLiteral("SELECT %1 FROM MyRecent WHERE id_film = ?").arg(recentColumnList()));
    query.addBindValue(filmId);
    if (!exec(query) || !query.next())
        return std::nullopt;
    return readRecent(query);
}

bool JXDatabaseHelper::checkRecentIsExistsInDatabase(const QString &filmId)
{
    QSqlQuery query = prepare(QStringLiteral("SELECT 1 FROM MyRecent WHERE id_film = ?"));
    query.addBindValue(filmId);
    return exec(query) && query.next();
}

bool JXDatabaseHelper::deleteMyRecentWithId(const QString &filmId)
{
    QSqlQuery query = prepare(QStringLiteral("DELETE FROM MyRecent WHERE id_film = ?"));
    query.addBindValue(filmId);
    const bool ok = exec(query);
    qCDebug(lcStore) << "remove";
    return ok;
}

bool JXDatabaseHelper::deleteAllMyRecent()
{
    return run(QStringLiteral("DELETE FROM MyRecent"));
}

// Clears the mark only if the row still holds the save that was sent. If a save timed 150 replaced
// the one timed 100 in the meantime, nothing matches and the newer one stays unsent, though the
// result is still true. IS is used because = would never match an unset time or position.
bool JXDatabaseHelper::markMyRecentSent(const RecentRow &recent)
{
    if (!recent.id_film)
        return false;
    // The save is known by its time and position: names and ids the store kept from an
    // earlier row do not make it another one.
    QSqlQuery query = prepare(QStringLiteral("UPDATE MyRecent SET unsent = 0 WHERE id_film = ?"
                                             " AND timeSave IS ? AND lastDuration IS ?"));
    query.addBindValue(value(recent.id_film));
    query.addBindValue(value(recent.timeSave));
    query.addBindValue(value(recent.lastDuration));
    return exec(query);
}

// A row without a time comes before the timed ones, and equal times keep row order. A failed query
// gives an empty list.
QStringList JXDatabaseHelper::getUnsentMyRecentIds()
{
    // Oldest first: the service takes them in the order they were watched.
    QSqlQuery query = prepare(QStringLiteral("SELECT id_film FROM MyRecent WHERE unsent != 0"
                                             " ORDER BY CAST(timeSave AS INTEGER), rowid"));
    QStringList ids;
    if (!exec(query))
        return ids;
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

// Rows still marked unsent survive, so getUnsentMyRecentIds can offer them later.
bool JXDatabaseHelper::deleteSentMyRecents()
{
    return run(QStringLiteral("DELETE FROM MyRecent WHERE unsent = 0"));
}
