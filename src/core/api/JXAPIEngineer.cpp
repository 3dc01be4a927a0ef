/*
 * Turns a link and its parameters into a request to the video service, the hosted backend or
 * another server, and its reply into one JSON value or one ApiError. The three request methods hop
 * to the engine's thread, wrap the caller's callbacks with toldLater(), build address and body,
 * and meet in send(). That checks the transport result and content type, parses the body, and
 * hands the value back to the method's own reader, which decides between completion and error. The
 * signature and the body must be made from the same merged parameters. A live SentAtOnce, reached
 * through a global pointer, changes when callbacks run, not whether they do.
 */
#include "core/api/JXAPIEngineer.h"

#include "core/account/AccessTokenStore.h"
#include "core/api/ApiAnswer.h"
#include "core/api/ApiCallbacks.h"
#include "core/base/AppConfig.h"
#include "core/base/BackgroundWork.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/device/DeviceProfile.h"
#include "core/device/JXGetIp.h"
#include "core/model/JXGetPath.h"
#include "core/model/JsonValue.h"
#include "core/net/NetworkPolicy.h"
#include "core/net/RequestLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

// Answers larger than this are parsed on a worker thread.
constexpr qsizetype kParseOnWorkerBytes = qsizetype(256) * 1024;

// Compares the bare media type, so "Application/JSON; charset=utf-8" is cut at the semicolon and
// lower-cased to "application/json". A reply without the header gives an empty type, which matches
// nothing and is refused.
bool acceptedContentType(const QNetworkReply *reply, bool allowHtml)
{
    QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const int semicolon = type.indexOf(';');
    if (semicolon >= 0)
        type.truncate(semicolon);
    type = type.trimmed().toLower();
    return type == "application/json" || type == "text/json" || type == "text/javascript"
        || (allowHtml && type == "text/html");
}

// The status is 0, which toString() leaves out: the fault lies in the answer's content, not in the
// HTTP exchange.
ApiError protocolError(const QString &message)
{
    return ApiError { ApiError::Kind::Protocol, 0, message };
}

// The envelope check the readers share: an answer with a "code" reaches the
// completion unless the code is null; one without reaches it when accepted says so.
// Whatever cannot reach the completion reaches the error callback, so no caller
// waits for an answer that will never come.
void checkEnvelope(const QJsonValue &answer, const QString &who,
                   const std::function<bool(const QJsonObject &)> &accepted, const QString &refusal,
                   const JXCompletion &complete, const JXErrorBlock &error)
{
    // Undefined is parseBody()'s mark for a blank body. Tested before isObject(), which would
    // report it as an answer of the wrong type.
    if (answer.isUndefined()) {
        qCWarning(lcApi) << "empty answer";
        error(protocolError(QStringLiteral("%1 sent an empty answer.").arg(who)));
        return;
    }
    if (!answer.isObject()) {
        error(protocolError(QStringLiteral("%1's answer is not an object.").arg(who)));
        return;
    }
    const QJsonObject object = answer.toObject();
    switch (ApiAnswer::codeEntryOf(object)) {
    case ApiAnswer::CodeEntry::Null:
        qCWarning(lcApi) << "errorCode = NULL";
        error(protocolError(QStringLiteral("%1's answer has a null code.").arg(who)));
        return;
    // The code's value is not looked at here, so a completion can receive an answer whose code
    // reports a refusal and has to read it itself.
    case ApiAnswer::CodeEntry::Present:
        complete(answer);
        return;
    case ApiAnswer::CodeEntry::Absent:
        break;
    }
    if (accepted(object)) {
        complete(answer);
        return;
    }
    error(protocolError(refusal));
}

// Read error first: after a failed parse the value is a plain Null, which says nothing about the
// body.
struct Parsed
{
    QJsonValue value; // Undefined for an empty body
    QString error; // set when the body is not JSON
};

Parsed parseBody(const QByteArray &data)
{
    // QJsonDocument would call a blank body a parse error. Kept apart, it lets each request method
    // decide what an empty answer means.
    if (data.trimmed().isEmpty())
        return { QJsonValue(QJsonValue::Undefined), {} };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (doc.isNull())
        return { {}, parseError.errorString() };
    // A document that parsed holds an object or an array, so whatever is not the first can be read
    // as the second.
    return { doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), {} };
}

} // namespace

QString ApiError::toString() const
{
    // Indexed by the numeric value of Kind: the texts must stay in the enum's order, and a new
    // kind needs its entry here.
    static const char *const kinds[]
        = { "network", "http", "parse", "protocol", "refused", "too large" };
    QString text = QString::fromLatin1(kinds[static_cast<int>(kind)]);
    if (httpStatus)
        text += QStringLiteral(" %1").arg(httpStatus);
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

// Only a network failure invites the user to try again at once; all other kinds share one text,
// and their details go to the log through toString().
QString ApiError::userText() const
{
    if (kind == Kind::Network)
        return JXLocalizedString(QStringLiteral("Could not reach the service. Please try again"));
    return JXLocalizedString(
        QStringLiteral("The service could not complete the request. Please try again later"));
}

// Qt moves only objects without a parent, which is how sharedInstance() builds this one. A first
// call from a worker thread therefore still yields an engine living on the GUI thread; with no
// application object yet, it stays on the creating thread.
JXAPIEngineer::JXAPIEngineer(QObject *parent)
    : QObject(parent)
    , m_manager(&NetworkPolicy::shared())
{
    m_origin = AppConfig::serviceOrigin();
    // Requests and callbacks belong to the GUI thread, whoever asked first.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

JXAPIEngineer &JXAPIEngineer::sharedInstance()
{
    // A function-local static is built once even when several threads ask together. The object is
    // never deleted, so it cannot be destroyed before late users at exit.
    static JXAPIEngineer *instance = new JXAPIEngineer;
    return *instance;
}

// resolve() reads m_origin for each request, so the new origin applies from the next call on;
// requests already sent keep their address.
void JXAPIEngineer::reloadSettings()
{
    m_origin = AppConfig::serviceOrigin();
}

QString JXAPIEngineer::getLangFromDefault()
{
    return JXGetPath::getLangFromDefault();
}

// Encoding keeps a token from breaking the query it lands in: "a+b/c" goes in as "a%2Bb%2Fc".
QString JXAPIEngineer::fillToken(QString templ, const QString &token)
{
    return templ.replace(QLatin1String("{access_token}"),
                         QString::fromLatin1(QUrl::toPercentEncoding(token)));
}

QString JXAPIEngineer::replaceTokenString(const QString &templ)
{
    QString out = templ;
    // The store is read only when the placeholder is there, so a template already filled with a
    // given token keeps it. With nobody signed in, the literal "user_token" is sent. Braces in a
    // token are percent-encoded, so the replacements below cannot hit text that came from it.
    if (out.contains(QLatin1String("{access_token}"))) {
        const QString token = AccessTokenStore::token();
        out = fillToken(out, token.isEmpty() ? QStringLiteral("user_token") : token);
    }
    out.replace(QLatin1String("{lang}"), getLangFromDefault());
    out.replace(QLatin1String("{build_index}"), QString::number(VOD_BUILD_INDEX));
    return out;
}

JXParams JXAPIEngineer::defaultParam()
{
    JXParams params;
    params.insert(QStringLiteral("device_id"), DeviceProfile::uniqueGlobalDeviceIdentifier());
    params.insert(QStringLiteral("device_os"), QStringLiteral("ios"));
    params.insert(QStringLiteral("time"), QStringLiteral("20"));
    // A device without an "en0/ipv4" entry yields an empty text here and then the fixed
    // placeholder, so client_ip is present in every signed request.
    QString ip = JXGetIp::sharedInstance().getIPAddresses().value(QStringLiteral("en0/ipv4"));
    if (ip.isEmpty())
        ip = QStringLiteral("can.not.get.ip");
    params.insert(QStringLiteral("client_ip"), ip);
    params.insert(QStringLiteral("device_type"), DeviceProfile::deviceTypeName());
    return params;
}

// Both the signature and the body take their values through this one form; a number written
// differently in the two would no longer match its hash.
QString JXAPIEngineer::textForm(const QVariant &value)
{
    return RequestLog::textForm(value);
}

// Hashes the pass phrase followed by the values alone, in key order, with no names or separators.
// For "Limit" = 10 and "lang" = "vi" the keys sort as lang, Limit, so the hashed text is the pass
// phrase + "vi" + "10".
QString JXAPIEngineer::md5stringFromArray(QStringList keys, const JXParams &params)
{
    // The service sorts case-insensitively; for the keys in use that is the byte
    // order of the lower-cased keys ("_" before letters).
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        const QByteArray la = a.toLower().toUtf8();
        const QByteArray lb = b.toLower().toUtf8();
        if (la != lb)
            return la < lb;
        // Keys that differ only in case still need a fixed order, since std::sort does not keep
        // equal elements in place: "Id" comes before "id".
        return a.toUtf8() < b.toUtf8();
    });
    QString text = AppConfig::passPhrase();
    for (const QString &key : std::as_const(keys))
        text += textForm(params.value(key));
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString JXAPIEngineer::getHashStringFromDict(const JXParams &params)
{
    QStringList keys = params.keys();
    // The signature cannot cover itself. A caller's own "hash" parameter is therefore ignored here
    // and overwritten in requestWithLink().
    keys.removeAll(QStringLiteral("hash"));
    return md5stringFromArray(keys, params);
}

// Pairs follow the container's order, which need not be the signature's. {"a": "x y", "b": "1&2"}
// becomes "a=x%20y&b=1%262": a space is "%20", not "+". No parameters give an empty body.
QByteArray JXAPIEngineer::formEncode(const JXParams &params)
{
    QByteArray body;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key());
        body += '=';
        body += QUrl::toPercentEncoding(textForm(it.value()));
    }
    return body;
}

QString JXAPIEngineer::applicationClientHeader()
{
    // The first arg() fills %1 and %2 together, which leaves %3 for the number.
    return QStringLiteral("%1-ios-%2-%3")
        .arg(AppConfig::clientId(), QStringLiteral(VOD_SHORT_VERSION))
        .arg(VOD_BUILD_INDEX);
}

QUrl JXAPIEngineer::resolve(const QString &link) const
{
    // A link with a scheme of its own is taken as it stands; the network policy
    // refuses any scheme but http and https.
    static const QRegularExpression hasScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // A slash cannot be part of a scheme, so "film/a:b" counts as a path, while "film:12" would be
    // taken as a full address.
    if (hasScheme.match(link).hasMatch())
        return QUrl(link);
    // "v1/film" and "/v1/film" both become the origin + "/v1/film"; an origin ending in a slash
    // would give two.
    return QUrl(m_origin + (link.startsWith(QLatin1Char('/')) ? link : QLatin1Char('/') + link));
}

namespace {

// The innermost live SentAtOnce, or null; the outer ones hang behind it through m_outer.
JXAPIEngineer::SentAtOnce *g_sentAtOnce = nullptr; // the engine's thread only

} // namespace

// Nesting works as a stack, so the objects must end in the reverse order of their creation, as
// locals of a scope do.
JXAPIEngineer::SentAtOnce::SentAtOnce()
    : m_outer(std::exchange(g_sentAtOnce, this))
{
}

// The order matters: the handover needs this object still in the global pointer. Emptying m_held
// then expires the weak pointers, so later outcomes take the queued way, and the outcomes run from
// a list of their own. A call made by one of them belongs to the outer SentAtOnce, if there is
// one.
JXAPIEngineer::SentAtOnce::~SentAtOnce()
{
    // The ends already come in are taken, then outcomes from here on are queued as ever.
    handOverSent();
    g_sentAtOnce = m_outer;
    const QList<std::function<void()>> outcomes = std::exchange(m_held, {})->outcomes;
    for (const std::function<void()> &outcome : outcomes)
        outcome();
}

void JXAPIEngineer::handOverSent()
{
    if (!g_sentAtOnce)
        return;
    // Only the replies' own queued calls: the start, the body asked for, and at the
    // most their ends, whose outcomes are held until the SentAtOnce ends.
    for (const QPointer<QNetworkReply> &reply : std::as_const(g_sentAtOnce->m_held->sent)) {
        // A reply deleted meanwhile has a null QPointer and is skipped. The MetaCall filter leaves
        // a pending deleteLater() posted, so no reply is destroyed inside this call.
        if (reply)
            QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    }
}

template<typename Value>
std::function<void(const Value &)>
JXAPIEngineer::toldLater(std::function<void(const Value &)> callback)
{
    // Gets a copy of the callback, because the lambda below moves the original into itself.
    std::function<void(const Value &)> queued = ApiCallbacks::later(this, callback);
    if (!g_sentAtOnce)
        return queued;
    return [held = std::weak_ptr<SentAtOnce::Held>(g_sentAtOnce->m_held),
            guard = QPointer<JXAPIEngineer>(this), callback = std::move(callback),
            queued = std::move(queued)](const Value &value) {
        // Decided when the outcome arrives, not when the call is made: while the SentAtOnce lives,
        // lock() succeeds and the outcome is stored; once it has ended, the same wrapper queues
        // instead.
        if (const std::shared_ptr<SentAtOnce::Held> open = held.lock()) {
            // The value is captured by copy, as the reference is good only during this call. The
            // guard drops the outcome if the engine is gone by the time it runs.
            open->outcomes.append([guard, callback, value] {
                if (guard && callback)
                    callback(value);
            });
            return;
        }
        queued(value);
    };
}

// Reports each finished reply through exactly one of onJson and error. The body is used only for a
// POST, which is what any verb but "GET" becomes.
void JXAPIEngineer::send(const QNetworkRequest &request, const QByteArray &verb,
                         const QByteArray &body, Reader reader,
                         std::function<void(const QJsonValue &)> onJson, JXErrorBlock error)
{
    QNetworkReply *reply = verb == "GET" ? m_manager->get(request) : m_manager->post(request, body);
    if (g_sentAtOnce && QThread::currentThread() == thread()) {
        g_sentAtOnce->m_held->sent << reply;
        handOverSent();
    }
    const bool allowHtml = reader == Reader::JsonAndHtml;
    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, allowHtml, onJson = std::move(onJson), error = std::move(error)] {
            // Deletion waits for the event loop, so the reply can still be read below. The worker
            // path must not touch it and works on data instead.
            reply->deleteLater();
            const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // No HTTP status means no response was received; 0 then stands for "none" in the
            // ApiError.
            const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
            ApiError failure;
            bool failed = true;
            QByteArray data;
            switch (NetworkPolicy::failureOf(reply)) {
            case NetworkPolicy::Failure::None:
                data = reply->readAll();
                failed = false;
                // A blank body is let through whatever its type, since there is nothing to
                // misread; it reaches onJson as Undefined.
                if (!data.trimmed().isEmpty() && !acceptedContentType(reply, allowHtml)) {
                    failure = {
                        ApiError::Kind::Parse, status,
                        QStringLiteral("Request failed: unacceptable content-type: %1")
                            .arg(reply->header(QNetworkRequest::ContentTypeHeader).toString())
                    };
                    failed = true;
                }
                break;
            case NetworkPolicy::Failure::Http:
                failure = { ApiError::Kind::Http, status,
                            QStringLiteral("Request failed: %1").arg(status) };
                break;
            case NetworkPolicy::Failure::Refused:
                failure = { ApiError::Kind::Refused, 0, NetworkPolicy::failureText(reply) };
                break;
            case NetworkPolicy::Failure::TooLarge:
                failure = { ApiError::Kind::TooLarge, status, NetworkPolicy::failureText(reply) };
                break;
            case NetworkPolicy::Failure::TimedOut:
            // A time-out and a broken connection both count as Network, the kind for which
            // userText() suggests a retry and requestWithLink() notes the service as unreached.
            case NetworkPolicy::Failure::Transport:
                failure = { ApiError::Kind::Network, status, NetworkPolicy::failureText(reply) };
                break;
            }
            if (failed) {
                qCWarning(lcApi).noquote() << "ERROR:" << failure.toString();
                error(failure);
                return;
            }
            // Holds copies of both callbacks and the status, because on the worker path it runs
            // after this handler has returned.
            auto deliver = [status, onJson, error](const Parsed &parsed) {
                if (!parsed.error.isEmpty()) {
                    const ApiError parseFailure { ApiError::Kind::Parse, status, parsed.error };
                    qCWarning(lcApi).noquote() << "ERROR:" << parseFailure.toString();
                    error(parseFailure);
                    return;
                }
                onJson(parsed.value);
            };
            // 256 * 1024 is 262144: a body of 262143 bytes is parsed right here, one of 262144
            // goes to the worker.
            if (data.size() < kParseOnWorkerBytes) {
                deliver(parseBody(data));
                return;
            }
            // A large answer would stall the GUI while it parses; the callbacks still
            // run on this thread.
            QtConcurrent::run(&BackgroundWork::pool(), [data] {
                return parseBody(data);
            }).then(this, [deliver](const Parsed &parsed) { deliver(parsed); });
        });
}

void JXAPIEngineer::requestWithLink(const QString &link, const QString &method,
                                    const JXParams &param, JXCompletion complete,
                                    JXErrorBlock error)
{
    // The lambda copies the arguments, as the caller's references may be gone when it runs.
    // Returning before toldLater() means the callbacks are wrapped once, and g_sentAtOnce is read
    // only on the engine's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [=, this] { requestWithLink(link, method, param, complete, error); },
            Qt::QueuedConnection);
        return;
    }
    complete = toldLater(std::move(complete));
    error = toldLater(std::move(error));
    Q_UNUSED(method) // every signed call goes out as POST

    const QString filled = replaceTokenString(link);
    // Defaults go in first, so a caller's parameter of the same name replaces the default.
    JXParams merged = defaultParam();
    for (auto it = param.cbegin(); it != param.cend(); ++it)
        merged.insert(it.key(), it.value());
    // Must come after the last change to merged: the hash covers the defaults and the caller's
    // values together. The link's own query is not part of it.
    merged.insert(QStringLiteral("hash"), getHashStringFromDict(merged));

    QNetworkRequest request = NetworkPolicy::request(NetworkPolicy::Kind::Api, resolve(filled));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    request.setRawHeader("X-Application-Client", applicationClientHeader().toUtf8());
    NetworkPolicy::setLogParams(request, merged);

    // Every signed answer passes here: the first after a call that could not reach the
    // service, or after something was left for it, says it is there. Told after the
    // call's own completion, which may settle what a listener reads (a position the
    // call itself saved).
    const auto answered = [this, complete](const QJsonValue &answer) {
        // toldLater() has only put the completion off at this point. The signal is queued after it
        // and so keeps its place behind it.
        complete(answer);
        // Taken on a line of its own because || stops at the first true operand: with both flags
        // set, an exchange inside the condition would be skipped and m_answerAwaited would cause a
        // second signal at the next answer.
        const bool awaited = std::exchange(m_answerAwaited, false);
        if (std::exchange(m_unreached, false) || awaited)
            QMetaObject::invokeMethod(this, &JXAPIEngineer::serviceAnsweredAgain,
                                      Qt::QueuedConnection);
    };
    send(
        request, "POST", formEncode(merged), Reader::JsonAndHtml,
        [answered, error](const QJsonValue &answer) {
            checkEnvelope(
                answer, QStringLiteral("The service"),
                [](const QJsonObject &object) {
                    return JsonValue::readsTrue(object.value(QLatin1String("status")));
                },
                QStringLiteral("The service's answer has no code and no true status."), answered,
                error);
        },
        [this, error](const ApiError &failure) {
            // An HTTP error or an unreadable body still shows that something answered, so only a
            // Network failure sets the flag.
            if (failure.kind == ApiError::Kind::Network)
                m_unreached = true;
            error(failure);
        });
}

void JXAPIEngineer::newrequestWithLink(const QString &link, const QString &method,
                                       const JXParams &param, JXCompletion complete,
                                       JXErrorBlock error)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [=, this] { newrequestWithLink(link, method, param, complete, error); },
            Qt::QueuedConnection);
        return;
    }
    complete = toldLater(std::move(complete));
    error = toldLater(std::move(error));
    QUrl url = resolve(link);
    // Any method other than GET, in whatever case, goes out as a POST with the parameters in its
    // body.
    const bool isGet = method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;
    if (isGet && !param.isEmpty()) {
        // Keeps what the link already carries: "?a=1" with {"b": 2} becomes "a=1&b=2". The pieces
        // are already percent-encoded, so they are joined as bytes and set without another
        // encoding.
        QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
        if (!query.isEmpty())
            query += '&';
        query += formEncode(param);
        url.setQuery(QString::fromUtf8(query), QUrl::StrictMode);
    }
    // Carries none of the video service's headers: it may go to another origin.
    QNetworkRequest request = NetworkPolicy::request(NetworkPolicy::Kind::Api, url);
    if (!isGet) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    }
    NetworkPolicy::setLogParams(request, param);
    send(
        request, isGet ? "GET" : "POST", isGet ? QByteArray() : formEncode(param), Reader::Json,
        [complete, error, isGet](const QJsonValue &answer) {
            // A GET may return any JSON, an array included, and skips the envelope check. A blank
            // GET answer falls through to it and ends in the error callback; a POST answer needs a
            // code or an access_token.
            if (isGet && !answer.isUndefined()) {
                complete(answer);
                return;
            }
            checkEnvelope(
                answer, QStringLiteral("The server"),
                [](const QJsonObject &object) {
                    return object.contains(QLatin1String("access_token"));
                },
                QStringLiteral("The server's answer has no access token."), complete, error);
        },
        error);
}

void JXAPIEngineer::requestParseWithLink(const QString &link, JXCompletion complete,
                                         JXErrorBlock error)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [=, this] { requestParseWithLink(link, complete, error); }, Qt::QueuedConnection);
        return;
    }
    complete = toldLater(std::move(complete));
    error = toldLater(std::move(error));
    const QString filled = replaceTokenString(link);
    const JXParams params = defaultParam();
    QUrl url = resolve(filled);
    QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    if (!query.isEmpty())
        query += '&';
    // The defaults travel in the query, without a hash: this read is not signed.
    query += formEncode(params);
    url.setQuery(QString::fromUtf8(query), QUrl::StrictMode);

    // The policy adds the backend's id and key when the address is the backend's.
    QNetworkRequest request = NetworkPolicy::request(NetworkPolicy::Kind::Hosted, url);
    request.setRawHeader("X-Application-Client", applicationClientHeader().toUtf8());

    send(
        request, "GET", {}, Reader::JsonAndHtml,
        [complete, error](const QJsonValue &answer) {
            // toObject() gives an empty object for a blank body or an array, so both end in the
            // "no results" error below.
            const QJsonObject object = answer.toObject();
            const auto results = object.constFind(QLatin1String("results"));
            if (results == object.constEnd()) {
                qCDebug(lcApi).noquote()
                    << "responseObject:" << QJsonDocument(object).toJson(QJsonDocument::Compact);
                error(protocolError(QStringLiteral("The backend's answer has no results.")));
                return;
            }
            if (results->isNull()) {
                qCWarning(lcApi) << "errorCode = NULL";
                error(protocolError(QStringLiteral("The backend's results are null.")));
                return;
            }
            // The completion receives the bare value of "results", not the whole answer as in the
            // other two request methods.
            complete(*results);
        },
        error);
}

namespace {

// The value without null object members, at any depth. A part that holds none comes
// back as it is, shared: a copy of every text of a large answer cost more than reading
// it. A part that changes is built once, in the order it is read (a sorted object's
// keys then go on at its end), so the work follows the answer's size.
QJsonValue withoutNullMembers(const QJsonValue &value, bool &changed)
{
    changed = false;
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
            bool inner = false;
            const QJsonValue member = it->isNull() ? QJsonValue() : withoutNullMembers(*it, inner);
            // The first member that differs starts the copy, and those before it are carried over
            // as they were. {"a": 1, "b": null, "c": {"d": null}} starts at "b" with {"a": 1},
            // then adds the cleaned "c": {"a": 1, "c": {}}. An object left empty stays.
            if (!changed && (it->isNull() || inner)) {
                changed = true;
                for (auto before = in.constBegin(); before != it; ++before)
                    out.insert(before.key(), *before);
            }
            if (changed && !it->isNull())
                out.insert(it.key(), member);
        }
        return changed ? QJsonValue(out) : value;
    }
    if (value.isArray()) {
        const QJsonArray in = value.toArray();
        QJsonArray out;
        for (qsizetype i = 0; i < in.size(); ++i) {
            bool inner = false;
            // A null element comes back unchanged and is kept, so positions in an array do not
            // shift: [null, {"a": null}] becomes [null, {}].
            const QJsonValue element = withoutNullMembers(in.at(i), inner);
            if (!changed && inner) {
                changed = true;
                for (qsizetype before = 0; before < i; ++before)
                    out.append(in.at(before));
            }
            if (changed)
                out.append(element);
        }
        return changed ? QJsonValue(out) : value;
    }
    return value;
}

} // namespace

QJsonValue JXAPIEngineer::handleAPICompletionData(const QJsonValue &value)
{
    // Only the recursion needs this flag; here the returned value is enough, whether shared or
    // rebuilt.
    bool changed = false;
    return withoutNullMembers(value, changed);
}

void JXAPIEngineer::objectFromJSonString(const QString &text, JXCompletion completion)
{
    QPointer<JXAPIEngineer> self(this);
    // The text is captured by value and handleAPICompletionData() is static, so the worker uses
    // nothing of the engine. Cleaning happens there too, not just parsing.
    auto parsed = QtConcurrent::run(&BackgroundWork::pool(), [text] {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        if (doc.isObject())
            return handleAPICompletionData(doc.object());
        if (doc.isArray())
            return handleAPICompletionData(doc.array());
        return QJsonValue(QJsonValue::Null);
    });
    // Wrapped with ApiCallbacks::later() rather than toldLater(), so a live SentAtOnce does not
    // hold this completion.
    parsed.then(this,
                [completion = ApiCallbacks::later(this, std::move(completion))](
                    const QJsonValue &value) { completion(value); });
}
