/*
 * Keeps one user's session as values in the defaults store, with the access token held apart in
 * AccessTokenStore, and takes it down again at logout. setUserIsLoginWithDict() fills the keys
 * that the getters read back on each call; none of these values is cached in the object.
 * logoutSequence() runs the before-logout hook, clears the session through logoutUser() and then
 * runs the installed wipe. A wipe that fails leaves a flag in the defaults store, which
 * retryPendingUserDataWipe() checks. One mutex guards both hooks.
 */
#include "core/account/JXUserObject.h"

#include "core/account/AccessTokenStore.h"
#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/model/JsonValue.h"

#include <QJsonDocument>
#include <QMutex>

namespace {
const QString kLoginKey = QStringLiteral("JX_LOGIN_KEY");
const QString kNameUser = QStringLiteral("JX_LOGIN_NAME_USER");
const QString kIdUser = QStringLiteral("JX_LOGIN_ID_USER");
const QString kEmailUser = QStringLiteral("JX_LOGIN_EMAIL_USER");
const QString kAvatarUser = QStringLiteral("JX_LOGIN_AVATAR_USER");
// Filled from the answer's "fullname" and read by getNameOfUser(); getUserName() reads
// JX_LOGIN_NAME_USER, filled from "username".
const QString kDisplayName = QStringLiteral("cache_user_name");
const QString kPhone = QStringLiteral("mobile_phone");
const QString kUserAfterLogout = QStringLiteral("cache_user_after_logout");
// Set while a logout wipe failed; the next launch runs it again before any screen.
const QString kWipePending = QStringLiteral("user_data_wipe_pending");

// The logout's hooks, installed by the application layer (the store is set up off
// the GUI thread at launch).
QMutex g_hookMutex;
std::function<bool()> &wipeSlot()
{
    static std::function<bool()> wipe;
    return wipe;
}

std::function<void()> &beforeLogoutSlot()
{
    static std::function<void()> hook;
    return hook;
}

template<typename Hook> Hook installed(const Hook &slot)
{
    // The return value is copied before the lock is released, so the caller runs its own copy. A
    // hook that installs another one therefore does not deadlock on this non-recursive mutex, and
    // a replacement cannot destroy the function while it runs.
    QMutexLocker lock(&g_hookMutex);
    return slot;
}

template<typename Hook> void install(Hook &slot, Hook hook)
{
    QMutexLocker lock(&g_hookMutex);
    slot = std::move(hook);
}

// Runs the wipe; a failure stays pending in the defaults store until one succeeds.
bool runWipe()
{
    const std::function<bool()> wipe = installed(wipeSlot());
    // With no wipe installed this counts as success but leaves the pending flag as it was, so a
    // failure recorded earlier is not forgotten.
    if (!wipe)
        return true;
    const bool wiped = wipe();
    if (wiped)
        UserDefaults::remove(kWipePending);
    else
        UserDefaults::setValue(kWipePending, true);
    UserDefaults::synchronize();
    return wiped;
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
        UserDefaults::setValue(kLoginKey, QStringLiteral("0"));
        return false;
    }
    return JsonValue::textReadsTrue(UserDefaults::string(kLoginKey));
}

QString JXUserObject::getAccessToken() const
{
    const QString token = AccessTokenStore::token();
    return token.isEmpty() ? QString() : token;
}

QString JXUserObject::getNameOfUser() const
{
    return emptyWhenAbsent(kDisplayName);
}
QString JXUserObject::getIdOfUser() const
{
    return emptyWhenAbsent(kIdUser);
}
QString JXUserObject::getEmailOfUser() const
{
    return emptyWhenAbsent(kEmailUser);
}
QString JXUserObject::getAvatar() const
{
    return stored(kAvatarUser);
}
QString JXUserObject::getUserName() const
{
    return stored(kNameUser);
}
QString JXUserObject::getNumberPhone() const
{
    return stored(kPhone);
}
QString JXUserObject::getUserNameCacheAfterLogout() const
{
    return stored(kUserAfterLogout);
}

void JXUserObject::setAccessToken(const QString &token)
{
    AccessTokenStore::setToken(token);
}

void JXUserObject::setUserIsLoginWithDict(const QJsonObject &dict)
{
    // Set even when dict is empty, so the caller must already know that the login succeeded.
    UserDefaults::setValue(kLoginKey, QStringLiteral("1"));
    // A JSON null counts as absent: it keeps the stored value.
    const auto present = [&dict](const QString &key) {
        // An absent key and a JSON null both give false; an empty string counts as present and is
        // written.
        const auto it = dict.constFind(key);
        return it != dict.constEnd() && !it->isNull() && !it->isUndefined();
    };
    if (present(QStringLiteral("access_token")))
        AccessTokenStore::setToken(JsonValue::textForm(dict.value(QStringLiteral("access_token"))));
    const std::pair<const char *, const QString *> fields[] = {
        { "username", &kNameUser },    { "userId", &kIdUser },     { "email", &kEmailUser },
        { "fullname", &kDisplayName }, { "avatar", &kAvatarUser }, { "phone", &kPhone },
    };
    // With { "fullname": "Ann", "phone": null } only cache_user_name is written of these six; the
    // stored phone and the other four stay as they were.
    for (const auto &[answerKey, defaultsKey] : fields) {
        const QString key = QString::fromLatin1(answerKey);
        if (present(key))
            UserDefaults::setValue(*defaultsKey, JsonValue::textForm(dict.value(key)));
    }
    UserDefaults::synchronize();
}

void JXUserObject::logoutUser()
{
    qCInfo(lcServices) << "logout";
    UserDefaults::setValue(kLoginKey, QStringLiteral("0"));
    AccessTokenStore::clear();
    // Nothing of this user may show once another one signs in on the device.
    for (const QString *key :
         { &kNameUser, &kIdUser, &kEmailUser, &kAvatarUser, &kDisplayName, &kPhone })
        UserDefaults::remove(*key);
    UserDefaults::synchronize();
}

void JXUserObject::logoutSequence()
{
    // Runs before logoutUser() because the token and the user keys it may need are gone after
    // that.
    if (const std::function<void()> beforeLogout = installed(beforeLogoutSlot()))
        beforeLogout();
    // Read before logoutUser() removes the key; afterwards it would be null and the name to
    // remember would be lost.
    const QString userName = getUserName();
    logoutUser();
    // A failed wipe does not stop the logout: the session is already cleared, so the user is told
    // and the steps below still run.
    if (!runWipe()) {
        qCWarning(lcServices) << "ERROR: the previous user's data could not be cleared;"
                                 " retried at the next launch";
        AlertPresenter::show(JXLocalizedString(QStringLiteral("Error")),
                             JXLocalizedString(QStringLiteral(
                                 "The previous account's data could not be cleared from this "
                                 "device. It will be cleared at the next launch.")),
                             { JXLocalizedString(QStringLiteral("Dismiss")) });
    }
    NotificationManager::postNotificationWhenUserDidLogoutWithObject({});
    // Null means no name was stored; a name remembered from an earlier logout is then dropped too.
    if (userName.isNull())
        UserDefaults::remove(kUserAfterLogout);
    else
        UserDefaults::setValue(kUserAfterLogout, userName);
    UserDefaults::synchronize();
}

void JXUserObject::setUserDataWipe(std::function<bool()> wipe)
{
    install(wipeSlot(), std::move(wipe));
}

void JXUserObject::setBeforeLogout(std::function<void()> hook)
{
    install(beforeLogoutSlot(), std::move(hook));
}

bool JXUserObject::isUserDataWipePending()
{
    return UserDefaults::boolValue(kWipePending);
}

bool JXUserObject::retryPendingUserDataWipe()
{
    // With nothing pending this answers true without calling the wipe, so an ordinary launch
    // leaves the user's data alone.
    if (!isUserDataWipePending())
        return true;
    qCInfo(lcServices) << "retrying the logout wipe that failed before";
    if (runWipe())
        return true;
    qCWarning(lcServices) << "ERROR: the previous user's data could still not be cleared";
    return false;
}
