/*
 * Holds the window's kind and size for the process, starting as a phone with no size set.
 */
#include "core/base/FormFactor.h"

#include <atomic>

namespace {
std::atomic<bool> g_tablet { false };
QSize g_size;
} // namespace

bool FormFactor::isDeviceIPad()
{
    return g_tablet.load();
}

void FormFactor::setTablet(bool tablet)
{
    g_tablet.store(tablet);
}

QSize FormFactor::defaultWindowSize(bool tablet)
{
    return tablet ? QSize(768, 1024) : QSize(375, 667);
}

QSize FormFactor::windowSize()
{
    // A default QSize is invalid, so until a size is set the result follows the kind.
    return g_size.isValid() ? g_size : defaultWindowSize(isDeviceIPad());
}

void FormFactor::setWindowSize(const QSize &size)
{
    g_size = size;
}
