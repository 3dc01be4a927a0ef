#pragma once

#include "core/model/StoreRows.h"
#include "core/store/JXCategoryObject.h"
#include "core/store/JXFilmObject.h"
#include "core/store/JXMyFavoriteObject.h"

#include <QJsonValue>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "core/model/BaseObjectData.h"

class DetailFilmObject;
class JXEpisodeObject;
class JXMyRecentObject;

// The local object store: one SQLite file under the data root (DataRoot::storeFile()).
// Stateless; every operation runs on the calling thread's own connection, opened on
// first use. Writes commit before they return; a failed statement is logged and
// the operation answers false. A missing row is not an error: readers give nothing,
// writers change nothing (and answer true).
//
// Split by entity: JXDatabaseHelper_Episode.cpp (films, episodes, download state,
// launch reset, logout wipe), _Recent, _Favorite, _Category, _Suggest, _Cache.
class JXDatabaseHelper
{
public:
    // Opens and migrates the store for this thread; false when it cannot be opened or
    // was written by a newer program (such a file is left as it is). A file that is no
    // database is set aside under a dated name beside it and a new store made; one
    // that cannot be written is read as far as it can be.
    static bool setupStore();
    // What the last setupStore() found that the user is to hear of.
    enum class StoreCondition {
        Sound,
        Reset, // the file was no database: it was set aside and a new store made
        CannotSave, // nothing can be written: a read-only file, folder or disk, a full disk
    };
    static StoreCondition storeCondition();
    // Called, on the writing thread, each time the store or its disk refuses a write
    // (not for a fault of the statement itself). Empty: none.
    static void setRefusedWriteHandler(std::function<void()> handler);
    // While one lives on a thread, the refusals of that thread's writes are kept for
    // its owner instead of reaching the handler: the owner may know their cause
    // better (a download that found the disk full says so itself) and passes the
    // others on with tellRefusedWrite().
    class RefusalClaim
    {
    public:
        RefusalClaim();
        ~RefusalClaim();
        RefusalClaim(const RefusalClaim &) = delete;
        RefusalClaim &operator=(const RefusalClaim &) = delete;
        // A write made under it was refused by the store or its disk.
        bool isRefused() const { return m_refused; }
        // The store's: the innermost claim on this thread takes a refusal; false when
        // none lives.
        static bool take();

    private:
        RefusalClaim *m_outer;
        bool m_refused = false;
    };
    // Tells the handler of a refused write.
    static void tellRefusedWrite();
    // Why the store cannot be used (for the log); empty when it can.
    static QString storeFailure();
    // The store file has a schema newer than this program knows.
    static bool storeIsNewerThanProgram();
    // This thread's connection, for callers that read several tables at once.
    static QSqlDatabase database();
    // The schema version a migrated store has (PRAGMA user_version).
    static int schemaVersion();
    // Brings an open database to the given schema version, one numbered step at a time;
    // false for a version beyond the program's.
    static bool migrate(QSqlDatabase &db, int targetVersion);

    // ---- Films and episodes, as records ----
    // The episode's row under the film's stored row; nothing without that row.
    static bool saveOneEpisode(const JXEpisodeObject &episode, const JXFilmObject &film);
    // The episode's row and its film's row from the film detail.
    static bool saveOneEpisode(const JXEpisodeObject &episode, const DetailFilmObject &detail);
    // Upserts the film's row from the film detail and gives it back.
    static std::optional<JXFilmObject> saveDetailFilm(const DetailFilmObject &detail);
    // A new record of the stored episode, or null.
    static std::shared_ptr<JXEpisodeObject> getOneEpisodeFromEpID(const QString &episodeId);
    static std::shared_ptr<JXEpisodeObject> getOneEpisodeFromEpsode(const EpisodeRow &row);
    // The download lists' records (see getAllDownloadingRows).
    static RecordList<JXEpisodeObject> getAllDownloading();
    // The episodes of an answer's list, each element the stored copy where there is one
    // (JXEpisodeObject::createListDataFromListDict over getOneEpisodeFromEpID).
    static std::optional<RecordList<JXEpisodeObject>>
    createEpisodeListFromListDict(const QJsonValue &list);
    // The stored row of the episode's film, read now.
    static std::optional<JXFilmObject> filmOfEpisode(const JXEpisodeObject &episode);
    // Fills the film's seasons with the stored episodes and its stored resume point
    // (DetailFilmObject::createListFilmWithRecent); complete runs once, before this returns.
    static void createListFilmWithCompleteBlock(DetailFilmObject &film,
                                                const std::function<void()> &complete);
    // The film's downloaded episodes as seasons (DetailFilmObject::seasonsOfDownloadedRows
    // over its stored rows); nothing when the store has none.
    static std::optional<QList<RecordList<JXEpisodeObject>>>
    createListFilmDownloadedWithFilmID(const QString &filmId);

    // ---- Films and episodes, as rows ----
    // Each writer of an episode row changes only the columns it owns: the player its
    // positions, the film page its names and season, the download manager (the update
    // operations below) the download state. Nothing puts back a whole row from a copy.
    //
    // Writes the whole episode row under the film's stored row: a row's first write
    // (the download manager's for an episode it queues). Nothing when the film has no
    // row. An episode without an id of its own (a movie) is stored under the film's id.
    // "season" stays as the row has it; a new row takes it from the film listing more
    // than one season.
    static bool saveOneEpisode(const EpisodeRow &episode, const JXFilmObject &film);
    // The player's save under the film's stored row (nothing without it): duration and
    // lastDuration; selected and serverType when the copy has them; names, number,
    // season flag, season index and film only where the row has none. Download state
    // and subtitles are left as they are. Ids as saveOneEpisode.
    static bool saveWatchPosition(const EpisodeRow &episode, const JXFilmObject &film);
    // Writes the film's row and the episode's names, number and season under it (the
    // detail screen's save when a download starts): "season" from filmHasSeasons,
    // id_season = seasonIndex. Positions are taken only where the row has none; the
    // download state is left as it is.
    static bool saveDetailEpisode(const EpisodeRow &episode, const JXFilmObject &film,
                                  bool filmHasSeasons, const StoreText &seasonIndex);
    // Upserts the film's row.
    static bool saveDetailFilm(const JXFilmObject &film);
    static std::optional<JXFilmObject> getFilmFromFilmID(const QString &filmId);
    static std::optional<EpisodeRow> getOneEpisodeRowFromEpID(const QString &episodeId);
    // The film's episode rows, in no particular order; empty when none.
    static QList<EpisodeRow> getAllEpisodeRowsFromFilmId(const QString &filmId);
    // The validator of the file a download's part came from (empty when none).
    static QByteArray episodeResumeValidator(const QString &episodeId);
    static bool setEpisodeResumeValidator(const QString &episodeId, const QByteArray &validator);
    static bool updateOneEpisodeStateIsDownloadFromEpID(const QString &episodeId,
                                                        const QString &state);
    // The download manager's write. lastDownload and totalByte change only with a
    // progress above 0; nullopt keeps a value, as does a null path or state.
    static bool updateOneEpisodeFromEpID(const QString &episodeId,
                                         std::optional<double> lastDownload,
                                         const StoreText &stateDownload,
                                         std::optional<double> totalSize, const StoreText &path,
                                         const QString &downloadedState);
    // The player's record of the Vietnamese subtitle file downloaded for an episode.
    static bool updateOneEpisodeSubtitleFromEpID(const QString &episodeId,
                                                 const QString &subtitleVi);
    // Deletes the episode's row, then its downloaded file (when its name is safe); false,
    // and the file kept, when the store refuses the delete.
    static bool deleteEpisodeWithEpisodeId(const QString &episodeId);
    // Every episode with download progress, by name_en; isDownloaded reads "1" when the
    // row says so or the file has reached its expected size.
    static QList<EpisodeRow> getAllDownloadingRows();
    // The launch reset: running and queued downloads become paused ("0").
    static bool updateDownloadStateEpisode();
    // The logout wipe, in one transaction: episodes without a download, films without
    // a downloading or downloaded episode, every recent and every favorite.
    static bool clearAllDataOfUser();
    static bool deleteAllEpisode();
    static bool deleteAllFilm();

    // ---- Recents (one row per film) ----
    // Where a recent row comes from: the service's list (the service has it) or a save
    // on this device, which stays unsent until the service takes it.
    enum class RecentSource { Service, ThisDevice };
    static bool addOneMyRecentWithEpObject(const JXMyRecentObject &recent,
                                           RecentSource source = RecentSource::Service);
    static RecordList<JXMyRecentObject> getAllMyRecent();
    static std::shared_ptr<JXMyRecentObject> getMyRecentWithRecentId(const QString &filmId);
    static RecentRow recentRowOf(const JXMyRecentObject &recent);
    static std::shared_ptr<JXMyRecentObject> recentObjectOf(const RecentRow &row);
    // Upserts the film's recent row unless the stored one was saved later. Names, year,
    // thumb and ids never become empty: an empty one keeps the stored value, and without
    // an episode id the stored episode (id, season, name) stays.
    static bool addOneMyRecent(const RecentRow &recent,
                               RecentSource source = RecentSource::Service);
    // Newest first (save time read as a number).
    static QList<RecentRow> getAllMyRecentRows();
    static std::optional<RecentRow> getMyRecentRowWithRecentId(const QString &filmId);
    static bool checkRecentIsExistsInDatabase(const QString &filmId);
    static bool deleteMyRecentWithId(const QString &filmId);
    static bool deleteAllMyRecent();
    // The service took this save: its row counts as sent, unless a later save of the
    // film (even within the same second) replaced it meanwhile.
    static bool markMyRecentSent(const RecentRow &recent);
    // The films whose recent row the service has not taken yet.
    static QStringList getUnsentMyRecentIds();
    // Deletes the recents the service has; unsent ones stay.
    static bool deleteSentMyRecents();

    // ---- Favorites (one row per film, in the order first added) ----
    static bool addOneMyFavoriteWithFilmObject(const JXMyFavoriteObject &favorite);
    static QList<JXMyFavoriteObject> getAllMyFavorite();
    static bool checkFilmIsBookmark(const QString &filmId);
    static bool deleteMyFavoriteWithId(const QString &filmId);
    static bool deleteAllMyFavorite();

    // ---- Genres ----
    static bool saveCategoryFilm(const JXCategoryObject &category);
    // By id_category, text order.
    static QList<JXCategoryObject> getAllCategoryFilm();
    static std::optional<JXCategoryObject> getOneCategoryWithId(const QString &categoryId);
    static bool deleteAllCategoryFilm();

    // ---- Search history ----
    // Stores the keyword, or refreshes its date when it is there.
    static bool createNewSuggestSearchWithKey(const QString &keyword);
    // The newest keep keywords, newest first; older ones are deleted.
    static QList<SuggestSearchRow> getNewestSuggestSearch(int keep);
    // The stored keyword equal to the text, if any.
    static QList<SuggestSearchRow> getSuggestSearchWithKey(const QString &keyword);

    // ---- Response cache (AppCacheData) ----
    // The key of an answer is (path template, parameters without "time" and "hash",
    // method); the path template is stored unfilled.
    static QByteArray cacheKeyOfParams(const QVariantMap &params);
    // The stored answer, or nothing.
    static std::optional<QJsonValue> getApiJsonDataFromCacheWithURL(const QString &url,
                                                                    const QVariantMap &params,
                                                                    const QString &method);
    // A lookup that reads the stored answer only when it has at most readUpToBytes bytes;
    // a larger one is left for getApiJsonDataFromCacheRow (on another thread).
    struct ApiCacheLookup
    {
        std::optional<QJsonValue> answer; // the small answer
        qint64 largeRow = -1; // the row of the large one
    };
    static ApiCacheLookup lookUpApiCacheWithURL(const QString &url, const QVariantMap &params,
                                                const QString &method, qint64 readUpToBytes);
    // The answer stored in the row, or nothing when it is gone or unreadable.
    static std::optional<QJsonValue> getApiJsonDataFromCacheRow(qint64 row);
    // Upserts the answer under its key. Only an answer with "code" 0 is stored.
    static bool saveApiCacheWithObject(const QJsonValue &answer, const QVariantMap &params,
                                       const QString &url, const QString &method);
    static bool verifyCacheContent(const QJsonValue &answer);

private:
    static bool deleteAllEpisodeRows();
    static bool deleteAllFilmRows();
};
