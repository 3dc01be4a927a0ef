#pragma once

#include "core/api/ApiTypes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

// The video service's answer envelope, {"code", "message", "data"}, read in one
// place. "code" 0: the service did what was asked and the payload is under "data".
// "code" 3: it refused, and "message" is written for the user. Other codes mean what
// each caller says. The code is read as a whole number ("0", 0 and 0.0 alike).
class ApiAnswer
{
public:
    static constexpr int kAcceptedCode = 0;
    static constexpr int kRefusedCode = 3;

    // How an answer holds its "code": not at all, as JSON null, or with a value.
    enum class CodeEntry { Absent, Null, Present };
    static CodeEntry codeEntryOf(const QJsonObject &answer);

    ApiAnswer() = default;
    explicit ApiAnswer(const QJsonValue &answer);

    // The whole answer, for the few readers of other top-level keys ("items").
    const QJsonValue &raw() const { return m_raw; }
    bool hasCode() const { return m_entry == CodeEntry::Present; }
    // The whole-number value of "code"; nothing when absent, null or not a number
    // or text (an object, an array).
    std::optional<int> code() const { return m_code; }
    bool isAccepted() const { return m_code == kAcceptedCode; }
    bool isRefusal() const { return m_code == kRefusedCode; }
    // No "code" and a "status" that reads true: the older form of success, which the
    // pipeline also passes on. Only some callers count it as accepted.
    bool isStatusAccepted() const { return m_statusAccepted; }
    // "message" as text; empty when absent.
    const QString &message() const { return m_message; }
    const QJsonValue &data() const { return m_data; }

private:
    QJsonValue m_raw;
    CodeEntry m_entry = CodeEntry::Absent;
    std::optional<int> m_code;
    bool m_statusAccepted = false;
    QString m_message;
    QJsonValue m_data;
};

// What one call came to: accepted (data), refused by the service (message, code) or
// failed on the way (a transport, HTTP or parse error).
class ApiOutcome
{
public:
    enum class Kind { Accepted, Refused, Failed };
    using Done = std::function<void(const ApiOutcome &outcome)>;

    static ApiOutcome of(const QJsonValue &answer);
    static ApiOutcome of(const ApiError &error);
    // A call's two callbacks, each handing done the one outcome it stands for.
    static JXCompletion completion(Done done);
    static JXErrorBlock errorBlock(Done done);

    Kind kind() const { return m_kind; }
    bool isAccepted() const { return m_kind == Kind::Accepted; }
    bool isRefused() const { return m_kind == Kind::Refused; }
    bool isFailed() const { return m_kind == Kind::Failed; }
    // Accepted and refused outcomes carry the answer; a failed one an empty answer.
    const ApiAnswer &answer() const { return m_answer; }
    const QJsonValue &data() const { return m_answer.data(); }
    std::optional<int> code() const { return m_answer.code(); }
    // A failed outcome's error; Kind::Network with no text for the others.
    const ApiError &error() const { return m_error; }
    // Refused: the service's message (may be empty). Failed: the error's text, which
    // is for the log, not the user.
    QString message() const;

private:
    Kind m_kind = Kind::Failed;
    ApiAnswer m_answer;
    ApiError m_error;
};
