#include "core/account/OAuthSignIn.h"

#include "core/account/LoopbackReplyHandler.h"

#include "core/base/AppConfig.h"
#include "core/base/Logging.h"
#include "core/base/Navigator.h"
#include "core/net/NetworkPolicy.h"

#include <QCryptographicHash>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QRandomGenerator>
#include <QTimer>

namespace {

QString randomUrlSafe(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(
        raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

bool OAuthSignIn::Provider::isValid() const
{
    return isWebAddress(authorizeUrl) && isWebAddress(tokenUrl) && !clientId.isEmpty();
}

OAuthSignIn::Provider OAuthSignIn::provider(const QString &name)
{
    const auto setting = [&name](const char *key) {
        return AppConfig::value(name + QLatin1Char('/') + QLatin1String(key)).toString().trimmed();
    };
    Provider provider;
    provider.name = name;
    provider.authorizeUrl = QUrl(setting("authorize_url"), QUrl::StrictMode);
    provider.tokenUrl = QUrl(setting("token_url"), QUrl::StrictMode);
    provider.clientId = setting("client_id");
    provider.clientSecret = setting("client_secret");
    provider.scope = setting("scope");
    return provider;
}

OAuthSignIn::OAuthSignIn(const Provider &provider, QObject *parent)
    : QObject(parent)
    , m_provider(provider)
{
}

OAuthSignIn::~OAuthSignIn()
{
    if (m_handler)
        m_handler->close();
}

QUrl OAuthSignIn::redirectUri() const
{
    return m_handler ? QUrl(m_handler->callback()) : QUrl();
}

void OAuthSignIn::start()
{
    if (m_running || m_flow)
        return;
    m_running = true;
    if (!m_provider.isValid()) {
        qCWarning(lcServices).noquote() << "sign-in not configured:" << m_provider.name;
        return finish(false, Failure::NotConfigured);
    }

    // The browser's page answers before the exchange, so it claims nothing about it.
    m_handler = new LoopbackReplyHandler(QStringLiteral("callback"), this);
    if (!m_handler->isListening())
        return finish(false, Failure::NoListener);

    // The flow builds its own requests; a private instance of the policy gives them
    // the sign-in kind (its timeout, body cap, no service headers, redacted log).
    m_network = new NetworkPolicy(this);
    m_network->setDefaultKind(NetworkPolicy::Kind::SignIn);
    m_network->setProxy(QNetworkProxy::NoProxy);
    connect(m_network, &QNetworkAccessManager::finished, this, &OAuthSignIn::onTokenReply);

    m_flow = new QOAuth2AuthorizationCodeFlow(this);
    m_flow->setNetworkAccessManager(m_network);
    m_flow->setAuthorizationUrl(m_provider.authorizeUrl);
    m_flow->setAccessTokenUrl(m_provider.tokenUrl);
    m_flow->setClientIdentifier(m_provider.clientId);
    if (!m_provider.clientSecret.isEmpty())
        m_flow->setClientIdentifierSharedKey(m_provider.clientSecret);
    m_flow->setScope(m_provider.scope);
    m_state = randomUrlSafe(24);
    m_flow->setState(m_state);
    m_verifier = randomUrlSafe(48);
    const QString challenge = QString::fromLatin1(
        QCryptographicHash::hash(m_verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const QString verifier = m_verifier;
    m_flow->setModifyParametersFunction(
        [verifier, challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *params) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                params->replace(QStringLiteral("code_challenge"), challenge);
                params->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                // The flow puts values into the address as they are; encode them so
                // a redirect, a scope with spaces or a client id with '&' arrive whole.
                for (auto it = params->begin(); it != params->end(); ++it)
                    *it = QString::fromLatin1(QUrl::toPercentEncoding(it->toString()));
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                params->replace(QStringLiteral("code_verifier"), verifier);
                // The flow encodes the code once more when it writes the form; hand it
                // the code as received so the provider gets it exactly.
                const auto code = params->find(QStringLiteral("code"));
                if (code != params->end())
                    *code = QUrl::fromPercentEncoding(code->toString().toLatin1());
            }
        });
    m_flow->setReplyHandler(m_handler);
    // Looked at before the flow acts on it: the flow drops a wrong state or a
    // missing code without a word, and the user must hear of it.
    connect(m_handler, &QAbstractOAuthReplyHandler::callbackReceived, this,
            &OAuthSignIn::onCallback);
    connect(m_handler, &QAbstractOAuthReplyHandler::tokensReceived, this, &OAuthSignIn::onTokens);
    connect(m_flow, &QAbstractOAuth::granted, this, [this] {
        const QString token = m_flow->token();
        if (token.isEmpty())
            finish(false, Failure::NoToken);
        else
            finish(true, Failure::Cancelled, token);
    });
    connect(m_flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl &url) {
        if (!Navigator::current().openBrowser(url))
            finish(false, Failure::NoBrowser);
    });

    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] { finish(false, Failure::TimedOut); });
    m_timeout->start(kTimeoutMs);

    m_flow->grant();
}

void OAuthSignIn::cancel()
{
    if (m_running)
        finish(false, Failure::Cancelled);
}

void OAuthSignIn::onCallback(const QVariantMap &values)
{
    if (!m_running || m_exchanging)
        return;
    // Any local process can call the listener; only the browser coming back knows
    // this sign-in's state. Others are ignored and the wait goes on.
    if (values.value(QStringLiteral("state")).toString() != m_state) {
        qCInfo(lcServices).noquote()
            << "sign-in callback without this sign-in's state ignored:" << m_provider.name;
        return;
    }
    if (values.contains(QStringLiteral("error")))
        return finish(false, Failure::Denied);
    if (values.value(QStringLiteral("code")).toString().isEmpty())
        return finish(false, Failure::NoCode);
    // The flow now exchanges the code; the browser has done its part.
    m_exchanging = true;
    if (m_timeout)
        m_timeout->stop();
}

void OAuthSignIn::onTokenReply(QNetworkReply *reply)
{
    if (!m_running)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return finish(false, Failure::Refused);
    if (reply->error() != QNetworkReply::NoError || status == 0) {
        // The reason only: addresses and bodies may carry the code.
        qCWarning(lcServices).noquote()
            << "token exchange failed:" << m_provider.name << int(reply->error());
        return finish(false, Failure::Transport);
    }
    // An answer the flow could not read ends in nothing; say so once it had its turn.
    QTimer::singleShot(0, this, [this] {
        if (m_running)
            finish(false, Failure::NoToken);
    });
}

void OAuthSignIn::onTokens(const QVariantMap &tokens)
{
    if (m_running && tokens.value(QStringLiteral("access_token")).toString().isEmpty())
        finish(false, Failure::NoToken);
}

void OAuthSignIn::finish(bool ok, Failure failure, const QString &token)
{
    if (!m_running)
        return;
    m_running = false;
    if (m_timeout)
        m_timeout->stop();
    if (m_handler)
        m_handler->close();
    if (ok) {
        Q_EMIT succeeded(token);
    } else {
        qCInfo(lcServices).noquote()
            << "sign-in ended:" << m_provider.name << QVariant::fromValue(failure).toString();
        Q_EMIT failed(failure);
    }
}
