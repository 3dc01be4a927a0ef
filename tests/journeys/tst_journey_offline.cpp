// Journeys with the service gone: what the program kept carries it.
#include "journeys/JourneySteps.h"
#include "support/widgets/JourneyDriver.h"

#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "support/TestTime.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

#include <cmath>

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
        QVERIFY(waitDownloaded(app, ids));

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
        // The pager has slid the page in.
        QVERIFY(TestTime::waitFor([&] { return offline->mapTo(app.window(), QPoint()).x() == 0; }));
        app.saveScreenshot(QStringLiteral("two-downloads"));
        for (int index = 0; index < 2; ++index) {
            QVERIFY(playOfflineAt(app, offline, index));
            QVERIFY(leavePlayer(app));
        }
        for (const QString &id : ids)
            QVERIFY(keptDownloaded(app, id));
        QVERIFY(openOffline(app, 2));
    }

    // Episode 2 watched online, its save answered late; meanwhile downloaded episode 1
    // plays from its row with the film's detail and links out of reach, and the late
    // answer turns the film's page back to episode 2. Episode 1 plays to its end, the
    // step to the next one fails, and leaving records episode 1 at its end: Recent
    // lists it, its row wears the ribbon, and the service has it.
    void episodeFinishedOfflineIsRecorded()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        QVERIFY(series.episode);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Download")), series.episode));
        QVERIFY(waitDownloaded(app, { QStringLiteral("10070201") }));
        QWidget *second = episodeRowNamed(app, series.detail, QStringLiteral("Tập 2"));
        QVERIFY(second);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), second));
        QVERIFY(watchTwoSeconds(app));
        QVERIFY(app.demo().setFault(QStringLiteral("/content/user_setting"),
                                    QStringLiteral("stall"), 1, 6.0));
        for (const char *path : { "/content/detail", "/content/download", "/content/recentdetail" })
            QVERIFY(app.demo().setFault(QString::fromLatin1(path), QStringLiteral("drop")));
        // Where episode 2 is left: two seconds on, or more on a busy machine, where
        // setting the faults took a while.
        auto *online = qobject_cast<JXPlayerViewController *>(app.currentScreen());
        QVERIFY(online);
        const double leftAt = online->session()->snapshot().position;
        QVERIFY(leftAt >= 2);
        QVERIFY(leavePlayer(app));

        QWidget *first = firstEpisodeRow(app, series.detail);
        QVERIFY(first);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), first));
        QVERIFY(app.waitForScreen("JXPlayerViewController"));
        const auto sent = [&app] {
            return recentRow(app, QStringLiteral("1007")).value(QStringLiteral("unsent")).toInt()
                == 0;
        };
        QVERIFY(TestTime::waitFor(sent, 30000)); // episode 2's late answer, as 1 plays
        // The 10 s episode ends and the next one cannot be had.
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Lỗi mạng")), nullptr, 60000));
        app.saveScreenshot(QStringLiteral("next-episode-failed"));
        QVERIFY(app.click(Target::text(QStringLiteral("Bỏ qua"))));
        QVERIFY(app.demo().reset());
        QVERIFY(leavePlayer(app));

        const auto recorded = [&app] {
            const QVariantMap row = recentRow(app, QStringLiteral("1007"));
            return row.value(QStringLiteral("id_episode")).toString() == QLatin1String("10070201")
                && row.value(QStringLiteral("lastDuration")).toString()
                == QLatin1String("10.000000")
                && row.value(QStringLiteral("unsent")).toInt() == 0;
        };
        QVERIFY2(TestTime::waitFor(recorded, 10000),
                 qPrintable(QDebug::toString(recentRow(app, QStringLiteral("1007")))));
        const QJsonObject ext = lastRecentSent(app).value(QStringLiteral("ext")).toObject();
        QCOMPARE(ext.value(QStringLiteral("id_episode")).toString(), QStringLiteral("10070201"));
        QCOMPARE(ext.value(QStringLiteral("lastDuration")).toString(), QStringLiteral("10.000000"));
        QCOMPARE(episodeRow(app, QStringLiteral("10070201")).value(QStringLiteral("lastDuration")),
                 QVariant(QStringLiteral("10.000000")));
        // Episode 2 keeps where it was left, in whole seconds (the clock may have turned
        // once more as it was left).
        const QString secondSaved = episodeRow(app, QStringLiteral("10070202"))
                                        .value(QStringLiteral("lastDuration"))
                                        .toString();
        QVERIFY2(secondSaved == QString::asprintf("%f", std::floor(leftAt))
                     || secondSaved == QString::asprintf("%f", std::floor(leftAt) + 1),
                 qPrintable(QStringLiteral("%1 left at %2").arg(secondSaved).arg(leftAt)));
        // Back on the film's page, episode 1 wears the ribbon; Recent lists it.
        const auto ribbonOn = [&app, &series](const QString &name) {
            const auto *cell
                = qobject_cast<JXDetailEpisodeCell *>(episodeRowNamed(app, series.detail, name));
            return cell && cell->isRibbonShown();
        };
        QVERIFY(TestTime::waitFor([&] {
            return ribbonOn(QStringLiteral("Tập 1")) && !ribbonOn(QStringLiteral("Tập 2"));
        }));
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("S2, Tập 1"))));
        app.saveScreenshot(QStringLiteral("finished-in-recent"));
    }

    // The service away behind its gateway, which answers every call with a server
    // error, so that no call fails to connect: a downloaded episode played from the
    // Offline page keeps its position unsent. The service back, one tab switch later
    // it has the position.
    void unsentPositionGoesAtTheFirstAnswer()
    {
        JourneyDriver app;
        QVERIFY(downloadTheSeries(app));
        QVERIFY(app.demo().setFault(QStringLiteral("/content/*"), QStringLiteral("http500")));
        QVERIFY(playTheDownloadOffline(app));
        QVERIFY(leavePlayer(app));
        QVERIFY(TestTime::waitFor(
            [&app] {
                return app.demo().serviceLog().contains(
                    QStringLiteral("/content/user_setting 500"));
            },
            10000));
        const QVariantMap unsent = recentRow(app, QStringLiteral("1007"));
        QCOMPARE(unsent.value(QStringLiteral("unsent")).toInt(), 1);

        QVERIFY(app.demo().reset());
        QVERIFY(openTab(app, QStringLiteral("Phim"), "JXMovieViewController"));
        const auto reached = [&app] {
            return lastRecentSent(app).value(QStringLiteral("id")).toString()
                == QLatin1String("1007")
                && recentRow(app, QStringLiteral("1007")).value(QStringLiteral("unsent")).toInt()
                == 0;
        };
        QVERIFY(TestTime::waitFor(reached, 30000));
        const QJsonObject ext = lastRecentSent(app).value(QStringLiteral("ext")).toObject();
        for (const char *key : { "id_episode", "lastDuration", "timeSave" })
            QCOMPARE(ext.value(QString::fromLatin1(key)).toString(),
                     unsent.value(QString::fromLatin1(key)).toString());
    }
};

QTEST_MAIN(TestJourneyOffline)
#include "tst_journey_offline.moc"
