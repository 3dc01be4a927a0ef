/*
 * Qt Test cases that drive the list view and its grid and table controllers through real widgets
 * with synthesized mouse, wheel and key events. The small cell, header and controller subclasses
 * supply sizes and painting, and record what was chosen, refreshed or loaded for the tests to
 * read. Data mostly takes one path: a test hands sections to a controller, waits with a QTRY macro
 * until the model has taken them, then checks rows, geometry or recorded calls. One manual clock
 * is shared by the suite, so the refresh header's delays pass only when it is advanced, while
 * layout and queued events run in real time.
 */
#include "UiTestUtil.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "gui/ui/lists/BaseRefreshTableHeaderView.h"
#include "gui/ui/screens/BaseCollectionController.h"
#include "gui/ui/screens/BaseTableController.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "support/TestTime.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// A poster with its title under it.
class PosterCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    // Text of the item last passed to configCell. paint reads it, so a cell has to be configured
    // before it is painted.
    QString title;
    // Tests count on this size: three cells (327) fit across 375 and a fourth does not, and
    // expected positions are built from 109 and 190.
    QSizeF getSize() const override { return { 109, 190 }; }
    void configCell(const QVariant &item) override { title = item.toString(); }
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override
    {
        // For a 109x190 cell at the origin the box is 101x182 at (4, 4), the poster ends at y
        // 150.45, and the title takes 154.45 to 172.45, inside the box's bottom at 186.
        const QRectF box = QRectF(option.rect).adjusted(4, 4, -4, -4);
        const QRectF poster(box.left(), box.top(), box.width(), box.width() * 1.45);
        // The tint comes from the title, so the same title keeps its colour from one repaint to
        // the next. The hash is unsigned, so the remainder stays within 0 to 359, the hues fromHsv
        // accepts.
        const uint hash = qHash(title);
        const QColor tint = QColor::fromHsv(int(hash % 360), 120, 120);
        QLinearGradient shade(poster.topLeft(), poster.bottomRight());
        shade.setColorAt(0, tint.lighter(120));
        shade.setColorAt(1, tint.darker(220));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(shade);
        painter->drawRoundedRect(poster, 6, 6);
        painter->setPen(QColor(230, 232, 235));
        painter->setFont(JXFontFormat::normalFontWithSize(12));
        // The title is cut to the box width so it cannot run into the next cell. The metrics are
        // those of the painter's current font, so setFont has to come first.
        painter->drawText(
            QRectF(box.left(), poster.bottom() + 4, box.width(), 18),
            Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(title, Qt::ElideRight, int(box.width())));
    }
};

// A full-width row, for items whose text starts with '#'.
class WideCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    // In a 375 wide view this leaves 75, too little for a 109 wide poster, so a wide cell stands
    // alone on its line.
    QSizeF getSize() const override { return { 300, 40 }; }
};

// Grid controller that records the calls it gets instead of acting on them, so a test can check
// both that a call came and how often.
class GridController : public BaseCollectionController
{
    Q_OBJECT
public:
    using BaseCollectionController::BaseCollectionController;
    // In the order of choosing, which lets a test tell a Return from the Space that followed it.
    QList<JXIndexPath> selected;
    int refreshes = 0;
    int loadMores = 0;
    // Optional; empty by default, in which case a load request is only counted.
    std::function<void()> onLoadMore;

    void registerNibWithCollection(BaseCollectionView *) override
    {
        // No identifier is given here. getCellIdentifierWithItem returns the class names as
        // strings, so renaming a cell class means changing those strings too.
        registerCell(new PosterCell);
        registerCell(new WideCell);
    }
    // Picks the cell class by the first character: "#Hành động" gets a WideCell, "a" or an empty
    // text a PosterCell.
    QString getCellIdentifierWithItem(const QVariant &item) const override
    {
        return item.toString().startsWith(QLatin1Char('#')) ? QStringLiteral("WideCell")
                                                            : QStringLiteral("PosterCell");
    }
    void didSelectItemAtIndexPath(const JXIndexPath &path) override { selected.append(path); }
    void refreshHeaderDidChange() override { ++refreshes; }
    void loadMoreItems() override
    {
        // Counted before the callback runs, so the number is right even while the callback is
        // inserting rows.
        ++loadMores;
        if (onLoadMore)
            onLoadMore();
    }
};

// A section title painted across the list.
class TitleHeader : public BaseCollectionReusableView
{
    Q_OBJECT
public:
    // Public because sectionHeaders compares pixels of a grabbed picture with it.
    static inline const QColor kBackground { 40, 44, 52 };
    QString title;
    // Taps that reached the header. It sits on the registered object, which headerWithIdentifier
    // hands back, so a test can read it after the click.
    int selects = 0;
    void configHeader(const QVariant &item) override { title = item.toString(); }
    void selectHeader() override { ++selects; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override
    {
        // The fill covers the whole row while the text keeps 12 pixels from either side. The pixel
        // sampled 4 pixels from the right edge therefore shows the plain background.
        painter->fillRect(option.rect, kBackground);
        painter->setPen(JXColor::orangeColor());
        painter->setFont(JXFontFormat::boldFontWithSize(14));
        painter->drawText(option.rect.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          title);
    }
};

// A header made of a live widget.
class LiveHeader : public BaseCollectionReusableView
{
    Q_OBJECT
public:
    // The label starts without a parent; liveHeader checks that it ends up as a child of the
    // view's viewport.
    LiveHeader() { setLiveView(new QLabel(QStringLiteral("live"))); }
    QSizeF getSize() const override { return { 375, 80 }; }
};

// A grid whose sections have a header where their title is not empty.
class SectionedController : public GridController
{
    Q_OBJECT
public:
    using GridController::GridController;
    // Indexed by section. A section past the end of the list reads as an empty title, so it has no
    // header.
    QStringList titles;
    // Gives section 0 the live header whatever its title says. Changing this or titles after the
    // rows are loaded takes a reloadCollectionView to show.
    bool live = false;
    void registerNibWithCollection(BaseCollectionView *view) override
    {
        // The base registers the two cell classes; without this call only the headers would be
        // known to the controller.
        GridController::registerNibWithCollection(view);
        registerHeader(new TitleHeader);
        registerHeader(new LiveHeader);
    }
    BaseCollectionReusableView *viewForSupplementaryElementOfKind(int section) override
    {
        if (live && section == 0)
            return headerWithIdentifier(QStringLiteral("LiveHeader"));
        // One TitleHeader serves the titled sections, and it is configured again on each call.
        // What it holds is good only until the next section is asked for.
        BaseCollectionReusableView *header = headerWithIdentifier(QStringLiteral("TitleHeader"));
        header->configHeader(titles.value(section));
        return header;
    }
    // The size decides whether a section has a header row at all. With titles "A" and "", section
    // 0 gets a row 36 high and section 1, given an invalid QSizeF, gets none.
    QSizeF referenceSizeForHeaderInSection(int section) const override
    {
        // The same condition as in viewForSupplementaryElementOfKind. The two must agree, or a row
        // would be measured for one header and filled with the other.
        if (live && section == 0)
            return headerWithIdentifier(QStringLiteral("LiveHeader"))->getSize();
        return titles.value(section).isEmpty() ? QSizeF() : QSizeF(375, 36);
    }
};

// Table cell with a height but no width of its own; tableRows checks that a row fills the
// viewport's width.
class RowCell : public BaseTableViewCell
{
    Q_OBJECT
public:
    // Item texts in the order they were chosen, kept for as long as the cell lives, also across a
    // replaced list.
    QStringList chosen;
    double height() const override { return 60; }
    void selectCell(const QVariant &item) override { chosen.append(item.toString()); }
};

// Table controller with a single cell class, which keeps a pointer to its cell so a test can read
// the choices made.
class RowController : public BaseTableController
{
    Q_OBJECT
public:
    using BaseTableController::BaseTableController;
    // Null until registerNibWithTable has run, so read it only after initWithItems.
    RowCell *cell = nullptr;
    void registerNibWithTable(BaseCollectionView *) override
    {
        cell = new RowCell;
        registerCell(cell);
    }
    QString getCellIdentifierWithItem(const QVariant &) const override
    {
        return QStringLiteral("RowCell");
    }
};

// Makes one section with numbering from 1: films(3, "r") gives "r 1", "r 2", "r 3", so row 0 holds
// "r 1". A count of 0 still gives one section, an empty one. Callers that need the bare section
// take first().
BaseCollectionController::Items films(int count, const QString &prefix = QStringLiteral("Phim"))
{
    BaseCollectionController::Section section;
    section.reserve(count);
    for (int i = 0; i < count; ++i)
        section.append(QStringLiteral("%1 %2").arg(prefix).arg(i + 1));
    return { section };
}

// Looks up the interface's text for a key, so the checks hold in whichever language is set. Inside
// the test class a plain tr would mean QObject's own.
QString tr_(const char *key)
{
    return JXLocalizedString(QString::fromUtf8(key));
}

// Sends a press, five evenly spaced moves and a release. From (150, 40) to (150, 240) the moves
// fall at y 80, 120, 160, 200 and 240, so the last one is already at the release point.
void dragViewport(QWidget *viewport, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so when the function returns the view has handled the whole drag
    // and a test can check its state without waiting.
    QApplication::sendEvent(viewport, &press);
    for (int step = 1; step <= 5; ++step) {
        const QPoint at = from + (to - from) * step / 5;
        // No button changes during a move, hence NoButton, but the left one is reported as held;
        // that is what makes it a drag and not a hover.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

} // namespace

// A field over a grid in a window: the keys start on the field, Tab goes on to the grid.
struct FieldOverGrid
{
    // Declared first because the other members take its address as their parent, and members are
    // initialised in order of declaration. It deletes them as its children, so nothing else may.
    // The field is created before the grid, which also puts it first in the Tab order.
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    BaseCollectionView *grid = new BaseCollectionView(&window);
    GridController *controller = new GridController(&window);

    FieldOverGrid()
    {
        window.resize(375, 600);
        field->setGeometry(0, 0, 375, 30);
        grid->setGeometry(0, 40, 375, 560);
        // Without a refresh header, since these tests are about the keys alone.
        controller->initWithTargetCollection(grid, false);
    }

    // Shown and active, the keys on the field.
    bool show()
    {
        // The window must be on screen before it is activated, and active before a child can
        // really hold the focus. Activation may arrive late, hence the wait at the end. A false
        // result means the keys would go nowhere, so callers wrap this in QVERIFY.
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)))
            return false;
        QApplication::setActiveWindow(&window);
        field->setFocus();
        return TestTime::waitFor([this] { return field->hasFocus(); });
    }
};

// The test object, whose private slots QTest runs one after another. The clock and the
// DeviceProfile window size outlive a single test, so makeGrid and the tests that depend on a size
// set it themselves before building their views.
class TestUiLists : public QObject
{
    Q_OBJECT

private:
    // Handed out by address, so it must outlive its use as the shared clock; cleanupTestCase
    // withdraws it before this object is destroyed.
    ManualClock m_clock;
    // Given to the setup by its path; the directory is deleted together with this object.
    QTemporaryDir m_home;
    StubShell m_shell;

    // The window owns both the view and the controller, so the two plain pointers are good only
    // while it lives. It sits on the heap, so moving a Grid leaves them valid.
    struct Grid
    {
        std::unique_ptr<QWidget> window;
        BaseCollectionView *view = nullptr;
        GridController *controller = nullptr;
    };

    // A phone window holding a grid driven by a controller.
    Grid makeGrid(bool refreshHeader, QSize size = { 375, 667 })
    {
        // The profile and the window get the same size, so code that asks the profile agrees with
        // the geometry the tests measure.
        DeviceProfile::setWindowSize(size);
        Grid grid;
        grid.window = std::make_unique<QWidget>();
        grid.window->resize(size);
        grid.view = new BaseCollectionView(grid.window.get());
        grid.view->setGeometry(grid.window->rect());
        grid.controller = new GridController(grid.window.get());
        grid.controller->initWithTargetCollection(grid.view, refreshHeader);
        // Shown without waiting for it to be exposed; callers wait for the rows or the layout they
        // need.
        grid.window->show();
        return grid;
    }

private Q_SLOTS:
    void initTestCase() { prepareWidgetTest(m_home.path(), &m_clock); }

    void cleanupTestCase()
    {
        // The clock is a member of this object, so a shared pointer left behind would dangle once
        // the object is gone.
        Clock::setShared(nullptr);
        DeviceProfile::setWindowSize({});
    }

    // Runs after each test and each data row. Five seconds is more than the header's two-second
    // delay and the one-second spinner together, so a timer left waiting for either comes due here
    // and not in the middle of the next test.
    void cleanup() { m_clock.advance(5000); }

    // A sideways row inside a page: the ordinary wheel scrolls the page; a sideways
    // wheel or Shift+wheel scrolls the row.
    void wheelOverASidewaysRow_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("rowMoves");
        // 120 is one notch of an ordinary wheel, in eighths of a degree. Negative means down or to
        // the right, the only way a row still at its start can move.
        QTest::newRow("wheel") << QPoint(0, -120) << false << false;
        QTest::newRow("sideways wheel") << QPoint(-120, 0) << false << true;
        QTest::newRow("shift+wheel") << QPoint(0, -120) << true << true;
    }

    // Sends one wheel event straight to the row's viewport, then checks two things that must
    // agree: whether the row moved, and whether it kept the event.
    void wheelOverASidewaysRow()
    {
        QFETCH(QPoint, angle);
        QFETCH(bool, shift);
        QFETCH(bool, rowMoves);
        QScrollArea page;
        page.resize(375, 400);
        auto *content = new QWidget;
        // Three times the height of the page, so the page really has somewhere to scroll.
        content->resize(375, 1200);
        auto *row = new BaseCollectionView(content);
        row->setGeometry(0, 100, 375, 200);
        row->setScrollDirection(Qt::Horizontal, false);
        auto *controller = new GridController(content);
        controller->initWithTargetCollection(row, false);
        // Only one line of 190 high cells fits in the row's 200, so twenty of them run to about
        // 2180 against a width of 375.
        controller->updateCollectionViewWithListItem(films(20, QStringLiteral("p")));
        // The page takes over the content, and the row and the controller go with it.
        page.setWidget(content);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, TestTime::ms(5000)));
        // Until the cells are laid out the range is zero, and a row that cannot move would pass
        // the plain wheel case for the wrong reason.
        QTRY_VERIFY(row->horizontalScrollBar()->maximum() > 0);
        const QPointF at(150, 100);
        // The pixel delta is left empty, so the angle alone says how far and which way.
        QWheelEvent wheel(at, row->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(row->viewport(), &wheel);
        QCOMPARE(row->horizontalScrollBar()->value() > 0, rowMoves);
        // A wheel the row leaves is ignored, so the window system's event goes on to
        // the page (a test's synthesized one is not passed on by Qt).
        QCOMPARE(wheel.isAccepted(), rowMoves);
    }

    void barsAreThinIndicators_data()
    {
        QTest::addColumn<Qt::Orientation>("direction");
        QTest::newRow("down") << Qt::Vertical;
        QTest::newRow("sideways") << Qt::Horizontal;
    }

    // Lists scroll with a thin indicator over their items: no wide bar, no arrow
    // buttons, and a handle that stays long enough to see on a very long list. A
    // grid's indicator lies over its right edge, so the items keep the whole width,
    // and moving it scrolls the grid.
    void barsAreThinIndicators()
    {
        QFETCH(Qt::Orientation, direction);
        QWidget window;
        window.resize(375, 300);
        auto *list = new BaseCollectionView(&window);
        list->setGeometry(window.rect());
        list->setScrollDirection(direction, direction == Qt::Vertical);
        auto *controller = new GridController(&window);
        controller->initWithTargetCollection(list, false);
        // At three to a line, 2000 items make 667 lines or 126730 pixels. In a 300 high view a
        // proportional handle would be less than one pixel long, so the check of its length
        // depends on a lower limit.
        controller->updateCollectionViewWithListItem(films(2000, QStringLiteral("p")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, TestTime::ms(5000)));
        // The vertical indicator is a separate bar found by its object name, while sideways the
        // view's own bar is used.
        QScrollBar *bar = direction == Qt::Vertical
            ? list->findChild<QScrollBar *>(QStringLiteral("overlayScrollBar"))
            : list->horizontalScrollBar();
        QVERIFY(bar);
        QTRY_VERIFY(bar->maximum() > 0 && bar->isVisible());
        if (direction == Qt::Vertical) {
            // A viewport as wide as the list shows that the bar takes no room from the items.
            QCOMPARE(list->viewport()->width(), list->width());
            QCOMPARE(bar->geometry().right(), list->viewport()->geometry().right());
            QCOMPARE(bar->maximum(), list->verticalScrollBar()->maximum());
            // Moves the overlay and reads the view's own bar, which shows that the link carries
            // the value and not just the range.
            bar->setValue(bar->maximum() / 2);
            QCOMPARE(list->verticalScrollBar()->value(), bar->maximum() / 2);
        }
        const int across = direction == Qt::Vertical ? bar->width() : bar->height();
        QVERIFY2(across <= 8, qPrintable(QString::number(across)));
        // Filled by hand because a scroll bar's own initStyleOption is protected. The slider
        // position is set to the maximum only in this option, so the style reports the handle at
        // its end while the bar itself stays put.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = direction;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->maximum();
        // Asks the bar's style for the rectangle of one part; an empty rectangle means the part is
        // not there.
        const auto part = [&](QStyle::SubControl control) {
            return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
        };
        QVERIFY(part(QStyle::SC_ScrollBarAddLine).isEmpty());
        QVERIFY(part(QStyle::SC_ScrollBarSubLine).isEmpty());
        const QRect handle = part(QStyle::SC_ScrollBarSlider);
        // The handle must lie within the bar, so a minimum length may not push it past the end.
        QVERIFY(bar->rect().contains(handle));
        QVERIFY((direction == Qt::Vertical ? handle.height() : handle.width()) >= 30);
        // At the end, the handle reaches the end of its track.
        const QRect track = part(QStyle::SC_ScrollBarGroove);
        QCOMPARE(direction == Qt::Vertical ? handle.bottom() : handle.right(),
                 direction == Qt::Vertical ? track.bottom() : track.right());
    }

    // From the keyboard alone: Tab reaches the grid on its first item with a visible
    // mark, the arrows move through it, and Return or Space opens the item as a click.
    void gridFromTheKeyboard()
    {
        FieldOverGrid ui;
        QWidget &window = ui.window;
        QLineEdit *field = ui.field;
        BaseCollectionView *grid = ui.grid;
        GridController *controller = ui.controller;
        // Nine items at three to a line make three lines, so both Right and Down have somewhere to
        // go from the first one.
        controller->updateCollectionViewWithListItem(films(9, QStringLiteral("p")));
        QVERIFY(ui.show());
        // Taken while the field has the focus. It must come before Tab, as it is the picture the
        // focused grid is compared with.
        const QImage unfocused = grid->viewport()->grab().toImage();

        // Keys are sent to the window and not to a widget, so Qt passes each one to whatever holds
        // the focus at that moment.
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(grid->currentIndex().row(), 0);
        QVERIFY(grid->viewport()->grab().toImage() != unfocused);
        QTest::keyClick(window.windowHandle(), Qt::Key_Right);
        QCOMPARE(grid->currentIndex().row(), 1);
        // Return opens row 1 before Down moves on, and Space opens the row below, so the two
        // recorded choices must be 1 and then the new row.
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        QTest::keyClick(window.windowHandle(), Qt::Key_Down);
        // With three cells to a line this would be row 4. The test only asks for a row beyond 1
        // and remembers it for the later checks.
        const int below = grid->currentIndex().row();
        QVERIFY2(below > 1, qPrintable(QString::number(below)));
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QCOMPARE(controller->selected.size(), 2);
        QCOMPARE(controller->selected.at(0).row, 1);
        QCOMPARE(controller->selected.at(1).row, below);
        // A reload of the rows under the keyboard (a download that finished, say)
        // keeps the place: the same row stays current.
        controller->updateCollectionViewWithListItem(films(9, QStringLiteral("q")));
        // Waits for the new text because the row count is 9 both before and after, so it could not
        // tell when the reload was done.
        QTRY_COMPARE(controller->itemAtIndexPath({ 0, 0 }), QVariant("q 1"));
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentIndex().row(), below);
        // A click does not take the focus from a field.
        field->setFocus();
        // Clicks the current item while the field has the focus. The check that follows would fail
        // if the grid took the focus on a click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->currentIndex()).center());
        QVERIFY(field->hasFocus());
    }

    // Focused before its rows came (a search still under way): the first item they
    // bring becomes current, so its mark shows and Return opens it.
    void rowsComeUnderTheKeyboard()
    {
        // No rows are given before the window is shown, so Tab lands on an empty grid with no item
        // to make current.
        FieldOverGrid ui;
        QVERIFY(ui.show());
        QTest::keyClick(ui.window.windowHandle(), Qt::Key_Tab);
        QTRY_VERIFY(ui.grid->hasFocus());
        ui.controller->updateCollectionViewWithListItem(films(3, QStringLiteral("r")));
        QTRY_COMPARE(ui.controller->itemAtIndexPath({ 0, 0 }), QVariant("r 1"));
        // No arrow key has been pressed, so the current row can only come from the arrival of the
        // rows.
        QCOMPARE(ui.grid->currentIndex().row(), 0);
        QTest::keyClick(ui.window.windowHandle(), Qt::Key_Return);
        QCOMPARE(ui.controller->selected.size(), 1);
    }

    // Each row names a path into the sections {a, b}, {}, {c} and the item expected there. An
    // invalid item also stands for an invalid index, so the cases out of range need no column of
    // their own.
    void lookups_data()
    {
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<bool>("lastCell");
        QTest::newRow("just made: (0, 0)") << true << 0 << 0 << QVariant() << false;
        QTest::newRow("(0, 0)") << false << 0 << 0 << QVariant("a") << false;
        QTest::newRow("(0, 1): the last of its section")
            << false << 0 << 1 << QVariant("b") << true;
        QTest::newRow("(0, 2)") << false << 0 << 2 << QVariant() << false;
        QTest::newRow("(1, 0): an empty section") << false << 1 << 0 << QVariant() << false;
        QTest::newRow("(5, 0)") << false << 5 << 0 << QVariant() << false;
        QTest::newRow("(2, 0): after the empty one") << false << 2 << 0 << QVariant("c") << true;
    }

    // Checks one path in both directions: from path to item and index, then from index back to the
    // data, the configured cell and its place on screen.
    void lookups()
    {
        QFETCH(bool, fresh);
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(QVariant, item);
        QFETCH(bool, lastCell);
        Grid grid = makeGrid(false);
        GridController *controller = grid.controller;
        if (!fresh) {
            controller->updateCollectionViewWithListItem({ { "a", "b" }, {}, { "c" } });
            // Three rows for three sections: the empty one adds none, so (2, 0) is row 2 of the
            // flat model.
            QTRY_COMPARE(controller->rowCount(), 3);
            QCOMPARE(controller->numberOfSections(), 3);
            QCOMPARE(controller->numberOfItemsInSection(1), 0);
        } else {
            // A controller that was never given a list has no sections, not one empty section.
            QCOMPARE(controller->numberOfSections(), 0);
        }
        // A path outside the list is a legal question, answered with an invalid QVariant and,
        // below, an invalid index.
        QCOMPARE(controller->itemAtIndexPath({ section, row }), item);
        const QModelIndex index = controller->indexForIndexPath({ section, row });
        QCOMPARE(index.isValid(), item.isValid());
        if (index.isValid()) {
            QCOMPARE(index.data(BaseCollectionController::ItemRole), item);
            // The cast also proves that the item was matched to the right cell class. The cell's
            // fields are read at once, while it is still configured for this index.
            auto *cell = qobject_cast<PosterCell *>(controller->configuredCellForIndex(index));
            QVERIFY(cell);
            QCOMPARE(cell->title, item.toString());
            // The order counts within the section: "c" is row 2 of the model but has order 0.
            QCOMPARE(cell->order(), row);
            QCOMPARE(cell->lastCell(), lastCell);
            QCOMPARE(cell->cellIndexPath(), (JXIndexPath { section, row }));
            QCOMPARE(grid.view->visualRect(index).size(), QSize(109, 190));
        }
    }

    // Two updates are sent from a worker, the longer list first. The later call must win, so the
    // result has to be the list of two.
    void updatesFromAnotherThreadKeepTheirOrder()
    {
        Grid grid = makeGrid(false);
        QThread *worker = QThread::create([controller = grid.controller] {
            controller->updateCollectionViewWithListItem(films(5, QStringLiteral("cũ")));
            controller->updateCollectionViewWithListItem(films(2, QStringLiteral("mới")));
        });
        worker->start();
        // Waiting blocks the GUI thread without running its events, so both updates are still
        // queued when the row count is checked against 0. The thread has to be finished before it
        // is deleted.
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(grid.controller->rowCount(), 0); // applied on the GUI thread, later
        QTRY_COMPARE(grid.controller->rowCount(), 2);
        // Lets whatever is still queued run, so a first update applied late would show in the
        // check that follows.
        QVERIFY(settleEvents());
        QCOMPARE(grid.controller->itemAtIndexPath({ 0, 1 }), QVariant("mới 2"));
    }

    // The text with '#' is an ordinary item here, not a header. The flat rows are 0 for it and 1
    // to 3 for a, b and c, so path (1, 1) is row 2, which holds "b".
    void choosingAnItem()
    {
        Grid grid = makeGrid(false);
        grid.controller->updateCollectionViewWithListItem({ { "#Hành động" }, { "a", "b", "c" } });
        QTRY_COMPARE(grid.controller->rowCount(), 4);
        const QModelIndex b = grid.controller->indexForIndexPath({ 1, 1 });
        QTest::mouseClick(grid.view->viewport(), Qt::LeftButton, {},
                          grid.view->visualRect(b).center());
        QCOMPARE(grid.controller->selected, QList<JXIndexPath> { JXIndexPath({ 1, 1 }) });
        // The wide row of another cell class has that class's size.
        QCOMPARE(grid.view->visualRect(grid.controller->index(0)).size(), QSize(300, 40));
    }

    // A section's header is a row of its own across the list, before the section's
    // items; sections without one, and their items, keep their places.
    void sectionHeaders()
    {
        DeviceProfile::setWindowSize({ 375, 667 });
        QWidget window;
        window.resize(375, 667);
        auto *view = new BaseCollectionView(&window);
        view->setGeometry(window.rect());
        auto *controller = new SectionedController(&window);
        controller->titles = QStringList { "Mới cập nhật", "Trống", "" };
        controller->initWithTargetCollection(view);
        // Made before the rows arrive, so it watches the update itself and reports a broken model
        // rule as a failure of this test.
        QAbstractItemModelTester tester(controller,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller->updateCollectionViewWithListItem({ { "a", "b" }, {}, { "c" } });
        window.show();
        // Three items and two headers. The flat rows are: 0 first header, 1 "a", 2 "b", 3 second
        // header, 4 "c". The third section has an empty title and so no header row.
        QTRY_COMPARE(controller->rowCount(), 5);
        QCOMPARE(controller->sectionOfHeaderRow(0), 0);
        QCOMPARE(controller->sectionOfHeaderRow(3), 1);
        // An item's row gives -1, and a header's row gives an invalid path below, so each kind of
        // row can be told from the other.
        QCOMPARE(controller->sectionOfHeaderRow(1), -1);
        QCOMPARE(controller->sectionOfHeaderRow(4), -1);
        QCOMPARE(controller->indexPathForRow(1), (JXIndexPath { 0, 0 }));
        QCOMPARE(controller->indexPathForRow(4), (JXIndexPath { 2, 0 }));
        QVERIFY(!controller->indexPathForRow(3).isValid());
        QCOMPARE(controller->indexForIndexPath({ 2, 0 }).row(), 4);
        QCOMPARE(controller->itemAtIndexPath({ 0, 1 }), QVariant("b"));
        // A header's row exists in the model but carries no item.
        QVERIFY(!controller->index(0).data(BaseCollectionController::ItemRole).isValid());
        QVERIFY(!controller->indexForHeaderInSection(2).isValid());

        const QRect header = view->visualRect(controller->indexForHeaderInSection(0));
        // The height comes from the header's reference size and the width from the view, not from
        // the 375 in that size.
        QCOMPARE(header, QRect(0, 0, view->headerWidth(), 36));
        // Guards the comparison above, which would also hold for a header width of almost nothing.
        QVERIFY(view->headerWidth() > 300);
        const auto rectOf = [&](int section, int row) {
            return view->visualRect(controller->indexForIndexPath({ section, row }));
        };
        QCOMPARE(rectOf(0, 0).topLeft(), QPoint(0, 36));
        QCOMPARE(rectOf(0, 1).topLeft(), QPoint(109, 36));
        // The empty section's header starts a line, and so does the next section.
        QCOMPARE(view->visualRect(controller->indexForHeaderInSection(1)).topLeft(),
                 QPoint(0, 36 + 190));
        // The heights add up from the top: the first header ends at 36, its line of cells at 226,
        // the second header at 262, where "c" begins.
        QCOMPARE(rectOf(2, 0).topLeft(), QPoint(0, 36 + 190 + 36));

        // A tap on a header goes to the header, not to the item choice.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, header.center());
        // The identifier is registered with a TitleHeader only, so the static cast holds.
        auto *title = static_cast<TitleHeader *>(
            controller->headerWithIdentifier(QStringLiteral("TitleHeader")));
        QCOMPARE(title->selects, 1);
        QVERIFY(controller->selected.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rectOf(2, 0).center());
        QCOMPARE(controller->selected, QList<JXIndexPath> { JXIndexPath({ 2, 0 }) });

        // Drawn: the header's colour fills its row.
        const QImage shot = view->viewport()->grab().toImage();
        QCOMPARE(QColor(shot.pixel(header.right() - 4, header.top() + 4)),
                 TitleHeader::kBackground);
        // Four pixels into the cell of "c", just below the second header, which shows that the
        // header's fill stops at its own row.
        QVERIFY(QColor(shot.pixel(4, 36 + 190 + 36 + 4)) != TitleHeader::kBackground);
        QVERIFY(window.grab().save(uiOutputDir() + "/ui-list-headers-phone.png"));

        // A section that gains a header on a reload gets its row.
        controller->titles[2] = QStringLiteral("Cuối");
        // The titles are read again only on a reload. The new header takes row 4 and moves "c" to
        // row 5.
        controller->reloadCollectionView();
        QTRY_COMPARE(controller->rowCount(), 6);
        QCOMPARE(controller->sectionOfHeaderRow(4), 2);
        QCOMPARE(controller->indexPathForRow(5), (JXIndexPath { 2, 0 }));
    }

    // A header with live controls keeps its widget over its row, through scrolling,
    // and hides it when the header goes.
    void liveHeader()
    {
        DeviceProfile::setWindowSize({ 375, 667 });
        QWidget window;
        window.resize(375, 667);
        auto *view = new BaseCollectionView(&window);
        view->setGeometry(window.rect());
        auto *controller = new SectionedController(&window);
        controller->live = true;
        controller->initWithTargetCollection(view);
        controller->updateCollectionViewWithListItem(films(60));
        window.show();
        // Sixty films and the live header; the titles are left empty, so no other header adds a
        // row.
        QTRY_COMPARE(controller->rowCount(), 61);
        QWidget *live = controller->headerWithIdentifier(QStringLiteral("LiveHeader"))->liveView();
        QCOMPARE(live->parentWidget(), view->viewport());
        // The widget is placed when the rows are laid out, so its geometry is waited for, not read
        // at once.
        QTRY_COMPARE(live->geometry(), view->visualRect(controller->indexForHeaderInSection(0)));
        QCOMPARE(live->height(), 80);
        QVERIFY(live->isVisible());
        view->verticalScrollBar()->setValue(50);
        // The header began at y 0, so scrolling by 50 takes the widget to -50, partly out of view
        // but still with its row.
        QTRY_COMPARE(live->y(), -50);
        controller->live = false;
        // With live off and no titles, section 0 has no header at all. The row goes, and the
        // widget must not be left floating over the films.
        controller->reloadCollectionView();
        QTRY_COMPARE(controller->rowCount(), 60);
        QTRY_VERIFY(!live->isVisible());
    }

    // A gesture is a kind and an amount with a space between them. A drag of 80 is too short while
    // a pull of 80 is enough, so the distance a finger travels is not the distance the list is
    // pulled.
    void pullToRefresh_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("drag far enough") << QStringLiteral("drag 200") << true;
        QTest::newRow("drag too short") << QStringLiteral("drag 80") << false;
        QTest::newRow("wheel up at the top") << QStringLiteral("wheel 360") << true;
        QTest::newRow("pulled in code") << QStringLiteral("pull 80") << true;
    }

    // Follows the header through its states, from Normal by way of the gesture to Loading and
    // back, with the manual clock standing still except where the test moves it.
    void pullToRefresh()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, refreshes);
        Grid grid = makeGrid(true);
        grid.controller->updateCollectionViewWithListItem(films(60));
        QTRY_COMPARE(grid.controller->rowCount(), 60);
        // The header comes two seconds after the controller.
        m_clock.advance(BaseCollectionController::kRefreshHeaderDelayMs - 1);
        // One millisecond short there is no header, and one more brings it, which pins the delay
        // exactly. The pointer is null until then, so it is fetched only afterwards.
        QVERIFY(!grid.controller->refreshHeaderView());
        m_clock.advance(1);
        BaseRefreshTableHeaderView *header = grid.controller->refreshHeaderView();
        QVERIFY(header);
        QCOMPARE(header->state(), BaseRefreshTableHeaderView::Normal);
        QCOMPARE(header->statusLabel()->text(), tr_("Pull down to refresh..."));

        const QStringList parts = gesture.split(QLatin1Char(' '));
        const int amount = parts.at(1).toInt();
        if (parts.first() == QLatin1String("drag")) {
            // Starts below the top edge, and the list has not been scrolled, so moving down can
            // only pull it.
            dragViewport(grid.view->viewport(), QPoint(150, 40), QPoint(150, 40 + amount));
        } else if (parts.first() == QLatin1String("wheel")) {
            QWheelEvent wheel(
                QPointF(150, 100), grid.view->viewport()->mapToGlobal(QPointF(150, 100)), QPoint(),
                QPoint(0, amount), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // A wheel has no release of its own. The view is left in Pulling and lets go by
            // itself, which is why the test waits for the state to change.
            QApplication::sendEvent(grid.view->viewport(), &wheel);
            QCOMPARE(header->state(), BaseRefreshTableHeaderView::Pulling);
            QCOMPARE(header->statusLabel()->text(), tr_("Release to refresh..."));
            QTRY_VERIFY(header->state() != BaseRefreshTableHeaderView::Pulling); // released
        } else {
            grid.view->pullTo(amount);
            QCOMPARE(header->statusLabel()->text(), tr_("Release to refresh..."));
            QCOMPARE(grid.view->contentInsetTop(), amount);
            // QRect's bottom is one less than top plus height, so adding 1 gives the true lower
            // edge, which touches the first row.
            QCOMPARE(header->geometry().bottom() + 1, amount); // it shows in the gap
            grid.view->releasePull();
        }
        QVERIFY(grid.controller->selected.isEmpty()); // a pull is not a tap
        // A drag and releasePull count the refresh at once, while a wheel has been waited for
        // above.
        QCOMPARE(grid.controller->refreshes, refreshes ? 1 : 0);
        if (!refreshes) {
            QCOMPARE(header->state(), BaseRefreshTableHeaderView::Normal);
            // The gap closes over some time after the release, while the state is back to Normal
            // at once.
            QTRY_COMPARE(grid.view->contentInsetTop(), 0);
            return;
        }
        QCOMPARE(header->state(), BaseRefreshTableHeaderView::Loading);
        QCOMPARE(header->statusLabel()->text(), tr_("Loading..."));
        QVERIFY(grid.controller->isLoadingRefreshHeader());
        // After the release the gap shrinks to the room the header needs while it loads, and the
        // first refresh stays the only one.
        QTRY_COMPARE(grid.view->contentInsetTop(), BaseRefreshTableHeaderView::kLoadingInset);
        grid.view->pullTo(100); // pulling again while it loads starts nothing
        grid.view->releasePull();
        QCOMPARE(grid.controller->refreshes, 1);

        // The spinner shows for one second, then the header tells when it was updated.
        m_clock.advance(BaseCollectionController::kRefreshDoneMs - 1);
        // The same boundary check as for the delay: still loading one millisecond early, done on
        // the next.
        QCOMPARE(header->state(), BaseRefreshTableHeaderView::Loading);
        m_clock.advance(1);
        QCOMPARE(header->state(), BaseRefreshTableHeaderView::Normal);
        QCOMPARE(header->statusLabel()->text(), tr_("Pull down to refresh..."));
        const QString updated = header->lastUpdatedLabel()->text();
        // Filling the placeholder with an empty text leaves the fixed part, so this holds whatever
        // moment was written after it.
        QVERIFY2(updated.startsWith(tr_("Last Updated: %1").arg(QString())), qPrintable(updated));
        // The label's whole text is stored, not just the date, so the two are compared as they
        // stand.
        QCOMPARE(UserDefaults::value(BaseRefreshTableHeaderView::kLastRefreshKey).toString(),
                 updated);
        QVERIFY(!grid.controller->isLoadingRefreshHeader());
        QTRY_COMPARE(grid.view->contentInsetTop(), 0);
    }

    // The header's date reads in the interface's language, whatever the system's is.
    void lastUpdatedInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("day"); // day and month as the language writes them
        QTest::newRow("vi") << "vi"
                            << "14/12";
        QTest::newRow("en") << "en"
                            << "12/14";
    }
    void lastUpdatedInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, day);
        // Supplies a fixed moment. A day of 14 cannot be a month, so 14/12 and 12/14 tell the two
        // orders apart without doubt.
        struct Dated : BaseRefreshTableHeaderDelegate
        {
            void egoRefreshTableHeaderDidTriggerRefresh(BaseRefreshTableHeaderView *) override { }
            bool egoRefreshTableHeaderDataSourceIsLoading(BaseRefreshTableHeaderView *) override
            {
                return false;
            }
            QDateTime
            egoRefreshTableHeaderDataSourceLastUpdated(BaseRefreshTableHeaderView *) override
            {
                return QDateTime(QDate(2026, 12, 14), QTime(13, 5));
            }
        } dated;
        // A default QLocale copies the current default, so it has to be taken before the next line
        // changes it.
        const QLocale system;
        // German writes the day and month with dots, a form neither language here expects, so a
        // date formatted with the system's locale would be noticed.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A failed QVERIFY returns from the function early; the guard puts the locale back on that
        // path too.
        const auto restore = qScopeGuard([system] { QLocale::setDefault(system); });
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        BaseRefreshTableHeaderView header;
        // Made after the language is set, and given its delegate before the refresh, since the
        // date comes from the delegate.
        header.setDelegate(&dated);
        header.refreshLastUpdatedDate();
        const QString text = header.lastUpdatedLabel()->text();
        // Looked up while the tested language is still set; after the next line it could come out
        // in the other one.
        const QString prefix = JXLocalizedString(QStringLiteral("Last Updated: %1")).arg(QString());
        // Done before the checks, because a failing one returns and would leave the tested
        // language to the tests that follow.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        QVERIFY2(text.startsWith(prefix), qPrintable(text));
        QVERIFY2(text.contains(day), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("14.12.")), qPrintable(text)); // not the system's
        // Rules out a month written as a word, where the numbers alone are expected.
        QVERIFY2(!text.contains(QStringLiteral("Dec")), qPrintable(text));
    }

    // A long list taken through its whole life: filled, scrolled to the end, added to, paged, then
    // cut short, with the model tester watching each change.
    void tenThousandItems()
    {
        Grid grid = makeGrid(false);
        GridController *controller = grid.controller;
        QAbstractItemModelTester tester(controller,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        BaseCollectionController::Items items = films(4000);
        // The empty section in the middle makes the last films section 2, so mapping a row back to
        // its path has to step over it.
        items.append(BaseCollectionController::Section());
        items.append(films(6000, QStringLiteral("Tập")).first());
        // How long it takes is bench_browse's to say: a time limit here fails on a busy machine.
        controller->updateCollectionViewWithListItem(items);
        QTRY_COMPARE(controller->rowCount(), 10000);
        QScrollBar *bar = grid.view->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0); // laid out
        grid.view->scrollToBottom();

        // Looks up the item near the lower edge afresh on each call, since an index kept from
        // before would not follow a change to the model. An x of 20 lies in the first column.
        auto bottomRow = [&grid] {
            const QWidget *viewport = grid.view->viewport();
            return grid.view->indexAt(QPoint(20, viewport->height() - 30));
        };
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(bottomRow().isValid());
        // At three to a line row 9999 is alone on the last line, in the first column, where the
        // lookup points. The limit of 9990 leaves some room.
        QVERIFY(bottomRow().row() >= 9990);
        QCOMPARE(controller->indexPathForRow(bottomRow().row()).section, 2);

        // More rows at the end: the view keeps its place.
        const int before = bar->value();
        controller->insertCollectionViewWithListItem(films(500, QStringLiteral("Thêm")).first());
        QTRY_COMPARE(controller->rowCount(), 10500);
        QCOMPARE(bar->value(), before);
        // The new films join the last section, so the last of them is at 6000 + 500 - 1.
        QCOMPARE(controller->itemAtIndexPath({ 2, 6499 }), QVariant("Thêm 500"));
        grid.view->scrollToBottom();
        QCOMPARE(controller->itemAtIndexPath(controller->indexPathForRow(bottomRow().row()))
                     .toString()
                     .left(4),
                 QStringLiteral("Thêm"));

        // Scrolling near the end asks for more once until the page arrives.
        controller->setCanLoadMore(true);
        controller->onLoadMore = [controller] {
            controller->insertCollectionViewWithListItem(
                films(30, QStringLiteral("Trang")).first());
        };
        // Two moves near the end while one page is on its way. The second must not ask again, so
        // the count stays at 1.
        bar->setValue(bar->maximum() - 10);
        bar->setValue(bar->maximum());
        QCOMPARE(controller->loadMores, 1);
        // Still true although the callback has already inserted its films, because that update is
        // applied later. The flag falls when the rows are in.
        QVERIFY(controller->isLoadingMore());
        QTRY_COMPARE(controller->rowCount(), 10530);
        QVERIFY(!controller->isLoadingMore());
        // Switched off so the scrolling that follows cannot ask for another page and change the
        // row counts.
        controller->setCanLoadMore(false);

        // A much shorter list while scrolled to the end.
        controller->updateCollectionViewWithListItem(films(50));
        QTRY_COMPARE(controller->rowCount(), 50);
        // Fifty films need 17 lines, or 3230 pixels, far less than the old position. An item near
        // the top shows that the view was brought back into range and not left on empty space.
        QTRY_VERIFY(grid.view->indexAt(QPoint(20, 20)).isValid());
        QVERIFY(bar->value() >= bar->minimum() && bar->value() <= bar->maximum());
        grid.view->scrollToTop();
        QCOMPARE(grid.view->indexAt(QPoint(20, 20)).row(), 0);
    }

    // The table in place of the grid: rows as wide as the view, and each kind of change checked by
    // the model signal it sends.
    void tableRows()
    {
        DeviceProfile::setWindowSize({ 320, 480 });
        QWidget window;
        window.resize(320, 480);
        auto *view = new BaseCollectionView(&window);
        view->setGeometry(window.rect());
        // On the stack and declared after the window, so it is destroyed before the view it
        // drives, and the tester before it.
        RowController controller;
        controller.initWithItems({ "Cài đặt", "Giới thiệu" }, view);
        QAbstractItemModelTester tester(&controller,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        window.show();
        QCOMPARE(controller.rowCount(), 2);
        QCOMPARE(view->visualRect(controller.index(1)).height(), 60);
        QCOMPARE(view->visualRect(controller.index(1)).width(), view->viewport()->width());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(controller.index(1)).center());
        QCOMPARE(controller.cell->chosen, QStringList { "Giới thiệu" });
        // The section of a path makes no difference in a table, so 7 finds the first row just as 0
        // would.
        QCOMPARE(controller.itemAtIndexPath({ 7, 0 }), QVariant("Cài đặt")); // one section

        // Made after the first two rows are in, so the counts cover only the changes below.
        QSignalSpy inserted(&controller, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&controller, &QAbstractItemModel::modelReset);
        QSignalSpy layout(&controller, &QAbstractItemModel::layoutChanged);
        controller.insertTableViewWithListItem({});
        QVERIFY(settleEvents());
        // Adding an empty list must send no signal at all. The events are settled first, so a late
        // one would be counted.
        QCOMPARE(inserted.count() + reset.count() + layout.count(), 0);
        controller.insertTableViewWithListItem({ "Đăng xuất" });
        QTRY_COMPARE(controller.rowCount(), 3);
        QCOMPARE(inserted.count(), 1);

        // A row redrawn, the rows laid out again, then the list replaced by a shorter one.
        controller.updateTableCellAtIndexPath({ 0, 2 });
        controller.reloadTableView();
        // The redrawn cell adds nothing to this count; only the reload lays the rows out again.
        QTRY_COMPARE(layout.count(), 1);
        controller.updateTableViewWithListItem({ "Đăng nhập" });
        // Replacing the list is a reset and not a set of removals, so indexes taken earlier are no
        // longer good.
        QTRY_COMPARE(reset.count(), 1);
        QCOMPARE(controller.rowCount(), 1);
        QCOMPARE(controller.index(0).data(RowController::ItemRole), QVariant("Đăng nhập"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(controller.index(0)).center());
        // The first choice is still there, so the same cell object has served through the insert,
        // the reload and the reset.
        QCOMPARE(controller.cell->chosen, QStringList({ "Giới thiệu", "Đăng nhập" }));
    }

    // Saves a picture for a person to look at; nothing compares it.
    void savePictureToLookAt()
    {
        const QSize phone(375, 667);
        DeviceProfile::setWindowSize(phone);
        QWidget window;
        window.resize(phone);
        auto *screen = new KindScreen(4, 0, 4, tr_("Movies"), {}, &window);
        screen->setGeometry(window.rect());
        auto *view = new BaseCollectionView(screen);
        view->setSpacing(4);
        // Starts 12 pixels in and below the navigation bar, and runs to the right and bottom edges
        // of the phone.
        view->setGeometry(12, JXNavigationBar::kBarHeight, phone.width() - 12,
                          phone.height() - JXNavigationBar::kBarHeight);
        auto *controller = new GridController(screen);
        controller->initWithTargetCollection(view, true);
        const QStringList names { "Mắt Biếc",   "Hai Phượng",
                                  "Bố Già",     "Tiệc Trăng Máu",
                                  "Em Chưa 18", "Cua Lại Vợ Bầu",
                                  "Lật Mặt",    "Gái Già Lắm Chiêu",
                                  "Thắng Đời",  "Ròm",
                                  "Song Lang",  "Cô Ba Sài Gòn" };
        BaseCollectionController::Section section;
        for (const QString &name : names)
            section.append(name);
        controller->updateCollectionViewWithListItem({ section });
        window.show();
        QTRY_COMPARE(controller->rowCount(), names.size());
        // The header must be there before the pull, or the gap in the picture would be empty.
        m_clock.advance(BaseCollectionController::kRefreshHeaderDelayMs);
        // A pull of 80 is enough in pullToRefresh, so 90 starts a refresh as well. The clock is
        // not moved again, so the header is still loading when the picture is taken.
        view->pullTo(90);
        view->releasePull();
        // The gap is still closing after the release; grabbing at once would catch it halfway.
        QVERIFY(waitForAnimations(&window));
        QVERIFY(window.grab().save(uiOutputDir() + "/ui-list-refresh-phone.png"));
    }
};

// Supplies main with a QApplication and runs the slots. The moc file is included after it because
// the Q_OBJECT classes are declared in a source file and not in a header.
QTEST_MAIN(TestUiLists)
#include "tst_ui_lists.moc"
