#pragma once

#include "core/model/StoreRows.h"

// A film as stored on the device: the summary an episode row hangs under.
struct JXFilmObject
{
    StoreText id_film;
    StoreText name_en;
    StoreText name_vi;
    StoreText thumbImage; // poster address
    StoreText year;
    StoreText kindFilm; // "1" for a TV show
    StoreText countSeason; // number of seasons, "%d"
    StoreText imageCover;

    bool operator==(const JXFilmObject &) const = default;
};
