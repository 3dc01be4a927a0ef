#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

// The non-visual part of signing in, shared by the three sign-in paths: reading
// the service's answer, storing the user, fetching the full record and telling
// the rest of the app.
class AccountSession
{
public:
    struct LoginAnswer
    {
        bool ok = false;
        QString message; // the service's "message" when it refused; may be empty
        QJsonObject user; // the user record when ok
    };
    // Success only on "code" 0 with a user record that carries an access token.
    static LoginAnswer readLoginAnswer(const QJsonValue &answer);

    // Stores the user record as the logged-in state and tracks the login.
    static void storeSignedInUser(const QJsonObject &user);

    enum class UserInfo {
        Complete, // a usable user name and e-mail: the loading box
        NeedsProfile, // the completion form
        Unavailable, // the record could not be fetched: neither
    };
    // Fetches "/user/get_info", stores its record and says what the user needs.
    static void fetchUserInfo(std::function<void(UserInfo)> done);
    // A user name that is missing or " ", or no e-mail, needs the completion form.
    static bool needsProfileCompletion();

    // Records the user on the push installation and posts the login notice.
    static void announceLogin();
};
