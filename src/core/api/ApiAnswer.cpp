/*
 * Reads the service's JSON envelope once, at construction, and sorts each call's result into
 * accepted, refused or failed. ApiOutcome wraps either an answer or an error, and its two callback
 * makers let one function receive both.
 */
#include "core/api/ApiAnswer.h"

#include "core/model/JsonValue.h"

ApiAnswer::CodeEntry ApiAnswer::codeEntryOf(const QJsonObject &answer)
{
    const auto code = answer.constFind(QLatin1String("code"));
    if (code == answer.constEnd())
        return CodeEntry::Absent;
    return code->isNull() ? CodeEntry::Null : CodeEntry::Present;
}

ApiAnswer::ApiAnswer(const QJsonValue &answer)
    : m_raw(answer)
{
    // A value that is not an object gives an empty one here, so it reads as having no code.
    const QJsonObject object = answer.toObject();
    m_entry = codeEntryOf(object);
    if (m_entry == CodeEntry::Present) {
        const QJsonValue code = object.value(QLatin1String("code"));
        // An object or array leaves m_code empty although hasCode() is true.
        if (!code.isObject() && !code.isArray())
            m_code = JsonValue::integerValue(code);
    } else if (m_entry == CodeEntry::Absent) {
        // Consulted only without a "code" key; a null code doesn't count.
        m_statusAccepted = JsonValue::readsTrue(object.value(QLatin1String("status")));
    }
    m_message = JsonValue::textForm(object.value(QLatin1String("message")));
    m_data = object.value(QLatin1String("data"));
}

ApiOutcome ApiOutcome::of(const QJsonValue &answer)
{
    ApiOutcome outcome;
    outcome.m_answer = ApiAnswer(answer);
    // Anything but code 0 is Refused, even {"status": true} without a code; callers that accept
    // the older form must check isStatusAccepted() themselves.
    outcome.m_kind = outcome.m_answer.isAccepted() ? Kind::Accepted : Kind::Refused;
    return outcome;
}

ApiOutcome ApiOutcome::of(const ApiError &error)
{
    ApiOutcome outcome;
    outcome.m_kind = Kind::Failed;
    outcome.m_error = error;
    return outcome;
}

JXCompletion ApiOutcome::completion(Done done)
{
    return [done = std::move(done)](const QJsonValue &answer) {
        if (done)
            done(of(answer));
    };
}

JXErrorBlock ApiOutcome::errorBlock(Done done)
{
    return [done = std::move(done)](const ApiError &error) {
        if (done)
            done(of(error));
    };
}

QString ApiOutcome::message() const
{
    return m_kind == Kind::Failed ? m_error.message : m_answer.message();
}
