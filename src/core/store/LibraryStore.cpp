#include "core/store/LibraryStore.h"

#include "core/store/JXDatabaseHelper.h"
#include "core/store/StoreSql.h"

#include <QStringList>

using namespace StoreSql;

namespace LibraryStore {

bool saveMyRecents(const QList<RecentRow> &recents, bool replaceAll)
{
    WriteTransaction transaction;
    if (!transaction.isActive())
        return false;
    if (replaceAll) {
        // A kept film's row follows the newer-save rule, so a resume point saved
        // here after the service's stays.
        QStringList marks;
        for (qsizetype i = 0; i < recents.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery query = prepare(
            marks.isEmpty() ? QStringLiteral("DELETE FROM MyRecent")
                            : QStringLiteral("DELETE FROM MyRecent WHERE id_film NOT IN (%1)")
                                  .arg(marks.join(QLatin1String(", "))));
        for (const RecentRow &recent : recents)
            query.addBindValue(value(recent.id_film));
        if (!exec(query))
            return false;
    }
    for (const RecentRow &recent : recents)
        if (!JXDatabaseHelper::addOneMyRecent(recent))
            return false;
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
