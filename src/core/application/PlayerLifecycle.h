#pragma once

#include <QObject>

#include <functional>

// What the application asks of the live player screen. The player registers itself
// (AppState::setPlayer) while it exists; it must be a QObject that declares this
// interface (Q_INTERFACES(PlayerLifecycle)).
class PlayerLifecycle
{
public:
    virtual ~PlayerLifecycle() = default;

    // While on, a pause is the user's (or the app's) and not a playback stall.
    virtual void setPauseByButton(bool pauseByButton) = 0;
    // Pauses and shows the paused state.
    virtual void applicationWillResignActive() = 0;
    virtual void applicationDidEnterBackground() = 0;
    // Shows the controls and closes the comment entry.
    virtual void applicationDidBecomeActive() = 0;
    virtual void hideCommentView() = 0;
    // Saves the watch position: in the local store before returning, then on the
    // service; complete runs when the service has answered (or failed).
    virtual void saveEpisodeOnCompleteBlock(std::function<void()> complete) = 0;
    // Whether the window may turn now; while it says no, the tablet keeps its
    // orientation.
    virtual bool shouldAutorotate() const = 0;
};

#define PlayerLifecycle_iid "vod.PlayerLifecycle"
Q_DECLARE_INTERFACE(PlayerLifecycle, PlayerLifecycle_iid)
