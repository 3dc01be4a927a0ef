/*
 * Runs two popovers over the key window, a centred one with a stack of screens and a small one
 * with an arrow. Opening either lays a dimmed background first, then the box, then fades them in;
 * the QPointer members say what is open, so a second request finds them set and builds nothing
 * new. Closing hides the views, leaves their deletion to the event loop and clears the pointers at
 * once. The centred popover also remembers where the keyboard was, and when it closes to be opened
 * anew it leaves a hand-over record for the next box.
 */
#include "gui/ui/screens/JXCustomPopoverViewController.h"

#include "core/base/Clock.h"
#include "gui/ui/ground/JXLayoutHelper.h"
#include "gui/ui/ground/JXWindowController.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/style/JXBorder.h"
#include "gui/ui/style/JXColor.h"

#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>

#include <utility>

namespace {

// For views that were handed over but not used. A parent means that something else already owns
// the view, so it is left alone; null is accepted.
void deleteIfUnowned(QWidget *widget)
{
    if (widget && !widget->parent())
        widget->deleteLater();
}

// The animation is a child of the widget and the widget is also the context of the connection, so
// if the widget is deleted midway the slide ends with it and done never runs.
void slide(QWidget *widget, const QRect &from, const QRect &to, int ms,
           std::function<void()> done = {})
{
    widget->setGeometry(from);
    auto *animation = new QPropertyAnimation(widget, "geometry", widget);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(from);
    animation->setEndValue(to);
    if (done)
        QObject::connect(animation, &QPropertyAnimation::finished, widget, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

JXCustomPopoverViewController &JXCustomPopoverViewController::sharedInstance()
{
    // Made on first use and never deleted, so no destructor runs for it while the application
    // shuts down.
    static JXCustomPopoverViewController *instance = new JXCustomPopoverViewController;
    return *instance;
}

QWidget *JXCustomPopoverViewController::backgroundView() const
{
    return m_backgroundView;
}

QWidget *JXCustomPopoverViewController::backgroundChildView() const
{
    return m_backgroundChildView;
}

void JXCustomPopoverViewController::createPopViewControllerCenterWithViewController(
    QWidget *viewController, const QSize &size)
{
    Q_ASSERT(viewController); // a box always has its first screen
    // True from the making of a box until the kCreateMs timer fires. A request in that time is
    // dropped, and its screen is deleted unless it has a parent.
    if (m_isCreating) {
        deleteIfUnowned(viewController);
        return;
    }
    // createBackgroundInView stores the window and close() clears it, so a request while the
    // popover is open stays on the same window even if another one has become the key window.
    QWidget *container
        = m_customPopSuperView ? m_customPopSuperView.data() : JXWindowController::getKeyWindows();
    if (!container) {
        deleteIfUnowned(viewController);
        return;
    }
    createBackgroundInView(container);
    if (m_popNavigationController)
        deleteIfUnowned(viewController); // one box at a time; the request only replays the fade
    else
        createPopNavigationWithViewController(container, viewController, size,
                                              [this] { m_isCreating = false; });
    createAnimation();
}

void JXCustomPopoverViewController::createBackgroundInView(QWidget *container)
{
    if (m_backgroundView)
        return;
    auto *background = new JXDimView(JXColor::backgroundColor(), 0.7, container);
    background->setObjectName(QStringLiteral("popoverBackground"));
    // Taps go through removeSubView and not straight to popView, because an inset card must keep
    // the popover open.
    connect(background, &JXDimView::tapped, this, [this] { removeSubView(); });
    m_customPopSuperView = container;
    JXLayoutHelper::alightTopBotLeftRight(background, container);
    background->show();
    background->raise();
    m_backgroundView = background;
}

void JXCustomPopoverViewController::createPopNavigationWithViewController(
    QWidget *container, QWidget *viewController, const QSize &size, std::function<void()> complete)
{
    if (m_popNavigationController)
        return;
    m_isCreating = true;
    // Read before the box exists, as the box or its screen may take the focus while it is built
    // and shown.
    m_previousFocus = QApplication::focusWidget();
    // Taken out and emptied in one step, so a record serves one box at most, even when it turns
    // out too old to use.
    HandOver handOver = std::exchange(m_handOver, {});
    // Nothing pressed since the box before went; its opener may have been rebuilt.
    const bool standsIn = (handOver.back.opener || handOver.back.screen)
        && handOver.inputs == KeyboardFocus::inputs();
    auto *box = new BaseNavigationController(viewController, container);
    box->setObjectName(QStringLiteral("popoverBox"));
    // The back keys go back a screen in the box, or close it from its first one.
    LayerStack::open(box, [this] {
        if (m_popNavigationController && m_popNavigationController->viewControllers().size() > 1)
            m_popNavigationController->popViewControllerAnimated(true);
        else
            popView();
    });
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    box->setPalette(palette);
    box->setGeometry(0, 0, size.width(), size.height());
    JXLayoutHelper::centerView(box, container);
    box->show();
    box->raise();
    m_popNavigationController = box;
    // The keyboard goes into the box as a pushed screen takes it, unless a field of the
    // screen took it as it appeared; it comes back when the popover closes. Opened anew,
    // the box gives it back where the one before would have, and the keys go where
    // they were in that one's screen.
    if (standsIn) {
        // Replaces the focus noted above: that is where the keyboard went after the earlier box
        // closed, not where it was before that box opened.
        m_previousFocus = handOver.previousFocus;
        LayerStack::comeFrom(box, handOver.back);
    }
    // Also true when nothing has the focus, since isAncestorOf(nullptr) is false; the keyboard
    // then goes in as well.
    if (!box->isAncestorOf(QApplication::focusWidget())) {
        // The saved place was worked out inside the earlier root screen, so it is used only when
        // the new screen is of the same class. Otherwise the screen is entered afresh.
        if (standsIn && handOver.screenClass == viewController->metaObject()->className())
            KeyboardFocus::enterScreenAt(viewController, handOver.place, handOver.placeKeyed);
        else
            KeyboardFocus::enterScreen(viewController);
    }
    // The completion clears m_isCreating. It has to run, or later requests would all be dropped.
    Clock::shared().singleShot(kCreateMs, this, std::move(complete));
}

void JXCustomPopoverViewController::createAnimation()
{
    if (!m_backgroundView || !m_popNavigationController)
        return;
    QWidget *box = m_popNavigationController;
    m_backgroundView->setDimOpacity(0);
    JXBorder::addBorderForImage(box, kBoxCornerRadius, 0.5, JXColor::segmentBigColor());
    // The box is made invisible at once and fades in only when the dimming has finished: 150 ms
    // for the background, then 500 ms for the box, so it is fully there after about 650 ms. The
    // box is the context of the connection, so one deleted before that gets no fade.
    JXFade::fade(box, 0.0, 0.0, 0);
    QPointer<QWidget> target(box);
    QAbstractAnimation *dim
        = m_backgroundView->animateOpacity(kBackgroundOpacity, kBackgroundFadeMs);
    connect(dim, &QAbstractAnimation::finished, box, [target] {
        if (target)
            JXFade::fade(target, 0.0, 1.0, kBoxFadeMs);
    });
}

void JXCustomPopoverViewController::pushViewController(QWidget *viewController, bool animated,
                                                       std::function<void()> complete)
{
    Q_UNUSED(animated) // pushes inside the box always slide
    Q_ASSERT(viewController);
    // Holds the count from before this call. The first push reads 0 and goes ahead, leaving 1; a
    // second one before the reset reads 1, leaves 2 and is dropped. A reset to 0 clears both.
    const int pending = m_countControllerQueue++;
    if (pending > 0) {
        deleteIfUnowned(viewController);
        return;
    }
    // The push happens on a later turn of the event loop and the screen may be deleted by then;
    // the QPointer turns null instead of dangling.
    QPointer<QWidget> screen(viewController);
    QMetaObject::invokeMethod(
        this,
        [this, screen, complete = std::move(complete)] {
            // The popover may have closed since the request. The screen is then deleted if it has
            // no parent, but the completion still runs, so that the counter can be reset.
            if (m_popNavigationController && screen)
                m_popNavigationController->pushViewController(screen, true);
            else if (screen)
                deleteIfUnowned(screen);
            if (complete)
                complete();
            else
                m_countControllerQueue = 0;
        },
        Qt::QueuedConnection);
}

void JXCustomPopoverViewController::presentViewController(
    QWidget *viewController, int style, bool animated, const std::function<void()> & /*completion*/)
{
    // Cards always slide in, and nobody waits for them.
    Q_UNUSED(animated)
    QWidget *box = m_popNavigationController;
    if (!box || !viewController) {
        deleteIfUnowned(viewController);
        return;
    }
    // The box becomes the owner, the geometry below is relative to it, and the card is hidden by
    // the change of parent until show().
    viewController->setParent(box);
    const int w = box->width();
    const int h = box->height();
    // In a box of 540 by 620 the inset card starts at (50, 620), 440 wide and 0 high, and ends at
    // (50, 50), 440 by 520. The backdrop is shown before the card is raised, so the card lies on
    // top. A style other than 0 or 1 leaves the card hidden in the box.
    if (style == 1) {
        m_popStyle = 1;
        auto *backdrop = new JXDimView(JXColor::backgroundColor(), 0.7, box);
        backdrop->setGeometry(box->rect());
        backdrop->show();
        m_backgroundChildView = backdrop;
        // The card's own edge, square as its corners are: without it the card and the
        // dimmed page around it are one colour, and the page's words seem cut off at
        // the card's sides.
        JXBorder::addBorderForImage(viewController, 0, 1.0, JXColor::segmentBigColor());
        viewController->show();
        viewController->raise();
        m_isPresent = true;
        // An inset card, centred in the box once it has grown.
        slide(viewController, QRect(50, h, w - 100, 0), QRect(50, 50, w - 100, h - 100), kCardMs);
    } else if (style == 0) {
        m_popStyle = 0;
        viewController->show();
        viewController->raise();
        slide(viewController, QRect(0, h, w, 0), QRect(0, 0, w, h), kCardMs);
    }
}

void JXCustomPopoverViewController::dismissViewController(
    QWidget *viewController, bool animated, const std::function<void()> & /*completion*/)
{
    Q_UNUSED(animated)
    if (m_popStyle == 0 || m_popStyle == 1)
        m_isPresent = false;
    if (!viewController)
        return;
    QWidget *box = m_popNavigationController;
    // Without a box the card's own size decides how far it slides.
    const int w = box ? box->width() : viewController->width();
    const int h = box ? box->height() : viewController->height();
    QPointer<QWidget> card(viewController);
    // Starts from wherever the card is now, so an inset card also widens on its way out; in a box
    // of 540 by 620 it ends at (0, 620), just below the bottom edge. The backdrop stays until the
    // slide is over.
    slide(viewController, viewController->geometry(), QRect(0, h, w, h), kCardMs, [this, card] {
        if (card) {
            card->hide();
            card->deleteLater();
        }
        if (m_backgroundChildView)
            m_backgroundChildView->deleteLater();
        m_backgroundChildView = nullptr;
    });
}

void JXCustomPopoverViewController::removeSubView()
{
    if (!m_isPresent)
        popView();
}

void JXCustomPopoverViewController::addViewOutsideBox(QWidget *view)
{
    // A view is listed once however often it is added. One deleted elsewhere leaves a null entry,
    // which close() skips.
    if (view && !m_viewsOutsideBox.contains(view))
        m_viewsOutsideBox.append(view);
}

void JXCustomPopoverViewController::popView()
{
    close(true);
}

void JXCustomPopoverViewController::removePopNavigationAndBackground()
{
    // Passing false keeps the list of views outside the box and makes close() fill in the
    // hand-over for the next box.
    close(false);
}

void JXCustomPopoverViewController::close(bool cleanUpScreens)
{
    // Cleared on every close, so a plain popView() leaves nothing for the next box to take up.
    m_handOver = {};
    if (!cleanUpScreens && m_popNavigationController) {
        // Closed to be opened anew: what the next box needs to stand in for this one.
        BaseNavigationController *box = m_popNavigationController;
        // value(0) gives null for an empty stack, and the record then has no screen class or
        // place.
        QWidget *root = box->viewControllers().value(0);
        // All of this is read while the box is still shown, because hiding it moves the focus
        // away.
        QWidget *keys = LayerStack::keysWithin(box);
        m_handOver.back = LayerStack::wayBackOf(box);
        m_handOver.previousFocus = m_previousFocus;
        if (root) {
            m_handOver.screenClass = root->metaObject()->className();
            m_handOver.place = KeyboardFocus::placeOf(keys, root);
        }
        m_handOver.placeKeyed = keys ? KeyboardFocus::byKeyboard(keys) : m_handOver.back.keyed;
        // The next box compares this with the count at its own opening; a different count means
        // the user has done something in between, and the record is ignored.
        m_handOver.inputs = KeyboardFocus::inputs();
    }
    if (m_backgroundView) {
        m_backgroundView->hide();
        m_backgroundView->deleteLater();
    }
    m_backgroundView = nullptr;
    if (cleanUpScreens) {
        if (m_popNavigationController) {
            if (QWidget *focused = m_popNavigationController->focusWidget())
                focused->clearFocus(); // the keyboard goes away with the box
        }
        // The entries are QPointers, so views that went away by themselves are passed over. The
        // list survives a close that does not clean up, and a later popView() closes what is in
        // it.
        for (const QPointer<QWidget> &view : std::as_const(m_viewsOutsideBox)) {
            if (view) {
                view->hide();
                view->deleteLater();
            }
        }
        m_viewsOutsideBox.clear();
    }
    // Has to be read before the box is hidden. No focus at all counts as focus in the box; a focus
    // elsewhere in the application means the keyboard has already moved on and must not be pulled
    // back.
    QWidget *focus = QApplication::focusWidget();
    const bool focusInBox
        = !focus || (m_popNavigationController && m_popNavigationController->isAncestorOf(focus));
    if (m_popNavigationController) {
        m_popNavigationController->hide();
        m_popNavigationController->deleteLater();
    }
    // Cleared by hand because deleteLater() only deletes on a later turn. Until then the QPointer
    // would still be set, and a popover requested right after this close would be taken for one
    // already open.
    m_popNavigationController = nullptr;
    // The backdrop is a child of the box and is deleted with it, so only the pointer needs
    // clearing.
    m_backgroundChildView = nullptr;
    m_customPopSuperView = nullptr;
    // The earlier focus widget may have been deleted, hidden or covered while the popover was
    // open; in those cases the keyboard is not given back.
    const QPointer<QWidget> previous = std::exchange(m_previousFocus, nullptr);
    if (focusInBox && previous && previous->isVisible() && !KeyboardFocus::isCovered(previous))
        KeyboardFocus::restore(previous);
}

void JXCustomPopoverViewController::hiddenViewAndBackground(bool hidden)
{
    if (m_backgroundView)
        m_backgroundView->setHidden(hidden);
    if (!m_popNavigationController)
        return;
    // Hiding keeps the pointers set, so a hidden popover still counts as open and a new request
    // would build no second box.
    m_popNavigationController->setHidden(hidden);
    // Back after a sign-in, it takes the keyboard again.
    QWidget *focus = QApplication::focusWidget();
    if (!hidden)
        KeyboardFocus::enterLayer(m_popNavigationController, focus && KeyboardFocus::shows(focus));
}

JXCustomPopoverView &JXCustomPopoverView::sharedInstance()
{
    static JXCustomPopoverView *instance = new JXCustomPopoverView;
    return *instance;
}

QWidget *JXCustomPopoverView::backgroundView() const
{
    return m_backgroundView;
}

void JXCustomPopoverView::createPopViewWithView(QWidget *view, const QSize &size,
                                                const QRect &presentFromRect)
{
    QWidget *container = JXWindowController::getKeyWindows();
    if (!container) {
        deleteIfUnowned(view);
        return;
    }
    createBackgroundInView(container);
    // The open box itself is the guard here; there is no waiting time between requests.
    if (m_popNavigationController)
        deleteIfUnowned(view);
    else
        createPopNavigationWithView(container, view, size, presentFromRect);
    createAnimation();
}

void JXCustomPopoverView::createBackgroundInView(QWidget *container)
{
    if (m_backgroundView)
        return;
    auto *background = new JXDimView(JXColor::grayColor(), kBackgroundOpacity, container);
    background->setObjectName(QStringLiteral("arrowPopoverBackground"));
    connect(background, &JXDimView::tapped, this, [this] { removePopNavigationAndBackground(); });
    JXLayoutHelper::alightTopBotLeftRight(background, container);
    background->show();
    background->raise();
    m_backgroundView = background;
}

void JXCustomPopoverView::createPopNavigationWithView(QWidget *container, QWidget *view,
                                                      const QSize &size, const QRect &rect)
{
    // A plain page to serve as the root of the stack. The view fills it; with a null view the box
    // opens empty.
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    root->setPalette(palette);
    root->setGeometry(rect.x(), rect.y(), size.width(), size.height());
    if (view) {
        view->setParent(root);
        JXLayoutHelper::alightTopBotLeftRight(view, root);
        view->show();
    }
    auto *box = new BaseNavigationController(root, container);
    box->setObjectName(QStringLiteral("arrowPopoverBox"));
    box->setGeometry(rect.x(), rect.y(), size.width(), size.height());
    JXBorder::bounceView(box, kCornerRadius);
    // The constants decide the place, not the rectangle: a view of 320 by 400 gets a box at (10,
    // 70) that reaches to (330, 470).
    JXLayoutHelper::alightTopLeft(box, container, kBoxTop, kBoxLeft, size.width(), size.height());
    box->show();
    box->raise();
    m_popNavigationController = box;
    m_arrow = drawArrowUpFromPoint(QPoint(rect.x() + rect.width() / 2, 0), container);
    // The arrow spans y 64 to 76 and the box starts at 70, so they overlap by 6 pixels. The arrow
    // must be raised after the box, or its lower half would be covered.
    JXLayoutHelper::alightTopLeft(m_arrow, container, kArrowTop, kArrowLeft, kArrowSize.width(),
                                  kArrowSize.height());
    m_arrow->show();
    m_arrow->raise();
}

QWidget *JXCustomPopoverView::drawArrowUpFromPoint(const QPoint &point, QWidget *container)
{
    auto *arrow = new QWidget(container);
    arrow->setObjectName(QStringLiteral("arrowPopoverArrow"));
    // Clicks on the arrow go to what lies beneath it.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setGeometry(QRect(point, kArrowSize));
    auto *image = new QLabel(arrow);
    image->setGeometry(arrow->rect());
    image->setPixmap(
        JXImage::named(QStringLiteral("bg_category_arrow_rounded_ipad.png"), kArrowSize));
    return arrow;
}

void JXCustomPopoverView::createAnimation()
{
    if (!m_backgroundView || !m_popNavigationController)
        return;
    // Background and box fade in together here, both over 360 ms, and start again from zero when a
    // request comes while the popover is open.
    m_backgroundView->setDimOpacity(0);
    m_backgroundView->animateOpacity(kBackgroundOpacity, kFadeMs);
    JXBorder::addBorderForImage(m_popNavigationController, 5, 1, JXColor::backgroundColor());
    JXFade::fade(m_popNavigationController, 0.0, 1.0, kFadeMs);
}

void JXCustomPopoverView::removePopNavigationAndBackground()
{
    if (m_backgroundView) {
        m_backgroundView->hide();
        m_backgroundView->deleteLater();
    }
    m_backgroundView = nullptr;
    if (m_popNavigationController) {
        m_popNavigationController->hide();
        m_popNavigationController->deleteLater();
    }
    m_popNavigationController = nullptr;
    // The arrow is a child of the window and not of the box, so it has to be removed separately.
    if (m_arrow) {
        m_arrow->hide();
        m_arrow->deleteLater();
    }
    m_arrow = nullptr;
}
