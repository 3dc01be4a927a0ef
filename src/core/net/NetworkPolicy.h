#pragma once

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QVariantMap>

class QNetworkReply;

// The one door every request of the program leaves by. Callers build requests with
// request(kind, url) and send them through a NetworkPolicy (the shared one, or a
// private instance with its own cache); this class then
//  - refuses every scheme but http and https with a finished reply whose failure is
//    Refused (no service field can make the program read a local file),
//  - sets the kind's transfer timeout and Accept-Encoding rule,
//  - gives the hosted backend's id and key to the hosted origin only, and the client
//    header to the service's and the hosted origins only (a sign-in provider's
//    exchange gets neither, wherever the provider lives),
//  - writes the redacted request log line,
//  - aborts a transfer whose body grows past the kind's cap (failure TooLarge).
// Settings, per kind name: "network/<name>_timeout_ms", "network/<name>_max_bytes"
// (0: no cap).
class NetworkPolicy : public QNetworkAccessManager
{
    Q_OBJECT
public:
    enum class Kind {
        Api,
        Images,
        Analytics,
        Hosted,
        Downloads,
        CloudPages,
        Subtitles,
        VideoSite, // the video site's stream information of a trailer
        SignIn, // a social provider's token exchange
    };
    enum class Failure {
        None,
        Refused, // not sent: a scheme other than http or https, or no address
        TooLarge, // the body announced or received passed the kind's cap
        TimedOut, // no data for the kind's transfer timeout
        Http, // the server answered with a status outside 200..299
        Transport, // connection refused, reset, closed early, TLS, ...
    };

    explicit NetworkPolicy(QObject *parent = nullptr);

    // The instance the program shares; it lives on the GUI thread.
    static NetworkPolicy &shared();
    // The instance for the calling thread (a manager serves only its own thread):
    // shared() on the GUI thread, else one of this thread's own, deleted when the
    // thread ends. The rules are the same: they come from the settings, not the
    // instance.
    static NetworkPolicy &forCurrentThread();

    // The kind of a request not built with request(kind, url), such as the ones a
    // library makes itself on this instance (default Api).
    void setDefaultKind(Kind kind) { m_defaultKind = kind; }

    // A request of a kind: its timeout, encoding rule and redirect rule set.
    static QNetworkRequest request(Kind kind, const QUrl &url);
    // Parameters to show in the request's log line (a form body's fields).
    static void setLogParams(QNetworkRequest &request, const QVariantMap &params);

    static QString kindName(Kind kind); // "api", "images", "analytics", ..., "sign_in"
    static int transferTimeoutMs(Kind kind);
    static qint64 maxBodyBytes(Kind kind);
    static int defaultTransferTimeoutMs(Kind kind);
    static qint64 defaultMaxBodyBytes(Kind kind);

    static bool isAllowedScheme(const QUrl &url);
    // Whether url is the origin (scheme, host, port and path prefix) or below it.
    static bool isUnder(const QUrl &url, const QString &origin);

    // Why a finished reply failed (None when it did not).
    static Failure failureOf(const QNetworkReply *reply);
    // A message for the user's log: the reply's error, or the policy's reason.
    static QString failureText(const QNetworkReply *reply);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    Kind m_defaultKind = Kind::Api;
};
