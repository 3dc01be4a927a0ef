#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Fixtures are JSON text with single quotes standing for double quotes (test
// sources stay free of escapes); "absent" stands for a missing key.
inline QByteArray jsonText(QByteArray text)
{
    return text.replace('\'', '"');
}

inline QJsonValue jsonValue(const QByteArray &text)
{
    if (text == "absent")
        return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson("{\"v\":" + jsonText(text) + "}")
        .object()
        .value(QLatin1String("v"));
}

// An object holding the value under key, or without the key for "absent".
inline QJsonObject objectWith(const QString &key, const QByteArray &valueText)
{
    QJsonObject object;
    const QJsonValue value = jsonValue(valueText);
    if (!value.isUndefined())
        object.insert(key, value);
    return object;
}

inline QJsonObject jsonObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(jsonText(text)).object();
}
