#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// The hosted backend's record of this installation: the push device token and a
// few descriptive fields, kept under the data root (the client's local copy) and
// sent to the backend's "installations" resource. Without a configured backend the
// record is only kept locally.
class HostedInstallation : public QObject
{
    Q_OBJECT
public:
    static HostedInstallation &currentInstallation();

    // Reads the local copy of the current data root.
    void load();
    QJsonObject record() const;

    void setDeviceTokenFromData(const QByteArray &token);
    // Removes the "channels" entries that begin with one of the prefixes.
    void removeChannelsStartingWith(const QStringList &prefixes);
    // The key then holds exactly this one value (a one-element array).
    void setUniqueValue(const QString &key, const QString &value);
    // Keeps the record and sends it when it changed since the last send; one send
    // at a time, failures are dropped.
    void saveInBackground();

    // A device token arrived: writes the token, drops the version channels and sets
    // the user, version, build, system and device fields.
    void registerDeviceToken(const QByteArray &token);
    // Reports an application start (from a push when the payload is not empty).
    void trackAppOpened(const QJsonObject &pushPayload);

    bool isSending() const { return m_sending; }

Q_SIGNALS:
    // A send ended (also when nothing needed sending).
    void saved(bool ok);

private:
    HostedInstallation() = default;
    void ensureLoaded();
    void keepLocally();
    void send();

    QString m_root;
    QJsonObject m_record;
    QJsonObject m_lastSent;
    QJsonObject m_kept; // what the local file holds
    bool m_sending = false;
    bool m_sendAgain = false;
};
