/*
 * Scans the process's own memory map line by line and keeps the file name of each mapped library
 * the pattern matches.
 */
#include "GlDrivers.h"

#include <QFile>
#include <QRegularExpression>

QStringList loadedGlDrivers()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression driver(QStringLiteral(
        "[^/]*(_dri\\.so|libGLX_mesa|libEGL_mesa|libglapi|libLLVM|libgallium)[^/]*$"));
    QStringList found;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const auto match = driver.match(QString::fromLocal8Bit(line));
        // A library is mapped in several segments, one line each; repeats are dropped.
        if (match.hasMatch() && !found.contains(match.captured(0)))
            found << match.captured(0);
    }
    return found;
}
