#pragma once

class QWidget;

// Something on screen that answers the back keys (Escape, Alt+Left, the mouse's
// back button) itself: an alert, a picker, a sheet, the player, the comment bar.
// The window's back filter hands them to the topmost one shown, and only to it;
// the page under it is never touched.
class BackTarget
{
public:
    virtual ~BackTarget() = default;

    // Closes what this is (or, for a page, leaves it). False when it declines,
    // which still keeps the key from anything under it.
    virtual bool goBack() = 0;

    // The topmost target shown in the window: searched from the front, deepest
    // first, stopping at a layer that covers what lies under it. Null when none.
    // cover gets the front layer of the window that stopped the search, if any.
    static BackTarget *topmostIn(QWidget *window, QWidget **cover = nullptr);
};
