#include "core/device/DeviceProfile.h"

#include "core/device/JX_Kelpid.h"

#include <atomic>

namespace {
std::atomic<DeviceProfile::Kind> g_kind { DeviceProfile::Kind::Phone };
QSize g_size;
} // namespace

DeviceProfile::Kind DeviceProfile::kind()
{
    return g_kind.load();
}
void DeviceProfile::setKind(Kind kind)
{
    g_kind.store(kind);
}

QString DeviceProfile::deviceTypeName()
{
    return isPad() ? QStringLiteral("ipad") : QStringLiteral("iphone");
}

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
    return kind == Kind::Tablet ? QSize(768, 1024) : QSize(375, 667);
}

QSize DeviceProfile::windowSize()
{
    return g_size.isValid() ? g_size : defaultWindowSize(kind());
}

void DeviceProfile::setWindowSize(const QSize &size)
{
    g_size = size;
}

QString DeviceProfile::uniqueGlobalDeviceIdentifier()
{
    return JX_Kelpid::getDeviceID();
}
