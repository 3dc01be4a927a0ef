#pragma once

#include "core/model/BaseObjectData.h"

#include <array>

// A recently watched film and where the user stopped: the in-memory form of a
// stored recent row and of a recent item of the service. Every field is text and
// may be unset.
class JXMyRecentObject : public BaseObjectData
{
public:
    using BaseObjectData::BaseObjectData;
    using Field = std::optional<QString>;

    // The keys shared by the stored row, the service's recent item and the flat
    // film record, in order.
    static const QStringList &recentKeys();

    // A record over the object whose fields are the text forms of the keys present;
    // the fields of absent keys stay unset.
    static std::shared_ptr<JXMyRecentObject> myRecentObjectFromObject(const QJsonValue &object);

    // The field of one of recentKeys(); unset for any other key.
    Field field(const QString &key) const;
    void setField(const QString &key, const Field &value);

    const Field &id_episode() const { return m_fields[0]; }
    void setId_episode(const Field &value) { m_fields[0] = value; }
    const Field &id_film() const { return m_fields[1]; }
    void setId_film(const Field &value) { m_fields[1] = value; }
    // Season index of that episode.
    const Field &id_season() const { return m_fields[2]; }
    void setId_season(const Field &value) { m_fields[2] = value; }
    // An image address or the path of a local picture.
    const Field &thumb() const { return m_fields[3]; }
    void setThumb(const Field &value) { m_fields[3] = value; }
    // Seconds.
    const Field &duration() const { return m_fields[4]; }
    void setDuration(const Field &value) { m_fields[4] = value; }
    // Watch position, seconds.
    const Field &lastDuration() const { return m_fields[5]; }
    void setLastDuration(const Field &value) { m_fields[5] = value; }
    const Field &name_vi() const { return m_fields[6]; }
    void setName_vi(const Field &value) { m_fields[6] = value; }
    const Field &name_en() const { return m_fields[7]; }
    void setName_en(const Field &value) { m_fields[7] = value; }
    const Field &year() const { return m_fields[8]; }
    void setYear(const Field &value) { m_fields[8] = value; }
    // Whole seconds since 1970; the newer row wins when stored.
    const Field &timeSave() const { return m_fields[9]; }
    void setTimeSave(const Field &value) { m_fields[9] = value; }
    // "1" when written by the player.
    const Field &isNew() const { return m_fields[10]; }
    void setIsNew(const Field &value) { m_fields[10] = value; }
    const Field &name_season() const { return m_fields[11]; }
    void setName_season(const Field &value) { m_fields[11] = value; }
    const Field &name_episode() const { return m_fields[12]; }
    void setName_episode(const Field &value) { m_fields[12] = value; }
    // "1" when ticked in the library's edit mode.
    const Field &isSelect() const { return m_isSelect; }
    void setIsSelect(const Field &value) { m_isSelect = value; }
    // "1" for a single film, "0" for a film with episodes.
    const Field &isOneShort() const { return m_isOneShot; }
    void setIsOneShort(const Field &value) { m_isOneShot = value; }

protected:
    const char *className() const override { return "JXMyRecentObject"; }

private:
    // The fields of recentKeys(), in that order.
    std::array<Field, 13> m_fields;
    Field m_isSelect;
    Field m_isOneShot; // isOneShort
};
