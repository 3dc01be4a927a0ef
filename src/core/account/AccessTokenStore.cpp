/*
 * Keeps the access token as UTF-8 text in one file under the data root. Nothing is cached here:
 * token() rereads the file on each call.
 */
#include "core/account/AccessTokenStore.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"

#include <QFile>
#include <QSaveFile>

namespace {
QString tokenFile()
{
    return DataRoot::path() + QStringLiteral("/access_token");
}
} // namespace

QString AccessTokenStore::token()
{
    QFile file(tokenFile());
    // A missing or unreadable file gives the same empty string as no token.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

void AccessTokenStore::setToken(const QString &token)
{
    if (token.isEmpty()) {
        clear();
        return;
    }
    // QSaveFile replaces the old file only at commit(), so a failed write leaves the previous
    // token.
    QSaveFile file(tokenFile());
    // Owner-only from the first byte: the file is created with these permissions.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(token.toUtf8()) < 0 || !file.commit()) {
        qCWarning(lcServices) << "cannot store the access token:" << file.errorString();
    }
}

void AccessTokenStore::clear()
{
    QFile::remove(tokenFile());
}
