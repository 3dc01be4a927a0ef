// The search history.
#include "core/store/JXDatabaseHelper.h"

#include "core/base/Logging.h"
#include "core/store/StoreSql.h"

using namespace StoreSql;

namespace {

// Reads by position: the keyword first, then the time in milliseconds since the epoch. Both
// SELECTs of this file keep that order.
QList<SuggestSearchRow> readSuggestions(QSqlQuery &query)
{
    QList<SuggestSearchRow> rows;
    while (query.next())
        rows.append({ query.value(0).toString(),
                      QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong()) });
    return rows;
}

} // namespace

// A keyword searched again keeps its single row but gets a new time and number, which moves it to
// the top. The number is one above the highest, 8 after 7 and 1 in an empty table, and orders
// searches made within the same millisecond.
bool JXDatabaseHelper::createNewSuggestSearchWithKey(const QString &keyword)
{
    QSqlQuery query = prepare(
        QStringLiteral("INSERT INTO SuggestSearch (keywork, create_date, seq)"
                       " VALUES (?, ?, (SELECT coalesce(max(seq), 0) + 1 FROM SuggestSearch))"
                       " ON CONFLICT (keywork) DO UPDATE SET create_date = excluded.create_date,"
                       " seq = excluded.seq"));
    query.addBindValue(keyword);
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return exec(query);
}

// Returns the newest entries and deletes the rest, so reading the history also trims it. A keep of
// 0 returns nothing and empties the table.
QList<SuggestSearchRow> JXDatabaseHelper::getNewestSuggestSearch(int keep)
{
    WriteTransaction transaction;
    if (!transaction.isActive())
        return {};
    QSqlQuery newest = prepare(QStringLiteral(
        "SELECT keywork, create_date FROM SuggestSearch ORDER BY create_date DESC, seq DESC"
        " LIMIT ?"));
    // A negative LIMIT means no limit in SQLite, so it is raised to 0 first.
    newest.addBindValue(qMax(keep, 0));
    if (!exec(newest))
        return {};
    const QList<SuggestSearchRow> rows = readSuggestions(newest);
    newest.finish();
    // The inner SELECT must keep the ordering and limit of the one above, or rows just returned
    // could be deleted.
    QSqlQuery older = prepare(QStringLiteral(
        "DELETE FROM SuggestSearch WHERE keywork NOT IN (SELECT keywork FROM SuggestSearch"
        " ORDER BY create_date DESC, seq DESC LIMIT ?)"));
    older.addBindValue(qMax(keep, 0));
    if (!exec(older))
        return rows;
    transaction.commit();
    return rows;
}

// Matches the whole keyword, not a part of it, so the list holds at most one row.
QList<SuggestSearchRow> JXDatabaseHelper::getSuggestSearchWithKey(const QString &keyword)
{
    QSqlQuery query = prepare(
        QStringLiteral("SELECT keywork, create_date FROM SuggestSearch WHERE keywork = ?"));
    query.addBindValue(keyword);
    if (!exec(query))
        return {};
    return readSuggestions(query);
}
