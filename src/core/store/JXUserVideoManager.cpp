/*
 * Loads the recent and favorite lists from JXDatabaseHelper and keeps each result in the shared
 * instance. The screens reach it through sharedInstance; the array accessors then give what the
 * last load or setter left, without reading the store again.
 */
#include "core/store/JXUserVideoManager.h"

#include "core/base/DataRoot.h"
#include "core/base/DownloadPath.h"
#include "core/base/Logging.h"
#include "core/store/JXDatabaseHelper.h"

#include <QFileInfo>

JXUserVideoManager &JXUserVideoManager::sharedInstance()
{
    static JXUserVideoManager instance;
    return instance;
}

RecordList<JXMyRecentObject> JXUserVideoManager::getAllMyRecent()
{
    m_arrayRecent = JXDatabaseHelper::getAllMyRecent();
    // The list holds shared pointers, so setThumb changes the very record that m_arrayRecent and
    // the returned list both point to. A record without a film id keeps its stored thumb.
    for (const std::shared_ptr<JXMyRecentObject> &recent : std::as_const(m_arrayRecent)) {
        const std::optional<QString> filmId = recent->id_film();
        if (!filmId)
            continue;
        // The film id names a file: only a safe one is looked up.
        if (!DownloadPath::isSafeFileId(*filmId)) {
            qCWarning(lcStore).noquote()
                << "ERROR: refused an unsafe film id as a file name:" << filmId->left(80);
            continue;
        }
        const QString screenshot
            = DataRoot::documentsPath() + QLatin1Char('/') + *filmId + QStringLiteral(".jpg");
        if (QFileInfo::exists(screenshot))
            recent->setThumb(screenshot);
    }
    return m_arrayRecent;
}

QList<JXMyFavoriteObject> JXUserVideoManager::getListMyFavorite()
{
    m_arrayMyFavorite = JXDatabaseHelper::getAllMyFavorite();
    return m_arrayMyFavorite;
}
