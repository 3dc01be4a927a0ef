#pragma once

#include "core/api/ApiTypes.h"

#include <QJsonObject>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

// The services the application delegate starts at launch and calls on lifecycle
// events, behind one interface so a test can log the calls in order. Steps the
// desktop has no use for (ads, the audio session, the social client's hand-off,
// the background keep-alive) stay harmless calls that do nothing.
class ApplicationLayers
{
public:
    ApplicationLayers();
    virtual ~ApplicationLayers();
    ApplicationLayers(const ApplicationLayers &) = delete;
    ApplicationLayers &operator=(const ApplicationLayers &) = delete;

    // Ad mediation: started, never shows anything.
    virtual void startAdClient() { }
    virtual void setupHeyzap() { }

    // Object store.
    // Opens the store and installs its logout wipe. A store that was damaged and made
    // anew, or one that takes no writes, is told once the window is up; so is,
    // once a launch, any later write the store or its disk refuses.
    virtual void setUpObjectStore();
    virtual void updateDownloadStateEpisode();
    // At exit: the recents the service has go; those it has not taken yet stay.
    virtual void deleteSentMyRecents();
    virtual void cleanUpObjectStore() { }

    // Analytics and crash reporting.
    virtual void initializeTheTracker();
    virtual void initCrashReporter(const QString &userName, const QString &userId);

    // Hosted backend and push (ApplicationLayers_Push.cpp).
    virtual void setUpParse();
    virtual void clearBadge() { }
    virtual void resetInstallationBadge() { }
    // Yields the device token (on the next turn of the event loop) and writes the
    // installation with it.
    virtual void registerAPN();
    // Opens what the launch payload names, by the rules of OpenURLHelper.
    virtual void awakeFromPushNotification(const QVariantMap &payload);
    // The launch payload is opened once, by awakeFromPushNotification.
    virtual void runFromNotification(const QVariantMap &launchOptions) { Q_UNUSED(launchOptions) }
    virtual void parseTrackAppOpen(const QVariantMap &launchOptions);
    // A payload while running: opens what it names; a push the user opened is reported.
    virtual void didReceiveRemoteNotification(const QVariantMap &payload, bool openedByUser);

    // Remote settings. The configuration row of this build, an empty object when
    // there is none or the read fails.
    virtual void getAppConfig(std::function<void(const QJsonObject &row)> complete);
    virtual void getParseSetting();
    // The version check: the answer when its "code" is 0 or 3 (absent counts as 0),
    // else null.
    virtual void checkAppVersion(JXCompletion complete, JXErrorBlock error);
    // The client initialisation: the answer unchanged.
    virtual void clientInit(JXCompletion complete, JXErrorBlock error);

    // Downloads.
    virtual void forceSaveDownload();
    virtual bool hasRunningDownloads();
    virtual void beginBackgroundKeepAlive(int seconds) { Q_UNUSED(seconds) }
    virtual void endBackgroundKeepAlive() { }

    // Playback set-up: the media framework's plugins load while the splash shows.
    virtual void setUpAudioSession();

    // Social client.
    virtual void socialDidFinishLaunching(const QVariantMap &options);
    virtual void socialActivateApp();

    // The remote settings record read at launch (empty until it arrives).
    static QJsonObject parseSetting();

private:
    // Whether this launch has said that nothing can be saved.
    std::shared_ptr<std::atomic_bool> m_toldNothingSaved;
};
