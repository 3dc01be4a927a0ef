#pragma once

#include "core/model/BaseObjectData.h"
#include "core/model/JXEpisodeObject.h"

#include <functional>

class JXMyRecentObject;

// One film as the detail screen, the player, the download list and the library use
// it. Two shapes: the detail answer ({"data": film object}) and a flat object made
// on the device (a recent item's object and the like). Getters read either shape.
//
// The seasons and the episode to play are filled by createListFilmWithCompleteBlock
// (DetailFilmObject_Seasons.cpp); episodes refer back to the record that built them
// when it is held by a shared_ptr.
class DetailFilmObject : public BaseObjectData,
                         public std::enable_shared_from_this<DetailFilmObject>
{
public:
    using BaseObjectData::BaseObjectData;

    // The detail shape: "data" holds an object.
    bool hasDetailShape() const;

    // Both shapes.
    QString getID() const;
    QString getFilmNameEN() const;
    QString getFilmNameVI() const;
    // The title a share carries: "vi - en", the English name alone when the
    // Vietnamese one is a single letter or none, the Vietnamese one alone without an
    // English one. Each name is isolated, so a right-to-left name keeps its side.
    QString shareTitle() const;
    QString getYear() const;
    // Detail shape with "cover": the address for this device's width; else "thumb".
    QString getCoverFilm() const;
    // 0 a single film, 1 a film with episodes.
    int getType() const;

    // Detail shape only; a flat record gives the default.
    QString getRuntime() const;
    QString getImdbRate() const;
    QString getImdbVote() const;
    QString getVietNameSubTitle() const;
    QString getEnglishSubTitle() const;
    QString getVoiceOver() const;
    QString getQuality() const;
    QString getDescription() const;
    // Only the "320" width is read.
    QString getPoster() const;
    QString getmark() const;
    QString getTotalRate() const;
    QString getUserRate() const;
    QString getRate() const;
    QString getTotalComment() const;
    bool isFavourited() const;
    bool isTVshow() const;
    bool isSeason() const;
    bool checkRegisterNotification() const;
    // Copies: changing them leaves the record as it was.
    std::optional<QJsonArray> getGenre() const;
    std::optional<QJsonArray> getListSuggestion() const;
    std::optional<QString> getLinkTrailerBase() const;
    // The direct trailer address when given, else the first "link_trailer" url.
    QString getLinkTrailer() const;

    // Top-level keys (the flat shape).
    QString getRecentEpisoderID() const;
    QString getRecentTimeSave() const;
    QString getRecentIDSeason() const;
    QString getCurrentSeasonIndex() const;
    QString getNameCurrentEpsiode() const;

    // The application's review-mode flag; false until the shell names its source.
    bool isReview() const;
    static void setReviewModeSource(std::function<bool()> source);

    // Index of the selected season, "0" for the first; not guaranteed to lie inside
    // the season list.
    const std::optional<QString> &currentSeason() const { return m_currentSeason; }
    void setCurrentSeason(const std::optional<QString> &season) { m_currentSeason = season; }
    const std::optional<QString> &currentEpisodeName() const { return m_currentEpisodeName; }
    void setCurrentEpisodeName(const std::optional<QString> &name) { m_currentEpisodeName = name; }
    // Length and watch position of the resumed episode, seconds as text.
    const std::optional<QString> &duration() const { return m_duration; }
    void setDuration(const std::optional<QString> &duration) { m_duration = duration; }
    const std::optional<QString> &lastDuration() const { return m_lastDuration; }
    void setLastDuration(const std::optional<QString> &lastDuration)
    {
        m_lastDuration = lastDuration;
    }
    // ---- Seasons and resume state ----
    using Season = RecordList<JXEpisodeObject>;
    // The seasons in order; a season index may lie outside them (see seasonAt).
    const std::optional<QList<Season>> &listFilm() const { return m_listFilm; }
    void setListFilm(const std::optional<QList<Season>> &seasons) { m_listFilm = seasons; }
    // The episode to play or resume.
    const std::shared_ptr<JXEpisodeObject> &currentEpisoderObject() const
    {
        return m_currentEpisodeObject;
    }
    void setCurrentEpisoderObject(const std::shared_ptr<JXEpisodeObject> &episode)
    {
        m_currentEpisodeObject = episode;
    }
    // Appends the seasons of the detail answer to listFilm (each episode the stored copy
    // where stored knows it) and takes the resume point from the film's recent record,
    // else the first episode of the last season. The store's
    // JXDatabaseHelper::createListFilmWithCompleteBlock feeds it.
    void createListFilmWithRecent(const std::shared_ptr<JXMyRecentObject> &recent,
                                  const JXEpisodeObject::StoredEpisode &stored);
    // The downloaded episodes among a film's stored rows as seasons 0..n (empty seasons
    // included), each in natural order of name ("ep 2" before "ep 10"); nothing without
    // rows.
    static std::optional<QList<Season>> seasonsOfDownloadedRows(const QList<EpisodeRow> &rows);
    // Bounds-checked readers: nothing outside listFilm.
    std::optional<Season> seasonAt(int index) const;
    // The season of currentSeason (absent: the first).
    std::optional<Season> currentSeasonEpisodes() const;
    std::shared_ptr<JXEpisodeObject> episodeAt(int season, int episode) const;
    // Text order with runs of digits compared by value.
    static bool naturalLess(const QString &a, const QString &b);

    // Opened from the library rather than the catalogue.
    bool isRecent() const { return m_isRecent; }
    void setIsRecent(bool recent) { m_isRecent = recent; }
    // The current episode plays from its finished download.
    bool isDownloaded() const { return m_isDownloaded; }
    void setIsDownloaded(bool downloaded) { m_isDownloaded = downloaded; }

protected:
    const char *className() const override { return "DetailFilmObject"; }

private:
    QJsonObject film() const;
    QString filmText(const QString &key, const QString &fallback = {}) const;

    std::optional<QString> m_currentSeason;
    std::optional<QString> m_currentEpisodeName;
    std::shared_ptr<JXEpisodeObject> m_currentEpisodeObject; // currentEpisoderObject
    std::optional<QList<Season>> m_listFilm;
    std::optional<QString> m_duration;
    std::optional<QString> m_lastDuration;
    bool m_isRecent = false;
    bool m_isDownloaded = false;
};
