#pragma once

#include "core/base/Installed.h"

class QWidget;

// What the kit and the screens ask of the application's shell: the window, its tab
// bar, the stack on show and the push onto it. The application installs
// its shell when it starts and tests install a stub; below app/ nothing knows the
// shell's class.
class Shell : public Installed<Shell>
{
public:
    virtual ~Shell() = default;

    // The installed shell. Asking while none is installed is a fault of the set-up
    // and stops the program with a message.
    static Shell &current() { return required("shell"); }

    // The tab bar's height; the bar lies over the foot of every tab's screens.
    static int tabBarHeight();

    // The main window; null before it is built.
    virtual QWidget *window() const = 0;
    // The window's root, holding the tabs and their bar (a menu that covers the
    // whole screen goes in it); null without one.
    virtual QWidget *rootWidget() const = 0;
    // The screen the user sees: the top of the selected tab's stack.
    virtual QWidget *currentVisibleController() const = 0;

    virtual void setTabBarHidden(bool hidden, bool animated = true) = 0;
    virtual void setTabBarCanTouch(bool canTouch) = 0;
    // Selects a tab as a tap on it does.
    virtual void selectTab(int index) = 0;

    // Pushes a screen on the stack on show through the push guard: a push asked
    // for within half a second of the last one is dropped (and the screen deleted).
    virtual void pushScreen(QWidget *screen) = 0;
};
