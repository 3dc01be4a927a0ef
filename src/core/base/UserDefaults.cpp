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

// The file keeps texts: a value read back from it is the text of the one written
// (true as "true", a one-item list as its item), so the texts are compared too.
bool sameAsStored(const QVariant &stored, const QVariant &value)
{
    if (!stored.isValid() || !value.isValid())
        return false;
    if (stored.metaType() == value.metaType())
        return stored == value;
    const QString text = stored.toString();
    return !text.isEmpty() && text == value.toString();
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
    // The same value again would write the whole file anew (and sync it to disk).
    if (sameAsStored(store().value(key), value))
        return;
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
