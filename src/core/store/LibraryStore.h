#pragma once

#include "core/model/StoreRows.h"
#include "core/store/JXMyFavoriteObject.h"

#include <QList>

// Whole-list writes of the Library's recent and favorite lists, each in one
// transaction: on any failure nothing changes.
namespace LibraryStore {

// Merges a page of the service's recents (addOneMyRecent each: a stored row saved
// later stays). The first page also deletes the rows the service has dropped: stored
// rows it had taken, of films not on the page, saved no earlier than the page's
// oldest item (any row when the page is the whole list). A row saved here that the
// service has not taken yet always stays.
bool saveMyRecents(const QList<RecentRow> &recents, bool firstPage, bool wholeList);
// Writes the favorites; replaceAll first deletes every stored favorite.
bool saveMyFavorites(const QList<JXMyFavoriteObject> &favorites, bool replaceAll);

} // namespace LibraryStore
