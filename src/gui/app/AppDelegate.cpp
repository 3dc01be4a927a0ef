#include "gui/app/AppDelegate.h"

#include "core/account/CommentCoolDown.h"
#include "core/account/LoginState.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/ApplicationLayers.h"
#include "core/application/PlaybackWarmUp.h"
#include "core/application/PlayerLifecycle.h"
#include "core/base/AppConfig.h"
#include "core/base/BackgroundWork.h"
#include "core/base/Clock.h"
#include "core/base/HeapRelease.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/library/UnsentRecents.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JsonValue.h"
#include "core/push/PushInbox.h"
#include "core/push/RemoteNotificationObject.h"
#include "gui/app/AppNavigator.h"
#include "gui/app/AppServices.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/app/KitSeams.h"
#include "gui/app/LoadingViewController.h"
#include "gui/browse/BrowseScreens.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/screens/AppWindow.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

const QString AppDelegate::kLaunchOptionsRemoteNotificationKey
    = QStringLiteral("remoteNotification");

namespace {

AppDelegate *g_current = nullptr;
// Whether the tabs' roots are the catalogue's screens (a test may set others).
bool g_browseRoots = false;

// The splash shows this long after the launch, then fades.
constexpr int kSplashMs = 3000;
// How long before the fade the picture it uncovers is taken.
constexpr int kFadePrepareLeadMs = 400;

// A signal only writes its number into this pipe; the event loop reads it and quits.
constexpr std::array kQuitSignals { SIGTERM, SIGINT, SIGHUP };
std::array<int, 2> g_signalPipe { -1, -1 };
std::array<struct sigaction, kQuitSignals.size()> g_previousActions {};
bool g_signalsCaught = false;

void writeSignalNumber(int signal)
{
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
    , m_layers(std::make_unique<ApplicationLayers>())
    , m_navigator(std::make_unique<AppNavigator>())
{
    g_current = this;
    m_previousShell = Shell::install(this);
    m_previousState = AppState::install(this);
    // The kit's reports and pictures, before any screen shows.
    KitSeams::install();
    // Records read review mode through this, since the core cannot see the delegate.
    DetailFilmObject::setReviewModeSource([] { return g_current && g_current->isReview(); });
}

AppDelegate::~AppDelegate()
{
    stopQuitOnSignals();
    if (m_window)
        m_window->removeEventFilter(this);
    // The screens go while the shell and the navigator they ask are still there.
    m_window.reset();
    if (m_navigatorInstalled && &Navigator::current() == m_navigator.get())
        Navigator::install(m_previousNavigator);
    if (Shell::isInstalled() && &Shell::current() == this)
        Shell::install(m_previousShell);
    if (AppState::isInstalled() && &AppState::current() == this)
        AppState::install(m_previousState);
    if (g_current == this)
        g_current = nullptr;
}

AppDelegate &AppDelegate::shareInstance()
{
    if (!g_current)
        qFatal("no application delegate");
    return *g_current;
}

void AppDelegate::setLayers(std::unique_ptr<ApplicationLayers> layers)
{
    m_layers = layers ? std::move(layers) : std::make_unique<ApplicationLayers>();
}

void AppDelegate::setNavigator(std::unique_ptr<AppNavigator> navigator)
{
    if (m_navigatorInstalled)
        return; // the launch's navigator stays
    m_navigator = navigator ? std::move(navigator) : std::make_unique<AppNavigator>();
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    // Caught from the start: once the push inbox listens, a sender or a service manager
    // can see the program, and the signal ends it as a close once the loop runs.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        quitOnSignals();
    // The splash's picture is drawn while the launch sets up the store and the
    // settings, and the plug-ins and fonts the first screen loads come in meanwhile too.
    LoadingViewController::drawBackgroundAhead(
        DeviceHelper::getWinFrame().size(), DeviceHelper::isDeviceIPad(), qApp->devicePixelRatio());
    BackgroundWork::pool().start([] {
        Reachability::loadPluginsAhead();
        ImageLoader::loadDecodersAhead();
    });
    BackgroundWork::pool().start([] { JXFontFormat::loadAhead(); });
    m_userInfo = launchOptions.value(kLaunchOptionsRemoteNotificationKey).toMap();

    m_layers->startAdClient();
    m_layers->setUpObjectStore();
    m_isReview = true;
    // Every launch starts in Vietnamese, whatever was chosen before.
    LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    NotificationManager::postWhenDidChangeLanguageWithObject({});
    // In the language just set, the stored answer's first banner comes while the
    // window is built.
    if (!JXTabarViewController::hasRootFactory() || g_browseRoots)
        BrowseScreens::prefetchHomePictures(JXAPIEngineer::sharedInstance(),
                                            ImageLoader::sharedInstance());
    m_layers->initializeTheTracker();
    m_layers->setUpParse();
    m_layers->setupHeyzap();
    getAppInfo();
    getParseSetting();

    // The first launch's defaults come before the window, so the screens built
    // with it read them.
    if (!UserDefaults::boolValue(QStringLiteral("lastLaunch"))) {
        UserDefaults::setValue(QStringLiteral("lastLaunch"), true);
        JXTabarViewController::setUpSomeDefaultValue();
        UserDefaults::synchronize();
    }

    buildWindow();
    startPushInbox();
    // Positions saved while the service was away go once it answers.
    UnsentRecents::shared().follow();
    UnsentRecents::shared().send();
    Clock::shared().singleShot(kSplashMs, this, [this] { didCheckupdate(); });
    // Home is ready well before: the picture the fade uncovers is taken now, so the
    // fade starts on time.
    Clock::shared().singleShot(kSplashMs - kFadePrepareLeadMs, this, [this] {
        if (m_loadingView)
            m_loadingView->prepareFade();
    });
    m_layers->clearBadge();
    if (!m_userInfo.isEmpty()) {
        // The payload opens its film in a moment: its decoders load meanwhile, so Play
        // does not wait for them.
        if (m_userInfo.contains(QStringLiteral("object_ids")))
            PlaybackWarmUp::filmPageOpened();
        const QVariantMap payload = m_userInfo;
        Clock::shared().singleShot(
            500, this, [this, payload] { m_layers->awakeFromPushNotification(payload); });
    }
    checkUpdateVersonOnComplete([this](const QJsonObject &, bool) {
        Clock::shared().singleShot(3000, this, [this] { didCheckupdate(); });
        registerAPN();
    });
    registerAPN();
    m_window->show();
    m_window->activateWindow();
    initCrashlytics();
    m_layers->updateDownloadStateEpisode();
    m_layers->setUpAudioSession();
    m_layers->runFromNotification(launchOptions);
    m_layers->parseTrackAppOpen(launchOptions);
    Clock::shared().singleShot(10000, this, [this] { didCheckupdate(); });
    checkUpdate();
    m_layers->socialDidFinishLaunching(launchOptions);
    followSystemLifecycle();
    return true;
}

void AppDelegate::buildWindow()
{
    JXColor::applyApplicationAppearance();
    // A root factory set before launch (tests) is kept.
    const AppSeams seams = appSeams(*this, *this, *m_navigator);
    if (!JXTabarViewController::hasRootFactory()) {
        JXTabarViewController::setRootFactory(&BrowseScreens::rootScreen);
        g_browseRoots = true;
    }
    // Each delegate hands the catalogue's openers its own seams: a later one in the
    // same process must not reach through those of one already gone.
    if (g_browseRoots)
        BrowseScreens::install(seams);
    m_window = std::make_unique<AppWindow>();
    m_tabbar = new JXTabarViewController(seams);
    m_window->setRootWidget(m_tabbar);
    connect(m_window.get(), &AppWindow::rotateRequested, this, &AppDelegate::rotateInterface);

    auto *splash = new LoadingViewController(m_tabbar);
    splash->setGeometry(DeviceHelper::getWinFrame());
    splash->setupView();
    splash->show();
    splash->raise();
    m_loadingView = splash;
    // What the launch allocated and let go of (the pictures' full decodes, the first
    // answers) goes back to the system once the splash has gone, not while it fades.
    connect(splash, &QObject::destroyed, this, [] { HeapRelease::trimSoon(); });

    // From here every request of a screen or a service goes to the app's screens.
    m_previousNavigator = Navigator::install(m_navigator.get());
    m_navigatorInstalled = true;
}

void AppDelegate::followSystemLifecycle()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Only the window decides: minimised or hidden is resign active and background,
    // shown again is become active. Focus going to another window is neither: a
    // desktop user clicks elsewhere while a film plays.
    connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    m_window->installEventFilter(this);
    // Shown when the launch ends: that is the first activation.
    if (m_window->isVisible() && !(m_window->windowState() & Qt::WindowMinimized))
        setLifecycleState(LifecycleState::Active);
}

void AppDelegate::quitOnSignals()
{
    if (g_signalsCaught)
        return;
    if (g_signalPipe[0] < 0
        && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe.data())
            != 0) {
        qCWarning(lcServices, "no pipe for quit signals: %s", strerror(errno));
        g_signalPipe = { -1, -1 };
        return;
    }
    m_quitSignals = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_quitSignals, &QSocketNotifier::activated, this, [this] {
        std::array<char, 16> numbers {};
        while (::read(g_signalPipe[0], numbers.data(), numbers.size()) > 0) { }
        // The window's close: the position is stored and sent, then the loop ends.
        applicationWillTerminate();
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i)
        ::sigaction(kQuitSignals[i], &action, &g_previousActions[i]);
    g_signalsCaught = true;
}

void AppDelegate::stopQuitOnSignals()
{
    if (!m_quitSignals)
        return;
    // After the quit step the process is on its way out: a repeated signal must not
    // kill it (by the default action) while the application is torn down.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i)
        ::sigaction(kQuitSignals[i], m_terminated ? &ignore : &g_previousActions[i], nullptr);
    g_signalsCaught = false;
    delete m_quitSignals;
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (m_window && watched == m_window.get()) {
        const bool minimised = m_window->windowState() & Qt::WindowMinimized;
        if (event->type() == QEvent::Hide
            || (event->type() == QEvent::WindowStateChange && minimised)) {
            m_windowHidden = true;
            setLifecycleState(LifecycleState::Background);
        } else if ((event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
                   && m_windowHidden && !minimised && m_window->isVisible()) {
            m_windowHidden = false;
            setLifecycleState(LifecycleState::Active);
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::setLifecycleState(LifecycleState state)
{
    if (state == m_state || m_terminated)
        return;
    const LifecycleState from = m_state;
    m_state = state;
    if (from == LifecycleState::Active)
        applicationWillResignActive();
    if (state == LifecycleState::Background) {
        applicationDidEnterBackground();
        return;
    }
    if (from == LifecycleState::Background)
        applicationWillEnterForeground();
    if (state == LifecycleState::Active)
        applicationDidBecomeActive();
}

void AppDelegate::applicationWillResignActive()
{
    if (PlayerLifecycle *live = player()) {
        live->setPauseByButton(true);
        live->applicationWillResignActive();
        live->hideCommentView();
    }
}

void AppDelegate::applicationDidEnterBackground()
{
    if (PlayerLifecycle *live = player()) {
        m_isEnterBackground = true;
        live->setPauseByButton(true);
        live->applicationDidEnterBackground();
        live->saveEpisodeOnCompleteBlock({});
    }
    m_layers->forceSaveDownload();
    if (m_layers->hasRunningDownloads())
        m_layers->beginBackgroundKeepAlive(kKeepAliveSeconds);
}

void AppDelegate::applicationDidBecomeActive()
{
    m_layers->resetInstallationBadge();
    if (PlayerLifecycle *live = player()) {
        if (m_isEnterBackground)
            live->setPauseByButton(true); // the film stays paused
        else
            live->applicationDidBecomeActive();
    }
    m_layers->socialActivateApp();
    m_layers->endBackgroundKeepAlive();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    // The watch position reaches the local store first; the service save gets a
    // short, bounded wait.
    if (PlayerLifecycle *live = player()) {
        auto answered = std::make_shared<bool>(false);
        QEventLoop wait;
        QPointer<QEventLoop> waiting(&wait);
        live->saveEpisodeOnCompleteBlock([answered, waiting] {
            *answered = true;
            if (waiting)
                waiting->quit();
        });
        if (!*answered) {
            QTimer::singleShot(m_terminateWaitMs, &wait, &QEventLoop::quit);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    m_layers->deleteSentMyRecents();
    if (!DeviceHelper::isDeviceIPad() && m_tabbar)
        m_tabbar->setHiddenTabbar(false);
    m_layers->cleanUpObjectStore();
}

JXTabarViewController *AppDelegate::tabbar() const
{
    return m_tabbar;
}

LoadingViewController *AppDelegate::loadingView() const
{
    return m_loadingView;
}

QWidget *AppDelegate::window() const
{
    return m_window.get();
}

QWidget *AppDelegate::rootWidget() const
{
    return m_tabbar;
}

void AppDelegate::setTabBarHidden(bool hidden, bool animated)
{
    if (!m_tabbar)
        return;
    if (animated)
        m_tabbar->setHiddenTabbar(hidden);
    else
        m_tabbar->setHiddenTabbarWithoutAnimation(hidden);
}

void AppDelegate::setTabBarCanTouch(bool canTouch)
{
    if (m_tabbar)
        m_tabbar->setTabbarCanTouch(canTouch);
}

void AppDelegate::selectTab(int index)
{
    if (m_tabbar)
        m_tabbar->setTabSelected(index);
}

void AppDelegate::pushScreen(QWidget *screen)
{
    QPointer<AppDelegate> self(this);
    pushViewController(screen, true, [self] {
        if (self)
            self->setCountCurrentPush(0);
    });
}

QString AppDelegate::loginBackgroundURL(bool landscape) const
{
    if (!DeviceHelper::isDeviceIPad())
        return m_bgLoginImageURL;
    return landscape ? m_bgLoginImageURLIPAD_LAND : m_bgLoginImageURLIPAD;
}

QWidget *AppDelegate::currentVisibleController() const
{
    if (!m_tabbar)
        return m_window ? m_window->rootWidget() : nullptr;
    BaseNavigationController *nav = m_tabbar->selectedNavigationController();
    return nav ? nav->topViewController() : m_tabbar.data();
}

void AppDelegate::pushViewController(QWidget *viewController, bool animated,
                                     std::function<void()> complete)
{
    BaseNavigationController *nav = m_tabbar ? m_tabbar->selectedNavigationController() : nullptr;
    // A second tap while the first screen arrives is dropped; once the user has gone
    // back from that screen, what they open next is a new choice.
    const bool wentBack = !m_lastPushed || !nav || nav->topViewController() != m_lastPushed;
    if (m_countCurrentPush > 0 && !wentBack) {
        if (viewController && !viewController->parent())
            viewController->deleteLater();
        return;
    }
    m_countCurrentPush = 1;
    m_lastPushed = nullptr;
    if (nav && viewController) {
        if (nav->pushViewController(viewController, animated))
            m_lastPushed = viewController;
    } else if (viewController && !viewController->parent()) {
        viewController->deleteLater();
    }
    Clock::shared().singleShot(kPushGuardMs, this, [this, complete = std::move(complete)] {
        if (complete)
            complete();
        else
            m_countCurrentPush = 0;
    });
}

bool AppDelegate::checkSpam() const
{
    return CommentCoolDown::sharedInstance().checkSpam();
}

void AppDelegate::startDisableComment()
{
    CommentCoolDown::sharedInstance().startDisableComment();
}

void AppDelegate::enableComment()
{
    CommentCoolDown::sharedInstance().enableComment();
}

PlayerLifecycle *AppDelegate::player() const
{
    return qobject_cast<PlayerLifecycle *>(m_player.data());
}

void AppDelegate::setPlayer(QObject *player)
{
    m_player = player;
}

void AppDelegate::checkUpdate()
{
    QPointer<AppDelegate> self(this);
    m_layers->clientInit(
        [self](const QJsonValue &answer) {
            if (!self)
                return;
            self->setIsReview(false);
            const QJsonValue data = answer.toObject().value(QLatin1String("data"));
            const QJsonValue client = data.toObject().value(QLatin1String("client"));
            if (!data.isObject() || !client.isObject())
                return;
            const QJsonObject description = client.toObject();
            const QJsonValue build = description.value(QLatin1String("build"));
            const int buildNumber = build.isString() ? build.toString().toInt() : build.toInt();
            if (description.value(QLatin1String("version")).toVariant().toString()
                    != QLatin1String(VOD_SHORT_VERSION)
                || buildNumber > VOD_BUILD_INDEX) {
                Navigator::current().showUpdate(
                    description, JsonValue::readsTrue(description.value(QLatin1String("force"))));
            }
        },
        [self](const ApiError &) {
            if (self)
                self->setIsReview(false);
        });
}

void AppDelegate::checkUpdateVersonOnComplete(
    const std::function<void(const QJsonObject &, bool)> &complete)
{
    QPointer<AppDelegate> self(this);
    m_layers->checkAppVersion(
        [self, complete](const QJsonValue &answer) {
            if (!self)
                return;
            const QJsonValue data = answer.toObject().value(QLatin1String("data"));
            if (answer.isObject() && data.isObject()) {
                const QJsonValue build = data.toObject().value(QLatin1String("build"));
                const int buildNumber = build.isString() ? build.toString().toInt() : build.toInt();
                if (buildNumber <= VOD_BUILD_INDEX) {
                    complete({}, false);
                    self->registerAPN();
                } else {
                    complete(data.toObject(), true);
                }
            } else if (answer.isObject()) {
                self->didCheckupdate();
                self->registerAPN();
                complete({}, false);
            } else {
                complete({}, false);
                self->registerAPN();
            }
        },
        [self, complete](const ApiError &) {
            if (!self)
                return;
            complete({}, false);
            self->registerAPN();
        });
}

void AppDelegate::didCheckupdate()
{
    if (m_loadingView)
        m_loadingView->hiddenView();
}

void AppDelegate::getAppInfo()
{
    m_appImageURL = AppConfig::value(QStringLiteral("app/image_url")).toString();
    QPointer<AppDelegate> self(this);
    m_layers->getAppConfig([self](const QJsonObject &row) {
        if (!self || row.isEmpty())
            return;
        self->m_bgLoginImageURL = row.value(QLatin1String("bg_login_url")).toString();
        self->m_bgLoginImageURLIPAD = row.value(QLatin1String("bg_login_url_ipad")).toString();
        self->m_bgLoginImageURLIPAD_LAND
            = row.value(QLatin1String("bg_login_url_ipad_land")).toString();
    });
}

void AppDelegate::getParseSetting()
{
    m_layers->getParseSetting();
}

void AppDelegate::initCrashlytics()
{
    LoginState &login = LoginState::shared();
    m_layers->initCrashReporter(login.getNameOfUser(), login.getIdOfUser());
}

void AppDelegate::registerAPN()
{
    m_layers->registerAPN();
}

void AppDelegate::rotateInterface()
{
    if (!m_tabbar || !m_tabbar->shouldAutorotate())
        return;
    if (const PlayerLifecycle *live = player(); live && !live->shouldAutorotate())
        return;
    const QSize size = DeviceProfile::windowSize();
    DeviceProfile::setWindowSize(size.transposed());
    if (m_window)
        m_window->applyDeviceSize();
}
