#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QVariantMap>

// The "CRUL: " debug line that repeats a request as a command line. Secrets
// (tokens, passwords, the signature, codes, keys) are written as "***".
namespace RequestLog {

// A parameter value as it is sent: text as is, truths as "1"/"0", numbers in C form.
QString textForm(const QVariant &value);

bool isSecretKey(const QString &key);
bool isSecretHeader(const QByteArray &name);

QString curlLine(const QByteArray &verb, const QUrl &url,
                 const QList<QPair<QByteArray, QByteArray>> &headers, const QVariantMap &params);

// Writes the line at debug level under vod.api.
void write(const QByteArray &verb, const QUrl &url,
           const QList<QPair<QByteArray, QByteArray>> &headers, const QVariantMap &params);

} // namespace RequestLog
