/*
 * Reads the token from its hex file or, when that does not yield exactly 32 bytes, makes a random
 * one and tries to keep it.
 */
#include "core/push/PushDeviceToken.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

QString PushDeviceToken::filePath()
{
    return DataRoot::path() + QStringLiteral("/push_device_token");
}

QByteArray PushDeviceToken::deviceToken()
{
    QFile stored(filePath());
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray token = QByteArray::fromHex(stored.readAll().trimmed());
        if (token.size() == kTokenBytes)
            return token;
    }
    QByteArray token(kTokenBytes, Qt::Uninitialized);
    // Filled as eight 32-bit words, so kTokenBytes must stay a multiple of four.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(token.data()),
                                         reinterpret_cast<quint32 *>(token.data() + kTokenBytes));
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(token.toHex()) < 0 || !file.commit()) {
        // The token is returned even when it could not be kept; the next call then makes another.
        qCWarning(lcServices) << "cannot keep the push device token:" << file.errorString();
    }
    return token;
}
