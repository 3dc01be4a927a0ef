/*
 * Takes its parent window's rect at construction and again on each Resize it sees through an event
 * filter; without a window it takes the device size once.
 */
#include "gui/ui/JXWindowOverlay.h"

#include "core/device/DeviceHelper.h"

#include <QEvent>

JXWindowOverlay::JXWindowOverlay(QWidget *window)
    : QWidget(window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (window) {
        setGeometry(window->rect());
        window->installEventFilter(this);
    } else {
        resize(DeviceHelper::getWinSize());
    }
}

bool JXWindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
