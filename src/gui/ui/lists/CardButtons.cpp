/*
 * Matches left-button presses and releases against two rectangles, remembering in between which
 * button went down. A press on a button claims the event; the release that follows is claimed too,
 * wherever it lands, but counts as a click only on the same button. Keys map to buttons without
 * touching that state.
 */
#include "gui/ui/lists/CardButtons.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

CardButtons::Click CardButtons::mouse(const QMouseEvent *event, const QRectF &play,
                                      const QRectF &info)
{
    if (event->button() != Qt::LeftButton)
        return {};
    const QPointF at = event->position();
    const Part part = play.contains(at) ? Part::Play : info.contains(at) ? Part::Info : Part::None;
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = part;
        return { part != Part::None, Part::None };
    }
    if (event->type() != QEvent::MouseButtonRelease || m_pressed == Part::None)
        return {};
    const Part pressed = std::exchange(m_pressed, Part::None);
    return { true, part == pressed ? part : Part::None };
}

CardButtons::Part CardButtons::keyPart(const QKeyEvent *event)
{
    // The keypad's Enter carries KeypadModifier, so that one is let through.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return Part::None;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return Part::Play;
    case Qt::Key_I:
    case Qt::Key_Menu:
        return Part::Info;
    default:
        return Part::None;
    }
}
