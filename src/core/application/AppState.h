#pragma once

#include "core/base/Installed.h"

#include <QString>

class PlayerLifecycle;
class QObject;

// The application's state that the screens of several areas share: review mode, the
// update check, the library's page choice, the login background and the live player.
// The application installs it when it starts and tests install a stub; the screens
// never see the application's class, and the widget kit never sees this.
class AppState : public Installed<AppState>
{
public:
    virtual ~AppState() = default;

    // The installed state. Asking while none is installed is a fault of the set-up
    // and stops the program with a message.
    static AppState &current() { return required("application state"); }

    // Review mode: on from launch until the first answer or failure of the client
    // initialisation.
    virtual bool isReview() const = 0;
    // The update check (the client initialisation); its answer ends review mode.
    virtual void checkUpdate() = 0;

    // Whether the library opens on its Recent page the next time it shows.
    virtual bool showlibraryWithRecent() const = 0;
    virtual void setShowlibraryWithRecent(bool show) = 0;

    // The live player registers itself while it exists (a QObject that declares
    // PlayerLifecycle), and says whether it shows.
    virtual PlayerLifecycle *player() const = 0;
    virtual void setPlayer(QObject *player) = 0;
    virtual void setPlayerIsShowing(bool showing) = 0;

    // The picture behind the login overlay for this device (the tablet's by
    // orientation); empty when the service named none.
    virtual QString loginBackgroundURL(bool landscape) const = 0;
};
