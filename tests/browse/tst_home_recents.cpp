// The home's recent row: each film's play button resumes it from the stored position
// (its downloaded copy first, the Wi-Fi-only setting applied), its info button opens
// the film's page, and a downloaded episode wears the badge; real presses on the row.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/app/AppServices.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/TestTime.h"
#include "support/TestUtil.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"
#include "ui/UiTestUtil.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Non-owning alias of the fake that initTestCase hands to Reachability::setShared, kept so tests
// can change the network afterwards. The shared slot owns the object, so the pointer dangles once
// cleanupTestCase puts null there.
FakeReachability *g_reach = nullptr;

// A stored recent of film id at the episode id + "01", watched to position.
void addRecent(const QString &filmId, const QString &timeSave, const QString &position)
{
    RecentRow row;
    row.id_film = filmId;
    // Film "1001" gives episode "100101", the same id storeDownloaded builds, so a recent and a
    // finished download of one film meet on one episode.
    row.id_episode = filmId + QStringLiteral("01");
    row.id_season = QStringLiteral("0");
    row.name_season = QStringLiteral("0");
    row.name_en = QStringLiteral("Film %1").arg(filmId);
    row.name_vi = QStringLiteral("Phim %1").arg(filmId);
    row.year = QStringLiteral("2015");
    row.duration = QStringLiteral("3600");
    row.lastDuration = position;
    row.timeSave = timeSave;
    // A failing QVERIFY returns from this helper only: the test is marked failed, yet its body
    // runs on without the row.
    QVERIFY(JXDatabaseHelper::addOneMyRecent(row));
}

// The recent's episode as a finished download.
void storeDownloaded(const QString &filmId)
{
    JXFilmObject film;
    film.id_film = filmId;
    QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
    EpisodeRow episode;
    episode.id_episode = filmId + QStringLiteral("01");
    episode.id_season = QStringLiteral("0");
    // The text "1" is what playButton compares isDownloaded() with. The path below names
    // "100101.mp4" for film 1001, but no such file is made here, so the tests rest on the stored
    // rows alone.
    episode.isDownloaded = QStringLiteral("1");
    episode.lastDownload = QStringLiteral("1.000000");
    episode.path = filmId + QStringLiteral("01.mp4");
    QVERIFY(JXDatabaseHelper::saveOneEpisode(episode, film));
}

} // namespace

// Tests store their rows first and call openRow afterwards, because the row is filled from the
// database as it opens. Coordinates from itemRect, the points given to press and those given to
// colourAt are all relative to the collection view's viewport.
class TestHomeRecents : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    StubShell m_shell;
    StubAppState m_state;
    RecordingNavigator m_navigator;
    // Declared last so that it is destroyed before the state, shell and navigator it was built on.
    std::unique_ptr<JXMyRecentTableViewCell> m_row;

    // Returns a pointer that m_row owns, so a second call would destroy the earlier row. A row
    // that is never exposed only warns.
    JXMyRecentTableViewCell *openRow()
    {
        m_row = std::make_unique<JXMyRecentTableViewCell>(appSeams(m_state, m_shell, m_navigator));
        m_row->resize(375, 195);
        m_row->show();
        m_row->dataForCell();
        if (!QTest::qWaitForWindowExposed(m_row.get(), TestTime::ms(5000)))
            qWarning("row not exposed");
        // One item is enough to end this wait, and its result is dropped. A test with two recents
        // therefore waits again for a count of 2 before it reads positions.
        waitFor([this] { return m_row->collectionView()->model()->rowCount() > 0; });
        return m_row.get();
    }

    QRect itemRect(int row) const
    {
        // The controller turns section 0 and the item number into a model index, and visualRect
        // answers in viewport coordinates.
        return m_row->collectionView()->visualRect(
            m_row->controller()->indexForIndexPath({ 0, row }));
    }

    void press(QPoint at)
    {
        // An item view takes its mouse events on the viewport, so the click is sent there. The
        // second round of events delivers what the first one queued.
        QTest::mouseClick(m_row->collectionView()->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The films the player was asked to play.
    QList<std::shared_ptr<DetailFilmObject>> played() const
    {
        QList<std::shared_ptr<DetailFilmObject>> films;
        for (const RecordingNavigator::Request &request : m_navigator.requestList()) {
            // A request to play is recorded with a text that begins with "episode", while opening
            // a page is recorded as "film:1001" and is skipped here.
            if (request.text.startsWith(QLatin1String("episode")))
                films << request.film;
        }
        return films;
    }

    QColor colourAt(QPoint at) const
    {
        // Each call paints the viewport afresh. The point is used as an image pixel, which holds
        // at a device pixel ratio of 1.
        return QColor(m_row->collectionView()->viewport()->grab().toImage().pixel(at));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startWidgetTestOnDemo(m_demo));
        auto reach = std::make_unique<FakeReachability>();
        // The address is taken before the move, since a moved-from unique_ptr is null.
        g_reach = reach.get();
        Reachability::setShared(std::move(reach));
    }

    void cleanupTestCase()
    {
        m_row.reset();
        Reachability::setShared(nullptr);
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        m_state.setIsReview(false);
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
        JXDatabaseHelper::deleteAllMyRecent();
        // These are the two episodes storeDownloaded writes in this class. Without the deletion,
        // the "downloaded, cellular" case would leave 100101 behind and the streamed cases after
        // it would find a downloaded copy.
        for (const char *id : { "100101", "100201" })
            JXDatabaseHelper::deleteEpisodeWithEpisodeId(id);
        m_navigator.clear();
        g_reach->setStatus(Reachability::ReachableViaWiFi);
        UserDefaults::setValue(QStringLiteral("is_play_with_wifi_new"), true);
    }

    void cleanup() { m_row.reset(); }

    // The play button resumes at the stored position; a downloaded copy plays on any
    // network, another film needs Wi-Fi while the setting asks for it.
    void playButton_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<int>("network");
        QTest::addColumn<bool>("wifiOnly");
        QTest::addColumn<bool>("plays");
        const int wifi = Reachability::ReachableViaWiFi;
        const int cellular = Reachability::ReachableViaWWAN;
        const int offline = Reachability::NotReachable;
        // The single refusal is a streamed film on cellular with the setting on. Offline still
        // expects a play request, because what is judged here is the Wi-Fi rule and not whether
        // the stream can be reached.
        QTest::newRow("downloaded, cellular") << true << cellular << true << true;
        QTest::newRow("streamed, cellular, Wi-Fi only") << false << cellular << true << false;
        QTest::newRow("streamed, cellular, any network") << false << cellular << false << true;
        QTest::newRow("streamed, Wi-Fi") << false << wifi << true << true;
        QTest::newRow("offline") << false << offline << true << true;
    }
    void playButton()
    {
        QFETCH(bool, downloaded);
        QFETCH(int, network);
        QFETCH(bool, wifiOnly);
        QFETCH(bool, plays);
        addRecent("1001", "200", "1800");
        if (downloaded)
            storeDownloaded("1001");
        UserDefaults::setValue(QStringLiteral("is_play_with_wifi_new"), wifiOnly);
        g_reach->setStatus(Reachability::Status(network));
        openRow();
        press(JXMyRecentCollectionViewCell::playButtonRect(itemRect(0)).center().toPoint());
        QCOMPARE(played().size(), plays ? 1 : 0);
        // The alert must be there exactly when nothing plays, so a silent refusal fails as well as
        // an alert over a film that started.
        QCOMPARE(m_navigator.alertTitles().contains(JXLocalizedString("You are not using wifi")),
                 !plays);
        QVERIFY(!m_navigator.requests().contains(QStringLiteral("film:1001"))); // no page opened
        if (!plays)
            return;
        const std::shared_ptr<DetailFilmObject> film = played().first();
        // Read back from the store, so the film is compared with the stored form of the position
        // and episode and not with the literals above. The result is dereferenced unchecked
        // because addRecent has just stored that film.
        const RecentRow stored = *JXDatabaseHelper::getMyRecentRowWithRecentId("1001");
        QCOMPARE(film->getID(), QStringLiteral("1001"));
        QVERIFY(film->isRecent());
        QCOMPARE(film->lastDuration(), stored.lastDuration);
        QVERIFY(film->currentEpisoderObject());
        QCOMPARE(film->currentEpisoderObject()->getID(), stored.id_episode.value_or(QString()));
        // The downloaded copy is the stored episode, which the player plays first.
        QCOMPARE(film->currentEpisoderObject()->isDownloaded().value_or(QString()) == "1",
                 downloaded);
    }

    // The info button opens the film's page and plays nothing; a tap elsewhere on the
    // film does neither.
    void infoButton()
    {
        addRecent("1001", "200", "1800");
        openRow();
        // Six pixels in from the left edge and six up from the bottom: an item at (0,0) of 100 by
        // 150 has its bottom left at (0,149), so the press lands at (6,143), off both buttons.
        press(itemRect(0).bottomLeft() + QPoint(6, -6));
        QVERIFY(settleEvents());
        QVERIFY(m_navigator.requests().isEmpty());
        press(JXMyRecentCollectionViewCell::infoButtonRect(itemRect(0)).center().toPoint());
        QVERIFY(played().isEmpty());
        // The navigator's list is not cleared between the presses, so equality with one entry also
        // shows that the first press added nothing late.
        QCOMPARE(m_navigator.requests(), QStringList { QStringLiteral("film:1001") });
    }

    // The badge shows on the film whose episode is downloaded, and on it alone.
    void downloadedBadge()
    {
        // The larger timeSave comes first: 1001 saved at 300 is item 0 and 1002 saved at 200 is
        // item 1. The badge checks depend on that order.
        addRecent("1001", "300", "600");
        addRecent("1002", "200", "600");
        storeDownloaded("1002");
        openRow();
        QVERIFY(waitFor([&] { return m_row->collectionView()->model()->rowCount() == 2; }));
        // Inside the disc, clear of its tick.
        const auto badgeAt = [&](int row) {
            const QRectF badge = JXMyRecentCollectionViewCell::downloadedBadgeRect(itemRect(row));
            // For a badge 20 high this is 5.6 above the centre, still within a disc of radius 10.
            return (badge.center() - QPointF(0, badge.height() * 0.28)).toPoint();
        };
        const QColor green(76, 175, 80);
        QVERIFY(waitFor([&] { return colourAt(badgeAt(1)) == green; }));
        // Looked at after item 1 has turned green, so the absence on item 0 is not just a paint
        // that had yet to come.
        QVERIFY(colourAt(badgeAt(0)) != green);
        QVERIFY(m_row->grab().save(uiOutputDir() + "/home-recent-row-phone.png"));
    }

    // A download that completes while the row shows gets its badge without a reload.
    void downloadedBadgeShowsWhenTheDownloadCompletes()
    {
        addRecent("1001", "300", "600");
        addRecent("1002", "200", "600");
        openRow();
        QVERIFY(waitFor([&] { return m_row->collectionView()->model()->rowCount() == 2; }));
        const QRectF badge = JXMyRecentCollectionViewCell::downloadedBadgeRect(itemRect(1));
        const QPoint at = (badge.center() - QPointF(0, badge.height() * 0.28)).toPoint();
        const QColor green(76, 175, 80);
        QVERIFY(settleEvents());
        // Without this check the green seen later could have been there from the start.
        QVERIFY(colourAt(at) != green);
        // The database is written before the notice goes out, so whoever reacts to the notice
        // finds the finished episode.
        storeDownloaded("1002");
        // As the download engine says it when a transfer completes.
        NotificationManager::postNotificationWhenDownloadedFilmWithObject(
            QVariantMap { { QStringLiteral("id_film"), QStringLiteral("1002") },
                          { QStringLiteral("epid"), QStringLiteral("100201") } });
        QVERIFY(waitFor([&] { return colourAt(at) == green; }));
        QVERIFY(colourAt((JXMyRecentCollectionViewCell::downloadedBadgeRect(itemRect(0)).center()
                          - QPointF(0, badge.height() * 0.28))
                             .toPoint())
                != green);
    }
};

QTEST_MAIN(TestHomeRecents)
#include "tst_home_recents.moc"
