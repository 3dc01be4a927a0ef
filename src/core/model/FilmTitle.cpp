/*
 * Joins the parts of a title that are not empty, so that a separator appears only between two
 * parts. withEpisode builds on names and adds the season and episode after it.
 */
#include "core/model/FilmTitle.h"

#include "core/model/ServiceText.h"

#include <QStringList>

namespace FilmTitle {

QString names(const QString &english, const QString &vietnamese, const QString &year)
{
    QStringList present;
    for (const QString *name : { &english, &vietnamese })
        if (!name->isEmpty())
            present << ServiceText::isolated(*name);
    // Joining one name adds no separator, and joining none gives an empty line, which the year
    // then fills alone.
    QString line = present.join(QStringLiteral(" - "));
    if (!year.isEmpty()) {
        const QString shown = QStringLiteral("(%1)").arg(ServiceText::isolated(year));
        line = line.isEmpty() ? shown : line + QLatin1Char(' ') + shown;
    }
    return line;
}

QString withEpisode(const QString &english, const QString &vietnamese, const QString &year,
                    int season, const QString &episode)
{
    QStringList parts;
    if (season > 0)
        parts << QStringLiteral("S%1").arg(season);
    if (!episode.isEmpty())
        parts << ServiceText::isolated(episode);
    const QString film = names(english, vietnamese, year);
    const QString rest = parts.join(QStringLiteral(", "));
    // At most one side has text here, so joining them returns it without ": ". Season 2 and
    // "Pilot" without a film give "S2, Pilot".
    if (film.isEmpty() || rest.isEmpty())
        return film + rest;
    return film + QStringLiteral(": ") + rest;
}

} // namespace FilmTitle
