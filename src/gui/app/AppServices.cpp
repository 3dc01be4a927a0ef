/*
 * Gathers the program's shared services into the one bundle that screens work with. Most entries
 * are the singletons themselves, while the clock and the login state go in as small forwarding
 * objects that look up the shared instance at each call. Replacing either shared instance
 * therefore reaches screens that already hold a bundle.
 */
#include "gui/app/AppServices.h"

#include "core/account/CommentCoolDown.h"
#include "core/account/JXUserObject.h"
#include "core/account/LoginState.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/Clock.h"
#include "core/base/NotificationCenter.h"
#include "core/downloads/DLManager.h"
#include "core/net/NetworkPolicy.h"
#include "core/store/JXUserVideoManager.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"

namespace {

// The clock and the login state a test may swap while screens live: the screens hold
// these, which ask the installed one at each call.
class InstalledClock : public Clock
{
public:
    qint64 nowMs() const override { return Clock::shared().nowMs(); }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override
    {
        // The context travels on unchanged, so the installed clock sees the caller's object and
        // not this forwarder.
        Clock::shared().singleShot(ms, context, std::move(fn));
    }
};

class InstalledLogin : public LoginState
{
public:
    bool checkIsLogin() override { return LoginState::shared().checkIsLogin(); }
    QString getNameOfUser() const override { return LoginState::shared().getNameOfUser(); }
    QString getIdOfUser() const override { return LoginState::shared().getIdOfUser(); }
};

} // namespace

AppSeams appSeams(AppState &state, Shell &shell, Navigator &navigator)
{
    // Both forwarders are static so that they outlive the call and any reference to them stays
    // valid. They hold no data, so all bundles can share them.
    static InstalledClock clock;
    static InstalledLogin login;
    // The values are matched by position, so their order must follow that of AppSeams; a new
    // service needs its place in both.
    return { state,
             shell,
             navigator,
             JXAPIEngineer::sharedInstance(),
             NetworkPolicy::shared(),
             JXUserObject::sharedInstance(),
             login,
             GaiTrackManager::sharedTracker(),
             JXFacebookHelper::sharedInstance(),
             DLManager::shareInstance(),
             JXUserVideoManager::sharedInstance(),
             CommentCoolDown::sharedInstance(),
             NotificationCenter::defaultCenter(),
             clock,
             ImageLoader::sharedInstance(),
             JXGetSizeItemHelper::sharedInstance(),
             JXCustomPopoverViewController::sharedInstance(),
             JXCustomPopoverView::sharedInstance() };
}
