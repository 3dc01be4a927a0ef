#include "CloudPageParser.h"

#include "base/Logging.h"
#include "api/JXAPIEngineer.h"
#include "device/DeviceHelper.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace {

QPointer<QNetworkAccessManager> &networkOverride()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QNetworkAccessManager *network()
{
    if (networkOverride())
        return networkOverride();
    return JXAPIEngineer::sharedInstance().networkAccessManager();
}

bool isTextType(const QString &contentType)
{
    // A host that names no type is read as text; anything else must say it is text.
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type.isEmpty() || type.startsWith(QLatin1String("text/"))
        || type == QLatin1String("application/xhtml+xml");
}

} // namespace

bool CloudPageParser::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void CloudPageParser::setNetworkAccessManager(QNetworkAccessManager *manager)
{
    networkOverride() = manager;
}

QMap<QString, QString> CloudPageParser::streamMapOfPage(const QString &html)
{
    return DeviceHelper::getListLinkFromHTMLContent(html);
}

void CloudPageParser::fetchStreamMap(const QUrl &page, QObject *context, Done done,
                                     const QByteArray &cookie)
{
    QPointer<QObject> guard(context);
    auto finish = std::make_shared<Done>(std::move(done));
    const auto deliver = [guard, finish, hasContext = context != nullptr](
                             const QMap<QString, QString> &streams, const QString &error) {
        if (!*finish || (hasContext && !guard))
            return;
        const Done callback = std::move(*finish);
        *finish = nullptr;
        callback(streams, error);
    };
    if (!isWebAddress(page)) {
        qCWarning(lcPlayer).noquote() << "cloud page refused: not an http(s) address";
        QTimer::singleShot(0, [deliver] { deliver({}, QStringLiteral("refused address")); });
        return;
    }
    QNetworkRequest request(page);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(kTimeoutMs);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    QNetworkReply *reply = network()->get(request);
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge] {
        if (*tooLarge)
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((length.isValid() && length.toLongLong() > kMaxPageBytes)
            || body->size() + reply->bytesAvailable() > kMaxPageBytes) {
            *tooLarge = true;
            reply->abort();
            return;
        }
        body->append(reply->readAll());
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, tooLarge, deliver] {
        reply->deleteLater();
        if (*tooLarge) {
            qCWarning(lcPlayer).noquote() << "cloud page refused: larger than" << kMaxPageBytes;
            deliver({}, QStringLiteral("page too large"));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            qCWarning(lcPlayer).noquote() << "cloud page failed:" << reply->errorString();
            deliver({}, reply->errorString());
            return;
        }
        if (!isWebAddress(reply->url())) {
            deliver({}, QStringLiteral("refused address"));
            return;
        }
        if (!isTextType(reply->header(QNetworkRequest::ContentTypeHeader).toString())) {
            deliver({}, QStringLiteral("not a page"));
            return;
        }
        body->append(reply->readAll());
        if (body->size() > kMaxPageBytes) {
            deliver({}, QStringLiteral("page too large"));
            return;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString html = decoder(*body);
        deliver(streamMapOfPage(html), QString());
    });
}
