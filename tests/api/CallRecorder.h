#pragma once

#include <memory>

#include "support/RecordingNavigator.h"
#include "support/Settle.h"

#include "core/api/JXAPIEngineer.h"
#include "support/TestTime.h"

#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <functional>

// One call of the client under test, given the callbacks to report to.
using ApiCall = std::function<void(JXCompletion, JXErrorBlock)>;
Q_DECLARE_METATYPE(ApiCall)

// What came back from one call.
struct Outcome
{
    int completions = 0;
    int errors = 0;
    QJsonValue answer;
    ApiError error;
    int beforeReturn = 0; // callbacks that ran before the call returned

    int code() const { return answer.toObject().value(QLatin1String("code")).toInt(-1); }
    QJsonValue data() const { return answer.toObject().value(QLatin1String("data")); }
};

// Runs a call and waits for the expected number of callbacks (a cached call
// delivers twice), then briefly for one more. The outcome lives on the heap so a
// late delivery can never write into a finished test.
inline Outcome runCall(const ApiCall &call, int timeoutMs = 10000, int deliveries = 1)
{
    auto out = std::make_shared<Outcome>();
    auto returned = std::make_shared<bool>(false);
    call(
        [out, returned](const QJsonValue &answer) {
            out->beforeReturn += *returned ? 0 : 1;
            ++out->completions;
            out->answer = answer;
        },
        [out, returned](const ApiError &error) {
            out->beforeReturn += *returned ? 0 : 1;
            ++out->errors;
            out->error = error;
        });
    *returned = true;
    (void)TestTime::waitFor([&] { return out->completions + out->errors >= deliveries; },
                            timeoutMs);
    settleEvents(); // one delivery too many would show by now
    return *out;
}
