// The login session in the defaults store, its token outside it, and the logout.
#include "CallRecorder.h"

#include "support/DemoService.h"

#include "core/account/AccessTokenStore.h"
#include "core/account/JXUserObject.h"
#include "core/base/DataRoot.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "support/TestTime.h"

#include <QFile>
#include <QTest>

namespace {

// Every key here is removed before each test. The token key is listed although the token is kept
// outside the defaults, so an entry left under that name goes too. A session key added to the
// login code belongs here as well, or its value leaks from one test into the next.
const QStringList kSessionKeys { "JX_LOGIN_KEY",           "JX_LOGIN_ACESS_TOKEN",
                                 "JX_LOGIN_ID_USER",       "JX_LOGIN_NAME_USER",
                                 "JX_LOGIN_EMAIL_USER",    "JX_LOGIN_AVATAR_USER",
                                 "cache_user_name",        "mobile_phone",
                                 "cache_user_after_logout" };

// One shared instance serves all tests, so session state outlives a test function unless init()
// clears it.
JXUserObject &user()
{
    return JXUserObject::sharedInstance();
}

// The userId is a JSON number here but text in a later answer; both have to read back as "101".
// The token and id also match what the demo service answers in sessionDrivesRequests().
const QJsonObject kDemoAnswer {
    { "access_token", "tok-demo-101" }, { "username", "demo" },      { "userId", 101 },
    { "email", "demo@example.com" },    { "fullname", "Demo User" }, { "avatar", "http://x/a.png" },
    { "phone", "0901234567" }
};

} // namespace

class TestLoginState : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;

    // Synchronizing first pushes pending writes to disk. A file that cannot be opened gives an
    // empty array, so a caller checking that something is absent must also check that something is
    // present.
    QByteArray defaultsFileBytes()
    {
        UserDefaults::synchronize();
        QFile file(DataRoot::defaultsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The service is up before the API object reloads its settings. If the start fails, Qt
        // Test runs none of the test functions.
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
    }

    void init()
    {
        // Qt Test calls init() before each test function and again before each data row, so rows
        // do not build on one another.
        for (const QString &key : kSessionKeys)
            UserDefaults::remove(key);
        // The token is not in the defaults, so the loop above cannot reach it.
        AccessTokenStore::clear();
        // Drops the callback of an earlier test, which holds references to that test's local
        // variables and must not run after it has returned.
        JXUserObject::setUserDataWipe({});
    }

    void freshState()
    {
        QVERIFY(!UserDefaults::contains("JX_LOGIN_KEY"));
        QVERIFY(!user().checkIsLogin());
        // The key is absent, yet reading it gives "0": contains() does not count the fallback
        // value.
        QCOMPARE(UserDefaults::string("JX_LOGIN_KEY"), QStringLiteral("0"));
        // Empty texts (sent as such by the calls) versus nothing.
        for (const QString &text :
             { user().getNameOfUser(), user().getIdOfUser(), user().getEmailOfUser() })
            QVERIFY(text.isEmpty() && !text.isNull());
        // A null QString also counts as empty, so only isNull() tells these getters from the group
        // above.
        for (const QString &nothing :
             { user().getAccessToken(), user().getAvatar(), user().getUserName(),
               user().getNumberPhone(), user().getUserNameCacheAfterLogout() })
            QVERIFY(nothing.isNull());
    }

    // Each answer key lands under its defaults key as text; absent or null keys keep
    // what was stored (a profile answer without a token keeps the token).
    void storesLoginAnswer_data()
    {
        // "second" is applied on top of kDemoAnswer, and the other columns hold the values
        // expected after both. An empty object means there is no second answer.
        QTest::addColumn<QJsonObject>("second");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::newRow("login only") << QJsonObject() << "tok-demo-101"
                                    << "101"
                                    << "Demo User"
                                    << "0901234567";
        QTest::newRow("profile answer without token")
            << QJsonObject { { "userId", "101" }, { "fullname", "Demo Renamed" } } << "tok-demo-101"
            << "101"
            << "Demo Renamed"
            << "0901234567";
        QTest::newRow("null values keep the old ones")
            << QJsonObject { { "access_token", QJsonValue::Null }, { "phone", QJsonValue::Null } }
            << "tok-demo-101"
            << "101"
            << "Demo User"
            << "0901234567";
        // Both numbers exceed 32 bits, and Qt's default six-digit formatting of a double would
        // turn the first into "1.23457e+12". All digits must survive.
        QTest::newRow("numbers become decimal text")
            << QJsonObject { { "userId", 1234567890123.0 }, { "phone", 84901234567.0 } }
            << "tok-demo-101"
            << "1234567890123"
            << "Demo User"
            << "84901234567";
        QTest::newRow("new token") << QJsonObject { { "access_token", "tok-2" } } << "tok-2"
                                   << "101"
                                   << "Demo User"
                                   << "0901234567";
    }

    void storesLoginAnswer()
    {
        QFETCH(QJsonObject, second);
        QFETCH(QString, token);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        user().setUserIsLoginWithDict(kDemoAnswer);
        if (!second.isEmpty())
            user().setUserIsLoginWithDict(second);
        QVERIFY(user().checkIsLogin());
        QCOMPARE(user().getAccessToken(), token);
        QCOMPARE(user().getIdOfUser(), id);
        QCOMPARE(user().getNameOfUser(), name);
        QCOMPARE(user().getNumberPhone(), phone);
        // No row's second answer carries these three keys, so the values of the first answer must
        // still be there.
        QCOMPARE(user().getUserName(), QStringLiteral("demo"));
        QCOMPARE(user().getEmailOfUser(), QStringLiteral("demo@example.com"));
        QCOMPARE(user().getAvatar(), QStringLiteral("http://x/a.png"));
    }

    void tokenStaysOutOfTheDefaultsFile()
    {
        user().setUserIsLoginWithDict(kDemoAnswer);
        const QByteArray defaults = defaultsFileBytes();
        // Proves that the file was read and holds the session; with empty bytes the two negative
        // checks below would pass for nothing.
        QVERIFY(defaults.contains("demo@example.com"));
        QVERIFY(!defaults.contains("tok-demo-101"));
        QVERIFY(!defaults.contains("JX_LOGIN_ACESS_TOKEN"));
        QFile tokenFile(DataRoot::path() + "/access_token");
        QVERIFY(tokenFile.exists());
        // The mask keeps only the group and other read/write bits, and none may remain. Mode 0600
        // passes, while 0640 leaves ReadGroup and fails.
        QCOMPARE(
            tokenFile.permissions()
                & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
    }

    void logoutClearsEveryUserKey()
    {
        user().setUserIsLoginWithDict(kDemoAnswer);
        user().logoutUser();
        QVERIFY(!user().checkIsLogin());
        QCOMPARE(UserDefaults::string("JX_LOGIN_KEY"), QStringLiteral("0"));
        QVERIFY(user().getAccessToken().isNull());
        QVERIFY(user().getIdOfUser().isEmpty());
        QVERIFY(user().getEmailOfUser().isEmpty());
        QVERIFY(user().getAvatar().isNull());
        QVERIFY(user().getUserName().isNull());
        QVERIFY(user().getNameOfUser().isEmpty());
        QVERIFY(user().getNumberPhone().isNull());
    }

    // The callers' order: the name is read first, the session cleared before the
    // store is wiped and observers told, the name kept for the login form last.
    void logoutSequence()
    {
        user().setUserIsLoginWithDict(kDemoAnswer);
        QStringList steps;
        // Records the login state at the moment of the wipe. If the session were still set, the
        // first step would read "wipe while logged in" and the comparison below would fail.
        JXUserObject::setUserDataWipe([&steps] {
            steps << (JXUserObject::sharedInstance().checkIsLogin() ? "wipe while logged in"
                                                                    : "wipe");
            return true;
        });
        QObject observer;
        NotificationManager::registerNotificationWhenUserDidLogoutOnServer(
            &observer, [&steps](const QVariant &) { steps << "notified"; });
        user().logoutSequence();
        // Retries while the event loop runs, so a notification delivered later is still caught.
        // The list comparison checks the order and that each step happened once.
        QTRY_COMPARE(steps, (QStringList { "wipe", "notified" }));
        QCOMPARE(user().getUserNameCacheAfterLogout(), QStringLiteral("demo"));
        QVERIFY(user().getUserName().isNull());
    }

    // A failed wipe is reported, not swallowed, and stays pending until a later run
    // (the next launch) succeeds; a succeeded one leaves nothing pending.
    void failedWipeIsReportedAndRetried()
    {
        RecordingNavigator navigator;
        int runs = 0;
        bool works = false;
        // Captures by reference, so setting works later changes the result without installing a
        // new callback.
        JXUserObject::setUserDataWipe([&] {
            ++runs;
            return works;
        });
        user().setUserIsLoginWithDict(kDemoAnswer);
        user().logoutSequence();
        QCOMPARE(runs, 1);
        QCOMPARE(navigator.alerts().size(), 1);
        QVERIFY(navigator.alerts().first().message.contains("could not be cleared"));
        QVERIFY(JXUserObject::isUserDataWipePending());

        // Second run: the wipe fails again, so the retry returns false and the pending mark stays.
        QVERIFY(!JXUserObject::retryPendingUserDataWipe());
        QVERIFY(JXUserObject::isUserDataWipePending());
        works = true;
        // Third run: it succeeds and clears the mark. The next retry finds nothing pending and
        // returns true without calling the wipe, so runs stays at 3.
        QVERIFY(JXUserObject::retryPendingUserDataWipe());
        QCOMPARE(runs, 3);
        QVERIFY(!JXUserObject::isUserDataWipePending());
        QVERIFY(JXUserObject::retryPendingUserDataWipe());
        QCOMPARE(runs, 3);

        // A new logout runs the wipe again, even with no session left. The alert count is still 1,
        // so neither the failed retry nor the successful wipes raised another.
        user().logoutSequence();
        QCOMPARE(runs, 4);
        QCOMPARE(navigator.alerts().size(), 1);
        QVERIFY(!JXUserObject::isUserDataWipePending());
    }

    // Against the service: the login answer's token signs the next calls; a
    // profile answer (which has no token) keeps it; after logout the anonymous
    // token goes out again.
    void sessionDrivesRequests()
    {
        auto &api = JXAPIEngineer::sharedInstance();
        const Outcome login = runCall([&api](JXCompletion d, JXErrorBlock f) {
            api.loginWithUserName("demo", "demo123", d, f);
        });
        QCOMPARE(login.code(), 0);
        user().setUserIsLoginWithDict(login.data().toObject());
        QCOMPARE(user().getIdOfUser(), QStringLiteral("101"));

        const Outcome update = runCall([&api](JXCompletion d, JXErrorBlock f) {
            api.updateUserInfoWithDisplayName("Demo Renamed", {}, {}, {}, {}, d, f);
        });
        QCOMPARE(update.code(), 0);
        // Makes sure the next store really is the case without a token; otherwise the token check
        // further down would prove nothing.
        QVERIFY(!update.data().toObject().contains("access_token"));
        user().setUserIsLoginWithDict(update.data().toObject());
        QCOMPARE(user().getNameOfUser(), QStringLiteral("Demo Renamed"));

        const Outcome info = runCall(
            [&api](JXCompletion d, JXErrorBlock f) { api.getUserInfoWithCompletBlock(d, f); });
        QCOMPARE(info.data().toObject().value("fullname").toString(),
                 QStringLiteral("Demo Renamed"));
        // Looks up the latest get_info request whenever it is called, so the same lambda serves
        // before and after the logout.
        const auto sentToken = [this] {
            return m_demo.lastRequest("/user/get_info")
                .value("query")
                .toObject()
                .value("access_token")
                .toString();
        };
        QCOMPARE(sentToken(), QStringLiteral("tok-demo-101"));

        user().logoutUser();
        const Outcome anonymous = runCall(
            [&api](JXCompletion d, JXErrorBlock f) { api.getUserInfoWithCompletBlock(d, f); });
        // The service answers the anonymous call with code 3, but the request still reached it, so
        // its query can be inspected.
        QCOMPARE(anonymous.code(), 3);
        // The stored token is null after logout, yet the request carries "user_token": the
        // placeholder is put in when the call is built, not kept in the session.
        QCOMPARE(sentToken(), QStringLiteral("user_token"));
    }
};

QTEST_MAIN(TestLoginState)
#include "tst_login_state.moc"
