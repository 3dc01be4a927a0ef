// Journeys through the account screens of the whole program: signing in with the
// password, and switching the interface to English and back.
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"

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
};

QTEST_MAIN(TestJourneyAccount)
#include "tst_journey_account.moc"
