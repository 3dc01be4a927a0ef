#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <functional>

// Parameters of a call: text keys to text or number values.
using JXParams = QVariantMap;

// Why a request did not reach its completion.
struct ApiError
{
    enum class Kind {
        Network, // transport failure (refused, reset, timed out, aborted)
        Http, // HTTP status outside 200..299
        Parse, // body is not JSON of an accepted content type
        Protocol, // JSON the pipeline cannot hand to a completion (null code, no status, ...)
        Refused, // a request the client refuses to make (bad argument, unsafe address)
        TooLarge, // the answer passed the size cap and was cut off
    };

    Kind kind = Kind::Network;
    int httpStatus = 0;
    QString message;

    // For the log: the kind, status and the transport's own words.
    QString toString() const;
    // For the user: one sentence in the interface's language, without the details.
    QString userText() const;
};

using JXCompletion = std::function<void(const QJsonValue &answer)>;
using JXErrorBlock = std::function<void(const ApiError &error)>;
