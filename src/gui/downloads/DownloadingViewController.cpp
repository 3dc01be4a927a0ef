/*
 * Shows the downloads in a list under a navigation bar, with a line of text in its place when
 * there are none. viewDidLoad builds the list, its controller and the empty line, then subscribes
 * to the start, pause and finish notices. Each notice, like each appearance of the screen, calls
 * getData again, and the model reset that follows decides whether the empty line shows.
 */
#include "gui/downloads/DownloadingViewController.h"

#include "gui/downloads/JXLibDownloadedView.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QLabel>

DownloadingViewController::DownloadingViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
    setScreenName(QStringLiteral("Downloading View"));
    loadViewIfNeeded();
}

DownloadingViewController::~DownloadingViewController()
{
    // The notice handlers capture this, so they have to be gone before the object is.
    NotificationManager::removeObserver(this);
}

void DownloadingViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    m_collectionView = listUnderNavigationBar(this);
    m_controller = new DownloadingController(m_seams, this);
    m_controller->initWithTargetCollection(m_collectionView);
    m_empty = emptyStateLabel(m_collectionView->viewport(), QStringLiteral("No downloads yet"));
    // The label comes back hidden and is switched by model resets alone, so this connection has to
    // stand before the first getData below.
    connect(m_controller, &QAbstractItemModel::modelReset, this,
            [this] { m_empty->setVisible(m_controller->rowCount() == 0); });
    // Rows take their state from the store: every engine notice re-reads it.
    const auto reread = [this](const QVariant &) { m_controller->getData(); };
    NotificationManager::registerNotificationWhenStartDownloadFilmWithObserver(this, reread);
    NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(this, reread);
    NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(this, reread);
    m_controller->getData();
}

void DownloadingViewController::viewDidAppear(bool animated)
{
    JXBaseViewController::viewDidAppear(animated);
    m_controller->getData();
}

void DownloadingViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    // A pushed screen keeps a way back.
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("Downloading")));
}
