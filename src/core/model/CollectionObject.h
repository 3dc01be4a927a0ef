#pragma once

#include "core/model/FilmObject.h"

// A curated row of the home screen, over a collection object of the discover answer.
class CollectionObject : public BaseObjectData
{
public:
    using BaseObjectData::BaseObjectData;

    // The rows of the discover answer's "data": only objects whose "contents" is a
    // non-empty array. Nothing (not an empty list) for a non-array or an empty array.
    static std::optional<RecordList<CollectionObject>>
    createListDataFromListDict(const QJsonValue &list);

    // "id" of the first element of "contents".
    QString getColletionID() const;
    bool getAds() const;
    QString getCollectionName() const;
    // "2": "contents" is itself the film list; otherwise it holds one collection
    // whose "contents" is.
    QString getCollectionStype() const;
    QString getCollectionType() const;
    QString getCover() const;
    // Built once from the contents and kept; a source that is not an array gives
    // nothing and is tried again on the next call.
    std::optional<RecordList<FilmObject>> getListFilmOfCollection();

    const std::optional<RecordList<FilmObject>> &listFilmOfCollection() const
    {
        return m_listFilmOfCollection;
    }
    void setListFilmOfCollection(const std::optional<RecordList<FilmObject>> &films)
    {
        m_listFilmOfCollection = films;
    }

protected:
    const char *className() const override { return "CollectionObject"; }

private:
    std::optional<RecordList<FilmObject>> m_listFilmOfCollection;
};
