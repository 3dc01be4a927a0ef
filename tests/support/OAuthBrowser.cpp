/*
 * Fetches single pages and works out where each would send a browser: from the Location header or,
 * without one, from a refresh tag in the body. authorise() keeps that address, and follow() loads
 * it with a second request. A nested event loop does the waiting, so handlers on the same thread
 * go on running.
 */
#include "OAuthBrowser.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

OAuthBrowser::OAuthBrowser()
    : m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setProxy(QNetworkProxy::NoProxy);
    // Redirects must come back as plain replies, or get() could not report their target.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

OAuthBrowser::~OAuthBrowser() = default;

OAuthBrowser::Page OAuthBrowser::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    QNetworkReply *reply = m_network->get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished sends no second signal, and the loop would never quit.
    if (!reply->isFinished())
        loop.exec();
    Page page;
    // Without an HTTP answer, as after a timeout, the attribute is missing and the status becomes
    // 0.
    page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    page.body = reply->readAll();
    const QVariant location = reply->header(QNetworkRequest::LocationHeader);
    if (location.isValid()) {
        page.location = url.resolved(location.toUrl());
    } else {
        // <meta http-equiv="refresh" content="0;url=...">
        static const QRegularExpression refresh(
            QStringLiteral("http-equiv=\"refresh\"\\s+content=\"\\d+;url=([^\"]+)\""));
        const QRegularExpressionMatch match = refresh.match(QString::fromUtf8(page.body));
        if (match.hasMatch()) {
            QString target = match.captured(1);
            // The ampersand is decoded last, so "&amp;lt;" ends as "&lt;" and not as "<".
            target.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            page.location = url.resolved(QUrl(target, QUrl::StrictMode));
        }
    }
    reply->deleteLater();
    return page;
}

QUrl OAuthBrowser::authorise(const QUrl &authorisationUrl)
{
    return get(authorisationUrl).location;
}

int OAuthBrowser::follow(const QUrl &authorisationUrl)
{
    const QUrl back = authorise(authorisationUrl);
    return back.isEmpty() ? 0 : get(back).status;
}

QString OAuthBrowser::s256(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
