#include "core/store/JXMyFavoriteObject.h"

#include "core/device/DeviceHelper.h"
#include "core/model/JsonValue.h"

JXMyFavoriteObject JXMyFavoriteObject::myFavoriteObjectFromObject(const QJsonObject &object)
{
    JXMyFavoriteObject favorite;
    favorite.id_film = JsonValue::optionalText(object, QStringLiteral("id"));
    favorite.name_en = JsonValue::optionalText(object, QStringLiteral("name"));
    favorite.name_vi = JsonValue::optionalText(object, QStringLiteral("name_vi"));

    // "released" is either a bare year or a date whose year starts at the eighth character.
    if (const StoreText released = JsonValue::optionalText(object, QStringLiteral("released"))) {
        if (released->size() >= 7)
            favorite.year = released->mid(7);
        else if (released->size() == 4 || released->size() == 5)
            favorite.year = *released;
    }

    const QJsonValue poster = object.value(QLatin1String("poster"));
    if (poster.isObject()) {
        const QString width
            = DeviceHelper::isDeviceIPad() ? QStringLiteral("640") : QStringLiteral("480");
        // A missing width leaves the thumb unset rather than a bogus address.
        favorite.thumb = JsonValue::optionalText(poster.toObject(), width);
    }
    return favorite;
}
