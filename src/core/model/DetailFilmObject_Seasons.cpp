// The seasons of a film and where the user stopped.
#include "core/model/DetailFilmObject.h"

#include "core/base/Logging.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"

#include <algorithm>

namespace {

// Beyond this a stored season index is taken as damaged: one bad index from the
// service must not lay out millions of empty seasons.
constexpr int kMaxSeasons = 1000;

// ASCII digits only. QChar::isDigit also accepts the digits of other scripts, and naturalLess
// needs runs whose code unit order is their numeric order.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Orders names with each run of digits compared as a number, so "Ep 2" comes before "Ep 10".
// Numbers are never converted, so a run of any length works without overflow. "Ep 02" and "Ep 2"
// are equal here: neither is less than the other.
bool DetailFilmObject::naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            // Leading zeros are skipped, but the last digit of a run stays, so "00" still compares
            // as "0".
            while (i < a.size() - 1 && a.at(i) == u'0' && isDigit(a.at(i + 1)))
                ++i;
            while (j < b.size() - 1 && b.at(j) == u'0' && isDigit(b.at(j + 1)))
                ++j;
            qsizetype endA = i;
            while (endA < a.size() && isDigit(a.at(endA)))
                ++endA;
            qsizetype endB = j;
            while (endB < b.size() && isDigit(b.at(endB)))
                ++endB;
            // Without leading zeros the longer run is the larger number: "2" against "10" is
            // decided by 1 < 2. Only runs of equal length need the digit by digit comparison
            // below.
            if (endA - i != endB - j)
                return endA - i < endB - j;
            const int order
                = QStringView(a).sliced(i, endA - i).compare(QStringView(b).sliced(j, endB - j));
            if (order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // At least one text is used up here, so this is true only when a ended first: "Ep" sorts
    // before "Ep 1".
    return a.size() - i < b.size() - j;
}

// Builds the seasons from the detail answer and picks the season and episode to resume. stored
// supplies the device's copies of known episodes. Without an episodes array the list is still set,
// if only to an empty one.
void DetailFilmObject::createListFilmWithRecent(const std::shared_ptr<JXMyRecentObject> &recent,
                                                const JXEpisodeObject::StoredEpisode &stored)
{
    if (!m_listFilm)
        m_listFilm = QList<Season>();
    // Without a recent these three are cleared, so nothing from an earlier call remains; the
    // season may then be chosen in the loop below.
    m_currentSeason = recent ? recent->id_season() : std::nullopt;
    m_duration = recent ? recent->duration() : std::nullopt;
    m_lastDuration = recent ? recent->lastDuration() : std::nullopt;

    const QJsonValue episodes = film().value(QLatin1String("episodes"));
    if (hasDetailShape() && episodes.isArray()) {
        const QJsonArray seasons = episodes.toArray();
        const qsizetype last = seasons.size() - 1;
        // The film owns its episodes through m_listFilm, so a strong pointer back would form a
        // cycle and neither would be freed.
        const std::weak_ptr<DetailFilmObject> self = weak_from_this();
        for (qsizetype i = 0; i < seasons.size(); ++i) {
            // An element without episodes still takes its place, so a stored season
            // index keeps pointing at the right season.
            Season season;
            const QJsonValue contents = seasons.at(i).toObject().value(QLatin1String("contents"));
            if (contents.isArray() && !contents.toArray().isEmpty())
                season = JXEpisodeObject::createListDataFromListDict(contents, stored)
                             .value_or(Season());
            // With nothing watched yet, the start is the first episode of the last season: index
            // "2" of three seasons. If that last season is empty, m_currentSeason stays unset and
            // currentSeasonEpisodes falls back to season 0.
            if (!recent && i == last && !season.isEmpty()) {
                m_currentSeason = QString::number(i);
                m_currentEpisodeObject = season.first();
            }
            for (const std::shared_ptr<JXEpisodeObject> &episode : std::as_const(season)) {
                // The episode is matched by id in every season, whatever season index the recent
                // holds. Should an id occur twice, the later one wins.
                if (recent && recent->id_episode() && episode->getID() == *recent->id_episode())
                    m_currentEpisodeObject = episode;
                episode->setDetailFilmObject(self);
            }
            m_listFilm->append(season);
        }
    }
}

// Groups the downloaded rows by season index, each season in natural order of the Vietnamese name.
// Downloads in seasons 0 and 2 give three seasons with the middle one empty, so a position in the
// list is still the season index.
std::optional<QList<DetailFilmObject::Season>>
DetailFilmObject::seasonsOfDownloadedRows(const QList<EpisodeRow> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    RecordList<JXEpisodeObject> downloaded;
    std::optional<int> top;
    for (const EpisodeRow &row : rows) {
        if (!row.isDownloaded || !JsonValue::textReadsTrue(*row.isDownloaded))
            continue;
        const int season = JsonValue::textIntegerValue(row.id_season.value_or(QString()));
        // This must come before top is raised, because top sets the size of the list. The largest
        // index accepted is 999, which gives 1000 seasons.
        if (season >= kMaxSeasons) {
            qCWarning(lcModel).noquote() << "ERROR: season index out of range:" << season
                                         << "episode" << row.id_episode.value_or(QString());
            continue;
        }
        // Seeded with the first season seen rather than 0, so top can stay negative: rows only in
        // season -1 give a size of 0.
        top = std::max(top.value_or(season), season);
        downloaded.append(JXEpisodeObject::fromRow(row));
    }
    // Sorting once before the split is enough, since appending keeps the order within each season.
    // The stable sort leaves equal names in row order.
    std::stable_sort(downloaded.begin(), downloaded.end(), [](const auto &a, const auto &b) {
        return naturalLess(a->name_vi().value_or(QString()), b->name_vi().value_or(QString()));
    });
    // No downloaded episode gives one empty season; only negative seasons give none.
    QList<Season> seasons(std::max(top.value_or(0) + 1, 0));
    for (const std::shared_ptr<JXEpisodeObject> &episode : std::as_const(downloaded)) {
        // fromRow copied id_season from the row, so this reads the same number that went into top
        // and the index stays below seasons.size().
        const int season = JsonValue::textIntegerValue(episode->id_season().value_or(QString()));
        if (season >= 0)
            seasons[season].append(episode);
    }
    return seasons;
}

// An index out of range or an unset list gives nothing, while a season without episodes gives an
// empty list. The list is a copy, but its pointers lead to the same episode records.
std::optional<DetailFilmObject::Season> DetailFilmObject::seasonAt(int index) const
{
    if (!m_listFilm || index < 0 || index >= m_listFilm->size())
        return std::nullopt;
    return m_listFilm->at(index);
}

// An unset current season is read as season 0.
std::optional<DetailFilmObject::Season> DetailFilmObject::currentSeasonEpisodes() const
{
    return seasonAt(m_currentSeason ? JsonValue::textIntegerValue(*m_currentSeason) : 0);
}

// Null when either index is out of range; seasonAt has already checked the season.
std::shared_ptr<JXEpisodeObject> DetailFilmObject::episodeAt(int season, int episode) const
{
    const std::optional<Season> episodes = seasonAt(season);
    if (!episodes || episode < 0 || episode >= episodes->size())
        return nullptr;
    return episodes->at(episode);
}
