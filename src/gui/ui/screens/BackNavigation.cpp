#include "gui/ui/screens/BackNavigation.h"

#include "gui/ui/ground/BackTarget.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Controls whose own keys move the focus or a current item with the arrows, Alt or
// not.
bool takesArrows(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget);
}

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
    // The topmost layer opened over the window, and then only it.
    if (LayerStack::goBack(window))
        return true;
    // The topmost thing on screen first (an alert, a sheet, a picker, the player),
    // and then only it.
    QWidget *cover = nullptr;
    if (BackTarget *target = BackTarget::topmostIn(window, &cover)) {
        target->goBack();
        return true;
    }
    JXCustomPopoverView &arrowPopover = JXCustomPopoverView::sharedInstance();
    if (arrowPopover.popNavigationController()) {
        arrowPopover.removePopNavigationAndBackground();
        return true;
    }
    JXCustomPopoverViewController &popover = JXCustomPopoverViewController::sharedInstance();
    if (BaseNavigationController *stack = popover.popNavigationController()) {
        if (stack->viewControllers().size() > 1)
            stack->popViewControllerAnimated(true);
        else
            popover.popView();
        return true;
    }
    // The innermost shown stack that has a screen to go back from, inside the
    // front layer: a layer over the stacks (a form, a loading box) keeps them still.
    BaseNavigationController *shown = nullptr;
    QWidget *layer = cover ? cover : window;
    QList<BaseNavigationController *> stacks = layer->findChildren<BaseNavigationController *>();
    if (auto *stack = qobject_cast<BaseNavigationController *>(layer))
        stacks.append(stack);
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
        // Not taken: a layer of its own (a form) may answer it.
        m_backPressTaken = goBack(widget->window());
        return m_backPressTaken;
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent *>(event)->button() == Qt::BackButton && m_backPressTaken;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool escape = (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
            || key->key() == Qt::Key_Back;
        if (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier) {
            if (goBack(widget->window()))
                return true;
            // Never a Left arrow: a focused button or list would move the focus or
            // its current item with it. What holds the control (a form, the player,
            // a sheet) hears the back key, and may close on it; else nothing moves.
            if (widget == QApplication::focusWidget() && takesArrows(widget)
                && widget->parentWidget()) {
                QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
                QCoreApplication::sendEvent(widget->parentWidget(), &back);
                return true;
            }
            return false;
        }
        if (!escape)
            return false;
        // Wherever the focus is (it may have fallen to the page under an alert that
        // went), the topmost thing on screen takes Escape.
        if (LayerStack::goBack(widget->window()))
            return true;
        if (BackTarget *target = BackTarget::topmostIn(widget->window())) {
            target->goBack();
            return true;
        }
        // Else it reaches the window itself only when no widget inside took it.
        if (widget->isWindow())
            return goBack(widget);
        return false;
    }
    default:
        return false;
    }
}
