#include "JXYoutubeParser.h"

#include "base/AppConfig.h"

QString JXYoutubeParser::videoSiteHost()
{
    QString host
        = AppConfig::value(QStringLiteral("video_site/host"), QStringLiteral("youtube.com"))
              .toString()
              .trimmed()
              .toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

bool JXYoutubeParser::checkAvaiableLinkYoutube(const QString &text)
{
    const QString host = videoSiteHost();
    if (host.isEmpty())
        return false;
    for (const char *scheme : { "http://", "https://" }) {
        for (const char *prefix : { "", "www." }) {
            const QString form = QLatin1String(scheme) + QLatin1String(prefix) + host;
            if (text.contains(form, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

QString JXYoutubeParser::videoIdFromLink(const QString &link)
{
    const qsizetype equals = link.lastIndexOf(QLatin1Char('='));
    return equals < 0 ? link : link.mid(equals + 1);
}

QVariantMap JXYoutubeParser::setQuality(const QString &key, const QVariant &value)
{
    return QVariantMap { { key, value } };
}
