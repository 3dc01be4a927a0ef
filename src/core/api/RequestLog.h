#pragma once

#include "ApiTypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// The "CRUL: " debug line that repeats a request as a command line. Secrets
// (tokens, passwords, the signature, codes, keys) are written as "***".
namespace RequestLog {

bool isSecretKey(const QString &key);
bool isSecretHeader(const QByteArray &name);

QString curlLine(const QByteArray &verb, const QUrl &url,
                 const QList<QPair<QByteArray, QByteArray>> &headers, const JXParams &params);

// Writes the line at debug level under vod.api.
void write(const QByteArray &verb, const QUrl &url,
           const QList<QPair<QByteArray, QByteArray>> &headers, const JXParams &params);

} // namespace RequestLog
