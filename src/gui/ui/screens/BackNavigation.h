#pragma once

#include <QObject>

class QWidget;

// The desktop's swipe back: Escape, Alt+Left and the mouse's back button close the
// topmost thing on screen and only it: a back target shown over the rest (an
// alert, a sheet, a picker, the player, the comment bar), else the tablet's
// popover, else the top screen of the stack shown in the front layer. One filter on
// the application serves every navigation stack, so a screen gets it without code
// of its own. Without a target Escape counts only when nothing inside the window
// took it (the search field, a form).
class BackNavigation : public QObject
{
    Q_OBJECT
public:
    // Installs the filter once; every navigation stack asks for it.
    static void ensureInstalled();
    // Hands the back to the topmost target, else closes the open popover, else
    // pops the top screen of the stack shown in the window's front layer. False
    // when there is nothing to go back from.
    static bool goBack(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool m_backPressTaken = false;
};
