/*
 * Reads one film out of either of two JSON shapes. Getters that serve both ask hasDetailShape() on
 * each call and then read inside "data" or at the top level, where the same fact may have another
 * key. Detail-only getters go through film(), which is an empty object for a flat record, so they
 * end in their defaults without a check of their own. The recent getters read the top level
 * whatever the shape, and two of them let a value set on the record win over the JSON.
 */
#include "core/model/DetailFilmObject.h"

#include "core/model/JXGetPath.h"
#include "core/model/ServiceText.h"

namespace {

const QString kData = QStringLiteral("data");

// One source serves all records. Being a static inside a function, it is built on first use, so it
// can be set or asked at any point of start-up.
std::function<bool()> &reviewModeSource()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

bool DetailFilmObject::hasDetailShape() const
{
    return m_objectDict.value(kData).isObject();
}

QJsonObject DetailFilmObject::film() const
{
    return m_objectDict.value(kData).toObject();
}

QString DetailFilmObject::filmText(const QString &key, const QString &fallback) const
{
    return JsonValue::text(film(), key, fallback);
}

QString DetailFilmObject::getID() const
{
    return hasDetailShape() ? filmText(QStringLiteral("id")) : text(QStringLiteral("id_film"));
}

QString DetailFilmObject::getFilmNameEN() const
{
    // The English name is under "name" in the detail shape but under "name_en" in the flat one,
    // while the Vietnamese key is the same in both.
    return hasDetailShape() ? filmText(QStringLiteral("name")) : text(QStringLiteral("name_en"));
}

QString DetailFilmObject::getFilmNameVI() const
{
    return hasDetailShape() ? filmText(QStringLiteral("name_vi")) : text(QStringLiteral("name_vi"));
}

QString DetailFilmObject::shareTitle() const
{
    QString vi = getFilmNameVI();
    QString en = getFilmNameEN();
    if (en.isEmpty())
        return vi;
    // Tested after the English name, so a one-letter Vietnamese name is still returned when there
    // is no English one. With "A" and "Up" the title is "Up"; with "A" and no English name it is
    // "A".
    if (vi.size() <= 1)
        return en;
    // Both names go in through one arg call, so a "%2" inside the first name is not replaced by
    // the second.
    return QStringLiteral("%1 - %2").arg(ServiceText::isolated(vi), ServiceText::isolated(en));
}

QString DetailFilmObject::getYear() const
{
    return hasDetailShape() ? filmText(QStringLiteral("year")) : text(QStringLiteral("year"));
}

QString DetailFilmObject::getCoverFilm() const
{
    if (hasDetailShape()) {
        const QJsonValue cover = film().value(QLatin1String("cover"));
        // A "cover" that is present but not an object gives an empty text and does not fall
        // through to "thumb". Only an absent or null one does, and "thumb" is then read at the top
        // level, beside "data".
        if (JsonValue::isPresent(cover))
            return cover.isObject() ? JXGetPath::getLinkImageFromArray(cover) : QString();
    }
    return text(QStringLiteral("thumb"));
}

int DetailFilmObject::getType() const
{
    // A flat record has no "type" to read here, so having an episode name is what marks a film
    // with episodes.
    if (!hasDetailShape())
        return JsonValue::isPresent(m_objectDict.value(QLatin1String("name_episode"))) ? 1 : 0;
    const QJsonObject data = film();
    const QJsonValue type = data.value(QLatin1String("type"));
    if (!JsonValue::isPresent(type))
        return 0;
    const QString kind = JsonValue::textForm(type);
    if (kind == QLatin1String("series"))
        return 1;
    // "tv_show" decides only when "type" is present with an empty text. A missing or null "type"
    // has already given 0, and any other kind, such as "movie", gives 0 below even with the flag
    // set.
    if (kind.isEmpty())
        return JsonValue::flag(data, QStringLiteral("tv_show")) ? 1 : 0;
    return 0;
}

QString DetailFilmObject::getRuntime() const
{
    return filmText(QStringLiteral("runtime"));
}

QString DetailFilmObject::getImdbRate() const
{
    return filmText(QStringLiteral("imdb_rate"));
}

QString DetailFilmObject::getImdbVote() const
{
    return filmText(QStringLiteral("imdb_votes"));
}

QString DetailFilmObject::getVietNameSubTitle() const
{
    return filmText(QStringLiteral("vietnamese_subtitle"));
}

QString DetailFilmObject::getEnglishSubTitle() const
{
    return filmText(QStringLiteral("english_subtitle"));
}

QString DetailFilmObject::getVoiceOver() const
{
    return filmText(QStringLiteral("voice_over"));
}

QString DetailFilmObject::getQuality() const
{
    return filmText(QStringLiteral("quality"));
}

QString DetailFilmObject::getDescription() const
{
    return filmText(QStringLiteral("description"));
}

QString DetailFilmObject::getPoster() const
{
    return JsonValue::text(JsonValue::object(film(), QStringLiteral("poster")),
                           QStringLiteral("320"));
}

QString DetailFilmObject::getmark() const
{
    return JsonValue::text(JsonValue::object(film(), QStringLiteral("rate_info")),
                           QStringLiteral("mark"));
}

QString DetailFilmObject::getTotalRate() const
{
    return JsonValue::text(JsonValue::object(film(), QStringLiteral("rate_info")),
                           QStringLiteral("total_rate"));
}

QString DetailFilmObject::getUserRate() const
{
    // A film without a "user_rate" mark reads as "0", not as an empty text, unlike getmark() and
    // getTotalRate().
    return JsonValue::text(JsonValue::object(film(), QStringLiteral("user_rate")),
                           QStringLiteral("mark"), QStringLiteral("0"));
}

QString DetailFilmObject::getRate() const
{
    return filmText(QStringLiteral("rate"), QStringLiteral("0"));
}

QString DetailFilmObject::getTotalComment() const
{
    return filmText(QStringLiteral("total_comment"), QStringLiteral("0"));
}

bool DetailFilmObject::isFavourited() const
{
    return JsonValue::flag(film(), QStringLiteral("user_favourite"));
}

bool DetailFilmObject::isTVshow() const
{
    // Reads the flag alone, so it can differ from getType(): with "type" "movie" and the flag set,
    // this is true while getType() gives 0.
    return JsonValue::flag(film(), QStringLiteral("tv_show"));
}

bool DetailFilmObject::isSeason() const
{
    return JsonValue::flag(film(), QStringLiteral("season"));
}

bool DetailFilmObject::checkRegisterNotification() const
{
    return JsonValue::flag(film(), QStringLiteral("notification"));
}

std::optional<QJsonArray> DetailFilmObject::getGenre() const
{
    return JsonValue::list(film(), QStringLiteral("genre"));
}

std::optional<QJsonArray> DetailFilmObject::getListSuggestion() const
{
    return JsonValue::list(film(), QStringLiteral("suggestion"));
}

std::optional<QString> DetailFilmObject::getLinkTrailerBase() const
{
    return JsonValue::optionalText(film(), QStringLiteral("base_link_trailer"));
}

QString DetailFilmObject::getLinkTrailer() const
{
    if (const std::optional<QString> base = getLinkTrailerBase())
        return *base;
    const std::optional<QJsonArray> links = JsonValue::list(film(), QStringLiteral("link_trailer"));
    // Only the first link is looked at: if it is not an object the result is empty, even when
    // later ones are usable.
    if (!links || links->isEmpty() || !links->first().isObject())
        return {};
    return JsonValue::text(links->first().toObject(), QStringLiteral("url"));
}

QString DetailFilmObject::getRecentEpisoderID() const
{
    return text(QStringLiteral("id_episode"));
}

QString DetailFilmObject::getRecentTimeSave() const
{
    return text(QStringLiteral("timeSave"));
}

QString DetailFilmObject::getRecentIDSeason() const
{
    return text(QStringLiteral("id_season"));
}

QString DetailFilmObject::getCurrentSeasonIndex() const
{
    // A season set on the record wins even when its text is empty; "name_season" is read only
    // while none is set.
    return m_currentSeason ? *m_currentSeason : text(QStringLiteral("name_season"));
}

QString DetailFilmObject::getNameCurrentEpsiode() const
{
    return m_currentEpisodeName ? *m_currentEpisodeName : text(QStringLiteral("name_episode"));
}

bool DetailFilmObject::isReview() const
{
    const std::function<bool()> &source = reviewModeSource();
    // The source is asked on every call, so a change of mode shows at once. The test comes first
    // because calling an empty std::function throws.
    return source ? source() : false;
}

void DetailFilmObject::setReviewModeSource(std::function<bool()> source)
{
    // Replaces the source for every record, existing ones included; an empty function brings
    // isReview() back to false.
    reviewModeSource() = std::move(source);
}
