/*
 * Answers questions about the device mostly by forwarding them to DeviceProfile, DataRoot and
 * JXNetworkHelper. Its own work is on files and on text: it turns a subtitle name into a path
 * below pathFile(), checks, sizes and deletes files, and cuts a page's stream map into pairs. No
 * device state is kept here, so each call asks again.
 */
#include "core/device/DeviceHelper.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

bool DeviceHelper::isDeviceIPhone()
{
    return !isDeviceIPad();
}

QSize DeviceHelper::getWinSize()
{
    return DeviceProfile::windowSize();
}

QRect DeviceHelper::getWinFrame()
{
    return QRect(QPoint(0, 0), getWinSize());
}

QString DeviceHelper::pathFile()
{
    return DataRoot::documentsPath();
}

QString DeviceHelper::pathSubtitleWithSubName(const QString &subName)
{
    // The name comes from a service address: only a plain file name may become a path.
    static const QRegularExpression safe(
        QStringLiteral("^[\\p{L}\\p{N}_][\\p{L}\\p{N}_.() -]{0,200}$"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The first character must be a letter, a digit or an underscore, so "..", ".srt" and an empty
    // name fail, and no slash can match.
    if (!safe.match(subName).hasMatch())
        return {};
    const QString folder = QDir::cleanPath(pathFile() + QStringLiteral("/subtitles"));
    QString path = QDir::cleanPath(folder + QLatin1Char('/') + subName);
    // A second guard on the cleaned result: its parent must be exactly the subtitles folder.
    if (QFileInfo(path).path() != folder)
        return {};
    return path;
}

bool DeviceHelper::checkExistsFileWithPath(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool DeviceHelper::deleteFile(const QString &path)
{
    QFileInfo info(path);
    // A file that is already gone counts as deleted, so calling twice gives true both times.
    if (path.isEmpty() || !info.exists())
        return true;
    QFile file(path);
    if (!file.remove()) {
        qCWarning(lcDevice).noquote()
            << "Can't delete" << path + QLatin1Char(':') << file.errorString();
        return false;
    }
    return true;
}

quint64 DeviceHelper::fileSizeForPath(const QString &path)
{
    const QFileInfo info(path);
    // A folder gives 0 too, as isFile() is false for it.
    return !path.isEmpty() && info.isFile() ? quint64(info.size()) : 0;
}

bool DeviceHelper::conectingWifi()
{
    return JXNetworkHelper::conectingWifi();
}

bool DeviceHelper::detectInternet()
{
    return JXNetworkHelper::detectInternet();
}

QMap<QString, QString> DeviceHelper::getListLinkFromHTMLContent(const QString &html)
{
    static const QString startMarker = QStringLiteral("fmt_stream_map\",");
    static const QString endMarker = QStringLiteral(",[\"fmt_list");
    QMap<QString, QString> result;
    const qsizetype start = html.indexOf(startMarker);
    const qsizetype end = html.indexOf(endMarker);
    if (start < 0 || end < 0)
        return result;
    const qsizetype from = start + startMarker.size();
    if (end < from)
        return result;
    QString segment = html.mid(from, end - from);
    segment.remove(QLatin1Char(']'));
    segment.remove(QLatin1Char('"'));
    const QStringList pieces = segment.split(QLatin1Char(','));
    for (QString piece : pieces) {
        if (segment.isEmpty())
            break;
        piece.remove(QLatin1Char('\n'));
        const QStringList parts = piece.split(QLatin1Char('|'));
        // "22|a|b" maps 22 to b, the last part. A piece without '|' maps to itself, and a repeated
        // code keeps its later piece.
        result.insert(parts.first(), parts.last());
    }
    return result;
}
