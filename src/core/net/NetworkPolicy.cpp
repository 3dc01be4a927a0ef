#include "core/net/NetworkPolicy.h"

#include "core/base/AppConfig.h"
#include "core/base/Logging.h"
#include "core/net/RequestLog.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

constexpr auto kKindAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 41);
constexpr auto kLogParamsAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 42);
constexpr char kFailureProperty[] = "vod.net.failure";
constexpr char kReasonProperty[] = "vod.net.reason";

constexpr qint64 kMiB = qint64(1024) * 1024;

const QByteArray kHostedIdHeader("X-Parse-Application-Id");
const QByteArray kHostedKeyHeader("X-Parse-REST-API-Key");
const QByteArray kClientHeader("X-Application-Client");

// A reply for a request the policy does not send: finishes with its reason on the
// next turn of the event loop, so callers connect to it as to any other reply.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request,
                 const QString &reason, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        setProperty(kFailureProperty, int(NetworkPolicy::Failure::Refused));
        setProperty(kReasonProperty, reason);
        setError(QNetworkReply::ProtocolUnknownError, reason);
        open(QIODevice::ReadOnly);
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(QNetworkReply::ProtocolUnknownError);
            Q_EMIT finished();
        });
    }
    void abort() override { }
    qint64 bytesAvailable() const override { return QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

QByteArray verbOf(QNetworkAccessManager::Operation op, const QNetworkRequest &request)
{
    switch (op) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    default:
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    }
}

void markTooLarge(QNetworkReply *reply, qint64 cap, qint64 seen)
{
    if (reply->property(kFailureProperty).isValid())
        return;
    const QString reason
        = QStringLiteral("the answer is larger than %1 bytes (%2 seen)").arg(cap).arg(seen);
    reply->setProperty(kFailureProperty, int(NetworkPolicy::Failure::TooLarge));
    reply->setProperty(kReasonProperty, reason);
    qCWarning(lcApi).noquote() << "refused" << reply->url().toString(QUrl::RemoveQuery) << "-"
                               << reason;
    // A small answer may be whole before its size is reported, with the reply already
    // finished: abort() does nothing then, so the body is dropped instead.
    if (reply->isFinished())
        reply->skip(reply->bytesAvailable());
    else
        reply->abort();
}

// Qt can end an answer whose connection closed before its announced length as if it
// were whole (the body short, no error): that is a transport failure, not an answer.
// Encoded bodies are left out, their length counts other bytes than the ones read.
void failWhenCutShort(QNetworkReply *reply)
{
    auto received = std::make_shared<qint64>(0);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [received](qint64 bytes, qint64) { *received = bytes; });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, received] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || reply->property(kFailureProperty).isValid()
            || status < 200 || status > 299 || status == 204
            || reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()
            || reply->hasRawHeader("Content-Encoding"))
            return;
        bool known = false;
        const qint64 announced
            = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (!known || *received >= announced)
            return;
        const QString reason = QStringLiteral("the connection closed after %1 of %2 bytes")
                                   .arg(*received)
                                   .arg(announced);
        reply->setProperty(kFailureProperty, int(NetworkPolicy::Failure::Transport));
        reply->setProperty(kReasonProperty, reason);
        qCWarning(lcApi).noquote()
            << "cut short" << reply->url().toString(QUrl::RemoveQuery) << "-" << reason;
    });
}

} // namespace

NetworkPolicy::NetworkPolicy(QObject *parent)
    : QNetworkAccessManager(parent)
{
}

namespace {

QBasicMutex g_sharedLock;
NetworkPolicy *g_shared = nullptr;

// A manager's HTTP runs on a thread of its own, which only its destructor ends: the
// shared one goes with the application, before exit() takes away what that thread
// still uses (a request sent while quitting connects there).
void dropShared()
{
    NetworkPolicy *policy = nullptr;
    {
        const QMutexLocker lock(&g_sharedLock);
        policy = std::exchange(g_shared, nullptr);
    }
    // Outside the lock: a reply deleted with it may lead its owner to ask again.
    delete policy;
}

} // namespace

NetworkPolicy &NetworkPolicy::shared()
{
    const QMutexLocker lock(&g_sharedLock);
    if (!g_shared) {
        g_shared = new NetworkPolicy;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            if (g_shared->thread() != app->thread())
                g_shared->moveToThread(app->thread());
            qAddPostRoutine(dropShared);
        }
    }
    return *g_shared;
}

NetworkPolicy &NetworkPolicy::forCurrentThread()
{
    NetworkPolicy &main = shared();
    if (main.thread() == QThread::currentThread())
        return main;
    static QThreadStorage<NetworkPolicy *> perThread;
    if (!perThread.hasLocalData())
        perThread.setLocalData(new NetworkPolicy);
    return *perThread.localData();
}

QString NetworkPolicy::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Api:
        return QStringLiteral("api");
    case Kind::Images:
        return QStringLiteral("images");
    case Kind::Analytics:
        return QStringLiteral("analytics");
    case Kind::Hosted:
        return QStringLiteral("hosted");
    case Kind::Downloads:
        return QStringLiteral("downloads");
    case Kind::CloudPages:
        return QStringLiteral("cloud_pages");
    case Kind::Subtitles:
        return QStringLiteral("subtitles");
    case Kind::VideoSite:
        return QStringLiteral("video_site");
    case Kind::SignIn:
        return QStringLiteral("sign_in");
    }
    return QStringLiteral("api");
}

int NetworkPolicy::defaultTransferTimeoutMs(Kind kind)
{
    switch (kind) {
    case Kind::Api:
        return 30000;
    case Kind::Images:
        return 20000;
    case Kind::Analytics:
    case Kind::Hosted:
        return 15000;
    case Kind::Downloads:
        return 60000;
    case Kind::CloudPages:
        return 30000;
    case Kind::Subtitles:
    case Kind::VideoSite:
        return 20000;
    case Kind::SignIn:
        return 15000;
    }
    return 30000;
}

qint64 NetworkPolicy::defaultMaxBodyBytes(Kind kind)
{
    switch (kind) {
    case Kind::Api:
        return 16 * kMiB;
    case Kind::Images:
        return 8 * kMiB;
    case Kind::Analytics:
        return kMiB;
    case Kind::Hosted:
        return 4 * kMiB;
    case Kind::Downloads:
        return 0; // films: as large as the service declares
    case Kind::CloudPages:
        return 2 * kMiB;
    case Kind::Subtitles:
        return 4 * kMiB;
    case Kind::VideoSite: // a few addresses and a little information
    case Kind::SignIn: // a token answer is a few hundred bytes
        return kMiB;
    }
    return 16 * kMiB;
}

int NetworkPolicy::transferTimeoutMs(Kind kind)
{
    bool ok = false;
    const int value
        = AppConfig::value(QStringLiteral("network/%1_timeout_ms").arg(kindName(kind))).toInt(&ok);
    return ok && value >= 0 ? value : defaultTransferTimeoutMs(kind);
}

qint64 NetworkPolicy::maxBodyBytes(Kind kind)
{
    bool ok = false;
    const qint64 value
        = AppConfig::value(QStringLiteral("network/%1_max_bytes").arg(kindName(kind)))
              .toLongLong(&ok);
    return ok && value >= 0 ? value : defaultMaxBodyBytes(kind);
}

QNetworkRequest NetworkPolicy::request(Kind kind, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(kKindAttribute, int(kind));
    request.setTransferTimeout(transferTimeoutMs(kind));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Byte offsets of a download must be the file's; pictures are compressed already.
    // Other kinds take Qt's gzip/deflate, which it inflates under the body cap.
    if (kind == Kind::Downloads || kind == Kind::Images)
        request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

void NetworkPolicy::setLogParams(QNetworkRequest &request, const QVariantMap &params)
{
    request.setAttribute(kLogParamsAttribute, params);
}

bool NetworkPolicy::isAllowedScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool NetworkPolicy::isUnder(const QUrl &url, const QString &origin)
{
    if (origin.isEmpty())
        return false;
    const QUrl base(origin);
    if (!base.isValid() || url.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0
        || url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
            != base.port(base.scheme() == QLatin1String("https") ? 443 : 80))
        return false;
    QString prefix = base.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    const QString path = url.adjusted(QUrl::NormalizePathSegments).path();
    return prefix.isEmpty() || path == prefix || path.startsWith(prefix + QLatin1Char('/'));
}

NetworkPolicy::Failure NetworkPolicy::failureOf(const QNetworkReply *reply)
{
    if (!reply)
        return Failure::Refused;
    const QVariant marked = reply->property(kFailureProperty);
    if (marked.isValid())
        return Failure(marked.toInt());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return Failure::Http;
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return Failure::None;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return Failure::TimedOut;
    default:
        return Failure::Transport;
    }
}

QString NetworkPolicy::failureText(const QNetworkReply *reply)
{
    if (!reply)
        return QStringLiteral("no request");
    QString reason = reply->property(kReasonProperty).toString();
    if (!reason.isEmpty())
        return reason;
    if (failureOf(reply) == Failure::TimedOut)
        return QStringLiteral("no data for %1 ms").arg(reply->request().transferTimeout());
    return reply->errorString();
}

QNetworkReply *NetworkPolicy::createRequest(Operation op, const QNetworkRequest &request,
                                            QIODevice *outgoingData)
{
    const QVariant kindValue = request.attribute(kKindAttribute);
    const Kind kind = kindValue.isValid() ? Kind(kindValue.toInt()) : m_defaultKind;
    QNetworkRequest sent = request;
    if (!kindValue.isValid()) {
        // A request built without request(kind, url) keeps its own headers.
        sent.setAttribute(kKindAttribute, int(kind));
        if (sent.transferTimeout() == 0)
            sent.setTransferTimeout(transferTimeoutMs(kind));
    }
    const QUrl url = sent.url();

    if (!isAllowedScheme(url)) {
        const QString scheme = url.scheme().isEmpty() ? QStringLiteral("none") : url.scheme();
        const QString reason
            = QStringLiteral("refused: only http and https addresses are fetched (scheme %1)")
                  .arg(scheme);
        qCWarning(lcApi).noquote() << reason << kindName(kind);
        return new RefusedReply(op, sent, reason, this);
    }

    // The hosted backend's id and key go to its own origin and nowhere else; the
    // client header goes to the service and to the hosted backend only, and never
    // with a sign-in exchange, which speaks to the provider even where the provider
    // shares a host with the service.
    const bool toHosted = isUnder(url, AppConfig::hostedOrigin());
    const bool toService = isUnder(url, AppConfig::serviceOrigin());
    if (toHosted && (kind == Kind::Hosted || kind == Kind::Api)) {
        sent.setRawHeader(kHostedIdHeader, AppConfig::hostedApplicationId().toUtf8());
        sent.setRawHeader(kHostedKeyHeader, AppConfig::hostedRestKey().toUtf8());
        // A redirect carries the request's headers along: it must stay on the origin.
        sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::SameOriginRedirectPolicy);
    } else {
        sent.setRawHeader(kHostedIdHeader, {});
        sent.setRawHeader(kHostedKeyHeader, {});
    }
    if ((!toHosted && !toService) || kind == Kind::SignIn)
        sent.setRawHeader(kClientHeader, {});

    QList<QPair<QByteArray, QByteArray>> headers;
    const auto names = sent.rawHeaderList();
    for (const QByteArray &name : names)
        headers.append({ name, sent.rawHeader(name) });
    RequestLog::write(verbOf(op, sent), url, headers, sent.attribute(kLogParamsAttribute).toMap());

    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, sent, outgoingData);
    if (op != HeadOperation)
        failWhenCutShort(reply);
    const qint64 cap = maxBodyBytes(kind);
    if (cap > 0) {
        connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > cap)
                markTooLarge(reply, cap, length.toLongLong());
        });
        connect(reply, &QNetworkReply::downloadProgress, reply,
                [reply, cap](qint64 received, qint64) {
                    if (received > cap)
                        markTooLarge(reply, cap, received);
                });
        // Before the callers' own handlers, which connect after this.
        connect(reply, &QNetworkReply::finished, reply, [reply, cap] {
            if (reply->bytesAvailable() > cap)
                markTooLarge(reply, cap, reply->bytesAvailable());
        });
    }
    return reply;
}
