/*
 * Drives the widget kit through real windows and input events, then checks geometry, visibility,
 * focus, emitted calls and painted pixels. A typical test builds a window with makeWindow, puts a
 * KindScreen or a single view in it, clicks or types, and reads the result back from the bar,
 * popover, toast or alert. Timed behaviour that hangs on the shared clock moves when a test
 * advances m_clock, while fades and deletions run on the event loop and are awaited with QTRY
 * macros. The popovers, device profile, genre factory and clock are process-wide, so cleanup puts
 * them back after each test or data row. The last part writes pictures to the output directory and
 * measures text height.
 */
#include "UiTestUtil.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/base/AlertPresenter.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "gui/app/AppNavigator.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/overlays/DXLoadingView.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/overlays/JXQWActivityView.h"
#include "gui/ui/screens/AppWindow.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/seams/UiEvents.h"
#include "gui/ui/style/JXAttributeStringHelper.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>

namespace {

// A screen that marks its own page, as the library does.
class OwnPageScreen : public KindScreen
{
    Q_OBJECT
public:
    using KindScreen::KindScreen;
    // With true here, the screen base leaves the strip's first button unselected and the screen
    // has to select one itself. screenBaseMarksTheFirstPage compares this class with a plain
    // KindScreen, where the first button comes up selected.
    bool selectsOwnSegment() const override { return true; }
};

// Looks the key up in the same localization table as the kit. Expected button texts therefore
// follow whichever language is loaded, and a test that compares with tr_("Edit") does not depend
// on one translation.
QString tr_(const char *key)
{
    return JXLocalizedString(QString::fromUtf8(key));
}

// A stand-in genre list: a few rows, as tall as they are.
QWidget *genreList(JXNavigationBar *, const QString &)
{
    // The signature is the one setGenreMenuFactory takes, and both arguments are ignored, so tests
    // may also call it with nullptr and an empty string. The label comes back without a parent;
    // whoever receives it takes it over, as the arrow popover test shows when the list is gone
    // after closing.
    auto *list = new QLabel(QStringLiteral("  Tất cả\n  Hành động\n  Hài hước\n  Kinh dị"));
    list->setFont(JXFontFormat::normalFontWithSize(15));
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    list->setAutoFillBackground(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    palette.setColor(QPalette::WindowText, Qt::white);
    list->setPalette(palette);
    list->setMargin(10);
    return list;
}

// Every report of the kit, as "screen:<name>" or "<view>|<action>|<label>|<social>".
class RecordedEvents : public UiEvents
{
public:
    // Reports in order of arrival. Tests clear it before the step they look at, so that a
    // comparison with the whole list also proves that nothing else was reported.
    QStringList seen;
    void screenShown(const QString &screenName) override
    {
        seen << QStringLiteral("screen:") + screenName;
    }
    void controlUsed(const QString &view, const QString &action, const QString &label,
                     const QString &socialEvent) override
    {
        // All four fields are joined even when one is empty, so a report without a social event
        // ends in a bar, as in "Navigation|Search|Search|". Expected strings must keep that
        // trailing bar.
        seen << QStringList { view, action, label, socialEvent }.join(u'|');
    }
};

// Paints the widget and its children into an image of its own, so the result stays valid after the
// widget is destroyed. barShot relies on this, since its window ends with the call.
QImage renderOf(QWidget *widget)
{
    return widget->grab().toImage();
}

} // namespace

// One object runs all the slots, so its members outlive the single tests and whatever a test
// changes in them is seen by the next one. A slot whose name ends in _data fills the table for the
// slot of the same name without the suffix, which then runs once per row.
class TestUiKit : public QObject
{
    Q_OBJECT

private:
    // Time stands still here until a test calls advance. That makes limits exact: a guard or delay
    // can be checked one millisecond before it ends and again when it ends. The kit holds a
    // pointer to it after initTestCase, so cleanupTestCase must take it out before this object
    // dies.
    ManualClock m_clock;
    QTemporaryDir m_home;
    StubShell m_shell;
    // Used for the isReview switch in itemSizes. It lives as long as the test object, so a test
    // that turns the switch on has to turn it off again.
    StubAppState m_state;

    // A plain window of the device's size, shown and active.
    std::unique_ptr<QWidget> makeWindow(QSize size,
                                        DeviceProfile::Kind kind = DeviceProfile::Kind::Phone)
    {
        // The profile is set before the widget exists, so code that reads the kind or size while
        // views are built and shown already sees the new device. A test that wants a profile size
        // other than its window's must set it after this call, as
        // searchNoticesReachOnlyTheBarInUse does.
        DeviceProfile::setKind(kind);
        DeviceProfile::setWindowSize(size);
        auto window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, JXColor::backgroundColor());
        window->setPalette(palette);
        window->resize(size);
        window->show();
        // Qt gives the keyboard focus to widgets of the active window, and the tests read it
        // through QApplication::focusWidget(). Without this call the focus checks, and calls that
        // find their window by themselves, would have nothing to work on.
        QApplication::setActiveWindow(window.get());
        // The caller owns the window, and with it all children added later. It is destroyed when
        // the test function ends, which is before cleanup runs, so cleanup must not count on
        // widgets of the window.
        return window;
    }

    // Hands the screen over to the host, which deletes it with its other children. The geometry is
    // set before show so that the screen appears at its final size, and show is needed because
    // setParent hides a widget.
    static KindScreen *addScreen(QWidget *host, KindScreen *screen)
    {
        screen->setParent(host);
        screen->setGeometry(host->rect());
        screen->show();
        return screen;
    }

    // A field with the keys, and an alert opened over it that took them; null when
    // either did not happen.
    static QPointer<JXAlertView> alertOverAFocusedField(QWidget *window, QLineEdit *field)
    {
        // A hidden field would not take the focus at once, so it is shown first. The window must
        // already be shown and active, as makeWindow leaves it.
        field->show();
        field->setFocus();
        if (!TestTime::waitFor([field] { return QApplication::focusWidget() == field; }))
            return {};
        // There is no cancel title and one other button, so Return answers the alert through that
        // button. The alert deletes itself once answered; the QPointer then turns null, and
        // callers wait for that.
        QPointer<JXAlertView> alert = JXAlertView::showAlertViewWithTitle(
            QStringLiteral("Lỗi"), QStringLiteral("Sai mật khẩu"), QString(),
            { QStringLiteral("Đồng ý") }, {}, {}, window);
        // The alert may take the focus a moment after it opens, so this waits instead of checking
        // once. The first half of the condition keeps the lambda from using an alert that has gone
        // in the meantime.
        if (!TestTime::waitFor(
                [&alert] { return alert && alert->isAncestorOf(QApplication::focusWidget()); }))
            return {};
        return alert;
    }

private Q_SLOTS:
    // Runs once, before the first test. The home directory is a temporary one that is removed with
    // this object, and from here on the kit reads its time from m_clock.
    void initTestCase() { prepareWidgetTest(m_home.path(), &m_clock); }

    // A named colour handed to a style sheet draws as the colour itself, the nearly
    // clear ones too (a style sheet reads an alpha of 0 or 1 as a fraction).
    void styleSheetColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("accent") << JXColor::orangeColor();
        QTest::newRow("translucent") << JXColor::popUpColor();
        QTest::newRow("shade") << JXColor::white(46);
        // The telling case. Alpha 1 of 255 over black gives 255 * 1 / 255 = 1 per channel, almost
        // black. Read as the fraction 1 it would be opaque and draw 255, which the comparison
        // cannot miss.
        QTest::newRow("alpha 1") << JXColor::white(1);
        QTest::newRow("alpha 2") << JXColor::white(2);
        QTest::newRow("clear") << JXColor::white(0);
    }

    void styleSheetColours()
    {
        QFETCH(QColor, colour);
        QWidget ground;
        ground.resize(8, 8);
        // The names tie each rule to one widget. A style sheet also applies to children, so a rule
        // without an id would reach the child as well, and its colour would no longer be laid over
        // plain black.
        ground.setObjectName(QStringLiteral("ground"));
        ground.setAttribute(Qt::WA_StyledBackground);
        ground.setStyleSheet(QStringLiteral("#ground { background: black; }"
                                            "#paint { background: %1; }")
                                 .arg(JXColor::css(colour)));
        // Declared after its parent, so it is destroyed first and leaves the parent's list of
        // children. In the reverse order the parent would try to delete an object that lives on
        // the stack.
        QWidget paint(&ground);
        paint.setObjectName(QStringLiteral("paint"));
        paint.setAttribute(Qt::WA_StyledBackground);
        paint.resize(ground.size());
        // Neither widget is ever shown; grab paints them all the same. The point lies in the
        // middle of the 8 x 8 square, away from the edges.
        const QColor drawn = ground.grab().toImage().pixelColor(4, 4);
        // Over black, the colour's channels scaled by its alpha.
        const auto over = [&](int channel) { return qRound(channel * colour.alphaF()); };
        // White with alpha 46 must come out near 255 * 46 / 255 = 46 in each channel. One step of
        // difference is allowed because blending and qRound may round differently.
        QVERIFY2(qAbs(drawn.red() - over(colour.red())) <= 1
                     && qAbs(drawn.green() - over(colour.green())) <= 1
                     && qAbs(drawn.blue() - over(colour.blue())) <= 1,
                 qPrintable(JXColor::css(colour) + QStringLiteral(" drew ") + drawn.name()));
    }

    // A named size handed to a style sheet reads as it did when written out, and sets
    // the same pixel size as the named font of that size.
    void styleSheetSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        // The cast matters because a value streamed into a row must have exactly the type its
        // column was declared with, here int.
        QTest::newRow("body") << int(JXFontFormat::bodySize) << QStringLiteral("font-size: 14px");
        QTest::newRow("small") << int(JXFontFormat::smallSize) << QStringLiteral("font-size: 13px");
        QTest::newRow("caption") << int(JXFontFormat::captionSize)
                                 << QStringLiteral("font-size: 12px");
    }

    void styleSheetSizes()
    {
        QFETCH(int, size);
        QFETCH(QString, text);
        QCOMPARE(JXFontFormat::css(size), text);
        QLabel label(QStringLiteral("Phim"));
        // css returns the bare declaration, such as "font-size: 14px", so the caller adds the
        // semicolon.
        label.setStyleSheet(JXFontFormat::css(size) + u';');
        // A style sheet's font reaches the widget when it is polished, which normally happens on
        // first show. This label is never shown, so without the call font() would still report the
        // default size.
        label.ensurePolished();
        QCOMPARE(label.font().pixelSize(), JXFontFormat::normalFontWithSize(size).pixelSize());
    }

    // Runs once, after the last test. The shared clock pointer must be cleared here, while m_clock
    // still exists, or it would point at a destroyed member afterwards.
    void cleanupTestCase()
    {
        Clock::setShared(nullptr);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // Runs after each test and each data row, also after a failed one. The shared popovers, the
    // queue count, the genre factory and the device profile would otherwise carry over and make
    // results depend on the order of the tests.
    void cleanup()
    {
        JXCustomPopoverViewController::sharedInstance().removePopNavigationAndBackground();
        JXCustomPopoverViewController::sharedInstance().setCountControllerQueue(0);
        JXCustomPopoverView::sharedInstance().removePopNavigationAndBackground();
        JXNavigationBar::setGenreMenuFactory({});
        // Lets timers still pending on the manual clock, such as a push guard or a toast's showing
        // time, run out here and not inside the next test. It comes before the deferred deletes
        // because an expiring timer may ask for one.
        m_clock.advance(5000);
        // deleteLater normally takes effect when control returns to the event loop. Sending these
        // events by hand deletes the waiting objects now, so none of them reaches into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    // ---- Navigation bar ----

    void editModeSequence()
    {
        auto window = makeWindow({ 320, 480 });
        // The three numbers are the left, right and centre kinds, in that order: 0 is the white
        // back button, 2 is Edit and 4 is the title.
        KindScreen *screen
            = addScreen(window.get(), new KindScreen(0, 2, 4, QStringLiteral("Thư viện")));
        JXNavigationBar *bar = screen->navigationBar();
        QVERIFY(bar->buttonLeft()->isVisible());
        QCOMPARE(bar->buttonRight()->text(), tr_("Edit"));

        // The second round starts from another state than the first. The back button is visible
        // before the first press, but cancelling leaves the left kind at None, so round two begins
        // with it hidden and must still give the same results.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(bar->buttonRight(), Qt::LeftButton);
            QCOMPARE(bar->rightNavi(), JXNavigationBar::RightKind::EditDone);
            QCOMPARE(bar->buttonRight()->text(), tr_("Done"));
            QVERIFY(!bar->buttonLeft()->isVisible());
            QVERIFY(bar->isEdit());
            QCOMPARE(screen->calls.last(), QStringLiteral("didPressEdit"));

            QTest::mouseClick(bar->buttonRight(), Qt::LeftButton);
            QCOMPARE(bar->rightNavi(), JXNavigationBar::RightKind::Edit);
            QCOMPARE(bar->leftNavi(), JXNavigationBar::LeftKind::None);
            QCOMPARE(bar->buttonRight()->text(), tr_("Edit"));
            QVERIFY(!bar->buttonLeft()->isVisible());
            QVERIFY(!bar->isEdit());
            QCOMPARE(screen->calls.last(), QStringLiteral("didCancelEdit"));
        }
        // Two rounds with one didPressEdit and one didCancelEdit each make four calls. A press
        // that was reported twice would show here.
        QCOMPARE(screen->calls.size(), 4);
        // Edit rounds leave the left button its size: a back button drawn later is whole.
        bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackWhite);
        QCOMPARE(bar->buttonLeft()->geometry().x(), 0);
        QCOMPARE(bar->buttonLeft()->width(), JXNavigationBar::kButtonSize);
        QVERIFY(bar->buttonLeft()->isVisible());
    }

    void rightKinds_data()
    {
        // The kind travels as an int so that a row can hold 42, a value without an enumerator.
        // That row states what is expected for it: the button stays visible, without picture or
        // text, and a press calls nothing.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("0 search") << 0 << true << "btn_search.png" << QString() << QStringList();
        QTest::newRow("1 share") << 1 << true << "btn_share.png" << QString()
                                 << QStringList { "didPressShare" };
        QTest::newRow("5 send") << 5 << true << QString() << tr_("Send")
                                << QStringList { "didPressSend" };
        // Kinds 4 and 6 both read Done but act differently: this one reports didPressSend, while
        // the Done of edit mode reports didCancelEdit, as editModeSequence shows. The kind decides
        // the call, not the text.
        QTest::newRow("6 done sends")
            << 6 << true << QString() << tr_("Done") << QStringList { "didPressSend" };
        QTest::newRow("7 clear") << 7 << true << QString() << tr_("Clear")
                                 << QStringList { "didPressRemoveAll" };
        QTest::newRow("8 none") << 8 << false << QString() << QString() << QStringList();
        QTest::newRow("unknown kind") << 42 << true << QString() << QString() << QStringList();
    }

    void rightKinds()
    {
        QFETCH(int, kind);
        QFETCH(bool, visible);
        QFETCH(QString, image);
        QFETCH(QString, title);
        QFETCH(QStringList, calls);
        auto window = makeWindow({ 320, 480 });
        // Another kind first: each kind draws its whole look.
        KindScreen *screen = addScreen(window.get(), new KindScreen(1, 2, 4));
        JXNavigationBar *bar = screen->navigationBar();
        bar->drawButtonRightKind(JXNavigationBar::RightKind(kind));
        // The kind is reported back as it was given, even when it is unknown; it is not replaced
        // by a default.
        QCOMPARE(int(bar->rightNavi()), kind);
        QCOMPARE(bar->buttonRight()->isVisible(), visible);
        QCOMPARE(bar->buttonRight()->imageName(), image);
        QCOMPARE(bar->buttonRight()->text(), title);
        // A hidden button cannot be clicked the way a user would, so for kind 8 the handler is
        // called directly. That proves that the press itself does nothing, and not merely that the
        // button is out of reach.
        if (visible)
            QTest::mouseClick(bar->buttonRight(), Qt::LeftButton);
        else
            bar->pressRight();
        QCOMPARE(screen->calls, calls);
        QCOMPARE(bar->isSearch(), kind == 0); // the search field opened on the phone
    }

    void centreKindFrames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("centreShown");
        // With a 320 wide bar and a 44 wide left button, the centre starts at 46, two past the
        // button. Kind 1 ends at 46 + 272 = 318 and kind 2 at 46 + 270 = 316. Kind 3 starts at 2
        // and ends at 278.
        QTest::newRow("1") << 1 << 46 << 272 << true;
        QTest::newRow("2") << 2 << 46 << 270 << true;
        QTest::newRow("3") << 3 << 2 << 276 << true;
        // Kind 4 hides the centre area and shows the title, so the -1 values are not compared.
        QTest::newRow("4 title instead") << 4 << -1 << -1 << false;
    }

    void centreKindFrames()
    {
        QFETCH(int, kind);
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(bool, centreShown);
        auto window = makeWindow({ 320, 480 });
        auto *bar = JXNavigationBar::drawJXView<JXNavigationBar>(window.get());
        bar->show();
        bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackWhite);
        // The button's own y is used on the expected side, so this checks x, width and height and
        // leaves the vertical place open. The centre kinds are drawn afterwards because kinds 1
        // and 2 start from this button's edge.
        QCOMPARE(bar->buttonLeft()->geometry(), QRect(0, bar->buttonLeft()->y(), 44, 44));
        bar->drawCenterViewWithKind(JXNavigationBar::CenterKind(kind));
        QCOMPARE(bar->height(), JXNavigationBar::kBarHeight);
        QCOMPARE(bar->viewCenter()->isVisible(), centreShown);
        if (!centreShown)
            QVERIFY(bar->title()->isVisible());
        if (centreShown) {
            QCOMPARE(bar->viewCenter()->x(), x);
            QCOMPARE(bar->viewCenter()->width(), width);
        }
    }

    void tabletSearchBoxKeepsTheTitleClear()
    {
        auto window = makeWindow({ 1024, 768 }, DeviceProfile::Kind::Tablet);
        auto *bar = JXNavigationBar::drawJXView<JXNavigationBar>(window.get());
        bar->show();
        bar->drawButtonLeftKind(JXNavigationBar::LeftKind::Genres);
        bar->drawButtonRightKind(JXNavigationBar::RightKind::Search);
        bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
        bar->title()->setText(QStringLiteral("Bảng xếp hạng"));
        bar->updateSearchView();
        QVERIFY(bar->isSearch() && bar->viewSearch()->isVisible());
        // The box runs from 764 to 764 + 240 = 1004, which leaves 20 to the right edge of the 1024
        // wide window.
        QCOMPARE(bar->viewSearch()->x(), 764);
        QCOMPARE(bar->viewSearch()->width(), 240);
        // QRect::center rounds down, so the middle of 1024 columns is (0 + 1023) / 2 = 511. The
        // box takes 1024 - 764 = 260 on the right, and the title stays centred by giving up about
        // as much on the left.
        QCOMPARE(bar->title()->geometry().center().x(), 511);
        QCOMPARE(bar->title()->geometry().right() + 1, 764);
        // A typed keyword goes out with the magnifier; the box stays.
        bar->setShowSearch(1);
        bar->searchText()->setText(QStringLiteral("  Bố Già "));
        bar->pressRight();
        QVERIFY(bar->searchText()->text().isEmpty());
        QVERIFY(bar->viewSearch()->isVisible());
    }

    void searchBoxIsDrawnForItsBoxAndScreen_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }

    // The box's picture is drawn at the screen's pixel ratio and follows its box: a
    // picture drawn for another ratio holds four times the pixels shown.
    void searchBoxIsDrawnForItsBoxAndScreen()
    {
        QFETCH(bool, tablet);
        auto window = tablet ? makeWindow({ 1024, 768 }, DeviceProfile::Kind::Tablet)
                             : makeWindow({ 375, 667 }, DeviceProfile::Kind::Phone);
        auto *bar = JXNavigationBar::drawJXView<JXNavigationBar>(window.get());
        bar->show();
        bar->drawButtonRightKind(JXNavigationBar::RightKind::Search);
        bar->updateSearchView();
        // The second width, 40 less, forces a new layout with the search box already drawn. A
        // picture kept from the first pass would then no longer match the box.
        for (const int width : { window->width(), window->width() - 40 }) {
            bar->resize(width, bar->height()); // lays the bar out again
            const QPixmap drawn = bar->backgroundSearch()->pixmap();
            QVERIFY(!drawn.isNull());
            QCOMPARE(drawn.devicePixelRatio(), bar->devicePixelRatioF());
            // deviceIndependentSize divides the pixels by the ratio: at ratio 2 a picture 480
            // pixels wide counts as 240 and fits a box 240 wide. The comparison therefore holds on
            // any screen.
            QCOMPARE(drawn.deviceIndependentSize().toSize(), bar->viewSearch()->size());
        }
    }

    void backButton_data()
    {
        QTest::addColumn<bool>("flagAfterKind");
        QTest::addColumn<int>("screensLeft");
        // The stack holds three screens before the press. Going back one level leaves two, going
        // to the root leaves one. The two rows make the same two calls in opposite order, which
        // shows that the flag must be set after the kind is drawn.
        QTest::newRow("drawing the kind clears the flag: one level") << false << 2;
        QTest::newRow("flag set after the kind: to the root") << true << 1;
    }

    void backButton()
    {
        QFETCH(bool, flagAfterKind);
        QFETCH(int, screensLeft);
        auto window = makeWindow({ 320, 480 });
        auto *nav = new BaseNavigationController(new QWidget, window.get());
        nav->setGeometry(window->rect());
        nav->show();
        QVERIFY(nav->pushViewController(new QWidget, false));
        // Without this step the next push would fall within the guard of the one before and be
        // refused, and the stack would be one screen short.
        m_clock.advance(BaseNavigationController::kPushGuardMs);
        auto *screen = new KindScreen(0, 8, 4);
        QVERIFY(nav->pushViewController(screen, false));
        JXNavigationBar *bar = screen->navigationBar();
        if (flagAfterKind) {
            bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackWhite);
            bar->setIsWantToPopToRoot(true);
        } else {
            bar->setIsWantToPopToRoot(true);
            bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackWhite);
        }
        QTest::mouseClick(bar->buttonLeft(), Qt::LeftButton);
        // Read straight after the click, without waiting: the list of screens shrinks with the
        // press itself, whatever the animation still shows.
        QCOMPARE(nav->viewControllers().size(), screensLeft);
    }

    // A second tap within the second is dropped; once the user has gone back, what they
    // open next is pushed, and the first push's timer does not lift the next guard early.
    void pushGuardDropsOnlyARepeatedTap()
    {
        // With G for kPushGuardMs, the first push is at 0 and the repeated one at 100 is refused.
        // After going back, the push at 200 goes through although the first guard has not run out.
        // At G the first guard's time is up but the second still holds; at G + 200 the second has
        // ended too.
        auto window = makeWindow({ 320, 480 });
        auto *nav = new BaseNavigationController(new QWidget, window.get());
        nav->setGeometry(window->rect());
        nav->show();
        QVERIFY(nav->pushViewController(new QWidget, false));
        m_clock.advance(100);
        QVERIFY(!nav->pushViewController(new QWidget, false)); // the repeated tap
        nav->popViewControllerAnimated(false);
        m_clock.advance(100);
        QVERIFY(nav->pushViewController(new QWidget, false)); // back, then a new choice
        // Brings the clock to exactly G: 100 + 100 + G - 200. If the timer of the first push were
        // still alive, it would lift the guard here and the next push would wrongly succeed.
        m_clock.advance(BaseNavigationController::kPushGuardMs - 200);
        QVERIFY(!nav->pushViewController(new QWidget, false));
        m_clock.advance(200);
        QVERIFY(nav->pushViewController(new QWidget, false));
        // The root, the push at 200 and the last push. The first screen was popped and the two
        // refused ones never joined the stack.
        QCOMPARE(nav->viewControllers().size(), 3);
    }

    void overlayTapCloses_data()
    {
        QTest::addColumn<QString>("open");
        QTest::newRow("search field") << QStringLiteral("search");
        QTest::newRow("genre menu") << QStringLiteral("menu");
    }

    void overlayTapCloses()
    {
        QFETCH(QString, open);
        // Set before the menu is opened, since the bar gets the list from this factory. cleanup
        // sets it back to empty.
        JXNavigationBar::setGenreMenuFactory(genreList);
        auto window = makeWindow({ 320, 480 });
        const bool search = open == QLatin1String("search");
        // The search screen has a back button, the search button and a title. The menu screen has
        // the genres button on the left, no right button and a strip in the centre. Its right
        // button therefore has to appear as Cancel and vanish again on closing.
        KindScreen *screen
            = addScreen(window.get(),
                        search ? new KindScreen(1, 0, 4, QStringLiteral("Tìm kiếm"))
                               : new KindScreen(2, 8, 2, QString(), { "Phổ biến", "Hot", "IMDb" }));
        JXNavigationBar *bar = screen->navigationBar();
        QTest::mouseClick(search ? bar->buttonRight() : bar->buttonLeft(), Qt::LeftButton);
        QCOMPARE(bar->rightNavi(), JXNavigationBar::RightKind::Cancel);
        QCOMPARE(search ? bar->isSearch() : bar->isDrawMenuBar(), true);
        // The overlay deletes itself after closing, so it is held by a QPointer. The click below
        // uses it while it exists, and the later wait sees it turn null.
        QPointer<QWidget> overlay = bar->overlayView();
        QVERIFY(overlay);
        // It dims the screen under the bar, not the bar itself.
        QCOMPARE(overlay->geometry(),
                 QRect(0, JXNavigationBar::kBarHeight, 320, 480 - JXNavigationBar::kBarHeight));

        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, overlay->height() - 20));
        QTRY_VERIFY(!bar->isSearch() && !bar->isDrawMenuBar());
        QTRY_VERIFY(!overlay);
        if (search) {
            QCOMPARE(bar->rightNavi(), JXNavigationBar::RightKind::Search);
            QCOMPARE(bar->buttonRight()->imageName(), QStringLiteral("btn_search.png"));
            QVERIFY(bar->buttonLeft()->isVisible());
            QVERIFY(!bar->viewSearch()->isVisible());
        } else {
            QCOMPARE(bar->rightNavi(), JXNavigationBar::RightKind::None);
            QVERIFY(!bar->buttonRight()->isVisible());
            QVERIFY(bar->viewCenter()->isVisible());
            QTRY_VERIFY(!bar->categoryFilmView());
        }
        // This asks something in the search case, where the title has to come back. In the menu
        // case the centre holds the strip and not the title, so the condition is already met.
        QVERIFY(bar->title()->isVisible() || !search);
    }

    void searchNoticesReachOnlyTheBarInUse()
    {
        // Two screens side by side, each 320 wide.
        auto window = makeWindow({ 640, 480 });
        // makeWindow has just set the profile to 640, the width of both screens together. Each bar
        // is laid out for a device 320 wide, so the size is set again, after the window and before
        // the screens.
        DeviceProfile::setWindowSize({ 320, 480 });
        auto *first = new KindScreen(4, 0, 4, QStringLiteral("A"));
        auto *second = new KindScreen(4, 0, 4, QStringLiteral("B"));
        first->showSearch = second->showSearch = 1;
        for (KindScreen *screen : { first, second }) {
            screen->setParent(window.get());
            screen->setGeometry(screen == first ? 0 : 320, 0, 320, 480);
            screen->show();
        }
        // Redrawing the kinds does not subscribe again.
        for (int i = 0; i < 3; ++i)
            first->setCustomNavigationBarInViewController(first);

        QTest::mouseClick(first->navigationBar()->buttonRight(), Qt::LeftButton);
        QCOMPARE(JXNavigationBar::searchBarInUse(), first->navigationBar());
        NotificationManager::postNotificationWhenSearchSuggestChangeWithObject(
            QStringLiteral("Mắt Biếc"));
        QVERIFY(!first->navigationBar()->isSearch()); // submitted: the field closed
        QVERIFY(!JXNavigationBar::searchBarInUse());
        // Submitting closes the field at once, but the screen is told about the search after this
        // delay on the manual clock. Checking calls before this step would find the list empty.
        m_clock.advance(JXNavigationBar::kSearchDelayMs);
        // The first screen had its bar set up three more times. If each of these had subscribed
        // anew, the single notice would appear in the list several times.
        QCOMPARE(first->calls, QStringList { "search:Mắt Biếc" });
        QVERIFY(second->calls.isEmpty());
        // With no field in use a notice changes nothing.
        NotificationManager::postNotificationWhenSearchSuggestChangeWithObject(QStringLiteral("x"));
        // Advancing the clock gives a wrongly started search the time to arrive. Without it the
        // count below would prove nothing, because a search is delayed.
        m_clock.advance(JXNavigationBar::kSearchDelayMs);
        QCOMPARE(first->calls.size(), 1);

        // Tapping beside the suggestions closes only the open field.
        QTest::mouseClick(second->navigationBar()->buttonRight(), Qt::LeftButton);
        QVERIFY(second->navigationBar()->isSearch());
        // Taken before the cancel notice so that the first bar can be shown to keep its button.
        // The notice goes out to all subscribers, and only the bar with the open field may react.
        const QString firstRight = first->navigationBar()->buttonRight()->imageName();
        NotificationManager::postNotificationWhenCancelSearchWithObject({});
        QVERIFY(!second->navigationBar()->isSearch());
        QCOMPARE(first->navigationBar()->buttonRight()->imageName(), firstRight);
        m_clock.advance(JXNavigationBar::kSearchDelayMs);
        QVERIFY(second->calls.isEmpty());

        // A blank keyword closes the field and searches nothing.
        QTest::mouseClick(first->navigationBar()->buttonRight(), Qt::LeftButton);
        first->navigationBar()->searchText()->setText(QStringLiteral(" \t "));
        QTest::keyClick(first->navigationBar()->searchText(), Qt::Key_Return);
        QVERIFY(!first->navigationBar()->isSearch());
        m_clock.advance(JXNavigationBar::kSearchDelayMs);
        // Still the one call from the first search: the blank keyword was trimmed to nothing, so
        // the full delay passes without a new call.
        QCOMPARE(first->calls.size(), 1);
    }

    // The kit knows no tracker or store: what it reports and what is searched reach
    // whatever the application installed, and nothing is lost on the way.
    void reportsAndSearchesReachWhatIsInstalled()
    {
        RecordedEvents events;
        // install returns the receiver that was there before, and it has to be kept to put it
        // back. The recorder is on the stack and must not stay installed after the test.
        UiEvents *previous = UiEvents::install(&events);
        QStringList searched;
        JXNavigationBar::setSearchRecorder([&searched](const QString &k) { searched << k; });
        // Runs on every way out, including the early return of a failed check. It is declared
        // after events and searched but before the window, so the window is destroyed first, then
        // the old receiver comes back, and the objects the callbacks point to go last.
        const auto restore = qScopeGuard([previous] {
            UiEvents::install(previous);
            JXNavigationBar::setSearchRecorder({});
        });

        auto window = makeWindow({ 375, 667 });
        auto *screen = new KindScreen(4, 0, 4, QStringLiteral("A"),
                                      { "Gần đây", "Danh sách", "Ngoại tuyến" });
        screen->showSearch = 1;
        screen->setScreenName(QStringLiteral("Kit Screen"));
        addScreen(window.get(), screen);
        // The name is reported when the screen appears, which may take a turn of the event loop.
        // The count below then makes sure that one appearance gives one report.
        QTRY_VERIFY(events.seen.contains(QStringLiteral("screen:Kit Screen")));
        QCOMPARE(events.seen.count(QStringLiteral("screen:Kit Screen")), 1);

        events.seen.clear();
        QTest::mouseClick(screen->segmentView()->listButtons().at(1), Qt::LeftButton);
        // Compares the whole list, so the click on the second segment must give exactly this
        // report and nothing beside it.
        QCOMPARE(events.seen, QStringList { "Segment View|click|Segment|Segment" });

        // A keyword is handed on as the user means it; a blank one is not.
        const struct
        {
            QString typed;
            QStringList handed;
        } searches[] = {
            { QStringLiteral("  Mắt Biếc "), { "Mắt Biếc" } },
            { QStringLiteral(" \t "), {} },
        };
        // Both keywords go through the same steps. The use of the search is reported in both
        // cases, while the recorder receives the trimmed keyword in the first and nothing in the
        // second.
        for (const auto &search : searches) {
            events.seen.clear();
            searched.clear();
            QTest::mouseClick(screen->navigationBar()->buttonRight(), Qt::LeftButton);
            QVERIFY(screen->navigationBar()->isSearch());
            screen->navigationBar()->searchText()->setText(search.typed);
            QTest::keyClick(screen->navigationBar()->searchText(), Qt::Key_Return);
            // Checked before the clock moves: the keyword is handed to the recorder on Return,
            // without waiting for the delay that holds back the screen's own search.
            QCOMPARE(searched, search.handed);
            QVERIFY2(events.seen.contains(QStringLiteral("Navigation|Search|Search|")),
                     qPrintable(events.seen.join(u',')));
            // Lets the delayed search of this round finish, so that it cannot fall into the next
            // one.
            m_clock.advance(JXNavigationBar::kSearchDelayMs);
        }
    }

    void screenBaseMarksTheFirstPage_data()
    {
        QTest::addColumn<bool>("library");
        QTest::newRow("any screen") << false;
        QTest::newRow("the library marks its own") << true;
    }

    void screenBaseMarksTheFirstPage()
    {
        QFETCH(bool, library);
        auto window = makeWindow({ 375, 667 });
        const QStringList pages { "Gần đây", "Danh sách", "Ngoại tuyến" };
        // Both branches end as a KindScreen pointer, since a pointer to the derived class converts
        // to its base. The test below is then the same for both and differs only in the expected
        // selection.
        KindScreen *screen = addScreen(window.get(),
                                       library ? new OwnPageScreen(4, 2, 3, {}, pages)
                                               : new KindScreen(2, 8, 2, {}, pages));
        JXNavigationBar *bar = screen->navigationBar();
        JXSegmentView *strip = screen->segmentView();
        QCOMPARE(strip->parentWidget(), bar->viewCenter());
        QCOMPARE(strip->listButtons().size(), 3);
        QCOMPARE(strip->leftButton()->isSelected(), !library);
        // After it appears the centre area reaches the window's right edge, the strip
        // centred in it.
        QCOMPARE(bar->viewCenter()->geometry().right() + 1, 375);
        // The strip's parent is the centre area, so its geometry is already in that area's
        // coordinates and is compared with half the area's width. One pixel is allowed for odd
        // widths.
        QVERIFY(qAbs(strip->geometry().center().x() - bar->viewCenter()->width() / 2) <= 1);
        QCOMPARE(bar->geometry(), QRect(0, 0, 375, JXNavigationBar::kBarHeight));
        window->resize(400, 667);
        // The host has no layout, so resizing it does not move the screen; the screen must be
        // resized as well. The bar is not touched by the test and has to follow its screen by
        // itself.
        screen->resize(400, 667);
        QCOMPARE(bar->width(), 400);
    }

    // ---- Popovers ----

    void centredPopoverOpensPushesAndCloses()
    {
        auto window = makeWindow({ 768, 1024 }, DeviceProfile::Kind::Tablet);
        auto &popover = JXCustomPopoverViewController::sharedInstance();
        // The popover takes the screen over. The QPointer is there to see at the end that closing
        // the box really deletes it.
        QPointer<KindScreen> root = new KindScreen(4, 1, 4, QStringLiteral("Mắt Biếc"));
        popover.createPopViewControllerCenterWithViewController(root, { 600, 600 });
        BaseNavigationController *box = popover.popNavigationController();
        QVERIFY(box);
        // The box is centred in the 768 x 1024 window: (768 - 600) / 2 = 84 from the left and
        // (1024 - 600) / 2 = 212 from the top.
        QCOMPARE(box->geometry(), QRect((768 - 600) / 2, (1024 - 600) / 2, 600, 600));
        QCOMPARE(box->rootViewController(), root.data());
        auto *background = qobject_cast<JXDimView *>(popover.backgroundView());
        QVERIFY(background);
        QCOMPARE(background->geometry(), window->rect());
        QCOMPARE(background->color(), JXColor::backgroundColor());
        QTRY_COMPARE(background->dimOpacity(), JXCustomPopoverViewController::kBackgroundOpacity);
        QVERIFY(box->isVisible() && background->isVisible());

        // A second request while it opens does nothing.
        QVERIFY(popover.isCreating());
        QPointer<QWidget> early = new QWidget;
        popover.createPopViewControllerCenterWithViewController(early, { 400, 300 });
        QCOMPARE(popover.popNavigationController(), box);
        QCOMPARE(box->size(), QSize(600, 600));
        // isCreating holds from the request until this much time has passed on the manual clock,
        // however far the fade has come. In between, further requests are ignored and the open box
        // keeps its size and its screen.
        m_clock.advance(JXCustomPopoverViewController::kCreateMs);
        QVERIFY(!popover.isCreating());

        // Pushing inside: the first of two quick pushes goes through.
        int completions = 0;
        QPointer<QWidget> second = new QWidget;
        QPointer<QWidget> third = new QWidget;
        // Does what a caller with a completion has to do: it sets the queue count back to 0 when
        // its push has finished. The counter shows that it ran once, for the accepted push, and
        // not for the refused one.
        auto reset = [&completions, &popover] {
            ++completions;
            popover.setCountControllerQueue(0);
        };
        popover.pushViewController(second, true, reset);
        popover.pushViewController(third, true, reset);
        QTRY_COMPARE(box->viewControllers().size(), 2);
        QCOMPARE(box->topViewController(), second.data());
        QCOMPARE(completions, 1);
        QCOMPARE(popover.countControllerQueue(), 0);
        // A refused screen is not left to the caller: the popover disposes of it. After calling
        // pushViewController the caller must not use the pointer as if the screen were surely on
        // the stack.
        QTRY_VERIFY(!third);
        // Without a completion the push guard opens by itself.
        m_clock.advance(BaseNavigationController::kPushGuardMs);
        popover.pushViewController(new QWidget, true, {});
        QTRY_COMPARE(box->viewControllers().size(), 3);
        QCOMPARE(popover.countControllerQueue(), 0);

        // Hidden while the player has the screen, back unchanged afterwards.
        popover.hiddenViewAndBackground(true);
        QVERIFY(!box->isVisible() && !background->isVisible());
        popover.hiddenViewAndBackground(false);
        QVERIFY(box->isVisible() && background->isVisible());

        // A tap on the dimmed background closes it.
        QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(20, 20));
        // The popover forgets its box and background within the click, so both getters are null at
        // once. The widgets themselves, and the screens in them, go later, which is why the next
        // check waits.
        QVERIFY(!popover.popNavigationController());
        QVERIFY(!popover.backgroundView());
        QTRY_VERIFY(!root && !second);
    }

    // popView closes what the screen put on the window outside the box.
    void popViewClosesViewsOutsideTheBox()
    {
        auto window = makeWindow({ 768, 1024 }, DeviceProfile::Kind::Tablet);
        auto &popover = JXCustomPopoverViewController::sharedInstance();
        // A request made while an earlier popover counts as being created would be ignored, so
        // that time is run out first.
        m_clock.advance(JXCustomPopoverViewController::kCreateMs);
        popover.createPopViewControllerCenterWithViewController(new QWidget, { 600, 600 });
        QVERIFY(popover.popNavigationController());
        // Both widgets are children of the view the popover lies on, outside the box. One is
        // registered with addViewOutsideBox and one is not, so the test shows that popView removes
        // by registration and not by place.
        QPointer<QWidget> outside = new QWidget(popover.customPopSuperView());
        outside->show();
        QPointer<QWidget> other = new QWidget(popover.customPopSuperView());
        popover.addViewOutsideBox(outside);
        popover.popView();
        QVERIFY(!popover.popNavigationController());
        QTRY_VERIFY(!outside);
        QVERIFY(other);
        // Nothing in the popover owns this widget. Its parent would delete it with the window;
        // deleting it here takes it out of that parent properly.
        delete other;
    }

    void cardKeepsThePopoverOpen()
    {
        auto window = makeWindow({ 1024, 768 }, DeviceProfile::Kind::Tablet);
        auto &popover = JXCustomPopoverViewController::sharedInstance();
        popover.createPopViewControllerCenterWithViewController(new QWidget, { 600, 600 });
        QPointer<QWidget> card = new QWidget;
        // While a card is presented, a tap on the popover's background is ignored. The card has to
        // be dismissed first, and then the same tap closes the box.
        popover.presentViewController(card, 1, true, {});
        QVERIFY(popover.isPresent());
        QVERIFY(popover.backgroundChildView());
        // The card keeps 50 from each side of the 600 x 600 box: 600 - 2 * 50 = 500. It is awaited
        // because the card is presented with an animation.
        QTRY_COMPARE(card->geometry(), QRect(50, 50, 500, 500));
        // The box starts at (1024 - 600) / 2 = 212 and (768 - 600) / 2 = 84, so the point 5, 5
        // lies well outside it on the dimmed background.
        QTest::mouseClick(popover.backgroundView(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(popover.popNavigationController());

        popover.dismissViewController(card, true, {});
        QVERIFY(!popover.isPresent());
        QTRY_VERIFY(!card);
        QTRY_VERIFY(!popover.backgroundChildView());
        QTest::mouseClick(popover.backgroundView(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!popover.popNavigationController());
    }

    // An alert over the popover takes only itself away: the popover's dim stays and
    // still dims the page around the box, until the popover closes.
    void alertOverThePopoverLeavesItsDim_data()
    {
        QTest::addColumn<QString>("press"); // "Escape", or a button's title
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("a click on Hủy") << "Hủy";
    }
    void alertOverThePopoverLeavesItsDim()
    {
        QFETCH(QString, press);
        auto window = makeWindow({ 768, 1024 }, DeviceProfile::Kind::Tablet);
        // A bright page, so that the dim shows.
        auto *page = new QWidget(window.get());
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, Qt::white);
        page->setPalette(palette);
        page->setGeometry(window->rect());
        page->show();
        const QPoint outsideTheBox(20, 20);
        // Reads one pixel of the whole window as painted, with all layers over each other. The box
        // begins at 84, 212, so the point 20, 20 shows the white page under whatever dim lies on
        // it.
        const auto shade = [&window, outsideTheBox] {
            return window->grab(QRect(outsideTheBox, QSize(1, 1))).toImage().pixelColor(0, 0);
        };
        QCOMPARE(shade(), QColor(Qt::white));

        auto &popover = JXCustomPopoverViewController::sharedInstance();
        m_clock.advance(JXCustomPopoverViewController::kCreateMs);
        popover.createPopViewControllerCenterWithViewController(
            new KindScreen(4, 1, 4, QStringLiteral("Mắt Biếc")), { 600, 600 });
        QPointer<QWidget> dim = popover.backgroundView();
        QVERIFY(dim);
        // The box carries a graphics effect while it fades in. The reference colour is taken after
        // that, because a half faded dim would give too light a value for the comparisons below.
        QTRY_VERIFY(!popover.popNavigationController()->graphicsEffect()); // faded in
        const QColor dimmed = shade();
        QVERIFY2(dimmed.lightness() < 200, qPrintable(dimmed.name()));

        QPointer<JXAlertView> alert = JXAlertView::showAlertViewWithTitle(
            QStringLiteral("Đăng nhập"), QStringLiteral("Bạn cần đăng nhập để xem phim"),
            QStringLiteral("Hủy"), { QStringLiteral("Đăng nhập") }, {}, {}, window.get());
        // The key press below goes to whichever widget has the focus. Sent before the alert has
        // taken it, Escape would not be an answer to the alert.
        QTRY_VERIFY(alert->isAncestorOf(QApplication::focusWidget()));
        QTRY_VERIFY(!alert->graphicsEffect());
        if (press == QLatin1String("Escape")) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        } else {
            for (QPushButton *button : alert->buttons()) {
                if (button->text() == press)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        // While it fades out too, the page is never lighter than under the dim alone.
        for (int look = 0; alert && look < 200; ++look) {
            QVERIFY2(shade().lightness() <= dimmed.lightness(), qPrintable(shade().name()));
            QTest::qWait(5);
        }
        QTRY_VERIFY(!alert);
        // If closing the alert had also asked for the popover's dim to be deleted, that would
        // happen now, before the dim is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(popover.popNavigationController());
        QVERIFY(dim && dim->isVisible());
        QCOMPARE(popover.backgroundView(), dim.data());
        QCOMPARE(shade(), dimmed);

        popover.popView();
        QTRY_VERIFY(!dim);
        // The counterpart of the first reading: with the popover closed no dim may remain, and the
        // page is plain white again.
        QCOMPARE(shade(), QColor(Qt::white));
    }

    void arrowPopoverSitsUnderTheButton_data()
    {
        // Both rows expect the same place further down, so the rectangle handed in does not move
        // the menu or its arrow.
        QTest::addColumn<QRect>("from");
        QTest::newRow("the bar's left button") << QRect(0, 9, 80, 44);
        QTest::newRow("anywhere else") << QRect(500, 600, 10, 10);
    }

    void arrowPopoverSitsUnderTheButton()
    {
        QFETCH(QRect, from);
        auto window = makeWindow({ 768, 1024 }, DeviceProfile::Kind::Tablet);
        auto &popover = JXCustomPopoverView::sharedInstance();
        QPointer<QWidget> list = genreList(nullptr, {});
        popover.createPopViewWithView(list, JXNavigationBar::kPadMenuSize, from);
        QVERIFY(popover.popNavigationController());
        QCOMPARE(popover.popNavigationController()->geometry(),
                 QRect(QPoint(10, 70), JXNavigationBar::kPadMenuSize));
        // The arrow covers y 64 to 76 and the box starts at 70, so the arrow's lower half overlaps
        // the box and leaves no gap between them.
        QCOMPARE(popover.arrow()->geometry(), QRect(30, 64, 15, 12));
        QCOMPARE(list->window(), window.get());
        QCOMPARE(list->size(), JXNavigationBar::kPadMenuSize);
        QTest::mouseClick(popover.backgroundView(), Qt::LeftButton, {}, QPoint(700, 900));
        QVERIFY(!popover.popNavigationController() && !popover.arrow()
                && !popover.backgroundView());
        // The list was created by the test without a parent. Once it is shown the popover owns it,
        // and closing deletes it.
        QTRY_VERIFY(!list);
    }

    // ---- Toast ----

    void toast_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("taller");
        // The widest toast in a 375 wide window, with the margin kept on both sides. 20 characters
        // at ten points give 200, which fits; 40 would give 400, more than the window, so the
        // width stops here.
        const int widest = 375 - 2 * JXPopUpInfo::kSideMargin;
        QTest::newRow("20 characters: ten points each")
            << QStringLiteral("Đã lưu vào danh sách") << 20 << 200 << false;
        QTest::newRow("40 characters: as wide as the window allows")
            << QStringLiteral("Bình luận phải có ít nhất ba ký tự nhé!!") << 40 << widest << false;
        QTest::newRow("long: wraps onto more lines")
            << QStringLiteral("Không thể kết nối tới máy chủ. Vui lòng kiểm tra kết nối mạng của "
                              "bạn rồi thử lại sau ít phút nữa, xin cảm ơn bạn rất nhiều!")
            << 124 << widest << true;
    }

    void toast()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(int, width);
        QFETCH(bool, taller);
        // Guards the test text itself. The width depends on the number of characters, and size()
        // counts UTF-16 units, so an accented letter stored as letter plus accent would count
        // twice and spoil the expected width.
        QCOMPARE(text.size(), length);
        auto window = makeWindow({ 375, 667 });
        JXPopUpInfo::popInfoViewWithText(text);
        QTRY_VERIFY(window->findChild<JXPopUpInfo *>());
        auto *toast = window->findChild<JXPopUpInfo *>();
        QCOMPARE(toast->width(), width);
        // A text that needs more lines makes the toast taller, not wider. The short ones keep
        // kHeight, which is also the least height for any of them.
        QCOMPARE(toast->height() > JXPopUpInfo::kHeight, taller);
        QVERIFY(toast->height() >= JXPopUpInfo::kHeight);
        // Centred, its bottom 50 above the window's, all of the text inside it.
        QCOMPARE(toast->geometry().center().x(), window->width() / 2);
        QCOMPARE(toast->geometry().bottom() + 1, window->height() - JXPopUpInfo::kPhoneDistance);
        QLabel *label = toast->labelInfo();
        QCOMPARE(label->text(), text);
        QVERIFY(label->wordWrap());
        // The height the wrapped text needs at the label's width must fit into the label;
        // otherwise the last line would be cut off.
        QVERIFY(label->heightForWidth(label->width()) <= label->height());

        QPointer<JXPopUpInfo> alive(toast);
        // Goes to the last millisecond before the end, where the toast must still be there. One
        // more starts its removal, which includes a fade and is therefore awaited.
        m_clock.advance(JXPopUpInfo::kShowMs - 1);
        QVERIFY(alive);
        m_clock.advance(1);
        QTRY_VERIFY(!alive); // it fades and goes by itself
    }

    void toastOnTheTabletGoesToTheWindow()
    {
        auto window = makeWindow({ 768, 1024 }, DeviceProfile::Kind::Tablet);
        auto *panel = new QWidget(window.get());
        panel->setGeometry(100, 100, 300, 300);
        panel->show();
        // The panel is given as the view, yet on the tablet the toast becomes a child of the
        // window. The number is the distance kept from the window's bottom edge, so the toast ends
        // at 1024 - 300 = 724.
        JXPopUpInfo::popInfoViewWithTextOnView(QStringLiteral("Đã hủy nhận thông báo"), panel, 300);
        QTRY_VERIFY(window->findChild<JXPopUpInfo *>());
        QVERIFY(!panel->findChild<JXPopUpInfo *>());
        auto *toast = window->findChild<JXPopUpInfo *>();
        QCOMPARE(toast->parentWidget(), window.get());
        QCOMPARE(toast->geometry().bottom() + 1, 1024 - 300);
    }

    // ---- Alert ----

    void alert_data()
    {
        // An empty cancel title means that there is no cancel button, and an empty answer means
        // that the alert stays open. The number after "dismiss" is the place in the list of other
        // titles, counted from 0.
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("press"); // a button's title, "Escape" or "Return"
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel button") << "Hủy" << QStringList { "Đăng nhập" } << "Hủy"
                                       << "cancel";
        QTest::newRow("other button") << "Hủy" << QStringList { "Đăng nhập" } << "Đăng nhập"
                                      << "dismiss 0";
        QTest::newRow("second of two others")
            << QString() << QStringList { "Đăng nhập", "Hủy" } << "Hủy"
            << "dismiss 1";
        QTest::newRow("escape cancels") << "Đóng" << QStringList { "Thử lại" } << "Escape"
                                        << "cancel";
        QTest::newRow("escape on a one-button alert presses it")
            << QString() << QStringList { "Đồng ý" } << "Escape"
            << "dismiss 0";
        // With no cancel button, Escape picks the other button titled "Hủy". It answers as that
        // button, through the dismiss callback with index 1, and the cancel callback is not
        // called.
        QTest::newRow("escape on the sign-in gate is its Cancel, left where it is")
            << QString() << QStringList { "Đăng nhập", "Hủy" } << "Escape"
            << "dismiss 1";
        QTest::newRow("escape between two answers and no cancel waits")
            << QString() << QStringList { "Có", "Không" } << "Escape" << QString();
        QTest::newRow("return picks the safe button") << "Hủy" << QStringList { "Xóa" } << "Return"
                                                      << "cancel";
        QTest::newRow("return on a one-button alert presses it")
            << QString() << QStringList { "Đồng ý" } << "Return"
            << "dismiss 0";
        // With neither a cancel title nor others the alert adds a button of its own, so that it
        // can be closed at all. It answers through the cancel callback.
        QTest::newRow("no button at all gets one") << QString() << QStringList() << "Đồng ý"
                                                   << "cancel";
    }

    void alert()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(QString, press);
        QFETCH(QString, answer);
        auto window = makeWindow({ 320, 480 });
        QStringList answers;
        QPointer<JXAlertView> alert = JXAlertView::showAlertViewWithTitle(
            QStringLiteral("Đăng nhập"), QStringLiteral("<b>Bạn cần đăng nhập</b> để xem phim"),
            cancel, others,
            [&answers](int index) { answers.append(QStringLiteral("dismiss %1").arg(index)); },
            [&answers] { answers.append(QStringLiteral("cancel")); }, window.get());
        QVERIFY(alert);
        QCOMPARE(alert->geometry(), window->rect());
        // The markup is kept in the message as it was passed and is not stripped or escaped.
        QCOMPARE(alert->message(), QStringLiteral("<b>Bạn cần đăng nhập</b> để xem phim"));
        if (press == QLatin1String("Escape") || press == QLatin1String("Return")) {
            // Keys go to the window, as the keyboard's do.
            QTRY_VERIFY(alert->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(window->windowHandle(),
                            press == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
        } else {
            QPushButton *button = nullptr;
            for (QPushButton *candidate : alert->buttons()) {
                if (candidate->text() == press)
                    button = candidate;
            }
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::mouseClick(button, Qt::LeftButton); // one answer per alert
        }
        // Compares the whole list, so a second answer from the second click would fail, as would
        // an answer in the row where Escape has to do nothing.
        QCOMPARE(answers, answer.isEmpty() ? QStringList() : QStringList { answer });
        if (answer.isEmpty())
            QVERIFY(alert && alert->isVisible());
        else
            QTRY_VERIFY(!alert);
    }

    // A focused button that its own press disables passes the focus on; the mark goes
    // along only when the keyboard had put the focus there, never after a click.
    void disabledButtonPassesTheMarkOnlyFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("clicked") << false;
        QTest::newRow("tabbed and Return") << true;
    }
    void disabledButtonPassesTheMarkOnlyFromTheKeyboard()
    {
        QFETCH(bool, byKeyboard);
        auto window = makeWindow({ 320, 480 });
        KeyboardFocus::ensureInstalled();
        // This button gets the full treatment through enable. It is the only other widget that can
        // take the focus, so the focus has a known place to go when the pressed button is
        // disabled.
        auto *home = new QPushButton(QStringLiteral("Nổi bật"), window.get());
        home->setGeometry(10, 400, 100, 40);
        KeyboardFocus::enable(home);
        // A stock button: a click focuses it, as the profile's and the comment bar's did.
        auto *update = new QPushButton(QStringLiteral("Cập nhật"), window.get());
        update->setGeometry(10, 10, 200, 40);
        KeyboardFocus::markFocus(update);
        // The button disables itself during its own click, while it still holds the focus. Qt then
        // has to move the focus on, and the reason it gives for that says nothing about whether
        // the user used keys or mouse.
        connect(update, &QPushButton::clicked, update, [update] { update->setEnabled(false); });
        home->show();
        update->show();
        if (byKeyboard) {
            // The user's last move a key, as Tab's is.
            QTest::keyClick(window.get(), Qt::Key_Shift);
            // The Shift press before this makes a key the last input, and the Tab reason makes the
            // focus look as if it had been tabbed to. The mark must show before Return is sent, or
            // the rest would not test its passing on.
            update->setFocus(Qt::TabFocusReason);
            QVERIFY(KeyboardFocus::shows(update));
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        } else {
            QTest::mouseClick(update, Qt::LeftButton);
        }
        QTRY_VERIFY(!update->isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), home);
        QCOMPARE(KeyboardFocus::shows(home), byKeyboard);
    }

    // The window coming to the front again keeps the mark as it was: shown after Tab,
    // hidden after a click.
    void windowBackToTheFrontKeepsTheMark_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("clicked") << false;
        QTest::newRow("tabbed") << true;
    }
    void windowBackToTheFrontKeepsTheMark()
    {
        QFETCH(bool, byKeyboard);
        auto window = makeWindow({ 320, 480 });
        KeyboardFocus::ensureInstalled();
        auto *button = new QPushButton(QStringLiteral("Cập nhật"), window.get());
        button->setGeometry(10, 10, 200, 40);
        KeyboardFocus::markFocus(button);
        button->show();
        if (byKeyboard) {
            QTest::keyClick(window.get(), Qt::Key_Shift);
            button->setFocus(Qt::TabFocusReason);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QCOMPARE(KeyboardFocus::shows(button), byKeyboard);
        // What Qt sends the focused widget when its window is activated again.
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        // The event is delivered straight to the button, so no real change of windows is needed.
        // Its reason is neither Tab nor mouse, and the mark must keep the state it had before.
        QApplication::sendEvent(button, &back);
        QCOMPARE(KeyboardFocus::shows(button), byKeyboard);
    }

    // A layer over the window (a popover's dim and its box) keeps the keyboard: Tab
    // and Shift+Tab go round the box only, Return never presses the covered page's
    // button that held the focus; once the layer goes, the page is in reach again.
    void tabStaysInTheTopmostLayer()
    {
        auto window = makeWindow({ 320, 480 });
        KeyboardFocus::ensureInstalled();
        auto *behind = new QPushButton(QStringLiteral("Yêu cầu phim"), window.get());
        behind->setGeometry(10, 10, 200, 30);
        KeyboardFocus::enable(behind); // Return presses it, as the app's buttons
        behind->show();
        int pressedBehind = 0;
        connect(behind, &QPushButton::clicked, [&pressedBehind] { ++pressedBehind; });
        behind->setFocus(Qt::TabFocusReason);
        // Siblings created later lie on top, so the dim covers the first button and the box lies
        // over the dim. The test makes no call to LayerStack::open; showing the dim is enough to
        // make the layer count.
        auto *dim = new JXDimView(Qt::black, 0.5, window.get());
        dim->setGeometry(window->rect());
        dim->show();
        auto *box = new QWidget(window.get());
        box->setGeometry(40, 100, 240, 200);
        auto *first = new QPushButton(QStringLiteral("A"), box);
        auto *second = new QPushButton(QStringLiteral("B"), box);
        first->setGeometry(10, 10, 100, 30);
        second->setGeometry(10, 60, 100, 30);
        box->show();
        QTRY_COMPARE(QApplication::focusWidget(), behind);
        QVERIFY(KeyboardFocus::isCovered(behind));

        // The covered button still has the focus, so both keys are sent to it. They must be
        // stopped before they press it, and the count stays 0.
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        QCOMPARE(pressedBehind, 0);
        QStringList path;
        const auto inBox = [box] { return box->isAncestorOf(QApplication::focusWidget()); };
        // The first Tab leaves the covered button for A, the next three go to B, A and B, wrapping
        // inside the box. The fifth press carries Shift and goes back from B to A.
        for (int press = 0; press < 5; ++press) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab,
                            press == 4 ? Qt::ShiftModifier : Qt::NoModifier);
            QTRY_VERIFY(inBox());
            path << qobject_cast<QPushButton *>(QApplication::focusWidget())->text();
        }
        QCOMPARE(path, QStringList({ "A", "B", "A", "B", "A" }));

        // Hiding is enough to end the layer; nothing has to be deleted. Both parts go, since the
        // dim alone would still cover the page.
        box->hide();
        dim->hide();
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), behind);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        // Exactly one press: the keys that were stopped earlier were dropped, not stored and
        // delivered later.
        QTRY_COMPARE(pressedBehind, 1);
    }

    // The keyboard goes back where it was when an alert closes: Return works again in
    // the field that was being typed into.
    void focusReturnsAfterAnAlert()
    {
        auto window = makeWindow({ 320, 480 });
        auto *field = new QLineEdit(window.get());
        // The helper returns null when the field or the alert did not get the focus. That is
        // checked first, because the rest would otherwise test nothing.
        const QPointer<JXAlertView> alert = alertOverAFocusedField(window.get(), field);
        QVERIFY(alert);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!alert);
        QCOMPARE(QApplication::focusWidget(), field);
        // Sent to the window and not to the field, so the letter arrives only if the keys really
        // go there again.
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        QCOMPARE(field->text(), QStringLiteral("a"));
    }

    // A Tab pressed at once after Return answered an alert passes over the alert
    // fading out, though its buttons come next in the chain.
    void tabPassesOverAnAnsweredAlert()
    {
        KeyboardFocus::ensureInstalled();
        auto window = makeWindow({ 320, 480 });
        // Created before the field, so it comes earlier in the focus chain. Going on from the
        // field, Tab meets the alert's buttons first and reaches this one after wrapping round.
        // The order of creation is what makes the test meaningful.
        auto *next = new QPushButton(QStringLiteral("Tiếp"), window.get());
        next->move(0, 60);
        KeyboardFocus::enable(next);
        auto *field = new QLineEdit(window.get());
        next->show();
        const QPointer<JXAlertView> alert = alertOverAFocusedField(window.get(), field);
        QVERIFY(alert);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        // Compared without waiting on purpose. The focus must be back in the field while the alert
        // is still fading, and waiting here could let the alert disappear before Tab is pressed.
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(alert && alert->isVisible());
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
        QVERIFY(KeyboardFocus::shows(next));
    }

    // An alert's buttons show the app's mark where the keyboard is (the first
    // one as the alert opens, then where Tab goes), on the plain button and on the
    // orange one, and no ring of their own after a click.
    void alertButtonsShowTheAppsMark_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("plain") << "Hủy";
        QTest::newRow("orange") << "Đăng nhập";
    }
    void alertButtonsShowTheAppsMark()
    {
        QFETCH(QString, button);
        auto window = makeWindow({ 320, 480 });
        // Typed into, as a password is before Return sends it.
        auto *field = new QLineEdit(window.get());
        field->show();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // A key as the last input before the alert opens. Because of it the default button shows
        // the mark at once; after a click it would wait, as
        // alertMarkWaitsForTheKeyboardAfterAClick shows.
        QTest::keyClick(field, Qt::Key_A);
        QPointer<JXAlertView> alert = JXAlertView::showAlertViewWithTitle(
            QStringLiteral("Đăng nhập"), QStringLiteral("Bạn cần đăng nhập để tải phim"),
            QStringLiteral("Hủy"), { QStringLiteral("Đăng nhập") }, {}, {}, window.get());
        // Where Return goes shows at once.
        QCOMPARE(QApplication::focusWidget(), alert->defaultButton());
        QVERIFY(KeyboardFocus::shows(alert->defaultButton()));
        QPushButton *target = nullptr;
        for (QPushButton *candidate : alert->buttons()) {
            if (candidate->text() == button)
                target = candidate;
        }
        QVERIFY(target);
        // During the fade every pixel changes from one picture to the next, which would be counted
        // as a difference. The pictures are taken after the effect is gone.
        QTRY_VERIFY(!alert->graphicsEffect());
        // Handles waiting events first, so that repaints after a change of focus are included. It
        // grabs the window's area at the button and not the button alone, so a mark painted by
        // another widget above it is seen as well.
        const auto look = [&window, target] {
            QCoreApplication::processEvents();
            const QRect around(target->mapTo(window.get(), QPoint(0, 0)), target->size());
            return window->grab(around).toImage();
        };
        // Pixels that turned clearly into another colour; with `ring`, into the mark's.
        const auto turned = [](const QImage &with, const QImage &without, bool ring) {
            // The sum of the differences in red, green and blue, from 0 for equal colours up to
            // 765 between black and white.
            const auto distance = [](const QColor &one, const QColor &other) {
                return qAbs(one.red() - other.red()) + qAbs(one.green() - other.green())
                    + qAbs(one.blue() - other.blue());
            };
            int count = 0;
            for (int y = 0; y < with.height(); ++y) {
                for (int x = 0; x < with.width(); ++x) {
                    const QColor a = with.pixelColor(x, y);
                    const QColor b = without.pixelColor(x, y);
                    // Adds 1 for a pixel that changed by at least 120, for example white turning
                    // into 215, 215, 215. With ring set, the new colour must also lie within 60 of
                    // the light or the dark ring colour. Smaller changes, as from smoothing, do
                    // not count.
                    count += distance(a, b) >= 120
                        && (!ring || distance(a, JXColor::focusRingLightColor()) < 60
                            || distance(a, JXColor::focusRingDarkColor()) < 60);
                }
            }
            return count;
        };
        target->clearFocus();
        // The button without focus is the reference for both comparisons, so the focus is cleared
        // before the picture is taken.
        const QImage without = look();
        target->setFocus(Qt::TabFocusReason);
        QVERIFY2(turned(look(), without, true) >= 24, "no mark of the app's on the focused button");
        target->clearFocus();
        target->setFocus(Qt::MouseFocusReason);
        // Here any clear change counts, whatever its colour, so a ring drawn by the style itself
        // after a click would be found too.
        QCOMPARE(turned(look(), without, false), 0);
    }

    // After a click the alert's buttons wait for Tab to show the mark; Tab shows it
    // on a one-button alert too, where it has nowhere to move.
    void alertMarkWaitsForTheKeyboardAfterAClick_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::newRow("one button") << QStringList();
        QTest::newRow("two buttons") << QStringList { QStringLiteral("Đăng nhập") };
    }
    void alertMarkWaitsForTheKeyboardAfterAClick()
    {
        QFETCH(QStringList, others);
        KeyboardFocus::ensureInstalled();
        auto window = makeWindow({ 320, 480 });
        auto *button = new QPushButton(QStringLiteral("Xóa"), window.get());
        button->show();
        // Makes the mouse the last input. The alert still takes the focus when it opens, but where
        // it lies must not be marked yet.
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<JXAlertView> alert = JXAlertView::showAlertViewWithTitle(
            QStringLiteral("Xóa phim"), QStringLiteral("Bạn có chắc không?"),
            QStringLiteral("Bỏ qua"), others, {}, {}, window.get());
        QVERIFY(alert->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!KeyboardFocus::shows(QApplication::focusWidget()));
        // With one button Tab finds no other stop and the focus stays where it is. The mark has to
        // appear all the same, so it cannot depend on the focus having moved.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(alert->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(KeyboardFocus::shows(QApplication::focusWidget()));
    }

    // The mark shows where Tab took the focus, not where Qt moved it on because the
    // focused widget went away after a click (a pushed screen, a closing overlay).
    void focusMarkFollowsTheKeyboardOnly()
    {
        KeyboardFocus::ensureInstalled();
        auto window = makeWindow({ 320, 480 });
        auto *field = new QLineEdit(window.get());
        auto *first = new QPushButton(QStringLiteral("A"), window.get());
        auto *second = new QPushButton(QStringLiteral("B"), window.get());
        first->move(0, 60);
        second->move(0, 120);
        KeyboardFocus::enable(first);
        KeyboardFocus::enable(second);
        // The casts are needed because a braced list in a loop must have one element type, and
        // these pointers have two.
        for (QWidget *widget : { static_cast<QWidget *>(field), static_cast<QWidget *>(first),
                                 static_cast<QWidget *>(second) })
            widget->show();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // Hiding the focused widget makes Qt pass the focus on along the chain. Which of the two
        // buttons gets it is left open; what counts is that it is unmarked.
        field->hide();
        QWidget *movedTo = QApplication::focusWidget();
        QVERIFY(movedTo == first || movedTo == second);
        QVERIFY(!KeyboardFocus::shows(movedTo));
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QWidget *tabbed = QApplication::focusWidget();
        // The field is hidden, so two stops remain, and Tab must move from the one Qt chose to the
        // other.
        QVERIFY(tabbed && tabbed != movedTo);
        QVERIFY(KeyboardFocus::shows(tabbed));
    }

    // A layer the keyboard opened from a button gives the keys back to it, marked;
    // when the button goes a moment later (the sign-in button that the signed-in
    // header replaces), they stay marked on the first stop, also where Qt has already
    // moved them there itself, unmarked, as out of a hidden widget.
    void keysStayMarkedWhenTheirOpenerGoes()
    {
        KeyboardFocus::ensureInstalled();
        auto window = makeWindow({ 320, 480 });
        auto *signIn = new QPushButton(QStringLiteral("Đăng nhập"), window.get());
        auto *row = new QPushButton(QStringLiteral("Giới thiệu"), window.get());
        signIn->move(0, 60);
        row->move(0, 120);
        KeyboardFocus::enable(signIn);
        KeyboardFocus::enable(row);
        signIn->show();
        row->show();
        // Which widget the first Tab reaches is not assumed: it is pressed until the button has
        // the focus, four times at most. Using real keys also gives the button its mark, which the
        // layer has to bring back later.
        for (int tab = 0; tab < 4 && !signIn->hasFocus(); ++tab)
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QVERIFY(signIn->hasFocus() && KeyboardFocus::shows(signIn));

        auto *layer = new QWidget(window.get());
        layer->setGeometry(window->rect());
        auto *field = new QLineEdit(layer);
        // Called while the button still has the keys and before the field takes them, since the
        // layer has to return them to the widget that had them when it opened.
        LayerStack::open(layer);
        layer->show();
        layer->raise();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        layer->hide();
        QTRY_VERIFY(signIn->hasFocus() && KeyboardFocus::shows(signIn));

        signIn->hide();
        // Once the button is hidden the row is the only stop left, and Qt moves the focus there at
        // once. The mark follows a little later, so the next check waits for it.
        QCOMPARE(QApplication::focusWidget(), row);
        QTRY_VERIFY(KeyboardFocus::shows(row));
        // Runs the remaining events and checks again, so that a mark that is shown and then taken
        // away by a late event does not pass.
        QVERIFY(settleEvents());
        QVERIFY(row->hasFocus() && KeyboardFocus::shows(row));
    }

    // Ctrl+F opens the search of the screen shown, with the caret in its field.
    void findKeyOpensTheSearch()
    {
        auto window = makeWindow({ 375, 667 });
        // Built directly, without a screen around it, so the test calls setupLayout itself. It
        // shows that the key works with the bar alone, as long as the bar is visible and its right
        // kind is Search.
        auto *bar = new JXNavigationBar(window.get());
        bar->resize(375, JXNavigationBar::kBarHeight);
        bar->setupLayout();
        bar->drawButtonRightKind(JXNavigationBar::RightKind::Search);
        bar->show();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!bar->searchText()->hasFocus());
        // Sent through the window's handle so that it passes Qt's shortcut handling, as a key from
        // the keyboard would.
        QTest::keyClick(window->windowHandle(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar->searchText()->hasFocus());
        QVERIFY(bar->searchText()->isVisible());
    }

    void coreAlertsUseTheAlert()
    {
        auto window = makeWindow({ 320, 480 });
        AppNavigator navigator;
        // Declared after the navigator it refers to, so it is destroyed first and the pointer is
        // taken out while the navigator still exists.
        ScopedNavigator installed(&navigator);
        // Starts at -1 because 0 is the expected answer; a callback that never ran could otherwise
        // not be told from the first button.
        int dismissed = -1;
        AlertPresenter::show(
            QStringLiteral("Thông báo"), QStringLiteral("Tên đăng nhập đã tồn tại"),
            { QStringLiteral("Đồng ý") }, [&dismissed](int index) { dismissed = index; });
        // The caller passes no window to AlertPresenter::show. The alert is looked for among the
        // children of the active window, which is where the navigator has to put it.
        auto *alert = window->findChild<JXAlertView *>();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Thông báo"));
        QCOMPARE(alert->buttons().size(), 1);
        QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
        QCOMPARE(dismissed, 0);
    }

    // ---- Sizes ----

    void itemSizes_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("review");
        QTest::addColumn<QSizeF>("poster");
        QTest::addColumn<double>("topRow");
        QTest::addColumn<QSizeF>("recent");
        QTest::addColumn<double>("recentRow");
        QTest::addColumn<QSizeF>("banner");
        QTest::addColumn<double>("bannerHeader");
        QTest::addColumn<QSizeF>("category");
        QTest::newRow("phone 480")
            << false << QSize(320, 480) << false << QSizeF(95, 180) << 210.0 << QSizeF(147, 128)
            << 165.0 << QSizeF(203, 128) << 130.0 << QSizeF(200, 100);
        QTest::newRow("phone 568")
            << false << QSize(320, 568) << false << QSizeF(95, 180) << 210.0 << QSizeF(147, 128)
            << 165.0 << QSizeF(203, 128) << 130.0 << QSizeF(200, 100);
        // The banner and category sizes agree with the 320 x 568 row scaled to the window: 203 *
        // 375 / 320 = 237.890625 wide, 128 * 667 / 568 = about 150.31 high and 200 * 375 / 320 =
        // 234.375 wide. Posters and row heights do not follow this and are values of their own.
        QTest::newRow("phone 667")
            << false << QSize(375, 667) << false << QSizeF(110, 208) << 244.0 << QSizeF(170, 155)
            << 195.0 << QSizeF(237.890625, 150.309860) << 152.658447 << QSizeF(234.375, 117.1875);
        QTest::newRow("phone 736") << false << QSize(414, 736) << false << QSizeF(119, 225) << 260.0
                                   << QSizeF(187, 162) << 205.0 << QSizeF(262.631260, 165.859161)
                                   << 168.450714 << QSizeF(258.750010, 129.375005);
        // A phone size without a row of its own gets a mixture: poster, recent, banner and
        // category sizes equal those of the upright tablet, while the row and header heights are
        // those of the 736 phone.
        QTest::newRow("another phone")
            << false << QSize(360, 640) << false << QSizeF(145, 275) << 260.0 << QSizeF(242, 170)
            << 205.0 << QSizeF(550, 240) << 168.450714 << QSizeF(300, 150);
        QTest::newRow("tablet portrait")
            << true << QSize(768, 1024) << false << QSizeF(145, 275) << 310.0 << QSizeF(242, 170)
            << 215.0 << QSizeF(550, 240) << 240.0 << QSizeF(300, 150);
        QTest::newRow("tablet landscape")
            << true << QSize(1024, 768) << false << QSizeF(160, 303) << 335.0 << QSizeF(242, 170)
            << 215.0 << QSizeF(550, 240) << 240.0 << QSizeF(300, 150);
        // Compared with the ordinary 667 row, a single value changes: the height of the recent row
        // drops from 195 to 0. The size of the cells in it stays the same.
        QTest::newRow("review mode hides the recent row")
            << false << QSize(375, 667) << true << QSizeF(110, 208) << 244.0 << QSizeF(170, 155)
            << 0.0 << QSizeF(237.890625, 150.309860) << 152.658447 << QSizeF(234.375, 117.1875);
    }

    void itemSizes()
    {
        QFETCH(bool, tablet);
        QFETCH(QSize, window);
        QFETCH(bool, review);
        QFETCH(QSizeF, poster);
        QFETCH(double, topRow);
        QFETCH(QSizeF, recent);
        QFETCH(double, recentRow);
        QFETCH(QSizeF, banner);
        QFETCH(double, bannerHeader);
        QFETCH(QSizeF, category);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(window);
        m_state.setIsReview(review);
        // One shared object serves all rows, so the sizes must follow the profile and the app
        // state as they are at the call. A value kept from an earlier row would fail here.
        const JXGetSizeItemHelper &sizes = JXGetSizeItemHelper::sharedInstance();
        QCOMPARE(sizes.getSizeTopCollectionView(), poster);
        QCOMPARE(sizes.getSizeTableFeatureTop(), topRow);
        QCOMPARE(sizes.getSizeRecentCollectionView(), recent);
        QCOMPARE(sizes.getSizeTableFeatureRecent(), recentRow);
        QCOMPARE(sizes.getSizeFeatureHeaderBanner(), banner);
        QCOMPARE(sizes.getHeightFeatureHeaderBanner(), bannerHeader);
        QCOMPARE(sizes.getSizeListCateFeature(), category);
        // m_state is shared by the whole run, so the switch goes back to off for the tests that
        // follow.
        m_state.setIsReview(false);
    }

    // ---- Activity views ----

    void ringSpinnerStartsOnceAndStopsStill()
    {
        auto window = makeWindow({ 320, 480 });
        auto *ring = new DXLoadingView(window.get());
        ring->setGeometry(10, 10, 30, 40);
        ring->show();
        // Counts the child animations in the Running state. Looking at the children shows what
        // really runs, independent of what isRotating reports.
        auto running = [ring] {
            int count = 0;
            for (auto *animation : ring->findChildren<QVariantAnimation *>())
                count += animation->state() == QAbstractAnimation::Running;
            return count;
        };
        ring->startAnimation();
        QPointer<QTimer> firstTimer = ring->timer();
        // A second start while the first is still waiting. It must replace the waiting timer and
        // not add to it, or the ring would end up with two rotations; the count of 1 further down
        // checks this.
        ring->startAnimation();
        QVERIFY(ring->timer() && ring->timer() != firstTimer);
        QTRY_VERIFY(!firstTimer); // the first start-up is gone
        // The start-up timer is a QTimer and runs in real time, so m_clock has no influence and
        // the test has to wait. Once rotation begins the timer is gone.
        QTRY_VERIFY(ring->isRotating());
        QVERIFY(!ring->timer());
        QCOMPARE(ring->anglePer(), 1.0);
        QCOMPARE(running(), 1);

        // The ring lies in the 30 x 30 square at the top of its 30 x 40 bounds.
        QImage picture(ring->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. Filled with transparent pixels, anything with an
        // alpha above 0 has been painted by the ring.
        picture.fill(Qt::transparent);
        ring->render(&picture);
        auto inked = [&picture](int x0, int y0, int x1, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (qAlpha(picture.pixel(x, y)) > 0)
                        return true;
            return false;
        };
        QVERIFY(inked(0, 0, 29, 29));
        // Row 30 is left out on purpose: the ring's square ends at 29, and rows 31 to 39 are
        // surely below it.
        QVERIFY(!inked(0, 31, 29, 39));
        QVERIFY(!inked(10, 10, 20, 20)); // hollow

        ring->stopAnimation();
        QVERIFY(!ring->isAnimating());
        // Stopping clears isAnimating at once, while the rotation ends a little later. The values
        // read afterwards are those of a ring at rest: fully opaque, angle back to 0 and no
        // animation left running.
        QTRY_VERIFY(!ring->isRotating());
        QCOMPARE(ring->alpha(), 1.0);
        QCOMPARE(ring->anglePer(), 0.0);
        QCOMPARE(running(), 0);
    }

    void dotSpinnerRemovesItselfWhenStopped()
    {
        auto window = makeWindow({ 320, 480 });
        QPointer<JXQWActivityView> busy
            = JXQWActivityView::drawJXView<JXQWActivityView>(window.get());
        busy->startJXQWActivityViewAtPosition(4);
        QCOMPARE(busy->activityIndicator()->y(), 4);
        QVERIFY(busy->activityIndicator()->isAnimating());
        QCOMPARE(busy->activityIndicator()->color(), JXColor::orangeColor());
        // The view hides at once and deletes itself through the event loop, so it may still be
        // asked whether it is visible on the next line. After the deferred deletes have run the
        // pointer is null, and a caller must not keep using it.
        busy->stopJXQWActivityView();
        QVERIFY(!busy->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!busy);
    }

    // ---- Pictures ----

    // Saves pictures for a person to look at; nothing compares them.
    void savePicturesToLookAt()
    {
        JXNavigationBar::setGenreMenuFactory(genreList);
        const QSize phone(375, 667);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(phone);
        const QStringList pages { tr_("Popular"), tr_("Hot"), tr_("Top IMDb") };

        // One bar per kind, on contact sheets.
        auto barShot = [&](int left, int right, int centre, const QString &title,
                           const QStringList &strip, std::function<void(KindScreen *)> act = {}) {
            auto host = makeWindow(QSize(phone.width(), JXNavigationBar::kBarHeight));
            // makeWindow has set the profile to a window that is only as high as the bar. The full
            // phone size is put back before the screen is built, so the bar is laid out as on the
            // device.
            DeviceProfile::setWindowSize(phone);
            auto *screen = addScreen(host.get(), new KindScreen(left, right, centre, title, strip));
            if (act) {
                act(screen);
                // A picture taken in the middle of a fade would be useless to look at. If the
                // animations do not end, this warns and still takes the picture.
                if (!waitForAnimations(host.get())) // fades settle
                    qWarning("the bar's animations did not end");
            }
            return renderOf(host.get());
        };
        const QString title = QStringLiteral("Mắt Biếc");
        QList<QPair<QString, QImage>> left, right, centre;
        const char *leftNames[] = { "back, white", "back, orange", "genres", "cancel", "none" };
        // The kind is also the index into the names, so both lists must stay in the same order as
        // the kinds. The right button is set to none and the centre to the title, which leaves the
        // left button as the only difference.
        for (int kind = 0; kind <= 4; ++kind)
            left.append({ QStringLiteral("left %1 (%2)").arg(kind).arg(leftNames[kind]),
                          barShot(kind, 8, 4, title, {}) });
        const char *rightNames[] = { "search", "share", "edit",  "cancel", "done (edit)",
                                     "send",   "done",  "clear", "none" };
        for (int kind = 0; kind <= 8; ++kind)
            right.append({ QStringLiteral("right %1 (%2)").arg(kind).arg(rightNames[kind]),
                           barShot(1, kind, 4, title, {}) });
        right.append({ QStringLiteral("right 2 pressed (edit mode)"),
                       barShot(4, 2, 3, {}, { tr_("Recent"), tr_("My List"), tr_("Offline") },
                               [](KindScreen *s) { s->navigationBar()->pressRight(); }) });
        right.append({ QStringLiteral("right 0 pressed (search open)"),
                       barShot(4, 0, 4, title, {},
                               [](KindScreen *s) { s->navigationBar()->pressRight(); }) });
        const char *centreNames[]
            = { "centre area as it is", "beside the left button", "beside the left button, inset",
                "from the left edge", "title" };
        // Kind 3 starts at the left edge, where a left button would lie under it, so that picture
        // is made without one. Kind 4 shows the title and is the only one that gets a text.
        for (int kind = 0; kind <= 4; ++kind)
            centre.append(
                { QStringLiteral("centre %1 (%2)").arg(kind).arg(centreNames[kind]),
                  barShot(kind == 3 ? 4 : 2, 8, kind, kind == 4 ? title : QString(), pages) });
        const QColor sheetColour(12, 15, 19);
        // The pictures are not compared with anything. This fails only when the sheet cannot be
        // written.
        QVERIFY(contactSheet(left, sheetColour).save(uiOutputDir() + "/ui-bar-left-kinds.png"));
        QVERIFY(contactSheet(right, sheetColour).save(uiOutputDir() + "/ui-bar-right-kinds.png"));
        QVERIFY(contactSheet(centre, sheetColour).save(uiOutputDir() + "/ui-bar-centre-kinds.png"));

        // Whole screens in the tab frame.
        auto shellShot = [&](KindScreen *screen, const QString &file,
                             std::function<void(KindScreen *, QWidget *)> act) {
            DeviceProfile::setWindowSize(phone);
            screen->posters = true;
            // The tab controller asks this factory for the screen of each tab. It gets the screen
            // under test for index 0 and null for the others.
            JXTabarViewController::setRootFactory(
                [screen](int index, const AppSeams &) -> QWidget * {
                    return index == 0 ? screen : nullptr;
                });
            auto window = std::make_unique<AppWindow>();
            window->setRootWidget(new JXTabarViewController(installedSeams()));
            window->show();
            QApplication::setActiveWindow(window.get());
            // The factory holds a plain pointer to a screen that dies with this window. It is
            // taken away as soon as the window has been built, so the next tab controller cannot
            // be handed a deleted screen.
            JXTabarViewController::setRootFactory({});
            if (act) {
                act(screen, window.get());
                // A failed check returns from this lambda and not from the test function. The
                // failure is recorded, and the next pictures are still attempted.
                QVERIFY(waitForAnimations(window.get()));
            }
            QVERIFY(window->grab().save(uiOutputDir() + QLatin1Char('/') + file));
        };
        shellShot(new KindScreen(2, 8, 2, {}, pages), "ui-screen-strip-phone.png", {});
        shellShot(new KindScreen(4, 0, 4, tr_("Search")), "ui-search-open-phone.png",
                  [](KindScreen *s, QWidget *window) {
                      // The application's delegate would hide the tab bar for the field.
                      auto *root = qobject_cast<JXTabarViewController *>(
                          static_cast<AppWindow *>(window)->rootWidget());
                      // Done by hand, before the field is opened, so that the picture shows the
                      // same state as in the application.
                      root->setHiddenTabbarWithoutAnimation(true);
                      s->navigationBar()->pressRight();
                      s->navigationBar()->searchText()->setText(QStringLiteral("Mắt bi"));
                  });
        shellShot(new KindScreen(2, 8, 2, {}, pages), "ui-genre-menu-phone.png",
                  [](KindScreen *s, QWidget *) { s->navigationBar()->pressLeft(); });
        shellShot(new KindScreen(1, 6, 4, tr_("Search")), "ui-toast-phone.png",
                  [](KindScreen *, QWidget *) {
                      // No window is passed, so the toast goes to the active one, which shellShot
                      // set before calling this.
                      JXPopUpInfo::popInfoViewWithText(QStringLiteral("Đã gửi bình luận của bạn"));
                  });
        shellShot(new KindScreen(1, 8, 4, QStringLiteral("Mắt Biếc")), "ui-alert-phone.png",
                  [](KindScreen *, QWidget *window) {
                      JXAlertView::showAlertViewWithTitle(
                          QStringLiteral("Đăng nhập"),
                          QStringLiteral("Bạn cần đăng nhập để xem phim"), QString(),
                          { QStringLiteral("Đăng nhập"), tr_("Cancel") }, {}, {}, window);
                  });
        m_clock.advance(5000); // the toast goes

        // The tablet's popovers.
        const QSize tablet(768, 1024);
        DeviceProfile::setKind(DeviceProfile::Kind::Tablet);
        DeviceProfile::setWindowSize(tablet);
        auto window = std::make_unique<AppWindow>();
        window->setRootWidget(new JXTabarViewController(installedSeams()));
        window->show();
        QApplication::setActiveWindow(window.get());
        auto *inside = new KindScreen(4, 1, 4, QStringLiteral("Mắt Biếc"));
        inside->posters = true;
        JXCustomPopoverViewController::sharedInstance()
            .createPopViewControllerCenterWithViewController(inside, { 600, 600 });
        QVERIFY(waitForAnimations(window.get()));
        QVERIFY(window->grab().save(uiOutputDir() + "/ui-popover-tablet.png"));
        // The first popover is closed before the second opens, or both, with their dims, would be
        // in the second picture.
        JXCustomPopoverViewController::sharedInstance().removePopNavigationAndBackground();
        JXCustomPopoverView::sharedInstance().createPopViewWithView(
            genreList(nullptr, {}), JXNavigationBar::kPadMenuSize, QRect(0, 9, 80, 44));
        QVERIFY(waitForAnimations(window.get()));
        QVERIFY(window->grab().save(uiOutputDir() + "/ui-arrow-popover-tablet.png"));
    }

    void heightOfString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines"); // 0: height 0
        QTest::newRow("null text") << QString() << 200 << 0;
        QTest::newRow("one short line") << QStringLiteral("Tập 1") << 200 << 1;
        QTest::newRow("two paragraphs") << QStringLiteral("a\nb") << 200 << 2;
        // Two hundred characters at a width of 100 wrap onto at least ten lines. The exact number
        // depends on the font, so this row is checked only from below.
        QTest::newRow("wrapped") << QStringLiteral("word ").repeated(40) << 100 << 10;
    }

    void heightOfString()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, lines);
        // Whatever font is asked for, the normal text font measures.
        const int height = JXAttributeStringHelper::heightOfString(
            text, QFont(QStringLiteral("Serif"), 40), width);
        // A null text has no height at all, not that of an empty line. The line checks below do
        // not apply to it.
        if (lines == 0) {
            QCOMPARE(height, 0);
            return;
        }
        // The expected values come from the normal text font, while the call asks for a much
        // larger one. If the argument were used, the one-line text would come out too high.
        const QFontMetricsF metrics(JXFontFormat::textNormalFont());
        // The lower limit for the expected number of lines, one less to allow for rounding. For
        // two lines the height must lie between about 2 and below 3 line spacings, the upper limit
        // being checked for fewer than ten lines.
        QVERIFY2(height >= std::floor(metrics.lineSpacing() * lines) - 1,
                 qPrintable(QString::number(height)));
        // A single line has no spacing after it, so its height is that of the font, rounded up to
        // whole pixels and not down, which would clip it.
        if (lines == 1)
            QCOMPARE(height, int(std::ceil(metrics.height())));
        if (lines < 10)
            QVERIFY(height < metrics.lineSpacing() * (lines + 1));
    }
};

// Creates the QApplication, one TestUiKit, and runs its slots. The .moc file included after it
// must stay at the end of this source, because classes with Q_OBJECT declared in a .cpp need their
// generated code compiled here, after their definitions.
QTEST_MAIN(TestUiKit)
#include "tst_ui_kit.moc"
