/*
 * Turns an episode id and a language into a file name and path, and makes sure that file is on
 * disk. A download looks for the file first and fetches only when it is absent. Once the file is
 * there, its name is written to the episode's database row, if it has one. Failures reach the
 * caller as an empty path.
 */
#include "core/player/SubtitleFiles.h"

#include "core/base/DownloadPath.h"
#include "core/base/Logging.h"
#include "core/device/DeviceHelper.h"
#include "core/downloads/DLManager.h"
#include "core/player/PlayerFetch.h"
#include "core/store/JXDatabaseHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Does nothing for an episode without a stored row; the file stays on disk regardless.
void record(const QString &episodeId, const QString &name)
{
    if (JXDatabaseHelper::getOneEpisodeRowFromEpID(episodeId))
        JXDatabaseHelper::updateOneEpisodeSubtitleFromEpID(episodeId, name);
}

} // namespace

QString SubtitleFiles::nameFor(const QString &episodeId, const QString &language)
{
    if (!DownloadPath::isSafeFileId(episodeId) || !DownloadPath::isSafeFileId(language))
        return {};
    return episodeId + QLatin1Char('.') + language + QStringLiteral(".srt");
}

QString SubtitleFiles::pathFor(const QString &episodeId, const QString &language)
{
    const QString name = nameFor(episodeId, language);
    return name.isEmpty() ? QString() : DeviceHelper::pathSubtitleWithSubName(name);
}

void SubtitleFiles::download(const QString &address, const QString &episodeId,
                             const QString &language, QObject *context,
                             const std::function<void(const QString &path)> &done)
{
    // Queued, so the early exits call done from the context's event loop, never from inside this
    // call.
    auto finish = [context, done](const QString &path) {
        QMetaObject::invokeMethod(
            context, [done, path] { done(path); }, Qt::QueuedConnection);
    };
    const QString name = nameFor(episodeId, language);
    const QString path = pathFor(episodeId, language);
    if (address.trimmed().isEmpty() || path.isEmpty()) {
        finish(QString());
        return;
    }
    if (QFileInfo(path).isFile()) {
        // Recorded again here, so a row stored after the file was fetched still gets the name.
        record(episodeId, name);
        finish(path);
        return;
    }
    PlayerFetch::get(NetworkPolicy::Kind::Subtitles, QUrl(address.trimmed()), {}, context,
                     [done, path, name, episodeId](const PlayerFetch::Result &result) {
                         if (!result.ok || result.body.isEmpty()) {
                             qCWarning(lcPlayer).noquote() << "Download fail sub" << name;
                             done(QString());
                             return;
                         }
                         QDir().mkpath(QFileInfo(path).path());
                         // The data goes to a temporary file that replaces the target only on
                         // commit(), so a failed or short write leaves no partial file for the
                         // isFile() test above to take as finished.
                         QSaveFile file(path);
                         if (!file.open(QIODevice::WriteOnly)
                             || file.write(result.body) != result.body.size() || !file.commit()) {
                             qCWarning(lcPlayer).noquote() << "Download fail sub" << name;
                             done(QString());
                             return;
                         }
                         qCInfo(lcPlayer).noquote() << "Download Success sub at" << name;
                         record(episodeId, name);
                         done(path);
                     });
}
