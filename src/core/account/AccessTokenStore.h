#pragma once

#include <QString>

// Keeps the login's access token out of the general defaults file: it lives in an
// owner-only file under the data root.
class AccessTokenStore
{
public:
    static QString token(); // empty when logged out
    static void setToken(const QString &token);
    static void clear();
};
