#pragma once

#include <QString>

#include <memory>

// What the shell needs of the login: whether a user is logged in, and who. The
// default asks JXUserObject; tests replace it with a state of their own.
class LoginState
{
public:
    virtual ~LoginState() = default;

    virtual bool checkIsLogin();
    virtual QString getNameOfUser() const; // empty when absent
    virtual QString getIdOfUser() const; // empty when absent

    static LoginState &shared();
    // Replaces the shared login state; null restores the defaults-store one.
    static void setShared(std::unique_ptr<LoginState> state);
};
