#pragma once

#include <QObject>

class QWidget;

// The desktop's swipe back: Escape, Alt+Left and the mouse's back button go back one
// screen, or close the tablet's popover. One filter on the application serves every
// navigation stack, so a screen gets it without code of its own. Escape counts only
// when nothing inside the window took it (an alert, the search field, the player).
class BackNavigation : public QObject
{
    Q_OBJECT
public:
    // Installs the filter once; every navigation stack asks for it.
    static void ensureInstalled();
    // Closes the open popover, else pops the top screen of the stack shown in the
    // window. False when there is nothing to go back from (or an alert is up).
    static bool goBack(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
