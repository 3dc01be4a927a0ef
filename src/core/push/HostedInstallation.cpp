/*
 * Keeps a JSON record of this installation in a local file and posts it to the hosted backend when
 * it differs from what was last sent. The setters change the record in memory; saveInBackground()
 * writes the file first and then sends. One request runs at a time: a save that comes meanwhile
 * sets a flag, and the end of the request starts one more save. The data follows the data root, so
 * setters and saves reload the record when the root has changed.
 */
#include "core/push/HostedInstallation.h"

#include "core/account/LoginState.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/base/Logging.h"
#include "core/device/DeviceHelper.h"
#include "core/net/NetworkPolicy.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSysInfo>

#include <algorithm>
#include <utility>

namespace {

const QLatin1String kObjectId("objectId");
const QLatin1String kChannels("channels");

QString localFile()
{
    return DataRoot::path() + QStringLiteral("/push_installation.json");
}

// The network policy adds the backend's id and key for its origin.
QNetworkRequest hostedRequest(const QString &path)
{
    QNetworkRequest request = NetworkPolicy::request(NetworkPolicy::Kind::Hosted,
                                                     QUrl(AppConfig::hostedOrigin() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

// Only web origins receive the backend's keys and the device token.
bool hasHostedBackend()
{
    // An empty origin makes an invalid QUrl and so counts as no backend.
    const QUrl origin(AppConfig::hostedOrigin());
    return origin.isValid()
        && (origin.scheme() == QLatin1String("http") || origin.scheme() == QLatin1String("https"));
}

} // namespace

HostedInstallation &HostedInstallation::currentInstallation()
{
    // Allocated and not deleted, so the instance has no destructor run at exit that could race
    // with other statics.
    static HostedInstallation *instance = new HostedInstallation;
    return *instance;
}

void HostedInstallation::load()
{
    m_root = DataRoot::path();
    // A missing file or one that is not a JSON object leaves the record empty. Clearing m_lastSent
    // makes the first save after a load send, even when the file already held the same fields.
    m_record = {};
    m_lastSent = {};
    QFile file(localFile());
    if (file.open(QIODevice::ReadOnly))
        m_record = QJsonDocument::fromJson(file.readAll()).object();
    m_kept = m_record;
}

void HostedInstallation::ensureLoaded()
{
    // m_root starts empty, so the first use loads as well. When the root changes, edits not yet
    // saved for the earlier one are replaced by the new root's file.
    if (m_root != DataRoot::path())
        load();
}

// Gives what is in memory without checking the data root: the record is empty until load() or a
// setter has run.
QJsonObject HostedInstallation::record() const
{
    return m_record;
}

void HostedInstallation::setDeviceTokenFromData(const QByteArray &token)
{
    ensureLoaded();
    // Stored as lower-case hex, two characters a byte: the bytes 0A FF become "0aff".
    m_record.insert(QStringLiteral("deviceToken"), QString::fromLatin1(token.toHex()));
}

void HostedInstallation::removeChannelsStartingWith(const QStringList &prefixes)
{
    ensureLoaded();
    if (!m_record.contains(kChannels))
        return;
    QJsonArray kept;
    for (const auto &channel : m_record.value(kChannels).toArray()) {
        const QString name = channel.toString();
        const bool versionChannel
            = std::any_of(prefixes.begin(), prefixes.end(),
                          [&name](const QString &prefix) { return name.startsWith(prefix); });
        // Entries that are not strings are kept as they are. With the prefix "app_version",
        // "app_version_3" goes and "news" stays.
        if (!channel.isString() || !versionChannel)
            kept.append(channel);
    }
    // The key stays even when nothing is left, so the backend receives an empty list and not a
    // missing field.
    m_record.insert(kChannels, kept);
}

void HostedInstallation::setUniqueValue(const QString &key, const QString &value)
{
    ensureLoaded();
    m_record.insert(key, QJsonArray { value });
}

// Changes the whole record in memory and saves once at the end, so a new token costs at most one
// file write and one request here.
void HostedInstallation::registerDeviceToken(const QByteArray &token)
{
    setDeviceTokenFromData(token);
    removeChannelsStartingWith({ QStringLiteral("os_version"), QStringLiteral("app_version"),
                                 QStringLiteral("app_build") });
    LoginState &login = LoginState::shared();
    setUniqueValue(QStringLiteral("user_name"), login.getNameOfUser());
    setUniqueValue(QStringLiteral("app_version"), QStringLiteral(VOD_SHORT_VERSION));
    setUniqueValue(QStringLiteral("app_build"), QString::number(VOD_BUILD_INDEX));
    setUniqueValue(QStringLiteral("os_version"), QSysInfo::productVersion());
    setUniqueValue(QStringLiteral("device"),
                   DeviceHelper::isDeviceIPad() ? QStringLiteral("iPad")
                                                : QStringLiteral("iPhone"));
    setUniqueValue(QStringLiteral("device_name"), QSysInfo::machineHostName());
    setUniqueValue(QStringLiteral("user_id"), login.getIdOfUser());
    // The token itself is a secret: the log says only that it arrived.
    qCInfo(lcServices) << "push: device token registered";
    saveInBackground();
}

void HostedInstallation::saveInBackground()
{
    ensureLoaded();
    // Before the test for a running request, so that the local copy is current even when sending
    // has to wait or fails.
    keepLocally();
    if (m_sending) {
        // A flag and not a counter: three saves during one request lead to a single further one,
        // which sends the record as it is by then.
        m_sendAgain = true;
        return;
    }
    send();
}

void HostedInstallation::keepLocally()
{
    // Every launch registers the same token: a file that says it already is not
    // written (and synced to disk) again.
    if (m_record == m_kept && QFile::exists(localFile()))
        return;
    // The permissions are narrowed before the token is written. m_kept changes only after
    // commit(), so a failed write is tried again at the next save.
    QSaveFile file(localFile());
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(QJsonDocument(m_record).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        qCWarning(lcServices) << "cannot keep the push installation:" << file.errorString();
        return;
    }
    m_kept = m_record;
}

void HostedInstallation::send()
{
    QJsonObject fields = m_record;
    // The id comes from the backend's answer. Left out of the comparison, its arrival does not
    // count as a change that needs another send.
    fields.remove(kObjectId);
    if (!hasHostedBackend() || fields == m_lastSent) {
        // Here the signal comes before saveInBackground() returns, unlike after a request.
        Q_EMIT saved(true);
        return;
    }

    // The backend finds an installation by its device token, so a POST creates or
    // updates it (also after the backend lost it).
    m_sending = true;
    QNetworkReply *reply
        = NetworkPolicy::shared().post(hostedRequest(QStringLiteral("/1/installations")),
                                       QJsonDocument(fields).toJson(QJsonDocument::Compact));
    // The root may change while the request runs; an answer for the earlier root must not write
    // its id into the new root's record.
    const QString root = m_root;
    connect(reply, &QNetworkReply::finished, this, [this, reply, fields, root] {
        reply->deleteLater();
        // Cleared before saved() is emitted, so a listener sees isSending() as false and may start
        // the next save itself.
        m_sending = false;
        const bool ok = reply->error() == QNetworkReply::NoError;
        if (ok && root == m_root) {
            // What was posted, not m_record: a setter may have run meanwhile, and its change must
            // still differ from m_lastSent. A failure leaves m_lastSent alone, so the next save
            // sends again.
            m_lastSent = fields;
            const QString objectId
                = QJsonDocument::fromJson(reply->readAll()).object().value(kObjectId).toString();
            if (!objectId.isEmpty() && objectId != m_record.value(kObjectId).toString()) {
                m_record.insert(kObjectId, objectId);
                keepLocally();
            }
        } else if (!ok) {
            qCInfo(lcServices) << "push: the installation was not saved:" << reply->errorString();
        }
        // NOLINTNEXTLINE(readability-misleading-indentation): Q_EMIT expands to nothing
        Q_EMIT saved(ok);
        if (std::exchange(m_sendAgain, false))
            saveInBackground();
    });
}

void HostedInstallation::trackAppOpened(const QJsonObject &pushPayload)
{
    if (!hasHostedBackend())
        return;
    const QJsonObject event {
        { QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) },
        { QStringLiteral("push"), !pushPayload.isEmpty() },
    };
    QNetworkReply *reply
        = NetworkPolicy::shared().post(hostedRequest(QStringLiteral("/1/events/AppOpened")),
                                       QJsonDocument(event).toJson(QJsonDocument::Compact));
    // Nothing waits for the outcome; the reply only has to delete itself.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
