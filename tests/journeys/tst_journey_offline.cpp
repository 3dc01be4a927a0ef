// Journeys with the service gone: what the program kept carries it.
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"

#include "gui/ui/pictures/ImageLoader.h"

#include <QFileInfo>
#include <QTest>

using namespace JourneySteps;

namespace {

const QString kRowVi = QStringLiteral("Phim mới cập nhật");
const QString kRowEn = QStringLiteral("New releases");

// Whether the store holds the episode downloaded whole, its file where the row says.
bool keptDownloaded(const JourneyDriver &app, const QString &episodeId)
{
    const QVariantMap row = episodeRow(app, episodeId);
    const QFileInfo file(row.value(QStringLiteral("path")).toString());
    const bool whole = row.value(QStringLiteral("isDownloaded")).toString() == QLatin1String("1")
        && row.value(QStringLiteral("lastDownload")).toDouble() == 1.0 && file.isFile()
        && file.size() == qint64(row.value(QStringLiteral("totalByte")).toDouble());
    if (!whole)
        qWarning("episode %s: %s", qPrintable(episodeId), qPrintable(QDebug::toString(row)));
    return whole;
}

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

    // Two episodes downloaded; the first played from its row, then, with the service
    // stopped, the second: both stay on the Offline page with their files and names,
    // and both play again from there.
    void playedDownloadsStayDownloaded()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QWidget *second = episodeRowNamed(app, series.detail, QStringLiteral("Tập 2"));
        QVERIFY(second);
        const QStringList ids { QStringLiteral("10070201"), QStringLiteral("10070202") };
        for (QWidget *row : { series.episode, second })
            QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), row));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(ids.begin(), ids.end(), [&](const QString &id) {
                    return episodeRow(app, id).value(QStringLiteral("isDownloaded")).toString()
                        == QLatin1String("1");
                });
            },
            JourneyDriver::kCeilingMs));

        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), series.episode));
        QVERIFY(watchTwoSeconds(app));
        QVERIFY(leavePlayer(app));
        app.demo().stop();
        second = episodeRowNamed(app, series.detail, QStringLiteral("Tập 2"));
        QVERIFY(second);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), second));
        QVERIFY(watchTwoSeconds(app));
        QVERIFY(leavePlayer(app));

        for (const QString &id : ids) {
            QVERIFY(keptDownloaded(app, id));
            QVERIFY(episodeRow(app, id).value(QStringLiteral("lastDuration")).toDouble() >= 2);
            QVERIFY(!episodeRow(app, id).value(QStringLiteral("name_vi")).toString().isEmpty());
        }
        JXLibDownloadedView *offline = openOffline(app, 2);
        QVERIFY(offline);
        app.saveScreenshot(QStringLiteral("two-downloads"));
        for (int index = 0; index < 2; ++index) {
            QVERIFY(playOfflineAt(app, offline, index));
            QVERIFY(leavePlayer(app));
        }
        for (const QString &id : ids)
            QVERIFY(keptDownloaded(app, id));
        QVERIFY(openOffline(app, 2));
    }
};

QTEST_MAIN(TestJourneyOffline)
#include "tst_journey_offline.moc"
