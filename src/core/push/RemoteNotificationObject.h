#pragma once

#include "core/model/BaseObjectData.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

// A push payload: "aps" (the platform part), "url" or "uri" (an address to open),
// "object_ids" (the films it is about) or "object" with one "filmId".
class RemoteNotificationObject : public BaseObjectData
{
public:
    RemoteNotificationObject() = default;
    explicit RemoteNotificationObject(const QJsonValue &payload);
    static RemoteNotificationObject fromVariantMap(const QVariantMap &payload);

    // Why a payload is malformed (a known field of the wrong type), or empty when it
    // is well formed. Null fields count as absent.
    static QString malformedReason(const QJsonObject &payload);

    // "url" when present, else "uri" when present, else nothing.
    std::optional<QString> getUrl() const;
    // "object_ids" when it is an array; else "object"."filmId" as a one-element
    // list; else nothing.
    std::optional<QStringList> getListFilmID() const;

protected:
    const char *className() const override { return "RemoteNotificationObject"; }
};
