/*
 * Puts the grid of registered films on a screen with a back button and "Clear" in its bar.
 * viewDidLoad creates the grid, its controller and the empty-state label, then starts the first
 * load. The controller does the work and reports through listChanged, from which the screen
 * decides whether to show the label; a press on "Clear" is passed straight to it.
 */
#include "gui/downloads/RegistedNotifiFilmViewController.h"

#include "gui/downloads/JXLibDownloadedView.h"

#include "core/base/LocalizationSystem.h"
#include "gui/ui/lists/BaseCollectionView.h"

#include <QLabel>

RegistedNotifiFilmViewController::RegistedNotifiFilmViewController(const AppSeams &seams,
                                                                   QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
    setScreenName(QStringLiteral("Registed Notifi Film View"));
    // Comes last because loading uses m_seams. Virtual calls made from here reach this class's
    // overrides, not those of a subclass.
    loadViewIfNeeded();
}

void RegistedNotifiFilmViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    m_collectionView = listUnderNavigationBar(this);
    m_controller = new RegistedFilmsController(m_seams, this);
    m_controller->setOwnerViewController(this);
    m_controller->setToastView(this);
    m_controller->initWithTargetCollection(m_collectionView, true);
    m_empty = emptyStateLabel(m_collectionView->viewport(), QStringLiteral("No films yet"));
    // Said only once the service answered: an empty grid before that is a load.
    connect(m_controller, &RegistedFilmsController::listChanged, this, [this] {
        // After an accepted "Clear" both conditions hold and the label appears. A failed first
        // load emits no signal and leaves it as it was.
        m_empty->setVisible(m_controller->isLoaded() && m_controller->listItem().isEmpty());
    });
    // Started after the connection is made, so that the first listChanged is not missed.
    m_controller->getListFilm();
}

void RegistedNotifiFilmViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::Clear);
    bar->title()->setText(JXLocalizedString(QStringLiteral("Films")));
    // Makes the bar report to this screen, which is how "Clear" gets to didPressRemoveAll.
    bar->setDelegate(this);
}

void RegistedNotifiFilmViewController::didPressRemoveAll()
{
    // Needs no check here, as removeAll itself deals with an empty list, a missing network and a
    // second press.
    m_controller->removeAll();
}
