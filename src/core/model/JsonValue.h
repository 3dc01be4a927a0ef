#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Readings of loosely typed JSON values shared by the records and the API client.
// The service sends numbers, flags and ids sometimes as JSON numbers, sometimes as
// text, so every reader accepts both.
namespace JsonValue {

// A text read as a truth value: after leading spaces, a sign and zeros, the first
// character is Y, y, T, t or a digit 1 to 9.
bool textReadsTrue(const QString &text);

// JSON true, a non-zero number, or a text that reads as true. Null and absent are false.
bool readsTrue(const QJsonValue &value);

// A number as the service writes it: whole numbers without a fraction or grouping.
QString numberText(double number);

// A value other than null and undefined (a missing key reads as undefined).
inline bool isPresent(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

// The value's text form: a text unchanged, a number as numberText, a boolean "1" or
// "0", an object or array as compact JSON; null and undefined give an empty text.
QString textForm(const QJsonValue &value);

// The leading decimal integer of a text (after spaces and one sign), saturating at
// the 32-bit bounds; 0 when the text does not begin with one.
int textIntegerValue(const QString &text);

// A number truncated toward zero (clamped to 32 bits), a text read by
// textIntegerValue, a boolean 1 or 0; anything else 0.
int integerValue(const QJsonValue &value);

// Getter families over one key of an object; null counts as absent throughout.
// The present value unchanged, else undefined.
QJsonValue raw(const QJsonObject &object, const QString &key);
// The text form when present, else the fallback.
QString text(const QJsonObject &object, const QString &key, const QString &fallback = {});
// The text form when present, else nothing.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
bool flag(const QJsonObject &object, const QString &key);
int integer(const QJsonObject &object, const QString &key);
// The value when it is an array, else nothing.
std::optional<QJsonArray> list(const QJsonObject &object, const QString &key);
// The value when it is an object, else an empty object.
QJsonObject object(const QJsonObject &object, const QString &key);

} // namespace JsonValue
