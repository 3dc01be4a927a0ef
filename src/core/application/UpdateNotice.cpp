/*
 * Turns the service's description of the client into a button set and a text without its marker.
 * The short decide only adds the already-shown flag from the defaults store; the long one reads no
 * stored state, so the same arguments give the same notice.
 */
#include "core/application/UpdateNotice.h"

#include "core/base/UserDefaults.h"
#include "core/model/JsonValue.h"

const QString UpdateNotice::kFirstAlertShownKey = QStringLiteral("alert_beta_isshowing");

namespace {
const QString kAlert = QStringLiteral("[alert]");
const QString kUpdate = QStringLiteral("[update]");
const QString kFirstAlert = QStringLiteral("[first_alert]");
} // namespace

UpdateNotice UpdateNotice::decide(const QJsonObject &client, bool force)
{
    return decide(client, force, UserDefaults::boolValue(kFirstAlertShownKey));
}

UpdateNotice UpdateNotice::decide(const QJsonObject &client, bool force, bool firstAlertShown)
{
    UpdateNotice notice;
    QString text = JsonValue::text(client, QStringLiteral("content"));
    // No text at all reads as an announcement: one OK, not Install and Cancel over
    // nothing.
    const bool noContent = client.value(QLatin1String("content")).isUndefined()
        || client.value(QLatin1String("content")).isNull();
    // The order of these tests is the precedence: force beats the markers, [alert] beats [update],
    // and [first_alert] counts only when neither of the others is there. Force strips all three
    // markers, the other branches just their own.
    if (force) {
        notice.m_kind = Kind::Forced;
        text.remove(kAlert).remove(kUpdate).remove(kFirstAlert);
    } else if (noContent || text.contains(kAlert)) {
        notice.m_kind = Kind::Alert;
        text.remove(kAlert);
    } else if (text.contains(kUpdate)) {
        notice.m_kind = Kind::Update;
        text.remove(kUpdate);
    } else if (!text.contains(kFirstAlert)) {
        notice.m_kind = Kind::Update;
    } else {
        notice.m_kind = firstAlertShown ? Kind::FirstAlertSeen : Kind::FirstAlert;
        text.remove(kFirstAlert);
    }
    notice.m_text = text.trimmed();
    return notice;
}
