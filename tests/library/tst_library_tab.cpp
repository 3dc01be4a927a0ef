// The Library tab: the Edit button rule, edit mode across pages (tap or swipe),
// select all, review mode, the Recent and Favorite pages' refresh from the demo
// service, delete and logout, and the Recent play button's Wi-Fi rule.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/library/RecentPlayback.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXMyFavoriteObject.h"
#include "core/store/JXUserVideoManager.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/downloads/JXLibFilmPages.h"
#include "gui/downloads/JXLibraryViewController.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/screens/BackNavigation.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXColor.h"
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

#include <QApplication>
#include <QJsonDocument>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {

// Duration and position are texts, and the share watched is the second over the first: "1800" of
// "3600" is half. An empty duration leaves the share unknown. The id of the episode is the film id
// with "01" behind it, and timeSave puts the latest film first.
void addRecent(const QString &filmId, const QString &timeSave, const QString &duration,
               const QString &position)
{
    RecentRow row;
    row.id_film = filmId;
    row.id_episode = filmId + QStringLiteral("01");
    row.id_season = QStringLiteral("0");
    row.name_en = QStringLiteral("Film %1").arg(filmId);
    row.name_vi = QStringLiteral("Phim %1").arg(filmId);
    row.year = QStringLiteral("2015");
    row.name_season = QStringLiteral("1");
    row.name_episode = QStringLiteral("Tập 1");
    row.duration = duration;
    row.lastDuration = position;
    row.timeSave = timeSave;
    QVERIFY(JXDatabaseHelper::addOneMyRecent(row));
}

// Stores directly, without the service and without a notice from the toggle, so a test that needs
// the film on screen calls this before openLibrary.
void addFavorite(const QString &filmId)
{
    JXMyFavoriteObject favorite;
    favorite.id_film = filmId;
    favorite.name_vi = QStringLiteral("Phim %1").arg(filmId);
    favorite.name_en = QStringLiteral("Film %1").arg(filmId);
    favorite.year = QStringLiteral("2015");
    QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favorite));
}

// Keeps the order of the page, so the same helper serves to check the sorting and to find the row
// of a film.
QStringList filmIds(const QList<LibraryFilmPtr> &films)
{
    QStringList ids;
    for (const LibraryFilmPtr &film : films)
        ids << film->filmId;
    return ids;
}

} // namespace

// Drives the real Library window against a real store and the demo service, with stubs for the
// shell, the app state, the network and the navigator. Each test stores its rows first and opens a
// new window afterwards. Store, session, language, device profile and settings belong to the
// process: init resets some of them, and a test that changes the others has to put them back, or
// the next test starts from its leftovers.
class TestLibraryTab : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    StubShell m_shell;
    StubAppState m_state;
    RecordingNavigator m_navigator;

    // The films the player was asked to play.
    QList<std::shared_ptr<DetailFilmObject>> played() const
    {
        // The recording navigator keeps every kind of request in one list. Those whose text starts
        // with "episode" went to the player; a film's own page is recorded as "film:" and its id,
        // and is passed over here.
        QList<std::shared_ptr<DetailFilmObject>> films;
        for (const RecordingNavigator::Request &request : m_navigator.requestList()) {
            if (request.text.startsWith(QLatin1String("episode")))
                films << request.film;
        }
        return films;
    }

    // Signing out here changes the session alone through logoutUser. The test of what a logout
    // does to the open pages uses logoutSequence.
    void logIn(bool in)
    {
        if (in)
            JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
                { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
        else
            JXUserObject::sharedInstance().logoutUser();
    }

    // The rows a test wants to see must be in the store before this call. Each test owns its
    // window through the returned pointer, so the window goes at the end of the test. A window
    // that is not exposed in time gives a warning, not a failure.
    static std::unique_ptr<JXLibraryViewController> openLibrary(QSize size = { 375, 667 })
    {
        auto library = std::make_unique<JXLibraryViewController>(installedSeams());
        library->resize(size);
        library->show();
        if (!QTest::qWaitForWindowExposed(library.get(), TestTime::ms(5000)))
            qWarning("library window not exposed");
        return library;
    }

    // Edit mode is in place once the delete bar has slid in.
    static void waitEdit(JXLibraryViewController *library)
    {
        // The editing flag alone is not enough: the bar is still moving then, and a click aimed at
        // its buttons could miss. The bar rests when its top is its own height above the window's
        // bottom edge.
        QVERIFY(waitFor([library] {
            JXTabDeleteView *bar = library->deleteView();
            return bar->isEditing() && bar->isVisible()
                && bar->y() == library->height() - JXTabDeleteView::barHeight();
        }));
    }

    // The cast holds because initTestCase installs a FakeReachability before the first call and
    // the object stays in place until cleanupTestCase.
    static void network(Reachability::Status status)
    {
        static_cast<FakeReachability &>(Reachability::shared()).setStatus(status);
    }

    // A real press and release on the play button of the recent at row.
    static void pressPlay(JXLibraryViewController *library, int row)
    {
        // The click goes to the grid's viewport at the place the cell class itself gives for the
        // button, so the test follows a change of layout. Films are in section 1, and the row must
        // be laid out for its rectangle to be valid.
        BaseCollectionView *grid = library->recentVC()->collectionView();
        const QRect cell
            = grid->visualRect(library->recentVC()->controller()->indexForIndexPath({ 1, row }));
        QVERIFY(cell.isValid());
        const QPoint at = LibraryFilmCell::playButtonRect(cell).center().toPoint();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    // The page shown has slid into place and the others are hidden.
    static void waitPageSettled(JXLibraryViewController *library)
    {
        // During a slide two pages are visible at once. Waiting until the others are hidden and
        // this one lies at 0,0 keeps clicks and pictures away from a page on its way out.
        QVERIFY(waitFor([library] {
            for (BaseViewController *page : library->pages())
                if (page != library->currentPage() && page->isVisible())
                    return false;
            return library->currentPage() && library->currentPage()->pos() == QPoint(0, 0);
        }));
    }

    static void shoot(QWidget *widget, const QString &name)
    {
        // A picture taken in mid-animation would differ from run to run, so the widget comes to
        // rest first.
        QVERIFY(waitForAnimations(widget));
        QVERIFY(widget->grab().save(uiOutputDir() + QStringLiteral("/library-%1.png").arg(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startWidgetTestOnDemo(m_demo));
        // Installed before any window opens, because network() casts the shared object to this
        // type.
        Reachability::setShared(std::make_unique<FakeReachability>());
    }

    void init()
    {
        // The reset comes before the faults at the end, since it drops the ones set so far;
        // refreshFromService uses just that to get the lists back.
        QVERIFY(m_demo.reset());
        m_state.setIsReview(false);
        m_shell.reset();
        JXDatabaseHelper::deleteAllMyRecent();
        JXDatabaseHelper::deleteAllMyFavorite();
        // 1 is the answer that confirms an alert such as the delete question; deleteOnEachFilmPage
        // sets 0 to decline it.
        m_navigator.setAnswer(1);
        m_navigator.clear();
        network(Reachability::ReachableViaWiFi);
        logIn(true);
        // Most tests look at the stored lists alone: the service refuses to list.
        QVERIFY(m_demo.setFault("/content/recent", "code", -1, 0, 0, 1));
        QVERIFY(m_demo.setFault("/content/favourite", "code", -1, 0, 0, 1));
    }

    void cleanupTestCase()
    {
        // Takes out the fake network and puts the device profile back to a phone without a set
        // size, the state that other tests restore too.
        Reachability::setShared(nullptr);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // Signed out, Edit shows only while the page shown has items; signed in, always.
    void editButtonRule()
    {
        // One list is empty and the other is not, so the same signed-out user sees the button come
        // and go with the page.
        logIn(false);
        addFavorite("1001");
        auto library = openLibrary();
        JXBarButton *edit = library->navigationBar()->buttonRight();
        QVERIFY(!edit->isVisible()); // Recent is empty
        library->showPage(1);
        QVERIFY(edit->isVisible());
        logIn(true);
        // Recent is still empty here. The button now stays because of the session, not because of
        // the page's content.
        library->showPage(0);
        QVERIFY(edit->isVisible());
    }

    // Switching pages ends edit mode everywhere; select all toggles; an untick offers it again.
    void editModeAcrossPages()
    {
        // 1002 is saved later and stands in row 0. The selected ids follow the rows, which is why
        // 1002 comes before 1001 below.
        addRecent("1001", "100", "3600", "1800");
        addRecent("1002", "200", "0", "10");
        addFavorite("1003");
        auto library = openLibrary();
        library->didPressEdit();
        waitEdit(library.get());
        QVERIFY(library->isEditing());
        QVERIFY(library->deleteView()->isVisible());
        QVERIFY(library->recentVC()->getListItem().first()->editing);
        library->deleteView()->pressSelectAll();
        QCOMPARE(library->recentVC()->selectedIds(), (QStringList { "1002", "1001" }));
        QVERIFY(library->deleteView()->selectAllText().contains(JXLocalizedString("Unselect all")));
        shoot(library.get(), "recent-edit-phone");
        // Unticks 1002 in row 0. With one of two films left ticked, not everything is selected any
        // more and the button has to offer the full selection.
        library->recentVC()->didSelectRow(0);
        QVERIFY(library->deleteView()->selectAllText().contains(JXLocalizedString("Select all")));
        library->showPage(1);
        QVERIFY(!library->isEditing());
        // Both the ticks and the editing mark of each film have to go, or the page would still
        // look half edited when the user returns to it.
        QVERIFY(library->recentVC()->selectedIds().isEmpty());
        QVERIFY(!library->recentVC()->getListItem().first()->editing);
        // The bar slides out, so it stays visible for a moment after edit mode has ended.
        QVERIFY(waitFor([&] { return !library->deleteView()->isVisible(); }));
    }

    // A back key in edit mode ends it as "Done" does, and only it: the Library stays
    // on its page, and Edit starts edit mode again.
    void backKeysEndEditMode_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("key");
        // Three pages with three ways back make nine rows. Page 2 is the Offline page, which has
        // no downloads here; a signed-in user can start edit mode there all the same.
        for (const int page : { 0, 1, 2 })
            for (const char *key : { "Escape", "Alt+Left", "mouse back" })
                QTest::addRow("page %d, %s", page, key) << page << QString::fromLatin1(key);
    }
    void backKeysEndEditMode()
    {
        QFETCH(int, page);
        QFETCH(QString, key);
        // The handling of the back keys is installed separately from the Library, so the test asks
        // for it before it opens the window.
        BackNavigation::ensureInstalled();
        addRecent("1001", "100", "3600", "1800");
        addFavorite("1001");
        auto library = openLibrary();
        library->showPage(page);
        waitPageSettled(library.get());
        JXBarButton *right = library->navigationBar()->buttonRight();
        // The second round proves that a back key leaves the Library in a state from which Edit
        // works again.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(right, Qt::LeftButton);
            waitEdit(library.get());
            QCOMPARE(right->text(), JXLocalizedString("Done"));
            // The keys go to the window handle and so take the way of real input through the
            // window, whichever widget has the focus. The mouse's back button is pressed over the
            // page itself.
            if (key == QLatin1String("Escape"))
                QTest::keyClick(library->windowHandle(), Qt::Key_Escape);
            else if (key == QLatin1String("Alt+Left"))
                QTest::keyClick(library->windowHandle(), Qt::Key_Left, Qt::AltModifier);
            else
                QTest::mouseClick(library->currentPage(), Qt::BackButton, {},
                                  library->currentPage()->rect().center());
            QVERIFY(waitFor([&] { return !library->isEditing(); }));
            QCOMPARE(right->text(), JXLocalizedString("Edit"));
            QVERIFY(waitFor([&] { return !library->deleteView()->isVisible(); }));
            // The back key must be used up by edit mode: had it gone further, the Library would
            // have closed or turned its page.
            QVERIFY(library->isVisible());
            QCOMPARE(library->currentIndex(), page);
            QVERIFY(waitFor([&] { return !m_shell.tabBarHidden(); }));
        }
    }

    void recentTitleAndWatchedBar()
    {
        addRecent("1001", "100", "3600", "7200"); // past the end: clamped
        addRecent("1002", "200", "", "10"); // unknown duration: no bar
        auto library = openLibrary();
        const QList<LibraryFilmPtr> films = library->recentVC()->getListItem();
        QCOMPARE(filmIds(films), (QStringList { "1002", "1001" }));
        // -1 marks an unknown share, for which no bar is drawn, and is distinct from 0. For the
        // other film 7200 of 3600 would be 2.0 and is held at 1.0.
        QCOMPARE(films.at(0)->watched, -1.0);
        QCOMPARE(films.at(1)->watched, 1.0);
        // The title joins the English and the Vietnamese name, the year, the season after an "S"
        // and the episode's name.
        QCOMPARE(films.at(1)->name, QStringLiteral("Film 1001 - Phim 1001 (2015): S1, Tập 1"));
        shoot(library.get(), "recent-phone");
    }

    // The Recent page's grid holds as many cards as its width holds between the
    // insets: two on the smallest phone, three on the tablet in portrait.
    void recentGridFillsItsWidth_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("columns");
        QTest::newRow("320x480") << QSize(320, 480) << false << 2;
        QTest::newRow("375x667") << QSize(375, 667) << false << 2;
        QTest::newRow("tablet portrait") << QSize(768, 1024) << true << 3;
        // The same tablet turned on its side holds one card more, so the count has to come from
        // the width and not from the kind of device.
        QTest::newRow("tablet landscape") << QSize(1024, 768) << true << 4;
    }
    void recentGridFillsItsWidth()
    {
        QFETCH(QSize, size);
        QFETCH(bool, tablet);
        QFETCH(int, columns);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        // A failed check returns from the test at once. The guard puts the phone profile back on
        // that way too, so that later tests do not run as a tablet.
        auto restore = qScopeGuard([] {
            DeviceProfile::setKind(DeviceProfile::Kind::Phone);
            DeviceProfile::setWindowSize({});
        });
        // Five films are one more than the widest row of four, so there is always a card on the
        // second row for the counting loop below to stop at.
        for (int i = 1; i <= 5; ++i)
            addRecent(QString::number(1000 + i), QString::number(i), "100", "10");
        auto library = openLibrary(size);
        JXLibRecentView *recent = library->recentVC();
        QCOMPARE(recent->getListItem().size(), 5);
        BaseCollectionView *grid = recent->collectionView();
        const auto cell = [&](int row) {
            return grid->visualRect(recent->controller()->indexForIndexPath({ 1, row }));
        };
        QVERIFY(waitFor([&] { return cell(0).isValid(); }));
        // Counts the cards whose top equals that of the first. On the 320 pixel phone cards 0 and
        // 1 share it and card 2 lies lower, so the count ends at 2.
        int shown = 1;
        while (cell(shown).top() == cell(0).top())
            ++shown;
        QCOMPARE(shown, columns);
        QCOMPARE(cell(0).size(), recent->sizeCell().toSize());
        // The left inset is wider on a tablet. With the size check above, this pins both the place
        // and the measure of the first card.
        QCOMPARE(cell(0).left(), tablet ? 10 : 8);
        shoot(library.get(), QStringLiteral("recent-%1x%2").arg(size.width()).arg(size.height()));
    }

    // A film the service names in one language only reads without a dangling dash.
    void recentOfAFilmWithOneName()
    {
        // Filled by hand because addRecent gives each film two names, and here one of them has to
        // be empty.
        RecentRow row;
        row.id_film = QStringLiteral("1017");
        row.id_episode = QStringLiteral("101702");
        row.id_season = QStringLiteral("3");
        row.name_en = QStringLiteral("Burning Island");
        row.name_vi = QString();
        row.year = QStringLiteral("2014");
        row.name_season = QStringLiteral("4");
        row.name_episode = QStringLiteral("Tập 2");
        row.duration = QStringLiteral("100");
        row.lastDuration = QStringLiteral("10");
        row.timeSave = QStringLiteral("1");
        QVERIFY(JXDatabaseHelper::addOneMyRecent(row));
        auto library = openLibrary({ 320, 480 });
        JXLibRecentView *recent = library->recentVC();
        QCOMPARE(recent->getListItem().size(), 1);
        // The season in the title is name_season, 4, and not id_season, 3. With the second name
        // empty, its dash goes as well.
        QCOMPARE(recent->getListItem().first()->name,
                 QStringLiteral("Burning Island (2014): S4, Tập 2"));
        shoot(library.get(), QStringLiteral("recent-one-name-320x480"));
    }

    // The bar's Edit speaks the language chosen after the Library was built.
    void editFollowsTheLanguage()
    {
        LocalizationSystem &language = LocalizationSystem::sharedLocalSystem();
        // Setting the language comes first and the notice second: open screens take up the new
        // texts on the notice, and by then they must find the new language.
        const auto switchTo = [&language](const char *code) {
            language.setLanguage(QString::fromLatin1(code));
            NotificationManager::postWhenDidChangeLanguageWithObject({});
        };
        const QString before = language.getLanguage();
        // Declared before the window, so it runs after the window is gone, and it also runs when a
        // check fails halfway.
        auto restore = qScopeGuard([&] { switchTo(before.toLatin1().constData()); });
        switchTo("vi");
        auto library = openLibrary();
        JXBarButton *edit = library->navigationBar()->buttonRight();
        QCOMPARE(edit->text(), QStringLiteral("Sửa"));
        switchTo("en");
        QCOMPARE(edit->text(), QStringLiteral("Edit"));
        library->navigationBar()->pressRight();
        waitEdit(library.get());
        switchTo("vi");
        // A change of language during edit mode must translate "Done" and not fall back to "Edit".
        QCOMPARE(edit->text(), QStringLiteral("Xong"));
        // The button may be disabled while the bar moves, and a press in that time would be lost.
        QVERIFY(waitFor([&] { return edit->isEnabled(); }));
        library->navigationBar()->pressRight();
        QVERIFY(waitFor([&] { return !library->deleteView()->isVisible(); }));
        QCOMPARE(edit->text(), QStringLiteral("Sửa"));
    }

    // Delete acts on the page shown, locally at once and then on the service.
    void deleteOnEachFilmPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("recent") << 0 << "/content/deleterecents";
        QTest::newRow("favorite") << 1 << "/content/deletefavorites";
    }
    void deleteOnEachFilmPage()
    {
        QFETCH(int, page);
        QFETCH(QString, path);
        // Both lists get the same three films, so the untouched one can show that the delete
        // stayed on its page. The id is also the time, which puts 1003 first among the recents.
        for (const char *id : { "1001", "1002", "1003" }) {
            addRecent(id, id, "100", "50");
            addFavorite(id);
        }
        auto library = openLibrary();
        library->showPage(page);
        // The two pages have different types, and the conditional operator needs one common type;
        // hence the casts to their shared base.
        JXLibFilmPage *shown = page == 0 ? static_cast<JXLibFilmPage *>(library->recentVC())
                                         : static_cast<JXLibFilmPage *>(library->myFavoriteVC());
        JXLibFilmPage *other = page == 0 ? static_cast<JXLibFilmPage *>(library->myFavoriteVC())
                                         : static_cast<JXLibFilmPage *>(library->recentVC());
        library->didPressEdit();
        waitEdit(library.get());
        // The row is looked up by id because the two pages need not list the films in the same
        // order.
        const int row = int(filmIds(shown->getListItem()).indexOf("1002"));
        shown->didSelectRow(row);
        // The first press is declined and must change nothing. The tick stays as well: the second
        // press deletes the film without selecting it again.
        m_navigator.setAnswer(0);
        library->didPressDelete();
        QCOMPARE(shown->getListItem().size(), 3);
        m_navigator.setAnswer(1);
        library->didPressDelete();
        // Checked without waiting, so the film has to leave the page before the service has
        // answered.
        QVERIFY(!filmIds(shown->getListItem()).contains("1002"));
        QCOMPARE(shown->getListItem().size(), 2);
        QCOMPARE(other->getListItem().size(), 3);
        QVERIFY(waitFor([&] { return !m_demo.lastRequest(path).isEmpty(); }));
        // The id is looked for among the parameters first and otherwise anywhere in the recorded
        // request, so the test does not depend on the part of the request that carries it.
        QVERIFY(m_demo.lastRequest(path)
                    .value("params")
                    .toObject()
                    .value("movie_ids")
                    .toString()
                    .contains("1002")
                || QJsonDocument(m_demo.lastRequest(path)).toJson().contains("1002"));
    }

    // Deleting every film with the mouse ends edit mode: the bar goes, nothing stays
    // ticked, the empty line shows, and "Select all" ticks nothing over it; deleting
    // some offers "Select all" again.
    void deleteEverythingEndsEditMode_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("all");
        // Three pages, each once with everything deleted and once with a single film, make six
        // rows.
        for (const int page : { 0, 1, 2 })
            for (const bool all : { true, false })
                QTest::addRow("page %d, %s", page, all ? "all" : "one") << page << all;
    }
    void deleteEverythingEndsEditMode()
    {
        QFETCH(int, page);
        QFETCH(bool, all);
        // init clears recents and favorites but not downloads. Without this guard the two episodes
        // would still stand on the Offline page in later tests.
        const auto forgetDownloads = qScopeGuard([] {
            for (const char *id : { "1001", "1002" })
                JXDatabaseHelper::deleteEpisodeWithEpisodeId(QString::fromLatin1(id));
        });
        // The film is saved before its episodes. Both episodes belong to film 1001, so page 2
        // counts two items as the other pages do, though it has one film.
        JXFilmObject stored;
        stored.id_film = QStringLiteral("1001");
        stored.name_en = QStringLiteral("Film");
        QVERIFY(JXDatabaseHelper::saveDetailFilm(stored));
        for (const char *id : { "1001", "1002" }) {
            addRecent(id, id, "100", "50");
            addFavorite(id);
            EpisodeRow row;
            row.id_episode = QString::fromLatin1(id);
            row.id_film = stored.id_film;
            row.name_en = QStringLiteral("Episode %1").arg(id);
            row.lastDownload = QStringLiteral("1");
            row.isDownloading = QStringLiteral("0");
            row.isDownloaded = QStringLiteral("1");
            row.totalByte = QStringLiteral("1000");
            QVERIFY(JXDatabaseHelper::saveOneEpisode(row, stored));
        }
        auto library = openLibrary();
        library->showPage(page);
        waitPageSettled(library.get());
        // Reads the list again on each call, so one expression serves before and after the delete
        // on whichever page is shown.
        const auto count = [&] {
            return page == 0 ? library->recentVC()->getListItem().size()
                : page == 1  ? library->myFavoriteVC()->getListItem().size()
                             : library->libDownload()->getListItem().size();
        };
        QCOMPARE(count(), 2);
        JXTabDeleteView *bar = library->deleteView();
        QTest::mouseClick(library->navigationBar()->buttonRight(), Qt::LeftButton);
        waitEdit(library.get());
        if (all) {
            // Selecting everything goes through the real button. A single film is ticked through
            // the page, and on the Offline page through its controller, whose items start in
            // section 0.
            QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
            QVERIFY(bar->selectAllText().contains(JXLocalizedString("Unselect all")));
        } else if (page == 2) {
            library->libDownload()->controller()->didSelectItemAtIndexPath({ 0, 0 });
        } else {
            (page == 0 ? static_cast<JXLibFilmPage *>(library->recentVC())
                       : static_cast<JXLibFilmPage *>(library->myFavoriteVC()))
                ->didSelectRow(0);
        }
        QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
        // The count is right directly after the click. The navigator confirms the question at once
        // with the answer set in init.
        QCOMPARE(count(), all ? 0 : 1);
        QCOMPARE(bar->selectAllImageName(), QStringLiteral("btn_library_unselect.png"));
        QVERIFY(bar->selectAllText().contains(JXLocalizedString("Select all")));
        // With a film left, edit mode goes on and only the selection starts afresh, so the checks
        // on leaving it do not apply.
        if (!all) {
            QVERIFY(library->isEditing());
            return;
        }
        QVERIFY(waitFor([&] { return !library->isEditing() && !bar->isVisible(); }));
        QCOMPARE(library->navigationBar()->buttonRight()->text(), JXLocalizedString("Edit"));
        QVERIFY(waitFor([&] { return !m_shell.tabBarHidden(); }));
        // Any visible label with text on the page will do, as the three pages need not share one
        // label for it.
        bool emptyLine = false;
        for (QLabel *label : library->currentPage()->findChildren<QLabel *>())
            emptyLine = emptyLine || (label->isVisible() && !label->text().isEmpty());
        QVERIFY(emptyLine);
        // Edit starts afresh over the empty list, and there is nothing to tick.
        QTest::mouseClick(library->navigationBar()->buttonRight(), Qt::LeftButton);
        waitEdit(library.get());
        QVERIFY(bar->selectAllText().contains(JXLocalizedString("Select all")));
        // With no films "all selected" could be taken as true of nothing. The button must keep its
        // unticked picture and text instead.
        QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
        QVERIFY(bar->selectAllText().contains(JXLocalizedString("Select all")));
        QCOMPARE(bar->selectAllImageName(), QStringLiteral("btn_library_unselect.png"));
    }

    // The delete bar's Delete under the mouse: its text keeps a margin inside the
    // hover's fill at both ends, in both languages, on the narrowest phone and the tablet.
    void deleteButtonTextKeepsItsMargin_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("tablet");
        // The languages give texts of different length and the devices bars of different width, so
        // four rows cover the tight cases.
        for (const char *language : { "vi", "en" })
            for (const bool tablet : { false, true })
                QTest::addRow("%s, %s", language, tablet ? "tablet" : "320x480")
                    << QString::fromLatin1(language) << tablet;
    }
    void deleteButtonTextKeepsItsMargin()
    {
        QFETCH(QString, language);
        QFETCH(bool, tablet);
        const QSize size = tablet ? QSize(768, 1024) : QSize(320, 480);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        // Profile, size and language are all in place before the window is built, so the bar is
        // laid out for them from the start.
        DeviceProfile::setWindowSize(size);
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        NotificationManager::postWhenDidChangeLanguageWithObject({});
        // Goes back to "vi" and a phone whatever the row was, and posts the notice so that the
        // change takes effect as it does in the app.
        const auto restore = qScopeGuard([] {
            LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
            NotificationManager::postWhenDidChangeLanguageWithObject({});
            DeviceProfile::setKind(DeviceProfile::Kind::Phone);
            DeviceProfile::setWindowSize({});
        });
        addFavorite("1001");
        auto library = openLibrary(size);
        library->showPage(1);
        waitPageSettled(library.get());
        QTest::mouseClick(library->navigationBar()->buttonRight(), Qt::LeftButton);
        waitEdit(library.get());
        JXTabDeleteView *bar = library->deleteView();
        QPushButton *button = bar->deleteButton();
        // The bar with the mouse away from Delete, then on it: the fill is what changed.
        const auto barWithMouseAt = [&](QWidget *over) {
            // The hover is known to have arrived before the picture is taken. Both pictures get
            // the same pixel format, so that equal colours compare as equal.
            QTest::mouseMove(over, over->rect().center());
            if (!waitFor([&] { return over->underMouse(); }))
                qWarning("the mouse is not over %s", qPrintable(over->objectName()));
            return bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        // Resting on the other button also shows a hover there. The scan below begins at half the
        // width, which leaves that side of the bar out of the comparison.
        const QImage away = barWithMouseAt(bar->selectAllButton());
        const QImage hovered = barWithMouseAt(button);
        QVERIFY(hovered.save(uiOutputDir()
                             + QStringLiteral("/library-delete-hover-%1-%2.png")
                                   .arg(language, tablet ? "tablet" : "phone")));
        // Both start empty and grow with each matching pixel, so at the end they are the smallest
        // rectangles around the text and around the changed area.
        QRect fill;
        QRect ink;
        for (int y = 0; y < hovered.height(); ++y)
            for (int x = hovered.width() / 2; x < hovered.width(); ++x) {
                const QColor now = hovered.pixelColor(x, y);
                // Tested before the fill, so a text pixel does not count as background even if the
                // hover changed it. Red 200 with green 80 is ink, since 200 is over 120 and over
                // 160; red 200 with green 120 is not.
                if (now.red() > 120 && now.red() > now.green() * 2) // Delete's orange-red ink
                    ink |= QRect(x, y, 1, 1);
                else if (now != away.pixelColor(x, y))
                    fill |= QRect(x, y, 1, 1);
            }
        QVERIFY2(!fill.isEmpty(), "Delete shows no fill under the mouse");
        QVERIFY(!ink.isEmpty());
        // The text lies amid the changed pixels, so the rectangle around those has to enclose it.
        // Any text that sticks out of the fill breaks this.
        QVERIFY2(fill.contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside fill %5,%6 %7x%8")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(fill.x())
                                .arg(fill.y())
                                .arg(fill.width())
                                .arg(fill.height())));
        // The margin is measured at each end on its own. Ink from 210 to 289 in a fill from 200 to
        // 299 leaves 10 on both sides and passes; a text pushed to one side fails even if the
        // total room is enough.
        QVERIFY2(ink.left() - fill.left() >= 8 && fill.right() - ink.right() >= 8,
                 qPrintable(QStringLiteral("ink %1..%2 in fill %3..%4")
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(fill.left())
                                .arg(fill.right())));
        // The fill stays inside the bar with room to its right edge.
        QVERIFY(bar->width() - 1 - fill.right() >= 2);
    }

    // With the keyboard alone: Tab shows its mark on the delete bar's buttons, Return
    // presses them, and once every film is gone the focus is on a marked stop again.
    void deleteBarFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("signedIn");
        // What is left to focus differs: the empty page keeps its Edit button for a signed-in user
        // and loses it for a signed-out one.
        QTest::newRow("signed in: Edit stays") << true;
        QTest::newRow("signed out: Edit goes") << false;
    }
    void deleteBarFromTheKeyboard()
    {
        QFETCH(bool, signedIn);
        logIn(signedIn);
        // The marks for keyboard focus are installed apart from the window, and the checks with
        // shows() depend on them.
        KeyboardFocus::ensureInstalled();
        addFavorite("1001");
        addFavorite("1002");
        auto library = openLibrary();
        library->showPage(1);
        waitPageSettled(library.get());
        QTest::mouseClick(library->navigationBar()->buttonRight(), Qt::LeftButton);
        waitEdit(library.get());
        JXTabDeleteView *bar = library->deleteView();
        // Presses Tab until the target has the focus, at most twelve times, so a button that
        // cannot be reached fails the test instead of hanging it.
        const auto tabTo = [&](QWidget *target) {
            for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
                QTest::keyClick(library->windowHandle(), Qt::Key_Tab);
            return QApplication::focusWidget() == target;
        };
        QVERIFY(tabTo(bar->selectAllButton()));
        QVERIFY(KeyboardFocus::shows(bar->selectAllButton()));
        // Sent to the window and not to the button, so the press works only if the focus really is
        // where the mark shows it.
        QTest::keyClick(library->windowHandle(), Qt::Key_Return);
        QCOMPARE(library->myFavoriteVC()->selectedIds().size(), 2);
        QVERIFY(tabTo(bar->deleteButton()));
        QVERIFY(KeyboardFocus::shows(bar->deleteButton()));
        QTest::keyClick(library->windowHandle(), Qt::Key_Return);
        QVERIFY(library->myFavoriteVC()->getListItem().isEmpty());
        QVERIFY(waitFor([&] { return !library->isEditing() && !bar->isVisible(); }));
        JXBarButton *edit = library->navigationBar()->buttonRight();
        QCOMPARE(edit->isVisible(), signedIn);
        QWidget *focus = QApplication::focusWidget();
        // The bar with the focused Delete button is hidden by now. The focus must have moved to
        // something visible outside it, or the next key would go nowhere.
        QVERIFY(focus && focus->isVisible() && !bar->isAncestorOf(focus));
        // Signed in, the place is fixed: Edit, the button that started edit mode. Signed out, any
        // visible and marked stop is accepted.
        QVERIFY(!signedIn || focus == edit);
        QVERIFY(KeyboardFocus::shows(focus));
    }

    void logoutEmptiesWithoutRequest()
    {
        addRecent("1001", "100", "100", "50");
        addFavorite("1001");
        auto library = openLibrary();
        QCOMPARE(library->recentVC()->getListItem().size(), 1);
        // Opening asks once for each list; the logout asks nothing more.
        QVERIFY(waitFor([&] { return !library->recentVC()->sync()->isLoading(); }));
        // Taken once the opening request is over, so that it is counted already and cannot be
        // mistaken for one the logout caused.
        const int asked = m_demo.lastRequest("/content/recent").value("count").toInt();
        JXUserObject::sharedInstance().logoutSequence();
        QVERIFY(waitFor([&] {
            return library->recentVC()->getListItem().isEmpty()
                && library->myFavoriteVC()->getListItem().isEmpty();
        }));
        // A refresh and a scroll are the two ways a page asks for more. Both are tried while
        // signed out, and the count has to stay as it was.
        library->recentVC()->refershCollectionView();
        library->recentVC()->scrollViewDidScroll();
        QCOMPARE(m_demo.lastRequest("/content/recent").value("count").toInt(), asked);
        QVERIFY(library->recentVC()->emptyLabel()->isVisible());
    }

    // From the keyboard, a page's list is a Tab stop while it has films and is passed
    // while it only says there are none.
    void emptyListIsNoTabStop_data()
    {
        QTest::addColumn<bool>("withFilm");
        QTest::newRow("empty") << false;
        QTest::newRow("a film") << true;
    }
    void emptyListIsNoTabStop()
    {
        QFETCH(bool, withFilm);
        if (withFilm)
            addRecent("1001", "100", "100", "50");
        auto library = openLibrary();
        // Focus moves with Tab in the active window, so the window is made active and awaited
        // before the first key.
        QApplication::setActiveWindow(library.get());
        QVERIFY(QTest::qWaitForWindowActive(library.get(), TestTime::ms(5000)));
        waitPageSettled(library.get());
        // A page still loading could change what it shows, and with it its Tab stops, in the
        // middle of the round.
        QVERIFY(waitFor([&] { return !library->recentVC()->sync()->isLoading(); }));
        QCOMPARE(library->recentVC()->emptyLabel()->isVisible(), !withFilm);
        QList<QWidget *> stops;
        // Gathers each widget that takes the focus, once, over a fixed number of presses. The
        // order does not matter here, just whether the grid is among them.
        for (int press = 0; press < 30; ++press) {
            QTest::keyClick(library->windowHandle(), Qt::Key_Tab);
            if (QWidget *focus = QApplication::focusWidget(); focus && !stops.contains(focus))
                stops << focus;
        }
        QVERIFY(!stops.isEmpty());
        QCOMPARE(stops.contains(library->recentVC()->collectionView()), withFilm);
    }

    // Opening the tab brings both lists from the service in place of the stored
    // ones; a refused pull keeps them; a short page ends loading more.
    void refreshFromService()
    {
        // Drops the refusals that init set on both lists, so that the service really lists its
        // films this time.
        QVERIFY(m_demo.reset());
        addRecent("1004", "100", "100", "50");
        addFavorite("1004");
        auto library = openLibrary();
        // Film 1004 is stored beforehand and unknown to both of the service's lists, so the
        // expected ids also prove that the old rows were replaced.
        QVERIFY(waitFor([&] {
            return filmIds(library->recentVC()->getListItem())
                == QStringList { "1001", "1006", "1009" }
            && filmIds(library->myFavoriteVC()->getListItem())
                == QStringList { "1021", "1010", "1003" };
        }));
        QVERIFY(library->recentVC()->endloadmore()); // 3 of 10
        const QJsonObject form = m_demo.lastRequest("/content/recent").value("form").toObject();
        QCOMPARE(form.value("limit").toString(), QStringLiteral("10"));
        QCOMPARE(form.value("start").toString(), QStringLiteral("0"));

        // Three of ten films came, so the end is known and a scroll must not ask again.
        const int asked = m_demo.lastRequest("/content/recent").value("count").toInt();
        library->recentVC()->scrollViewDidScroll();
        QCOMPARE(m_demo.lastRequest("/content/recent").value("count").toInt(), asked);

        QVERIFY(m_demo.setFault("/content/recent", "code", -1, 0, 0, 5));
        library->recentVC()->refershCollectionView();
        // Both conditions are needed. The count rises when the request reaches the service, while
        // the page is still loading; only after that has ended is the list the one the refusal
        // left.
        QVERIFY(waitFor([&] {
            return m_demo.lastRequest("/content/recent").value("count").toInt() == asked + 1
                && !library->recentVC()->sync()->isLoading();
        }));
        QCOMPARE(filmIds(library->recentVC()->getListItem()),
                 (QStringList { "1001", "1006", "1009" }));
    }

    // A horizontal drag over any page, the Offline list included, turns to the next
    // or previous page in a ring, and ends edit mode.
    void swipeBetweenPages()
    {
        addRecent("1001", "100", "100", "50");
        addFavorite("1001");
        auto library = openLibrary();
        library->didPressEdit();
        waitEdit(library.get());
        // Press, one move halfway and release at the full distance, with a few pixels of height as
        // in a real drag. A negative distance turns to the next page and a positive one to the
        // previous.
        const auto drag = [&](QWidget *surface, int dx) {
            const QPoint from(surface->width() / 2, surface->height() / 3);
            QTest::mousePress(surface, Qt::LeftButton, {}, from);
            QTest::mouseMove(surface, from + QPoint(dx / 2, 2));
            QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(dx, 4));
        };
        drag(library->recentVC()->collectionView()->viewport(), -150);
        // Index, segment and edit mode are right as soon as the drag is released; the page itself
        // is still sliding, so it is awaited before the next drag.
        QCOMPARE(library->currentIndex(), 1);
        QCOMPARE(library->segmentView()->selectedIndex(), 1);
        QVERIFY(!library->isEditing());
        QVERIFY(!library->recentVC()->isEditing());
        QVERIFY(waitFor([&] { return library->currentPage() == library->myFavoriteVC(); }));
        drag(library->myFavoriteVC()->collectionView()->viewport(), -150);
        QCOMPARE(library->currentIndex(), 2);
        QVERIFY(waitFor([&] { return library->libDownload()->isVisible(); }));
        drag(library->libDownload()->collectionView()->viewport(), -150);
        // The ring closes in both directions: from the last page forward to 0, and from 0 back to
        // 2.
        QCOMPARE(library->currentIndex(), 0);
        QCOMPARE(library->currentPage(), library->recentVC());
        drag(library->recentVC()->collectionView()->viewport(), 150);
        QCOMPARE(library->currentIndex(), 2);
        // A short or mostly vertical drag turns nothing.
        drag(library->libDownload()->collectionView()->viewport(), 30);
        // 30 pixels are too few to turn a page, where 150 were enough.
        QCOMPARE(library->currentIndex(), 2);
    }

    // The decision alone, with a downloaded copy (no Wi-Fi needed).
    void recentPlayRule()
    {
        using RecentPlayback::Decision;
        // The first two arguments change from call to call and decide here: the play is held back
        // when the first is true and the second false, and in neither of the other cases.
        QCOMPARE(RecentPlayback::decide(true, true, false, true), Decision::Play);
        QCOMPARE(RecentPlayback::decide(true, false, false, true), Decision::WifiOnly);
        QCOMPARE(RecentPlayback::decide(false, false, false, true), Decision::Play);
    }

    // The play button of a recent plays it from where the user stopped, unless the
    // Wi-Fi-only setting holds it back on a cellular network.
    void recentPlayButton_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("wifiOnly");
        QTest::addColumn<bool>("plays");
        QTest::newRow("wifi") << int(Reachability::ReachableViaWiFi) << true << true;
        QTest::newRow("cellular, wifi only")
            << int(Reachability::ReachableViaWWAN) << true << false;
        QTest::newRow("cellular, any network")
            << int(Reachability::ReachableViaWWAN) << false << true;
        // Without any network the setting does not apply, since it holds back cellular use alone;
        // the player is still asked.
        QTest::newRow("offline") << int(Reachability::NotReachable) << true << true;
    }
    void recentPlayButton()
    {
        QFETCH(int, status);
        QFETCH(bool, wifiOnly);
        QFETCH(bool, plays);
        addRecent("1001", "100", "3600", "1800");
        // Written before the window opens, and set to true again at the end, because settings
        // outlast the test and init does not touch them.
        UserDefaults::setValue(QStringLiteral("is_play_with_wifi_new"), wifiOnly);
        auto library = openLibrary();
        network(Reachability::Status(status));
        pressPlay(library.get(), 0);
        // The play button is not also a tap on the film: no detail screen opens.
        QCoreApplication::processEvents();
        // A second pass, for events that were posted while the first one ran. A tap handled late
        // would have opened the film's page by now.
        QCoreApplication::processEvents();
        QVERIFY(!m_navigator.requests().contains(QStringLiteral("film:1001")));
        // A lone film is no failure line: no retry button over it.
        QVERIFY(!library->recentVC()->retryButton()->isVisible());
        QCOMPARE(played().size(), plays ? 1 : 0);
        // Playing and the alert exclude each other: a press either reaches the player or tells the
        // user why it did not.
        QCOMPARE(m_navigator.alertTitles().contains(JXLocalizedString("You are not using wifi")),
                 !plays);
        if (plays) {
            // The player gets a film built from the stored row: 1800 is the position and 0 the
            // season that addRecent wrote, and 100101 is the film id with its "01".
            const std::shared_ptr<DetailFilmObject> film = played().first();
            QCOMPARE(film->getID(), QStringLiteral("1001"));
            QVERIFY(film->isRecent());
            QCOMPARE(film->lastDuration().value_or(QString()), QStringLiteral("1800"));
            QCOMPARE(film->currentSeason().value_or(QString()), QStringLiteral("0"));
            QVERIFY(film->currentEpisoderObject());
            QCOMPARE(film->currentEpisoderObject()->getID(), QStringLiteral("100101"));
        }
        // In edit mode the button is not there: a press ticks the film.
        m_navigator.clear();
        // Back on Wi-Fi, so that edit mode is the one thing that can keep the film from playing.
        network(Reachability::ReachableViaWiFi);
        library->didPressEdit();
        waitEdit(library.get());
        pressPlay(library.get(), 0);
        QVERIFY(played().isEmpty());
        QVERIFY(
            waitFor([&] { return library->recentVC()->selectedIds() == QStringList { "1001" }; }));
        UserDefaults::setValue(QStringLiteral("is_play_with_wifi_new"), true);
    }

    // A recent's info button opens its film's page and plays nothing, with the mouse
    // and from the keyboard (a Tab stop after its card, whose Return plays); a tap
    // elsewhere on the card opens and plays nothing.
    void recentInfoButton()
    {
        KeyboardFocus::ensureInstalled();
        // Saved later, 1001 stands in row 0 and 1002 in row 1. The mouse part below works on row
        // 1.
        addRecent("1001", "200", "100", "50");
        addRecent("1002", "100", "100", "50");
        auto library = openLibrary();
        QApplication::setActiveWindow(library.get());
        QVERIFY(QTest::qWaitForWindowActive(library.get(), TestTime::ms(5000)));
        waitPageSettled(library.get());
        JXLibRecentView *page = library->recentVC();
        BaseCollectionView *grid = page->collectionView();
        const auto cellRect = [&](int row) {
            return grid->visualRect(page->controller()->indexForIndexPath({ 1, row }));
        };
        QVERIFY(waitFor([&] { return cellRect(1).isValid(); }));
        const auto click = [&](QPoint at) {
            // Each click is followed by settling, so that a page it opens late is blamed on this
            // click and not on the next.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QVERIFY(settleEvents());
        };
        const QRect card = cellRect(1);
        const QRectF info = LibraryFilmCell::infoButtonRect(card);
        const QRectF play = LibraryFilmCell::playButtonRect(card);
        // The buttons lie on the poster, apart, and clear of the name under it.
        QVERIFY(!info.intersects(play));
        QVERIFY(info.bottom() < card.bottom() - 34);
        // Points on the picture, below the middle, near the lower left and 8 pixels diagonally off
        // the info button. The last one shows that the button's area does not reach past its edge.
        for (const QPoint at :
             { card.topLeft() + QPoint(10, 10), card.center() + QPoint(0, 40),
               card.bottomLeft() + QPoint(10, -10), info.bottomLeft().toPoint() + QPoint(-8, 8) })
            click(at);
        QCOMPARE(m_navigator.requests(), QStringList());
        click(info.center().toPoint());
        QCOMPARE(m_navigator.requests(), QStringList { QStringLiteral("film:1002") });
        QVERIFY(played().isEmpty());

        // From the keyboard: the card, then its info.
        m_navigator.clear();
        grid->setFocus(Qt::TabFocusReason);
        // Entering by Tab has to give the grid a current card as well as the focus, because the
        // inner stops belong to that card.
        QVERIFY(waitFor([&] { return grid->hasFocus() && grid->currentIndex().isValid(); }));
        QCOMPARE(grid->innerStop(), 0);
        // The film is read from the current row and not assumed, so the checks hold for whichever
        // card the focus enters on.
        const QString first = page->getListItem().at(grid->currentIndex().row())->filmId;
        QTest::keyClick(library->windowHandle(), Qt::Key_Tab);
        // The focus widget stays the same while the stop inside it moves from the card, 0, to its
        // info button, 1.
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->innerStop(), 1);
        QVERIFY(KeyboardFocus::shows(grid));
        shoot(library.get(), "recent-info-mark");
        // The grid reports the info button as its cursor rectangle. The cell's rectangle counts
        // from the viewport and the reported one from the grid, so the viewport's offset is added
        // before they are compared.
        QCOMPARE(grid->inputMethodQuery(Qt::ImCursorRectangle).toRect(),
                 LibraryFilmCell::infoButtonRect(grid->visualRect(grid->currentIndex()))
                     .toAlignedRect()
                     .translated(grid->viewport()->pos()));
        QTest::keyClick(library->windowHandle(), Qt::Key_Return);
        QCOMPARE(m_navigator.requests(), QStringList { QStringLiteral("film:") + first });
        QVERIFY(played().isEmpty());
        // Back on the card, Return plays and opens no page.
        m_navigator.clear();
        // Going back with Shift+Tab must return to the card, and Return then means play again and
        // not the button used last.
        QTest::keyClick(library->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(grid->innerStop(), 0);
        QTest::keyClick(library->windowHandle(), Qt::Key_Return);
        QCOMPARE(played().size(), 1);
        QCOMPARE(played().first()->getID(), first);
        QVERIFY(!m_navigator.requests().contains(QStringLiteral("film:") + first));

        // In edit mode the card has no buttons: no stop, and a tap on the place ticks.
        m_navigator.clear();
        library->didPressEdit();
        waitEdit(library.get());
        // The same place that opened film 1002 before now ticks it, and the navigator hears
        // nothing.
        click(LibraryFilmCell::infoButtonRect(cellRect(1)).center().toPoint());
        QVERIFY(waitFor([&] { return page->selectedIds() == QStringList { "1002" }; }));
        QCOMPARE(m_navigator.requests(), QStringList());
    }

    // A recent whose episode is stored as downloaded wears the badge; the others do not.
    void recentCardDownloadedBadge()
    {
        addRecent("1001", "200", "100", "50");
        addRecent("1002", "100", "100", "50");
        JXFilmObject film;
        film.id_film = QStringLiteral("1002");
        QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
        EpisodeRow episode;
        // Must equal the episode id addRecent made for film 1002, since the badge depends on the
        // recent's own episode. Its film is saved first, as saveOneEpisode takes both.
        episode.id_episode = QStringLiteral("100201");
        episode.isDownloaded = QStringLiteral("1");
        episode.lastDownload = QStringLiteral("1.000000");
        QVERIFY(JXDatabaseHelper::saveOneEpisode(episode, film));
        auto library = openLibrary();
        JXLibRecentView *page = library->recentVC();
        QCOMPARE(filmIds(page->getListItem()), (QStringList { "1001", "1002" }));
        QVERIFY(!page->getListItem().at(0)->downloaded);
        QVERIFY(page->getListItem().at(1)->downloaded);
        BaseCollectionView *grid = page->collectionView();
        const auto badgeAt = [&](int row) {
            const QRectF badge = LibraryFilmCell::downloadedBadgeRect(
                grid->visualRect(page->controller()->indexForIndexPath({ 1, row })));
            // A point above the middle of the badge, by 0.28 of its height: 5.6 pixels for a badge
            // 20 high. The test expects the plain badge colour at this spot.
            return (badge.center() - QPointF(0, badge.height() * 0.28)).toPoint();
        };
        const auto colourAt
            = [&](QPoint at) { return QColor(grid->viewport()->grab().toImage().pixel(at)); };
        const QColor green(76, 175, 80);
        // Asks for the exact colour, and waits for it because the card may not be painted yet. The
        // other card is then read at the same spot as the counter-proof.
        QVERIFY(waitFor([&] { return colourAt(badgeAt(1)) == green; }));
        QVERIFY(colourAt(badgeAt(0)) != green);
        // Stored downloads are not cleared by init, and this one would put the badge on the same
        // film in later tests.
        JXDatabaseHelper::deleteEpisodeWithEpisodeId(QStringLiteral("100201"));
    }

    // In edit mode a tap on a favorite's selection button ticks it once (the grid's
    // own tap is not counted again), a tap elsewhere on the poster ticks too, the
    // cell draws the tick, and delete removes the ticked favorite.
    void favoriteSelectionButton()
    {
        for (const char *id : { "1001", "1002", "1003" })
            addFavorite(id);
        auto library = openLibrary();
        library->showPage(1);
        waitPageSettled(library.get());
        JXLibMyListView *page = library->myFavoriteVC();
        BaseCollectionView *grid = page->collectionView();
        // The test keeps this one cell object and has it configured for a row before it reads it,
        // so the same pointer can speak for different films.
        auto *cell = qobject_cast<JXFilmCollectionViewCell *>(
            page->controller()->cellWithIdentifier(QStringLiteral("LibraryFavoriteCell")));
        QVERIFY(cell);
        library->didPressEdit();
        waitEdit(library.get());
        QVERIFY(cell->isStateEdit());
        // Taken once, while all three films are there. The rows worked out from it hold until the
        // delete.
        const QStringList ids = filmIds(page->getListItem());
        const auto cellRect = [&](const char *id) {
            return grid->visualRect(
                page->controller()->indexForIndexPath({ 1, int(ids.indexOf(id)) }));
        };
        // The selection is checked twice. A tap counted by both the button and the grid would
        // first tick and then untick; running the events in between brings out such a second
        // count.
        const auto tap = [&](QPoint at, const QStringList &ticked) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QVERIFY(waitFor([&] { return page->selectedIds() == ticked; }));
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QCOMPARE(page->selectedIds(), ticked);
        };
        const auto button = [&](const char *id) {
            return JXFilmCollectionViewCell::buttonSelectedRect(cellRect(id)).center().toPoint();
        };
        QVERIFY(cellRect("1002").isValid() && cellRect("1003").isValid());
        tap(button("1002"), { "1002" });
        // Loads film 1002 into the cell before its tick is read; otherwise the cell could still
        // hold the row it was configured for last.
        page->controller()->configuredCellForIndex(
            page->controller()->indexForIndexPath({ 1, int(ids.indexOf("1002")) }));
        QVERIFY(cell->isButtonSelected());
        QCOMPARE(cell->favoriteItem()->id_film.value_or(QString()), QStringLiteral("1002"));
        tap(cellRect("1003").center(), { "1002", "1003" });
        // A second tap unticks 1003, this time by its button and not by the poster. The delete
        // below therefore has 1002 alone to remove.
        tap(button("1003"), { "1002" });
        page->controller()->configuredCellForIndex(
            page->controller()->indexForIndexPath({ 1, int(ids.indexOf("1003")) }));
        QVERIFY(!cell->isButtonSelected());
        library->didPressDelete();
        const QStringList left = filmIds(page->getListItem());
        QVERIFY(!left.contains("1002"));
        QCOMPARE(left.size(), 2);
        // The page's list shrinks at once; the grid's own count may follow a little later and is
        // awaited.
        QVERIFY(waitFor([&] { return page->controller()->numberOfItemsInSection(1) == 2; }));
        QVERIFY(waitFor([&] { return !m_demo.lastRequest("/content/deletefavorites").isEmpty(); }));
        // Leaving edit mode turns the buttons off.
        library->didCancelEdit();
        QVERIFY(waitFor([&] { return !cell->isStateEdit(); }));
    }

    // Review mode shows Favorite alone, and edit acts on it.
    void reviewMode()
    {
        // Set before the window opens, because the Library picks its first page from it.
        m_state.setIsReview(true);
        addFavorite("1001");
        addRecent("1002", "100", "100", "50");
        auto library = openLibrary();
        QCOMPARE(library->currentIndex(), 1);
        library->didPressEdit();
        waitEdit(library.get());
        // The recent film is stored as well, so a selection that went to the wrong page would
        // leave Favorite without its tick.
        library->didPressSelectAll(true);
        QCOMPARE(library->myFavoriteVC()->selectedIds(), QStringList { "1001" });
        QVERIFY(library->libDownload()->getListItem().isEmpty());
        m_state.setIsReview(false);
    }

    // Saves pictures for a person to look at; nothing compares them.
    void savePicturesToLookAt_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("language");
        for (const char *language : { "vi", "en" }) {
            QTest::addRow("320x480 %s", language) << QSize(320, 480) << false << language;
            QTest::addRow("375x667 %s", language) << QSize(375, 667) << false << language;
            QTest::addRow("tablet %s", language) << QSize(768, 1024) << true << language;
        }
    }
    void savePicturesToLookAt()
    {
        QFETCH(QSize, size);
        QFETCH(bool, tablet);
        QFETCH(QString, language);
        LocalizationSystem &languages = LocalizationSystem::sharedLocalSystem();
        const QString before = languages.getLanguage();
        const auto switchTo = [&languages](const QString &code) {
            languages.setLanguage(code);
            NotificationManager::postWhenDidChangeLanguageWithObject({});
        };
        // Restores the language the run came with, not a fixed one, and the phone profile, on any
        // way out of the test.
        auto restore = qScopeGuard([&] {
            switchTo(before);
            DeviceProfile::setKind(DeviceProfile::Kind::Phone);
            DeviceProfile::setWindowSize({});
        });
        switchTo(language);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        for (int i = 1; i <= 7; ++i) {
            const QString id = QString::number(1000 + i);
            // Positions run from 12 to 84 of 100, so the seven cards show watched bars of clearly
            // different length.
            addRecent(id, id, "100", QString::number(i * 12));
            addFavorite(id);
        }
        auto library = openLibrary(size);
        // Makes names such as page0-320x480-vi, which keep each size and language in a file of its
        // own.
        const QString device
            = QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(language);
        for (int page = 0; page < 3; ++page) {
            library->showPage(page);
            waitPageSettled(library.get());
            shoot(library.get(), QStringLiteral("page%1-%2").arg(page).arg(device));
            library->didPressEdit();
            waitEdit(library.get());
            library->didPressSelectAll(true);
            shoot(library.get(), QStringLiteral("page%1-edit-%2").arg(page).arg(device));
            library->didCancelEdit();
            // The bar has to be gone before the next page is shown, or it would still be in that
            // page's picture.
            QVERIFY(waitFor([&] { return !library->deleteView()->isVisible(); }));
        }
    }
};

// Widgets need a full application object, unlike the other two tests of the library, which run
// without one.
QTEST_MAIN(TestLibraryTab)
#include "tst_library_tab.moc"
