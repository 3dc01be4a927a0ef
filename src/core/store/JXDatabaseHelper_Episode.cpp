// Films, episodes and their download state; the launch reset and the logout wipe.
#include "core/store/JXDatabaseHelper.h"

#include "core/base/DataRoot.h"
#include "core/base/DownloadPath.h"
#include "core/base/Logging.h"
#include "core/device/DeviceHelper.h"
#include "core/model/JsonValue.h"
#include "core/store/StoreSql.h"

#include <QList>
#include <QStringList>

#include <algorithm>

using namespace StoreSql;

namespace {

// The list is joined once, on the first call. It comes from the same table readEpisode walks, so a
// SELECT built from it returns the columns in the order the reader expects.
const QString &episodeColumnList()
{
    static const QString list = columnList(kEpisodeColumns);
    return list;
}

// The query must stand on a row selected through episodeColumnList; columns named by hand in
// another order would land in the wrong fields.
EpisodeRow readEpisode(const QSqlQuery &query)
{
    return readRow<EpisodeRow>(query, kEpisodeColumns);
}

// The loop advances before it reads, so the query must be freshly executed; a row already stepped
// onto would be skipped.
QList<EpisodeRow> readEpisodes(QSqlQuery &query)
{
    QList<EpisodeRow> rows;
    while (query.next())
        rows.append(readEpisode(query));
    return rows;
}

// A column without a value reads as false; the null test also guards the dereference.
bool readsTrue(const StoreText &text)
{
    return text && JsonValue::textReadsTrue(*text);
}

// A query that fails gives the same answer as a film without a row.
bool filmRowExists(const QString &filmId)
{
    QSqlQuery query = prepare(QStringLiteral("SELECT 1 FROM Film WHERE id_film = ?"));
    query.addBindValue(filmId);
    return exec(query) && query.next();
}

// Whether the film has seasons, for a row written from a film summary. The summary
// only counts the detail's season list, which holds one entry for a movie too, so the
// flag a row already has (written from the film's detail, which knows) stays.
QString seasonFlagOf(const QString &episodeId, const JXFilmObject &film)
{
    QSqlQuery query = prepare(QStringLiteral("SELECT season FROM Episode WHERE id_episode = ?"));
    query.addBindValue(episodeId);
    // The test is on presence, not on truth: a stored "0" is returned as it is, and only a missing
    // row or a NULL flag falls through to the count.
    if (exec(query) && query.next()) {
        if (const StoreText stored = text(query, 0))
            return *stored;
    }
    // One season is not enough, as a movie counts one too: "1" gives "0", while "3" gives "1".
    return JsonValue::textIntegerValue(film.countSeason.value_or(QString())) > 1
        ? QStringLiteral("1")
        : QStringLiteral("0");
}

// Writes the whole film in one statement. Unlike an episode's write, the update has no rule per
// column: a value the film lacks replaces the stored one as well.
bool upsertFilm(const JXFilmObject &film)
{
    if (!film.id_film) {
        qCWarning(lcStore) << "ERROR: a film without an id is not stored";
        return false;
    }
    QSqlQuery query = prepare(
        QStringLiteral("INSERT INTO Film (id_film, name_vi, name_en, thumb, year, kindFilm, "
                       "countSeason, imageCover)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
                       " ON CONFLICT (id_film) DO UPDATE SET name_vi = excluded.name_vi,"
                       " name_en = excluded.name_en, thumb = excluded.thumb, year = excluded.year,"
                       " kindFilm = excluded.kindFilm, countSeason = excluded.countSeason,"
                       " imageCover = excluded.imageCover"));
    // The binds are positional, so this order must match the column list of the INSERT above:
    // name_vi before name_en, and thumbImage for the column thumb.
    for (const StoreText *field :
         { &film.id_film, &film.name_vi, &film.name_en, &film.thumbImage, &film.year,
           &film.kindFilm, &film.countSeason, &film.imageCover })
        query.addBindValue(value(*field));
    return exec(query);
}

// How a write treats a column of an existing row; a new row takes every value given.
enum class Take {
    Always, // the writer owns the column
    WhenGiven, // the writer owns it, yet a copy without the value keeps the row's
    WhereNone, // another writer owns it: filled only where the row has nothing
};

// One column of a write. The member pointer is what upsertEpisode compares with the column table,
// so a column is named by its field rather than by a string that could be mistyped.
struct ColumnWrite
{
    StoreText EpisodeRow::*field;
    Take take;
};

// Gives the SET term of one column. In SQLite's upsert, excluded is the row that was offered and
// Episode is the row already stored; arg fills every %1 with the same name.
QString updateOf(const QString &name, Take take)
{
    switch (take) {
    case Take::Always:
        return QStringLiteral("%1 = excluded.%1").arg(name);
    case Take::WhenGiven:
        return QStringLiteral("%1 = coalesce(excluded.%1, Episode.%1)").arg(name);
    case Take::WhereNone:
        break;
    }
    // Reached for WhereNone. An empty string counts as nothing, but "0" does not: a stored ''
    // takes the offered value, a stored '0' stays. When nothing is offered either, the inner
    // coalesce puts the stored value back, so '' does not turn into NULL.
    return QStringLiteral("%1 = CASE WHEN coalesce(Episode.%1, '') = ''"
                          " THEN coalesce(excluded.%1, Episode.%1) ELSE Episode.%1 END")
        .arg(name);
}

// Inserts the row or changes the given columns of the stored one (id_episode is
// always among them); columns not given are left as they are.
bool upsertEpisode(const EpisodeRow &row, const QList<ColumnWrite> &writes)
{
    // Finds how a column is to be written; the end iterator means the writer did not name it.
    const auto writeOf = [&writes](StoreText EpisodeRow::*field) {
        return std::find_if(writes.begin(), writes.end(),
                            [field](const ColumnWrite &write) { return write.field == field; });
    };
    QStringList names;
    QStringList updates;
    // The walk follows the column table, not the caller's list, so callers may give their writes
    // in any order. The binding loop below repeats the same walk and filter, which is what pairs
    // each placeholder with its value.
    for (const EpisodeColumn &column : kEpisodeColumns) {
        const auto write = writeOf(column.field);
        if (write == writes.end())
            continue;
        const QString name = QLatin1String(column.name);
        names << name;
        // The id is the conflict key, equal in both rows, so it needs no SET term. The writes must
        // therefore name at least one other column, or the SET clause would be empty and the
        // statement invalid.
        if (column.field != &EpisodeRow::id_episode)
            updates << updateOf(name, write->take);
    }
    // Only names from the column table are pasted into the SQL; the values are bound. With three
    // names the statement gets "?, ?, ?". The three texts go through one arg call, so none of them
    // is searched for place markers again.
    QSqlQuery query = prepare(
        QStringLiteral(
            "INSERT INTO Episode (%1) VALUES (%2) ON CONFLICT (id_episode) DO UPDATE SET %3")
            .arg(names.join(QLatin1String(", ")),
                 QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", ")),
                 updates.join(QLatin1String(", "))));
    // A field of the row whose column is not among the writes is passed over here, even when it
    // has a value.
    for (const EpisodeColumn &column : kEpisodeColumns) {
        if (writeOf(column.field) != writes.end())
            query.addBindValue(value(row.*column.field));
    }
    return exec(query);
}

// Writes the episode's row under the film's stored row; nothing when the film has no
// row. An episode without an id of its own (a movie) is stored under the film's id; a
// season flag not given is the row's, else the film's.
bool writeUnderFilm(EpisodeRow row, const JXFilmObject &film, const QList<ColumnWrite> &writes)
{
    // Without a film id there is no row to write under. That counts as nothing to do, not as a
    // failure, so the caller gets true.
    if (!film.id_film)
        return true;
    // The film check, the read of the season flag and the write share one transaction, so no other
    // writer can remove the film between the check and the insert.
    WriteTransaction transaction;
    if (!transaction.isActive())
        return false;
    if (!filmRowExists(*film.id_film))
        return true;
    // The id has to be settled before the season flag: seasonFlagOf looks the row up by it, and
    // the dereference below needs a value. A movie of film "12" is thus looked up and stored as
    // episode "12".
    if (!row.id_episode || row.id_episode->isEmpty())
        row.id_episode = film.id_film;
    if (!row.season)
        row.season = seasonFlagOf(*row.id_episode, film);
    // Replaces whatever film id the caller's copy carries, so the row belongs to the film that was
    // just checked.
    row.id_film = film.id_film;
    return upsertEpisode(row, writes) && transaction.commit();
}

// The downloaded file of a row, by the download manager's file rule; empty when the
// row has no path or its id cannot name a file.
QString downloadedFileOf(const EpisodeRow &row, const QString &documents)
{
    // Both values are dereferenced below, so a row lacking either one ends here.
    if (!row.path || !row.id_episode)
        return {};
    return DownloadPath::getPathInFolder(documents, *row.path, *row.id_episode);
}

} // namespace

bool JXDatabaseHelper::saveDetailFilm(const JXFilmObject &film)
{
    return upsertFilm(film);
}

// Replaces the stored row as a whole: a field that the given copy lacks is cleared in the row too.
// Only the subtitle columns are left out, so a subtitle stored by updateOneEpisodeSubtitleFromEpID
// outlives the save. The film must already have a row, else nothing is written.
bool JXDatabaseHelper::saveOneEpisode(const EpisodeRow &episode, const JXFilmObject &film)
{
    QList<ColumnWrite> whole;
    for (const EpisodeColumn &column : kEpisodeColumns) {
        if (column.field != &EpisodeRow::subtitle_vi && column.field != &EpisodeRow::subtitle_en)
            whole.append({ column.field, Take::Always });
    }
    EpisodeRow row = episode;
    row.season.reset(); // the row's flag, or the film's
    return writeUnderFilm(row, film, whole);
}

// Stores how far an episode was watched without disturbing what other writers stored. Both
// duration columns are replaced even by nothing, while names, numbers and season only fill gaps: a
// row named "A" stays "A" when the player's copy says "B". The download columns are not named, so
// a download in progress keeps its state.
bool JXDatabaseHelper::saveWatchPosition(const EpisodeRow &episode, const JXFilmObject &film)
{
    return writeUnderFilm(episode, film,
                          { { &EpisodeRow::id_episode, Take::Always },
                            { &EpisodeRow::duration, Take::Always },
                            { &EpisodeRow::lastDuration, Take::Always },
                            { &EpisodeRow::selected, Take::WhenGiven },
                            { &EpisodeRow::serverType, Take::WhenGiven },
                            { &EpisodeRow::id_film, Take::WhereNone },
                            { &EpisodeRow::name_vi, Take::WhereNone },
                            { &EpisodeRow::name_en, Take::WhereNone },
                            { &EpisodeRow::numEp, Take::WhereNone },
                            { &EpisodeRow::season, Take::WhereNone },
                            { &EpisodeRow::id_season, Take::WhereNone } });
}

// Stores the film and the episode together, so unlike the saves through writeUnderFilm it does not
// need the film to have a row beforehand. Both writes share a transaction: if the episode is
// refused, the film's new values are not committed either.
bool JXDatabaseHelper::saveDetailEpisode(const EpisodeRow &episode, const JXFilmObject &film,
                                         bool filmHasSeasons, const StoreText &seasonIndex)
{
    // There is no fallback to the film's id here, as there is in writeUnderFilm; an episode with
    // no id is refused before anything is written.
    if (!episode.id_episode) {
        qCWarning(lcStore) << "ERROR: an episode without an id is not stored";
        return false;
    }
    WriteTransaction transaction;
    // The film is written first; a film without an id fails here and takes the episode with it.
    if (!transaction.isActive() || !upsertFilm(film))
        return false;
    EpisodeRow row = episode;
    // The caller's flag comes from the film's detail, so it replaces what the copy carries and is
    // written with Always. This is the value seasonFlagOf later prefers over the season count.
    row.season = filmHasSeasons ? QStringLiteral("1") : QStringLiteral("0");
    row.id_season = seasonIndex;
    row.id_film = film.id_film;
    // The watch columns are filled only where the row has none, so opening a film's detail does
    // not reset a position stored by saveWatchPosition. Names, episode number and season index are
    // refreshed, but a detail that lacks one keeps the stored one.
    return upsertEpisode(row,
                         { { &EpisodeRow::id_episode, Take::Always },
                           { &EpisodeRow::id_film, Take::Always },
                           { &EpisodeRow::name_vi, Take::WhenGiven },
                           { &EpisodeRow::name_en, Take::WhenGiven },
                           { &EpisodeRow::numEp, Take::WhenGiven },
                           { &EpisodeRow::season, Take::Always },
                           { &EpisodeRow::id_season, Take::WhenGiven },
                           { &EpisodeRow::duration, Take::WhereNone },
                           { &EpisodeRow::lastDuration, Take::WhereNone },
                           { &EpisodeRow::selected, Take::WhereNone },
                           { &EpisodeRow::serverType, Take::WhereNone } })
        && transaction.commit();
}

// Gives nothing both for a film without a row and for a query that failed.
std::optional<JXFilmObject> JXDatabaseHelper::getFilmFromFilmID(const QString &filmId)
{
    QSqlQuery query = prepare(QStringLiteral(
        "SELECT id_film, name_en, name_vi, thumb, year, kindFilm, countSeason, imageCover"
        " FROM Film WHERE id_film = ?"));
    query.addBindValue(filmId);
    if (!exec(query) || !query.next())
        return std::nullopt;
    JXFilmObject film;
    int index = 0;
    // The fields are read by position and must follow the SELECT above. It names name_en before
    // name_vi, the reverse of upsertFilm, so the two lists cannot be swapped for one another.
    for (StoreText *field : { &film.id_film, &film.name_en, &film.name_vi, &film.thumbImage,
                              &film.year, &film.kindFilm, &film.countSeason, &film.imageCover })
        *field = text(query, index++);
    return film;
}

// An unknown id and a failed query both give nothing; the caller cannot tell them apart.
std::optional<EpisodeRow> JXDatabaseHelper::getOneEpisodeRowFromEpID(const QString &episodeId)
{
    QSqlQuery query = prepare(
        QStringLiteral("SELECT %1 FROM Episode WHERE id_episode = ?").arg(episodeColumnList()));
    query.addBindValue(episodeId);
    if (!exec(query) || !query.next())
        return std::nullopt;
    return readEpisode(query);
}

// The statement has no ORDER BY, so callers must not count on the order of the episodes. A failed
// query gives an empty list.
QList<EpisodeRow> JXDatabaseHelper::getAllEpisodeRowsFromFilmId(const QString &filmId)
{
    QSqlQuery query = prepare(
        QStringLiteral("SELECT %1 FROM Episode WHERE id_film = ?").arg(episodeColumnList()));
    query.addBindValue(filmId);
    if (!exec(query))
        return {};
    return readEpisodes(query);
}

// True means that the statement ran, not that a row changed: an id without a row updates nothing
// and still succeeds. The other updates by id below behave the same way.
bool JXDatabaseHelper::updateOneEpisodeStateIsDownloadFromEpID(const QString &episodeId,
                                                               const QString &state)
{
    QSqlQuery query
        = prepare(QStringLiteral("UPDATE Episode SET isDownloading = ? WHERE id_episode = ?"));
    query.addBindValue(state);
    query.addBindValue(episodeId);
    return exec(query);
}

// Reads back what setEpisodeResumeValidator stored. A missing row, a NULL column and a failed
// query all give empty bytes.
QByteArray JXDatabaseHelper::episodeResumeValidator(const QString &episodeId)
{
    QSqlQuery query
        = prepare(QStringLiteral("SELECT resumeValidator FROM Episode WHERE id_episode = ?"));
    query.addBindValue(episodeId);
    if (!exec(query) || !query.next())
        return {};
    return query.value(0).toString().toLatin1();
}

// Latin-1 maps each byte to one character and back, so the bytes read later equal the bytes given;
// UTF-8 would alter bytes that do not form valid sequences.
bool JXDatabaseHelper::setEpisodeResumeValidator(const QString &episodeId,
                                                 const QByteArray &validator)
{
    QSqlQuery query
        = prepare(QStringLiteral("UPDATE Episode SET resumeValidator = ? WHERE id_episode = ?"));
    // An empty validator is stored as NULL, typed as a string, which episodeResumeValidator
    // returns as empty bytes again.
    query.addBindValue(validator.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                           : QVariant(QString::fromLatin1(validator)));
    query.addBindValue(episodeId);
    return exec(query);
}

// Only isDownloaded is always written. The other columns go through coalesce, so an argument that
// is not given keeps the stored value, and a caller may report just the part that it knows.
bool JXDatabaseHelper::updateOneEpisodeFromEpID(
    const QString &episodeId, std::optional<double> lastDownload, const StoreText &stateDownload,
    std::optional<double> totalSize, const StoreText &path, const QString &downloadedState)
{
    qCDebug(lcStore).noquote() << "Update state download" << downloadedState;
    // The size goes with a positive progress only, as the download manager reports them.
    const bool progressed = lastDownload && *lastDownload > 0;
    QSqlQuery query = prepare(QStringLiteral(
        "UPDATE Episode SET isDownloaded = ?, lastDownload = coalesce(?, lastDownload),"
        " totalByte = coalesce(?, totalByte), path = coalesce(?, path),"
        " isDownloading = coalesce(?, isDownloading) WHERE id_episode = ?"));
    // The binds follow the placeholders of the statement, not the parameter list: the last
    // argument comes first, and the id comes last.
    query.addBindValue(downloadedState);
    query.addBindValue(value(progressed ? StoreText(fixed(*lastDownload)) : std::nullopt));
    query.addBindValue(
        value(progressed && totalSize ? StoreText(fixed(*totalSize)) : std::nullopt));
    query.addBindValue(value(path));
    query.addBindValue(value(stateDownload));
    query.addBindValue(episodeId);
    return exec(query);
}

bool JXDatabaseHelper::updateOneEpisodeSubtitleFromEpID(const QString &episodeId,
                                                        const QString &subtitleVi)
{
    QSqlQuery query
        = prepare(QStringLiteral("UPDATE Episode SET subtitle_vi = ? WHERE id_episode = ?"));
    query.addBindValue(subtitleVi);
    query.addBindValue(episodeId);
    return exec(query);
}

// Removes the row and then its file. An id without a row counts as already deleted and gives true.
bool JXDatabaseHelper::deleteEpisodeWithEpisodeId(const QString &episodeId)
{
    // The row is read before the delete because its path and id are needed afterwards to find the
    // file.
    const std::optional<EpisodeRow> row = getOneEpisodeRowFromEpID(episodeId);
    if (!row)
        return true;
    // The row goes first: a store that refuses the delete keeps a row whose file
    // still plays, never a row whose file is gone.
    QSqlQuery query = prepare(QStringLiteral("DELETE FROM Episode WHERE id_episode = ?"));
    query.addBindValue(episodeId);
    if (!exec(query))
        return false;
    // From here on the result stays true: the row is gone, and a file that cannot be removed is
    // only logged.
    if (row->path) {
        // The path is set and the row was found by its id, so an empty result here can only come
        // from the file rule refusing the name.
        const QString file = downloadedFileOf(*row, DataRoot::documentsPath());
        if (file.isEmpty())
            qCWarning(lcStore).noquote()
                << "ERROR: Can't Deleted file" << episodeId << "(refused: unsafe episode id)";
        else if (DeviceHelper::deleteFile(file))
            qCInfo(lcStore).noquote() << "Deleted file" << episodeId;
        else
            qCWarning(lcStore).noquote() << "Can't Deleted file" << episodeId;
    }
    return true;
}

// Gives every episode with some progress, finished ones included, ordered by name_en. Progress is
// kept as text, hence the cast; a NULL progress fails the comparison and drops out. The finished
// flag is worked out on the returned copies only, and the store is not written.
QList<EpisodeRow> JXDatabaseHelper::getAllDownloadingRows()
{
    QSqlQuery query = prepare(
        QStringLiteral(
            "SELECT %1 FROM Episode WHERE CAST(lastDownload AS REAL) > 0 ORDER BY name_en")
            .arg(episodeColumnList()));
    if (!exec(query))
        return {};
    QList<EpisodeRow> rows = readEpisodes(query);
    const QString documents = DataRoot::documentsPath();
    for (EpisodeRow &row : rows) {
        // Whatever spelling of true is stored, the caller gets "1".
        if (readsTrue(row.isDownloaded)) {
            row.isDownloaded = QStringLiteral("1");
            continue;
        }
        // Finished only when the whole file is there: a nearly complete file must stay
        // resumable rather than be offered for playing.
        const double total = leadingDouble(row.totalByte);
        const QString file = total > 0 ? downloadedFileOf(row, documents) : QString();
        if (total > 0 && !file.isEmpty() && double(DeviceHelper::fileSizeForPath(file)) >= total)
            row.isDownloaded = QStringLiteral("1");
    }
    return rows;
}

// Clears the downloading flag of each episode that has progress and is still marked as loading.
// The flag is stored as text and judged by readsTrue, so the rows are picked in code rather than
// by the SQL. Rows without progress are not looked at.
bool JXDatabaseHelper::updateDownloadStateEpisode()
{
    WriteTransaction transaction;
    if (!transaction.isActive())
        return false;
    QSqlQuery busy = prepare(QStringLiteral(
        "SELECT id_episode, isDownloading FROM Episode WHERE CAST(lastDownload AS REAL) > 0"));
    if (!exec(busy))
        return false;
    QStringList ids;
    while (busy.next()) {
        if (readsTrue(text(busy, 1)))
            ids << busy.value(0).toString();
    }
    // Ends the SELECT before the same table is updated, so no open read cursor runs alongside the
    // writes.
    busy.finish();
    QSqlQuery reset
        = prepare(QStringLiteral("UPDATE Episode SET isDownloading = '0' WHERE id_episode = ?"));
    for (const QString &id : std::as_const(ids)) {
        // Binding by position replaces the previous id, which lets one prepared statement serve
        // the whole loop.
        reset.bindValue(0, id);
        // Leaving here skips the commit, so the flags are cleared together or not at all.
        if (!exec(reset))
            return false;
    }
    return transaction.commit();
}

// Opens no transaction of its own, so the caller must hold one, as deleteAllEpisode and
// clearAllDataOfUser do; otherwise a failure halfway would leave some rows deleted. Only rows are
// removed here, no files.
bool JXDatabaseHelper::deleteAllEpisodeRows()
{
    QSqlQuery all = prepare(
        QStringLiteral("SELECT id_episode, isDownloaded, lastDownload, totalByte FROM Episode"));
    if (!exec(all))
        return false;
    QStringList ids;
    while (all.next()) {
        // Finished and partly downloaded episodes stay.
        const bool downloaded = readsTrue(text(all, 1));
        // A partial download needs both a progress value and a positive total. Progress "0.5" with
        // total "2048" stays; a row whose progress is NULL goes, whatever its total, unless it is
        // marked as downloaded.
        const bool partial = !all.value(2).isNull() && leadingDouble(text(all, 3)) > 0;
        if (!downloaded && !partial)
            ids << all.value(0).toString();
    }
    all.finish();
    QSqlQuery remove = prepare(QStringLiteral("DELETE FROM Episode WHERE id_episode = ?"));
    for (const QString &id : std::as_const(ids)) {
        remove.bindValue(0, id);
        if (!exec(remove))
            return false;
    }
    return true;
}

// Keeps a film as long as one of its episodes has progress. In a wipe it has to run after
// deleteAllEpisodeRows: an episode with progress but no total is removed there, and would
// otherwise still hold its film here.
bool JXDatabaseHelper::deleteAllFilmRows()
{
    return run(QStringLiteral(
        "DELETE FROM Film WHERE NOT EXISTS (SELECT 1 FROM Episode"
        " WHERE Episode.id_film = Film.id_film AND CAST(Episode.lastDownload AS REAL) > 0)"));
}

bool JXDatabaseHelper::deleteAllEpisode()
{
    WriteTransaction transaction;
    return transaction.isActive() && deleteAllEpisodeRows() && transaction.commit();
}

bool JXDatabaseHelper::deleteAllFilm()
{
    WriteTransaction transaction;
    return transaction.isActive() && deleteAllFilmRows() && transaction.commit();
}

// The steps are chained with &&, so the first failure skips the rest and the commit, and no table
// is left half wiped. Downloads and their films stay through the two row methods. The search
// history is not among the tables cleared.
bool JXDatabaseHelper::clearAllDataOfUser()
{
    WriteTransaction transaction;
    const bool ok = transaction.isActive() && deleteAllEpisodeRows() && deleteAllFilmRows()
        && run(QStringLiteral("DELETE FROM MyRecent"))
        && run(QStringLiteral("DELETE FROM MyFavoriteFilm")) && transaction.commit();
    if (!ok)
        qCWarning(lcStore) << "ERROR: the logout wipe failed and was rolled back";
    return ok;
}
