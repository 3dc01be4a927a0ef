/*
 * Turns back keys and the mouse's back button into one step back in the window they came from. The
 * filter sits on the application, so it sees each event before the receiving widget does, and
 * passes the window to goBack(). That picks a single target: a visible alert blocks the step, then
 * the arrow popover, the other popover and the deepest visible stack are tried in that order. For
 * Escape, the result also decides whether the event is used up.
 */
#include "gui/ui/BackNavigation.h"

#include "gui/ui/BaseNavigationController.h"
#include "gui/ui/JXAlertView.h"
#include "gui/ui/JXCustomPopoverViewController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Counts the widget itself: null gives 0, a top-level window 1, its direct child 2.
int depthOf(const QWidget *widget)
{
    int depth = 0;
    for (; widget; widget = widget->parentWidget())
        ++depth;
    return depth;
}

} // namespace

void BackNavigation::ensureInstalled()
{
    // The application owns the filter and deletes it, which clears this pointer, so a later
    // application object gets a filter of its own.
    static QPointer<BackNavigation> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new BackNavigation(app);
    app->installEventFilter(installed);
}

bool BackNavigation::goBack(QWidget *window)
{
    if (!window)
        return false;
    // An alert answers for itself; nothing moves behind it.
    const auto alerts = window->findChildren<JXAlertView *>();
    for (const JXAlertView *alert : alerts) {
        if (alert->isVisible())
            return false;
    }
    JXCustomPopoverView &arrowPopover = JXCustomPopoverView::sharedInstance();
    if (arrowPopover.popNavigationController()) {
        arrowPopover.removePopNavigationAndBackground();
        return true;
    }
    JXCustomPopoverViewController &popover = JXCustomPopoverViewController::sharedInstance();
    if (BaseNavigationController *stack = popover.popNavigationController()) {
        // With two screens the popover loses the top one; with one left, the whole popover closes.
        if (stack->viewControllers().size() > 1)
            stack->popViewControllerAnimated(true);
        else
            popover.popView();
        return true;
    }
    // The innermost shown stack that has a screen to go back from.
    BaseNavigationController *shown = nullptr;
    const auto stacks = window->findChildren<BaseNavigationController *>();
    for (BaseNavigationController *stack : stacks) {
        if (stack->isVisible() && stack->viewControllers().size() > 1
            && (!shown || depthOf(stack) > depthOf(shown)))
            shown = stack;
    }
    if (!shown)
        return false;
    shown->popViewControllerAnimated(true);
    return true;
}

bool BackNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::BackButton)
            return false;
        // The press is consumed even when there was nothing to go back from, so the widget under
        // the cursor does not react to it.
        goBack(widget->window());
        return true;
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent *>(event)->button() == Qt::BackButton;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys can carry the keypad modifier on some platforms, which would make the exact
        // comparison with Alt fail.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier) {
            goBack(widget->window());
            return true;
        }
        // Escape reaches the window itself only when no widget inside took it.
        if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && widget->isWindow())
            return goBack(widget);
        return false;
    }
    default:
        return false;
    }
}
