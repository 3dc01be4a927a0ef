/*
 * Turns recent and favorite records into key-to-text maps, recents by the keys of recentKeys() and
 * favorites by a fixed list.
 */
#include "core/store/JXConvertObjectHelper.h"

#include "core/model/JXMyRecentObject.h"
#include "core/store/JXMyFavoriteObject.h"

QVariantMap JXConvertObjectHelper::convertMyRecentObjectToDictionary(const JXMyRecentObject &recent)
{
    QVariantMap dict;
    for (const QString &key : JXMyRecentObject::recentKeys()) {
        if (const auto value = recent.field(key))
            dict.insert(key, *value);
    }
    return dict;
}

QVariantMap
JXConvertObjectHelper::convertMyFavoriteObjectToDictionary(const JXMyFavoriteObject &favorite)
{
    QVariantMap dict;
    const auto put = [&dict](const char *key, const StoreText &value) {
        // Tests for a value, not for text: a set but empty field is still inserted as "".
        if (value)
            dict.insert(QLatin1String(key), *value);
    };
    put("id_episode", favorite.id_film);
    put("name_en", favorite.name_en);
    put("name_vi", favorite.name_vi);
    put("thumb", favorite.thumb);
    return dict;
}
