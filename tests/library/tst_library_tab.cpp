// The Library tab: the Edit button rule, edit mode across pages, select all, review
// mode, and the Recent and Favourite pages' delete and logout.
#include "account/JXUserObject.h"
#include "api/JXAPIEngineer.h"
#include "app/AppDelegate.h"
#include "base/AlertPresenter.h"
#include "base/LocalizationSystem.h"
#include "base/NotificationManager.h"
#include "device/DeviceProfile.h"
#include "downloads/JXLibDownloadedView.h"
#include "downloads/JXLibFilmPages.h"
#include "downloads/JXLibraryViewController.h"
#include "model/JXMyRecentObject.h"
#include "store/JXDatabaseHelper.h"
#include "store/JXMyFavoriteObject.h"
#include "store/JXUserVideoManager.h"
#include "support/DemoService.h"
#include "support/Settle.h"
#include "support/TestUtil.h"
#include "support/WidgetTestSetup.h"
#include "ui/BaseCollectionView.h"
#include "ui/JXColor.h"
#include "ui/JXNavigationBar.h"
#include "ui/UiTestUtil.h"

#include <QJsonDocument>
#include <QTest>

namespace {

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

void addFavourite(const QString &filmId)
{
    JXMyFavoriteObject favourite;
    favourite.id_film = filmId;
    favourite.name_vi = QStringLiteral("Phim %1").arg(filmId);
    favourite.name_en = QStringLiteral("Film %1").arg(filmId);
    QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favourite));
}

QStringList filmIds(const QList<LibraryFilmPtr> &films)
{
    QStringList ids;
    for (const LibraryFilmPtr &film : films)
        ids << film->filmId;
    return ids;
}

} // namespace

class TestLibraryTab : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    int m_answer = 1;

    void logIn(bool in)
    {
        if (in)
            JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
                { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
        else
            JXUserObject::sharedInstance().logoutUser();
    }

    static std::unique_ptr<JXLibraryViewController> openLibrary(QSize size = { 375, 667 })
    {
        auto library = std::make_unique<JXLibraryViewController>();
        library->resize(size);
        library->show();
        settleEvents();
        return library;
    }

    // Edit mode is on once its delayed switch has enabled the bar's button again.
    static bool waitEdit(JXLibraryViewController *library)
    {
        return QTest::qWaitFor(
                   [library] { return library->navigationBar()->buttonRight()->isEnabled(); },
                   10000)
            && waitForAnimations(library);
    }

    static void shoot(QWidget *widget, const QString &name)
    {
        QVERIFY(waitForAnimations(widget));
        QVERIFY(widget->grab().save(uiOutputDir() + QStringLiteral("/library-%1.png").arg(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startWidgetTestOnDemo(m_demo));
        AlertPresenter::setHandler([this](const QString &, const QString &, const QStringList &,
                                          AlertPresenter::Dismissed dismissed) {
            if (dismissed)
                dismissed(m_answer);
        });
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        AppDelegate::shareInstance().setIsReview(false);
        JXDatabaseHelper::deleteAllMyRecent();
        JXDatabaseHelper::deleteAllMyFavorite();
        m_answer = 1;
        logIn(true);
    }

    void cleanupTestCase()
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // Signed out, Edit shows only while the page shown has items; signed in, always.
    void editButtonRule()
    {
        logIn(false);
        addFavourite("1001");
        auto library = openLibrary();
        JXBarButton *edit = library->navigationBar()->buttonRight();
        QVERIFY(!edit->isVisible()); // Recent is empty
        library->showPage(1);
        QVERIFY(edit->isVisible());
        logIn(true);
        library->showPage(0);
        QVERIFY(edit->isVisible());
    }

    // Switching pages ends edit mode everywhere; select all toggles; an untick offers it again.
    void editModeAcrossPages()
    {
        addRecent("1001", "100", "3600", "1800");
        addRecent("1002", "200", "0", "10");
        addFavourite("1003");
        auto library = openLibrary();
        library->didPressEdit();
        QVERIFY(waitEdit(library.get()));
        QVERIFY(library->isEditing());
        QVERIFY(library->deleteView()->isVisible());
        QVERIFY(library->recentVC()->getListItem().first()->editing);
        library->deleteView()->pressSelectAll();
        QCOMPARE(library->recentVC()->selectedIds(), (QStringList { "1002", "1001" }));
        QVERIFY(library->deleteView()->selectAllText().contains(JXLocalizedString("Unselect all")));
        shoot(library.get(), "recent-edit-phone");
        library->recentVC()->didSelectRow(0);
        QVERIFY(library->deleteView()->selectAllText().contains(JXLocalizedString("Select all")));
        library->showPage(1);
        QVERIFY(!library->isEditing());
        QVERIFY(library->recentVC()->selectedIds().isEmpty());
        QVERIFY(!library->recentVC()->getListItem().first()->editing);
        QVERIFY(waitFor([&] { return !library->deleteView()->isVisible(); }));
    }

    void recentTitleAndWatchedBar()
    {
        addRecent("1001", "100", "3600", "7200"); // past the end: clamped
        addRecent("1002", "200", "", "10"); // unknown duration: no bar
        auto library = openLibrary();
        const QList<LibraryFilmPtr> films = library->recentVC()->getListItem();
        QCOMPARE(filmIds(films), (QStringList { "1002", "1001" }));
        QCOMPARE(films.at(0)->watched, -1.0);
        QCOMPARE(films.at(1)->watched, 1.0);
        QCOMPARE(films.at(1)->name, QStringLiteral("Film 1001 - Phim 1001 (2015): S1, Tập 1"));
        shoot(library.get(), "recent-phone");
    }

    // Delete acts on the page shown, locally at once and then on the service.
    void deleteOnEachFilmPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("recent") << 0 << "/content/deleterecents";
        QTest::newRow("favourite") << 1 << "/content/deletefavorites";
    }
    void deleteOnEachFilmPage()
    {
        QFETCH(int, page);
        QFETCH(QString, path);
        for (const char *id : { "1001", "1002", "1003" }) {
            addRecent(id, id, "100", "50");
            addFavourite(id);
        }
        auto library = openLibrary();
        library->showPage(page);
        JXLibFilmPage *shown = page == 0 ? static_cast<JXLibFilmPage *>(library->recentVC())
                                         : static_cast<JXLibFilmPage *>(library->myFavoriteVC());
        JXLibFilmPage *other = page == 0 ? static_cast<JXLibFilmPage *>(library->myFavoriteVC())
                                         : static_cast<JXLibFilmPage *>(library->recentVC());
        library->didPressEdit();
        QVERIFY(waitEdit(library.get()));
        const int row = int(filmIds(shown->getListItem()).indexOf("1002"));
        shown->didSelectRow(row);
        m_answer = 0;
        library->didPressDelete();
        QCOMPARE(shown->getListItem().size(), 3);
        m_answer = 1;
        library->didPressDelete();
        QVERIFY(!filmIds(shown->getListItem()).contains("1002"));
        QCOMPARE(shown->getListItem().size(), 2);
        QCOMPARE(other->getListItem().size(), 3);
        QVERIFY(waitFor([&] { return !m_demo.lastRequest(path).isEmpty(); }));
        QVERIFY(m_demo.lastRequest(path)
                    .value("params")
                    .toObject()
                    .value("movie_ids")
                    .toString()
                    .contains("1002")
                || QJsonDocument(m_demo.lastRequest(path)).toJson().contains("1002"));
    }

    void logoutEmptiesWithoutRequest()
    {
        addRecent("1001", "100", "100", "50");
        addFavourite("1001");
        auto library = openLibrary();
        QCOMPARE(library->recentVC()->getListItem().size(), 1);
        JXUserObject::sharedInstance().logoutSequence();
        QVERIFY(waitFor([&] {
            return library->recentVC()->getListItem().isEmpty()
                && library->myFavoriteVC()->getListItem().isEmpty();
        }));
        QVERIFY(m_demo.lastRequest("/content/recent").isEmpty());
    }

    // Review mode shows Favourite alone, and edit acts on it.
    void reviewMode()
    {
        AppDelegate::shareInstance().setIsReview(true);
        addFavourite("1001");
        addRecent("1002", "100", "100", "50");
        auto library = openLibrary();
        QCOMPARE(library->currentIndex(), 1);
        library->didPressEdit();
        QVERIFY(waitEdit(library.get()));
        library->didPressSelectAll(true);
        QCOMPARE(library->myFavoriteVC()->selectedIds(), QStringList { "1001" });
        QVERIFY(library->libDownload()->getListItem().isEmpty());
        AppDelegate::shareInstance().setIsReview(false);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }
    void screenshots()
    {
        QFETCH(bool, tablet);
        const QSize size = tablet ? QSize(768, 1024) : QSize(375, 667);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        for (int i = 1; i <= 7; ++i) {
            const QString id = QString::number(1000 + i);
            addRecent(id, id, "100", QString::number(i * 12));
            addFavourite(id);
        }
        auto library = openLibrary(size);
        const QString device = tablet ? "tablet" : "phone";
        for (int page = 0; page < 3; ++page) {
            library->showPage(page);
            shoot(library.get(), QStringLiteral("page%1-%2").arg(page).arg(device));
            library->didPressEdit();
            QVERIFY(waitEdit(library.get()));
            library->didPressSelectAll(true);
            shoot(library.get(), QStringLiteral("page%1-edit-%2").arg(page).arg(device));
            library->didCancelEdit();
            QVERIFY(waitFor([&] { return !library->deleteView()->isVisible(); }));
        }
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }
};

QTEST_MAIN(TestLibraryTab)
#include "tst_library_tab.moc"
