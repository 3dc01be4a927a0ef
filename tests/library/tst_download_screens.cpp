// The "Downloading" screen and its rows, the offline list's header, and the
// registered-films screen against the demo service.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/ToastPresenter.h"
#include "core/device/DeviceProfile.h"
#include "core/downloads/DLManager.h"
#include "core/model/FilmObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/downloads/DownloadingViewController.h"
#include "gui/downloads/HeaderListFilmDownloaded.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/downloads/RegistedNotifiFilmViewController.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/TestTime.h"
#include "support/TestUtil.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"
#include "support/widgets/WidgetTestSetup.h"
#include "ui/UiTestUtil.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

// Shows the download and registered-films screens as real widgets and checks them against the
// store, the download engine and the demo service. A test puts rows in the store or a fault in the
// service, opens a screen, then waits for the change to pass through the screen's controller to
// the list's model, which is why the two are checked separately. The store, the engine and the
// signed-in user are shared by the whole process, so init() resets them before each test and
// cleanup() takes the window down afterwards. Checks that depend on an answer or a re-read wait
// for it; plain comparisons follow only once something else has shown that the work is done.
const QString kFilm = QStringLiteral("1006");
// An episode of film 1006 whose download link is the MP4 file.
const QString kRunning = QStringLiteral("10060101");
// Used both to make the service fail and to read back what was sent, so the two sides cannot drift
// apart.
const QString kDeletePath = QStringLiteral("/notification/delete_user_film");

// Stores one episode of film 1006, saving the film along with it. The state columns are text, as
// the store keeps them: the fraction runs from "0" to "1". A failed QVERIFY in here leaves only
// this helper; the test is marked as failed, but its caller runs on.
void makeRow(const QString &id, const QString &fraction, const QString &downloading,
             const QString &downloaded)
{
    JXFilmObject film;
    film.id_film = kFilm;
    film.name_vi = QStringLiteral("Phim");
    film.name_en = QStringLiteral("Film");
    QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
    EpisodeRow row;
    row.id_episode = id;
    row.id_film = kFilm;
    row.name_vi = QStringLiteral("Tập ") + id;
    row.name_en = QStringLiteral("Episode ") + id;
    row.lastDownload = fraction;
    row.isDownloading = downloading;
    row.isDownloaded = downloaded;
    // Exactly 734 MiB (734 * 1048576), so the sizes on screen are easy to work out: a fraction of
    // 0.4 gives 293.6 of 734.0MB.
    row.totalByte = QStringLiteral("769654784");
    QVERIFY(JXDatabaseHelper::saveOneEpisode(row, film));
}

// The text of every toast shown in the widget.
QStringList toastsIn(QWidget *widget)
{
    QStringList texts;
    // The search starts at the top-level window, so a toast that hangs beside the given widget and
    // not under it is found too.
    for (JXPopUpInfo *toast : widget->window()->findChildren<JXPopUpInfo *>())
        texts << toast->labelInfo()->text();
    return texts;
}

QStringList filmIds(const QList<FilmPtr> &films)
{
    QStringList ids;
    // A film without an id gives an empty string, not a gap, so the list keeps its length and
    // order and a comparison shows the odd one.
    for (const FilmPtr &film : films)
        ids << film->getFilmID().value_or(QString());
    return ids;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and around every data row, so the
// three rows of clearRefused() each get a freshly reset service.
class TestDownloadScreens : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    StubShell m_shell;
    StubAppState m_state;
    RecordingNavigator m_navigator;
    // Declared last and so destroyed first, while the demo service, shell, state and navigator
    // above are still alive.
    std::unique_ptr<QWidget> m_window;

    // Shows a new screen inside a navigation controller. The window owns the navigation, so the
    // returned pointer is good only until cleanup() or another open() replaces the window.
    template<typename Screen> Screen *open(QSize size = { 375, 667 })
    {
        // Set before the screen is built, so that whatever it reads from the profile while being
        // made already fits this size.
        DeviceProfile::setWindowSize(size);
        m_window = std::make_unique<QWidget>();
        m_window->resize(size);
        auto *screen = newScreen<Screen>();
        auto *navigation = new BaseNavigationController(screen, m_window.get());
        navigation->setGeometry(m_window->rect());
        m_window->show();
        return screen;
    }

    // Saves a picture for people to look at; nothing compares its pixels. It fails only when the
    // animations do not end or the file cannot be written.
    void shoot(const QString &name)
    {
        QVERIFY(waitForAnimations(m_window.get()));
        QVERIFY(m_window->grab().save(uiOutputDir() + QStringLiteral("/%1.png").arg(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The titles and toasts expected below are the English ones. If this fails, Qt Test skips
        // all the tests.
        QVERIFY(startWidgetTestOnDemo(m_demo, QStringLiteral("en")));
        m_navigator.setAnswer(0);
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        DLManager::shareInstance().resetForTests();
        // Rows left by an earlier test would upset the row counts. They go after the engine's
        // reset, so that it is not still working on them.
        for (const EpisodeRow &row : JXDatabaseHelper::getAllDownloadingRows())
            JXDatabaseHelper::deleteEpisodeWithEpisodeId(row.id_episode.value_or(QString()));
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
    }

    void cleanup()
    {
        // The window goes before the engine is reset, so no screen is left to react to the reset;
        // the events still queued are then run before the next test starts.
        m_window.reset();
        DLManager::shareInstance().resetForTests();
        QVERIFY(settleEvents());
    }

    // open() leaves its last size in the profile; a default QSize, which is not a valid size,
    // takes its place.
    void cleanupTestCase() { DeviceProfile::setWindowSize({}); }

    // Every stored download is a row in its state; the screen follows the engine.
    void downloadingScreen()
    {
        makeRow("9001", "1", "0", "1");
        makeRow("9002", "0.4", "0", "0");
        makeRow("9003", "0.2", "2", "0");
        makeRow("9004", "0", "0", "0"); // never started: not listed
        makeRow(kRunning, "0", "0", "0");
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 1, 60.0, 200000));
        // Longer than the 60 seconds the service stalls, so the download stays running instead of
        // timing out while the screen is checked.
        DLManager::shareInstance().setTransferTimeout(120000);
        auto *screen = open<DownloadingViewController>();
        QCOMPARE(screen->navigationBar()->title()->text(), QStringLiteral("Downloading"));
        // Five rows are stored but only 9001, 9002 and 9003 are listed: the other two have a
        // fraction of "0" and are not downloading.
        QTRY_COMPARE(screen->collectionView()->model()->rowCount(), 3);
        QVERIFY(!screen->emptyLabel()->isVisible());

        // Joins the row's size text and its button state as a number. An id that is not listed
        // gives an empty string, which fits no expected ending, so a wait on it goes on until the
        // row appears.
        const auto stateOf = [&](const QString &id) {
            for (const EpisodePtr &episode : screen->controller()->listItem())
                if (episode->getID() == id)
                    return DownloadingCell::sizeText(*episode) + QStringLiteral(" ")
                        + QString::number(int(DownloadingCell::buttonState(*episode)));
            return QString();
        };
        // The last digit is the button: 3 for finished, 0 for idle, 2 for waiting; a running row
        // has 1. The waiting row shows no size although its fraction is 0.2.
        QCOMPARE(stateOf("9001"), QStringLiteral("734.0MB 3"));
        QCOMPARE(stateOf("9002"), QStringLiteral("293.6/734.0MB 0"));
        QCOMPARE(stateOf("9003"), QStringLiteral("waiting... 2"));

        // A download started elsewhere shows up running and repaints as it goes.
        DLManager::shareInstance().downloadWithFilmID(kFilm, kRunning, "1");
        // Only the button digit is compared, since the size text in front of it changes as bytes
        // arrive.
        QVERIFY(waitFor([&] { return stateOf(kRunning).endsWith(QStringLiteral(" 1")); }, 10000));
        QVERIFY(waitFor([&] { return screen->controller()->progressUpdateCount() > 0; }, 10000));
        QTRY_COMPARE(screen->collectionView()->model()->rowCount(), 4);
        shoot("downloading-screen-phone");

        // Paused from its row, once the row takes presses again after its last re-read:
        // the engine's notice brings the row back to idle.
        QVERIFY(waitFor([&] { return !screen->controller()->isButtonGuarded(kRunning); },
                        2 * DownloadListController::kButtonGuardMs + 5000));
        for (const EpisodePtr &episode : screen->controller()->listItem())
            if (episode->getID() == kRunning)
                screen->controller()->clickDownloadOrPause(episode);
        QVERIFY(waitFor([&] { return stateOf(kRunning).endsWith(QStringLiteral(" 0")); }, 10000));

        // Nothing left: the screen says so.
        for (const char *id : { "9001", "9002", "9003", "9004" })
            JXDatabaseHelper::deleteEpisodeWithEpisodeId(id);
        JXDatabaseHelper::deleteEpisodeWithEpisodeId(kRunning);
        // The rows were deleted straight from the store, so the controller is told to read it
        // again.
        screen->controller()->getData();
        QTRY_VERIFY(screen->emptyLabel()->isVisible());
    }

    // The offline list carries the header that leads to the "Downloading" screen,
    // titled while there are downloads, and kept out of sight.
    void offlineListHeader()
    {
        JXLibDownloadedView page(appSeams(m_state, m_shell, m_navigator));
        page.resize(375, 560);
        page.show();
        DownloadedController *controller = page.controller();
        // With no downloads stored there is no header at all, hence the null check before the
        // first row is made.
        QVERIFY(!controller->viewForSupplementaryElementOfKind(0));
        makeRow("9001", "1", "0", "1");
        controller->getData();
        QTRY_COMPARE(controller->rowCount(), 1);
        auto *header = qobject_cast<HeaderListFilmDownloaded *>(
            controller->viewForSupplementaryElementOfKind(0));
        QVERIFY(header);
        QCOMPARE(header->title(), QStringLiteral("Films downloading"));
        QCOMPARE(header->getSize(), QSizeF(375, HeaderListFilmDownloaded::kHeight));
        // The header has no index of its own and takes up no row: the first film stays at row 0.
        QVERIFY(!controller->indexForHeaderInSection(0).isValid());
        QCOMPARE(controller->indexForIndexPath({ 0, 0 }).row(), 0);

        // Drawn on its own, it shows its title in grey.
        QImage image(375, 50, QImage::Format_ARGB32);
        // A black ground means that any lighter pixel found below was painted by the header.
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        header->paint(&painter, option);
        painter.end();
        bool grey = false;
        // One pixel brighter than 80 in the left part is enough; the outer 10 rows are left out,
        // so a line along the edge cannot pass for the title.
        for (int x = 0; x < 200 && !grey; ++x)
            for (int y = 10; y < 40 && !grey; ++y)
                grey = qGray(image.pixel(x, y)) > 80;
        QVERIFY(grey);
    }

    // The registered films as the service lists them, each with its bell; a film
    // whose bell is turned off leaves the grid; "Clear" cancels the rest on the service.
    void registeredFilms()
    {
        auto *screen = open<RegistedNotifiFilmViewController>();
        QCOMPARE(screen->navigationBar()->title()->text(), QStringLiteral("Films"));
        RegistedFilmsController *controller = screen->controller();
        QTRY_COMPARE(filmIds(controller->listItem()), (QStringList { "1007", "1006" }));
        for (const FilmPtr &film : controller->listItem())
            QVERIFY(film->filmRegisterNotification());
        // The grid's model may follow the controller's list a little later, so it gets its own
        // wait.
        QTRY_COMPARE(screen->collectionView()->model()->rowCount(), 2);
        const QModelIndex first = screen->collectionView()->model()->index(0, 0);
        auto *cell
            = qobject_cast<JXFilmCollectionViewCell *>(controller->configuredCellForIndex(first));
        QVERIFY(cell && cell->isBellShown());
        QVERIFY(m_demo.lastRequest("/notification/get_list_film")
                    .value("form")
                    .toObject()
                    .value("limit")
                    .toString()
                == QStringLiteral("100"));
        shoot("registered-films-phone");

        // The variant holds its own copy of the film pointer, so the film outlives its removal
        // from the list. The list is compared at once: the controller must act on the notice
        // before the post returns.
        NotificationManager::postWhenNotifiFilmChangeWithObject(
            QVariant::fromValue(controller->listItem().first()));
        QCOMPARE(filmIds(controller->listItem()), QStringList { "1006" });
        QTRY_COMPARE(screen->collectionView()->model()->rowCount(), 1);

        screen->didPressRemoveAll();
        QTRY_VERIFY(controller->listItem().isEmpty());
        // Film 1007 has already left the grid, so only the remaining id is sent; with both listed
        // it would be "1007,1006".
        QCOMPARE(m_demo.lastRequest(kDeletePath).value("form").toObject().value("movie_id"),
                 QJsonValue("1006"));
        QTRY_VERIFY(toastsIn(screen).contains(QStringLiteral("Receive notification canceled")));
        QTRY_VERIFY(screen->emptyLabel()->isVisible());

        // With nothing listed, "Clear" sends nothing.
        const int sent = m_demo.lastRequest(kDeletePath).value("count").toInt();
        screen->didPressRemoveAll();
        // Whatever the press set off has run and any request it sent has ended.
        QVERIFY(settleEvents());
        QVERIFY(waitForNetworkIdle());
        QCOMPARE(m_demo.lastRequest(kDeletePath).value("count").toInt(), sent);
    }

    // Each row pairs a way for the service to fail with the toast it must lead to. The refusal has
    // a text of its own; the other two share one sentence.
    void clearRefused_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << "code"
                                 << "forced";
        QTest::newRow("server error") << "http500"
                                      << "Could not cancel the notification";
        QTest::newRow("connection dropped") << "drop"
                                            << "Could not cancel the notification";
    }

    // A clear the service did not carry out keeps every film and says so.
    void clearRefused()
    {
        QFETCH(QString, mode);
        QFETCH(QString, said);
        // The fault sits on the delete path alone, so the list itself still loads its two films.
        QVERIFY(m_demo.setFault(kDeletePath, mode, -1, 0, 0, 3));
        auto *screen = open<RegistedNotifiFilmViewController>();
        RegistedFilmsController *controller = screen->controller();
        QTRY_COMPARE(controller->listItem().size(), 2);
        screen->didPressRemoveAll();
        QTRY_VERIFY(toastsIn(screen).contains(said));
        // The toast shows that the failure has been handled, so the list can be compared without
        // waiting; its order must be unchanged too.
        QCOMPARE(filmIds(controller->listItem()), (QStringList { "1007", "1006" }));
        // Proves that the clear was really sent with both ids, so the films stayed because it
        // failed and not because nothing was asked.
        QCOMPARE(m_demo.lastRequest(kDeletePath).value("form").toObject().value("movie_id"),
                 QJsonValue("1007,1006"));
        QCOMPARE(screen->collectionView()->model()->rowCount(), 2);
        QVERIFY(!screen->emptyLabel()->isVisible());
    }
};

QTEST_MAIN(TestDownloadScreens)
#include "tst_download_screens.moc"
