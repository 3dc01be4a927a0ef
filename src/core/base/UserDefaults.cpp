#include "core/base/UserDefaults.h"

#include "core/base/DataRoot.h"

#include <QMutex>
#include <QSettings>

#include <memory>

namespace {

QMutex g_mutex;
std::unique_ptr<QSettings> g_settings;

QSettings &store()
{
    if (!g_settings)
        g_settings = std::make_unique<QSettings>(DataRoot::defaultsFile(), QSettings::IniFormat);
    return *g_settings;
}

} // namespace

QVariant UserDefaults::value(const QString &key, const QVariant &fallback)
{
    QMutexLocker lock(&g_mutex);
    return store().value(key, fallback);
}

QString UserDefaults::string(const QString &key)
{
    return value(key).toString();
}

bool UserDefaults::boolValue(const QString &key, bool fallback)
{
    const QVariant v = value(key);
    return v.isValid() ? v.toBool() : fallback;
}

bool UserDefaults::contains(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    return store().contains(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&g_mutex);
    store().setValue(key, value);
}

void UserDefaults::remove(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    store().remove(key);
}

void UserDefaults::synchronize()
{
    QMutexLocker lock(&g_mutex);
    store().sync();
}

void UserDefaults::reload()
{
    QMutexLocker lock(&g_mutex);
    if (g_settings)
        g_settings->sync();
    g_settings.reset();
}
