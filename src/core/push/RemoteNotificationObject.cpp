/*
 * Checks a raw push payload and reads its address and film ids. malformedReason is static and
 * stops at the first known field of the wrong type. The getters work on a constructed object and
 * never run that check, so a caller that wants a reason must ask malformedReason itself.
 */
#include "core/push/RemoteNotificationObject.h"

#include <QJsonArray>

#include <algorithm>

RemoteNotificationObject::RemoteNotificationObject(const QJsonValue &payload)
    : BaseObjectData(payload)
{
}

RemoteNotificationObject RemoteNotificationObject::fromVariantMap(const QVariantMap &payload)
{
    return RemoteNotificationObject(QJsonObject::fromVariantMap(payload));
}

QString RemoteNotificationObject::malformedReason(const QJsonObject &payload)
{
    // Absent and null both give no value, so {"url": null} passes the checks below while {"url":
    // 5} is refused.
    const auto present = [](const QJsonObject &object, const char *key) {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isNull() || value.isUndefined() ? std::optional<QJsonValue>() : value;
    };
    const auto isId = [](const QJsonValue &value) { return value.isString() || value.isDouble(); };
    if (const auto aps = present(payload, "aps"); aps && !aps->isObject())
        return QStringLiteral("\"aps\" must be an object");
    for (const char *key : { "url", "uri" }) {
        if (const auto address = present(payload, key); address && !address->isString())
            return QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key));
    }
    if (const auto ids = present(payload, "object_ids")) {
        if (!ids->isArray())
            return QStringLiteral("\"object_ids\" must be an array of film ids");
        const QJsonArray list = ids->toArray();
        // all_of holds for an empty array, so [] is well formed. Elements skip present(), so a
        // null among them is refused: [12, "a7"] passes, [12, null] does not.
        if (!std::all_of(list.begin(), list.end(), isId))
            return QStringLiteral("\"object_ids\" must hold only film ids (texts or numbers)");
    }
    if (const auto object = present(payload, "object")) {
        if (!object->isObject())
            return QStringLiteral("\"object\" must be an object");
        // A missing or null "filmId" is accepted, so {"object": {}} is well formed.
        if (const auto filmId = present(object->toObject(), "filmId"); filmId && !isId(*filmId))
            return QStringLiteral("\"object\".\"filmId\" must be a film id (a text or a number)");
    }
    return {};
}

std::optional<QString> RemoteNotificationObject::getUrl() const
{
    if (std::optional<QString> url = optionalText(QStringLiteral("url")))
        return url;
    return optionalText(QStringLiteral("uri"));
}

std::optional<QStringList> RemoteNotificationObject::getListFilmID() const
{
    // An array decides the answer even when it is empty: the result is then an empty list, not
    // nullopt, and "object" is not read.
    if (const std::optional<QJsonArray> ids = list(QStringLiteral("object_ids"))) {
        QStringList films;
        for (const QJsonValue &id : *ids)
            films.append(JsonValue::textForm(id));
        return films;
    }
    const QJsonObject object = JsonValue::object(m_objectDict, QStringLiteral("object"));
    if (const std::optional<QString> filmId
        = JsonValue::optionalText(object, QStringLiteral("filmId")))
        return QStringList { *filmId };
    return std::nullopt;
}
