/*
 * Turns a page's HTML into a map of format code to stream address. Fetched bytes become text as
 * UTF-8, and each entry is decoded once just to be judged by the web-address check. The map keeps
 * the undecoded form, so preferredStream() decodes again for the one it picks.
 */
#include "core/player/CloudPageParser.h"

#include "core/device/DeviceHelper.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/PlayerFetch.h"

QMap<QString, QString> CloudPageParser::parse(const QString &html)
{
    QMap<QString, QString> streams = DeviceHelper::getListLinkFromHTMLContent(html);
    // erase() already returns the next entry, so the loop header must not advance: a second step
    // would skip an entry or pass the end.
    for (auto it = streams.begin(); it != streams.end();) {
        const QUrl url(LinkDownloadObject::decodeStreamAddress(it.value()).trimmed(),
                       QUrl::StrictMode);
        if (it.key().trimmed().isEmpty() || !isWebAddress(url))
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

bool CloudPageParser::isWebAddress(const QUrl &url)
{
    return PlayerFetch::isWebAddress(url);
}

void CloudPageParser::fetchStreamMap(const QUrl &page, QObject *context, Done done,
                                     const QByteArray &cookie)
{
    PlayerFetch::get(
        NetworkPolicy::Kind::CloudPages, page, cookie, context,
        [done = std::move(done)](const PlayerFetch::Result &result) {
            if (!done)
                return;
            if (!result.ok) {
                // A failure must carry some text, because a page read without streams also gives
                // an empty map and differs only by its empty error.
                done({}, result.error.isEmpty() ? QStringLiteral("page not read") : result.error);
                return;
            }
            done(parse(result.body), QString());
        });
}
