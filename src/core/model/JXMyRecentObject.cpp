/*
 * Gives the fields of a recent record two ways in: by key, through the position in recentKeys(),
 * and by the named accessors, which use fixed positions. Both reach the same array.
 */
#include "core/model/JXMyRecentObject.h"

#include <QStringList>

const QStringList &JXMyRecentObject::recentKeys()
{
    // The order is fixed by the accessors' indexes, from id_episode at 0 to name_episode at 12.
    // Moving a key would make field() and its accessor disagree, and a new one needs a larger
    // m_fields.
    static const QStringList keys = {
        QStringLiteral("id_episode"),   QStringLiteral("id_film"),  QStringLiteral("id_season"),
        QStringLiteral("thumb"),        QStringLiteral("duration"), QStringLiteral("lastDuration"),
        QStringLiteral("name_vi"),      QStringLiteral("name_en"),  QStringLiteral("year"),
        QStringLiteral("timeSave"),     QStringLiteral("isNew"),    QStringLiteral("name_season"),
        QStringLiteral("name_episode"),
    };
    return keys;
}

std::shared_ptr<JXMyRecentObject>
JXMyRecentObject::myRecentObjectFromObject(const QJsonValue &object)
{
    auto record = std::make_shared<JXMyRecentObject>(object);
    for (const QString &key : recentKeys())
        record->setField(key, record->optionalText(key));
    return record;
}

JXMyRecentObject::Field JXMyRecentObject::field(const QString &key) const
{
    const qsizetype index = recentKeys().indexOf(key);
    return index < 0 ? Field() : m_fields[size_t(index)];
}

void JXMyRecentObject::setField(const QString &key, const Field &value)
{
    const qsizetype index = recentKeys().indexOf(key);
    // An unknown key is ignored, so nothing is written outside the array.
    if (index >= 0)
        m_fields[size_t(index)] = value;
}
