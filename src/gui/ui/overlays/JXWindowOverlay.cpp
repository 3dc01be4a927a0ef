/*
 * Covers a window with a child layer that follows its size through an event filter and holds Tab
 * inside itself while visible. The constructor notes the focused widget, and hideEvent gives the
 * focus back to it.
 */
#include "gui/ui/overlays/JXWindowOverlay.h"

#include "core/base/FormFactor.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"

#include <QEvent>

JXWindowOverlay::JXWindowOverlay(QWidget *window)
    : QWidget(window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (window) {
        m_focusBefore = window->window()->focusWidget();
        LayerStack::open(this);
        setGeometry(window->rect());
        window->installEventFilter(this);
    } else {
        resize(FormFactor::windowSize());
    }
}

bool JXWindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

bool JXWindowOverlay::focusNextPrevChild(bool next)
{
    if (!isVisible()) // going: the focus may leave
        return QWidget::focusNextPrevChild(next);
    KeyboardFocus::cycleWithin(this, next);
    return true;
}

void JXWindowOverlay::hideEvent(QHideEvent *event)
{
    QWidget *focus = window()->focusWidget();
    // Focus that has already moved elsewhere in the window is left alone, and a remembered widget
    // that is hidden or deleted gets nothing.
    if ((!focus || isAncestorOf(focus)) && m_focusBefore && m_focusBefore->isVisible()
        && !isAncestorOf(m_focusBefore))
        KeyboardFocus::restore(m_focusBefore);
    QWidget::hideEvent(event);
}
