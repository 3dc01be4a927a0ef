/*
 * Carries the application delegate's launch and lifecycle steps to the shared services behind
 * them: tracking, crash reports, the API, the object store and the downloads. Most methods pass
 * straight through; the store's set-up has an order to keep, since it registers its refused-write
 * handler before the store opens and then turns the store's condition into an alert queued for the
 * event loop. That handler is shared by the whole process, so g_storeTeller remembers which
 * instance set it and the destructor withdraws only its own.
 */
#include "core/application/ApplicationLayers.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/CrashReporter.h"
#include "core/application/PlaybackWarmUp.h"
#include "core/base/AlertPresenter.h"
#include "core/base/AppConfig.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/NotificationManager.h"
#include "core/downloads/DLManager.h"
#include "core/library/UnsentRecents.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXUserVideoManager.h"

#include <QCoreApplication>

void ApplicationLayers::initializeTheTracker()
{
    GaiTrackManager &tracker = GaiTrackManager::sharedTracker();
    tracker.initializeTheTracker();
    // The account layer sits below analytics, so the logout event is tracked here.
    static bool listening = false;
    // The flag is static, so it holds across calls and instances: a second set-up initialises the
    // tracker again but adds no second logout observer.
    if (!listening) {
        listening = true;
        NotificationManager::registerNotificationWhenUserDidLogoutOnServer(
            &tracker, [](const QVariant &) {
                GaiTrackManager::sharedTracker().trackEventWithView(
                    QStringLiteral("User"), QStringLiteral("Logout"), QStringLiteral("Login"));
            });
    }
}

void ApplicationLayers::setUpAudioSession()
{
    PlaybackWarmUp::start();
}

void ApplicationLayers::initCrashReporter(const QString &userName, const QString &userId)
{
    CrashReporter &reporter = CrashReporter::sharedInstance();
    // The user is set first, because start() builds the report's text at once and would otherwise
    // write "-" for the id.
    reporter.setUser(userName, userId);
    reporter.start();
}

void ApplicationLayers::getAppConfig(std::function<void(const QJsonObject &row)> complete)
{
    // Without a hosted origin no request is made and complete runs before this method returns, so
    // a caller must be ready for an immediate answer.
    if (AppConfig::hostedOrigin().isEmpty()) {
        complete({});
        return;
    }
    // This copies complete before the next statement moves it away; in the other order the failure
    // path would hold an emptied function.
    auto failed = [complete](const ApiError &) { complete({}); };
    // toObject() turns an answer that is not a JSON object into an empty one, so the caller sees
    // it just like a failed read.
    JXAPIEngineer::sharedInstance().getParseRequestOnComplete(
        [complete = std::move(complete)](const QJsonValue &row) { complete(row.toObject()); },
        std::move(failed));
}

void ApplicationLayers::getParseSetting()
{
    if (!AppConfig::hostedOrigin().isEmpty())
        JXAPIEngineer::sharedInstance().getParseSetting();
}

QJsonObject ApplicationLayers::parseSetting()
{
    return JXUserObject::sharedInstance().parseSetting();
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): an override may keep it
void ApplicationLayers::checkAppVersion(JXCompletion complete, JXErrorBlock error)
{
    JXAPIEngineer::sharedInstance().checkAppVersionWithCompleteBlock(complete, std::move(error));
}

void ApplicationLayers::clientInit(JXCompletion complete, JXErrorBlock error)
{
    JXAPIEngineer::sharedInstance().clientInitOnComplete(std::move(complete), std::move(error));
}

void ApplicationLayers::socialDidFinishLaunching(const QVariantMap &options)
{
    Q_UNUSED(options)
    JXFacebookHelper::sharedInstance().applicationDidFinishLaunching();
}

void ApplicationLayers::socialActivateApp()
{
    JXFacebookHelper::sharedInstance().activateApp();
}

namespace {

// The layers whose launch is told of the store's refusals.
const ApplicationLayers *g_storeTeller = nullptr;

// Shown once the window and its alert are up.
void tellWhenUp(const char *key)
{
    // Queued on the application object, so a refusal met on another thread still shows its alert
    // on the application's own thread. Only the key's pointer is captured, so it must outlive the
    // call, as a string literal does; the translation is looked up when the alert shows.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [key] {
            AlertPresenter::show(JXLocalizedString(QStringLiteral("Tevra")),
                                 JXLocalizedString(QString::fromUtf8(key)),
                                 { JXLocalizedString(QStringLiteral("Dismiss")) });
        },
        Qt::QueuedConnection);
}

// Once a launch: from then on every refused write would say the same.
void tellNothingCanBeSaved(std::atomic_bool &told)
{
    // exchange() hands back the old value, so when two threads are refused at the same moment only
    // the one that saw false shows the alert.
    if (!told.exchange(true))
        tellWhenUp(JX_LOCALIZABLE("Nothing can be saved on this device."));
}

} // namespace

ApplicationLayers::ApplicationLayers()
    : m_toldNothingSaved(std::make_shared<std::atomic_bool>(false))
{
}

ApplicationLayers::~ApplicationLayers()
{
    // A later instance may have set up the store since; its handler must outlast this object.
    if (g_storeTeller == this) {
        JXDatabaseHelper::setRefusedWriteHandler({});
        g_storeTeller = nullptr;
    }
}

void ApplicationLayers::setUpObjectStore()
{
    // Writes refused from here on reach the user, not only the log.
    g_storeTeller = this;
    // Set before the store opens, so that a write refused during the opening is told too. The
    // lambda shares the flag instead of capturing this, which keeps it valid whatever the
    // instance's lifetime.
    JXDatabaseHelper::setRefusedWriteHandler(
        [told = m_toldNothingSaved] { tellNothingCanBeSaved(*told); });
    // At most one branch runs, and the newer-version message needs a failed opening. The last
    // branch goes through the shared flag: if a write was already refused while the store opened,
    // the user is not told twice.
    if (!JXDatabaseHelper::setupStore() && JXDatabaseHelper::storeIsNewerThanProgram()) {
        // The file is left for the newer app.
        tellWhenUp(JX_LOCALIZABLE("Your saved data comes from a newer version of the app. "
                                  "Update the app to use it."));
    } else if (JXDatabaseHelper::storeCondition() == JXDatabaseHelper::StoreCondition::Reset) {
        tellWhenUp(JX_LOCALIZABLE("The data on this device was damaged and has been reset."));
    } else if (JXDatabaseHelper::storeCondition() == JXDatabaseHelper::StoreCondition::CannotSave) {
        tellNothingCanBeSaved(*m_toldNothingSaved);
    }
    // The recent and favourite lists are emptied before the database is cleared; the result handed
    // back is that of the database alone.
    JXUserObject::setUserDataWipe([] {
        JXUserVideoManager::sharedInstance().setArrayRecent({});
        JXUserVideoManager::sharedInstance().setArrayMyFavorite({});
        return JXDatabaseHelper::clearAllDataOfUser();
    });
    // The user's unsent positions are tried once more before the wipe takes them.
    JXUserObject::setBeforeLogout([] { UnsentRecents::shared().sendBeforeSignOut(); });
    // Kept last, since a wipe retried here needs the function registered above and the store
    // opened before it.
    JXUserObject::retryPendingUserDataWipe();
}

void ApplicationLayers::updateDownloadStateEpisode()
{
    JXDatabaseHelper::updateDownloadStateEpisode();
}

void ApplicationLayers::deleteSentMyRecents()
{
    JXDatabaseHelper::deleteSentMyRecents();
}

void ApplicationLayers::forceSaveDownload()
{
    DLManager::shareInstance().forceSaveDownload();
}

bool ApplicationLayers::hasRunningDownloads()
{
    // Looks at the manager's operations only; episodes still waiting in its queue are a separate
    // list and do not count here.
    return !DLManager::shareInstance().operationsDictionay().isEmpty();
}
