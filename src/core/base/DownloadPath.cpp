/*
 * Builds the file path of a download from the episode id and the address it came from. The id
 * gives the name and is checked first; the address gives only the extension, picked from a fixed
 * list, so no other part of it reaches the path.
 */
#include "core/base/DownloadPath.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"
#include "core/base/SafeId.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const char *const kVideoExtensions[] = { "mp4", "m4v", "mov", "mkv", "webm", "ts" };

QString videoExtensionOf(const QString &url)
{
    const QUrl address(url);
    if (!address.isValid())
        return QStringLiteral("mp4");
    // Only the address's path counts, in any case: "/a/film.MKV?x=1.ts" gives "mkv", and "/a/film"
    // gives "mp4".
    QString suffix = QFileInfo(address.path()).suffix().toLower();
    for (const char *allowed : kVideoExtensions) {
        if (suffix == QLatin1String(allowed))
            return suffix;
    }
    return QStringLiteral("mp4");
}

} // namespace

bool DownloadPath::isSafeFileId(const QString &id)
{
    return SafeId::isValid(id);
}

QString DownloadPath::getPathWithURL(const QString &url, const QString &episodeId)
{
    return getPathInFolder(DataRoot::documentsPath(), url, episodeId);
}

QString DownloadPath::getPathInFolder(const QString &documents, const QString &url,
                                      const QString &episodeId)
{
    if (!isSafeFileId(episodeId)) {
        qCWarning(lcDownloads).noquote()
            << "ERROR: refused an unsafe episode id as a file name:" << episodeId.left(80);
        return {};
    }
    const QString folder = QDir::cleanPath(documents);
    QString path = QDir::cleanPath(folder + QLatin1Char('/') + episodeId + QLatin1Char('.')
                                   + videoExtensionOf(url));
    // Checks that the composed path stayed below the folder; both sides went through cleanPath, so
    // the prefixes compare.
    if (!path.startsWith(folder + QLatin1Char('/')))
        return {};
    return path;
}
