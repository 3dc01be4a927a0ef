#pragma once

#include "core/model/BaseObjectData.h"

#include <QMetaType>

#include <memory>

// A film of a grid or row, over a film object of a list answer.
class FilmObject : public BaseObjectData
{
public:
    using BaseObjectData::BaseObjectData;

    static std::optional<RecordList<FilmObject>> createListDataFromListDict(const QJsonValue &list)
    {
        return createListOf<FilmObject>(list);
    }

    // Raw getters hand on the value's text form; an id keeps "absent" apart.
    std::optional<QString> getFilmID() const;
    QString getFilmNameEN() const;
    QString getFilmNameVI() const;
    QString getYear() const;
    // The address of the first width present: 320, 480, 640, 960, original.
    QString getPoster() const;
    // The address of the first width present: original, 320, 640, 960 (never 480).
    QString getCoverFilm() const;
    // 0 for "movie"; 1 for anything else, absent included.
    int getFilmType() const;
    QString getTotalEpisode() const;

    // The cell has faded this film's poster in once.
    bool didCache() const { return m_didCache; }
    void setDidCache(bool didCache) { m_didCache = didCache; }
    // The film is on the user's new-episode notice list.
    bool filmRegisterNotification() const { return m_filmRegisterNotification; }
    void setFilmRegisterNotification(bool registered) { m_filmRegisterNotification = registered; }

    // The entry of the first of the widths present in an object of addresses by
    // width; an empty text when none is, or when the value is not an object.
    static QString imageByWidth(const QJsonValue &images,
                                std::initializer_list<QLatin1String> widths);

protected:
    const char *className() const override { return "FilmObject"; }

private:
    bool m_didCache = false;
    bool m_filmRegisterNotification = false;
};

// Lists and notices hand films on as shared records.
using FilmPtr = std::shared_ptr<FilmObject>;
Q_DECLARE_METATYPE(FilmPtr)
