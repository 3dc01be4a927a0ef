#pragma once

#include <QString>

#include <memory>

// What the shell needs of the login: whether a user is logged in, and who. The
// default reads the login keys of the defaults store; the login object of the
// account layer can stand in its place.
class LoginState
{
public:
    virtual ~LoginState() = default;

    // "JX_LOGIN_KEY" read as a boolean; stores "0" there when absent.
    virtual bool checkIsLogin();
    // The display name ("cache_user_name"), empty when absent.
    virtual QString getNameOfUser() const;
    // The service's user id ("JX_LOGIN_ID_USER"), empty when absent.
    virtual QString getIdOfUser() const;

    static LoginState &shared();
    // Replaces the shared login state; null restores the defaults-store one.
    static void setShared(std::unique_ptr<LoginState> state);
};
