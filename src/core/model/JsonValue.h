#pragma once

#include <QJsonValue>
#include <QString>

// Readings of loosely typed JSON values shared by the records and the API client.
namespace JsonValue {

// A text read as a truth value: after leading spaces, a sign and zeros, the first
// character is Y, y, T, t or a digit 1 to 9.
bool textReadsTrue(const QString &text);

// JSON true, a non-zero number, or a text that reads as true. Null and absent are false.
bool readsTrue(const QJsonValue &value);

// A number as the service writes it: whole numbers without a fraction or grouping.
QString numberText(double number);

} // namespace JsonValue
