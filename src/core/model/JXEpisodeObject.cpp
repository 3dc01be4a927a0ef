/*
 * Creates episode records from two sources, the service's episode list and the device's stored
 * rows, and turns them back into rows. The service's element becomes the record's JSON object,
 * while the device's state lives in the member fields. getName and getID ask the object first and
 * fall back to the fields, so both kinds of record answer alike.
 */
#include "core/model/JXEpisodeObject.h"

#include "core/model/JsonValue.h"

std::optional<RecordList<JXEpisodeObject>>
JXEpisodeObject::createListDataFromListDict(const QJsonValue &list, const StoredEpisode &stored)
{
    if (!list.isArray())
        return std::nullopt;
    RecordList<JXEpisodeObject> records;
    const QJsonArray array = list.toArray();
    records.reserve(array.size());
    for (const auto &element : array) {
        if (!element.isObject()) {
            // An element that is not an object still gets an empty record, so positions in the
            // result match those in the array.
            records.append(std::make_shared<JXEpisodeObject>(QJsonObject()));
            continue;
        }
        const QJsonObject object = element.toObject();
        std::shared_ptr<JXEpisodeObject> record;
        // stored is empty by default, and calling an empty std::function throws, so it is tested
        // together with the id.
        if (const std::optional<QString> id = JsonValue::optionalText(object, QStringLiteral("id"));
            id && stored)
            record = stored(*id);
        // Putting the new object into the stored copy keeps its watch and download fields; a
        // record made from the object alone starts with them unset.
        if (record)
            record->setObjectDict(object);
        else
            record = std::make_shared<JXEpisodeObject>(object);
        records.append(record);
    }
    return records;
}

// Fills only the fields, leaving the object empty and the film link unset. Keep it in step with
// toRow: a field missing from either one is lost on a round trip through the store.
std::shared_ptr<JXEpisodeObject> JXEpisodeObject::fromRow(const EpisodeRow &row)
{
    auto record = std::make_shared<JXEpisodeObject>();
    record->m_name_vi = row.name_vi;
    record->m_episodeId = row.id_episode;
    record->m_isDownloaded = row.isDownloaded;
    record->m_lastDownload = row.lastDownload;
    record->m_totalByte = row.totalByte;
    record->m_name_en = row.name_en;
    record->m_path = row.path;
    record->m_selected = row.selected;
    record->m_duration = row.duration;
    record->m_lastDuration = row.lastDuration;
    record->m_numberEp = row.numEp;
    record->m_serverType = row.serverType;
    record->m_isDownloading = row.isDownloading;
    record->m_isPauseDownload = row.isPauseDownload;
    record->m_id_season = row.id_season;
    record->m_subtitle_vi = row.subtitle_vi;
    record->m_subtitle_en = row.subtitle_en;
    record->m_filmId = row.id_film;
    record->m_season = row.season;
    return record;
}

// Reads the member fields, never the JSON object. A record built only from a service element
// therefore gives a row without id_episode, although getID() answers, until setEpisodeId is
// called.
EpisodeRow JXEpisodeObject::toRow() const
{
    EpisodeRow row;
    row.id_episode = m_episodeId;
    row.id_film = m_filmId;
    row.name_vi = m_name_vi;
    row.name_en = m_name_en;
    row.duration = m_duration;
    row.lastDuration = m_lastDuration;
    row.numEp = m_numberEp;
    row.serverType = m_serverType;
    row.selected = m_selected;
    row.season = m_season;
    row.id_season = m_id_season;
    row.subtitle_vi = m_subtitle_vi;
    row.subtitle_en = m_subtitle_en;
    row.isDownloaded = m_isDownloaded;
    row.isDownloading = m_isDownloading;
    row.isPauseDownload = m_isPauseDownload;
    row.lastDownload = m_lastDownload;
    row.totalByte = m_totalByte;
    row.path = m_path;
    return row;
}

QString JXEpisodeObject::getName() const
{
    if (const std::optional<QString> name = optionalText(QStringLiteral("name")))
        return *name;
    // value_or tests only whether a field is set, so a name_vi that is set but empty still wins
    // over name_en.
    return m_name_vi.value_or(m_name_en.value_or(QString()));
}

QString JXEpisodeObject::getID() const
{
    if (const std::optional<QString> id = optionalText(QStringLiteral("id")))
        return *id;
    return m_episodeId.value_or(QString());
}

int JXEpisodeObject::getOrder() const
{
    return integer(QStringLiteral("order"));
}
