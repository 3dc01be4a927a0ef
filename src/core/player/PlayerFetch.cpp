/*
 * Reads one address over HTTP and hands the outcome to a callback as a Result. get refuses what
 * isWebAddress turns down and sends the rest with a request made by the network policy for the
 * given kind. The refusal and the real reply both end in the same finish wrapper, which drops the
 * outcome once the context object is gone.
 */
#include "core/player/PlayerFetch.h"

#include "core/net/NetworkPolicy.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <utility>

bool PlayerFetch::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString PlayerFetch::forLog(const QUrl &url)
{
    if (url.isLocalFile())
        return QStringLiteral("file:") + url.fileName();
    return url.host() + url.path();
}

void PlayerFetch::get(NetworkPolicy::Kind kind, const QUrl &url, const QByteArray &cookie,
                      QObject *context, Done done)
{
    QPointer<QObject> guard(context);
    auto finish = [guard, done = std::move(done)](const Result &result) {
        if (guard && done)
            done(result);
    };
    if (!isWebAddress(url)) {
        Result refused;
        refused.error = QStringLiteral("not a web address");
        // Queued, so a refused address does not call done from inside get.
        QMetaObject::invokeMethod(
            context, [finish, refused] { finish(refused); }, Qt::QueuedConnection);
        return;
    }
    // Timeout, redirect rule and the kind's body cap come from the network policy.
    QNetworkRequest request = NetworkPolicy::request(kind, url);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    QNetworkReply *reply = NetworkPolicy::shared().get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish] {
        // deleteLater, because the reply is still emitting finished; its attributes and body stay
        // readable until this lambda ends.
        reply->deleteLater();
        Result result;
        // 0 when no HTTP status came.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (NetworkPolicy::failureOf(reply) != NetworkPolicy::Failure::None) {
            result.error = NetworkPolicy::failureText(reply);
        } else {
            result.body = reply->readAll();
            result.ok = true;
        }
        finish(result);
    });
}
