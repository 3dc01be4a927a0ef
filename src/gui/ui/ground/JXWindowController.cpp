/*
 * Tries three sources in turn and returns null when all fail. Popups, tooltips and the desktop are
 * passed over in the first and last, so an open popup isn't chosen even while it is active.
 */
#include "gui/ui/ground/JXWindowController.h"
#include "gui/ui/seams/Shell.h"

#include <QApplication>
#include <QWidget>

QWidget *JXWindowController::getKeyWindows()
{
    auto isPlainWindow = [](QWidget *w) {
        return w && w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip
            && w->windowType() != Qt::Desktop;
    };
    if (QWidget *active = QApplication::activeWindow(); isPlainWindow(active))
        return active;
    if (QWidget *main = Shell::current().window(); main && main->isVisible())
        return main;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (isPlainWindow(w) && w->isVisible())
            return w;
    }
    return nullptr;
}
