#pragma once

#include <QString>

#include <functional>

class QWidget;

// The login question of the film screens: an alert titled "Login" with the action's
// message and the buttons "Login" and "Cancel"; "Login" opens the login overlay with
// the owner screen.
class DetailLoginGate
{
public:
    using Opener = std::function<void(QWidget *owner)>;
    static void ask(const QString &message, QWidget *owner);
    // The login overlay; until one is installed "Login" only closes the alert.
    static void setLoginOpener(Opener opener);
};
