#pragma once

#include "core/model/StoreRows.h"

#include <QJsonObject>

// A film on the user's list.
struct JXMyFavoriteObject
{
    StoreText name_vi;
    StoreText name_en;
    StoreText id_film;
    StoreText thumb; // poster address
    StoreText year;
    StoreText isSelect; // "1" when ticked in the library's edit mode; not stored

    // From a film of the service's favorite list.
    static JXMyFavoriteObject myFavoriteObjectFromObject(const QJsonObject &object);

    bool operator==(const JXMyFavoriteObject &) const = default;
};
