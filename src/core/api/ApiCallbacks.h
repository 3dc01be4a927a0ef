#pragma once

#include "core/api/ApiTypes.h"

#include <QObject>
#include <QPointer>

// Every completion and error callback of the client is optional, and every outcome
// (a refusal included) reaches it on a later turn of the event loop of context's
// thread, so a caller may set its "loading" state after starting the call. An
// outcome for a context that is gone by then is dropped.
namespace ApiCallbacks {

template<typename Value>
std::function<void(const Value &)> later(QObject *context,
                                         std::function<void(const Value &)> callback)
{
    if (!callback)
        return [](const Value &) {};
    QPointer<QObject> guard(context);
    return [guard, callback = std::move(callback)](const Value &value) {
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, callback, value] {
                if (guard)
                    callback(value);
            },
            Qt::QueuedConnection);
    };
}

inline JXCompletion later(QObject *context, JXCompletion complete)
{
    return later<QJsonValue>(context, std::move(complete));
}

inline JXErrorBlock later(QObject *context, JXErrorBlock error)
{
    return later<ApiError>(context, std::move(error));
}

} // namespace ApiCallbacks
