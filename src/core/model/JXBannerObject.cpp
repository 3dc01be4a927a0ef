/*
 * Copies five keys of a banner's JSON object into a plain record; a value that is not an object is
 * read as an empty object, so it still gives a record.
 */
#include "core/model/JXBannerObject.h"

#include "core/model/JsonValue.h"

JXBannerObject JXBannerObject::bannerFromObject(const QJsonValue &banner)
{
    const QJsonObject object = banner.toObject();
    JXBannerObject record;
    record.setIdBanner(JsonValue::text(object, QStringLiteral("id")));
    record.setImage(JsonValue::text(object, QStringLiteral("image")));
    record.setSchema(JsonValue::text(object, QStringLiteral("schema")));
    record.setUrl(JsonValue::text(object, QStringLiteral("url")));
    record.setVideo(JsonValue::text(object, QStringLiteral("video")));
    return record;
}
