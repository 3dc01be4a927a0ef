/*
 * Turns the discover answer into home rows and finds the films of each. The list builder drops
 * rows without contents, yet the getters still check for an empty array, since a record can also
 * be built directly or be given another object later.
 */
#include "core/model/CollectionObject.h"

namespace {
const QString kContents = QStringLiteral("contents");
}

std::optional<RecordList<CollectionObject>>
CollectionObject::createListDataFromListDict(const QJsonValue &list)
{
    if (!list.isArray() || list.toArray().isEmpty())
        return std::nullopt;
    RecordList<CollectionObject> collections;
    const QJsonArray array = list.toArray();
    for (const QJsonValue &element : array) {
        const QJsonValue contents = element.toObject().value(kContents);
        if (element.isObject() && contents.isArray() && !contents.toArray().isEmpty())
            collections.append(std::make_shared<CollectionObject>(element));
    }
    // When every row was dropped this is an empty list, unlike the nothing returned for an empty
    // array.
    return collections;
}

QString CollectionObject::getColletionID() const
{
    const std::optional<QJsonArray> contents = list(kContents);
    if (!contents || contents->isEmpty())
        return {};
    return JsonValue::text(contents->first().toObject(), QStringLiteral("id"));
}

bool CollectionObject::getAds() const
{
    return flag(QStringLiteral("ads"));
}

QString CollectionObject::getCollectionName() const
{
    return text(QStringLiteral("name"));
}

QString CollectionObject::getCollectionStype() const
{
    return text(QStringLiteral("style"));
}

QString CollectionObject::getCollectionType() const
{
    return text(QStringLiteral("type"));
}

QString CollectionObject::getCover() const
{
    return text(QStringLiteral("cover"));
}

std::optional<RecordList<FilmObject>> CollectionObject::getListFilmOfCollection()
{
    // A list already built or set is returned as it is, even after setObjectDict; setting nothing
    // makes the next call build again.
    if (m_listFilmOfCollection)
        return m_listFilmOfCollection;
    QJsonValue source = m_objectDict.value(kContents);
    // With "style" 1 and "contents" [{"contents": [A, B]}] the source becomes [A, B]; outer
    // elements after the first are not read.
    if (integer(QStringLiteral("style")) != 2) {
        const QJsonArray outer = source.toArray();
        source = outer.isEmpty() ? QJsonValue() : outer.first().toObject().value(kContents);
    }
    m_listFilmOfCollection = FilmObject::createListDataFromListDict(source);
    return m_listFilmOfCollection;
}
