/*
 * Translates between Kind and the form factor's tablet flag, and between Kind and the service's
 * words. No kind or size is stored here: kind() asks FormFactor at each call, and deviceTypeName()
 * goes through kind().
 */
#include "core/device/DeviceProfile.h"

#include "core/base/FormFactor.h"
#include "core/device/JX_Kelpid.h"

// The kind and the window's size are the form factor's: one value the widgets and the
// service's "device_type" both read.
DeviceProfile::Kind DeviceProfile::kind()
{
    return FormFactor::isDeviceIPad() ? Kind::Tablet : Kind::Phone;
}

void DeviceProfile::setKind(Kind kind)
{
    FormFactor::setTablet(kind == Kind::Tablet);
}

QString DeviceProfile::deviceTypeName()
{
    return kind() == Kind::Tablet ? QStringLiteral("ipad") : QStringLiteral("iphone");
}

// *kind is written only on a match, so a caller's default survives a false. The comparison is
// case-sensitive: "iPad" is refused.
bool DeviceProfile::parseKind(const QString &text, Kind *kind)
{
    if (text == QLatin1String("iphone")) {
        *kind = Kind::Phone;
        return true;
    }
    if (text == QLatin1String("ipad")) {
        *kind = Kind::Tablet;
        return true;
    }
    return false;
}

QSize DeviceProfile::defaultWindowSize(Kind kind)
{
    return FormFactor::defaultWindowSize(kind == Kind::Tablet);
}

QSize DeviceProfile::windowSize()
{
    return FormFactor::windowSize();
}

void DeviceProfile::setWindowSize(const QSize &size)
{
    FormFactor::setWindowSize(size);
}

QString DeviceProfile::uniqueGlobalDeviceIdentifier()
{
    return JX_Kelpid::getDeviceID();
}
