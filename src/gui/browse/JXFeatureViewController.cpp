/*
 * Hosts the home's rows under the navigation bar and turns app-wide events into reloads of them.
 * Loading the view creates the table, starts its first load and then registers the observers. A
 * finished film, a login or a logout leads to a delayed update of the recents, while a deleted
 * recent reloads the rows at once. A language change also renames the title and requests the data
 * again.
 */
#include "gui/browse/JXFeatureViewController.h"

#include "gui/browse/JXFeatureTableView.h"

#include "core/account/JXUserObject.h"
#include "core/base/Clock.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationCenter.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/style/JXColor.h"

JXFeatureViewController::JXFeatureViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
{
}

JXFeatureViewController::~JXFeatureViewController()
{
    // The observers' callbacks capture a plain this, so they must not outlive the controller.
    NotificationManager::removeObserver(this);
}

void JXFeatureViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    setScreenName(QStringLiteral("Feature"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(palette);
    m_tableView = new JXFeatureTableView(m_seams, this);
    // A new child widget sits on top of its siblings; lowering it keeps the bar above the rows.
    m_tableView->lower();
    // A window shorter than the bar gives the table height 0, not a negative one.
    m_tableView->setGeometry(0, JXNavigationBar::kBarHeight, width(),
                             qMax(0, height() - JXNavigationBar::kBarHeight));
    m_tableView->show();
    m_tableView->initDelegateAndDataSource();
    registerNotification();
}

void JXFeatureViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has created the table.
    if (m_tableView)
        m_tableView->setGeometry(0, JXNavigationBar::kBarHeight, width(),
                                 qMax(0, height() - JXNavigationBar::kBarHeight));
}

void JXFeatureViewController::registerNotification()
{
    auto recent = [this](const QVariant &) { getRecentData(); };
    m_seams.notifications.addObserver(this, JXNotification::FinishFilm, recent);
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(this, recent);
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(this, recent);
    m_seams.notifications.addObserver(this, JXNotification::DeleteRecent, [this](const QVariant &) {
        if (m_tableView)
            m_tableView->reloadData();
    });
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, [this](const QVariant &) {
        if (navigationBar())
            navigationBar()->title()->setText(JXLocalizedString(QStringLiteral("Feature")));
        if (m_tableView) {
            m_tableView->reloadData();
            // The rows' titles come from the service in the request's language.
            m_tableView->setdataForTableView();
        }
    });
}

// Login is checked when the timer fires, not when the event arrives: a user who logs out during
// the wait gets a plain reload instead of a recents call. Events close together are not merged;
// each starts its own timer.
void JXFeatureViewController::getRecentData()
{
    QPointer<JXFeatureViewController> self(this);
    m_seams.clock.singleShot(kRecentDelayMs, this, [self] {
        if (!self || !self->m_tableView)
            return;
        if (self->m_seams.user.checkIsLogin())
            self->m_tableView->getListRecent();
        else
            self->m_tableView->reloadData();
    });
}

void JXFeatureViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    // Must run first, since the bar is used below without a null check.
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->setDelegate(this);
    bar->title()->setText(JXLocalizedString(QStringLiteral("Feature")));
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::None);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::Search);
    if (DeviceHelper::isDeviceIPad())
        bar->buttonRight()->hide();
    bar->buttonLeft()->setBackgroundImageName(QString());
    bar->updateSearchView();
}

void JXFeatureViewController::viewDidAppear(bool animated)
{
    JXBaseViewController::viewDidAppear(animated);
    if (navigationBar()) {
        // Undoes any hiding of the title since the last appearance.
        navigationBar()->title()->show();
        navigationBar()->updateSearchView();
    }
}
