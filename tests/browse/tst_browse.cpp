/*
 * Drives the browsing widgets (carousel, poster cells, grids, pagers, genre menu, search and home)
 * against a demo service and checks what they ask for, hold and paint. A test typically sets the
 * device profile and a window, shows a page in it, waits for its first load, then compares the
 * widget's state with the request the service recorded or with pixels it grabs. Faults planted on
 * the service make chosen requests fail, and a hand-moved clock stands in where exact times
 * matter. The device profile, language, shared clock, image loader, genre and search stores and
 * response cache belong to the whole process, so they outlast a test, and several tests put them
 * back or clear them first. The service alone is reset before each test and data row, which is why
 * some request counts are compared with plain numbers and others with a count taken beforehand.
 */
#include "browse/DrawnTexts.h"
#include "support/DemoService.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/TestUtil.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPICache.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/Clock.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/model/JsonValue.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXMyFavoriteObject.h"
#include "gui/app/JXTabBarView.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/app/KitSeams.h"
#include "gui/browse/BrowseHelper.h"
#include "gui/browse/BrowseScreens.h"
#include "gui/browse/JXCategoryDetailViewController.h"
#include "gui/browse/JXCategoryFilmView.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/browse/JXFeatureTableView.h"
#include "gui/browse/JXFeatureViewController.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/browse/JXICarouseView.h"
#include "gui/browse/JXMovieViewController.h"
#include "gui/browse/JXSearchViewController.h"
#include "gui/browse/JXTopChartPages.h"
#include "gui/browse/JXTopChartViewController.h"
#include "gui/browse/SuggestSearchView.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/JXSegmentView.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"
#include "support/TestTime.h"

#include <QAbstractNetworkCache>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QNetworkCacheMetaData>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The fields of the last request the service recorded for a path. A missing record or field reads
// as an empty object or empty text, so a test that expects a field to be absent can compare it
// with "". The values are text: a start of 15 is compared as "15".
QJsonObject form(DemoService &demo, const QString &path)
{
    return demo.lastRequest(path).value(QLatin1String("form")).toObject();
}

// How often the service was asked for a path. With nothing recorded this reads as 0, and the reset
// before each test starts it again, so a test may expect exactly 1. Where earlier steps of the
// same test have already asked, take the count first and compare with that count plus the new
// requests.
int requestCount(DemoService &demo, const QString &path)
{
    return demo.lastRequest(path).value(QLatin1String("count")).toInt();
}

// The ids of the films among a page's items. A page also keeps its message to the user as an item
// of the same list, and such an item is skipped because it holds no film. So an empty result
// beside a list of size 1 means that the page shows a message, which several tests below check.
QStringList filmIds(const QList<QVariant> &items)
{
    QStringList ids;
    for (const QVariant &item : items)
        if (const FilmPtr film = item.value<FilmPtr>())
            ids << film->getFilmID().value_or(QString());
    // A film without an id still adds an empty string, so the size of this list is the number of
    // films, not the number of ids found.
    return ids;
}

using PageMaker = std::function<JXNewTopChartView *()>;

// Banners whose pictures never come: the carousel shows its placeholders.
QList<JXBannerObject> unreachableBanners(int count)
{
    // The address is this machine's own port 1, so nothing leaves the machine. The number in the
    // name gives each banner its own address, so that for a count of 3 the pictures are none0,
    // none1 and none2 and no two banners share an entry in the image loader.
    QList<JXBannerObject> list;
    for (int i = 0; i < count; ++i) {
        JXBannerObject banner;
        banner.setImage(QStringLiteral("http://127.0.0.1:1/none%1.png").arg(i));
        list << banner;
    }
    return list;
}

// Reads the slide from outside: the carousel counts as sliding while an animation object somewhere
// below it is running. The search goes through all its descendants, so an animation added to the
// carousel for another purpose would also count and would upset the tests that wait for rest.
bool isSliding(const JXICarouseView &carousel)
{
    const auto animations = carousel.findChildren<QVariantAnimation *>();
    return std::any_of(animations.begin(), animations.end(), [](QVariantAnimation *a) {
        return a->state() == QAbstractAnimation::Running;
    });
}

} // namespace
// Lets a page-making function stand in a column of test data, which is stored by meta type. The
// macro has to be at global scope, outside the unnamed namespace that holds the alias, and before
// the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(PageMaker)

class TestBrowse : public QObject
{
    Q_OBJECT

private:
    // One service for the whole run: started once in initTestCase and reset before each test.
    // Tests plant faults on it by path and read back what it was asked.
    DemoService m_demo;
    // Stands in for the application's shell. Tests lend it a window or a root widget of their own
    // and take that back with a scope guard, since the widget dies with the test while this object
    // lives on. It also lists the screens that were pushed.
    StubShell m_shell;
    // Stands in for the application's state: it counts the update checks asked for and carries the
    // review flag that holds back the recents row on the home.
    StubAppState m_state;

    // Gives a test its window and tells the device profile about it. The profile is set first
    // because widgets built afterwards size themselves by it; changing it later is a turn or a
    // resize, which tests do on purpose. The caller owns the window, and pages placed in it go
    // with it. The profile is not put back when the window goes, so a tablet test restores the
    // phone itself or leaves the next makeWindow to set its own.
    std::unique_ptr<QWidget> makeWindow(QSize size, bool tablet)
    {
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        auto window = std::make_unique<QWidget>();
        window->resize(size);
        window->show();
        return window;
    }

    // Saves what the widget shows now, so call it once loads and slides are over if the picture
    // should show the settled state. A failed save is recorded as a test failure, but the check
    // returns from this helper alone and the calling test runs on. The folder is made when it is
    // missing and left as it is otherwise.
    static void saveScreenshot(QWidget *widget, const QString &name)
    {
        const QString folder = QStringLiteral(VOD_TEST_OUTPUT_DIR) + QStringLiteral("/browse");
        QDir().mkpath(folder);
        QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The poster address of the demo catalogue's first top film.
    static QString samplePoster()
    {
        // Asked of the service directly, not through a widget, so the address is known before any
        // page is built. With an empty answer the first element is an undefined JSON value rather
        // than a crash.
        const QJsonObject list
            = signedAnswer(QStringLiteral("/content/top_vote"),
                           { { QStringLiteral("start"), 0 }, { QStringLiteral("limit"), 1 } });
        return FilmObject(list.value(QLatin1String("data")).toArray().first()).getPoster();
    }

    // The cell configured with item and painted on the grid's background.
    static QImage renderCell(JXFilmCollectionViewCell &cell, const QVariant &item,
                             const QStyleOptionViewItem &option)
    {
        // The cell is given its item and then painted, in the order a grid uses one cell object
        // for many items. The image is exactly as large as the option's rectangle, so that
        // rectangle must start at 0,0 for the positions read later to match. The cell keeps the
        // item afterwards, which the reuse tests depend on.
        cell.configCell(item);
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(JXColor::backgroundColor());
        QPainter painter(&image);
        cell.paint(&painter, option);
        return image;
    }

    // Written to be handed to a scope guard: a check that fails returns from the test at once, and
    // the guard still brings the profile back, so a tablet setting does not reach the following
    // tests.
    static void restorePhone()
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // A screen of the pager family by kind: the charts, Movies, a search for "storm",
    // or the collection "Hoạt hình".
    static JXTopChartViewController *pagerScreen(const QString &kind)
    {
        // The keyword, or the collection's id and name, are set before the screen is shown,
        // because showing it starts its loads. Any kind other than the three named here gives the
        // collection screen. The caller gets an unparented widget and hands it to showPage, which
        // gives it an owner.
        if (kind == QLatin1String("charts"))
            return new JXTopChartViewController(installedSeams());
        if (kind == QLatin1String("movies"))
            return new JXMovieViewController(installedSeams());
        if (kind == QLatin1String("search")) {
            auto *search = new JXSearchViewController(installedSeams());
            search->setKeyword(QStringLiteral("storm"));
            return search;
        }
        auto *collection = new JXCategoryDetailViewController(installedSeams());
        collection->setCategoryId(QStringLiteral("6"));
        collection->setCategoryName(QStringLiteral("Hoạt hình"));
        return collection;
    }

    // The tab controller shown in the window as the application has it: its Home.
    static JXFeatureViewController *showHomeInTabs(QWidget *window)
    {
        // The screens and the root factory are installed before the tab controller is built, as
        // building it is what calls the factory. The factory setting is static and stays after the
        // call. The cast gives null when the first tab's top screen is not the home, so callers
        // check the result before using it.
        BrowseScreens::install(installedSeams());
        JXTabarViewController::setRootFactory(&BrowseScreens::rootScreen);
        auto *root = new JXTabarViewController(installedSeams(), window);
        root->resize(window->size());
        root->show();
        return qobject_cast<JXFeatureViewController *>(
            root->navigationControllerAt(0)->topViewController());
    }

    // A home that has its answers from the service and stored: how many collections
    // and banners it has.
    static void storeHomeAnswers(QWidget *window, int *collections, int *banners = nullptr)
    {
        // Runs a first home to its end purely to fill the response cache, then lets it go. The
        // numbers come out through the pointers only if the waits succeed; a failed wait leaves
        // them at the caller's 0, so callers check that they are above 0 before relying on stored
        // answers.
        JXFeatureTableView first(installedSeams(), window);
        first.initDelegateAndDataSource();
        QTRY_VERIFY(!first.isShowingPlaceholder() && first.isBannerResponse()
                    && first.isTopResponse());
        // The rows and banners may be in while other requests of the home are still travelling;
        // waiting for quiet keeps those from being counted against the home under test.
        QVERIFY(waitForNetworkIdle());
        // Answers are written to the cache in the background. Without this wait the next home
        // could look for a stored answer that is not written yet and begin with its placeholder.
        JXAPICache::waitForPendingWrites();
        *collections = int(first.listTopFilms().size());
        // The banner count is optional: a caller that does not need it passes no pointer.
        if (banners)
            *banners = int(first.listBanner().size());
    }

    // Gives the page to the window, which then owns it, and shows it. Taking a parent hides a
    // widget in Qt, so the explicit show is needed even when the window is already visible. The
    // geometry comes before the show, so the first layout already has the window's size. The page
    // comes back with its own type, so calls can be chained on it.
    template<typename Page> Page *showPage(QWidget *window, Page *page)
    {
        page->setParent(window);
        page->setGeometry(window->rect());
        page->show();
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Starts the service and the interface in English. Tests that compare English literals,
        // such as the toast after a failed load, rely on that language, so a test that switches to
        // Vietnamese has to mind what it leaves behind.
        QVERIFY(startWidgetTestOnDemo(m_demo, QStringLiteral("en")));
        // Replaces the network watcher with one whose status the tests set by hand.
        // networkChangeAsksClientInitAgainAndReloads casts the shared object to this type, so the
        // replacement must be in place before it runs.
        Reachability::setShared(std::make_unique<FakeReachability>());
    }

    void cleanupTestCase()
    {
        // The last test may have left a tablet profile or its own clock in place. The shared clock
        // is set by address to an object on a test's stack, so nullptr takes that address out
        // before the process ends.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
        Clock::setShared(nullptr);
    }

    // Qt Test calls this before each test and before each data row. It clears the service's counts
    // and faults, not what the program keeps on its own side: genres, search words, user defaults
    // and cached answers stay, and tests that need them gone delete them.
    void init() { m_demo.reset(); }

    // ---- banners ----

    void bannerLinks_data()
    {
        // The kind travels as a plain int, so the enum needs no registration as a meta type; the
        // test casts both sides to compare them.
        QTest::addColumn<QString>("schema");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("id");
        QTest::newRow("film") << "movie://1003" << int(BrowseHelper::LinkKind::Movie) << "1003";
        QTest::newRow("collection")
            << "category://7" << int(BrowseHelper::LinkKind::Category) << "7";
        QTest::newRow("web address")
            << "https://example.org/x" << int(BrowseHelper::LinkKind::None) << "";
        QTest::newRow("prefix inside")
            << "https://a.b/?movie://1" << int(BrowseHelper::LinkKind::None) << "";
        QTest::newRow("no id") << "movie://" << int(BrowseHelper::LinkKind::None) << "";
        QTest::newRow("empty") << "" << int(BrowseHelper::LinkKind::None) << "";
    }

    void bannerLinks()
    {
        QFETCH(QString, schema);
        QFETCH(int, kind);
        QFETCH(QString, id);
        // Parsing is a pure function of the text, so no carousel or window is needed. Text that is
        // not one of the two link forms gives kind None with an empty id, as the rows for a web
        // address and for empty text show.
        const BrowseHelper::Link link = BrowseHelper::parseBannerLink(schema);
        QCOMPARE(int(link.kind), kind);
        QCOMPARE(link.id, id);
    }

    void carouselTimer_data()
    {
        // Each list holds the current index expected after the first, second and third 4-second
        // mark. With three banners the index runs 0, 1, 2 and back to 0; with four it is at 3
        // after three marks and has not wrapped yet; with two the strip never moves, since
        // scrolling by itself starts at three banners.
        QTest::addColumn<int>("banners");
        QTest::addColumn<QList<int>>("indexEvery4s");
        QTest::newRow("two: still strip") << 2 << QList<int> { 0, 0, 0 };
        QTest::newRow("three: advances and wraps") << 3 << QList<int> { 1, 2, 0 };
        QTest::newRow("four") << 4 << QList<int> { 1, 2, 3 };
    }

    void carouselTimer()
    {
        // The hand-moved clock is shared before the carousel exists, so the timers it starts count
        // on this clock. It is also declared first and therefore destroyed last: the window and
        // the carousel are gone before it.
        QFETCH(int, banners);
        QFETCH(QList<int>, indexEvery4s);
        ManualClock clock;
        Clock::setShared(&clock);
        auto window = makeWindow({ 375, 300 }, false);
        JXICarouseView carousel(installedSeams(), window.get());
        carousel.setGeometry(0, 0, 375, 200);
        carousel.show();
        carousel.setUpiCarouseViewWithObject(unreachableBanners(banners));
        // Three banners is the least that scrolls by itself. The same condition is used in each
        // check below, so the row with two banners proves that nothing starts the strip by a side
        // door, such as the end of a drag.
        QCOMPARE(carousel.isTimerRunning(), banners >= 3);
        // The step starts exactly at each 4 s mark, not a millisecond before (an index
        // alone cannot tell 4 s from 1 s with three banners: 4 = 1 mod 3).
        for (int expected : indexEvery4s) {
            // Two steps make one period: 3999 ms must start nothing and the next 1 ms must start
            // the slide. In the second round the clock goes from 4000 to 7999 and then to 8000, so
            // a drift of one millisecond in the period would be caught there too.
            clock.advance(3999);
            QVERIFY(!isSliding(carousel));
            clock.advance(1);
            QCOMPARE(isSliding(carousel), banners >= 3);
            // The slide itself runs in real time while the hand-moved clock stands still, so
            // waiting for it does not bring the next mark nearer. Both the new index and the end
            // of the slide are awaited, because the next round begins by checking that nothing
            // slides.
            QTRY_COMPARE(carousel.currentItemIndex(), expected);
            QTRY_VERIFY(!isSliding(carousel));
        }
        // A drag stops it; it comes back 2 s after the drag ends.
        carousel.carouselWillBeginDragging();
        // The drag is reported by calling the carousel's own handlers, with no mouse events, so
        // this covers the timer alone; real presses and moves are covered by
        // carouselStillStepsRepaintNothing.
        QVERIFY(!carousel.isTimerRunning());
        carousel.carouselDidEndDragging();
        // The clock moves by exactly the pause. With three or more banners the timer must be back;
        // with two it must not be, since a drag's end may not start a timer that was never wanted.
        clock.advance(JXICarouseView::kResumeAfterTouchMs);
        QCOMPARE(carousel.isTimerRunning(), banners >= 3);
        // Off screen the timer stops.
        carousel.hide();
        // A hidden carousel must not go on waking the program. The timer had just been resumed in
        // the rows with three or four banners, so the stop seen here comes from the hiding.
        QVERIFY(!carousel.isTimerRunning());
        // The clock is a local object; the shared pointer to it has to go before the function
        // returns.
        Clock::setShared(nullptr);
    }

    // A slide repaints the banners alone: not the page dots (but once, when the page
    // changes), not the screen behind, and nothing once it has stopped.
    void carouselSlideRepaintsOnlyWhatMoves()
    {
        // The carousel sits on a plain page, so repaints that spill onto the widget behind it can
        // be counted apart from its own.
        ManualClock clock;
        Clock::setShared(&clock);
        auto window = makeWindow({ 375, 300 }, false);
        QWidget page(window.get());
        page.setGeometry(0, 0, 375, 300);
        auto *carousel = new JXICarouseView(installedSeams(), &page);
        carousel->setGeometry(0, 0, 375, 200);
        carousel->setUpiCarouseViewWithObject(unreachableBanners(4));
        page.show();
        // A window that is not exposed yet gets no paint events, and the counts below would then
        // hold for the wrong reason.
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestTime::ms(5000)));
        // Lets the first full paint happen now. The filters are installed after it, so they see
        // the slide's paints and not the opening one.
        QCoreApplication::processEvents();
        // Watches paint events without changing them: returning false passes each event on to its
        // widget. For the carousel it keeps the repainted rectangle, from which the test tells
        // whether the page dots were touched; for the page behind a count is enough.
        struct Paints : QObject
        {
            QList<QRect> carousel;
            int behind = 0;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint) {
                    if (qobject_cast<JXICarouseView *>(watched))
                        carousel << static_cast<QPaintEvent *>(event)->rect();
                    else
                        ++behind;
                }
                return false;
            }
        } paints;
        carousel->installEventFilter(&paints);
        page.installEventFilter(&paints);
        // Moves straight to the 4-second mark; the slide has started by the time the call returns,
        // as the next check requires.
        clock.advance(JXICarouseView::kAutoScrollMs);
        QVERIFY(isSliding(*carousel));
        QTRY_VERIFY(!isSliding(*carousel));
        QCOMPARE(carousel->currentItemIndex(), 1);
        // At least three paints show that the slide was drawn in several frames. Had it jumped in
        // one, the single repaint of the dots checked below would say nothing about the frames in
        // between.
        QVERIFY(paints.carousel.size() >= 3);
        const QRect dots(0, 190, 375, 10);
        const auto withDots = std::count_if(paints.carousel.begin(), paints.carousel.end(),
                                            [&](const QRect &r) { return r.intersects(dots); });
        // Exactly one: none would mean that the dots still mark the old banner, and more would
        // mean that frames redraw them although nothing there has changed.
        QCOMPARE(withDots, 1);
        QCOMPARE(paints.behind, 0);
        // At rest until the next 4 s mark: nothing runs, nothing is painted.
        const qsizetype afterSlide = paints.carousel.size();
        // The slide took real time but no time on this clock, which still stands at the first
        // mark. One millisecond less than a period is therefore the longest wait that must not
        // start the next slide.
        clock.advance(JXICarouseView::kAutoScrollMs - 1);
        QCoreApplication::processEvents();
        QVERIFY(!isSliding(*carousel));
        QCOMPARE(paints.carousel.size(), afterSlide);
        Clock::setShared(nullptr);
    }

    // A step that moves no banner by a whole pixel shows nothing new: a drag let go
    // where it began slides nowhere and repaints nothing, nor does a step of a third
    // of a pixel; a step of a pixel repaints.
    void carouselStillStepsRepaintNothing()
    {
        // The clock is held still for the whole test, so the 4-second step cannot start a slide of
        // its own and add paints to the count.
        ManualClock clock;
        Clock::setShared(&clock);
        auto window = makeWindow({ 375, 300 }, false);
        JXICarouseView carousel(installedSeams(), window.get());
        carousel.setGeometry(0, 0, 375, 200);
        const QList<JXBannerObject> banners = unreachableBanners(4);
        carousel.setUpiCarouseViewWithObject(banners);
        carousel.show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestTime::ms(5000)));
        // The banners' pictures have failed (and their repaint is done) before counting.
        QTRY_VERIFY(std::none_of(banners.begin(), banners.end(), [](const JXBannerObject &b) {
            return ImageLoader::sharedInstance().isLoading(b.image());
        }));
        // A failed picture may have asked for a repaint that is still in the queue. It is
        // delivered here, before the counting filter is installed.
        QCoreApplication::processEvents();
        // Counts paint events alone; the comparison adds 1 for a paint and 0 for anything else,
        // and the event goes on to the carousel either way.
        struct Paints : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        carousel.installEventFilter(&paints);
        // Sends a mouse event straight to the carousel, without the window system. On a release
        // the held buttons are none while the button that caused the event is still the left one,
        // as Qt reports it. The height of 100 is fixed, so the drag is purely sideways.
        const auto send = [&carousel](QEvent::Type type, double x) {
            const QPointF at(x, 100);
            QMouseEvent event(type, at, at, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&carousel, &event);
        };
        // Sets the count to 0, moves the mouse and lets pending paints happen before reading it. A
        // repaint is asked for during the move but delivered by the event loop, so without
        // processEvents the answer would be 0 whatever the carousel did.
        const auto paintsAfter = [&](double x) {
            paints.count = 0;
            send(QEvent::MouseMove, x);
            QCoreApplication::processEvents();
            return paints.count;
        };
        // The press is at 187, the middle of a carousel 375 wide. The release below is at the same
        // place, which makes the whole drag come to nothing.
        send(QEvent::MouseButtonPress, 187);
        QVERIFY(paintsAfter(200) > 0); // the drag has begun
        // From 200 to 200.3 the banners would move by less than a pixel, so nothing on the screen
        // would differ and no paint may come. At 201.3 they have moved by more than a whole pixel
        // since the last drawn place, and a paint must follow.
        QCOMPARE(paintsAfter(200.3), 0);
        QVERIFY(paintsAfter(201.3) > 0);
        // Going back to the starting point is a real move of 14.3 pixels and is painted. After it
        // the banners already stand where they rest, so the release has nothing left to do.
        QVERIFY(paintsAfter(187) > 0);
        paints.count = 0;
        // Letting go at distance 0 must neither animate nor paint nor change the banner. The count
        // was cleared just before, so the 0 checked below belongs to the release alone.
        send(QEvent::MouseButtonRelease, 187);
        QTRY_VERIFY(!isSliding(carousel));
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, 0);
        QCOMPARE(carousel.currentItemIndex(), 0);
        Clock::setShared(nullptr);
    }

    // Mid-slide and at rest the current banner is shown as it is, the others under a
    // black veil as dark as they are far from it (120 of 255 a banner away), and
    // the gaps between them in the screen's colour. Phone: banners 335 wide, 6 apart.
    void carouselDimsByDistance_data()
    {
        // The columns can be worked out by hand. At rest the current banner spans 20 to 354, so x
        // 187 is its own column 167. Banners stand 341 apart (335 and a gap of 6): the left one
        // begins at -321, which makes x 5 its column 326, and the right one at 361, which makes x
        // 368 its column 7. The gap is 14 to 19, and x 17 lies in it.
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("tileX"); // -1: a gap
        QTest::addColumn<double>("distance");
        QTest::newRow("at rest: current") << 0.0 << 187 << 167 << 0.0;
        QTest::newRow("at rest: left") << 0.0 << 5 << 326 << 1.0;
        QTest::newRow("at rest: right") << 0.0 << 368 << 7 << 1.0;
        QTest::newRow("at rest: gap") << 0.0 << 17 << -1 << 0.0;
        // A quarter of the way the strip has moved by 0.25 × 341 = 85.25. The leaving banner now
        // begins at -65.25, so x 100 is its column 165, and the coming one at 275.75, so x 300 is
        // its column 24. The gap runs from 269.75 to 275.75, and x 272 lies in it.
        QTest::newRow("sliding: leaving") << 0.25 << 100 << 165 << 0.25;
        QTest::newRow("sliding: coming") << 0.25 << 300 << 24 << 0.75;
        QTest::newRow("sliding: gap") << 0.25 << 272 << -1 << 0.0;
    }

    void carouselDimsByDistance()
    {
        // The carousel is held part way through by a drag instead of being caught during an
        // animation, so the picture does not depend on when it is taken.
        QFETCH(double, offset);
        QFETCH(int, x);
        QFETCH(int, tileX);
        QFETCH(double, distance);
        ManualClock clock;
        Clock::setShared(&clock);
        auto window = makeWindow({ 375, 300 }, false);
        JXICarouseView carousel(installedSeams(), window.get());
        carousel.setGeometry(0, 0, 375, 200);
        carousel.setUpiCarouseViewWithObject(unreachableBanners(3));
        carousel.show();
        // Held part way by a drag.
        const QPointF from(187, 100), to(187 - offset * 341, 100);
        // The press is sent in each row, the move only where an offset is wanted. For 0.25 the
        // pointer goes left from 187 to 101.75; dragging left brings the next banner in. No
        // release follows, so the strip stays where it is while it is grabbed.
        QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&carousel, &press);
        if (offset > 0)
            QCoreApplication::sendEvent(&carousel, &move);
        const QImage shown = carousel.grab().toImage();
        const int y = 20; // clear of the rounded corners and the placeholder's mark
        // The expected colour is painted rather than typed in: one pixel of the same placeholder
        // the carousel draws, with the veil laid over it by Qt's own blending. A new placeholder
        // picture or screen colour therefore needs no change here.
        QImage expected(1, 1, QImage::Format_RGB32);
        if (tileX < 0) {
            expected.fill(JXColor::backgroundColor());
        } else {
            // The placeholder is made at the banner's size of 335 by 185, because its mark and
            // shading depend on the size; a column read from another size would be a different
            // pixel.
            expected.fill(ImageLoader::placeholder(QSize(335, 185)).pixelColor(tileX, y));
            QPainter veil(&expected);
            // The veil's strength follows the distance: 0 at the current banner, int(120 × 0.25) =
            // 30 for the leaving one, 90 for the coming one and 120 for a full neighbour.
            veil.fillRect(expected.rect(), JXColor::black(int(120 * distance)));
        }
        const QColor want = expected.pixelColor(0, 0), got = shown.pixelColor(x, y);
        // One level of difference per channel is allowed, since the widget and this one-pixel
        // image may round the blend differently. The message names both colours when they are
        // further apart.
        QVERIFY2(qAbs(want.red() - got.red()) <= 1 && qAbs(want.green() - got.green()) <= 1
                     && qAbs(want.blue() - got.blue()) <= 1,
                 qPrintable(QStringLiteral("%1 for %2").arg(got.name(), want.name())));
        // Of the seven rows one saves a picture, the one that shows both banners and the gap
        // between them in mid-slide.
        if (QByteArray(QTest::currentDataTag()) == "sliding: gap")
            saveScreenshot(&carousel, QStringLiteral("carousel-sliding"));
        Clock::setShared(nullptr);
    }

    // ---- poster cell ----

    void nameLine_data()
    {
        // The flag in bothEmpty tells names that are there but empty from names that are missing.
        // With the same empty texts the first gives an empty line and the second gives "No name".
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("bothEmpty");
        QTest::addColumn<QString>("line");
        QTest::newRow("all") << "Angel"
                             << "Thiên thần"
                             << "2015" << false << "Angel - Thiên thần (2015)";
        // Two names without a year keep the empty brackets, while a single name without a year, as
        // in the row "vi alone", has none. The difference is fixed here on purpose, so a shared
        // tidy-up of the brackets would break one of the two rows.
        QTest::newRow("no year") << "Angel"
                                 << "Thiên thần"
                                 << "" << false << "Angel - Thiên thần ()";
        QTest::newRow("vi and year") << ""
                                     << "Thiên thần"
                                     << "2015" << false << "Thiên thần (2015)";
        QTest::newRow("en and year") << "Angel"
                                     << ""
                                     << "2015" << false << "Angel (2015)";
        QTest::newRow("vi alone") << ""
                                  << "Thiên thần"
                                  << "" << false << "Thiên thần";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << false << "No name";
        // The year does not save the line: with both names present but empty the result is empty
        // although 2015 is given.
        QTest::newRow("present, empty") << ""
                                        << ""
                                        << "2015" << true << "";
    }

    void nameLine()
    {
        QFETCH(QString, en);
        QFETCH(QString, vi);
        QFETCH(QString, year);
        QFETCH(bool, bothEmpty);
        QFETCH(QString, line);
        // The line is built from its four inputs alone, so no cell is needed here; favoriteCell
        // checks that a cell shows the same lines for its items.
        QCOMPARE(BrowseHelper::nameLine(en, vi, year, bothEmpty), line);
    }

    // One cell object paints every item: an item without a picture shows the
    // placeholder, never the last item's poster.
    void reusedCellShowsPlaceholder_data()
    {
        // The third row crosses kinds: a favorite without a picture follows a film that had one,
        // so the earlier picture must go even though it came in by the other kind of item.
        QTest::addColumn<bool>("firstIsFavorite");
        QTest::addColumn<bool>("secondIsFavorite");
        QTest::newRow("film after film") << false << false;
        QTest::newRow("favorite after favorite") << true << true;
        QTest::newRow("favorite after film") << false << true;
    }

    void reusedCellShowsPlaceholder()
    {
        QFETCH(bool, firstIsFavorite);
        QFETCH(bool, secondIsFavorite);
        auto window = makeWindow({ 375, 667 }, false);
        const QString poster = samplePoster();
        QVERIFY(!poster.isEmpty());
        bool loaded = false;
        // The poster is fetched before anything is painted. renderCell paints at once and does not
        // wait for a download, so a poster that is not in memory yet would leave the first picture
        // a placeholder and the comparison empty.
        ImageLoader::sharedInstance().load(poster, window.get(),
                                           [&](const QImage &image) { loaded = !image.isNull(); });
        QTRY_VERIFY(loaded);
        QVariant withPoster;
        QVariant without;
        // The first item has the poster in the field its kind uses: thumb for a favorite, and for
        // a film a poster object whose key is a width.
        if (firstIsFavorite) {
            JXMyFavoriteObject favorite;
            favorite.id_film = QStringLiteral("1001");
            favorite.thumb = poster;
            withPoster = QVariant::fromValue(favorite);
        } else {
            auto film = std::make_shared<FilmObject>(QJsonObject {
                { QStringLiteral("id"), 1001 },
                { QStringLiteral("poster"), QJsonObject { { QStringLiteral("320"), poster } } } });
            film->setDidCache(true);
            withPoster = QVariant::fromValue(FilmPtr(film));
        }
        // The second item has an id of its own and no picture at all, so there is no address the
        // cell could go and load.
        if (secondIsFavorite) {
            JXMyFavoriteObject favorite;
            favorite.id_film = QStringLiteral("1002");
            without = QVariant::fromValue(favorite);
        } else {
            without = QVariant::fromValue(FilmPtr(
                std::make_shared<FilmObject>(QJsonObject { { QStringLiteral("id"), 1002 } })));
        }
        // One cell for both renders is the point of the test. Two cells would pass whatever was
        // left over from the first item.
        JXFilmCollectionViewCell cell(installedSeams());
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), cell.getSize().toSize());
        const QImage first = renderCell(cell, withPoster, option);
        const QImage second = renderCell(cell, without, option);
        const QPoint centre = JXFilmCollectionViewCell::posterRect(option.rect).center().toPoint();
        // The placeholder is asked for at the poster's own size, so that it can be compared with
        // the cell pixel by pixel.
        const QImage placeholder = ImageLoader::placeholder(
            JXFilmCollectionViewCell::posterRect(option.rect).size().toSize());
        // First the two renders have to differ, which proves that the poster really was drawn the
        // first time; otherwise a cell that never draws posters would pass. The second comparison
        // then says what took its place.
        QVERIFY(first.pixel(centre + QPoint(10, 20)) != second.pixel(centre + QPoint(10, 20)));
        // The cell's pixel is turned into a pixel of the placeholder: the placeholder starts at
        // 0,0 while the poster starts at its own corner within the cell, so that corner is taken
        // off.
        const QPoint inPlaceholder = centre + QPoint(10, 20)
            - JXFilmCollectionViewCell::posterRect(option.rect).topLeft().toPoint();
        QCOMPARE(second.pixel(centre + QPoint(10, 20)), placeholder.pixel(inPlaceholder));
    }

    // A favorite: its name line, no badge and no bell even after a film that had
    // both, and in edit mode the selection taken from isSelect.
    void favoriteCell_data()
    {
        // The column "selected" is what the cell shows, not what the flag says: in the row "vi
        // alone, not editing" the flag is "1", but outside edit mode nothing is ticked.
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("isSelect");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("selected");
        QTest::newRow("all, ticked") << "Angel"
                                     << "Thiên thần"
                                     << "2015"
                                     << "1" << true << "Angel - Thiên thần (2015)" << true;
        QTest::newRow("no names, unticked") << ""
                                            << ""
                                            << ""
                                            << "0" << true << "No name" << false;
        QTest::newRow("vi alone, not editing") << ""
                                               << "Thiên thần"
                                               << ""
                                               << "1" << false << "Thiên thần" << false;
        // The flag is text and is read leniently: a leading space, a plus sign and a zero before
        // the 7 still make it true. Missing text, as in the row below, reads as false.
        QTest::newRow("en and year, yes") << "Angel"
                                          << ""
                                          << "2015"
                                          << " +07" << true << "Angel (2015)" << true;
        QTest::newRow("no flag") << "Angel"
                                 << ""
                                 << ""
                                 << "" << true << "Angel" << false;
    }

    void favoriteCell()
    {
        QFETCH(QString, en);
        QFETCH(QString, vi);
        QFETCH(QString, year);
        QFETCH(QString, isSelect);
        QFETCH(bool, edit);
        QFETCH(QString, line);
        QFETCH(bool, selected);
        // The cell begins with a film that has 12 episodes and a bell, so the badge and the bell
        // are truly there before the favorite comes. The episode count is given as text, as an
        // answer may carry it, and has to read as the number 12.
        JXFilmCollectionViewCell cell(installedSeams());
        auto film = std::make_shared<FilmObject>(
            QJsonObject { { QStringLiteral("id"), 7 },
                          { QStringLiteral("total_episode"), QStringLiteral("12") } });
        film->setFilmRegisterNotification(true);
        cell.configCell(QVariant::fromValue(FilmPtr(film)));
        QCOMPARE(cell.badgeCount(), 12);
        QVERIFY(cell.isBellShown());

        JXMyFavoriteObject favorite;
        favorite.name_en = en;
        favorite.name_vi = vi;
        favorite.year = year;
        favorite.isSelect = isSelect;
        // Edit mode is set before the item, as a grid in edit mode would draw it, so configCell
        // itself has to take the tick from the item's flag.
        cell.updateStateEdit(edit);
        cell.configCell(QVariant::fromValue(favorite));
        QCOMPARE(cell.nameText(), line);
        // What the film left must be gone: no badge, no bell and no film item. The cell holds one
        // kind of item at a time, so code that asks it for its item can tell the kind by which of
        // the two is set.
        QCOMPARE(cell.badgeCount(), 0);
        QVERIFY(!cell.isBellShown());
        QVERIFY(!cell.filmItem());
        QVERIFY(cell.favoriteItem().has_value());
        QCOMPARE(cell.isButtonSelectedShown(), edit);
        QCOMPARE(cell.isButtonSelected(), selected);

        // Turning edit mode on reads the flag; off hides mark and button.
        cell.updateStateEdit(true);
        // Switching edit mode on without a new item reads the flag of the item already held. In
        // the row "vi alone, not editing" the tick was off a moment ago and comes on here, because
        // its flag is "1".
        QCOMPARE(cell.isButtonSelected(), JsonValue::textReadsTrue(isSelect));
        cell.updateStateEdit(false);
        QVERIFY(!cell.isButtonSelectedShown());
        QVERIFY(!cell.isButtonSelected());
        // A film drawn next by the same cell in edit mode is not ticked by the last item.
        cell.updateStateEdit(true);
        // A film carries no such flag, so its tick starts off even when the favorite before it was
        // ticked. The button itself stays, since edit mode is still on.
        cell.configCell(QVariant::fromValue(FilmPtr(film)));
        QVERIFY(cell.isButtonSelectedShown());
        QVERIFY(!cell.isButtonSelected());
        // The owner of the cell can also set the tick directly, and it then holds without an
        // item's flag behind it.
        cell.setButtonSelected(true);
        QVERIFY(cell.isButtonSelected());
    }

    // In edit mode a tap on the selection button is the page's, reported with the
    // row; elsewhere on the cell it is left to the grid. The look is saved to
    // test-output/browse/cell-edit-<device>.png: not editing, unticked, ticked.
    void editModeTapsAndLook_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }

    void editModeTapsAndLook()
    {
        QFETCH(bool, tablet);
        // Both devices are run because the cell takes its size, and so the places of button, mark
        // and poster, from the device profile set here.
        auto window = makeWindow(tablet ? QSize(768, 1024) : QSize(375, 667), tablet);
        const QString poster = samplePoster();
        bool loaded = false;
        // The poster has to be in memory before the three renders, otherwise the poster pixels
        // compared at the end would be those of a placeholder.
        ImageLoader::sharedInstance().load(poster, this,
                                           [&](const QImage &image) { loaded = !image.isNull(); });
        QTRY_VERIFY(loaded);
        JXFilmCollectionViewCell cell(installedSeams());
        QSignalSpy clicks(&cell, &JXFilmCollectionViewCell::buttonSelectedClicked);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), cell.getSize().toSize());
        JXMyFavoriteObject favorite;
        favorite.name_en = QStringLiteral("Angel");
        favorite.name_vi = QStringLiteral("Thiên thần");
        favorite.year = QStringLiteral("2015");
        favorite.thumb = poster;
        const QRectF button = JXFilmCollectionViewCell::buttonSelectedRect(option.rect);
        // Sends a release at a place in the cell and returns the cell's answer: true when the cell
        // has dealt with it, false when the grid should treat it as a tap on the item.
        auto release = [&](const QPointF &at) {
            QMouseEvent event(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
            return cell.mouseEvent(&event, option);
        };

        cell.updateStateEdit(false);
        const QImage plain = renderCell(cell, QVariant::fromValue(favorite), option);
        // Outside edit mode the button's area belongs to the poster like the rest of the cell, so
        // the same tap goes to the grid and no click is reported.
        QVERIFY(!release(button.center()));
        QCOMPARE(clicks.count(), 0);

        cell.updateStateEdit(true);
        favorite.isSelect = QStringLiteral("0");
        const QImage unticked = renderCell(cell, QVariant::fromValue(favorite), option);
        // The cell is drawn for many rows, so it is told its row before the event arrives; the
        // signal carries that number, and 4 has to come out again below.
        cell.setOrder(4);
        QVERIFY(release(button.center()));
        // One tap on the button and one on the poster give one click in all: the poster's tap must
        // be refused and must not be reported either.
        QVERIFY(!release(JXFilmCollectionViewCell::posterRect(option.rect).center()));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first().first().toInt(), 4);

        favorite.isSelect = QStringLiteral("1");
        const QImage ticked = renderCell(cell, QVariant::fromValue(favorite), option);
        cell.updateStateEdit(false);

        // The mark shows only in edit mode, filled when ticked; a ticked poster is dimmer.
        const QPoint mark
            = JXFilmCollectionViewCell::imageSelectedRect(option.rect).center().toPoint();
        // The same pixel in the middle of the mark is read in the three pictures: the first
        // difference shows that the mark appears with edit mode, the second that a ticked mark
        // looks unlike an unticked one.
        QVERIFY(plain.pixel(mark) != unticked.pixel(mark));
        QVERIFY(unticked.pixel(mark) != ticked.pixel(mark));
        const QPoint inPoster
            = JXFilmCollectionViewCell::posterRect(option.rect).center().toPoint();
        // Edit mode alone leaves the poster as it was; the tick is what dims it. The second half
        // of the condition below allows for a pixel that is already black and cannot get darker.
        QCOMPARE(unticked.pixel(inPoster), plain.pixel(inPoster));
        QVERIFY(qGray(ticked.pixel(inPoster)) < qGray(unticked.pixel(inPoster))
                || qGray(unticked.pixel(inPoster)) == 0);

        // Three cells side by side: not editing at 0, unticked at one cell's width and ticked at
        // two, so the states can be compared in one file.
        QImage strip(option.rect.width() * 3, option.rect.height(), QImage::Format_ARGB32);
        QPainter painter(&strip);
        painter.drawImage(0, 0, plain);
        painter.drawImage(option.rect.width(), 0, unticked);
        painter.drawImage(option.rect.width() * 2, 0, ticked);
        // The painter has to let go of the image before it is saved.
        painter.end();
        const QString folder = QStringLiteral(VOD_TEST_OUTPUT_DIR) + QStringLiteral("/browse");
        QDir().mkpath(folder);
        QVERIFY(strip.save(folder
                           + (tablet ? QStringLiteral("/cell-edit-tablet.png")
                                     : QStringLiteral("/cell-edit-phone.png"))));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({ 375, 667 });
    }

    void imageCacheStaysBounded()
    {
        // The loader and its limit are shared by the whole program, so the old limit is kept here
        // and set again at the end.
        ImageLoader &loader = ImageLoader::sharedInstance();
        const qint64 old = loader.memoryLimit();
        loader.setMemoryLimit(2 * 1024 * 1024);
        int done = 0;
        const QJsonObject list
            = signedAnswer(QStringLiteral("/content/top_vote"),
                           { { QStringLiteral("start"), 0 }, { QStringLiteral("limit"), 15 } });
        const QJsonArray films = list.value(QLatin1String("data")).toArray();
        // Each load calls back once, and the count goes up whether the picture is good or not.
        // Comparing it with the number of films therefore waits until the last one is done, and
        // the memory is measured after that.
        for (const QJsonValue &film : films)
            loader.load(FilmObject(film).getPoster(), this, [&](const QImage &) { ++done; });
        QTRY_COMPARE_WITH_TIMEOUT(done, int(films.size()), 10000);
        // The bound is in bytes: 2 × 1024 × 1024 = 2,097,152. Pictures may have been thrown out to
        // stay within it; the test asks only about the memory used, not about which ones remain.
        QVERIFY(loader.memoryUsed() <= 2 * 1024 * 1024);
        loader.setMemoryLimit(old);
    }

    // A picture a little over the poster size is decoded whole, not scaled twice;
    // a large one comes no larger than the poster size.
    void picturesDecodeWholeUpToTheirCap_data()
    {
        // The rows mark both sides of the bound. A long side of 1200 still comes whole; 1300 and
        // 1600 are past it and are brought down to a long side of 800. So 1600×600 is halved to
        // 800×300, and 500×1300 becomes 307×800, since 500 × 800 / 1300 = 307.7 and the fraction
        // is dropped.
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("banner, a little over") << QSize(1024, 400) << QSize(1024, 400);
        QTest::newRow("tall, at the bound") << QSize(600, 1200) << QSize(600, 1200);
        QTest::newRow("wide, past the bound") << QSize(1600, 600) << QSize(800, 300);
        QTest::newRow("tall, past the bound") << QSize(500, 1300) << QSize(307, 800);
        QTest::newRow("small") << QSize(300, 450) << QSize(300, 450);
    }

    void picturesDecodeWholeUpToTheirCap()
    {
        // The picture is made here in the wanted size and saved to a file, so the result depends
        // on the loader alone and not on what the service holds.
        QFETCH(QSize, stored);
        QFETCH(QSize, decoded);
        QDir().mkpath(DataRoot::documentsPath());
        const QString file = DataRoot::documentsPath()
            + QStringLiteral("/%1%2.jpg").arg(stored.width()).arg(stored.height());
        QImage picture(stored, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(file, "JPEG"));
        ImageLoader &loader = ImageLoader::sharedInstance();
        // Drops whatever the loader may keep under this name, so that the file is really decoded
        // under the present rules.
        loader.removeImage(file);
        // An optional tells two things apart that a plain image cannot: the loader has not called
        // back yet, or it has called back with an empty image.
        std::optional<QImage> shown;
        loader.load(file, this, [&](const QImage &image) { shown = image; });
        QTRY_VERIFY(shown.has_value());
        QCOMPARE(shown->size(), decoded);
        // Takes the picture out of the loader and off the disk, so neither a later run nor another
        // test meets it.
        loader.removeImage(file);
        QFile::remove(file);
    }

    // Offline, a picture in the disk cache shows whatever its age: the service's
    // freshness has run out, and the address cannot be reached.
    void offlinePicturesComeFromTheDiskCacheWhateverTheirAge()
    {
        ImageLoader &loader = ImageLoader::sharedInstance();
        const QString poster = m_demo.origin() + QStringLiteral("/media/posters/poster-07.png");
        // Loads the poster with the memory emptied first, so it has to come from the disk cache or
        // the network. If no answer comes in time the result is an empty image, the same as a
        // failed load, and the callers check for that.
        const auto load = [&] {
            loader.clearMemory();
            std::optional<QImage> shown;
            loader.load(poster, this, [&](const QImage &image) { shown = image; });
            return TestTime::waitFor([&] { return shown.has_value(); }, 10000) ? *shown : QImage();
        };
        // This first load goes to the service and puts the picture in the disk cache. The next
        // steps need its entry there, which is why the entry's validity is checked before it is
        // changed.
        QVERIFY(!load().isNull());
        QAbstractNetworkCache *cache = loader.diskCache();
        QVERIFY(cache);
        QNetworkCacheMetaData stored = cache->metaData(QUrl(poster));
        QVERIFY(stored.isValid());
        // Makes the stored picture 30 days out of date. A cache that kept strictly to freshness
        // would now go to the network, where the fault set next is waiting.
        stored.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-30));
        cache->updateMetaData(stored);

        QVERIFY(m_demo.setFault(QStringLiteral("/media/posters/poster-07.png"),
                                QStringLiteral("drop"), 1));
        // The single request allowed to fail is dropped, and the picture still comes: the outdated
        // copy on the disk is better than none.
        QVERIFY(!load().isNull());

        // A picture the cache never held: nothing shows, and the reason is the network's.
        QVERIFY(m_demo.setFault(QStringLiteral("/media/posters/poster-07.png"),
                                QStringLiteral("drop"), 1));
        // The query makes this a different address for the cache, so there is no stored copy,
        // while the service still finds it under the same path, where the fault is planted.
        std::optional<QImage> never;
        loader.load(poster + QStringLiteral("?never-stored"), this,
                    [&](const QImage &image) { never = image; });
        QTRY_VERIFY(never.has_value());
        // The callback has to come even when there is no picture, since whoever asked is waiting
        // for it; the empty image is how it learns of the failure.
        QVERIFY(never->isNull());
        QCOMPARE(KitSeams::lastImageFailure(), NetworkPolicy::Failure::Transport);
    }

    void recentCell_data()
    {
        // Two rules share the rows: which pictures a recent item may show, and how far its bar is
        // filled. A picture may be a web address or the screenshot in the documents folder that is
        // named after the item's own film id.
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<QString>("filmId");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("position");
        QTest::addColumn<double>("fraction");
        const QString docs = DataRoot::documentsPath();
        // Position over duration: 50 of 100 is 0.5. The other rows show the limits: 20 of 10 stops
        // at 1.0, -5 of 10 stops at 0.0, and 0 of 0 gives 0.0 instead of a division by zero.
        QTest::newRow("web") << "http://h/p.jpg"
                             << "12" << true << "100"
                             << "50" << 0.5;
        QTest::newRow("own screenshot") << docs + "/12.jpg"
                                        << "12" << true << "0"
                                        << "0" << 0.0;
        QTest::newRow("other film's file") << docs + "/13.jpg"
                                           << "12" << false << "10"
                                           << "20" << 1.0;
        QTest::newRow("outside documents") << "/etc/passwd"
                                           << "12" << false << "10"
                                           << "-5" << 0.0;
        // The path and the id agree letter for letter, yet the path leads out of the documents
        // folder, so a comparison of texts would not be enough. A duration that is no number is
        // covered here as well: with a position of 1 the bar counts as full.
        QTest::newRow("escaping id") << docs + "/../12.jpg"
                                     << "../12" << false << "x"
                                     << "1" << 1.0;
    }

    void recentCell()
    {
        QFETCH(QString, thumb);
        QFETCH(QString, filmId);
        QFETCH(bool, accepted);
        QFETCH(QString, duration);
        QFETCH(QString, position);
        QFETCH(double, fraction);
        JXMyRecentObject recent;
        recent.setThumb(thumb);
        recent.setId_film(filmId);
        recent.setDuration(duration);
        recent.setLastDuration(position);
        // Refusal is told by an empty address: the cell then has nothing to load and no separate
        // flag is needed.
        QCOMPARE(!JXMyRecentCollectionViewCell::thumbAddress(recent).isEmpty(), accepted);
        QCOMPARE(JXMyRecentCollectionViewCell::watchedFraction(recent), fraction);
    }

    // ---- grid pages ----

    void pagesAskTheirList_data()
    {
        // A row holds a function that makes its page, not the page itself: rows are built before
        // the test has set its device profile and window, and a widget made then would be sized
        // for the wrong ones.
        QTest::addColumn<PageMaker>("make");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("bannerPage");
        QTest::newRow("popular") << PageMaker([] {
            return new JXDownTopChartView(installedSeams());
        }) << "/content/top_download"
                                 << ""
                                 << "top_new";
        QTest::newRow("hot") << PageMaker([] { return new JXNewTopChartView(installedSeams()); })
                             << "/content/top_vote"
                             << ""
                             << "top_new";
        QTest::newRow("top imdb") << PageMaker([] {
            return new JXIMDbTopChartView(installedSeams());
        }) << "/content/top_imdb"
                                  << ""
                                  << "top_new";
        // The three pages of the Movies screen ask the same path and differ only in the type they
        // send; the three chart pages have a path each and send no type. The banner page is shared
        // within each group.
        QTest::newRow("movies") << PageMaker([] { return new JXMovieMovieView(installedSeams()); })
                                << "/content/top_newest"
                                << "movie"
                                << "movie";
        QTest::newRow("series") << PageMaker([] { return new JXMovieMyTVView(installedSeams()); })
                                << "/content/top_newest"
                                << "series"
                                << "movie";
        QTest::newRow("tv shows") << PageMaker([] {
            return new JXTVMovieShowView(installedSeams());
        }) << "/content/top_newest"
                                  << "tvshow"
                                  << "movie";
    }

    void pagesAskTheirList()
    {
        QFETCH(PageMaker, make);
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(QString, bannerPage);
        auto window = makeWindow({ 375, 600 }, false);
        // Showing the page is what starts its first load, and the first load is over when the list
        // has been answered. The banners come by a request of their own and are awaited separately
        // below.
        JXNewTopChartView *page = showPage(window.get(), make());
        QTRY_VERIFY(!page->isFirstLoading());
        const QJsonObject sent = form(m_demo, path);
        // For the charts the field is absent and reads as "", which is the value in their rows.
        // The first page starts at 0 and asks for 15 films, the page size that
        // loadMoreAsksAgainAfterAFailure compares with.
        QCOMPARE(sent.value(QLatin1String("type")).toString(), type);
        QCOMPARE(sent.value(QLatin1String("start")).toString(), QStringLiteral("0"));
        QCOMPARE(sent.value(QLatin1String("limit")).toString(), QStringLiteral("15"));
        QTRY_COMPARE(form(m_demo, QStringLiteral("/content/advertise"))
                         .value(QLatin1String("page"))
                         .toString(),
                     bannerPage);
        QVERIFY(!filmIds(page->listFilm()).isEmpty());
        QTRY_VERIFY(!page->listBanner().isEmpty());
        // A refresh replaces the banners; it never adds them twice.
        const int banners = int(page->listBanner().size());
        {
            // The watch begins before the refresh, so it cannot miss a quick reply. Waiting for
            // the banner reply itself matters: the list may be in first, and the number of banners
            // would then be compared before the new ones had a chance to be added.
            ReplyWatch replies;
            page->refershCollectionView();
            QTRY_VERIFY(!page->isFirstLoading());
            QVERIFY(replies.waitFor(QStringLiteral("/content/advertise")));
        }
        QCOMPARE(int(page->listBanner().size()), banners);
        // A refresh whose answer has no banners takes the old ones away.
        QVERIFY(m_demo.setFault(QStringLiteral("/content/advertise"), QStringLiteral("code"), 1, 0,
                                0, 0));
        // The refused banner request empties the list, and then the carousel has to hide rather
        // than keep an empty strip above the films.
        page->refershCollectionView();
        QTRY_VERIFY(page->listBanner().isEmpty());
        QTRY_VERIFY(!page->carousel()->isVisible());
        // The rows are the films alone; neither a banner that was there nor its removal may shift
        // the row numbers, which are used as indexes into the list of films.
        QCOMPARE(page->controller()->rowCount(), int(page->listFilm().size()));
        // The refresh's list answered too, so the next row reads only its own requests.
        QVERIFY(waitForNetworkIdle());
    }

    // The tab bar lies over the grid's foot; the last row scrolls clear of it.
    void gridEndsAboveTheTabBar()
    {
        // Both devices in one loop, the phone at its smallest size, where a wrong foot costs the
        // most. The size given to the window is the one the profile has too.
        for (const bool tablet : { false, true }) {
            const QSize size = tablet ? QSize(768, 1024) : QSize(320, 480);
            auto window = makeWindow(size, tablet);
            auto *page = new JXCategoryDetailView(installedSeams());
            page->setCategoryId(QStringLiteral("7"));
            showPage(window.get(), page);
            QTRY_VERIFY(!page->isFirstLoading());
            const QWidget *viewport = page->collectionView()->viewport();
            // The viewport's foot in the window's coordinates. The point at its full height is one
            // past its last line, so it may be equal to the top of the bar but not below it.
            const int bottom = viewport->mapTo(window.get(), QPoint(0, viewport->height())).y();
            QVERIFY2(bottom <= size.height() - JXTabBarView::barHeight(),
                     qPrintable(QString::number(bottom)));
        }
    }

    // A new genre whose first load fails shows the failure with a retry, never the
    // previous genre's films under the new genre's name.
    void genreChangeFailureOffersRetry()
    {
        // The page is first brought to a good state with films and no retry button, so that what
        // appears later can be put down to the failed change of genre.
        auto window = makeWindow({ 375, 600 }, false);
        JXNewTopChartView *page = showPage(window.get(), new JXNewTopChartView(installedSeams()));
        QTRY_VERIFY(!page->isFirstLoading());
        QVERIFY(!filmIds(page->listFilm()).isEmpty());
        QVERIFY(!page->retryButton()->isVisible());
        QVERIFY(m_demo.setFault(QStringLiteral("/content/top_vote"), QStringLiteral("drop"), 1));
        // Setting the genre clears the films at once, before any request goes out; the check right
        // below does not wait. The load is a separate call, as the pager may set the genre on
        // pages before it reloads them.
        page->setGenreId(QStringLiteral("3"));
        QVERIFY(filmIds(page->listFilm()).isEmpty());
        page->setDataForCollectionView();
        QTRY_VERIFY(!page->isFirstLoading());
        QVERIFY(filmIds(page->listFilm()).isEmpty());
        // One item that is no film: the message that stands in for the list. The retry button
        // belongs to this state.
        QCOMPARE(page->listFilm().size(), 1);
        QTRY_VERIFY(page->retryButton()->isVisible());
        saveScreenshot(window.get(), QStringLiteral("browse-genre-failure"));
        // The fault was good for one request, so the retry gets through. It must ask with the new
        // genre still set, which the recorded genre_id of 3 shows.
        page->retryButton()->click();
        QTRY_VERIFY(!filmIds(page->listFilm()).isEmpty());
        QCOMPARE(form(m_demo, QStringLiteral("/content/top_vote"))
                     .value(QLatin1String("genre_id"))
                     .toString(),
                 QStringLiteral("3"));
        QTRY_VERIFY(!page->retryButton()->isVisible());
    }

    void staleAnswerIsDropped()
    {
        // The keyword is set before the page is shown, since the first load starts with the show
        // and sends what is set by then.
        auto window = makeWindow({ 375, 600 }, false);
        auto *page = new JXSearchResultView(installedSeams());
        page->setKeyword(QStringLiteral("a"));
        showPage(window.get(), page);
        QTRY_VERIFY(!page->isFirstLoading());
        // The next search stalls; a newer one overtakes it.
        QVERIFY(m_demo.setFault(QStringLiteral("/search"), QStringLiteral("stall"), 1, 1.0));
        // Counts the replies from here on. Two are expected, the stalled one and the one that
        // overtakes it, and the watch must be there before either request is sent.
        ReplyWatch replies;
        const int searches = requestCount(m_demo, QStringLiteral("/search"));
        page->setKeyword(QStringLiteral("the"));
        page->setDataForCollectionView();
        // The newer search may start only when the service has received the older one. Otherwise
        // the single stall could hit the newer request, and there would be no late answer to drop.
        QTRY_VERIFY(requestCount(m_demo, QStringLiteral("/search")) > searches);
        page->setKeyword(QStringLiteral("love"));
        page->setDataForCollectionView();
        // The same search asked of the service directly gives the ids that must be on the page at
        // the end.
        const QJsonObject expected
            = signedAnswer(QStringLiteral("/search"),
                           { { QStringLiteral("keyword"), QStringLiteral("love") },
                             { QStringLiteral("start"), 0 },
                             { QStringLiteral("limit"), 15 } });
        QStringList ids;
        // The search answers under "items" where the charts use "data". Ids may be numbers in the
        // JSON, so they are brought to the text form in which the films give theirs.
        for (const QJsonValue &film : expected.value(QLatin1String("items")).toArray())
            ids << JXAPIEngineer::textForm(film.toObject().value(QLatin1String("id")).toVariant());
        // The page is ready when the newer answer is in. The older reply may still be on its way
        // at this point, so the final comparison waits until both have arrived.
        QTRY_VERIFY(!page->isFirstLoading());
        // The stalled answer arrives, and is dropped.
        QVERIFY(replies.waitFor(QStringLiteral("/search"), 2));
        // Had the late answer been taken, the films of "the" would stand here in place of those of
        // "love".
        QCOMPARE(filmIds(page->listFilm()), ids);
    }

    void loadMoreAfterNewKeyword()
    {
        // An end once reached must not outlive its search: the first keyword finds nothing and
        // closes paging, the second has to open it again.
        auto window = makeWindow({ 375, 600 }, false);
        auto *page = new JXSearchResultView(installedSeams());
        page->setKeyword(QStringLiteral("zzzz-no-such-film"));
        showPage(window.get(), page);
        QTRY_VERIFY(!page->isFirstLoading());
        QVERIFY(page->endloadmore()); // nothing came back: no more pages
        page->setKeyword(QStringLiteral("e"));
        // The end mark is taken back as soon as the new load is asked for, not when its answer
        // arrives; the check below runs before any reply can be handled.
        page->setDataForCollectionView();
        QVERIFY(!page->endloadmore());
        QTRY_VERIFY(!page->isFirstLoading());
        // A full page of 15 is what leaves paging open for a search, so the next request can be
        // expected.
        QCOMPARE(filmIds(page->listFilm()).size(), 15);
        // The scroll handler is called directly, without moving a scroll bar. The next page begins
        // at 15, the number of films already there.
        page->scrollViewDidScroll();
        QTRY_COMPARE(
            form(m_demo, QStringLiteral("/search")).value(QLatin1String("start")).toString(),
            QStringLiteral("15"));
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(filmIds(page->listFilm()).size() > 15);
    }

    // A load-more that fails leaves paging open: the next arrival at the end of the
    // grid asks again. Chart and newest lists never end; search ends on a short page.
    void loadMoreAsksAgainAfterAFailure_data()
    {
        // One page for each family: a list by type, a chart and the search. They share the paging
        // code of their common base, which is why the search page is handed over as that type.
        QTest::addColumn<PageMaker>("make");
        QTest::addColumn<QString>("path");
        QTest::newRow("tv series")
            << PageMaker([] { return new JXMovieMyTVView(installedSeams()); })
            << "/content/top_newest";
        QTest::newRow("hot") << PageMaker([] { return new JXNewTopChartView(installedSeams()); })
                             << "/content/top_vote";
        QTest::newRow("search") << PageMaker([] {
            auto *page = new JXSearchResultView(installedSeams());
            page->setKeyword(QStringLiteral("e"));
            return static_cast<JXNewTopChartView *>(page);
        }) << "/search";
    }

    void loadMoreAsksAgainAfterAFailure()
    {
        QFETCH(PageMaker, make);
        QFETCH(QString, path);
        auto window = makeWindow({ 375, 667 }, false);
        JXNewTopChartView *page = showPage(window.get(), make());
        QTRY_VERIFY(!page->isFirstLoading());
        const int films = int(filmIds(page->listFilm()).size());
        // The first page has to be full. A search that came back short would already have ended
        // its paging, and no second request would follow.
        QCOMPARE(films, JXNewTopChartView::pageSize());
        QScrollBar *bar = page->collectionView()->verticalScrollBar();
        // The grid has a range to scroll only once its cells are laid out; before that, top and
        // end are the same place and no arrival can be made.
        QTRY_VERIFY(bar->maximum() > 0);
        // Goes back by 60 and then to the end. A scroll bar reports nothing when it is set to the
        // value it already has, so at the end the step away is what makes the second call a new
        // arrival.
        const auto toTheEnd = [bar] {
            bar->setValue(bar->maximum() - 60);
            bar->setValue(bar->maximum());
        };

        // The service is down for the next page.
        QVERIFY(m_demo.setFault(path, QStringLiteral("drop"), 1));
        // The count before the first arrival. The first, failing request makes it one more, the
        // second arrival two more.
        const int before = requestCount(m_demo, path);
        {
            ReplyWatch replies;
            toTheEnd();
            // Loading begins within the scroll itself, so this holds before the event loop runs.
            // It also shows that the arrival was noticed, without which the next wait would only
            // time out.
            QVERIFY(page->isLoading());
            QVERIFY(replies.waitFor(path));
        }
        // Nor does a failure ask again by itself.
        QVERIFY(settleEvents());
        QCOMPARE(requestCount(m_demo, path), before + 1);
        QVERIFY(!page->isLoading());
        // A lost connection says nothing about the length of the list, so the end mark must stay
        // off and the films already shown must stay as they are.
        QVERIFY(!page->endloadmore());
        QCOMPARE(int(filmIds(page->listFilm()).size()), films);

        // It is back: the next arrival at the end asks again, from the same place.
        {
            // A new watch, so that the reply of the failed request cannot be taken for the reply
            // of this one.
            ReplyWatch replies;
            toTheEnd();
            QVERIFY(page->isLoading());
            QVERIFY(replies.waitFor(path));
        }
        // Waited for: on a loaded machine the count was once read one short here.
        QTRY_COMPARE_WITH_TIMEOUT(requestCount(m_demo, path), before + 2, 10000);
        // The start is still the number of films held, 15. A page that counted the failed request
        // would ask from 30 and leave a hole of 15 films in the list.
        QCOMPARE(form(m_demo, path).value(QLatin1String("start")).toString(),
                 QString::number(films));
        QTRY_VERIFY(!page->isLoading());
        // Resting at the end asks nothing more by itself.
        QVERIFY(settleEvents());
        // The page that has just come may have made the grid longer, or not; in either case no
        // further request may go out without a new arrival.
        QCOMPARE(requestCount(m_demo, path), before + 2);
    }

    // After a failed load-more, a user resting at the end of the grid asks again with
    // a wheel turn or a key, though nothing is left to scroll.
    void loadMoreAsksAgainFromTheEnd_data()
    {
        // Each row is an input that would scroll down. At the end of the grid the scroll bar
        // cannot move, so the request has to come from the input itself.
        QTest::addColumn<QString>("how");
        QTest::newRow("wheel") << "wheel";
        QTest::newRow("page down") << "page down";
        QTest::newRow("down arrow") << "down arrow";
    }

    void loadMoreAsksAgainFromTheEnd()
    {
        QFETCH(QString, how);
        const QString path = QStringLiteral("/content/top_vote");
        auto window = makeWindow({ 375, 667 }, false);
        // The shell gets this test's window, in which the message about the failure is looked for.
        // The guard is declared after the window and so runs before the window is destroyed,
        // leaving no pointer to it in the shell.
        m_shell.setWindow(window.get());
        const auto unset = qScopeGuard([this] { m_shell.setWindow(nullptr); });
        JXNewTopChartView *page = showPage(window.get(), new JXNewTopChartView(installedSeams()));
        QTRY_VERIFY(!page->isFirstLoading());
        BaseCollectionView *grid = page->collectionView();
        QScrollBar *bar = grid->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // The failure is told, in the interface's language.
        const auto toastShown = [&window] {
            // The message is recognised by its full English text and must be visible. It is looked
            // for once before the failure as well, so a toast left over from elsewhere cannot pass
            // for the new one.
            for (JXPopUpInfo *toast : window->findChildren<JXPopUpInfo *>())
                if (toast->isVisible()
                    && toast->labelInfo()->text()
                        == QStringLiteral("Could not load more films. Scroll down to try again."))
                    return true;
            return false;
        };
        QVERIFY(!toastShown());
        QVERIFY(m_demo.setFault(path, QStringLiteral("drop"), 1));
        const int before = requestCount(m_demo, path);
        {
            ReplyWatch replies;
            // The arrival that fails: away from the end by 60 and back to it, as in
            // loadMoreAsksAgainAfterAFailure.
            bar->setValue(bar->maximum() - 60);
            bar->setValue(bar->maximum());
            QVERIFY(page->isLoading());
            QVERIFY(replies.waitFor(path));
        }
        QVERIFY(settleEvents());
        QVERIFY(!page->isLoading());
        QTRY_VERIFY(toastShown());
        // The grid rests at its very end, with the focus and the last film as its current item.
        // From there neither Down nor Page Down has anywhere to go, which is the situation to be
        // tested.
        QCOMPARE(bar->value(), bar->maximum());
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
        // Giving the grid the focus and a current item must not have asked for anything, or the
        // count at the end would prove nothing about the input.
        QCOMPARE(requestCount(m_demo, path), before + 1);

        ReplyWatch replies;
        if (how == QLatin1String("wheel")) {
            const QPointF centre = QRectF(grid->viewport()->rect()).center();
            // One notch towards the user: Qt gives 120 units to a notch, negative for down. There
            // is no scroll phase, as with an ordinary mouse wheel.
            QWheelEvent wheel(centre, grid->viewport()->mapToGlobal(centre), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(grid->viewport(), &wheel);
        } else {
            QTest::keyClick(grid,
                            how == QLatin1String("page down") ? Qt::Key_PageDown : Qt::Key_Down);
        }
        // The bar has not moved, so the request that is now running was caused by the turn or the
        // key and not by a scroll.
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(page->isLoading());
        QVERIFY(replies.waitFor(path));
        QCOMPARE(requestCount(m_demo, path), before + 2);
    }

    // At a chart's end (its pages bring nothing new, yet it never says "no more"),
    // wheel turns that leave the grid where it stands ask nothing; each new arrival
    // at the bottom asks once.
    void chartEndAsksOncePerArrival()
    {
        // The chart of downloads is paged until it has no more films. This kind of list never
        // marks its end, so what keeps it quiet there can only be the rule about arrivals.
        const QString path = QStringLiteral("/content/top_download");
        auto window = makeWindow({ 375, 667 }, false);
        m_shell.setWindow(window.get());
        const auto unset = qScopeGuard([this] { m_shell.setWindow(nullptr); });
        JXNewTopChartView *page = showPage(window.get(), new JXDownTopChartView(installedSeams()));
        QTRY_VERIFY(!page->isFirstLoading());
        BaseCollectionView *grid = page->collectionView();
        QScrollBar *bar = grid->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // One arrival at the bottom, and then the wait for its single request and for the page to
        // be idle. It returns false when the request does not come, so a caller's check stops the
        // test there.
        const auto arrive = [&] {
            const int before = requestCount(m_demo, path);
            bar->setValue(bar->maximum() - 60);
            bar->setValue(bar->maximum());
            return waitFor([&] { return requestCount(m_demo, path) == before + 1; })
                && waitFor([&] { return !page->isLoading(); });
        };
        // One wheel notch down over the middle of the grid, sent to the viewport, where a real one
        // would arrive.
        const auto wheelDown = [&] {
            const QPointF centre = QRectF(grid->viewport()->rect()).center();
            QWheelEvent wheel(centre, grid->viewport()->mapToGlobal(centre), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(grid->viewport(), &wheel);
        };
        // Paged to the end: an arrival that brings no film.
        qsizetype films = -1;
        // Pages on until an arrival leaves the number of films as it was. The start value of -1
        // lets the loop begin with any list, and ten rounds are the limit, so a chart that never
        // ends cannot hang the test.
        for (int k = 0; k < 10 && filmIds(page->listFilm()).size() != films; ++k) {
            films = filmIds(page->listFilm()).size();
            QVERIFY(arrive());
            QVERIFY(settleEvents());
        }
        // The loop can also end because its rounds are used up. This comparison tells the two
        // apart: the last arrival has to have brought no film.
        QCOMPARE(filmIds(page->listFilm()).size(), films);
        QCOMPARE(bar->value(), bar->maximum());

        // The count to hold against: after twenty turns at the end it must be the same. The events
        // are settled after each turn, so a request put off to the event loop would be seen too.
        const int atEnd = requestCount(m_demo, path);
        for (int tick = 0; tick < 20; ++tick) {
            wheelDown();
            QVERIFY(settleEvents());
        }
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(requestCount(m_demo, path), atEnd);

        // Away and back is a new arrival: one more ask, and again none for the wheel.
        QVERIFY(arrive());
        // The arrival just before accounts for the one request more; the five turns after it must
        // add none.
        for (int tick = 0; tick < 5; ++tick) {
            wheelDown();
            QVERIFY(settleEvents());
        }
        QCOMPARE(requestCount(m_demo, path), atEnd + 1);
    }

    // The chart and newest lists keep asking at the end, also after a page that
    // brought nothing new; search and collection pages stop on "no more".
    void whichListsEnd()
    {
        // An accepted answer with no films: the chart goes on paging all the same, whichever value
        // the second argument has.
        const QJsonObject empty { { QStringLiteral("code"), 0 },
                                  { QStringLiteral("data"), QJsonArray() } };
        QVERIFY(JXNewTopChartView::readListAnswer(empty, false).more);
        QVERIFY(JXNewTopChartView::readListAnswer(empty, true).more);
        // A refusal, with a code other than 0 and a message. The chart may ask again later, while
        // a collection page takes it as its end.
        const QJsonObject refused { { QStringLiteral("code"), 5 },
                                    { QStringLiteral("message"), QStringLiteral("busy") } };
        QVERIFY(JXNewTopChartView::readListAnswer(refused, false).more);
        QVERIFY(!JXCategoryDetailView::readCategoryAnswer(refused, 15).more);
    }

    void collectionAnswers_data()
    {
        // The test reads each answer with a page size of 2. A page that holds that many films may
        // have a successor, a shorter one is the last.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("films");
        QTest::addColumn<bool>("more");
        QTest::newRow("unit, full page")
            << R"({"code":0,"data":{"type":"unit","contents":[{"id":1},{"id":2}]}})" << 2 << true;
        QTest::newRow("unit, short page")
            << R"({"code":0,"data":{"type":"unit","contents":[{"id":1}]}})" << 1 << false;
        // Of an answer made of groups the first group alone is read: two films come out and film 3
        // in the second group is left aside. Two is a full page, so there may be more.
        QTest::newRow("list, first group")
            << R"({"code":0,"data":{"type":"list","contents":[{"contents":[{"id":1},{"id":2}]},{"contents":[{"id":3}]}]}})"
            << 2 << true;
        QTest::newRow("list, empty")
            << R"({"code":0,"data":{"type":"list","contents":[]}})" << 0 << false;
        // A type that is not known gives no films and no further page; the missing contents are no
        // error.
        QTest::newRow("other type") << R"({"code":0,"data":{"type":"x"}})" << 0 << false;
    }

    void collectionAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(int, films);
        QFETCH(bool, more);
        // The answer is read by a function that needs no widget, so each shape of answer can be
        // given as plain text here.
        const auto read = JXCategoryDetailView::readCategoryAnswer(
            QJsonDocument::fromJson(answer.toUtf8()).object(), 2);
        QCOMPARE(int(read.films.size()), films);
        QCOMPARE(read.more, more);
    }

    // ---- pager ----

    void pagerRing()
    {
        // The pages form a ring: before the first comes the last and after the last the first, so
        // neither end of the pager is a dead end.
        auto window = makeWindow({ 375, 667 }, false);
        auto *pager = new JXTopChartViewController(installedSeams());
        showPage(window.get(), pager);
        QCOMPARE(pager->viewControllers().size(), 3);
        auto *first = pager->viewControllers().first();
        auto *last = pager->viewControllers().last();
        QCOMPARE(pager->viewControllerBefore(first), last);
        QCOMPARE(pager->viewControllerAfter(last), first);
        // One step back from page 0 of three lands on page 2, and the segment strip has to move
        // its mark along with it. Below, a tap on a segment goes the other way, from the strip to
        // the page.
        pager->swipe(-1);
        QCOMPARE(pager->currentIndex(), 2);
        QCOMPARE(pager->segmentView()->selectedIndex(), 2);
        pager->didSelectSegmentViewButtonAtIndex(1);
        QCOMPARE(pager->getCurrentViewController(), pager->viewControllers().at(1));
        // A genre reloads every page with it. The pages' first loads end first: one
        // still on its way could reach the service after the genre's and be the last.
        for (JXNewTopChartView *page : pager->viewControllers())
            QTRY_VERIFY_WITH_TIMEOUT(!page->isFirstLoading() && !page->isLoading(), 30000);
        pager->didSelectCategoryWithId(QStringLiteral("3"), QStringLiteral("Drama"));
        // The genre is set on the pages by the call itself, so it can be compared at once; the
        // request that carries it is awaited after that.
        for (JXNewTopChartView *page : pager->viewControllers())
            QCOMPARE(page->genreId(), QStringLiteral("3"));
        QTRY_COMPARE_WITH_TIMEOUT(form(m_demo, QStringLiteral("/content/top_vote"))
                                      .value(QLatin1String("genre_id"))
                                      .toString(),
                                  QStringLiteral("3"), 30000);
    }

    void secondSearchReplacesResults()
    {
        // The screen is used for two searches in a row, as when a user types a new word into its
        // own search field.
        auto window = makeWindow({ 375, 667 }, false);
        auto *screen = new JXSearchViewController(installedSeams());
        screen->setKeyword(QStringLiteral("storm"));
        showPage(window.get(), screen);
        QTRY_VERIFY(screen->searchView() && !screen->searchView()->isFirstLoading());
        // The title is written with capitals while the service gets the words as typed: "silent
        // river" is the keyword sent below and "Silent River" the title.
        QCOMPARE(screen->navigationBar()->title()->text(), QStringLiteral("Storm"));
        QCOMPARE(screen->navigationBar()->showSearch(), 1);
        screen->showSearchWithKeyWord(QStringLiteral("silent river"));
        QCOMPARE(screen->navigationBar()->title()->text(), QStringLiteral("Silent River"));
        QTRY_COMPARE(
            form(m_demo, QStringLiteral("/search")).value(QLatin1String("keyword")).toString(),
            QStringLiteral("silent river"));
        QTRY_VERIFY(!screen->searchView()->isFirstLoading());
        // Still one page: the second search uses the first one's result page again instead of
        // adding another beside it.
        QCOMPARE(screen->viewControllers().size(), 1);
    }

    // A second search that fails shows its failure with a retry under its own title,
    // never the first search's films; the retry brings its films.
    void failedSecondSearchShowsItsError()
    {
        // A word that does find films comes first; without films on the page there would be
        // nothing that could wrongly stay under the new title.
        auto window = makeWindow({ 375, 667 }, false);
        auto *screen = new JXSearchViewController(installedSeams());
        screen->setKeyword(QStringLiteral("river"));
        showPage(window.get(), screen);
        QTRY_VERIFY(screen->searchView() && !screen->searchView()->isFirstLoading());
        // The same page object is kept for the second search, so this pointer stays good for the
        // rest of the test.
        JXNewTopChartView *results = screen->searchView();
        QVERIFY(!filmIds(results->listFilm()).isEmpty());
        QVERIFY(m_demo.setFault(QStringLiteral("/search"), QStringLiteral("drop"), 1));
        screen->showSearchWithKeyWord(QStringLiteral("storm"));
        // The title changes with the request and not with its answer, so it already says "Storm"
        // when the search fails.
        QCOMPARE(screen->navigationBar()->title()->text(), QStringLiteral("Storm"));
        QTRY_VERIFY(!results->isFirstLoading());
        QVERIFY(filmIds(results->listFilm()).isEmpty());
        QCOMPARE(results->listFilm().size(), 1);
        // The one item left is a message, and not the one that says there are no films: a failed
        // search has not found that out.
        QVERIFY(results->listFilm().first().toString() != JXNewTopChartView::kNoResult);
        QTRY_VERIFY(results->retryButton()->isVisible());
        saveScreenshot(window.get(), QStringLiteral("browse-search-failure"));
        results->retryButton()->click();
        QTRY_VERIFY(!filmIds(results->listFilm()).isEmpty());
        // The retry repeats the search that failed, not the one before it.
        QCOMPARE(form(m_demo, QStringLiteral("/search")).value(QLatin1String("keyword")).toString(),
                 QStringLiteral("storm"));
    }

    // From the keyboard, the results list is a Tab stop while it holds films, and is
    // passed while it only says there are none or that loading failed (its Retry is
    // the stop then).
    void resultsListIsATabStopOnlyWithFilms_data()
    {
        // The column "fault" is empty for a search that works. It also tells below whether the
        // retry button has to be among the Tab stops.
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("stop");
        QTest::newRow("films") << "river"
                               << "" << true;
        QTest::newRow("no films") << "zzzz"
                                  << "" << false;
        QTest::newRow("failed") << "river"
                                << "drop" << false;
    }
    void resultsListIsATabStopOnlyWithFilms()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, fault);
        QFETCH(bool, stop);
        auto window = makeWindow({ 375, 667 }, false);
        // Key presses move the focus only in an active window, so the window is made active before
        // the page comes in.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get(), TestTime::ms(5000)));
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault(QStringLiteral("/search"), fault));
        auto *screen = new JXSearchViewController(installedSeams());
        screen->setKeyword(keyword);
        showPage(window.get(), screen);
        QTRY_VERIFY(screen->searchView() && !screen->searchView()->isFirstLoading());
        JXNewTopChartView *results = screen->searchView();
        QCOMPARE(!filmIds(results->listFilm()).isEmpty(), stop);
        // The state of the page decides which widgets take the focus; what is still queued from
        // the load is dealt with before Tab is pressed.
        QVERIFY(settleEvents());
        QList<QWidget *> stops;
        // Twenty presses go round the window's stops, and each widget that gets the focus is noted
        // once. The order does not matter here, only who is among them.
        for (int press = 0; press < 20; ++press) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            if (QWidget *focus = QApplication::focusWidget(); focus && !stops.contains(focus))
                stops << focus;
        }
        // With films the list is a stop, after a failure the retry button is, and when the search
        // found nothing neither is, since there is nothing to act on.
        QCOMPARE(stops.contains(results->collectionView()), stop);
        QCOMPARE(stops.contains(results->retryButton()), !fault.isEmpty());
    }

    // A search that failed never reads as "no films" nor as nothing: a pull-down that
    // fails over "no films" shows the failure with its retry, which asks again; a
    // refused search shows the service's reason.
    void failedSearchNeverReadsAsNoFilms_data()
    {
        // The first two rows begin with a search that truly finds nothing and then fail on the
        // pull-down; the last one fails from the start.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("refresh"); // first a search with no films, then a pull-down
        QTest::addColumn<QString>("shown"); // empty: the failure, with its retry
        QTest::newRow("pull-down that fails") << "drop" << true << "";
        QTest::newRow("pull-down the service fails") << "nocode_statusfalse" << true << "";
        QTest::newRow("refused search") << "code" << false << "forced";
    }
    void failedSearchNeverReadsAsNoFilms()
    {
        QFETCH(QString, mode);
        QFETCH(bool, refresh);
        QFETCH(QString, shown);
        auto window = makeWindow({ 375, 667 }, false);
        auto *screen = new JXSearchViewController(installedSeams());
        // The fault for the refused search is planted before the page is shown, as showing it
        // sends the search. In the other rows the first search has to succeed, so their fault
        // comes later.
        screen->setKeyword(refresh ? QStringLiteral("zzzz") : QStringLiteral("storm"));
        if (!refresh)
            QVERIFY(m_demo.setFault(QStringLiteral("/search"), mode, -1, 0, 0, 5));
        showPage(window.get(), screen);
        QTRY_VERIFY(screen->searchView() && !screen->searchView()->isFirstLoading());
        JXNewTopChartView *results = screen->searchView();
        if (refresh) {
            // The page says "no films" here, and rightly so. It is this message that the failed
            // refresh below must not leave standing.
            QCOMPARE(results->listFilm(), QVariantList { JXNewTopChartView::kNoResult });
            QVERIFY(m_demo.setFault(QStringLiteral("/search"), mode));
            results->refershCollectionView();
            // A pull-down over a message counts as a first load again, with no films to keep in
            // view, so waiting for its end works as it did before.
            QVERIFY(results->isFirstLoading());
            QTRY_VERIFY(!results->isFirstLoading());
        }
        // A refusal comes with the service's own words, and these are shown as they are. There is
        // no retry button with them.
        if (!shown.isEmpty()) {
            QCOMPARE(results->listFilm(), QVariantList { shown });
            QVERIFY(settleEvents());
            QVERIFY(!results->retryButton()->isVisible());
            return;
        }
        // The two other failures share one message, whether the connection broke or the service
        // answered without a usable result.
        QCOMPARE(results->listFilm(),
                 QVariantList { JXLocalizedString("Could not load. Pull down to try again.") });
        QTRY_VERIFY(results->retryButton()->isVisible());
        // The fault is lifted, the retry gets a proper answer, and the message goes back to "no
        // films", since this time the service has said so.
        QVERIFY(m_demo.reset());
        results->retryButton()->click();
        QTRY_VERIFY(!results->isFirstLoading());
        QCOMPARE(results->listFilm(), QVariantList { JXNewTopChartView::kNoResult });
    }

    // A retry that fails at once (the service refuses the connection) still shows that
    // it asked: the spinner stays half a second before the failure and its retry
    // come back.
    void retryThatFailsAtOnceShowsItAsked()
    {
        // The half second is measured on this clock. The first load fails and shows its failure
        // without the clock being moved, so the delay belongs to the retry and not to loading in
        // general.
        ManualClock clock;
        Clock::setShared(&clock);
        const auto restore = qScopeGuard([] { Clock::setShared(nullptr); });
        auto window = makeWindow({ 375, 667 }, false);
        auto *screen = new JXSearchViewController(installedSeams());
        QVERIFY(m_demo.setFault(QStringLiteral("/search"), QStringLiteral("http500")));
        screen->setKeyword(QStringLiteral("storm"));
        showPage(window.get(), screen);
        QTRY_VERIFY(screen->searchView() && !screen->searchView()->isFirstLoading());
        JXNewTopChartView *results = screen->searchView();
        QTRY_VERIFY(results->retryButton()->isVisible());
        const int before = requestCount(m_demo, QStringLiteral("/search"));
        {
            ReplyWatch replies;
            results->retryButton()->click();
            // The reply is in before anything is checked. What keeps the spinner going after that
            // can only be the delay, not a slow answer.
            QVERIFY(replies.waitFor(QStringLiteral("/search")));
        }
        QVERIFY(settleEvents());
        QCOMPARE(requestCount(m_demo, QStringLiteral("/search")), before + 1);
        // The request has been made and has failed, yet the page still looks busy and the button
        // stays away, so the click is seen to have done something.
        QVERIFY(results->isFirstLoading());
        QVERIFY(!results->retryButton()->isVisible());
        // One millisecond before the end nothing may change; with the next one the failure and its
        // button come back.
        clock.advance(JXNewTopChartView::kRetryFeedbackMs - 1);
        QVERIFY(results->isFirstLoading());
        clock.advance(1);
        QTRY_VERIFY(!results->isFirstLoading());
        QTRY_VERIFY(results->retryButton()->isVisible());
        QVERIFY(filmIds(results->listFilm()).isEmpty());
    }

    // ---- genre menu ----

    void genreMenuFetchesOnce()
    {
        // The mark that says the genres are stored and the genres themselves outlast a test, so
        // both are removed to begin as on a first start.
        UserDefaults::remove(JXCategoryFilmView::kSavedKey);
        JXDatabaseHelper::deleteAllCategoryFilm();
        // A refusal leaves the genres unstored.
        QVERIFY(
            m_demo.setFault(QStringLiteral("/content/genres"), QStringLiteral("code"), 1, 0, 0, 5));
        {
            ReplyWatch replies;
            // Each menu in this test is a new object, so what one knows of another can only come
            // through the store.
            JXCategoryFilmView menu(installedSeams(), nullptr);
            menu.setDataForCategory();
            QTRY_COMPARE(requestCount(m_demo, QStringLiteral("/content/genres")), 1);
            QVERIFY(replies.waitFor(QStringLiteral("/content/genres")));
            // The mark may be set only when there is something in the store. Set after a refusal,
            // it would keep the later menus from ever asking.
            QVERIFY(!UserDefaults::boolValue(JXCategoryFilmView::kSavedKey));
            // "All" only, and the line that says the genres could not be loaded.
            QCOMPARE(menu.tableView()->count(), 2);
            // The line about the failure is a row of the list like any other, which is why the
            // count is 2 here and a count above 1 does not by itself mean that genres are there.
            QVERIFY(menu.showsLoadFailure());
        }
        {
            JXCategoryFilmView menu(installedSeams(), nullptr);
            menu.setDataForCategory();
            QTRY_VERIFY(menu.tableView()->count() > 1);
            // The failed request was the first, this is the second. From now on the mark is set.
            QCOMPARE(requestCount(m_demo, QStringLiteral("/content/genres")), 2);
            QVERIFY(UserDefaults::boolValue(JXCategoryFilmView::kSavedKey));
        }
        JXCategoryFilmView menu(installedSeams(), nullptr);
        menu.setDataForCategory();
        // No wait: the third menu is filled from the store within the call. The count of requests
        // stays at 2 below, so it did not ask on the side either.
        QVERIFY(menu.tableView()->count() > 1);
        QTRY_COMPARE(requestCount(m_demo, QStringLiteral("/content/genres")), 2);
    }

    // Genres that fail to load leave "All" and one line saying so (never read as a
    // service without genres), in the interface's language, drawn whole on as many
    // lines as the menu's width takes: the widest and the narrowest phone, and the
    // tablet's popover. The line picks nothing, and opening the menu again asks again.
    void genreMenuSaysWhenGenresFail_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tablet");
        // Both texts are written out rather than looked up. A missing translation would make the
        // looked-up text and the shown text wrong in the same way, and the test would not notice.
        const QString vi = QStringLiteral("Không tải được thể loại. Mở lại menu để thử lại.");
        const QString en
            = QStringLiteral("Could not load the genres. Open the menu again to try again.");
        // Two failures for each of three windows make six rows. The refused request is paired with
        // Vietnamese and the dropped one with English, so both ways to fail and both languages are
        // seen at each size.
        const struct
        {
            const char *name;
            QSize size;
            bool tablet;
        } windows[] = { { "414x736", { 414, 736 }, false },
                        { "320x480", { 320, 480 }, false },
                        { "tablet", { 768, 1024 }, true } };
        for (const auto &window : windows) {
            QTest::addRow("refused, vi, %s", window.name)
                << "code"
                << "vi" << vi << window.size << window.tablet;
            QTest::addRow("connection dropped, en, %s", window.name)
                << "drop"
                << "en" << en << window.size << window.tablet;
        }
    }
    void genreMenuSaysWhenGenresFail()
    {
        QFETCH(QString, fault);
        QFETCH(QString, language);
        QFETCH(QString, line);
        QFETCH(QSize, size);
        QFETCH(bool, tablet);
        // The language is set before the bar and the menu are built, so their texts are in it from
        // the beginning.
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        const auto restore = qScopeGuard([] {
            LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
            restorePhone();
        });
        // Genres left by an earlier test would fill the menu from the store and no request would
        // fail, so they are removed first.
        UserDefaults::remove(JXCategoryFilmView::kSavedKey);
        JXDatabaseHelper::deleteAllCategoryFilm();
        const int before = requestCount(m_demo, QStringLiteral("/content/genres"));
        QVERIFY(m_demo.setFault(QStringLiteral("/content/genres"), fault, 1, 0, 0, 5));
        auto window = makeWindow(size, tablet);
        m_shell.setRootWidget(window.get());
        // Takes the window out of the shell before it is destroyed, also when a check fails half
        // way.
        const auto unsetRoot = qScopeGuard([this] { m_shell.setRootWidget(nullptr); });
        BrowseScreens::install(installedSeams());
        JXNavigationBar *bar
            = showPage(window.get(), pagerScreen(QStringLiteral("charts")))->navigationBar();
        // The tablet opens a popover and the phone a menu that drops from the bar; both end up as
        // the bar's genre view. The cast gives null if something else is open there.
        const auto open = [bar, tablet] {
            if (tablet)
                bar->drawMenuBarIpad();
            else
                bar->drawMenuBar();
            return qobject_cast<JXCategoryFilmView *>(bar->categoryFilmView());
        };

        // The menu deletes itself when it is closed. This pointer becomes null at that moment,
        // which is how the test sees below that it is gone.
        QPointer<JXCategoryFilmView> menu = open();
        QVERIFY(menu);
        QVERIFY(!menu->showsLoadFailure()); // not before the answer
        QTRY_VERIFY(menu->showsLoadFailure());
        // The menu slides in, and its width and the place of its rows are read next, so the
        // movement has to be over.
        QVERIFY(waitForAnimations(window.get()));
        QCOMPARE(menu->width(), tablet ? JXNavigationBar::kPadMenuSize.width() : size.width());
        QListWidget *list = menu->tableView();
        // "All" and the notice: the failure takes nothing away from the menu that could still be
        // of use.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), JXLocalizedString(QStringLiteral("All")));
        QListWidgetItem *notice = list->item(1);
        QCOMPARE(notice->text(), line);
        // Without flags the row can be neither chosen nor reached as an enabled item; it is text
        // in the shape of a row.
        QCOMPARE(notice->flags(), Qt::NoItemFlags);
        // What the row draws: the whole line, in its row, inside the menu.
        QWidget *viewport = list->viewport();
        // The row has to lie wholly in the visible part of the list, so the message can be read
        // without scrolling.
        const QRect row = list->visualItemRect(notice);
        QVERIFY(viewport->rect().contains(row));
        QList<PaintedText> drawn;
        // What was painted is sorted by place: texts that touch the row of "All" are left out, and
        // the rest must be the lines of the notice. Joined together they have to give the whole
        // sentence, each inside the row, none shortened.
        for (const PaintedText &text : paintedTexts(viewport)) {
            if (!text.rect.intersects(list->visualItemRect(list->item(0))))
                drawn << text;
        }
        const QString wrong = drawnWholeFault(drawn, line, row);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        saveScreenshot(window.get(),
                       QStringLiteral("genre-menu-failure-%1-%2x%3")
                           .arg(language)
                           .arg(size.width())
                           .arg(size.height()));
        // Choosing the notice by program must do nothing either: no genre is set and the menu
        // stays open.
        menu->selectRow(1); // nothing to choose there
        QCOMPARE(menu->genredSelected(), QString());
        QVERIFY(bar->isDrawMenuBar());
        menu->goBack();
        QTRY_VERIFY(!menu);
        // On the phone the bar must no longer count the menu as drawn; the tablet is left out of
        // this check.
        QTRY_VERIFY(!bar->isDrawMenuBar() || tablet);

        QPointer<JXCategoryFilmView> reopened = open();
        QVERIFY(reopened);
        // The fault was good for one request. Opening the menu again asks once more, which makes
        // two requests since the count was taken, and now there are more rows than "All" and a
        // notice.
        QTRY_VERIFY(reopened->tableView()->count() > 2);
        QVERIFY(!reopened->showsLoadFailure());
        QCOMPARE(requestCount(m_demo, QStringLiteral("/content/genres")), before + 2);
        // The notice must not remain among the genres after a load that worked.
        for (int at = 0; at < reopened->tableView()->count(); ++at)
            QVERIFY(reopened->tableView()->item(at)->text() != line);
        reopened->goBack();
        QTRY_VERIFY(!reopened);
    }

    // The phone's menu drops to the bottom of the window over the tab bar (which is
    // then out of reach), and goes with its screen when another tab shows; a choice
    // made for a screen out of sight reloads nothing.
    void genreMenuCoversTheTabBar_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("320x480") << QSize(320, 480);
        QTest::newRow("375x667") << QSize(375, 667);
    }

    void genreMenuCoversTheTabBar()
    {
        QFETCH(QSize, size);
        // Vietnamese here and English again at the end; the icons and screens built in between
        // take their texts from this setting.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        auto window = makeWindow(size, false);
        BrowseScreens::install(installedSeams());
        // Only the charts: a home would fill the response cache for later tests.
        JXTabarViewController::setRootFactory([](int index, const AppSeams &seams) {
            // Tabs other than the charts get no screen at all; the tab controller has to cope with
            // null there, and the test later switches to such a tab.
            return index == 1 ? BrowseScreens::rootScreen(index, seams) : nullptr;
        });
        JXTabarViewController root(installedSeams(), window.get());
        // The controller has called the factory while it was being built, so the factory can be
        // taken away at once and does not reach the tests that follow.
        JXTabarViewController::setRootFactory({});
        m_shell.setRootWidget(&root);
        const auto unsetRoot = qScopeGuard([this] { m_shell.setRootWidget(nullptr); });
        root.resize(size);
        root.show();
        root.setTabSelected(1);
        auto *charts = qobject_cast<JXTopChartViewController *>(
            root.navigationControllerAt(1)->topViewController());
        QVERIFY(charts);
        QTRY_VERIFY(charts->getCurrentViewController()
                    && !charts->getCurrentViewController()->isFirstLoading());
        JXNavigationBar *bar = charts->navigationBar();
        QWidget *tabBar = root.findChild<JXTabBarView *>();
        QVERIFY(tabBar && tabBar->isVisible());
        // The place of the tab bar in the coordinates of the whole root, the same in which the
        // menu's place is taken below.
        const QRect tabs(tabBar->mapTo(&root, QPoint(0, 0)), tabBar->size());

        bar->drawMenuBar();
        QPointer<QWidget> menu = bar->categoryFilmView();
        QVERIFY(menu);
        QTRY_VERIFY(qobject_cast<JXCategoryFilmView *>(menu.data())->tableView()->count() > 1);
        QVERIFY(waitForAnimations(&root));
        const QRect shown(menu->mapTo(&root, QPoint(0, 0)), menu->size());
        // A rectangle's bottom is its last line, not the one after it, so a menu that reaches the
        // foot of a root 667 high ends at 666.
        QCOMPARE(shown.bottom(), root.height() - 1);
        // The menu is held shorter than the screen by a fixed gap at least, so something of the
        // screen stays in view around it.
        QVERIFY(shown.height() <= charts->height() - JXNavigationBar::kMenuBottomGap);
        // Where the tab bar was, the picture is the menu's.
        const QImage screen = root.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Both pictures are brought to one format, since images of different formats do not
        // compare as equal even with the same colours. The tab bar's place is moved by the menu's
        // corner to find the same pixels in the picture of the menu alone.
        const QImage list = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect inList = tabs.translated(-shown.topLeft());
        QCOMPARE(screen.copy(tabs), list.copy(inList));
        saveScreenshot(&root,
                       QStringLiteral("genre-menu-%1x%2").arg(size.width()).arg(size.height()));

        // Another tab: the menu goes at once.
        const int asked = requestCount(m_demo, QStringLiteral("/content/top_vote"));
        // The menu must be out of sight when the call returns, either deleted or hidden, as it
        // would otherwise lie over the other tab for a moment. The bar's own record of it may
        // follow a little later.
        root.setTabSelected(0);
        QVERIFY(!menu || !menu->isVisible());
        QTRY_VERIFY(!bar->isDrawMenuBar());
        QTRY_VERIFY(!menu);
        QVERIFY(!bar->overlayView());
        // A choice reaching the hidden screen's bar is dropped.
        bar->didSellectAtIndex(3, QStringLiteral("3"), QStringLiteral("Tâm lý"));
        QVERIFY(settleEvents());
        QCOMPARE(requestCount(m_demo, QStringLiteral("/content/top_vote")), asked);
        // The bar and its pages are both asked: had one of them kept the genre, the charts would
        // show it or load with it when the user comes back.
        QVERIFY(bar->lastGenreId().isEmpty());
        for (JXNewTopChartView *page : charts->viewControllers())
            QVERIFY(page->genreId().isEmpty());
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));
    }

    // "All" and every genre have an icon: the genre's picture when it loads, a
    // picture of our own otherwise; the chosen row carries the check image.
    void genreMenuIcons()
    {
        // Only the three genres written below may be in the store, since rows are addressed by
        // number.
        JXDatabaseHelper::deleteAllCategoryFilm();
        const QString picture = m_demo.url(QStringLiteral("/media/posters/avatar.png")).toString();
        // Three cases in three rows: a picture the service has, no picture at all, and an address
        // on the local disk, which must not be opened and so ends as the placeholder.
        const QList<std::pair<QString, QString>> genres {
            { QStringLiteral("1"), picture },
            { QStringLiteral("2"), QString() },
            { QStringLiteral("3"), QStringLiteral("file:///etc/hostname") },
        };
        for (const auto &[id, thumb] : genres) {
            JXCategoryObject category;
            category.id_category = id;
            category.name = QStringLiteral("Genre ") + id;
            category.name_vi = QStringLiteral("Thể loại ") + id;
            category.thumb = thumb;
            JXDatabaseHelper::saveCategoryFilm(category);
        }
        // With the mark set the menu reads the store and asks the service for no genres; the one
        // download here is the picture.
        UserDefaults::setValue(JXCategoryFilmView::kSavedKey, QStringLiteral("1"));
        JXCategoryFilmView menu(installedSeams(), nullptr);
        menu.resize(320, 400);
        menu.setDataForCategory();
        // Row 0 is "All", so the genre with id 2 stands in row 2, and the count of 4 is "All" and
        // the three genres.
        menu.setGenredSelected(QStringLiteral("2"));
        QCOMPARE(menu.tableView()->count(), 4);
        // The genre without a picture gives the placeholder to compare the others with.
        const QPixmap placeholder = menu.iconAt(2);
        for (int row = 0; row < 4; ++row)
            QVERIFY2(!menu.iconAt(row).isNull(), qPrintable(QString::number(row)));
        QVERIFY(menu.iconAt(0).toImage() != placeholder.toImage());
        // The picture of the first genre arrives later than the row, so its icon starts as the
        // placeholder and is exchanged. "All" has an icon of its own from the start.
        QTRY_VERIFY(menu.iconAt(1).toImage() != placeholder.toImage());
        QVERIFY(waitForNetworkIdle());
        // Compared once the network is quiet: had the local address been loaded, its picture could
        // have arrived by then.
        QCOMPARE(menu.iconAt(3).toImage(), placeholder.toImage());
        QVERIFY(!menu.isMarkedAt(0));
        QVERIFY(menu.isMarkedAt(2));
        menu.show();
        saveScreenshot(&menu, QStringLiteral("genre-menu-icons"));
        // The store and the mark go together. A mark left without genres would make a later menu
        // believe that it has them.
        JXDatabaseHelper::deleteAllCategoryFilm();
        UserDefaults::remove(JXCategoryFilmView::kSavedKey);
    }

    // ---- search ----

    void searchKeepsFiveNewest()
    {
        // Six words are saved to see that the oldest, Alpha, falls out.
        const QStringList words { "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot" };
        for (const QString &word : words) {
            QVERIFY(JXDatabaseHelper::createNewSuggestSearchWithKey(word));
            // Waits until the clock shows a later millisecond, so that no two words are saved at
            // the same time and their order by age is certain.
            QVERIFY(waitForWallClockPast(QDateTime::currentMSecsSinceEpoch()));
        }
        // With nothing typed the newest words are offered, the latest first. Once something is
        // typed it is taken as the beginning of a word without regard to case, so "ec" finds Echo.
        QCOMPARE(SuggestSearchView::suggestionsFor(QString()),
                 QStringList({ "Foxtrot", "Echo", "Delta", "Charlie", "Bravo" }));
        QCOMPARE(SuggestSearchView::suggestionsFor(QStringLiteral("ec")), QStringList { "Echo" });
    }

    void searchKeywordsAreLiteral_data()
    {
        // Each keyword holds a character that means something in an SQL statement or pattern. They
        // have to be stored and found as plain text.
        QTest::addColumn<QString>("keyword");
        QTest::newRow("percent") << "50% off";
        QTest::newRow("underscore") << "a_b";
        QTest::newRow("quote") << "it's";
        QTest::newRow("statement") << "x'); DROP TABLE x; --";
    }

    void searchKeywordsAreLiteral()
    {
        QFETCH(QString, keyword);
        QVERIFY(JXDatabaseHelper::createNewSuggestSearchWithKey(keyword));
        QCOMPARE(SuggestSearchView::suggestionsFor(keyword), QStringList { keyword });
        // The first two characters are searched for. For a_b that is "a_", where a pattern would
        // let the underscore stand for any character and would also match a word such as Alpha;
        // the check below allows only words that begin with those very two characters.
        const QStringList prefixed = SuggestSearchView::suggestionsFor(keyword.left(2));
        QVERIFY(prefixed.contains(keyword));
        for (const QString &word : prefixed)
            QVERIFY(word.startsWith(keyword.left(2), Qt::CaseInsensitive));
    }

    void capitalizesAsTyped_data()
    {
        // The first letter of a word becomes large and the others small: "aNGEL " gives "Angel ".
        // The space at the end stays, as the user may be about to type the next word.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower") << "angel"
                               << "Angel";
        QTest::newRow("mixed") << "aNGEL "
                               << "Angel ";
        QTest::newRow("empty") << ""
                               << "";
    }

    void capitalizesAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Works on text alone; savePicturesToLookAt checks that the field does this while someone
        // types.
        QCOMPARE(JXSearchField::capitalize(typed), shown);
    }

    // ---- home ----

    void homeRows_data()
    {
        // "kind" is the kind of row a collection gets, and "extra" is how much higher the row is
        // as the last one than elsewhere. The height itself is not fixed here, because it depends
        // on the device.
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("ads");
        QTest::addColumn<int>("films");
        QTest::addColumn<bool>("last");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("extra");
        using K = JXFeatureTableView::RowKind;
        QTest::newRow("style 2") << "2" << false << 3 << false << int(K::CategoryBanner) << 0.0;
        QTest::newRow("style 2, last")
            << "2" << false << 3 << true << int(K::CategoryBanner) << 10.0;
        // Two rows with no content differ at the end of the list: with style 1 and the ads flag
        // the last row adds nothing, with style 3 and the flag it still adds 10.
        QTest::newRow("style 1 ads, last") << "1" << true << 3 << true << int(K::Empty) << 0.0;
        QTest::newRow("style 1 films") << "1" << false << 3 << false << int(K::TopFilm) << 0.0;
        QTest::newRow("style 1 films, last")
            << "1" << false << 3 << true << int(K::TopFilm) << 10.0;
        // Style 1 without films gives an empty row, so a title never stands above nothing.
        QTest::newRow("style 1 no films") << "1" << false << 0 << false << int(K::Empty) << 0.0;
        QTest::newRow("style 3 ads, last") << "3" << true << 3 << true << int(K::Empty) << 10.0;
    }

    void homeRows()
    {
        QFETCH(QString, style);
        QFETCH(bool, ads);
        QFETCH(int, films);
        QFETCH(bool, last);
        QFETCH(int, kind);
        QFETCH(double, extra);
        QJsonArray list;
        for (int i = 0; i < films; ++i)
            list.append(QJsonObject { { QStringLiteral("id"), 1000 + i } });
        // Style 2 lists its films directly under "contents"; the other styles wrap them in a group
        // that has a "contents" of its own.
        const QJsonValue contents = style == QLatin1String("2")
            ? QJsonValue(list)
            : QJsonValue(QJsonArray { QJsonObject { { QStringLiteral("contents"), list } } });
        CollectionObject collection(QJsonObject { { QStringLiteral("style"), style },
                                                  { QStringLiteral("ads"), ads ? 1 : 0 },
                                                  { QStringLiteral("contents"), contents } });
        // The same collection for both calls, each with its own copy; they differ in one argument,
        // whether the row is the last.
        CollectionObject plain = collection;
        const auto shape
            = JXFeatureTableView::rowFor(JXGetSizeItemHelper::sharedInstance(), collection, last);
        const auto base
            = JXFeatureTableView::rowFor(JXGetSizeItemHelper::sharedInstance(), plain, false);
        QCOMPARE(int(shape.kind), kind);
        QCOMPARE(shape.height - base.height, extra);
    }

    void homeFailureOffersRetry()
    {
        // Both requests of the home fail. The error shows only when there is nothing stored to
        // show instead, as homeShowsStoredAnswersAtOnce proves from the other side. This test
        // therefore has to run before the ones that fill the response cache.
        auto window = makeWindow({ 375, 667 }, false);
        QVERIFY(m_demo.setFault(QStringLiteral("/content/discover"), QStringLiteral("http500")));
        QVERIFY(m_demo.setFault(QStringLiteral("/content/advertise"), QStringLiteral("http500")));
        JXFeatureTableView home(installedSeams(), window.get());
        home.initDelegateAndDataSource();
        QTRY_VERIFY(home.isShowingError());
        // The service works again before the retry is pressed, and one press has to bring back
        // both the rows and an ordinary view.
        m_demo.reset();
        auto *retry = home.findChild<QPushButton *>(QStringLiteral("retryButton"));
        QVERIFY(retry);
        retry->click();
        QTRY_VERIFY(!home.isShowingError() && !home.isShowingPlaceholder());
    }

    void networkChangeAsksClientInitAgainAndReloads()
    {
        auto window = makeWindow({ 375, 667 }, false);
        JXFeatureTableView home(installedSeams(), window.get());
        home.initDelegateAndDataSource();

        // The cast holds because initTestCase has put this very type in place.
        auto &network = static_cast<FakeReachability &>(Reachability::shared());
        // The start may already have asked for update checks, so the changes are counted from
        // here: one for going offline and one more for coming back.
        const int checks = m_state.updateChecks();
        network.setStatus(Reachability::NotReachable);
        QTRY_COMPARE(m_state.updateChecks(), checks + 1);
        network.setStatus(Reachability::ReachableViaWiFi);
        QTRY_COMPARE(m_state.updateChecks(), checks + 2);
        QTRY_VERIFY(!home.isShowingError() && !home.isShowingPlaceholder());
        // The reload's other calls must not reach the service after the next test's reset.
        QVERIFY(waitForNetworkIdle());
    }

    // Answers that say again what the rows show leave the rows as they are: each build
    // costs the launch its first pictures' time.
    void homeBuildsItsRowsOnlyForChangedAnswers()
    {
        // A home is brought to rest first. Its rows are then compared as objects: what matters is
        // whether the same widgets are still there, not whether they look the same.
        auto window = makeWindow({ 375, 667 }, false);
        JXFeatureTableView home(installedSeams(), window.get());
        home.initDelegateAndDataSource();
        QTRY_VERIFY(!home.isShowingPlaceholder() && home.isBannerResponse()
                    && home.isTopResponse());
        QVERIFY(waitForNetworkIdle());
        // Rows replaced during the load are deleted later by the event loop. They are cleared away
        // now, so that the list below holds what really remains.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Guarded pointers: a row that is deleted turns to null. A plain address could be given
        // out again to a new widget and would then look like the old one.
        QList<QPointer<QWidget>> built;
        for (QWidget *row : home.rows())
            built << row;
        QVERIFY(!built.isEmpty());

        const int reloads = home.reloadCount();
        home.setdataForTableView(); // the stored answers, then the same ones fresh
        // Two reloads are expected, one for the stored answers and one for the fresh ones, so the
        // answers did pass through the code that might build rows.
        QTRY_VERIFY(home.reloadCount() >= reloads + 2);
        QVERIFY(waitForNetworkIdle());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(int(home.rows().size()), int(built.size()));
        // Same widgets in the same places. A rebuilt row would leave a null here and fail the
        // comparison.
        for (qsizetype i = 0; i < built.size(); ++i)
            QCOMPARE(home.rows().at(i), built.at(i).data());
    }

    // Signed in, recents that come after Home was built add their row alone, under the
    // banners: the rows built before stay, and Tab meets the recents between the
    // banners and the first collection.
    void recentsRowComesAlone()
    {
        auto window = makeWindow({ 375, 667 }, false);
        // Recents of earlier tests would give the home its row from the beginning, and there would
        // be no late arrival to watch.
        QVERIFY(JXDatabaseHelper::deleteAllMyRecent());
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
        // As at launch: no recents while the service's review flag is unanswered.
        m_state.setIsReview(true);
        // Undoes the three things set here (flag, user and recents), also when a check ends the
        // test early.
        const auto signOut = qScopeGuard([this] {
            m_state.setIsReview(false);
            JXUserObject::sharedInstance().logoutUser();
            JXDatabaseHelper::deleteAllMyRecent();
        });
        JXFeatureTableView home(installedSeams(), window.get());
        home.setGeometry(window->rect());
        home.show();
        home.initDelegateAndDataSource();
        QTRY_VERIFY(!home.isShowingPlaceholder() && home.isBannerResponse()
                    && home.isTopResponse());
        QVERIFY(waitForNetworkIdle());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The home is finished without the recents row: the flag holds it back although a user is
        // signed in.
        QVERIFY(!home.recentRow());
        QList<QPointer<QWidget>> built;
        for (QWidget *row : home.rows())
            built << row;
        // The banners have to be the first row, and at least two others must follow, since the
        // checks below look at the row after the recents too.
        QVERIFY(built.size() > 2 && built.first() == home.headerView());

        // The item is complete enough to be shown as half watched: a duration, a position within
        // it and the time it was saved.
        auto recent = std::make_shared<JXMyRecentObject>();
        recent->setId_film(QStringLiteral("1001"));
        recent->setDuration(QStringLiteral("2700"));
        recent->setLastDuration(QStringLiteral("1200"));
        recent->setTimeSave(QStringLiteral("1700000000"));
        QVERIFY(JXDatabaseHelper::addOneMyRecentWithEpObject(*recent));
        m_state.setIsReview(false);
        // Asks for the recents alone, as the home does once the flag has been answered; the other
        // rows are not asked for again.
        home.getListRecent();
        QTRY_VERIFY(home.recentRow());
        QVERIFY(waitForNetworkIdle());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(int(home.rows().size()), int(built.size()) + 1);
        QCOMPARE(home.rows().at(1), home.recentRow());
        // The new row takes place 1, so the banners stay at 0 and what was at 1 is now at 2. Each
        // old row has to be the same object as before.
        for (qsizetype i = 0; i < built.size(); ++i)
            QCOMPARE(home.rows().at(i < 1 ? i : i + 1), built.at(i).data());
        QTRY_VERIFY(home.recentRow()->isVisible());
        // The order in the list is not enough: the row must also lie between its neighbours on the
        // screen.
        QVERIFY(home.recentRow()->y() >= home.headerView()->geometry().bottom());
        QVERIFY(home.recentRow()->geometry().bottom() <= home.rows().at(2)->y());

        // The window's Tab stops, in order: which row each one lies in.
        QList<int> order;
        // The focus chain is a ring that leads back to the window, which ends the loop. New
        // widgets join at its end, so a row that is added late has to be moved within it, or Tab
        // would reach it last.
        for (QWidget *w = window->nextInFocusChain(); w != window.get();
             w = w->nextInFocusChain()) {
            // Passes over widgets that Tab does not stop at and those that hand their focus on to
            // another.
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                continue;
            for (int row = 0; row < 3; ++row) {
                if (home.rows().at(row)->isAncestorOf(w) && !order.contains(row))
                    order << row;
            }
        }
        // Banners, recents, first collection: the first stop found in each row decides, and the
        // rows must be met in the order in which they lie.
        QCOMPARE(order, (QList<int> { 0, 1, 2 }));
    }

    void homeAnswersFromCacheThenNetwork()
    {
        auto window = makeWindow({ 375, 667 }, false);
        // The banners the service has, asked for directly and read by the same function the home
        // uses, give the number to expect.
        const QJsonObject banners
            = signedAnswer(QStringLiteral("/content/advertise"),
                           { { QStringLiteral("section"), QStringLiteral("header") },
                             { QStringLiteral("page"), QStringLiteral("discover") },
                             { QStringLiteral("type"), QStringLiteral("banner") } });
        const int expectedBanners
            = int(BrowseHelper::bannersFromAnswer(banners.value(QLatin1String("data"))).size());
        QVERIFY(expectedBanners > 0);
        {
            // The first home fills the cache.
            JXFeatureTableView home(installedSeams(), window.get());
            // Before it is started a home shows its placeholder, whatever is stored.
            QVERIFY(home.isShowingPlaceholder());
            ReplyWatch replies;
            home.initDelegateAndDataSource();
            QTRY_VERIFY(!home.isShowingPlaceholder() && home.isBannerResponse()
                        && home.isTopResponse());
            // One request exactly. The service was reset before this test, so the count can be
            // compared with 1 here and with 2 and 3 further down.
            QTRY_COMPARE(requestCount(m_demo, QStringLiteral("/content/discover")), 1);
            QVERIFY(replies.waitFor(QStringLiteral("/content/discover")));
            // The second home is to find the answers on the disk, so their writing must be
            // finished.
            JXAPICache::waitForPendingWrites();
        }
        JXFeatureTableView home(installedSeams(), window.get());
        ReplyWatch freshReplies;
        home.initDelegateAndDataSource();
        // Cached answers and then fresh ones: at least two reloads, banners never doubled.
        QTRY_VERIFY_WITH_TIMEOUT(home.reloadCount() >= 2, 10000);
        QTRY_COMPARE(requestCount(m_demo, QStringLiteral("/content/discover")), 2);
        QVERIFY(freshReplies.waitFor(QStringLiteral("/content/discover")));
        // The stored banners and the fresh ones are the same, so a list that added where it should
        // replace would have twice as many.
        QCOMPARE(int(home.listBanner().size()), expectedBanners);
        QVERIFY(!home.listTopFilms().isEmpty());
        QVERIFY(!home.isShowingError());
        // Pulling at the top asks for the collections again.
        home.resize(375, 600);
        home.show();
        // Three notches up at the top, where there is nothing left to scroll, add up to a pull
        // that is long enough.
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(100, 100), home.viewport()->mapToGlobal(QPointF(100, 100)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(home.viewport(), &wheel);
        }
        // The wheel's pull ends when the wheel rests, and the release refreshes.
        QTRY_COMPARE(requestCount(m_demo, QStringLiteral("/content/discover")), 3);
        // The sign of the refresh has to go as well, not just the request be made.
        QTRY_VERIFY(!home.isRefreshing());
    }

    // A home built where answers are stored shows them at once, banners included, with
    // no placeholder first, and keeps them when the service is down.
    void homeShowsStoredAnswersAtOnce()
    {
        auto window = makeWindow({ 375, 667 }, false);
        int collections = 0;
        int banners = 0;
        storeHomeAnswers(window.get(), &collections, &banners);
        QVERIFY(collections > 0 && banners > 0);
        // From here on the service fails, so anything the new home shows can have come only from
        // the store.
        QVERIFY(m_demo.setFault(QStringLiteral("/content/discover"), QStringLiteral("http500")));
        QVERIFY(m_demo.setFault(QStringLiteral("/content/advertise"), QStringLiteral("http500")));

        JXFeatureTableView home(installedSeams(), window.get());
        home.initDelegateAndDataSource();
        // Before any answer: the stored rows, the banner row first.
        QVERIFY(!home.isShowingPlaceholder());
        // The two flags speak of the service's answers, which are not in yet. The rows are there
        // nevertheless, so they came from the store within the call before.
        QVERIFY(!home.isBannerResponse() && !home.isTopResponse());
        QCOMPARE(int(home.listTopFilms().size()), collections);
        QCOMPARE(int(home.listBanner().size()), banners);
        // Taking the first row by value gives null for an empty list instead of stopping the
        // program, and the comparison then fails in the ordinary way.
        QVERIFY(home.headerView() && home.rows().value(0) == home.headerView());
        // A failed answer counts as an answer for these flags. After both failures the stored rows
        // must stand unchanged and no error may cover them.
        QTRY_VERIFY(home.isBannerResponse() && home.isTopResponse());
        QVERIFY(waitForNetworkIdle());
        QVERIFY(!home.isShowingError());
        QCOMPARE(int(home.listTopFilms().size()), collections);
        QCOMPARE(int(home.listBanner().size()), banners);
    }

    // In the window with its bars, Home's first paint has the rows down to the window's
    // foot and no more; the rest come right after it: once settled, every collection's
    // row under the banners, in order and one under another, the information row last,
    // and Tab meets them in that order.
    void homeBuildsTheRowsBelowTheWindowAfterItsFirstPaint()
    {
        // The first home fills the store so that the one under test is built at once; otherwise
        // the first paint would show a placeholder and no rows to count.
        auto window = makeWindow({ 375, 667 }, false);
        int stored = 0;
        storeHomeAnswers(window.get(), &stored);
        QVERIFY(stored > 0);
        JXFeatureViewController *home = showHomeInTabs(window.get());
        QVERIFY(home && home->tableView());
        JXFeatureTableView *table = home->tableView();
        // The collections that should have a row, in order. A collection whose kind is Empty gets
        // none, so the plain number of collections would be too high. The last one is named as
        // such, as the table does when it builds.
        const auto collectionRows = [table] {
            QList<std::shared_ptr<CollectionObject>> shown;
            for (qsizetype i = 0; i < table->listTopFilms().size(); ++i) {
                const auto &entry = table->listTopFilms().at(i);
                const bool last = i == table->listTopFilms().size() - 1;
                if (JXFeatureTableView::rowFor(JXGetSizeItemHelper::sharedInstance(), *entry, last)
                        .kind
                    != JXFeatureTableView::RowKind::Empty)
                    shown << entry;
            }
            return shown;
        };
        // Built from the stored answers and not painted yet.
        QVERIFY(!table->isShowingPlaceholder() && table->headerView());
        // The banners, one row for each collection shown and the information row at the end. There
        // must be more than four, or all of them might fit into the window and nothing would be
        // left for later.
        const qsizetype all = 1 + collectionRows().size() + 1;
        QVERIFY(all > 4);
        QVERIFY2(table->rows().size() < all, qPrintable(QString::number(table->rows().size())));
        // The heights added up have to reach the foot of the visible part, so that the first paint
        // has no empty space below the rows.
        int reach = 0;
        for (QWidget *row : table->rows())
            reach += row->height();
        QVERIFY(reach >= table->viewport()->height());

        QVERIFY(waitForNetworkIdle());
        // No scrolling or other input happens in between: the missing rows come by themselves.
        QTRY_COMPARE(table->rows().size(), 1 + collectionRows().size() + 1);
        QVERIFY(settleEvents());
        const QList<QWidget *> rows = table->rows();
        QCOMPARE(rows.first(), table->headerView());
        QVERIFY(qobject_cast<JXFeatureInfoTableViewCell *>(rows.last()));
        const auto collections = collectionRows();
        // Row 0 is the banners, so collection i stands in row i + 1; the titles prove that the
        // late rows came in the right order.
        for (qsizetype i = 0; i < collections.size(); ++i) {
            auto *row = qobject_cast<JXFeatureTopFilmTableViewCell *>(rows.at(i + 1));
            QVERIFY(row);
            QCOMPARE(row->labelTitle()->text(), collections.at(i)->getCollectionName());
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QTRY_VERIFY(rows.at(i)->isVisible());
            // A rectangle's bottom is its last line, so the next row begins one below it: neither
            // a gap nor an overlap is allowed.
            if (i > 0)
                QCOMPARE(rows.at(i)->y(), rows.at(i - 1)->geometry().bottom() + 1);
        }
        // The window's Tab stops, in order: which row each one lies in.
        QList<qsizetype> order;
        for (QWidget *w = window->nextInFocusChain(); w != window.get();
             w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isVisible())
                continue;
            for (qsizetype row = 0; row < rows.size(); ++row) {
                if (rows.at(row)->isAncestorOf(w) && !order.contains(row))
                    order << row;
            }
        }
        // More rows with a stop than there are collections, in rising order, and the last of them
        // is the information row.
        QVERIFY(order.size() > collections.size());
        QVERIFY(std::is_sorted(order.begin(), order.end()));
        QCOMPARE(order.last(), rows.size() - 1);
        saveScreenshot(window.get(), QStringLiteral("home-settled"));
    }

    // Pulling the home down shows the refresh header in the gap over the rows: "Pull
    // down to refresh", past the threshold "Release to refresh", on release "Loading"
    // until the answers are in, and the time of the last update.
    void homePullShowsTheRefreshHeader_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("vi") << "vi";
        QTest::newRow("en") << "en";
    }

    void homePullShowsTheRefreshHeader()
    {
        // The whole pull is made by mouse events in three stages, short of the threshold, past it
        // and released, and the header's words are checked at each.
        QFETCH(QString, language);
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        auto window = makeWindow({ 375, 667 }, false);
        JXFeatureTableView home(installedSeams(), window.get());
        home.resize(375, 600);
        home.show();
        home.initDelegateAndDataSource();
        QTRY_VERIFY(!home.isShowingPlaceholder() && home.isBannerResponse()
                    && home.isTopResponse());
        BaseRefreshTableHeaderView *header = home.refreshHeaderView();
        QVERIFY(header);
        QVERIFY(!header->isVisible());

        const QPoint start(180, 40);
        // The press goes to the widget that lies under the pointer, as with a real one, so the
        // pull has to work through the rows and not only on bare background.
        QWidget *target = home.viewport()->childAt(start);
        if (!target)
            target = home.viewport();
        // The pointer's place on the screen: the rows move down under it while pulled.
        const QPoint origin = home.viewport()->mapToGlobal(start);
        // Gives an event at a distance below the start. The global place follows from the start
        // alone, while the local one is worked out anew each time, because the target moves down
        // with the rows during the pull. A fixed local place would make the pull feed on itself.
        const auto drag = [&](QEvent::Type type, int dy) {
            const QPointF global = origin + QPoint(0, dy);
            const QPointF local = target->mapFromGlobal(global);
            QMouseEvent event(type, local, global, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        // The pull is made in two moves, as a hand would make it, and ends 80 below the press.
        drag(QEvent::MouseButtonPress, 0);
        drag(QEvent::MouseMove, 20);
        drag(QEvent::MouseMove, 80);
        QVERIFY(header->isVisible());
        // The gap opens at half the speed of the hand: 80 pulled gives 40.
        QCOMPARE(home.contentInsetTop(), 40);
        QCOMPARE(header->statusLabel()->text(),
                 JXLocalizedString(QStringLiteral("Pull down to refresh...")));
        // The text ends in a time that changes, so only the part in front of the placeholder is
        // compared.
        const QString updated = JXLocalizedString(QStringLiteral("Last Updated: %1"));
        QVERIFY(header->lastUpdatedLabel()->text().startsWith(
            updated.left(updated.indexOf(QLatin1Char('%')))));
        // The header's words show in the gap.
        const QImage pulled = home.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage words = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The header stands with its foot on the first row, so a gap of 40 shows its lowest 40
        // lines. The same strip is cut from the picture of the header alone.
        const int gap = home.contentInsetTop();
        // Nearly every pixel alike: the header's arrow and clock may move a few between
        // the two grabs on a busy machine.
        const QImage shown = pulled.copy(0, 0, home.width(), gap);
        const QImage expected = words.copy(0, words.height() - gap, home.width(), gap);
        QCOMPARE(shown.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != expected.pixel(x, y);
        // At most one pixel in fifty may differ: of 375 × 40 = 15,000 that is 300. A missing or
        // shifted text would be well above it.
        QVERIFY2(differing <= shown.width() * shown.height() / 50,
                 qPrintable(QString::number(differing)));
        saveScreenshot(&home, QStringLiteral("home-pull-") + language);

        // Far past the threshold: the words change while the button is still held, so the user
        // knows what a release will do.
        drag(QEvent::MouseMove, 200);
        QCOMPARE(header->statusLabel()->text(),
                 JXLocalizedString(QStringLiteral("Release to refresh...")));
        saveScreenshot(&home, QStringLiteral("home-release-") + language);
        const int asked = requestCount(m_demo, QStringLiteral("/content/discover"));
        drag(QEvent::MouseButtonRelease, 200);
        // The refresh starts with the release itself, and the header says so before any answer can
        // have come.
        QVERIFY(home.isRefreshing());
        QCOMPARE(header->statusLabel()->text(), JXLocalizedString(QStringLiteral("Loading...")));
        saveScreenshot(&home, QStringLiteral("home-loading-") + language);
        QTRY_VERIFY(requestCount(m_demo, QStringLiteral("/content/discover")) > asked);
        QTRY_VERIFY(!home.isRefreshing());
        QCOMPARE(header->statusLabel()->text(),
                 JXLocalizedString(QStringLiteral("Pull down to refresh...")));
        // The gap closes with a movement, so its end is awaited; then the header must be hidden
        // again and not lie unseen behind the rows.
        QTRY_COMPARE(home.contentInsetTop(), 0);
        QVERIFY(!header->isVisible());
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));
    }

    // The charts' and Movies' bars at every phone size: the genre button draws the
    // chosen genre's name whole (on two lines where one does not fit), every genre of
    // the service in both languages, clear of the segment pills, which stay inside the
    // window and draw their titles whole; the name follows a language change, and no
    // stray title covers the pills.
    void chosenGenreShowsWhole_data()
    {
        // Two screens at three sizes give six rows, each of which goes through every genre in both
        // languages.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        for (const char *kind : { "charts", "movies" }) {
            for (const QSize size : { QSize(320, 480), QSize(375, 667), QSize(414, 736) })
                QTest::addRow("%s, %dx%d", kind, size.width(), size.height())
                    << QString::fromLatin1(kind) << size;
        }
    }

    void chosenGenreShowsWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        LocalizationSystem &language = LocalizationSystem::sharedLocalSystem();
        // Setting the language changes what texts are looked up; the notification makes the
        // screens that are already there fetch theirs again. Both are needed, in this order.
        const auto switchTo = [&language](const QString &code) {
            language.setLanguage(code);
            NotificationManager::postWhenDidChangeLanguageWithObject({});
        };
        switchTo(QStringLiteral("vi"));
        const auto restore = qScopeGuard([&] { switchTo(QStringLiteral("en")); });
        // The service's genres, in the store as the menu keeps them.
        const QJsonArray genres = signedAnswer(QStringLiteral("/content/genres"))
                                      .value(QLatin1String("data"))
                                      .toArray();
        QVERIFY(genres.size() >= 12);
        {
            // A menu is opened for a moment to have the genres loaded and stored the way the
            // program does it. The bar looks up the chosen genre there when the language changes.
            JXCategoryFilmView menu(installedSeams(), nullptr);
            menu.setDataForCategory();
            QTRY_COMPARE(menu.listCategory().size(), genres.size());
        }
        auto window = makeWindow(size, false);
        BrowseScreens::install(installedSeams());
        JXTopChartViewController *screen = showPage(window.get(), pagerScreen(kind));
        JXNavigationBar *bar = screen->navigationBar();
        JXBarButton *button = bar->buttonLeft();
        // Returns the first thing that is wrong with the bar, or nothing. All places are taken in
        // the bar's coordinates, since the button and the pills have different parents.
        const auto fault = [&](const QString &name) -> QString {
            if (bar->title()->isVisible())
                return QStringLiteral("the title shows over the pills");
            const QRect buttonBox(button->mapTo(bar, QPoint(0, 0)), button->size());
            QList<QRect> pills;
            // The pills are gone through from left to right: each must begin after the end of the
            // one before, the first after the genre button. So overlaps and a wrong order are
            // found by the same test, as is a pill that runs out of the window.
            int previousRight = buttonBox.right();
            for (JXSegmentButton *pill : screen->segmentView()->listButtons()) {
                const QRect box(pill->mapTo(bar, QPoint(0, 0)), pill->size());
                if (box.left() <= previousRight || box.right() >= size.width())
                    return QStringLiteral("the pill \"%1\" is out of place").arg(pill->text());
                previousRight = box.right();
                pills << box;
                const QString pillFault
                    = drawnWholeFault(paintedTexts(pill), pill->text(), pill->rect());
                if (!pillFault.isEmpty())
                    return pillFault;
            }
            // The lines are those really painted, with their places. A name may take two of them,
            // and joined by a space they must give the name again.
            const QList<PaintedText> lines = paintedTexts(button);
            if (const QString wrong = drawnWholeFault(lines, name, button->rect());
                !wrong.isEmpty())
                return wrong;
            // The button's box being clear of the pills is not quite enough: painting may go
            // beyond what was meant, so each line is moved into the bar's coordinates and compared
            // with the pills.
            for (const PaintedText &line : lines) {
                for (const QRect &pill : std::as_const(pills)) {
                    if (line.rect.translated(buttonBox.topLeft()).intersects(pill))
                        return QStringLiteral("\"%1\" lies over a pill").arg(line.text);
                }
            }
            return {};
        };
        // Puts the name and the language into the message, since one data row makes dozens of
        // these checks.
        const auto check = [&](const QString &name) {
            const QString wrong = fault(name);
            QVERIFY2(
                wrong.isEmpty(),
                qPrintable(QStringLiteral("%1 (%2): %3").arg(name, language.getLanguage(), wrong)));
        };
        // The text for Movies has a space on each side and a translation of its own. The spaces
        // are not part of what must be drawn, so it is trimmed for the check.
        const auto genresTitle = [&kind] {
            return JXLocalizedString(kind == QLatin1String("movies") ? QStringLiteral(" Genres ")
                                                                     : QStringLiteral("Genres"));
        };
        check(genresTitle().trimmed());

        // Remembers the last genre of the first language, so that after the switch the button can
        // be checked before a new one is chosen. In the first round it is empty and the check is
        // left out.
        QString lastId;
        for (const QString &code : { QStringLiteral("vi"), QStringLiteral("en") }) {
            switchTo(code);
            // The genre chosen before the switch, in the new language.
            if (!lastId.isEmpty()) {
                const auto chosen = JXDatabaseHelper::getOneCategoryWithId(lastId);
                QVERIFY(chosen);
                check(JXCategoryFilmView::nameOf(*chosen));
            }
            // Row 0 of the menu is "All", so row 1 is the first genre in the service's list.
            for (int row = 1; row <= genres.size(); ++row) {
                const QJsonObject genre = genres.at(row - 1).toObject();
                lastId = JXAPIEngineer::textForm(genre.value(QLatin1String("id")).toVariant());
                const QString name
                    = genre.value(QLatin1String(code == QLatin1String("vi") ? "name_vi" : "name"))
                          .toString();
                bar->didSellectAtIndex(row, lastId, name);
                // The button's text is awaited, and then its drawing is checked with the name it
                // now has.
                QTRY_COMPARE(button->text(), name);
                check(name);
                // One name, a long one of several words, is saved as a picture in each language.
                if (name == QStringLiteral("Khoa học viễn tưởng")
                    || name == QStringLiteral("Science fiction"))
                    saveScreenshot(window.get(),
                                   QStringLiteral("genre-button-%1-%2-%3x%4")
                                       .arg(kind, code)
                                       .arg(size.width())
                                       .arg(size.height()));
            }
        }
        // An empty id stands for "All". The button then goes back to the title of the menu and
        // does not show the word "All" that is passed along.
        bar->didSellectAtIndex(0, QString(), QStringLiteral("All"));
        QTRY_COMPARE(button->text(), genresTitle());
        check(genresTitle().trimmed());
    }

    // Tablet: the window's first activation leaves the search field alone (so the
    // first click reaches the tab bar), a tab change leaves the search with its
    // suggestions, and after a turn the home title sits in the middle of the bar.
    void tabletSearchFieldAndTitle()
    {
        // The tablet has its search field in the bar all the time, so an activated window could
        // easily hand it the focus, and the suggestions would open unasked.
        auto window = makeWindow({ 768, 1024 }, true);
        BrowseScreens::install(installedSeams());
        JXTabarViewController::setRootFactory(&BrowseScreens::rootScreen);
        auto *root = new JXTabarViewController(installedSeams(), window.get());
        root->resize(window->size());
        root->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), TestTime::ms(5000)));
        auto *home = qobject_cast<JXFeatureViewController *>(
            root->navigationControllerAt(0)->topViewController());
        QVERIFY(home && home->navigationBar());
        QVERIFY(settleEvents());
        // Checked after events have settled, since the focus of a new window may be given a little
        // later than its activation.
        QVERIFY(QApplication::focusWidget() != home->navigationBar()->searchText());
        QVERIFY(!JXSearchField::currentSuggestView());

        QTRY_VERIFY(home->navigationBar()->searchText()->isVisible());
        // A real click does open the suggestions, so their absence before was not for want of a
        // working field.
        QTest::mouseClick(home->navigationBar()->searchText(), Qt::LeftButton);
        QTRY_VERIFY(JXSearchField::currentSuggestView());
        // Leaving the tab closes them; coming back must not open them again, although the field
        // had the focus when it was left.
        root->setTabSelected(1);
        QTRY_VERIFY(!JXSearchField::currentSuggestView());
        root->setTabSelected(0);
        QVERIFY(settleEvents());
        QVERIFY(!JXSearchField::currentSuggestView());

        window->resize(1024, 768);
        root->resize(window->size());
        JXNavigationBar *bar = home->navigationBar();
        QTRY_COMPARE(bar->width(), 1024);
        // At 1024 the middle is 512. A pixel either way is allowed for rounding when the title's
        // width is odd.
        QTRY_VERIFY(qAbs(bar->title()->geometry().center().x() - bar->width() / 2) <= 1);
        saveScreenshot(window.get(), QStringLiteral("tablet-turned-home"));
    }

    // ---- the bar and the grid follow every change ----

    // A language change gives each screen the bar it would get opened fresh: the genre
    // button of the charts names "Genres" in the new language, while the back arrow of
    // the search and collection screens carries no text; the search keeps its title,
    // the collection takes the service's name of it in the new language.
    void barFollowsTheLanguage_data()
    {
        // The lists hold the Vietnamese text first and the English one second, and the test picks
        // one by number. An empty list of titles means that the title is not part of that row.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("left"); // vi, en
        QTest::addColumn<QStringList>("title"); // vi, en; none: not looked at
        QTest::newRow("top chart")
            << "charts" << QStringList { "Thể loại", "Genres" } << QStringList();
        QTest::newRow("movies") << "movies" << QStringList { "Thể loại", "Genres" }
                                << QStringList();
        QTest::newRow("search") << "search" << QStringList { "", "" }
                                << QStringList { "Storm", "Storm" };
        QTest::newRow("collection")
            << "collection" << QStringList { "", "" } << QStringList { "Hoạt hình", "Animation" };
    }

    void barFollowsTheLanguage()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, left);
        QFETCH(QStringList, title);
        LocalizationSystem &language = LocalizationSystem::sharedLocalSystem();
        // As in chosenGenreShowsWhole: the new language first, then the notice to the screens that
        // are showing.
        const auto switchTo = [&language](const char *code) {
            language.setLanguage(QString::fromLatin1(code));
            NotificationManager::postWhenDidChangeLanguageWithObject({});
        };
        switchTo("vi");
        auto guard = qScopeGuard([&] { switchTo("en"); });
        auto window = makeWindow({ 375, 667 }, false);
        JXTopChartViewController *screen = showPage(window.get(), pagerScreen(kind));
        JXNavigationBar *bar = screen->navigationBar();
        // The button is compared at once, the title with a wait, because the collection's name in
        // the new language comes from the service. Spaces around the button's text are left out of
        // the comparison.
        const auto check = [&](int in) {
            QCOMPARE(bar->buttonLeft()->text().trimmed(), left.at(in));
            if (!title.isEmpty())
                QTRY_COMPARE(bar->title()->text(), title.at(in));
            // A back arrow keeps the width of a back arrow.
            if (left.at(in).isEmpty())
                QCOMPARE(bar->buttonLeft()->width(), JXNavigationBar::kButtonSize);
        };
        // Vietnamese, English and Vietnamese again: the way back shows that the bar did not just
        // change once or keep a text of the first switch.
        check(0);
        switchTo("en");
        check(1);
        switchTo("vi");
        check(0);
    }

    // The tablet's search box of the charts and Movies shows in landscape only, however
    // often the tablet turns; the search screen keeps it in both turns, the collection
    // never shows it. Where it shows, it lies clear of the segment strip.
    void tabletSearchBoxFollowsTheTurn_data()
    {
        // The two columns say whether the box is visible lying down and standing up.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("portrait");
        QTest::newRow("top chart") << "charts" << true << false;
        QTest::newRow("movies") << "movies" << true << false;
        QTest::newRow("search") << "search" << true << true;
        QTest::newRow("collection") << "collection" << false << false;
    }

    void tabletSearchBoxFollowsTheTurn()
    {
        QFETCH(QString, kind);
        QFETCH(bool, landscape);
        QFETCH(bool, portrait);
        auto window = makeWindow({ 1024, 768 }, true);
        auto restore = qScopeGuard(&restorePhone);
        JXTopChartViewController *screen = showPage(window.get(), pagerScreen(kind));
        JXNavigationBar *bar = screen->navigationBar();
        // A turn has three parts here: the profile learns the new size, the window takes it and
        // the screen is laid out in it. The profile comes first, so that the layout already reads
        // the new size. The bar's width then tells that it has followed.
        const auto turnTo = [&](const QSize &size) {
            DeviceProfile::setWindowSize(size);
            window->resize(size);
            screen->setGeometry(window->rect());
            QTRY_COMPARE(bar->width(), size.width());
        };
        const auto check = [&](bool shown) {
            QCOMPARE(bar->viewSearch()->isVisible(), shown);
            // Where the box is hidden, or the screen has no visible strip, there is nothing it
            // could cover, and the comparison with the pills is left out.
            if (!shown || !screen->segmentView() || !screen->segmentView()->isVisible())
                return;
            const QRect box = bar->viewSearch()->geometry();
            for (JXSegmentButton *pill : screen->segmentView()->listButtons()) {
                const QRect place(pill->mapTo(bar, QPoint(0, 0)), pill->size());
                QVERIFY2(!pill->isVisible() || !place.intersects(box), qPrintable(pill->text()));
            }
        };
        // Each position is visited twice, so a box that is hidden on the first turn and never
        // comes back would be found.
        check(landscape);
        turnTo({ 768, 1024 });
        check(portrait);
        turnTo({ 1024, 768 });
        check(landscape);
        turnTo({ 768, 1024 });
        check(portrait);
    }

    // A poster grid holds as many columns as its width holds between its insets (8 on
    // the phone, 10 on the tablet) with a point between them, and its full rows reach
    // from inset to inset; a turn of the tablet gives it the columns of the new width.
    void gridFillsItsWidth_data()
    {
        // The expected number of columns for each window, counted in the test from the cells
        // themselves.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("columns");
        QTest::newRow("320x480") << QSize(320, 480) << false << 3;
        QTest::newRow("375x667") << QSize(375, 667) << false << 3;
        QTest::newRow("414x736") << QSize(414, 736) << false << 3;
        QTest::newRow("tablet portrait") << QSize(768, 1024) << true << 5;
        QTest::newRow("tablet landscape") << QSize(1024, 768) << true << 6;
    }

    void gridFillsItsWidth()
    {
        QFETCH(QSize, size);
        QFETCH(bool, tablet);
        QFETCH(int, columns);
        auto window = makeWindow(size, tablet);
        auto restore = qScopeGuard(&restorePhone);
        auto *page = showPage(window.get(), new JXNewTopChartView(installedSeams()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isFirstLoading(), 30000);
        // Checks the first row by the places of its cells: how many stand at the same height,
        // where the first begins, where the last ends and where the next row starts.
        const auto checkRow = [page](int expected, int inset) {
            BaseCollectionView *grid = page->collectionView();
            const auto cell = [&](int row) {
                return grid->visualRect(page->controller()->indexForIndexPath({ 1, row }));
            };
            // The first row must be full and have a successor, otherwise neither its right end nor
            // the space below it could be judged.
            QVERIFY(page->listFilm().size() > expected);
            // Laid out (late on a busy machine): until then every cell stands at the top.
            QTRY_VERIFY_WITH_TIMEOUT(cell(0).width() > 0 && cell(expected).top() > cell(0).top(),
                                     10000);
            // Counts on as long as the cells stand at the height of the first one; the first that
            // is lower begins the second row.
            int shown = 1;
            while (shown < page->listFilm().size() && cell(shown).top() == cell(0).top())
                ++shown;
            QCOMPARE(shown, expected);
            QCOMPARE(cell(0).size(), page->sizeCell().toSize());
            QCOMPARE(cell(0).left(), inset);
            // With an inset of 8 on a phone 375 wide, 359 are left; three cells and two gaps of 1
            // make cells of 119, and the last one ends at 367, which is 8 before the edge. One
            // pixel is allowed for widths that do not divide evenly.
            QVERIFY2(qAbs(cell(expected - 1).right() + 1 + inset - grid->viewport()->width()) <= 1,
                     qPrintable(QString::number(cell(expected - 1).right())));
            // The next row starts under the first, a line's spacing below.
            QCOMPARE(cell(expected).topLeft(), QPoint(inset, cell(0).bottom() + 1 + 5));
        };
        checkRow(columns, tablet ? 10 : 8);
        if (!tablet)
            return;
        // The tablet is turned by exchanging its sides, with the same order of steps as elsewhere:
        // profile, window, page.
        DeviceProfile::setWindowSize(size.transposed());
        window->resize(size.transposed());
        page->setGeometry(window->rect());
        QTRY_COMPARE(page->collectionView()->viewport()->width(), size.height());
        // The size is the one before the turn: a tablet that began lying down now stands and has 5
        // columns, the other has 6.
        checkRow(size.width() > size.height() ? 5 : 6, 10);
    }

    // The Movies pages' single banner is a carousel item as wide as the carousel
    // less 40 (the tablet's banner width there), not a banner-sized strip.
    void gridBannerIsACarouselItem_data()
    {
        // Both devices, because the width of the item follows a different rule on each.
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }

    void gridBannerIsACarouselItem()
    {
        QFETCH(bool, tablet);
        auto window = makeWindow(tablet ? QSize(768, 1024) : QSize(375, 667), tablet);
        auto restore = qScopeGuard(&restorePhone);
        auto *page = showPage(window.get(), new JXMovieMovieView(installedSeams()));
        // The list and the banners come by separate requests, so both are awaited.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isFirstLoading() && !page->listBanner().isEmpty(), 30000);
        JXICarouseView *carousel = page->carousel();
        QCOMPARE(carousel->listItems().size(), 1);
        QTRY_VERIFY(carousel->isVisible());
        QVERIFY(carousel->isCarousel());
        // The carousel is as wide as the grid's header and not as its one banner; the banner lies
        // inside it.
        QCOMPARE(carousel->width(), page->collectionView()->headerWidth());
        QCOMPARE(carousel->itemWidth(), tablet ? 550.0 : carousel->width() - 40.0);
        // A tap anywhere on it opens the banner; it never slides away from itself.
        QCOMPARE(carousel->itemIndexAt(QPointF(carousel->width() / 2.0, 20)), 0);
        // Asks for a step as the timer would. With a single banner there is nowhere to go, and the
        // index stays at 0.
        carousel->autoScrollCarousel();
        QCOMPARE(carousel->currentItemIndex(), 0);
        saveScreenshot(window.get(),
                       QStringLiteral("grid-single-banner-%1").arg(tablet ? "tablet" : "phone"));
    }

    // Home's rows take the heights of the window they show in, also after a turn of
    // the tablet or a new phone size: a row of films is 335 high in landscape, 310 in
    // portrait; 244 on the 667 phone, 210 on the 480 one.
    void homeRowsFollowTheWindow_data()
    {
        // The heights are written out, so a change to the table of sizes shows up here and has to
        // be made on purpose.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("after");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("heightBefore");
        QTest::addColumn<int>("heightAfter");
        QTest::newRow("tablet turned")
            << QSize(1024, 768) << QSize(768, 1024) << true << 335 << 310;
        QTest::newRow("phone smaller") << QSize(375, 667) << QSize(320, 480) << false << 244 << 210;
    }

    void homeRowsFollowTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, after);
        QFETCH(bool, tablet);
        QFETCH(int, heightBefore);
        QFETCH(int, heightAfter);
        auto window = makeWindow(size, tablet);
        auto restore = qScopeGuard(&restorePhone);
        auto *home = showPage(window.get(), new JXFeatureViewController(installedSeams()));
        QTRY_VERIFY_WITH_TIMEOUT(home->tableView() && !home->tableView()->isShowingPlaceholder()
                                     && !home->tableView()->listTopFilms().isEmpty(),
                                 30000);
        // Finds the first row that shows films, since the banners and perhaps others stand before
        // it. It is looked for anew at each call, because a change of size may replace the rows.
        const auto firstFilmRow = [home]() -> QWidget * {
            for (QWidget *row : home->tableView()->rows()) {
                if (qobject_cast<JXFeatureTopFilmTableViewCell *>(row))
                    return row;
            }
            return nullptr;
        };
        QTRY_VERIFY(firstFilmRow());
        QCOMPARE(firstFilmRow()->height(), heightBefore);
        // Profile, window and screen change in this order; the row's new height is awaited, as the
        // table may follow only with the next events.
        DeviceProfile::setWindowSize(after);
        window->resize(after);
        home->setGeometry(window->rect());
        QTRY_COMPARE(firstFilmRow()->height(), heightAfter);
    }

    // After a language change the home asks again, so the rows carry the titles of
    // the new language, and the search field speaks it too.
    void languageChangeRetitlesTheHome()
    {
        // Starts in Vietnamese, so that the switch leads to English and leaves the language in
        // which the run began.
        LocalizationSystem &language = LocalizationSystem::sharedLocalSystem();
        language.setLanguage(QStringLiteral("vi"));
        NotificationManager::postWhenDidChangeLanguageWithObject({});
        auto window = makeWindow({ 375, 667 }, false);
        JXFeatureViewController *home = showHomeInTabs(window.get());
        QVERIFY(home);
        // The title of the first collection, or nothing while there is none to read. The empty
        // text lets the wait below go on instead of reading from an empty list.
        const auto firstRow = [home] {
            const JXFeatureTableView *table = home->tableView();
            return table && !table->isShowingPlaceholder() && !table->listTopFilms().isEmpty()
                ? table->listTopFilms().first()->getCollectionName()
                : QString();
        };
        // The titles are part of the service's answer. No text of the program could turn one into
        // the other, so the new title proves that the home has asked again.
        QTRY_COMPARE_WITH_TIMEOUT(firstRow(), QStringLiteral("Phim mới cập nhật"), 10000);
        QCOMPARE(home->navigationBar()->searchText()->placeholderText(),
                 QStringLiteral("Tìm kiếm"));
        language.setLanguage(QStringLiteral("en"));
        NotificationManager::postWhenDidChangeLanguageWithObject({});
        QTRY_COMPARE_WITH_TIMEOUT(firstRow(), QStringLiteral("New releases"), 10000);
        QCOMPARE(home->navigationBar()->searchText()->placeholderText(), QStringLiteral("Search"));
    }

    // The fan-page button hands only web pages to the browser, as every other link does.
    void fanPageOpensOnlyWebPages_data()
    {
        // A page opens only with http or https and a host: the row "no host" has the right scheme
        // and is refused all the same.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://fan.example/vod" << true;
        QTest::newRow("http") << "http://fan.example/vod" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("none") << "" << false;
    }

    void fanPageOpensOnlyWebPages()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        const QString key = QStringLiteral("app/fan_page_url");
        QString shipped;
        {
            // The block closes the settings before they are read again: the object writes its
            // changes to the file when it goes, and reload must find them there.
            QSettings config(m_demo.configPath(), QSettings::IniFormat);
            shipped = config.value(key).toString();
            config.setValue(key, address);
        }
        AppConfig::reload();
        // Made before the cell, which is given the navigator that is current when it is built. Its
        // record tells what would have gone to the browser.
        RecordingNavigator navigator;
        {
            JXFeatureInfoTableViewCell cell(Navigator::current());
            cell.resize(320, 100);
            cell.show();
            QCOMPARE(cell.btnShare()->isVisible(), opens);
            // The button is clicked even when it is hidden, since a click made by program still
            // reaches it. Nothing may be opened then either, so hiding the button is not the only
            // guard.
            cell.btnShare()->click();
        }
        QCOMPARE(navigator.requests(),
                 opens ? QStringList { QStringLiteral("browser:") + address } : QStringList {});
        {
            // The shipped address goes back into the file and is read in again; the tests that
            // follow expect it there.
            QSettings config(m_demo.configPath(), QSettings::IniFormat);
            config.setValue(key, shipped);
        }
        AppConfig::reload();
    }

    // The settings the program ships with name a fan page, so the button shows.
    void fanPageShowsWithTheShippedSettings()
    {
        // Reads the settings as they are after the test above has put them back, so that restoring
        // is needed for this one to hold.
        JXFeatureInfoTableViewCell cell(Navigator::current());
        cell.resize(320, 100);
        cell.show();
        QVERIFY(cell.btnShare()->isVisible());
    }

    // The home's text buttons from the keyboard: Tab reaches each in turn and draws
    // the orange mark on it, a focus that came otherwise draws none, Return presses it.
    void homeButtonsFromTheKeyboard()
    {
        // The buttons are tried in a window of their own, with a plain text field in front as a
        // known place to start from.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        RecordingNavigator navigator;
        const ScopedNavigator installed(&navigator);
        auto window = makeWindow({ 375, 667 }, false);
        auto *layout = new QVBoxLayout(window.get());
        auto *field = new QLineEdit(window.get());
        auto *row = new JXFeatureTopFilmTableViewCell(
            installedSeams(), JXFeatureStripController::Kind::Films, window.get());
        row->setMinimumHeight(200);
        // No films are needed, only the id and the title that the button for the whole collection
        // passes on.
        row->dataForCell({}, QStringLiteral("3"), QStringLiteral("Phim hay"));
        auto *info = new JXFeatureInfoTableViewCell(Navigator::current(), window.get());
        info->setMinimumHeight(100);
        layout->addWidget(field);
        layout->addWidget(row);
        layout->addWidget(info);
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestTime::ms(5000)));
        QApplication::setActiveWindow(window.get());
        // In the order in which Tab has to reach them: the row's button first, then the two of the
        // information row.
        QPushButton *buttons[] = { row->buttonSeeAll(), info->btnShare(), info->btnFeedBack() };
        for (QPushButton *button : buttons)
            QVERIFY(button->isVisible());

        // A focus the keyboard did not bring draws nothing.
        const QImage unmarked = info->btnFeedBack()->grab().toImage();
        info->btnFeedBack()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(info->btnFeedBack()->hasFocus());
        QCOMPARE(info->btnFeedBack()->grab().toImage(), unmarked);

        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        for (QPushButton *button : buttons) {
            // Counts the pixels in the mark's colour before the focus arrives. The button may use
            // that colour in its own drawing, so the difference is what counts.
            const int plain = markPixels(button->grab().toImage());
            // Up to five presses, since a row may have other stops between the buttons. The press
            // goes to the window and finds its way to the focused widget as a real one would.
            for (int press = 0; press < 5 && !button->hasFocus(); ++press)
                QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QVERIFY2(button->hasFocus(), qPrintable(button->text()));
            // The outline runs round the button: at least its two long sides.
            QVERIFY2(markPixels(button->grab().toImage()) - plain > 2 * button->width() - 8,
                     qPrintable(button->text()));
            // One button pushes a screen, the others go to the navigator. Added together the two
            // records grow by one for each press, whichever way it takes.
            const int requests = int(navigator.requests().size() + m_shell.pushed().size());
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            QTRY_COMPARE(int(navigator.requests().size() + m_shell.pushed().size()), requests + 1);
            // A press with Return must not lose the place in the Tab order, or the next button
            // would be counted from the wrong start.
            QVERIFY(button->hasFocus());
        }
        QCOMPARE(
            navigator.requests(),
            (QStringList { QStringLiteral("browser:")
                               + AppConfig::value(QStringLiteral("app/fan_page_url")).toString(),
                           QStringLiteral("filmRequest") }));
        // The button for the whole collection left no trace with the navigator; it pushed the
        // collection's screen onto the shell instead.
        QVERIFY(m_shell.pushed().last()->inherits("JXCategoryDetailViewController"));
    }

    // ---- pictures ----

    // Saves pictures for a person to look at (nothing compares them); on the way, the
    // search field suggests what was searched for before.
    void savePicturesToLookAt_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }

    void savePicturesToLookAt()
    {
        // One long walk through the program, tab by tab, for each device; each step waits for the
        // one before, as the screens share one tab controller.
        QFETCH(bool, tablet);
        // Lists and pictures load from the service: a ceiling that holds on a busy machine.
        constexpr int kLoadMs = 30000;
        const QSize size = tablet ? QSize(768, 1024) : QSize(375, 667);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        BrowseScreens::install(installedSeams());
        JXTabarViewController::setRootFactory(&BrowseScreens::rootScreen);
        // The controller is its own window here, so grabbing it takes in the bars as well.
        JXTabarViewController root(installedSeams());
        root.resize(size);
        root.show();
        const QString folder = QStringLiteral(VOD_TEST_OUTPUT_DIR) + QStringLiteral("/browse");
        QDir().mkpath(folder);
        const QString device = tablet ? QStringLiteral("tablet") : QStringLiteral("phone");
        // Pictures loaded and slides ended; on a busy machine pictures arrive one by one,
        // each with its own fade.
        auto settle = [&root] {
            // The network comes first, since each picture that arrives starts a fade; only then
            // can the last animation be waited for.
            QVERIFY(waitForNetworkIdle(kLoadMs));
            QVERIFY(waitForAnimations(&root, kLoadMs));
        };
        // The device is part of the file's name, so the second row does not write over the first.
        auto save = [&](const QString &name) {
            const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, name, device);
            QVERIFY(root.grab().save(file));
        };

        root.setTabSelected(0);
        auto *home = qobject_cast<JXFeatureViewController *>(
            root.navigationControllerAt(0)->topViewController());
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(home->tableView() && !home->tableView()->isShowingPlaceholder(),
                                 kLoadMs);
        settle();
        save(QStringLiteral("home"));

        root.setTabSelected(1);
        auto *charts = qobject_cast<JXTopChartViewController *>(
            root.navigationControllerAt(1)->topViewController());
        QVERIFY(charts);
        QTRY_VERIFY_WITH_TIMEOUT(charts->getCurrentViewController()
                                     && !charts->getCurrentViewController()->isFirstLoading(),
                                 kLoadMs);
        settle();
        save(QStringLiteral("topchart"));
        charts->navigationBar()->drawMenuBar();
        QTRY_VERIFY_WITH_TIMEOUT(charts->navigationBar()->categoryFilmView(), kLoadMs);
        auto *menu
            = qobject_cast<JXCategoryFilmView *>(charts->navigationBar()->categoryFilmView());
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->tableView()->count() > 1, kLoadMs);
        settle();
        save(QStringLiteral("genres"));
        // Row 2 of the menu is the second genre, as row 0 is "All"; the list of genres has no such
        // entry, so the same genre is number 1 there.
        menu->selectRow(2);
        QTRY_VERIFY_WITH_TIMEOUT(!charts->navigationBar()->isDrawMenuBar(), kLoadMs);
        QTRY_COMPARE_WITH_TIMEOUT(charts->getCurrentViewController()->genreId(),
                                  menu->listCategory().at(1).id_category.value(), kLoadMs);

        root.setTabSelected(2);
        auto *movies = qobject_cast<JXMovieViewController *>(
            root.navigationControllerAt(2)->topViewController());
        QVERIFY(movies);
        QTRY_VERIFY_WITH_TIMEOUT(movies->getCurrentViewController()
                                     && !movies->getCurrentViewController()->isFirstLoading(),
                                 kLoadMs);
        settle();
        save(QStringLiteral("movies"));

        root.setTabSelected(0);
        // Three words to suggest from. Just one of them begins with the letter typed below.
        for (const QString &word :
             { QStringLiteral("Love"), QStringLiteral("Storm"), QStringLiteral("The silent") })
            JXDatabaseHelper::createNewSuggestSearchWithKey(word);
        QApplication::setActiveWindow(&root);
        JXNavigationBar *homeBar = home->navigationBar();
        // The tablet's field is in the bar already and needs only the focus; on the phone the
        // search bar has to be drawn first. Leaving the search below has the same two ways.
        if (tablet)
            homeBar->searchText()->setFocus();
        else
            homeBar->drawSearchBar();
        QTRY_VERIFY_WITH_TIMEOUT(JXSearchField::currentSuggestView(), kLoadMs);
        QTest::keyClicks(homeBar->searchText(), QStringLiteral("s"));
        // Suggestions go by the beginning of the whole text: "s" finds Storm, but not "The
        // silent", in which the s begins the second word.
        QTRY_COMPARE_WITH_TIMEOUT(JXSearchField::currentSuggestView()->keywords(),
                                  QStringList { "Storm" }, kLoadMs);
        // The typed "s" stands in the field as "S": the field writes capitals while the user
        // types, and the search for suggestions is not disturbed by it.
        QCOMPARE(homeBar->searchText()->text(), QStringLiteral("S"));
        settle();
        save(QStringLiteral("suggestions"));
        if (tablet)
            homeBar->cancelSearch();
        else
            homeBar->cancelSearchBar();
        QTRY_VERIFY_WITH_TIMEOUT(!JXSearchField::currentSuggestView(), kLoadMs);
        // The search screen is pushed onto the first tab's stack, as the home would do it, without
        // a slide to wait for.
        auto *search = new JXSearchViewController(installedSeams());
        search->setKeyword(QStringLiteral("the"));
        root.navigationControllerAt(0)->pushViewController(search, false);
        QTRY_VERIFY_WITH_TIMEOUT(search->getCurrentViewController()
                                     && !search->getCurrentViewController()->isFirstLoading(),
                                 kLoadMs);
        settle();
        save(QStringLiteral("search"));

        // The stack takes one push a second.
        QTRY_VERIFY_WITH_TIMEOUT(!root.navigationControllerAt(0)->delay(), 10000);
        // The last screen lies on top of the search screen in the same stack; both go with the tab
        // controller at the end of the test.
        auto *collection = new JXCategoryDetailViewController(installedSeams());
        collection->setCategoryId(QStringLiteral("1"));
        collection->setCategoryName(QStringLiteral("Editor's picks"));
        root.navigationControllerAt(0)->pushViewController(collection, false);
        QTRY_VERIFY_WITH_TIMEOUT(collection->getCurrentViewController()
                                     && !collection->getCurrentViewController()->isFirstLoading(),
                                 kLoadMs);
        settle();
        save(QStringLiteral("collection"));
    }
};

// Gives the program its main function, with the application object that widgets need, and runs the
// private slots of the class in order. The include after it is needed because the class is
// declared in this source file: its meta-object code has to be compiled here as well.
QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
