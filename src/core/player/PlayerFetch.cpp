#include "PlayerFetch.h"

#include "net/NetworkPolicy.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>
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

void PlayerFetch::get(const QUrl &url, const QByteArray &cookie, qint64 capBytes, QObject *context,
                      Done done)
{
    QPointer<QObject> guard(context);
    auto finish = [guard, done = std::move(done)](const Result &result) {
        if (guard && done)
            done(result);
    };
    if (!isWebAddress(url)) {
        Result refused;
        refused.error = QStringLiteral("not a web address");
        QMetaObject::invokeMethod(
            context, [finish, refused] { finish(refused); }, Qt::QueuedConnection);
        return;
    }
    // Timeout, redirect rule and the per-kind body cap come from the network policy.
    QNetworkRequest request
        = NetworkPolicy::request(capBytes == kSubtitleCapBytes ? NetworkPolicy::Kind::Subtitles
                                                               : NetworkPolicy::Kind::CloudPages,
                                 url);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    QNetworkReply *reply = NetworkPolicy::shared().get(request);
    auto tooBig = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, capBytes, tooBig](qint64 received, qint64) {
                         if (received > capBytes && !*tooBig) {
                             *tooBig = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish, capBytes, tooBig] {
        reply->deleteLater();
        Result result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooBig) {
            result.error = QStringLiteral("answer larger than %1 bytes").arg(capBytes);
        } else if (reply->error() != QNetworkReply::NoError) {
            result.error = reply->errorString();
        } else {
            result.body = reply->readAll();
            result.ok
                = result.status >= 200 && result.status < 300 && result.body.size() <= capBytes;
        }
        finish(result);
    });
}
