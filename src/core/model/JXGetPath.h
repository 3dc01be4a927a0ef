#pragma once

#include <QJsonValue>
#include <QString>

// Paths and value texts the screens show and the store uses. Stateless; any thread.
class JXGetPath
{
public:
    // The documents folder with the component appended; an empty text when the
    // component is absolute or would leave the folder.
    static QString databasePathWithPathComponent(const QString &component);
    // "H:MM:SS"; hours unpadded and unlimited. Negative and non-finite give 0:00:00.
    static QString durationToString(float seconds);
    // "--", "N Bytes", "N.N KB", "N.N MB" or "N.N G".
    static QString getNumberFormattedWithSize(qint64 bytes);
    // Seconds since midnight of an "HH:mm:ss" time of day, as "%f"; 0.000000 when
    // the text is not one.
    static QString timeToStringValue(const QString &time);
    // Whole minutes, "%02d".
    static QString valueToTime(int seconds);
    // "vi" or "en": the {lang} of the API paths.
    static QString getLangFromDefault();
    // The address for this device's width from an object keyed by width: iPad 960,
    // 640, 320; phone 640, 480, 320; then "original"; else an empty text.
    static QString getLinkImageFromArray(const QJsonValue &images);
};
