#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class NetworkPolicy;
class QNetworkReply;
class QOAuth2AuthorizationCodeFlow;
class LoopbackReplyHandler;
class QTimer;

// One OAuth 2.0 authorisation-code sign-in with a social provider: the provider's
// page opens in the system browser, which comes back to a loopback listener on
// 127.0.0.1 (a free port); the code is exchanged for the provider's access token.
// PKCE (S256) and a random state protect the exchange: a return without this
// sign-in's state is ignored, and the listener waits on for the right one, a
// cancel or the timeout. Exactly one of succeeded() or failed() is emitted, once;
// neither the code nor the token is ever logged.
class OAuthSignIn : public QObject
{
    Q_OBJECT
public:
    enum class Failure {
        NotConfigured, // the settings name no endpoints or client
        NoListener, // no loopback port could be opened
        NoBrowser, // the browser could not be opened
        Denied, // the provider sent back an error (the user said no)
        NoCode, // the return carried no code
        Refused, // the token endpoint refused the exchange
        NoToken, // the exchange answered without an access token
        Transport, // the token endpoint could not be reached
        TimedOut, // the browser never came back
        Cancelled,
    };
    Q_ENUM(Failure)

    // Endpoints and client of one provider: settings group "google" or "facebook"
    // (authorize_url, token_url, client_id, scope, optional client_secret).
    struct Provider
    {
        QString name;
        QUrl authorizeUrl;
        QUrl tokenUrl;
        QString clientId;
        QString clientSecret;
        QString scope;
        bool isValid() const;
    };
    static Provider provider(const QString &name);

    static constexpr int kTimeoutMs = 5 * 60 * 1000;

    explicit OAuthSignIn(const Provider &provider, QObject *parent = nullptr);
    ~OAuthSignIn() override;

    // Opens the listener and the browser. Failures are reported through failed().
    void start();
    // Ends a running sign-in with Cancelled.
    void cancel();
    bool isRunning() const { return m_running; }

    // The exact address the provider must send the browser back to.
    QUrl redirectUri() const;

Q_SIGNALS:
    void succeeded(const QString &accessToken);
    void failed(OAuthSignIn::Failure failure);

private:
    void onCallback(const QVariantMap &values);
    void onTokenReply(QNetworkReply *reply);
    void onTokens(const QVariantMap &tokens);
    void finish(bool ok, Failure failure = Failure::Cancelled, const QString &token = {});

    Provider m_provider;
    NetworkPolicy *m_network = nullptr;
    QOAuth2AuthorizationCodeFlow *m_flow = nullptr;
    LoopbackReplyHandler *m_handler = nullptr;
    QTimer *m_timeout = nullptr;
    QString m_verifier;
    QString m_state;
    bool m_running = false;
    bool m_exchanging = false;
};
