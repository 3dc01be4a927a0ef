#include "core/base/DataRoot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <csignal>
#include <sys/stat.h>

namespace {
QMutex g_mutex;
QString g_root;

// Clears group and other bits (a folder or file an earlier run left open).
void ownerOnly(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(native.constData(), &info) == 0 && !S_ISLNK(info.st_mode) && (info.st_mode & 077))
        ::chmod(native.constData(), info.st_mode & 0700);
}

// The root holds the user's e-mail, phone, ids and store: owner only, whatever
// umask the program was started with. Every file created from here on is 0600 and
// every folder 0700; what an earlier run created is tightened.
void keepPrivate(const QString &root)
{
    ::umask(077);
    // A file that reaches the process's size limit (ulimit -f) then refuses the write
    // (EFBIG), which its writer reports, instead of the signal ending the program.
    ::signal(SIGXFSZ, SIG_IGN);
    QDir().mkpath(root);
    ownerOnly(root);
    for (const char *name : { "defaults.ini", "vod.sqlite", "vod.sqlite-wal", "vod.sqlite-shm",
                              "vod.sqlite-journal", "Documents", "Caches" })
        ownerOnly(root + QLatin1Char('/') + QLatin1String(name));
    for (const char *folder : { "Documents", "Caches" }) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            ownerOnly(it.next());
    }
}
} // namespace

QString DataRoot::path()
{
    QMutexLocker lock(&g_mutex);
    if (g_root.isEmpty()) {
        QString root = qEnvironmentVariable("VOD_HOME");
        if (root.isEmpty())
            root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (root.isEmpty())
            root = QDir::homePath() + QStringLiteral("/.vod");
        g_root = QDir(root).absolutePath();
        keepPrivate(g_root);
    }
    return g_root;
}

static QString subFolder(const QString &name)
{
    QString dir = DataRoot::path() + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    return dir;
}

QString DataRoot::documentsPath()
{
    return subFolder(QStringLiteral("Documents"));
}
QString DataRoot::cachesPath()
{
    return subFolder(QStringLiteral("Caches"));
}
QString DataRoot::defaultsFile()
{
    return path() + QStringLiteral("/defaults.ini");
}
QString DataRoot::storeFile()
{
    return path() + QStringLiteral("/vod.sqlite");
}

void DataRoot::reload()
{
    QMutexLocker lock(&g_mutex);
    g_root.clear();
}
