#pragma once

#include <QString>

// The film whose detail was last opened in the tablet's popover: signing in from the
// popover reopens it.
class PopoverFilm
{
public:
    static QString lastFilmId();
    static void setLastFilmId(const QString &filmId);
};
