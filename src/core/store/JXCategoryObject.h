#pragma once

#include "core/model/StoreRows.h"

// A genre of the cached genre list.
struct JXCategoryObject
{
    StoreText id_category;
    StoreText thumb; // image address
    StoreText name; // English
    StoreText name_vi;

    bool operator==(const JXCategoryObject &) const = default;
};
