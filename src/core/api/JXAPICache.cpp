#include "JXAPICache.h"

#include "ApiCallbacks.h"
#include "base/Logging.h"
#include "store/JXDatabaseHelper.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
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

// Runs work on the pool and hands its result to then on the GUI thread, unless the
// context object is gone by then. (QFuture::then with a context asserts on a
// deleted context in Qt 6.4.)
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
                    if (guard)
                        then(result);
                },
                Qt::QueuedConnection);
        }
    });
}

// One cache-then-network call; touched on the GUI thread only.
struct CacheCall
{
    QPointer<QObject> context;
    JXAPICache::Reader read;
    JXCompletion complete;
    JXErrorBlock error;
    bool freshDelivered = false;
    bool firstReadPending = false;
    std::optional<ApiError> failure;
};

template<typename Then> void readThen(const std::shared_ptr<CacheCall> &call, Then then)
{
    if (call->context)
        runThenOnGuiThread(readPool(), call->context.data(), call->read, std::move(then));
}

void deliverFallback(const std::shared_ptr<CacheCall> &call)
{
    readThen(call, [call](const std::optional<QJsonValue> &stored) {
        if (stored)
            call->complete(*stored);
        else
            call->error(*call->failure);
    });
}

} // namespace

void JXAPICache::objectFromAPICacheWithURL(const QString &url, const JXParams &params,
                                           const QString &method, QObject *context,
                                           JXCompletion completion)
{
    runThenOnGuiThread(
        readPool(), context,
        [url, params, method] {
            return JXDatabaseHelper::getApiJsonDataFromCacheWithURL(url, params, method);
        },
        [completion = ApiCallbacks::later(context, std::move(completion))](
            const std::optional<QJsonValue> &stored) {
            completion(stored.value_or(QJsonValue(QJsonValue::Null)));
        });
}

void JXAPICache::saveApiCacheInThreadWithObject(const QJsonValue &answer, const JXParams &params,
                                                const QString &url, const QString &method)
{
    if (!JXDatabaseHelper::verifyCacheContent(answer))
        return;
    writePool()->start([answer, params, url, method] {
        JXDatabaseHelper::saveApiCacheWithObject(answer, params, url, method);
    });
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
    call->read = read ? std::move(read) : Reader([url, params] {
        return JXDatabaseHelper::getApiJsonDataFromCacheWithURL(url, params, kPost);
    });
    call->complete = ApiCallbacks::later(context, std::move(complete));
    call->error = ApiCallbacks::later(context, std::move(error));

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
        [call, url, params](const QJsonValue &answer) {
            call->freshDelivered = true;
            saveApiCacheInThreadWithObject(answer, params, url, kPost);
            call->complete(answer);
        },
        [call, readCache](const ApiError &failure) {
            if (!readCache) {
                call->error(failure);
                return;
            }
            call->failure = failure;
            // The fallback waits for the first read, so it never overtakes it.
            if (!call->firstReadPending)
                deliverFallback(call);
        });
}
