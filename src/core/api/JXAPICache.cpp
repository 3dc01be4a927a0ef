#include "core/api/JXAPICache.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiCallbacks.h"
#include "core/base/Logging.h"
#include "core/model/JXGetPath.h"
#include "core/store/JXDatabaseHelper.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

namespace {

const QString kPost = QStringLiteral("POST");

// Pools of our own, joined while the application object is destroyed, so the store
// connections of their threads close while Qt Sql is still there.
QThreadPool *g_readPool = nullptr;
QThreadPool *g_writePool = nullptr;

void deletePools()
{
    delete g_readPool;
    g_readPool = nullptr;
    delete g_writePool;
    g_writePool = nullptr;
}

void ensurePools()
{
    static QBasicMutex mutex;
    QMutexLocker lock(&mutex);
    if (g_readPool)
        return;
    g_readPool = new QThreadPool;
    g_readPool->setMaxThreadCount(2);
    // Readers wait for work instead of ending, so a read does not start a thread.
    g_readPool->setExpiryTimeout(-1);
    g_writePool = new QThreadPool;
    // One writer keeps the writes in call order.
    g_writePool->setMaxThreadCount(1);
    g_writePool->setThreadPriority(QThread::LowPriority);
    if (QCoreApplication::instance())
        qAddPostRoutine(deletePools);
}

QThreadPool *readPool()
{
    ensurePools();
    return g_readPool;
}

QThreadPool *writePool()
{
    ensurePools();
    return g_writePool;
}

// Stored answers up to this size are read and parsed on the caller's (GUI) thread, in a
// later turn of its event loop. Handing a 512 KB answer to the reader pool and back cost
// 2-4 ms of wake-ups on a busy machine, close to its parse (3-4 ms); 1 MiB parses in
// about 7 ms, within half a frame at 60 Hz. Larger answers are parsed on the pool.
constexpr qint64 kParseOnCallerBytes = qint64(1024) * 1024;

// Calls then(result) on the context's thread, unless the context is gone by then. Runs on
// the GUI thread, in a later turn of its event loop.
template<typename Then, typename Result>
void handTo(const QPointer<QObject> &guard, Then &then, Result &&result)
{
    if (!guard)
        return;
    if (guard->thread() == QThread::currentThread()) {
        then(result);
        return;
    }
    QMetaObject::invokeMethod(
        guard.data(),
        [guard, then = std::move(then), result = std::forward<Result>(result)]() mutable {
            if (guard)
                then(result);
        },
        Qt::QueuedConnection);
}

// Runs work on the pool and hands its result to then on the context's thread, unless the
// context object is gone by then. (QFuture::then with a context asserts on a deleted
// context in Qt 6.4.)
template<typename Work, typename Then>
void runThenOnGuiThread(QThreadPool *pool, QObject *context, Work work, Then then)
{
    QPointer<QObject> guard(context);
    pool->start([guard, work = std::move(work), then = std::move(then)]() mutable {
        auto result = work();
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [guard, then = std::move(then), result = std::move(result)]() mutable {
                    handTo(guard, then, std::move(result));
                },
                Qt::QueuedConnection);
        }
    });
}

} // namespace

// A stored answer belongs to the interface's language, and to the signed-in account
// when the request names the user: an answer that does not depend on the account is
// found whoever is signed in, one that does never shows to another account.
JXParams JXAPICache::keyOf(const JXParams &params)
{
    return keyOf(params, JXGetPath::getLangFromDefault());
}

JXParams JXAPICache::keyOf(const JXParams &params, const QString &language)
{
    JXParams key = params;
    key.insert(QStringLiteral("~lang"), language);
    if (params.contains(QStringLiteral("user_id")))
        key.insert(QStringLiteral("~account"), JXUserObject::sharedInstance().getIdOfUser());
    return key;
}

namespace {

void saveKeyed(const QJsonValue &answer, const JXParams &key, const QString &url,
               const QString &method)
{
    if (!JXDatabaseHelper::verifyCacheContent(answer))
        return;
    writePool()->start([answer, key, url, method] {
        JXDatabaseHelper::saveApiCacheWithObject(answer, key, url, method);
    });
}

// The stored answer (or nothing) to then, in a later turn on the context's thread. A
// small answer is read there; a large one on the reader pool.
template<typename Then>
void readStoredThen(QObject *context, const QString &url, const JXParams &params,
                    const QString &method, Then then)
{
    if (!context)
        return;
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        context,
        [guard, url, params, method, then = std::move(then)]() mutable {
            if (!guard)
                return;
            auto found
                = JXDatabaseHelper::lookUpApiCacheWithURL(url, params, method, kParseOnCallerBytes);
            if (found.largeRow < 0) {
                then(found.answer);
                return;
            }
            runThenOnGuiThread(
                readPool(), guard.data(),
                [row = found.largeRow] {
                    return JXDatabaseHelper::getApiJsonDataFromCacheRow(row);
                },
                std::move(then));
        },
        Qt::QueuedConnection);
}

// One cache-then-network call; touched on the context's thread only.
struct CacheCall
{
    QPointer<QObject> context;
    QString url;
    JXParams params;
    JXParams otherLanguageParams; // the same request's key in the other language
    JXAPICache::Reader read; // replaces the store lookup when set
    // Called as they are by the reads, which run in a later turn on the context's thread.
    JXCompletion complete;
    JXErrorBlock error;
    // The same for the network's outcomes.
    JXCompletion completeLater;
    JXErrorBlock errorLater;
    bool freshDelivered = false;
    bool firstReadPending = false;
    std::optional<ApiError> failure;
};

template<typename Then> void readThen(const std::shared_ptr<CacheCall> &call, Then then)
{
    if (!call->context)
        return;
    if (call->read)
        runThenOnGuiThread(readPool(), call->context.data(), call->read, std::move(then));
    else
        readStoredThen(call->context.data(), call->url, call->params, kPost, std::move(then));
}

// The stored answer in the interface's language, else the one stored in the other
// language (a catalogue in the other language rather than an empty screen), else the
// failure.
void deliverFallback(const std::shared_ptr<CacheCall> &call)
{
    readThen(call, [call](const std::optional<QJsonValue> &stored) {
        if (stored) {
            call->complete(*stored);
            return;
        }
        if (call->read || !call->context) {
            call->error(*call->failure);
            return;
        }
        readStoredThen(call->context.data(), call->url, call->otherLanguageParams, kPost,
                       [call](const std::optional<QJsonValue> &other) {
                           if (other)
                               call->complete(*other);
                           else
                               call->error(*call->failure);
                       });
    });
}

} // namespace

void JXAPICache::objectFromAPICacheWithURL(const QString &url, const JXParams &params,
                                           const QString &method, QObject *context,
                                           JXCompletion completion)
{
    if (!completion)
        return;
    readStoredThen(context, url, JXAPICache::keyOf(params), method,
                   [completion = std::move(completion)](const std::optional<QJsonValue> &stored) {
                       completion(stored.value_or(QJsonValue(QJsonValue::Null)));
                   });
}

void JXAPICache::saveApiCacheInThreadWithObject(const QJsonValue &answer, const JXParams &params,
                                                const QString &url, const QString &method)
{
    saveKeyed(answer, JXAPICache::keyOf(params), url, method);
}

std::optional<QJsonValue> JXAPICache::storedAnswerNow(const QString &url, const JXParams &params)
{
    return JXDatabaseHelper::lookUpApiCacheWithURL(url, JXAPICache::keyOf(params), kPost,
                                                   kParseOnCallerBytes)
        .answer;
}

void JXAPICache::waitForPendingWrites()
{
    writePool()->waitForDone();
}

void JXAPICache::waitForPendingReads()
{
    readPool()->waitForDone();
}

void JXAPICache::requestWithCache(QObject *context, const QString &url, const JXParams &params,
                                  bool readCache, const Sender &send, JXCompletion complete,
                                  JXErrorBlock error, Reader read)
{
    auto call = std::make_shared<CacheCall>();
    call->context = context;
    call->url = url;
    call->params = JXAPICache::keyOf(params);
    call->otherLanguageParams = JXAPICache::keyOf(
        params,
        JXGetPath::getLangFromDefault() == QLatin1String("vi") ? QStringLiteral("en")
                                                               : QStringLiteral("vi"));
    call->read = std::move(read);
    if (!complete)
        complete = [](const QJsonValue &) {};
    if (!error)
        error = [](const ApiError &) {};
    call->completeLater = ApiCallbacks::later(context, complete);
    call->errorLater = ApiCallbacks::later(context, error);
    call->complete = std::move(complete);
    call->error = std::move(error);

    if (readCache) {
        call->firstReadPending = true;
        readThen(call, [call](const std::optional<QJsonValue> &stored) {
            call->firstReadPending = false;
            // A read that finishes after the fresh answer is stale: it is dropped.
            if (!call->freshDelivered)
                call->complete(stored.value_or(QJsonValue(QJsonValue::Null)));
            if (call->failure)
                deliverFallback(call);
        });
    }

    send(
        [call](const QJsonValue &answer) {
            call->freshDelivered = true;
            saveKeyed(answer, call->params, call->url, kPost);
            call->completeLater(answer);
        },
        [call, readCache](const ApiError &failure) {
            if (!readCache) {
                call->errorLater(failure);
                return;
            }
            call->failure = failure;
            // The fallback waits for the first read, so it never overtakes it.
            if (!call->firstReadPending)
                deliverFallback(call);
        });
}
