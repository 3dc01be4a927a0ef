/*
 * Answers who is logged in from the defaults store, through one shared object that setShared can
 * replace.
 */
#include "LoginState.h"

#include "UserDefaults.h"

namespace {
const QString kLoginKey = QStringLiteral("JX_LOGIN_KEY");

std::unique_ptr<LoginState> &slot()
{
    static std::unique_ptr<LoginState> state = std::make_unique<LoginState>();
    return state;
}
} // namespace

bool LoginState::checkIsLogin()
{
    if (!UserDefaults::contains(kLoginKey)) {
        // Stores the default, so the key exists after the first call.
        UserDefaults::setValue(kLoginKey, QStringLiteral("0"));
        return false;
    }
    return UserDefaults::boolValue(kLoginKey);
}

QString LoginState::getNameOfUser() const
{
    return UserDefaults::string(QStringLiteral("cache_user_name"));
}

QString LoginState::getIdOfUser() const
{
    return UserDefaults::string(QStringLiteral("JX_LOGIN_ID_USER"));
}

LoginState &LoginState::shared()
{
    return *slot();
}

void LoginState::setShared(std::unique_ptr<LoginState> state)
{
    // The assignment destroys the previous object, so references obtained from shared() must not
    // be kept across this call.
    slot() = state ? std::move(state) : std::make_unique<LoginState>();
}
