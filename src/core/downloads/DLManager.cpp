#include "DLManager.h"

#include "Logging.h"
#include "model/LinkDownloadObject.h"
#include "store/JXDatabaseHelper.h"
#include "services/DataRoot.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const char *const kVideoExtensions[] = {"mp4", "m4v", "mov", "mkv", "webm", "ts"};

QString videoExtensionOf(const QString &url)
{
    const QUrl address(url);
    if (!address.isValid())
        return QStringLiteral("mp4");
    const QString suffix = QFileInfo(address.path()).suffix().toLower();
    for (const char *allowed : kVideoExtensions) {
        if (suffix == QLatin1String(allowed))
            return suffix;
    }
    return QStringLiteral("mp4");
}

} // namespace

DLManager &DLManager::shareInstance()
{
    static DLManager instance;
    return instance;
}

bool DLManager::isSafeFileId(const QString &id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_' || c == u'-';
    });
}

QString DLManager::getPathWithURL(const QString &url, const QString &episodeId)
{
    return getPathInFolder(DataRoot::documentsPath(), url, episodeId);
}

QString DLManager::getPathInFolder(const QString &documents, const QString &url,
                                   const QString &episodeId)
{
    if (!isSafeFileId(episodeId)) {
        qCWarning(lcDownloads).noquote() << "ERROR: refused an unsafe episode id as a file name:"
                                         << episodeId.left(80);
        return {};
    }
    const QString folder = QDir::cleanPath(documents);
    const QString path = QDir::cleanPath(
        folder + QLatin1Char('/') + episodeId + QLatin1Char('.') + videoExtensionOf(url));
    if (!path.startsWith(folder + QLatin1Char('/')))
        return {};
    return path;
}

void DLManager::forceSaveDownload()
{
    for (auto it = m_operationsDictionay.cbegin(); it != m_operationsDictionay.cend(); ++it) {
        if (const std::shared_ptr<LinkDownloadObject> link = m_linkDownloadsDictionay.value(it.key()))
            saveProgressOfLink(*link, QStringLiteral("0"));
    }
}

bool DLManager::saveProgressOfLink(LinkDownloadObject &link, const QString &downloadedState)
{
    const QString path = getPathWithURL(link.getLink(), link.episodeId());
    return JXDatabaseHelper::updateOneEpisodeFromEpID(
        link.episodeId(), double(link.lastDownload()), QStringLiteral("0"), link.totalbyte(),
        path.isEmpty() ? std::nullopt : std::optional<QString>(path), downloadedState);
}
