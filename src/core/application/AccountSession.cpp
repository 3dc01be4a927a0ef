/*
 * Carries a sign-in from the service's answer to the notice that tells the rest of the app.
 * readLoginAnswer only judges the answer; storeSignedInUser and fetchUserInfo write the user into
 * the shared JXUserObject, which needsProfileCompletion and announceLogin then read. A user must
 * therefore be stored before either of those two is called.
 */
#include "core/application/AccountSession.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/NotificationManager.h"
#include "core/model/JsonValue.h"
#include "core/push/HostedInstallation.h"

AccountSession::LoginAnswer AccountSession::readLoginAnswer(const QJsonValue &answer)
{
    const QJsonObject object = answer.toObject();
    LoginAnswer result;
    result.message = object.value(QLatin1String("message")).toString();
    const QJsonValue code = object.value(QLatin1String("code"));
    const QJsonObject user = object.value(QLatin1String("data")).toObject();
    // Accepts the number 0 and the text "0", even with spaces around it. A missing code is
    // neither, so it counts as a refusal instead of passing as zero.
    const bool codeZero = (code.isDouble() && code.toDouble() == 0)
        || (code.isString() && code.toString().trimmed() == QLatin1String("0"));
    const QJsonValue token = user.value(QLatin1String("access_token"));
    // The token is judged by its text form, so one of spaces alone is refused.
    if (codeZero && !token.isNull() && !token.isUndefined()
        && !JsonValue::textForm(token).trimmed().isEmpty()) {
        result.ok = true;
        result.user = user;
    }
    return result;
}

void AccountSession::storeSignedInUser(const QJsonObject &user)
{
    JXUserObject::sharedInstance().setUserIsLoginWithDict(user);
    GaiTrackManager::sharedTracker().trackEventWithView(
        QStringLiteral("User"), QStringLiteral("Login"), QStringLiteral("Login"));
}

bool AccountSession::needsProfileCompletion()
{
    const JXUserObject &user = JXUserObject::sharedInstance();
    const QString name = user.getUserName();
    return name.isEmpty() || name == QLatin1String(" ") || user.getEmailOfUser().isEmpty();
}

void AccountSession::fetchUserInfo(std::function<void(UserInfo)> done)
{
    JXAPIEngineer::sharedInstance().getUserInfoWithCompletBlock(
        [done](const QJsonValue &answer) {
            const QJsonValue data = answer.toObject().value(QLatin1String("data"));
            // An answer without a record leaves the stored user untouched and asks for no profile
            // form.
            if (!data.isObject())
                return done(UserInfo::Complete);
            // Stored first, because needsProfileCompletion reads the shared user and not this
            // answer.
            JXUserObject::sharedInstance().setUserIsLoginWithDict(data.toObject());
            done(needsProfileCompletion() ? UserInfo::NeedsProfile : UserInfo::Complete);
        },
        [done](const ApiError &) { done(UserInfo::Unavailable); });
}

void AccountSession::announceLogin()
{
    const JXUserObject &user = JXUserObject::sharedInstance();
    HostedInstallation &installation = HostedInstallation::currentInstallation();
    installation.setUniqueValue(QStringLiteral("user_id"), user.getIdOfUser());
    installation.setUniqueValue(QStringLiteral("user_name"), user.getNameOfUser());
    // Both values are set before the one save, and the save is started before the notice goes out.
    installation.saveInBackground();
    NotificationManager::postNotificationWhenUserDidLoginWithObject({});
}
