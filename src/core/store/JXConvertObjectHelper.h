#pragma once

#include <QVariantMap>

class JXMyRecentObject;
struct JXMyFavoriteObject;

// The dictionaries the list-sync calls send for a recent and a favorite record.
class JXConvertObjectHelper
{
public:
    // Every recent key whose field is set, with its text; unset fields are left out.
    static QVariantMap convertMyRecentObjectToDictionary(const JXMyRecentObject &recent);
    // {"id_episode": film id, "name_en", "name_vi", "thumb"}; unset fields are left out.
    // The service keeps the film id under "id_episode".
    static QVariantMap convertMyFavoriteObjectToDictionary(const JXMyFavoriteObject &favorite);
};
