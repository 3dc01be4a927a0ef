// Journeys with the service gone: what the program kept carries it.
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"

#include "gui/ui/pictures/ImageLoader.h"

#include <QTest>

using namespace JourneySteps;

namespace {

const QString kRowVi = QStringLiteral("Phim mới cập nhật");
const QString kRowEn = QStringLiteral("New releases");

bool switchLanguage(JourneyDriver &app, const QString &more, const QString &settings,
                    const QString &language, const QString &home)
{
    return openTab(app, more, "JXMoreViewController") && app.click(Target::text(settings))
        && app.waitForScreen("JXSettingViewController") && app.click(Target::text(language))
        && openTab(app, home, "JXFeatureViewController");
}

} // namespace

class TestJourneyOffline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Used in Vietnamese, then in English, then started with the service stopped (a
    // launch is always in Vietnamese): Home shows the rows kept for the interface's
    // language, never the other language's, and the posters kept on disk.
    void offlineFromLaunchShowsWhatWasKept()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(app.waitFor(Target::text(kRowVi)));
        QVERIFY(switchLanguage(app, QStringLiteral("Thêm"), QStringLiteral("Cài đặt"),
                               QStringLiteral("Ngôn ngữ"), QStringLiteral("Feature")));
        QVERIFY(app.waitFor(Target::text(kRowEn)));

        app.quit();
        app.demo().stop();
        // Nothing from the first run's memory: pictures must come from the disk.
        ImageLoader::sharedInstance().clearMemory();
        QVERIFY(app.relaunch());
        QVERIFY(app.waitFor(Target::text(kRowVi)));
        QVERIFY(seesNone(app, { "New releases" }));
        QTRY_VERIFY_WITH_TIMEOUT(ImageLoader::sharedInstance().memoryUsed() > 0, 20000);
        app.saveScreenshot(QStringLiteral("vietnamese"));

        QVERIFY(switchLanguage(app, QStringLiteral("Thêm"), QStringLiteral("Cài đặt"),
                               QStringLiteral("Ngôn ngữ"), QStringLiteral("Feature")));
        QVERIFY(app.waitFor(Target::text(kRowEn)));
        QVERIFY(seesNone(app, { "Phim mới cập nhật" }));
        app.saveScreenshot(QStringLiteral("english"));
    }

    // Signed in after Home had loaded (and then in English), quit, started with the
    // service stopped: the catalogue kept before the sign-in still shows, since it
    // does not depend on the account.
    void offlineAfterSignInShowsTheCatalogue_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("signed in") << false;
        QTest::newRow("signed in, then English") << true;
    }

    void offlineAfterSignInShowsTheCatalogue()
    {
        QFETCH(bool, english);
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(app.waitFor(Target::text(kRowVi)));
        QVERIFY(signIn(app));
        if (english) {
            QVERIFY(switchLanguage(app, QStringLiteral("Thêm"), QStringLiteral("Cài đặt"),
                                   QStringLiteral("Ngôn ngữ"), QStringLiteral("Feature")));
            QVERIFY(app.waitFor(Target::text(kRowEn)));
        }

        app.quit();
        app.demo().stop();
        QVERIFY(app.relaunch());
        QVERIFY(app.waitFor(Target::text(kRowVi)));
        QVERIFY(!app.find(Target::textContaining(QStringLiteral("Không tải được danh mục"))));
        app.saveScreenshot(english ? QStringLiteral("after-english") : QStringLiteral("signed-in"));
    }
};

QTEST_MAIN(TestJourneyOffline)
#include "tst_journey_offline.moc"
