// Recently watched films, one row per film.
#include "core/store/JXDatabaseHelper.h"

#include "core/base/Logging.h"
#include "core/store/StoreSql.h"

#include <QStringList>

using namespace StoreSql;

namespace {

const QString &recentColumnList()
{
    static const QString list = columnList(kRecentColumns);
    return list;
}

RecentRow readRecent(const QSqlQuery &query)
{
    return readRow<RecentRow>(query, kRecentColumns);
}

} // namespace

bool JXDatabaseHelper::addOneMyRecent(const RecentRow &recent)
{
    if (!recent.id_film) {
        qCWarning(lcStore) << "ERROR: a recent film without an id is not stored";
        return false;
    }
    QStringList updates;
    for (const RecentColumn &column : kRecentColumns)
        updates << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(column.name));
    // A row saved later than this one stays; equal times and an unset time overwrite.
    QSqlQuery query = prepare(
        QStringLiteral(
            "INSERT INTO MyRecent (%1) VALUES (%2) ON CONFLICT (id_film) DO UPDATE SET %3"
            " WHERE excluded.timeSave IS NULL OR MyRecent.timeSave IS NULL"
            " OR CAST(MyRecent.timeSave AS INTEGER) <= CAST(excluded.timeSave AS INTEGER)")
            .arg(recentColumnList(),
                 QStringList(int(std::size(kRecentColumns)), QStringLiteral("?"))
                     .join(QLatin1String(", ")),
                 updates.join(QLatin1String(", "))));
    for (const RecentColumn &column : kRecentColumns)
        query.addBindValue(value(recent.*column.field));
    return exec(query);
}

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
