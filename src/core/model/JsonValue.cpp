/*
 * Turns a JSON value of uncertain type into a bool, text or int by switching on its actual type,
 * with texts parsed by hand. The getters at the end look a key up in an object and hand the result
 * to these conversions. A missing key comes back from Qt as undefined, so it takes the default
 * branches or fails isPresent. Nothing here keeps state.
 */
#include "core/model/JsonValue.h"

#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

namespace JsonValue {

bool textReadsTrue(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    // Zeros are skipped so that the first significant character decides: "-05" reaches 5 and is
    // true, "00" runs out and is false, and "0.5" stops at the point and is also false.
    while (i < n && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= n)
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T')
        || c == QLatin1Char('t') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

bool readsTrue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String:
        return textReadsTrue(value.toString());
    default:
        return false;
    }
}

QString numberText(double number)
{
    // The bound lies just under 2^53, where whole doubles are still exact, and it keeps the cast
    // to qint64 in range. Other numbers take the shortest form that reads back as the same double.
    if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

int textIntegerValue(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accumulated as a negative number so that the 32-bit minimum fits.
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    qint64 result = 0;
    for (; i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        result = result * 10 - (text.at(i).unicode() - '0');
        // Checked after each digit, so result stops at most one step past the 32-bit range and
        // qint64 cannot overflow on a long run of digits.
        if (result < lowest)
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    if (negative)
        return static_cast<int>(result);
    // 2147483648 without a minus passes the check above, being the size of the minimum, and is
    // brought down to 2147483647 here.
    return static_cast<int>(-result > highest ? highest : -result);
}

int integerValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // NaN fails both comparisons below and would reach the cast, which is undefined for it. It
        // is undefined outside the range of int too, hence the clamps first.
        if (std::isnan(number))
            return 0;
        if (number >= static_cast<double>(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (number <= static_cast<double>(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return static_cast<int>(number); // truncates toward zero
    }
    case QJsonValue::String:
        return textIntegerValue(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

QJsonValue raw(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return isPresent(value) ? value : QJsonValue(QJsonValue::Undefined);
}

QString text(const QJsonObject &object, const QString &key, const QString &fallback)
{
    const QJsonValue value = object.value(key);
    // A present empty text is returned as it is; the fallback stands in only for null or a missing
    // key.
    return isPresent(value) ? textForm(value) : fallback;
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!isPresent(value))
        return std::nullopt;
    return textForm(value);
}

bool flag(const QJsonObject &object, const QString &key)
{
    return readsTrue(object.value(key));
}

int integer(const QJsonObject &object, const QString &key)
{
    return integerValue(object.value(key));
}

std::optional<QJsonArray> list(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Tested before toArray(), which gives an empty array for other types and would hide the
    // difference between an empty list and none.
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

QJsonObject object(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject();
}

} // namespace JsonValue
