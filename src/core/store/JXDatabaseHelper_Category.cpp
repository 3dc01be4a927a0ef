// The cached genre list.
#include "core/store/JXDatabaseHelper.h"

#include "core/base/Logging.h"
#include "core/store/StoreSql.h"

using namespace StoreSql;

namespace {

// Stores genres by id and reads them back, one or all. Both readers select the same four columns
// in the same order and build their objects here by position, so a change to either SELECT or to
// this field list must be made in all three.
JXCategoryObject readCategory(const QSqlQuery &query)
{
    JXCategoryObject category;
    int index = 0;
    for (StoreText *field :
         { &category.id_category, &category.thumb, &category.name, &category.name_vi })
        *field = text(query, index++);
    return category;
}

} // namespace

bool JXDatabaseHelper::saveCategoryFilm(const JXCategoryObject &category)
{
    // The id is the conflict target of the upsert below; without one, a later save could not find
    // the row again.
    if (!category.id_category) {
        qCWarning(lcStore) << "ERROR: a genre without an id is not stored";
        return false;
    }
    // Saving a known id replaces its thumb and both names with the new values; the old ones are
    // not merged in.
    QSqlQuery query = prepare(QStringLiteral(
        "INSERT INTO CategoryFilm (id_category, thumb, name, name_vi) VALUES (?, ?, ?, ?)"
        " ON CONFLICT (id_category) DO UPDATE SET thumb = excluded.thumb,"
        " name = excluded.name, name_vi = excluded.name_vi"));
    for (const StoreText *field :
         { &category.id_category, &category.thumb, &category.name, &category.name_vi })
        query.addBindValue(value(*field));
    qCDebug(lcStore) << "save";
    return exec(query);
}

QList<JXCategoryObject> JXDatabaseHelper::getAllCategoryFilm()
{
    QSqlQuery query = prepare(QStringLiteral(
        "SELECT id_category, thumb, name, name_vi FROM CategoryFilm ORDER BY id_category"));
    QList<JXCategoryObject> categories;
    // A failed query gives an empty list, the same as an empty table.
    if (!exec(query))
        return categories;
    while (query.next())
        categories.append(readCategory(query));
    return categories;
}

std::optional<JXCategoryObject> JXDatabaseHelper::getOneCategoryWithId(const QString &categoryId)
{
    QSqlQuery query = prepare(QStringLiteral(
        "SELECT id_category, thumb, name, name_vi FROM CategoryFilm WHERE id_category = ?"));
    query.addBindValue(categoryId);
    if (!exec(query) || !query.next())
        return std::nullopt;
    return readCategory(query);
}

bool JXDatabaseHelper::deleteAllCategoryFilm()
{
    return run(QStringLiteral("DELETE FROM CategoryFilm"));
}
