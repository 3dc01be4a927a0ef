/*
 * Recognises addresses of the configured hosts, takes the video id from one and asks a configured
 * service for its streams as JSON. submitYouTubeURL() drives the path: host check, id check,
 * service address check, request, size cap, then readStreams(). A refusal at one of these steps
 * ends in the error callback, and complete runs only with a record that readStreams() has filled.
 * Hosts and service address are asked of AppConfig on each call, not kept here.
 */
#include "core/player/JXYoutubeParser.h"

#include "core/base/AppConfig.h"
#include "core/base/Logging.h"
#include "core/net/NetworkPolicy.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

const QString kDefaultHosts = QStringLiteral("youtube.com, youtu.be, youtube-nocookie.com");

// After a host, a character that continues it: "site.com.other.net",
// "site.community" and "site.com@other.net" name another host.
bool continuesHost(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-')
        || c == QLatin1Char('_') || c == QLatin1Char('@');
}

bool containsAddressOf(const QString &text, const QString &form)
{
    for (qsizetype at = text.indexOf(form, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(form, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + form.size();
        if (end >= text.size() || !continuesHost(text.at(end)))
            return true;
    }
    return false;
}

// An address from the site's answer, kept only when it is http or https.
QString webAddress(const QJsonObject &answer, const QString &key)
{
    // A missing key or a value that is not a string reads as empty text, so callers see both as an
    // absent stream.
    const QString text = answer.value(key).toString().trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    return NetworkPolicy::isAllowedScheme(url) ? text : QString();
}

} // namespace

QStringList JXYoutubeParser::videoSiteHosts()
{
    const QVariant setting = AppConfig::value(QStringLiteral("video_site/host"), kDefaultHosts);
    // The INI reader gives a list when the value has commas.
    const QStringList parts = setting.userType() == QMetaType::QStringList
        ? setting.toStringList()
        : QStringList { setting.toString() };
    QStringList hosts;
    for (const QString &part : parts) {
        const auto names
            = part.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
        for (QString host : names) {
            host = host.toLower();
            if (host.startsWith(QLatin1String("www.")))
                host.remove(0, 4);
            if (!host.isEmpty() && !hosts.contains(host))
                hosts << host;
        }
    }
    return hosts;
}

QString JXYoutubeParser::videoSiteHost()
{
    const QStringList hosts = videoSiteHosts();
    return hosts.isEmpty() ? QString() : hosts.first();
}

bool JXYoutubeParser::checkAvaiableLinkYoutube(const QString &text)
{
    const QStringList hosts = videoSiteHosts();
    for (const QString &host : hosts) {
        for (const char *scheme : { "http://", "https://" }) {
            for (const char *prefix : { "", "www." }) {
                if (containsAddressOf(text, QLatin1String(scheme) + QLatin1String(prefix) + host))
                    return true;
            }
        }
    }
    return false;
}

QString JXYoutubeParser::videoIdFromLink(const QString &link)
{
    const qsizetype equals = link.lastIndexOf(QLatin1Char('='));
    return equals < 0 ? link : link.mid(equals + 1);
}

bool JXYoutubeParser::readStreams(const QByteArray &answer, JXYoutubeObject &streams, QString &why)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        why = QStringLiteral("the video site's answer is not readable");
        return false;
    }
    const QJsonObject object = document.object();
    // Filled apart from the caller's object, which therefore stays unchanged when this returns
    // false.
    JXYoutubeObject record;
    record.setImageThumb(webAddress(object, QStringLiteral("thumbnail")));
    record.setMoreInfo(object.value(QStringLiteral("moreInfo")).toObject());
    record.setHd720(webAddress(object, QStringLiteral("hd720")));
    record.setH480p(webAddress(object, QStringLiteral("h480p")));
    record.setH360p(webAddress(object, QStringLiteral("h360p")));
    record.setH240p(webAddress(object, QStringLiteral("h240p")));
    // The live address is read only when no size is left, including sizes whose address was
    // refused for its scheme.
    if (record.hd720().isEmpty() && record.h480p().isEmpty() && record.h360p().isEmpty()
        && record.h240p().isEmpty()) {
        record.setLive(webAddress(object, QStringLiteral("live")));
        if (record.live().isEmpty()) {
            why = object.value(QStringLiteral("error")).toString();
            if (why.isEmpty())
                why = QStringLiteral("the video has no stream that can be played");
            return false;
        }
    }
    streams = record;
    return true;
}

void JXYoutubeParser::submitYouTubeURL(const QString &link, QObject *context,
                                       const CompleteBlock &complete, const ErrorBlock &error)
{
    // The pointer turns null when the context is destroyed. The flag tells that case from a call
    // made without a context, where the callbacks run unconditionally.
    const QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    auto fail = [guard, guarded, error](const QString &why) {
        if ((!guarded || guard) && error)
            error(why);
    };
    // Queued, so an early refusal does not call error before submitYouTubeURL() has returned. The
    // guard is tested when the call runs, not when it is queued.
    auto failLater = [fail](const QString &why) {
        QMetaObject::invokeMethod(
            &NetworkPolicy::shared(), [fail, why] { fail(why); }, Qt::QueuedConnection);
    };

    if (!checkAvaiableLinkYoutube(link))
        return failLater(QStringLiteral("not an address of the video site"));
    // Ids of the site are short and plain; anything else never reaches the request.
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    const QString id = videoIdFromLink(link);
    // A link ending in "=" gives an empty id, which is refused here because the pattern needs at
    // least one character.
    if (!idPattern.match(id).hasMatch())
        return failLater(QStringLiteral("the address names no video"));
    QUrl info(AppConfig::value(QStringLiteral("video_site/info_url")).toString().trimmed());
    if (!NetworkPolicy::isAllowedScheme(info))
        return failLater(QStringLiteral("no video-site service is configured"));
    // Starts from the query already in the configured address, so its own parameters survive:
    // "?a=1" becomes "?a=1&video_id=abc".
    QUrlQuery query(info);
    query.addQueryItem(QStringLiteral("video_id"), id);
    info.setQuery(query);

    QNetworkReply *reply
        = NetworkPolicy::shared().get(NetworkPolicy::request(NetworkPolicy::Kind::VideoSite, info));
    // The reply is its own receiver, so this handler still runs and releases it after the context
    // is gone; only the callbacks stay silent.
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, guard, guarded, complete, fail] {
            // Comes first so that every return below releases the reply; deletion waits for the
            // event loop, so the body can still be read here.
            reply->deleteLater();
            if (NetworkPolicy::failureOf(reply) != NetworkPolicy::Failure::None) {
                qCWarning(lcPlayer).noquote() << "video site:" << NetworkPolicy::failureText(reply);
                return fail(NetworkPolicy::failureText(reply));
            }
            // An answer that came whole before the policy saw it grow
            // is held to the kind's cap here.
            const qint64 cap = NetworkPolicy::maxBodyBytes(NetworkPolicy::Kind::VideoSite);
            // The extra byte tells a full answer from an oversized one: with a cap of 1000, 1000
            // bytes pass and 1001 fail, without reading the rest. A cap of zero or less means no
            // limit.
            const QByteArray body = cap > 0 ? reply->read(cap + 1) : reply->readAll();
            if (cap > 0 && body.size() > cap)
                return fail(QStringLiteral("the answer is larger than %1 bytes").arg(cap));
            JXYoutubeObject streams;
            QString why;
            if (!readStreams(body, streams, why))
                return fail(why);
            // An empty callback is skipped, since calling an empty std::function throws.
            if ((!guarded || guard) && complete)
                complete(streams);
        });
}

QVariantMap JXYoutubeParser::setQuality(const QString &key, const QVariant &value)
{
    return QVariantMap { { key, value } };
}

QVariantMap JXYoutubeParser::setQuality(const QString &key, const JXYoutubeObject &streams)
{
    // Wrapping the record first selects the overload above; value<JXYoutubeObject>() on the map's
    // entry gives it back.
    return setQuality(key, QVariant::fromValue(streams));
}
