/*
 * Forwards the login questions to JXUserObject through virtual methods, on one shared object that
 * setShared() can swap.
 */
#include "core/account/LoginState.h"

#include "core/account/JXUserObject.h"

namespace {
std::unique_ptr<LoginState> &slot()
{
    static std::unique_ptr<LoginState> state = std::make_unique<LoginState>();
    return state;
}
} // namespace

// The default answers from the login object; tests put their own state here.
bool LoginState::checkIsLogin()
{
    return JXUserObject::sharedInstance().checkIsLogin();
}

QString LoginState::getNameOfUser() const
{
    return JXUserObject::sharedInstance().getNameOfUser();
}

QString LoginState::getIdOfUser() const
{
    return JXUserObject::sharedInstance().getIdOfUser();
}

LoginState &LoginState::shared()
{
    return *slot();
}

void LoginState::setShared(std::unique_ptr<LoginState> state)
{
    // Null builds a fresh default, so shared() never dereferences null. The old state is destroyed
    // here, ending references taken earlier.
    slot() = state ? std::move(state) : std::make_unique<LoginState>();
}
