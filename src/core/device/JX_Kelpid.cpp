/*
 * Finds the identifier in memory, then in the file under the data root, then from the machine
 * itself. getDeviceID() holds the mutex through all of it, so two threads cannot each make a
 * different one.
 */
#include "core/device/JX_Kelpid.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QSysInfo>
#include <QUuid>

namespace {

QMutex g_mutex;
QString g_value;

// A version 5 UUID is a hash, so one machine id gives the same result at each launch.
QString vendorIdentifier()
{
    const QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QUuid::createUuidV5(QUuid(), machine).toString(QUuid::WithoutBraces).toUpper();
}

QString readOrCreate()
{
    const QString file = DataRoot::path() + QStringLiteral("/device_id");
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) {
        const QString kept = QString::fromUtf8(in.readAll()).trimmed();
        // Text that is no UUID, an empty file included, is passed over and replaced below.
        if (!QUuid::fromString(kept).isNull())
            return kept;
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QSaveFile out(file);
    // QSaveFile puts the new file in place only at commit().
    if (out.open(QIODevice::WriteOnly) && out.write(made.toUtf8()) > 0 && out.commit())
        return made;
    qCWarning(lcDevice) << "cannot keep the device id under" << file;
    return {};
}

} // namespace

QString JX_Kelpid::getDeviceID()
{
    QMutexLocker lock(&g_mutex);
    if (g_value.isEmpty()) {
        g_value = readOrCreate();
        if (g_value.isEmpty())
            g_value = vendorIdentifier();
    }
    return g_value;
}

void JX_Kelpid::reload()
{
    QMutexLocker lock(&g_mutex);
    g_value.clear();
}
