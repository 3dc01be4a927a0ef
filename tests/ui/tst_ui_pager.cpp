// The kit's pager on its own, over plain pages that hold a list each: no film page,
// no service. The product's pagers (the top charts, the Library) build on this.
#include "support/ManualClock.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/device/DeviceProfile.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/JXPagerViewController.h"
#include "gui/ui/screens/JXSegmentView.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A page holding one list, the surface a drag turns pages on.
class ListPage : public BaseViewController
{
    Q_OBJECT
public:
    ListPage()
    {
        auto *layout = new QVBoxLayout(this);
        list = new QListWidget;
        for (int row = 0; row < 40; ++row)
            list->addItem(QStringLiteral("row %1").arg(row));
        layout->addWidget(list);
    }
    QListWidget *list = nullptr;
};

// Titles and pages are both counted from m_count, so title n always has a page n. A subclass
// change that breaks this match would leave the two lists of different lengths.
class Pager : public JXPagerViewController
{
    Q_OBJECT
public:
    explicit Pager(int count)
        : m_count(count)
    {
    }
    QStringList setListTitle() override
    {
        QStringList titles;
        for (int page = 0; page < m_count; ++page)
            titles << QStringLiteral("Page %1").arg(page);
        return titles;
    }
    // The cast holds because createPages puts nothing but ListPage objects in the list. The index
    // must be below the count.
    ListPage *page(int index) const { return static_cast<ListPage *>(pages().at(index)); }
    // The indexes handed to didAddPage, in call order, so a page added twice, skipped or out of
    // turn shows up in a comparison.
    QList<int> placed;

protected:
    QList<BaseViewController *> createPages() override
    {
        QList<BaseViewController *> made;
        for (int page = 0; page < m_count; ++page)
            made << new ListPage;
        return made;
    }
    void didAddPage(BaseViewController *page, int index) override
    {
        Q_UNUSED(page)
        placed << index;
    }

private:
    int m_count;
};

} // namespace

class TestUiPager : public QObject
{
    Q_OBJECT

private:
    ManualClock m_clock;
    QTemporaryDir m_home;
    StubShell m_shell;

    // The device profile is set before any widget exists and to the same 375 by 667 as the window,
    // so the two agree. The caller owns the window, and everything parented to it goes with it.
    std::unique_ptr<QWidget> makeWindow()
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({ 375, 667 });
        auto window = std::make_unique<QWidget>();
        window->resize(375, 667);
        window->show();
        QApplication::setActiveWindow(window.get());
        return window;
    }

    // The window owns the pager, so the returned pointer is good only while the window lives.
    // setParent hides a widget, hence the explicit show, which comes after the geometry is set.
    static Pager *showPager(QWidget *window, int count)
    {
        auto *pager = new Pager(count);
        pager->setParent(window);
        pager->setGeometry(window->rect());
        pager->show();
        return pager;
    }

    // Presses at half the width and a third of the height, moves halfway, then releases at the
    // full distance. On a surface of 360 by 600, a drag by (-150, 4) presses at (180, 200), moves
    // to (105, 202) and releases at (30, 204).
    static void drag(QWidget *surface, QPoint by)
    {
        const QPoint from(surface->width() / 2, surface->height() / 3);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        QTest::mouseMove(surface, from + by / 2);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + by);
    }

private Q_SLOTS:
    void initTestCase() { prepareWidgetTest(m_home.path(), &m_clock); }

    void cleanupTestCase()
    {
        // The clock is a member of this object, so the shared pointer is cleared before the object
        // is destroyed.
        Clock::setShared(nullptr);
        DeviceProfile::setWindowSize({});
    }

    // A drag over the shown page's list, from the first of three pages, or from the
    // only page.
    void dragTurnsPagesInARing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<int>("page");
        QTest::newRow("left: the next") << 3 << QPoint(-150, 4) << 1;
        QTest::newRow("right: round to the last") << 3 << QPoint(150, 4) << 2;
        QTest::newRow("short") << 3 << QPoint(-50, 0) << 0;
        // Goes as far sideways as the first row but also 90 up, and expects no turn: sideways
        // distance alone must not be enough.
        QTest::newRow("mostly vertical") << 3 << QPoint(-150, -90) << 0;
        QTest::newRow("one page stays") << 1 << QPoint(-150, 4) << 0;
    }

    void dragTurnsPagesInARing()
    {
        QFETCH(int, count);
        QFETCH(QPoint, by);
        QFETCH(int, page);
        auto window = makeWindow();
        Pager *pager = showPager(window.get(), count);
        QList<int> order;
        for (int index = 0; index < count; ++index)
            order << index;
        // Every page has been added, in order, by the time the pager is shown, not when it is
        // first turned to.
        QCOMPARE(pager->placed, order);
        QCOMPARE(pager->currentPage(), pager->page(0));
        drag(pager->page(0)->list->viewport(), by);
        // The index, page and strip change as soon as the drag ends, so they are compared without
        // waiting. Only the slide's end, below, is polled for.
        QCOMPARE(pager->currentIndex(), page);
        QCOMPARE(pager->currentPage(), pager->page(page));
        QCOMPARE(pager->segmentView()->selectedIndex(), page);
        QTRY_VERIFY(pager->page(page)->isVisible() && pager->page(page)->pos() == QPoint(0, 0));
        if (page != 0)
            QTRY_VERIFY(!pager->page(0)->isVisible());
        // The page turned to turns pages too.
        if (count > 1) {
            // The wait above has brought this page to rest at the origin. The modulo closes the
            // ring: from page 2 of 3 the next is 0.
            drag(pager->page(page)->list->viewport(), QPoint(-150, 4));
            QCOMPARE(pager->currentIndex(), (page + 1) % count);
        }
    }

    // A tap on the strip shows its page; the strip takes no taps while the page
    // slides in, then takes them again.
    void stripTurnsPagesAndPausesForTheSlide()
    {
        auto window = makeWindow();
        Pager *pager = showPager(window.get(), 3);
        JXSegmentView *strip = pager->segmentView();
        QVERIFY(strip);
        pager->didSelectSegmentViewButtonAtIndex(2);
        QCOMPARE(pager->currentPage(), pager->page(2));
        // Checked before the event loop runs again, since the slide could otherwise end first and
        // clear the attribute.
        QVERIFY(strip->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTRY_VERIFY(!strip->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTRY_VERIFY(!pager->page(0)->isVisible());
        // Pages fill the screen under the bar.
        QCOMPARE(pager->page(2)->size(),
                 QSize(pager->width(), pager->height() - JXNavigationBar::kBarHeight));
    }
};

// Runs initTestCase first, each test once per row of its _data function, and cleanupTestCase last.
// The moc include after it is needed because the Q_OBJECT classes are declared in a .cpp.
QTEST_MAIN(TestUiPager)
#include "tst_ui_pager.moc"
