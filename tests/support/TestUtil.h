#pragma once

#include "core/api/JXAPIEngineer.h"
#include "support/TestTime.h"

#include <QFile>
#include <QJsonObject>
#include <QTest>

#include <functional>

#include <sys/stat.h>

// Spins the event loop until cond holds or timeoutMs passes; true when it held.
inline bool waitFor(const std::function<bool()> &cond, int timeoutMs = 5000)
{
    return TestTime::waitFor(cond, timeoutMs);
}

// One signed call to the service, waited for; the answer object, or empty when the
// call failed or nothing came within 15 s.
inline QJsonObject signedAnswer(const QString &pathWithQuery, const JXParams &params = {})
{
    QJsonValue result;
    bool done = false;
    JXAPIEngineer::sharedInstance().requestWithLink(
        pathWithQuery, QStringLiteral("POST"), params,
        [&](const QJsonValue &value) {
            result = value;
            done = true;
        },
        [&](const ApiError &) { done = true; });
    if (!TestTime::waitFor([&] { return done; }, 15000))
        qWarning("no answer from %s", qPrintable(pathWithQuery));
    return result.toObject();
}

// The file's inode, 0 when there is none: a file written anew (saved whole and
// renamed over the old one) gets another.
inline quint64 fileIdentity(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}
