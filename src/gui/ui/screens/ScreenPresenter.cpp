/*
 * Opens and closes screens through whichever stack fits the device: the shared popover's on the
 * tablet, the nearest enclosing one on the phone.
 */
#include "gui/ui/screens/ScreenPresenter.h"

#include "core/base/FormFactor.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/BaseViewController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"

#include <QSize>

namespace ScreenPresenter {

namespace {

// Starts at the widget itself and climbs its parents. A screen without a navigation controller is
// passed over, so a screen nested in another finds the outer one's stack; null gives null.
BaseNavigationController *navigationOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<BaseViewController *>(w))
            if (BaseNavigationController *navigation = screen->navigationController())
                return navigation;
    }
    return nullptr;
}

} // namespace

void presentScreen(QWidget *from, QWidget *screen, const QSize &padSize)
{
    if (FormFactor::isDeviceIPad()) {
        JXCustomPopoverViewController &popover = JXCustomPopoverViewController::sharedInstance();
        if (popover.popNavigationController()) {
            popover.pushViewController(screen, true, [] {
                JXCustomPopoverViewController::sharedInstance().setCountControllerQueue(0);
            });
        } else {
            popover.createPopViewControllerCenterWithViewController(screen, padSize);
        }
        return;
    }
    // The screen is handed over here: it is either pushed or deleted, so the caller must not count
    // on it afterwards.
    if (BaseNavigationController *navigation = navigationOf(from))
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

void dismissScreen(QWidget *screen)
{
    JXCustomPopoverViewController &popover = JXCustomPopoverViewController::sharedInstance();
    BaseNavigationController *navigation = navigationOf(screen);
    if (FormFactor::isDeviceIPad() && navigation
        && navigation == popover.popNavigationController()) {
        // The first screen has nothing beneath it to go back to, so the whole popover closes.
        if (navigation->rootViewController() == screen)
            popover.popView();
        else
            navigation->popViewControllerAnimated(true);
        return;
    }
    // Only the top screen is popped, so a late call from a covered screen leaves the stack alone.
    if (navigation && navigation->topViewController() == screen)
        navigation->popViewControllerAnimated(true);
}

} // namespace ScreenPresenter
