#pragma once

#include "core/model/BaseObjectData.h"
#include "core/model/StoreRows.h"

#include <functional>

class DetailFilmObject;

// One episode: the episode object of the detail answer ("id", "name", "order") with
// the watch and download state the device keeps in its stored row. A record copied
// from the store alone has an empty object. A copy is a snapshot: it reaches the row
// again only through the store's save operations.
class JXEpisodeObject : public BaseObjectData
{
public:
    using BaseObjectData::BaseObjectData;
    using Field = std::optional<QString>;

    // The stored copy of an episode by id, or null (the store supplies it).
    using StoredEpisode = std::function<std::shared_ptr<JXEpisodeObject>(const QString &episodeId)>;
    // One record per element; an element that stored knows is its stored copy with the
    // element as its object. Nothing for anything but an array.
    static std::optional<RecordList<JXEpisodeObject>>
    createListDataFromListDict(const QJsonValue &list, const StoredEpisode &stored = {});

    // The record of a stored row (every field but lastProgress and the list flags).
    static std::shared_ptr<JXEpisodeObject> fromRow(const EpisodeRow &row);
    // The row form of the fields, keyed by episodeId.
    EpisodeRow toRow() const;

    // "name" when present, else name_vi, else name_en, else an empty text.
    QString getName() const;
    // "id" when present, else episodeId, else an empty text.
    QString getID() const;
    // Integer reading of "order"; 0 when absent.
    int getOrder() const;

    const Field &name_vi() const { return m_name_vi; }
    void setName_vi(const Field &value) { m_name_vi = value; }
    const Field &name_en() const { return m_name_en; }
    void setName_en(const Field &value) { m_name_en = value; }
    const Field &episodeId() const { return m_episodeId; }
    void setEpisodeId(const Field &value) { m_episodeId = value; }
    // "1" on the episode of its film chosen last.
    const Field &selected() const { return m_selected; }
    void setSelected(const Field &value) { m_selected = value; }
    const Field &numberEp() const { return m_numberEp; }
    void setNumberEp(const Field &value) { m_numberEp = value; }
    // Seconds.
    const Field &duration() const { return m_duration; }
    void setDuration(const Field &value) { m_duration = value; }
    // Handed between records by the detail screen; not stored.
    const Field &lastProgress() const { return m_lastProgress; }
    void setLastProgress(const Field &value) { m_lastProgress = value; }
    const Field &isDownloaded() const { return m_isDownloaded; }
    void setIsDownloaded(const Field &value) { m_isDownloaded = value; }
    // "0" stopped or paused, "1" downloading, "2" waiting.
    const Field &isDownloading() const { return m_isDownloading; }
    void setIsDownloading(const Field &value) { m_isDownloading = value; }
    // Watch position, seconds.
    const Field &lastDuration() const { return m_lastDuration; }
    void setLastDuration(const Field &value) { m_lastDuration = value; }
    const Field &subtitle_vi() const { return m_subtitle_vi; }
    void setSubtitle_vi(const Field &value) { m_subtitle_vi = value; }
    const Field &subtitle_en() const { return m_subtitle_en; }
    void setSubtitle_en(const Field &value) { m_subtitle_en = value; }
    const Field &serverType() const { return m_serverType; }
    void setServerType(const Field &value) { m_serverType = value; }
    // Fraction 0..1, six decimals.
    const Field &lastDownload() const { return m_lastDownload; }
    void setLastDownload(const Field &value) { m_lastDownload = value; }
    // Expected bytes, six decimals.
    const Field &totalByte() const { return m_totalByte; }
    void setTotalByte(const Field &value) { m_totalByte = value; }
    const Field &path() const { return m_path; }
    void setPath(const Field &value) { m_path = value; }
    const Field &isPauseDownload() const { return m_isPauseDownload; }
    void setIsPauseDownload(const Field &value) { m_isPauseDownload = value; }
    // "1" when the film is split into seasons.
    const Field &season() const { return m_season; }
    void setSeason(const Field &value) { m_season = value; }
    const Field &id_season() const { return m_id_season; }
    void setId_season(const Field &value) { m_id_season = value; }

    // The id of the stored film row of a stored episode (JXDatabaseHelper::filmOfEpisode
    // reads that row).
    const Field &filmId() const { return m_filmId; }
    void setFilmId(const Field &value) { m_filmId = value; }

    // The film record that built the episode; it owns its episodes, so this does not
    // keep it alive.
    std::shared_ptr<DetailFilmObject> detailFilmObject() const { return m_detailFilmObject.lock(); }
    void setDetailFilmObject(const std::weak_ptr<DetailFilmObject> &film)
    {
        m_detailFilmObject = film;
    }

    // The download list that shows it is in edit mode, and the episode is ticked there.
    bool isEditting() const { return m_isEditing; }
    void setIsEditting(bool editing) { m_isEditing = editing; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }

protected:
    const char *className() const override { return "JXEpisodeObject"; }

private:
    Field m_name_vi;
    Field m_name_en;
    Field m_episodeId;
    Field m_selected;
    Field m_numberEp;
    Field m_duration;
    Field m_lastProgress;
    Field m_isDownloaded;
    Field m_isDownloading;
    Field m_lastDuration;
    Field m_subtitle_vi;
    Field m_subtitle_en;
    Field m_serverType;
    Field m_lastDownload;
    Field m_totalByte;
    Field m_path;
    Field m_isPauseDownload;
    Field m_season;
    Field m_id_season;
    Field m_filmId;
    std::weak_ptr<DetailFilmObject> m_detailFilmObject;
    bool m_isEditing = false; // isEditting
    bool m_isSelected = false;
};
