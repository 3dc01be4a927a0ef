#pragma once

#include "core/model/StoreRows.h"
#include "core/store/JXMyFavoriteObject.h"

#include <QList>

// Whole-list writes of the Library's recent and favourite lists, each in one
// transaction: on any failure nothing changes.
namespace LibraryStore {

// Writes the rows (addOneMyRecent each: a stored row saved later stays); replaceAll
// first deletes every stored recent of a film not among them.
bool saveMyRecents(const QList<RecentRow> &recents, bool replaceAll);
// Writes the favourites; replaceAll first deletes every stored favourite.
bool saveMyFavorites(const QList<JXMyFavoriteObject> &favorites, bool replaceAll);

} // namespace LibraryStore
