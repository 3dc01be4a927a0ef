#pragma once

#include "core/application/AppState.h"
#include "gui/ui/seams/Shell.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class AppNavigator;
class AppWindow;
class ApplicationLayers;
class Navigator;
class JXTabarViewController;
class LoadingViewController;
class PlayerLifecycle;
class PushInbox;
class QSocketNotifier;
class QWidget;
class RemoteNotificationObject;

// The application's delegate: starts every service in a fixed order, builds the
// window with the five-tab root and the splash, and reacts to the application's
// lifecycle (window hidden or minimised: resign active and background; shown
// again: become active; focus lost to another window: nothing; quitting:
// terminate). It is the shell the kit and the screens see, and holds the state all
// areas share (AppState).
class AppDelegate : public QObject, public Shell, public AppState
{
    Q_OBJECT
public:
    enum class LifecycleState { Active, Inactive, Background };

    // Key of the launch options that holds a push payload (a map).
    static const QString kLaunchOptionsRemoteNotificationKey;
    static constexpr int kPushGuardMs = 500;
    static constexpr int kKeepAliveSeconds = 1800;
    static constexpr int kDefaultTerminateWaitMs = 1500;

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running application (only the app's own files ask).
    static AppDelegate &shareInstance();

    // Replaces the service layers (before launch).
    void setLayers(std::unique_ptr<ApplicationLayers> layers);
    ApplicationLayers &layers() const { return *m_layers; }
    // Replaces the navigator the launch installs (before launch).
    void setNavigator(std::unique_ptr<AppNavigator> navigator);
    AppNavigator &navigator() const { return *m_navigator; }

    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions = {});

    // Lifecycle.
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground() { }
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    // Moves to a state, running the lifecycle steps between (Qt's events call this).
    void setLifecycleState(LifecycleState state);
    LifecycleState lifecycleState() const { return m_state; }
    // How long termination waits for the player's save on the service.
    void setTerminateWaitMs(int ms) { m_terminateWaitMs = ms; }

    // Shell.
    QWidget *window() const override;
    QWidget *rootWidget() const override;
    QWidget *currentVisibleController() const override;
    void setTabBarHidden(bool hidden, bool animated = true) override;
    void setTabBarCanTouch(bool canTouch) override;
    void selectTab(int index) override;
    void pushScreen(QWidget *screen) override;

    // AppState.
    QString loginBackgroundURL(bool landscape) const override;

    JXTabarViewController *tabbar() const;

    // The push guard: lets one push through and drops the pushes asked for before
    // the caller's completion (run 0.5 s later) resets the counter. A dropped push
    // never runs its completion. Without a completion the guard resets itself.
    void pushViewController(QWidget *viewController, bool animated, std::function<void()> complete);
    int countCurrentPush() const { return m_countCurrentPush; }
    void setCountCurrentPush(int count) { m_countCurrentPush = count; }

    // The comment cool-down (30 s after a comment is posted).
    bool checkSpam() const;
    void startDisableComment();
    void enableComment();

    bool showlibraryWithRecent() const override { return m_showlibraryWithRecent; }
    void setShowlibraryWithRecent(bool show) override { m_showlibraryWithRecent = show; }
    // The live player; it registers itself while it exists.
    PlayerLifecycle *player() const override;
    void setPlayer(QObject *player) override;
    bool playerIsShowing() const { return m_playerIsShowing; }
    void setPlayerIsShowing(bool showing) override { m_playerIsShowing = showing; }
    bool updateProgress() const { return m_updateProgress; }
    void setUpdateProgress(bool update) { m_updateProgress = update; }
    bool isEnterBackground() const { return m_isEnterBackground; }
    // Review mode: on from launch until the first answer or failure of the client
    // initialisation.
    bool isReview() const override { return m_isReview; }
    void setIsReview(bool review) { m_isReview = review; }
    // The push payload the application was launched with.
    QVariantMap userInfo() const { return m_userInfo; }
    QString appImageURL() const { return m_appImageURL; }
    QString bgLoginImageURL() const { return m_bgLoginImageURL; }
    QString bgLoginImageURLIPAD() const { return m_bgLoginImageURLIPAD; }
    QString bgLoginImageURLIPAD_LAND() const { return m_bgLoginImageURLIPAD_LAND; }

    // The update check (client initialisation); also ends review mode. A newer
    // build is offered through the navigator's update screen.
    void checkUpdate() override;
    // The version check: the completion gets ("data", true) when a newer build exists.
    void checkUpdateVersonOnComplete(
        const std::function<void(const QJsonObject &data, bool hasUpdate)> &complete);
    // Hides the splash.
    void didCheckupdate();
    void getAppInfo();
    void getParseSetting();
    void initCrashlytics();
    void registerAPN();

    // Push (AppDelegate_Notification.cpp). A payload while running: the window
    // comes forward and what the payload names opens.
    void didReceiveRemoteNotification(const QVariantMap &payload);
    // The last payload received while running.
    std::shared_ptr<const RemoteNotificationObject> pushNotificationObject() const
    {
        return m_pushNotificationObject;
    }
    // The local inbox `vod --push` delivers to; null when another instance serves it.
    PushInbox *pushInbox() const { return m_pushInbox.get(); }
    // Turns the tablet between portrait and landscape when the root allows it.
    void rotateInterface();
    LoadingViewController *loadingView() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void followSystemLifecycle();
    // SIGTERM, SIGINT and SIGHUP end the program as closing its window does.
    void quitOnSignals();
    void stopQuitOnSignals();
    void startPushInbox();

    Shell *m_previousShell = nullptr;
    AppState *m_previousState = nullptr;
    Navigator *m_previousNavigator = nullptr;
    bool m_navigatorInstalled = false;
    std::unique_ptr<ApplicationLayers> m_layers;
    std::unique_ptr<AppNavigator> m_navigator;
    std::unique_ptr<AppWindow> m_window;
    QPointer<JXTabarViewController> m_tabbar;
    QPointer<LoadingViewController> m_loadingView;
    QPointer<QObject> m_player;
    QPointer<QSocketNotifier> m_quitSignals;
    LifecycleState m_state = LifecycleState::Inactive;
    bool m_windowHidden = false;
    bool m_terminated = false;
    int m_terminateWaitMs = kDefaultTerminateWaitMs;
    int m_countCurrentPush = 0;
    QPointer<QWidget> m_lastPushed; // the screen the push guard protects
    bool m_showlibraryWithRecent = false;
    bool m_playerIsShowing = false;
    bool m_updateProgress = false;
    bool m_isEnterBackground = false;
    bool m_isReview = false;
    QVariantMap m_userInfo;
    QString m_appImageURL;
    QString m_bgLoginImageURL;
    QString m_bgLoginImageURLIPAD;
    QString m_bgLoginImageURLIPAD_LAND;
    std::unique_ptr<PushInbox> m_pushInbox;
    std::shared_ptr<const RemoteNotificationObject> m_pushNotificationObject;
};
