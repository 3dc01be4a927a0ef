#pragma once

#include <QJsonObject>
#include <QString>

// What the update screen shows for a client description from the service: the
// text, stripped of its markers ("[alert]", "[update]", "[first_alert]"), and which
// buttons it offers.
class UpdateNotice
{
public:
    enum class Kind {
        Forced, // only the update button
        Alert, // an announcement with one OK button
        Update, // Install and Cancel
        FirstAlert, // a one-time announcement with one OK button
        FirstAlertSeen, // the one-time announcement again: the screen closes itself
    };

    // The defaults-store marker of a one-time announcement already shown.
    static const QString kFirstAlertShownKey; // "alert_beta_isshowing"

    // Decides by the markers; a description without "content" reads as an empty text,
    // an announcement unless forced.
    static UpdateNotice decide(const QJsonObject &client, bool force, bool firstAlertShown);
    // The same, reading the marker from the defaults store.
    static UpdateNotice decide(const QJsonObject &client, bool force);

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    bool offersUpdate() const { return m_kind == Kind::Forced || m_kind == Kind::Update; }
    bool offersDismiss() const
    {
        return m_kind == Kind::Alert || m_kind == Kind::Update || m_kind == Kind::FirstAlert;
    }

private:
    Kind m_kind = Kind::Update;
    QString m_text;
};
