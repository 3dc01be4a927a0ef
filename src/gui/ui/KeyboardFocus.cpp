#include "gui/ui/KeyboardFocus.h"

#include "gui/ui/JXColor.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace KeyboardFocus {

namespace {
const char kByKeyboard[] = "keyboardFocus";
} // namespace

void noteFocusIn(QWidget *widget, const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    widget->setProperty(kByKeyboard,
                        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                            || reason == Qt::ShortcutFocusReason);
}

bool shows(const QWidget *widget)
{
    return widget->hasFocus() && widget->property(kByKeyboard).toBool();
}

void paintRing(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(JXColor::orangeColor(), 2));
    painter->drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
    painter->restore();
}

bool activates(QAbstractButton *button, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (!event->isAutoRepeat())
        button->animateClick();
    event->accept();
    return true;
}

} // namespace KeyboardFocus
