/*
 * Keeps the user's login state: a flag and profile texts in UserDefaults, the token in
 * AccessTokenStore. setUserIsLoginWithDict fills them from a login answer and logoutUser clears
 * them. logoutSequence is the full logout: it adds the data wipe, the notification, the tracking
 * event and the remembered user name. The wipe is a callback installed through setUserDataWipe and
 * shared under a mutex.
 */
#include "JXUserObject.h"

#include "AccessTokenStore.h"
#include "GaiTrackManager.h"
#include "Logging.h"
#include "NotificationManager.h"
#include "UserDefaults.h"
#include "model/JsonValue.h"

#include <QJsonDocument>
#include <QMutex>

namespace {
const QString kLoginKey = QStringLiteral("JX_LOGIN_KEY");
const QString kNameUser = QStringLiteral("JX_LOGIN_NAME_USER");
const QString kIdUser = QStringLiteral("JX_LOGIN_ID_USER");
const QString kEmailUser = QStringLiteral("JX_LOGIN_EMAIL_USER");
const QString kAvatarUser = QStringLiteral("JX_LOGIN_AVATAR_USER");
const QString kDisplayName = QStringLiteral("cache_user_name");
const QString kPhone = QStringLiteral("mobile_phone");
const QString kUserAfterLogout = QStringLiteral("cache_user_after_logout");

QMutex g_wipeMutex;
std::function<void()> &wipeSlot()
{
    static std::function<void()> wipe;
    return wipe;
}

// "" rather than null: callers send these texts even when nobody is logged in.
QString emptyWhenAbsent(const QString &key)
{
    const QString value = UserDefaults::string(key);
    return value.isNull() ? QString(QLatin1String("")) : value;
}

// Null when the key is absent, so "nil" answers stay distinguishable from "".
QString stored(const QString &key)
{
    return UserDefaults::contains(key) ? UserDefaults::string(key) : QString();
}

} // namespace

JXUserObject &JXUserObject::sharedInstance()
{
    static JXUserObject instance;
    return instance;
}

bool JXUserObject::checkIsLogin()
{
    if (!UserDefaults::contains(kLoginKey)) {
        // Asking has a side effect: the first call on a store without the flag writes "0".
        UserDefaults::setValue(kLoginKey, QStringLiteral("0"));
        return false;
    }
    return JsonValue::textReadsTrue(UserDefaults::string(kLoginKey));
}

QString JXUserObject::getAccessToken() const
{
    const QString token = AccessTokenStore::token();
    // An empty token becomes a null string, so callers can test isNull().
    return token.isEmpty() ? QString() : token;
}

QString JXUserObject::getNameOfUser() const { return emptyWhenAbsent(kDisplayName); }
QString JXUserObject::getIdOfUser() const { return emptyWhenAbsent(kIdUser); }
QString JXUserObject::getEmailOfUser() const { return emptyWhenAbsent(kEmailUser); }
QString JXUserObject::getAvatar() const { return stored(kAvatarUser); }
QString JXUserObject::getUserName() const { return stored(kNameUser); }
QString JXUserObject::getNumberPhone() const { return stored(kPhone); }
QString JXUserObject::getUserNameCacheAfterLogout() const { return stored(kUserAfterLogout); }

void JXUserObject::setAccessToken(const QString &token)
{
    AccessTokenStore::setToken(token);
}

void JXUserObject::setUserIsLoginWithDict(const QJsonObject &dict)
{
    // The flag is set whatever dict holds; even an empty answer marks the user as logged in.
    UserDefaults::setValue(kLoginKey, QStringLiteral("1"));
    // A JSON null counts as absent: it keeps the stored value.
    const auto present = [&dict](const QString &key) {
        const auto it = dict.constFind(key);
        return it != dict.constEnd() && !it->isNull() && !it->isUndefined();
    };
    if (present(QStringLiteral("access_token")))
        AccessTokenStore::setToken(JsonValue::textForm(dict.value(QStringLiteral("access_token"))));
    // "username" and "fullname" go to different keys, read by getUserName and getNameOfUser. With
    // {"username": "an1", "fullname": null} the first is overwritten and the second keeps its
    // stored text. Values of an earlier login survive the same way unless logoutUser ran in
    // between.
    const std::pair<const char *, const QString *> fields[] = {
        {"username", &kNameUser}, {"userId", &kIdUser},      {"email", &kEmailUser},
        {"fullname", &kDisplayName}, {"avatar", &kAvatarUser}, {"phone", &kPhone},
    };
    for (const auto &[answerKey, defaultsKey] : fields) {
        const QString key = QString::fromLatin1(answerKey);
        if (present(key))
            UserDefaults::setValue(*defaultsKey, JsonValue::textForm(dict.value(key)));
    }
    UserDefaults::synchronize();
}

// Leaves kUserAfterLogout alone, since that name is meant to outlive the logout. A new per-user
// key must be added to the list here as well.
void JXUserObject::logoutUser()
{
    qCInfo(lcServices) << "logout";
    UserDefaults::setValue(kLoginKey, QStringLiteral("0"));
    AccessTokenStore::clear();
    // Nothing of this user may show once another one signs in on the device.
    for (const QString *key :
         {&kNameUser, &kIdUser, &kEmailUser, &kAvatarUser, &kDisplayName, &kPhone})
        UserDefaults::remove(*key);
    UserDefaults::synchronize();
}

void JXUserObject::logoutSequence()
{
    // Must be read before logoutUser, which removes this key; read later it would be null and the
    // remembered name would be dropped.
    const QString userName = getUserName();
    logoutUser();
    std::function<void()> wipe;
    {
        // The lock covers only the copy. The wipe runs after it is released, so a wipe that calls
        // setUserDataWipe does not deadlock on this non-recursive mutex.
        QMutexLocker lock(&g_wipeMutex);
        wipe = wipeSlot();
    }
    // Calling an empty std::function would throw, so a logout with no wipe installed skips it.
    if (wipe)
        wipe();
    NotificationManager::postNotificationWhenUserDidLogoutWithObject({});
    GaiTrackManager::sharedTracker().trackEventWithView(QStringLiteral("User"),
                                                        QStringLiteral("Logout"),
                                                        QStringLiteral("Login"));
    // No stored name clears the remembered one: after a logout of "an1", a second logout in a row
    // finds null and removes "an1".
    if (userName.isNull())
        UserDefaults::remove(kUserAfterLogout);
    else
        UserDefaults::setValue(kUserAfterLogout, userName);
    // The synchronize in logoutUser ran before this key changed, so a second one is needed.
    UserDefaults::synchronize();
}

void JXUserObject::setUserDataWipe(std::function<void()> wipe)
{
    QMutexLocker lock(&g_wipeMutex);
    wipeSlot() = std::move(wipe);
}
