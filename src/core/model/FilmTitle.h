#pragma once

#include <QString>

// The title of a film, and of one of its episodes, wherever it shows (the film page,
// the player's bar, the recents, the downloads): built here only, so every screen
// leaves out the same parts. A part the service left empty goes with its separator,
// never written as a dangling " - ", "()" or ": ". Service texts are isolated
// (ServiceText), so a right-to-left name cannot turn the separators.
namespace FilmTitle {

// "English - Vietnamese (year)"; either name alone when the other is empty, and
// "(year)" only when there is a year.
QString names(const QString &english, const QString &vietnamese, const QString &year = {});

// The names followed by ": S<season>, <episode>" for a series' episode (a season
// number above 0), or by ": <episode>"; an empty episode name is left out too.
QString withEpisode(const QString &english, const QString &vietnamese, const QString &year,
                    int season, const QString &episode);

} // namespace FilmTitle
