#pragma once

#include "core/api/ApiTypes.h"

#include <QJsonValue>
#include <QObject>

#include <optional>

// The response cache of the API client: answers kept in the store (AppCacheData) so a
// screen can show the last known answer at once and fall back to it offline.
// Reads run in a later turn on the context's (GUI) thread, a large answer's parse on a
// background thread; writes run on one writer thread, in call order. Results come back
// on the GUI thread and are dropped when the given context object (the engine, or a
// screen) is gone by then.
class JXAPICache
{
public:
    using Reader = std::function<std::optional<QJsonValue>()>;
    using Sender = std::function<void(JXCompletion, JXErrorBlock)>;

    // The key a request's answer is stored under: its params with the interface's
    // language (or the one given) and, when the params name the user, the signed-in
    // account's id.
    static JXParams keyOf(const JXParams &params);
    static JXParams keyOf(const JXParams &params, const QString &language);

    // Asynchronous read: the completion gets the stored answer, or null when none.
    static void objectFromAPICacheWithURL(const QString &url, const JXParams &params,
                                          const QString &method, QObject *context,
                                          JXCompletion completion);
    // Asynchronous write; only an answer with "code" 0 is stored.
    static void saveApiCacheInThreadWithObject(const QJsonValue &answer, const JXParams &params,
                                               const QString &url, const QString &method);
    // The answer stored for the path template url and params in the interface's
    // language, read on the calling thread; nothing when none is stored or when it is
    // too large to parse without holding the caller up.
    static std::optional<QJsonValue> storedAnswerNow(const QString &url, const JXParams &params);
    // Blocks until every write asked for so far is in the store.
    static void waitForPendingWrites();
    // Blocks until every read started so far has handed its result to the GUI thread's
    // queue (delivered on a later turn of the event loop).
    static void waitForPendingReads();

    // Cache-then-network for the path template url (unfilled) and params, method POST.
    // send runs the signed request. The fresh answer is stored (when "code" is 0) and
    // delivered. With readCache the stored answer (or null) is delivered first unless
    // the fresh answer came before it; on a network failure the stored answer is
    // delivered again, else the one stored in the other language, else the error. read
    // replaces the store lookup (tests).
    static void requestWithCache(QObject *context, const QString &url, const JXParams &params,
                                 bool readCache, const Sender &send, JXCompletion complete,
                                 JXErrorBlock error, Reader read = {});
};
