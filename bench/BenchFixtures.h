#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// About 512 KB of JSON shaped like a home answer, with nulls sprinkled through it.
inline QJsonObject homeAnswer()
{
    QJsonArray collections;
    for (int c = 0; c < 103; ++c) {
        QJsonArray films;
        for (int f = 0; f < 30; ++f) {
            films.append(QJsonObject { { "id", QString::number(c * 100 + f) },
                                       { "name_en", QStringLiteral("Film number %1").arg(f) },
                                       { "name_vi", QStringLiteral("Phim số %1").arg(f) },
                                       { "year", 2015 },
                                       { "poster",
                                         QJsonObject { { "w185", "http://127.0.0.1/p.png" },
                                                       { "w342", QJsonValue::Null } } },
                                       { "type", "movie" },
                                       { "episode_count", QJsonValue::Null } });
        }
        collections.append(QJsonObject { { "id", QString::number(c) },
                                         { "name", "Collection" },
                                         { "style", 1 },
                                         { "cover", QJsonValue::Null },
                                         { "contents", films } });
    }
    return QJsonObject { { "code", 0 }, { "message", "" }, { "data", collections } };
}
