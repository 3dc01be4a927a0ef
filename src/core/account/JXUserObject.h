#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

// The login session of the device's one user, kept in the defaults store under the
// "JX_LOGIN_" keys, and the remote settings read from the hosted backend at launch.
// The access token is the exception: it lives in AccessTokenStore (an owner-only
// file), never in the defaults file.
class JXUserObject
{
public:
    static JXUserObject &sharedInstance();

    // "JX_LOGIN_KEY" read as a truth value; a fresh state stores "0" and answers false.
    bool checkIsLogin();
    QString getAccessToken() const; // null when none
    QString getNameOfUser() const; // display name; empty when absent
    QString getIdOfUser() const; // empty when absent
    QString getEmailOfUser() const; // empty when absent
    QString getAvatar() const; // null when absent
    QString getUserName() const; // login name; null when absent
    QString getNumberPhone() const; // null when absent
    QString getUserNameCacheAfterLogout() const; // null when absent

    void setAccessToken(const QString &token);
    // Stores the "data" of a login or profile answer; keys it lacks keep their values.
    void setUserIsLoginWithDict(const QJsonObject &dict);
    // Clears the session and every user key; only the last user name stays.
    void logoutUser();

    // The callers' logout: the user name is remembered for the login form, the
    // session cleared, the user's stored data wiped (the installed wipe), observers
    // told and the event tracked.
    void logoutSequence();
    // The store's wipe of the user's films, recents and favorites, run at logout;
    // it answers whether it succeeded. A failed wipe is reported and stays pending.
    static void setUserDataWipe(std::function<bool()> wipe);
    static bool isUserDataWipePending();
    // Runs first at a logout, while the session and the user's data are still whole
    // (the last sends of what the service has not taken).
    static void setBeforeLogout(std::function<void()> hook);
    // Runs a pending wipe again (at launch, before any screen); true when none is left.
    static bool retryPendingUserDataWipe();

    // Remote settings of the hosted "SETTING" class.
    QString aboutLink() const { return m_aboutLink; } // null when "about_url" is absent
    void setAboutLink(const QString &link) { m_aboutLink = link; }
    QString app_url_on_parse() const { return m_appUrlOnParse; }
    void setApp_url_on_parse(const QString &url) { m_appUrlOnParse = url; }
    QJsonObject parseSetting() const { return m_parseSetting; }
    void setParseSetting(const QJsonObject &setting) { m_parseSetting = setting; }

private:
    JXUserObject() = default;

    QString m_aboutLink;
    QString m_appUrlOnParse;
    QJsonObject m_parseSetting;
};
