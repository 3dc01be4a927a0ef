// The user's list of films.
#include "core/store/JXDatabaseHelper.h"

#include "core/base/Logging.h"
#include "core/store/StoreSql.h"

using namespace StoreSql;

// A film that is already in the list is updated in place rather than deleted and inserted again,
// so it keeps its rowid and with it its position in getAllMyFavorite.
bool JXDatabaseHelper::addOneMyFavoriteWithFilmObject(const JXMyFavoriteObject &favorite)
{
    if (!favorite.id_film) {
        qCWarning(lcStore) << "ERROR: a favorite without a film id is not stored";
        return false;
    }
    QSqlQuery query = prepare(QStringLiteral(
        "INSERT INTO MyFavoriteFilm (id_film, name_en, name_vi, thumb, year) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (id_film) DO UPDATE SET name_en = excluded.name_en,"
        " name_vi = excluded.name_vi, thumb = excluded.thumb, year = excluded.year"));
    // Bound in the order of the INSERT, which has name_en before name_vi; getAllMyFavorite selects
    // them the other way round, so each list goes with its own statement.
    for (const StoreText *field : { &favorite.id_film, &favorite.name_en, &favorite.name_vi,
                                    &favorite.thumb, &favorite.year })
        query.addBindValue(value(*field));
    return exec(query);
}

// Sorting by rowid gives the films in the order of their rows, untouched by later updates. A
// failed query looks like an empty list.
QList<JXMyFavoriteObject> JXDatabaseHelper::getAllMyFavorite()
{
    QSqlQuery query = prepare(QStringLiteral(
        "SELECT id_film, name_vi, name_en, thumb, year FROM MyFavoriteFilm ORDER BY rowid"));
    QList<JXMyFavoriteObject> favorites;
    if (!exec(query))
        return favorites;
    while (query.next()) {
        JXMyFavoriteObject favorite;
        int index = 0;
        for (StoreText *field : { &favorite.id_film, &favorite.name_vi, &favorite.name_en,
                                  &favorite.thumb, &favorite.year })
            *field = text(query, index++);
        favorites.append(favorite);
    }
    return favorites;
}

// A failed query also reads as not bookmarked.
bool JXDatabaseHelper::checkFilmIsBookmark(const QString &filmId)
{
    QSqlQuery query = prepare(QStringLiteral("SELECT 1 FROM MyFavoriteFilm WHERE id_film = ?"));
    query.addBindValue(filmId);
    return exec(query) && query.next();
}

// Removing a film that is not in the list succeeds, as a DELETE that matches no row is no error.
bool JXDatabaseHelper::deleteMyFavoriteWithId(const QString &filmId)
{
    QSqlQuery query = prepare(QStringLiteral("DELETE FROM MyFavoriteFilm WHERE id_film = ?"));
    query.addBindValue(filmId);
    return exec(query);
}

bool JXDatabaseHelper::deleteAllMyFavorite()
{
    return run(QStringLiteral("DELETE FROM MyFavoriteFilm"));
}
