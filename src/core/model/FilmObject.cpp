/*
 * Answers questions about a film from its JSON object, turning values into text on each call
 * rather than keeping them. The two picture getters share imageByWidth and differ only in the key
 * they read and the order of widths they prefer.
 */
#include "core/model/FilmObject.h"

std::optional<QString> FilmObject::getFilmID() const
{
    return optionalText(QStringLiteral("id"));
}

QString FilmObject::getFilmNameEN() const
{
    return text(QStringLiteral("name"));
}

QString FilmObject::getFilmNameVI() const
{
    return text(QStringLiteral("name_vi"));
}

QString FilmObject::getYear() const
{
    return text(QStringLiteral("year"));
}

QString FilmObject::imageByWidth(const QJsonValue &images,
                                 std::initializer_list<QLatin1String> widths)
{
    if (!images.isObject())
        return {};
    const QJsonObject byWidth = images.toObject();
    // The caller's order is the preference, not the size. For a poster with "480" and "original",
    // getPoster asks for 320, then 480, and stops there.
    for (const QLatin1String &width : widths) {
        const QJsonValue address = byWidth.value(width);
        if (JsonValue::isPresent(address))
            return JsonValue::textForm(address);
    }
    return {};
}

QString FilmObject::getPoster() const
{
    return imageByWidth(m_objectDict.value(QLatin1String("poster")),
                        { QLatin1String("320"), QLatin1String("480"), QLatin1String("640"),
                          QLatin1String("960"), QLatin1String("original") });
}

// Prefers the original, unlike getPoster, which tries it last. A cover that offers only "480"
// gives an empty text.
QString FilmObject::getCoverFilm() const
{
    return imageByWidth(m_objectDict.value(QLatin1String("cover")),
                        { QLatin1String("original"), QLatin1String("320"), QLatin1String("640"),
                          QLatin1String("960") });
}

int FilmObject::getFilmType() const
{
    const QJsonValue type = m_objectDict.value(QLatin1String("type"));
    // Presence is tested first, so an absent type is never turned into text and counts as 1.
    return JsonValue::isPresent(type) && JsonValue::textForm(type) == QLatin1String("movie") ? 0
                                                                                             : 1;
}

QString FilmObject::getTotalEpisode() const
{
    return text(QStringLiteral("total_episode"), QStringLiteral("0"));
}
