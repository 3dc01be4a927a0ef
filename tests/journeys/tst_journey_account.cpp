// Journeys through the account screens of the whole program: signing in with the
// password, switching the interface to English and back, and the profile's form on the
// smallest phone.
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"

#include "gui/account/JXMoreViewController.h"
#include "support/TestTime.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

using namespace JourneySteps;

class TestJourneyAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInWithPassword()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(signIn(app));
        // The header shows the account instead of the login button, and the last row
        // signs out.
        QVERIFY(sees(app, { "Demo User", "demo@example.com", "Đăng xuất" }));
        QVERIFY(seesNone(app, { "Đăng nhập" }));
        app.saveScreenshot(QStringLiteral("signed-in"));
    }

    void switchToEnglishAndBack()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(openTab(app, QStringLiteral("Thêm"), "JXMoreViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Cài đặt"))));
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("vi"))));

        QVERIFY(app.click(Target::text(QStringLiteral("Ngôn ngữ"))));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Language"))));
        // The screen, its bar and the tab bar changed.
        QVERIFY(
            sees(app, { "Setting", "System", "Clear cache", "en", "Feature", "Library", "More" }));
        QVERIFY(seesNone(app, { "Cài đặt", "Ngôn ngữ", "Nổi bật", "Thư viện", "Thêm" }));
        app.saveScreenshot(QStringLiteral("english"));

        // So did Home's title; More still shows the settings.
        QWidget *home = nullptr;
        QVERIFY(app.click(Target::text(QStringLiteral("Feature"))));
        QVERIFY(home = app.waitForScreen("JXFeatureViewController"));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Feature")), home));
        QVERIFY(openTab(app, QStringLiteral("More"), "JXSettingViewController"));

        QVERIFY(app.click(Target::text(QStringLiteral("Language"))));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Ngôn ngữ"))));
        QVERIFY(sees(app, { "Cài đặt", "Hệ thống", "vi", "Nổi bật", "Thư viện", "Thêm" }));
        QVERIFY(seesNone(app, { "Setting", "Language", "Feature", "Library", "More" }));
    }

    // On the smallest phone the profile's form runs on under the tab bar: it scrolls,
    // and what the keyboard reaches shows whole between the bars, its update button
    // included, which sends the new phone number.
    void profileFormOnTheSmallestPhone()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ false, { 320, 480 } }));
        QVERIFY(signIn(app));
        auto *more = qobject_cast<JXMoreViewController *>(app.currentScreen());
        QVERIFY(more);
        app.click(Sighting { more->buttonAvatar(), more->buttonAvatar()->rect(), {} });
        QWidget *profile = app.waitForScreen("UserInfoViewController");
        QVERIFY(profile);
        QVERIFY(app.click(Target::objectName(QStringLiteral("txtMobile")), profile));
        QVERIFY(TestTime::waitFor([&app] {
            return app.focusWidget() && app.focusWidget()->objectName() == "txtMobile";
        }));
        app.press(Qt::Key_End);
        app.type(QStringLiteral("9"));
        // Tab goes on to the button, which the form brings up from under the tab bar.
        const auto onUpdate = [&app] {
            return app.focusWidget() && app.focusWidget()->objectName() == "btnUpdate";
        };
        for (int press = 0; press < 4 && !onUpdate(); ++press)
            app.press(Qt::Key_Tab);
        QVERIFY2(onUpdate(), qPrintable(app.describeFocus()));
        QVERIFY2(app.focused(), "the focused update button is out of sight");
        QVERIFY(app.find(Target::text(QStringLiteral("Cập nhật")), profile));
        app.saveScreenshot(QStringLiteral("profile-320x480"));
        app.press(Qt::Key_Return);
        // Sent, and the screen goes back to More.
        QVERIFY(app.waitForScreen("JXMoreViewController"));
        const QJsonObject form = app.demo()
                                     .lastRequest(QStringLiteral("/user/update_profile"))
                                     .value(QStringLiteral("form"))
                                     .toObject();
        QVERIFY2(form.value(QStringLiteral("phone")).toString().endsWith(QLatin1Char('9')),
                 qPrintable(QJsonDocument(form).toJson(QJsonDocument::Compact)));
    }
};

QTEST_MAIN(TestJourneyAccount)
#include "tst_journey_account.moc"
