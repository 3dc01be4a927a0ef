// The store operations that take and give records, over the row operations.
#include "core/store/JXDatabaseHelper.h"

#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"

#include <QJsonObject>

namespace {

// Builds the film row from a detail. Both the film save and the episode save below go through it,
// so they write the same values for the same detail.
JXFilmObject filmOfDetail(const DetailFilmObject &detail)
{
    JXFilmObject film;
    film.id_film = detail.getID();
    film.name_vi = detail.getFilmNameVI();
    film.name_en = detail.getFilmNameEN();
    film.thumbImage = detail.getPoster();
    film.year = detail.getYear();
    film.kindFilm = detail.isTVshow() ? QStringLiteral("1") : QStringLiteral("0");
    // Counts the entries of the detail's list, with "0" when there is no list. It is a plain count
    // and does not tell a movie from a series with one season.
    film.countSeason = QString::number(detail.listFilm() ? detail.listFilm()->size() : 0);
    film.imageCover = detail.getCoverFilm();
    return film;
}

} // namespace

// Goes through the row overload, so the film must already be stored for anything to be written.
bool JXDatabaseHelper::saveOneEpisode(const JXEpisodeObject &episode, const JXFilmObject &film)
{
    return saveOneEpisode(episode.toRow(), film);
}

// Here the film comes from the detail and is stored along with the episode, so it needs no row
// beforehand. Whether the film has seasons is taken from the detail, not from the episode.
bool JXDatabaseHelper::saveOneEpisode(const JXEpisodeObject &episode,
                                      const DetailFilmObject &detail)
{
    EpisodeRow row = episode.toRow();
    // The id and names set here replace those from toRow, so they are what saveDetailEpisode sees.
    row.id_episode = episode.getID();
    row.name_vi = episode.getName();
    row.name_en = QString(QLatin1String(""));
    return saveDetailEpisode(row, filmOfDetail(detail), detail.isSeason(), detail.currentSeason());
}

// Returns the film as it was written, so the caller can go on with it without reading it back;
// nothing means that the write failed.
std::optional<JXFilmObject> JXDatabaseHelper::saveDetailFilm(const DetailFilmObject &detail)
{
    const JXFilmObject film = filmOfDetail(detail);
    if (!saveDetailFilm(film))
        return std::nullopt;
    return film;
}

// Null when the episode has no row. It is also handed on as a plain function pointer to the list
// builders below, so it has to stay static with this signature.
std::shared_ptr<JXEpisodeObject> JXDatabaseHelper::getOneEpisodeFromEpID(const QString &episodeId)
{
    const std::optional<EpisodeRow> row = getOneEpisodeRowFromEpID(episodeId);
    return row ? JXEpisodeObject::fromRow(*row) : nullptr;
}

std::shared_ptr<JXEpisodeObject> JXDatabaseHelper::getOneEpisodeFromEpsode(const EpisodeRow &row)
{
    return JXEpisodeObject::fromRow(row);
}

// The records carry the finished flag as getAllDownloadingRows worked it out, which may differ
// from the stored one.
RecordList<JXEpisodeObject> JXDatabaseHelper::getAllDownloading()
{
    RecordList<JXEpisodeObject> records;
    for (const EpisodeRow &row : getAllDownloadingRows())
        records.append(JXEpisodeObject::fromRow(row));
    return records;
}

// The builder is given the lookup as a callback, so the episode model can ask for stored rows
// without knowing the store.
std::optional<RecordList<JXEpisodeObject>>
JXDatabaseHelper::createEpisodeListFromListDict(const QJsonValue &list)
{
    return JXEpisodeObject::createListDataFromListDict(list, &getOneEpisodeFromEpID);
}

// Nothing when the episode names no film, and equally when that film has no row.
std::optional<JXFilmObject> JXDatabaseHelper::filmOfEpisode(const JXEpisodeObject &episode)
{
    if (!episode.filmId())
        return std::nullopt;
    return getFilmFromFilmID(*episode.filmId());
}

// The completion runs on the calling thread, after the list call has returned and before this
// method does. The film's recent entry is passed as null when there is none.
void JXDatabaseHelper::createListFilmWithCompleteBlock(DetailFilmObject &film,
                                                       const std::function<void()> &complete)
{
    film.createListFilmWithRecent(getMyRecentWithRecentId(film.getID()), &getOneEpisodeFromEpID);
    // Calling an empty std::function throws, so a caller without a completion is let through here.
    if (complete)
        complete();
}

std::optional<QList<RecordList<JXEpisodeObject>>>
JXDatabaseHelper::createListFilmDownloadedWithFilmID(const QString &filmId)
{
    return DetailFilmObject::seasonsOfDownloadedRows(getAllEpisodeRowsFromFilmId(filmId));
}

// Copies by column name, so a column added to kRecentColumns is carried over here and in
// recentObjectOf without further edits, provided the record knows a field of that name.
RecentRow JXDatabaseHelper::recentRowOf(const JXMyRecentObject &recent)
{
    RecentRow row;
    for (const RecentColumn &column : kRecentColumns)
        row.*column.field = recent.field(QLatin1String(column.name));
    return row;
}

std::shared_ptr<JXMyRecentObject> JXDatabaseHelper::recentObjectOf(const RecentRow &row)
{
    QJsonObject present;
    for (const RecentColumn &column : kRecentColumns) {
        // An unset column is left out of the object instead of being written as an empty string,
        // so the record can still tell missing from empty.
        if (const StoreText &value = row.*column.field)
            present.insert(QLatin1String(column.name), *value);
    }
    return JXMyRecentObject::myRecentObjectFromObject(present);
}

bool JXDatabaseHelper::addOneMyRecentWithEpObject(const JXMyRecentObject &recent,
                                                  RecentSource source)
{
    return addOneMyRecent(recentRowOf(recent), source);
}

RecordList<JXMyRecentObject> JXDatabaseHelper::getAllMyRecent()
{
    RecordList<JXMyRecentObject> records;
    for (const RecentRow &row : getAllMyRecentRows())
        records.append(recentObjectOf(row));
    return records;
}

// Null when the film has no recent row, which createListFilmWithCompleteBlock passes on as it is.
std::shared_ptr<JXMyRecentObject> JXDatabaseHelper::getMyRecentWithRecentId(const QString &filmId)
{
    const std::optional<RecentRow> row = getMyRecentRowWithRecentId(filmId);
    return row ? recentObjectOf(*row) : nullptr;
}
