#pragma once

#include "core/model/JXMyRecentObject.h"
#include "core/store/JXMyFavoriteObject.h"

#include <QList>

// The last loaded recent and favorite lists, for the screens. GUI thread only.
class JXUserVideoManager
{
public:
    static JXUserVideoManager &sharedInstance();

    // Reloads the recents from the store, newest first. A recent whose film has a
    // screenshot "<film id>.jpg" in the documents folder shows that file as its thumb.
    RecordList<JXMyRecentObject> getAllMyRecent();
    // Reloads the favorites from the store.
    QList<JXMyFavoriteObject> getListMyFavorite();

    const RecordList<JXMyRecentObject> &arrayRecent() const { return m_arrayRecent; }
    void setArrayRecent(const RecordList<JXMyRecentObject> &recents) { m_arrayRecent = recents; }
    const QList<JXMyFavoriteObject> &arrayMyFavorite() const { return m_arrayMyFavorite; }
    void setArrayMyFavorite(const QList<JXMyFavoriteObject> &favorites)
    {
        m_arrayMyFavorite = favorites;
    }

private:
    JXUserVideoManager() = default;

    RecordList<JXMyRecentObject> m_arrayRecent;
    QList<JXMyFavoriteObject> m_arrayMyFavorite;
};
