/*
 * Keeps one JSON object of an answer and works out its state once, at construction; later reads go
 * back to the kept object.
 */
#include "core/model/BaseObjectData.h"

#include <QJsonDocument>

// The state is computed from the member m_objectDict, so the class must keep declaring that member
// before m_objectState.
BaseObjectData::BaseObjectData(const QJsonValue &objectDict)
    : m_objectDict(objectDict.toObject())
    , m_objectState(stateOf(m_objectDict))
{
}

bool BaseObjectData::stateOf(const QJsonObject &objectDict)
{
    const QJsonValue code = objectDict.value(QLatin1String("error_code"));
    return !JsonValue::isPresent(code) || JsonValue::integerValue(code) == 0;
}

QJsonValue BaseObjectData::objectForKey(const QString &key) const
{
    return JsonValue::raw(m_objectDict, key);
}

QJsonValue BaseObjectData::getObjectMessage() const
{
    return objectForKey(QStringLiteral("message"));
}

QString BaseObjectData::description() const
{
    // The JSON goes in last: a "%1" inside it would be taken as a place marker by any later arg
    // call.
    return QStringLiteral("<%1: 0x%2> \"%3\"")
        .arg(QLatin1String(className()))
        .arg(quintptr(this), 0, 16)
        .arg(QString::fromUtf8(QJsonDocument(m_objectDict).toJson(QJsonDocument::Compact)));
}
