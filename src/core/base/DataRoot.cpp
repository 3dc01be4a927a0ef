#include "DataRoot.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex g_mutex;
QString g_root;
}

QString DataRoot::path()
{
    QMutexLocker lock(&g_mutex);
    if (g_root.isEmpty()) {
        QString root = qEnvironmentVariable("VOD_HOME");
        if (root.isEmpty())
            root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (root.isEmpty())
            root = QDir::homePath() + QStringLiteral("/.vod");
        QDir().mkpath(root);
        g_root = QDir(root).absolutePath();
    }
    return g_root;
}

static QString subFolder(const QString &name)
{
    const QString dir = DataRoot::path() + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    return dir;
}

QString DataRoot::documentsPath() { return subFolder(QStringLiteral("Documents")); }
QString DataRoot::cachesPath() { return subFolder(QStringLiteral("Caches")); }
QString DataRoot::defaultsFile() { return path() + QStringLiteral("/defaults.ini"); }
QString DataRoot::storeFile() { return path() + QStringLiteral("/vod.sqlite"); }

void DataRoot::reload()
{
    QMutexLocker lock(&g_mutex);
    g_root.clear();
}
