/*
 * Writes the service's recent and favorite lists through JXDatabaseHelper's one-row functions,
 * inside a WriteTransaction opened first. Each early return leaves the transaction uncommitted, so
 * its destructor undoes the rows already written.
 */
#include "core/store/LibraryStore.h"

#include "core/store/JXDatabaseHelper.h"
#include "core/store/StoreSql.h"

#include <QStringList>

#include <algorithm>
#include <optional>

using namespace StoreSql;

namespace LibraryStore {

bool saveMyRecents(const QList<RecentRow> &recents, bool firstPage, bool wholeList)
{
    WriteTransaction transaction;
    if (!transaction.isActive())
        return false;
    for (const RecentRow &recent : recents)
        if (!JXDatabaseHelper::addOneMyRecent(recent, JXDatabaseHelper::RecentSource::Service))
            return false;
    // A row older than the page's oldest item may be on a later page: it stays.
    std::optional<qint64> oldest;
    if (!wholeList) {
        for (const RecentRow &recent : recents) {
            // One missing or unreadable time makes the page's range unknown: oldest is cleared and
            // the delete below is skipped. An empty page that is not the whole list ends the same
            // way.
            bool ok = false;
            const qint64 saved = recent.timeSave.value_or(QString()).toLongLong(&ok);
            if (!ok) {
                oldest.reset();
                break;
            }
            oldest = oldest ? std::min(*oldest, saved) : saved;
        }
    }
    // With page times 300, 100 and 200, oldest is 100: a sent row of 150 missing from the page is
    // deleted, one of 90 stays. An empty whole list deletes every row with unsent = 0.
    if (firstPage && (wholeList || oldest)) {
        QStringList marks;
        for (qsizetype i = 0; i < recents.size(); ++i)
            marks << QStringLiteral("?");
        QString sql = QStringLiteral("DELETE FROM MyRecent WHERE unsent = 0");
        if (!marks.isEmpty())
            sql += QStringLiteral(" AND id_film NOT IN (%1)").arg(marks.join(QLatin1String(", ")));
        if (!wholeList)
            sql += QStringLiteral(" AND CAST(timeSave AS INTEGER) >= ?");
        QSqlQuery query = prepare(sql);
        // Values bind by position: the ids first, in the order of their marks, then the oldest
        // time.
        for (const RecentRow &recent : recents)
            query.addBindValue(value(recent.id_film));
        if (!wholeList)
            query.addBindValue(*oldest);
        if (!exec(query))
            return false;
    }
    return transaction.commit();
}

bool saveMyFavorites(const QList<JXMyFavoriteObject> &favorites, bool replaceAll)
{
    WriteTransaction transaction;
    if (!transaction.isActive())
        return false;
    if (replaceAll && !run(QStringLiteral("DELETE FROM MyFavoriteFilm")))
        return false;
    for (const JXMyFavoriteObject &favorite : favorites)
        if (!JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favorite))
            return false;
    return transaction.commit();
}

} // namespace LibraryStore
