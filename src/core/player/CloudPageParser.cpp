#include "CloudPageParser.h"

#include "PlayerFetch.h"
#include "device/DeviceHelper.h"
#include "model/LinkDownloadObject.h"

#include <QUrl>

QMap<QString, QString> CloudPageParser::parse(const QString &html)
{
    QMap<QString, QString> streams = DeviceHelper::getListLinkFromHTMLContent(html);
    for (auto it = streams.begin(); it != streams.end();) {
        const QUrl url(LinkDownloadObject::decodeStreamAddress(it.value()).trimmed(),
                       QUrl::StrictMode);
        if (it.key().trimmed().isEmpty() || !PlayerFetch::isWebAddress(url))
            it = streams.erase(it);
        else
            ++it;
    }
    return streams;
}

QMap<QString, QString> CloudPageParser::parse(const QByteArray &utf8Html)
{
    return parse(QString::fromUtf8(utf8Html));
}

QString CloudPageParser::preferredStream(const QMap<QString, QString> &streams)
{
    for (const char *code : { "22", "18", "137" }) {
        const auto found = streams.constFind(QLatin1String(code));
        if (found != streams.cend())
            return LinkDownloadObject::decodeStreamAddress(*found).trimmed();
    }
    return {};
}
