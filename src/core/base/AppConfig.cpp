/*
 * Loads the settings file on the first read and answers later reads from the same QSettings
 * object. The getters for service and hosted values go through value(), where the lock is taken; a
 * key that is absent comes back as an empty string.
 */
#include "core/base/AppConfig.h"

#include "core/base/Logging.h"

#include <QFileInfo>
#include <QMutex>
#include <QSettings>

#include <memory>

namespace {

QMutex g_mutex;
std::unique_ptr<QSettings> g_settings;

// Call with g_mutex held: the lazy creation has no lock of its own. A missing file is only logged,
// and reads then give their fallbacks.
QSettings &settings()
{
    if (!g_settings) {
        QString file = qEnvironmentVariable("VOD_CONFIG");
        if (file.isEmpty())
            file = QStringLiteral(VOD_SOURCE_DIR "/resources/demo.ini");
        if (!QFileInfo::exists(file))
            qCWarning(lcServices) << "settings file not found:" << file;
        g_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return *g_settings;
}

} // namespace

QVariant AppConfig::value(const QString &key, const QVariant &fallback)
{
    QMutexLocker lock(&g_mutex);
    return settings().value(key, fallback);
}

QString AppConfig::path()
{
    QMutexLocker lock(&g_mutex);
    return settings().fileName();
}

void AppConfig::reload()
{
    QMutexLocker lock(&g_mutex);
    g_settings.reset();
}

QString AppConfig::serviceOrigin()
{
    QString origin = value(QStringLiteral("service/origin")).toString();
    // Drops all trailing slashes, so "host//" becomes "host" and a path with a leading slash can
    // follow it.
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return origin;
}

QString AppConfig::passPhrase()
{
    return value(QStringLiteral("service/pass_phrase")).toString();
}
QString AppConfig::clientId()
{
    return value(QStringLiteral("service/client_id")).toString();
}

QString AppConfig::hostedOrigin()
{
    QString origin = value(QStringLiteral("hosted/origin")).toString();
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return origin;
}

QString AppConfig::hostedApplicationId()
{
    return value(QStringLiteral("hosted/application_id")).toString();
}
QString AppConfig::hostedRestKey()
{
    return value(QStringLiteral("hosted/rest_key")).toString();
}
