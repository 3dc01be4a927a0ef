/*
 * Empties the download state in three passes: transfers are paused through the download manager,
 * the documents folder is cleared item by item, and the download rows are deleted from the store.
 * One failed item does not stop the rest; the counts come back in the result.
 */
#include "core/application/CacheCleaner.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"
#include "core/downloads/DLManager.h"
#include "core/model/JXEpisodeObject.h"
#include "core/store/JXDatabaseHelper.h"

#include <QDir>
#include <QFileInfo>

CacheCleaner::Result CacheCleaner::clearCache()
{
    Result result;
    // Queued episodes first, so that pausing a running one starts nothing new.
    DLManager &manager = DLManager::shareInstance();
    // Loops over a copy, because pausing an episode may change the manager's own list.
    for (const QString &episodeId : QStringList(manager.listKeyOFQueues()))
        manager.pauseDownloadEpisodeWithID(episodeId);
    for (const QString &episodeId : manager.operationsDictionay().keys())
        manager.pauseDownloadEpisodeWithID(episodeId);

    // canonicalPath() resolves links and is empty for a missing folder, so a documents folder
    // linked to somewhere outside fails the test below. The slash matters there: with the root
    // /a/vod, /a/vod2/docs does not pass.
    const QString root = QDir(DataRoot::path()).canonicalPath();
    const QString documents = QDir(DataRoot::documentsPath()).canonicalPath();
    // Only a real folder strictly inside the data root is emptied.
    if (!root.isEmpty() && !documents.isEmpty() && documents.startsWith(root + QLatin1Char('/'))) {
        // Hidden and System bring in dot files and broken links, which a plain listing would leave
        // behind.
        const QFileInfoList items = QDir(documents).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &item : items) {
            // A link is removed as a link; removeRecursively never follows one.
            const bool ok = item.isDir() && !item.isSymLink()
                ? QDir(item.absoluteFilePath()).removeRecursively()
                : QFile::remove(item.absoluteFilePath());
            // Counts top-level items: a folder holding ten files adds one to removed, and a folder
            // only partly emptied adds one to failed.
            if (ok) {
                ++result.removed;
                qCInfo(lcServices).noquote() << "Delete success file:" << item.fileName();
            } else {
                ++result.failed;
                qCWarning(lcServices).noquote() << "Delete fail file:" << item.fileName();
            }
        }
    }

    // Runs even when the folder was skipped or some items failed; a row without an episode id is
    // left alone.
    for (const auto &episode : JXDatabaseHelper::getAllDownloading()) {
        const QString id = episode->episodeId().value_or(QString());
        if (!id.isEmpty() && JXDatabaseHelper::deleteEpisodeWithEpisodeId(id))
            ++result.rows;
    }
    return result;
}
