/*
 * Keeps a stack of child widgets and shows the last of them, moving the keyboard focus along. A
 * push or a pop first brings any running slide to its end through finishTransition, then changes
 * the stack, settles the focus and either starts a new slide or hides the old screen at once. The
 * stack therefore already has its new state while the slide runs. A popped screen that slides out
 * has left the stack and waits in m_leaving until finishTransition deletes it.
 */
#include "gui/ui/screens/BaseNavigationController.h"

#include "core/base/Clock.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/screens/BackNavigation.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

BaseNavigationController::BaseNavigationController(QWidget *rootViewController, QWidget *parent)
    : QWidget(parent)
{
    BackNavigation::ensureInstalled();
    KeyboardFocus::ensureInstalled();
    // Without a root the stack starts empty, and the first push becomes the root with no slide, as
    // there is no screen to cover.
    if (rootViewController) {
        rootViewController->setParent(this);
        rootViewController->setGeometry(rect());
        rootViewController->show();
        m_stack.append(rootViewController);
    }
}

QWidget *BaseNavigationController::topViewController() const
{
    // The entries are guarded pointers that turn null when a screen is deleted elsewhere, so the
    // search goes down to the topmost living one.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

QWidget *BaseNavigationController::rootViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.first().data();
}

QList<QWidget *> BaseNavigationController::viewControllers() const
{
    QList<QWidget *> screens;
    for (const auto &screen : m_stack) {
        if (screen)
            screens.append(screen);
    }
    return screens;
}

bool BaseNavigationController::pushViewController(QWidget *viewController, bool animated)
{
    if (!viewController || viewControllers().contains(viewController))
        return false;
    if (m_delay) {
        if (!viewController->parent())
            viewController->deleteLater();
        return false;
    }
    m_delay = true;
    // With pushes at 0 and 500 ms and a pop at 400 ms between them, the numbers run 1, 2, 3. The
    // timer due at 1000 ms carries 1, finds 3 and leaves the second push its full second.
    const quint64 guard = ++m_guard;
    Clock::shared().singleShot(kPushGuardMs, this, [this, guard] {
        if (guard == m_guard)
            delayView();
    });

    // This has to come before the append, because it hides every screen but the top one, and the
    // screen about to be covered must stay visible for the slide.
    finishTransition();
    QWidget *previous = topViewController();
    const bool focusMoves = previous && holdsFocus(previous);
    if (focusMoves)
        m_focusOf.insert(previous, window()->focusWidget());
    viewController->setParent(this);
    viewController->setGeometry(rect());
    m_stack.append(viewController);
    viewController->show();
    viewController->raise();
    // The new screen holds the focus (a form may have put it on its first field), so
    // Tab goes on from there and not from what lies hidden under it; from the keyboard,
    // on its page's first stop.
    if (focusMoves && !holdsFocus(viewController))
        KeyboardFocus::enterScreen(viewController);
    if (animated && previous && isVisible())
        slide(viewController, previous, true);
    else if (previous)
        previous->hide();
    Q_EMIT topViewControllerChanged(viewController);
    return true;
}

void BaseNavigationController::popViewControllerAnimated(bool animated)
{
    const QList<QWidget *> screens = viewControllers();
    if (screens.size() > 1)
        removeAbove(int(screens.size()) - 2, animated);
}

void BaseNavigationController::popToRootViewControllerAnimated(bool animated)
{
    removeAbove(0, animated);
}

void BaseNavigationController::removeAbove(int index, bool animated)
{
    finishTransition();
    // The index was counted over living screens, so dead entries must go before it is used. In
    // root, null, A, B a single pop asks for index 1, which is A only after this.
    m_stack.removeAll(nullptr);
    if (index < 0 || index >= m_stack.size() - 1)
        return;
    m_delay = false;
    ++m_guard;
    QWidget *outgoing = m_stack.last();
    QWidget *incoming = m_stack.at(index);
    const QList<QPointer<QWidget>> removed = m_stack.mid(index + 1);
    m_stack = m_stack.mid(0, index + 1);
    // Decided before any screen is hidden, since hiding the widget that has the focus makes Qt
    // move it.
    bool focusMoves = !window()->focusWidget() && isVisible();
    for (const auto &screen : removed) {
        if (screen) {
            focusMoves = focusMoves || holdsFocus(screen);
            m_focusOf.remove(screen);
        }
    }
    // Screens between the two ends go at once. From R, A, B, C back to R, only C slides out while
    // A and B are deleted.
    for (const auto &screen : removed) {
        if (screen && screen != outgoing) {
            screen->hide();
            screen->deleteLater();
        }
    }
    incoming->setGeometry(rect());
    incoming->show();
    // Taken out of the map, as it serves one return. If that widget is gone, hidden or no longer
    // inside the screen, the screen itself gets the focus.
    const QPointer<QWidget> focusBack = m_focusOf.take(incoming);
    if (focusMoves) {
        if (focusBack && focusBack->isVisible() && incoming->isAncestorOf(focusBack))
            KeyboardFocus::restore(focusBack);
        else
            incoming->setFocus(Qt::OtherFocusReason);
    }
    if (animated && isVisible()) {
        m_leaving.append(outgoing);
        outgoing->raise();
        slide(incoming, outgoing, false);
    } else {
        outgoing->hide();
        outgoing->deleteLater();
    }
    Q_EMIT topViewControllerChanged(incoming);
}

bool BaseNavigationController::holdsFocus(const QWidget *screen) const
{
    const QWidget *focus = window()->focusWidget();
    if (!focus)
        return isVisible(); // a stack of another tab takes nothing
    return focus == screen || screen->isAncestorOf(focus);
}

void BaseNavigationController::slide(QWidget *incoming, QWidget *outgoing, bool forward)
{
    // At a width of 900 a push moves the new screen from 900 to 0 and the old one from 0 to -300;
    // a pop runs the same paths backwards.
    const int w = width();
    auto *group = new QParallelAnimationGroup(this);
    auto move = [group](QWidget *widget, QPoint from, QPoint to) {
        auto *animation = new QPropertyAnimation(widget, "pos", group);
        animation->setDuration(kSlideMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
        widget->move(from);
    };
    if (forward) {
        move(incoming, QPoint(w, 0), QPoint(0, 0));
        move(outgoing, QPoint(0, 0), QPoint(-w / 3, 0));
    } else {
        move(incoming, QPoint(-w / 3, 0), QPoint(0, 0));
        move(outgoing, QPoint(0, 0), QPoint(w, 0));
    }
    KeyboardFocus::setLeaving(outgoing, true);
    m_transition = group;
    connect(group, &QParallelAnimationGroup::finished, this,
            &BaseNavigationController::finishTransition);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void BaseNavigationController::finishTransition()
{
    if (m_transition) {
        QParallelAnimationGroup *group = m_transition;
        // Forgotten and disconnected before the stop, so that stopping cannot lead back into this
        // method.
        m_transition = nullptr;
        group->disconnect(this);
        group->stop(); // deletes itself
    }
    QWidget *top = topViewController();
    for (const auto &screen : std::as_const(m_stack)) {
        if (!screen)
            continue;
        KeyboardFocus::setLeaving(screen, false);
        // A slide leaves the covered screen off to the left, and one cut short leaves both midway;
        // this puts them back in place.
        screen->setGeometry(rect());
        if (screen != top)
            screen->hide();
    }
    for (const auto &screen : std::as_const(m_leaving)) {
        if (screen) {
            screen->hide();
            screen->deleteLater();
        }
    }
    m_leaving.clear();
}

void BaseNavigationController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Hidden screens are resized too, so they already fit when a pop shows them.
    for (const auto &screen : std::as_const(m_stack)) {
        if (screen)
            screen->setGeometry(rect());
    }
}
