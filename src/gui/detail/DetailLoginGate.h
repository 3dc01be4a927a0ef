#pragma once

#include <QString>

class Navigator;
class QWidget;

// The login question of the film screens: an alert titled "Login" with the action's
// message and the buttons "Login" and "Cancel"; "Login" asks the navigator for the
// login overlay with the owner screen.
class DetailLoginGate
{
public:
    static void ask(Navigator &navigator, const QString &message, QWidget *owner);
};
