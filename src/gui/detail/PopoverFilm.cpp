#include "gui/detail/PopoverFilm.h"

namespace {

// Read and written on the GUI thread only.
QString &lastFilm()
{
    static QString id;
    return id;
}

} // namespace

QString PopoverFilm::lastFilmId()
{
    return lastFilm();
}

void PopoverFilm::setLastFilmId(const QString &filmId)
{
    lastFilm() = filmId;
}
