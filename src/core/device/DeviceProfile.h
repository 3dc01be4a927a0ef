#pragma once

#include <QSize>
#include <QString>

// The device the window stands for, chosen at launch (--device iphone|ipad).
class DeviceProfile
{
public:
    enum class Kind { Phone, Tablet };

    static Kind kind();
    static void setKind(Kind kind);
    // "iphone" or "ipad", as the service expects it in "device_type".
    static QString deviceTypeName();
    // Parses "iphone"/"ipad"; false for anything else.
    static bool parseKind(const QString &text, Kind *kind);

    // Window size in points (one point is one logical pixel).
    static QSize windowSize();
    static void setWindowSize(const QSize &size);
    static QSize defaultWindowSize(Kind kind);

    // The identifier sent as "device_id" with every request.
    static QString uniqueGlobalDeviceIdentifier();
};
