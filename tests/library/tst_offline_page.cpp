// The Offline page and its download rows: row texts and button states, the speed
// meter, the listing rule, edit mode and deleting, against the real download engine
// and the demo service.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/DownloadPath.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceProfile.h"
#include "core/downloads/DLManager.h"
#include "core/model/LinkDownloadObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/downloads/DownloadSpeedMeter.h"
#include "gui/downloads/DownloadingCell.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/style/JXColor.h"
#include "support/DemoService.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/TestUtil.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/PaintedTexts.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"
#include "ui/UiTestUtil.h"

#include <QFileInfo>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>

namespace {

// Every row that makeRow stores belongs to this film, because film() always puts this id on the
// film record.
const QString kFilm = QStringLiteral("1006");
// Episodes of film 1006 whose download link is the MP4 file.
const QString kA = QStringLiteral("10060101");
const QString kB = QStringLiteral("10060104");
// Used only as the third download, the one that has to wait while kA and kB run. No test stores a
// row for it beforehand.
const QString kC = QStringLiteral("10060105");

// Gives the tests one short name for the engine's shared instance. It is the same object in every
// test, so init and cleanup have to reset it.
DLManager &manager()
{
    return DLManager::shareInstance();
}

// Builds a film record for kFilm. A null name leaves that field unset, whereas an empty string is
// stored as an empty name, so callers can exercise both cases.
JXFilmObject film(const QString &vi, const QString &en)
{
    JXFilmObject film;
    film.id_film = kFilm;
    if (!vi.isNull())
        film.name_vi = vi;
    if (!en.isNull())
        film.name_en = en;
    return film;
}

// Stores one episode as the library would find it on disk. Flags and numbers are passed as text:
// downloading is "1" for running, "2" for queued and "0" for neither, and fraction runs from "0"
// to "1". The film is saved before the episode that refers to it. The English name gets the id
// appended, so makeRow("9001", ...) stores "Tập 9001".
void makeRow(const QString &id, const QString &fraction, const QString &downloading,
             const QString &downloaded, const QString &total = QStringLiteral("1000000"),
             const QString &name = QStringLiteral("Tập"))
{
    const JXFilmObject stored = film(QStringLiteral("Phim"), QStringLiteral("Film"));
    QVERIFY(JXDatabaseHelper::saveDetailFilm(stored));
    EpisodeRow row;
    row.id_episode = id;
    row.id_film = kFilm;
    row.name_vi = name;
    row.name_en = name + QStringLiteral(" ") + id;
    row.lastDownload = fraction;
    row.isDownloading = downloading;
    row.isDownloaded = downloaded;
    row.totalByte = total;
    QVERIFY(JXDatabaseHelper::saveOneEpisode(row, stored));
}

// Reduces a list to its ids in list order, so that one comparison checks content and order
// together.
QStringList idsOf(const QList<EpisodePtr> &list)
{
    QStringList ids;
    for (const EpisodePtr &episode : list)
        ids << episode->getID();
    return ids;
}

} // namespace

// Each slot seeds rows through makeRow, or leaves that to the engine, then opens a page on them
// and drives it through the page or its controller. Results are read back from the list, the
// database, the disk and the recording navigator. The demo service, the engine and the database
// outlive a single test, so init has to bring them back to a known state.
class TestOfflinePage : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    StubShell m_shell;
    StubAppState m_state;
    RecordingNavigator m_navigator;

    // Returns a page that is already shown and has read its rows, so seed the database before
    // calling this. The caller owns the page, and it goes away at the end of the caller's scope.
    // The default size is that of a phone in portrait.
    static std::unique_ptr<JXLibDownloadedView> openPage(QSize size = { 375, 560 })
    {
        auto page = std::make_unique<JXLibDownloadedView>(installedSeams());
        page->resize(size);
        page->show();
        // List changes reach the view through the event loop.
        settleEvents();
        return page;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(startWidgetTestOnDemo(m_demo)); }

    // Runs before each test. The service and the engine are reset first, so that no transfer left
    // from an earlier test is still active while the rows are removed.
    void init()
    {
        QVERIFY(m_demo.reset());
        manager().resetForTests();
        // Short enough that a hanging transfer fails a test soon. The tests that stall a transfer
        // on purpose raise it to 120000.
        manager().setTransferTimeout(10000);
        // The tests compare the page's list with exact ids or sizes, so a row left by an earlier
        // test would make them fail.
        for (const EpisodeRow &row : JXDatabaseHelper::getAllDownloadingRows())
            JXDatabaseHelper::deleteEpisodeWithEpisodeId(row.id_episode.value_or(QString()));
        m_navigator.clear();
        // Answer 1 is "OK", so by default a confirmation goes through. A test that wants "Dismiss"
        // sets 0 itself.
        m_navigator.setAnswer(1);
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
    }

    // Stops the engine first and then lets pending events run, so that nothing already posted is
    // delivered in the middle of the next test.
    void cleanup()
    {
        manager().resetForTests();
        QVERIFY(settleEvents());
    }

    // A season of "0" marks a single film, whose title has no season part. With an episode name,
    // the Vietnamese film name comes first and the episode follows a colon. Without one, the order
    // turns round to "Film - Phim".
    void title_data()
    {
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("season");
        QTest::addColumn<QString>("episodeVi");
        QTest::addColumn<QString>("expected");
        QTest::newRow("series, both names") << "Phim"
                                            << "Film"
                                            << "1"
                                            << "Tập 2"
                                            << "Phim - Film: S1, Tập 2";
        QTest::newRow("series, vi only") << "Phim"
                                         << ""
                                         << "1"
                                         << "Tập 2"
                                         << "Phim: S1, Tập 2";
        QTest::newRow("series, en only") << ""
                                         << "Film"
                                         << "1"
                                         << "Tập 2"
                                         << "Film: S1, Tập 2";
        QTest::newRow("single, both") << "Phim"
                                      << "Film"
                                      << "0"
                                      << "Tập 2"
                                      << "Phim - Film: Tập 2";
        QTest::newRow("single, vi only") << "Phim" << QString() << "0"
                                         << "Tập 2"
                                         << "Phim: Tập 2";
        QTest::newRow("single, no episode name") << "Phim"
                                                 << "Film"
                                                 << "0" << QString() << "Film - Phim";
    }
    void title()
    {
        QFETCH(QString, vi);
        QFETCH(QString, en);
        QFETCH(QString, season);
        QFETCH(QString, episodeVi);
        QFETCH(QString, expected);
        JXEpisodeObject episode;
        episode.setSeason(season);
        episode.setId_season(QStringLiteral("0")); // season id "0" reads "S1"
        // A null value leaves the episode name unset, which is the case the last data row needs.
        if (!episodeVi.isNull())
            episode.setName_vi(episodeVi);
        QCOMPARE(DownloadingCell::getFilmName(episode, film(vi, en)), expected);
    }

    // Sizes are in units of 1,048,576 bytes with one decimal: 769654784 bytes is exactly 734.0MB,
    // and a quarter of it is 183.5. A finished row shows the total alone, and an unfinished one
    // shows the part reached before the slash.
    void sizeAndState_data()
    {
        QTest::addColumn<QString>("fraction");
        QTest::addColumn<QString>("downloading");
        QTest::addColumn<QString>("downloaded");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        using S = DownloadingCell::ButtonState;
        QTest::newRow("finished") << "1"
                                  << "0"
                                  << "1"
                                  << "769654784"
                                  << "734.0MB" << int(S::Finished);
        // 3221225472 is 3 x 1024 x 1024 x 1024, more than a signed 32-bit integer can hold. The
        // row would show a wrong size if the byte count passed through an int on the way.
        QTest::newRow("3 GiB half way") << "0.5"
                                        << "1"
                                        << "0"
                                        << "3221225472"
                                        << "1536.0/3072.0MB" << int(S::Pause);
        QTest::newRow("3 GiB finished") << "1"
                                        << "0"
                                        << "1"
                                        << "3221225472"
                                        << "3072.0MB" << int(S::Finished);
        QTest::newRow("paused") << "0.25"
                                << "0"
                                << "0"
                                << "769654784"
                                << "183.5/734.0MB" << int(S::Download);
        // While a row is queued, the waiting text takes the place of the sizes, even though a
        // fraction and a total are known.
        QTest::newRow("queued") << "0.25"
                                << "2"
                                << "0"
                                << "769654784"
                                << "Đang chờ..." << int(S::Waiting);
        // With a total of 0 there is nothing to take the fraction of, so the text is "--". The
        // button still offers the download.
        QTest::newRow("no size") << "0.01"
                                 << "0"
                                 << "0"
                                 << "0"
                                 << "--" << int(S::Download);
    }
    void sizeAndState()
    {
        QFETCH(QString, fraction);
        QFETCH(QString, downloading);
        QFETCH(QString, downloaded);
        QFETCH(QString, total);
        JXEpisodeObject episode;
        episode.setLastDownload(fraction);
        episode.setIsDownloading(downloading);
        episode.setIsDownloaded(downloaded);
        episode.setTotalByte(total);
        // QTEST compares with the named column of the current data row. The state is cast to int
        // because that column is declared as int.
        QTEST(DownloadingCell::sizeText(episode), "text");
        QTEST(int(DownloadingCell::buttonState(episode)), "state");
    }

    // A queued row says so in the screen's language, as the rest of the page does.
    void queuedRowInTheScreensLanguage()
    {
        makeRow("9003", "0.2", "2", "0");
        // The language is shared by the whole process and other tests expect Vietnamese texts. The
        // guard puts it back even when a QVERIFY below returns early.
        const auto unset = qScopeGuard(
            [] { LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi")); });
        for (const auto &[language, shown] :
             { std::pair { "vi", "Đang chờ..." }, std::pair { "en", "waiting..." } }) {
            LocalizationSystem::sharedLocalSystem().setLanguage(QString::fromLatin1(language));
            // A new page is opened for each language, after the language is set, so the check
            // covers a page built in that language.
            auto page = openPage();
            QWidget *rows = page->collectionView()->viewport();
            QVERIFY(waitFor([&] { return page->collectionView()->model()->rowCount() == 1; }));
            // The check looks at what the viewport paints, and it waits because the row may be
            // painted only after the model has filled.
            QVERIFY(
                waitFor([&] { return textsPaintedBy(rows).contains(QString::fromUtf8(shown)); }));
            QVERIFY(page->grab().save(uiOutputDir()
                                      + QStringLiteral("/library-offline-queued-%1.png")
                                            .arg(QString::fromLatin1(language))));
        }
    }

    // A scripted feed: the meter shows the real rate, smoothed, in 1,024 units.
    void speedMeter()
    {
        DownloadSpeedMeter meter;
        // The counter carries on into the second loop. It has already been increased once after
        // the sample at 3000 ms, so the sample at 3100 ms continues the same transfer without a
        // gap.
        qint64 bytes = 0;
        // 1 MiB/s in reports every 100 ms for 3 s.
        for (qint64 ms = 0; ms <= 3000; ms += 100, bytes += 104858)
            meter.addSample(ms, bytes);
        QVERIFY(meter.hasRate());
        // 104858 bytes every 100 ms make 1048580 bytes per second, 4 more than 1 MiB. The one per
        // cent margin covers this rounding and the way samples fall into windows.
        QVERIFY(qAbs(meter.bytesPerSecond() - 1048576) < 1048576 * 0.01);
        QCOMPARE(meter.text(), QStringLiteral("1.00MB/s"));
        // The rate drops to 256 KiB/s: the next window is averaged half and half.
        const double before = meter.bytesPerSecond();
        for (qint64 ms = 3100; ms <= 4000; ms += 100, bytes += 26214)
            meter.addSample(ms, bytes);
        // Averaging must leave the result strictly between the two rates: below the old one, yet
        // still above the new 262144.
        QVERIFY(meter.bytesPerSecond() < before && meter.bytesPerSecond() > 262144);
        // A restarted transfer starts a new window rather than showing a negative speed.
        QVERIFY(!meter.addSample(4100, 0));
        // The byte count fell back to 0, so addSample reported no new rate. The last one stays,
        // and the text has something to show until the next window is full.
        QVERIFY(meter.bytesPerSecond() > 0);
        QCOMPARE(DownloadSpeedMeter::text(512), QStringLiteral("512.00B/s"));
        QCOMPARE(DownloadSpeedMeter::text(20 * 1024), QStringLiteral("20.00KB/s"));
        // 2000 x 1024 is 2048000 bytes. Divided by 1048576 that is 1.953, shown as 1.95, so the
        // unit changes at 1,024 KB.
        QCOMPARE(DownloadSpeedMeter::text(2000 * 1024), QStringLiteral("1.95MB/s"));
    }

    // Running, paused, queued with progress and finished are listed; never started is not.
    void listingRule()
    {
        makeRow("9001", "0.4", "1", "0");
        makeRow("9002", "0.3", "0", "0");
        makeRow("9003", "0.01", "2", "0");
        makeRow("9004", "1", "0", "1");
        makeRow("9005", "0", "0", "0");
        auto page = openPage();
        // The list itself is complete as soon as the page is open. The view's model is filled
        // through the event loop, which is why its row count is waited for below.
        QCOMPARE(idsOf(page->getListItem()), (QStringList { "9001", "9002", "9003", "9004" }));
        QVERIFY(waitFor([&] { return page->collectionView()->model()->rowCount() == 4; }));
    }

    // A row keeps its still parts between paints, yet shows every change of its record:
    // a progress report moves the bar, a tick fills the edit mark.
    void rowLookFollowsItsRecord()
    {
        makeRow("9001", "0.1", "1", "0");
        auto page = openPage();
        BaseCollectionView *view = page->collectionView();
        QVERIFY(waitFor([&] { return view->model()->rowCount() == 1; }));
        const QRectF cell = view->visualRect(view->model()->index(0, 0));
        const QRectF bar = DownloadingCell::barRect(cell);
        // A point at 80 per cent of the bar's width lies beyond the fill at fraction 0.1 and
        // inside it at 0.9. One pixel therefore tells whether the bar was painted again.
        const QPoint late(int(bar.left() + bar.width() * 0.8), int(bar.center().y()));
        // Inside the edit mark, below its check.
        const QPoint tick = DownloadingCell::tickRect(cell).center().toPoint() + QPoint(0, 7);
        const auto colourAt
            = [&](QPoint at) { return QColor(view->viewport()->grab().toImage().pixel(at)); };
        const QColor orange = JXColor::orangeColor();
        QVERIFY(colourAt(late) != orange);
        // Goes through the controller as a progress report does, without reading the list again,
        // so the repaint has to come from the changed record alone.
        page->controller()->updateCellWithProgress("9001", 0.9f);
        QVERIFY(waitFor([&] { return colourAt(late) == orange; }));

        page->editHandle(true);
        // Edit mode first draws an empty mark. The pixel must be dark (brightness below 100 of
        // 255) and not orange before the tap, or the orange check after it would prove nothing.
        QVERIFY(waitFor([&] { return colourAt(tick) != orange && colourAt(tick).value() < 100; }));
        page->controller()->didSelectItemAtIndexPath({ 0, 0 });
        QVERIFY(waitFor([&] { return colourAt(tick) == orange; }));
    }

    void editSelectAllAndDelete()
    {
        for (const char *id : { "9001", "9002", "9003" })
            makeRow(id, "0.5", "0", "0");
        auto page = openPage();
        int unticks = 0;
        // Counts how often the controller reports that a tick was taken away. Selecting all must
        // not trigger it, so the count is 1 after the single untick.
        page->controller()->setOnUntick([&] { ++unticks; });
        page->editHandle(true);
        page->selectedAllHandle(true);
        QCOMPARE(page->controller()->getListFilmSelected().size(), 3);
        page->controller()->didSelectItemAtIndexPath({ 0, 1 }); // untick 9002
        QCOMPARE(unticks, 1);
        QCOMPARE(idsOf(page->controller()->getListFilmSelected()),
                 (QStringList { "9001", "9003" }));
        QVERIFY(page->grab().save(uiOutputDir() + "/library-offline-edit-phone.png"));
        m_navigator.setAnswer(0); // "Dismiss"
        // deleteHandle asks for confirmation first. On "Dismiss" the three rows stay and the
        // selection is kept, so the second call can delete the same two episodes.
        page->deleteHandle();
        QCOMPARE(page->getListItem().size(), 3);
        m_navigator.setAnswer(1); // "OK"
        page->deleteHandle();
        QCOMPARE(idsOf(page->getListItem()), QStringList { "9002" });
        QVERIFY(!JXDatabaseHelper::getOneEpisodeFromEpID("9001"));
        // Deleting does not end edit mode. Only editHandle(false) does, and it has to clear the
        // flag on the remaining rows too.
        QVERIFY(page->controller()->isEditting());
        page->editHandle(false);
        QVERIFY(!page->getListItem().first()->isEditting());
    }

    // A delete the store refuses keeps row and file (the episode still plays) and is
    // told once, however many rows were ticked; once the store takes writes again, a
    // delete removes both.
    void deleteTheStoreRefuses()
    {
        const QStringList ids { "9011", "9012" };
        QStringList files;
        for (const QString &id : ids) {
            makeRow(id, "1", "0", "1");
            // The path is worked out from the file name in the link and the episode id, so the two
            // rows get two different files. The URL is never fetched.
            files << DownloadPath::getPathWithURL("http://x/sample.mp4", id);
            QDir().mkpath(QFileInfo(files.last()).absolutePath());
            QFile out(files.last());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("x");
            out.close();
            QVERIFY(
                JXDatabaseHelper::updateOneEpisodeFromEpID(id, 1.0, "0", 1.0, "sample.mp4", "1"));
        }
        const auto refuseWrites = [](bool on) {
            QSqlQuery query(JXDatabaseHelper::database());
            return query.exec(QStringLiteral("PRAGMA query_only = %1").arg(on ? 1 : 0));
        };
        // Later tests write through the same connection, so writes must be allowed again even if a
        // check below fails.
        const auto restore = qScopeGuard([&] { refuseWrites(false); });
        auto page = openPage();
        QCOMPARE(page->getListItem().size(), 2);
        page->editHandle(true);
        page->selectedAllHandle(true);
        QVERIFY(refuseWrites(true));
        m_navigator.setAnswer(1); // "OK", and it closes the store's message too
        page->deleteHandle();
        QVERIFY(settleEvents());
        const QString refused = QStringLiteral("Không lưu được dữ liệu trên máy này.");
        // Two rows were ticked and both deletes were refused, yet the message must appear exactly
        // once.
        QCOMPARE(m_navigator.alertMessages().count(refused), 1);
        QCOMPARE(idsOf(page->getListItem()), ids);
        for (int k = 0; k < ids.size(); ++k) {
            QVERIFY(JXDatabaseHelper::getOneEpisodeFromEpID(ids.at(k)));
            QVERIFY(QFileInfo::exists(files.at(k)));
        }
        m_navigator.clear();
        // The refused delete must leave the episode usable, so the request has to carry the path
        // of the file that is still on disk.
        page->controller()->play(page->getListItem().first());
        QCOMPARE(m_navigator.requestList().size(), 1);
        QVERIFY(m_navigator.requestList().first().link);
        QCOMPARE(m_navigator.requestList().first().link->getLink(), files.first());

        QVERIFY(refuseWrites(false));
        // Empties the recorded messages, so that the check below cannot find the earlier refusal.
        m_navigator.clear();
        // Calls the controller directly for one row and skips the page's selection. The other
        // episode must keep both its row and its file.
        page->controller()->deleteEpisodes({ page->getListItem().first() });
        QVERIFY(!m_navigator.alertMessages().contains(refused));
        QCOMPARE(idsOf(page->getListItem()), QStringList { ids.last() });
        QVERIFY(!JXDatabaseHelper::getOneEpisodeFromEpID(ids.first()));
        QVERIFY(!QFileInfo::exists(files.first()));
        QVERIFY(QFileInfo::exists(files.last()));
    }

    // Two downloads run and a third waits; progress repaints rows, never rebuilds the list.
    // Deleting a running one stops it, removes file and row, and the queued one starts.
    void runningDownloadsAndDeleteWithOneQueued()
    {
        // A and B stall part-way far longer than the test runs, so A is running when deleted.
        manager().setTransferTimeout(120000);
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 2, 60.0, 200000));
        // The detail screen stores an episode's row before it asks for the download.
        makeRow(kA, "0", "0", "0", "0");
        makeRow(kB, "0", "0", "0", "0");
        auto page = openPage();
        // Both rows exist but have fraction 0 and are not running, so the listing rule leaves them
        // out and the page shows its empty label.
        QCOMPARE(page->getListItem().size(), 0);
        QLabel *empty = page->collectionView()->viewport()->findChild<QLabel *>();
        QVERIFY(waitFor([&] { return empty && empty->isVisible() && empty->width() > 100; }));
        // Every re-read must come from an engine notice, none from a progress report.
        QObject observer;
        // Counts the start, pause and finish notices. The controller's reload count must grow by
        // the same number. A reload caused by progress would make it larger.
        int notices = 0;
        const auto count = [&](const QVariant &) { ++notices; };
        NotificationManager::registerNotificationWhenStartDownloadFilmWithObserver(&observer,
                                                                                   count);
        NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(&observer,
                                                                                   count);
        NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(&observer, count);
        const int reloadsBefore = page->controller()->reloadCount();
        manager().downloadWithFilmID(kFilm, kA, "1");
        manager().downloadWithFilmID(kFilm, kB, "1");
        // The order of the calls matters: the engine runs two transfers at a time, so the third
        // call is the one that ends up in the queue.
        manager().downloadWithFilmID(kFilm, kC, "1");
        QVERIFY(waitFor(
            [&] {
                return manager().operationsDictionay().size() == 2
                    && manager().listKeyOFQueues() == QStringList { kC };
            },
            10000));
        QVERIFY(waitFor([&] { return page->getListItem().size() == 3; }, 10000));
        // At least one progress report must have arrived before the reload count is compared, or
        // the test would not show that progress leaves the list alone.
        QVERIFY(waitFor([&] { return page->controller()->progressUpdateCount() > 0; }, 10000));
        QVERIFY(waitFor([&] { return page->collectionView()->model()->rowCount() == 3; }));
        QVERIFY(waitFor([&] { return !empty->isVisible(); }));
        QVERIFY(page->grab().save(uiOutputDir() + "/library-offline-running-phone.png"));
        QCOMPARE(page->controller()->reloadCount() - reloadsBefore, notices);
        // Pausing and starting go on after this point, and the comparison above is finished. The
        // observer is a local object and must not stay registered.
        NotificationManager::removeObserver(&observer);

        const QString fileA = DownloadPath::getPathWithURL("http://x/sample.mp4", kA);
        QVERIFY(QFileInfo::exists(fileA));
        EpisodePtr a;
        for (const EpisodePtr &episode : page->getListItem())
            if (episode->getID() == kA)
                a = episode;
        QVERIFY(a);
        // The delete is only a test of stopping a transfer if A is still running here, which the
        // stall ensures.
        QVERIFY(manager().operationsDictionay().contains(kA));
        // Everything about A is checked straight after the call, without waiting: the engine has
        // dropped it, and the file, the row and the list entry are gone. Only the start of the
        // queued episode is waited for, since it takes a request to the service.
        page->controller()->deleteEpisodes({ a });
        QVERIFY(!manager().operationsDictionay().contains(kA));
        QVERIFY(!QFileInfo::exists(fileA));
        QVERIFY(!JXDatabaseHelper::getOneEpisodeFromEpID(kA));
        QVERIFY(!idsOf(page->getListItem()).contains(kA));
        QVERIFY(waitFor([&] { return manager().operationsDictionay().contains(kC); }, 10000));
    }

    // A row's download button takes no press for 2 s after the row was configured:
    // after the list was read, and after a press set the row's state. So a double
    // press starts a download and does not pause it again.
    void downloadButtonGuard()
    {
        ManualClock clock;
        // Set before the page is opened, so that the time at which the row is configured and the
        // time of each press come from the same clock. Time then moves only when the test advances
        // it.
        Clock::setShared(&clock);
        manager().setTransferTimeout(120000);
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 1, 60.0, 200000));
        makeRow(kA, "0.2", "0", "0");
        auto page = openPage();
        DownloadedController *list = page->controller();
        // Looks the row up for each press, because a reload of the list in between may have put
        // another object in its place.
        const auto row = [&] { return list->listItem().value(0); };
        // Reads the flag from the database, so the checks see what a re-read of the list would
        // see.
        const auto stored = [&] {
            return JXDatabaseHelper::getOneEpisodeRowFromEpID(kA)->isDownloading.value_or(
                QString());
        };
        QCOMPARE(list->listItem().size(), 1);
        list->clickDownloadOrPause(row()); // just shown
        // Stops one millisecond short of the guard, so this press must still be ignored. The
        // advance by 1 further down reaches the limit exactly, and there the press counts.
        clock.advance(DownloadListController::kButtonGuardMs - 1);
        list->clickDownloadOrPause(row());
        QCOMPARE(DownloadingCell::buttonState(*row()), DownloadingCell::ButtonState::Download);
        QVERIFY(settleEvents());
        // An ignored press must not only leave the button unchanged. It must also send no download
        // request to the service.
        QVERIFY(m_demo.lastRequest("/content/download").isEmpty());

        clock.advance(1);
        list->clickDownloadOrPause(row()); // starts
        list->clickDownloadOrPause(row()); // the double press's second half: ignored
        QVERIFY(waitFor([&] { return manager().operationsDictionay().contains(kA); }, 10000));
        QVERIFY(waitFor([&] { return stored() == QLatin1String("1"); }, 10000));
        // Gives a wrongly accepted second press time to take effect before the transfer is checked
        // again.
        QVERIFY(settleEvents());
        QVERIFY(manager().operationsDictionay().contains(kA));

        // The accepted press configured the row anew and so restarted the guard. The whole
        // interval has to pass again before the next press counts.
        clock.advance(DownloadListController::kButtonGuardMs);
        list->clickDownloadOrPause(row()); // a later press pauses
        QVERIFY(!manager().operationsDictionay().contains(kA));
        QCOMPARE(stored(), QStringLiteral("0"));
        Clock::setShared(nullptr);
    }

    // Every progress report reaches the stored row, so a re-read of the list (another
    // download starting, pausing or ending) shows the fraction reached, not an old one.
    void reReadShowsReachedProgress()
    {
        manager().setTransferTimeout(120000);
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 1, 60.0, 400000));
        makeRow(kA, "0", "0", "0", "0");
        auto page = openPage();
        DownloadedController *list = page->controller();
        const auto storedFraction = [] {
            return JXDatabaseHelper::getOneEpisodeRowFromEpID(kA)
                ->lastDownload.value_or("")
                .toDouble();
        };
        manager().downloadWithFilmID(kFilm, kA, "1");
        // The answer stalls past 400000 of its 524288 bytes: the reports end near 0.76.
        QVERIFY(waitFor([&] { return storedFraction() > 0.5; }, 20000));
        list->getData(); // what any notice of another download does
        // Read right after getData, without running the event loop in between, so that no further
        // report can move the stored value away from the one the list has just read.
        const double reached = storedFraction();
        QCOMPARE(list->listItem().size(), 1);
        // Compared as floats, where QCOMPARE allows a small relative difference, so rounding on
        // the way through the stored text does not matter.
        QCOMPARE(float(DownloadingCell::fraction(*list->listItem().first())), float(reached));
    }

    // A finished row plays its own file through the hand-off; its path never leaves Documents.
    void playFinished()
    {
        makeRow("9010", "1", "0", "1");
        const QString file = DownloadPath::getPathWithURL("http://x/sample.mp4", "9010");
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("x");
        out.close();
        // The stored link points to parent folders and another name. The last check still expects
        // the path made from the episode id, so the folders in the stored link must not influence
        // what is played.
        JXDatabaseHelper::updateOneEpisodeFromEpID("9010", 1.0, "0", 1.0, "../../etc/passwd.mp4",
                                                   "1");
        auto page = openPage();
        QCOMPARE(page->getListItem().size(), 1);
        page->controller()->play(page->getListItem().first());
        const QList<RecordingNavigator::Request> played = m_navigator.requestList();
        QCOMPARE(played.size(), 1);
        QVERIFY(played.first().link);
        QCOMPARE(played.first().link->getLink(), file);
    }
};

// Supplies main with an application object, which the widgets need, and runs the slots in the
// order they are declared. The moc output is included below because the Q_OBJECT class lives in
// this source file and not in a header.
QTEST_MAIN(TestOfflinePage)
#include "tst_offline_page.moc"
