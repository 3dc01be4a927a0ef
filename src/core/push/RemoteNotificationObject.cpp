#include "RemoteNotificationObject.h"

RemoteNotificationObject::RemoteNotificationObject(const QJsonValue &payload)
    : BaseObjectData(payload)
{
}

RemoteNotificationObject RemoteNotificationObject::fromVariantMap(const QVariantMap &payload)
{
    return RemoteNotificationObject(QJsonObject::fromVariantMap(payload));
}

std::optional<QString> RemoteNotificationObject::getUrl() const
{
    if (std::optional<QString> url = optionalText(QStringLiteral("url")))
        return url;
    return optionalText(QStringLiteral("uri"));
}

std::optional<QStringList> RemoteNotificationObject::getListFilmID() const
{
    if (const std::optional<QJsonArray> ids = list(QStringLiteral("object_ids"))) {
        QStringList films;
        for (const QJsonValue &id : *ids)
            films.append(JsonValue::textForm(id));
        return films;
    }
    const QJsonObject object = JsonValue::object(m_objectDict, QStringLiteral("object"));
    if (const std::optional<QString> filmId = JsonValue::optionalText(object, QStringLiteral("filmId")))
        return QStringList { *filmId };
    return std::nullopt;
}
