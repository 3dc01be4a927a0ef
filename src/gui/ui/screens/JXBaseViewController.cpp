/*
 * Gives a screen its navigation bar and the segment strip inside it. Loading makes the strip
 * first, as a child of the screen, then the bar, which takes the strip into its centre area. From
 * then on constrainSegmentView works out the strip's width limit and position again at each
 * appearance and whenever the screen or the centre area is resized.
 */
#include "gui/ui/screens/JXBaseViewController.h"

#include "core/base/FormFactor.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/seams/Shell.h"

#include <QResizeEvent>

JXBaseViewController::JXBaseViewController(QWidget *parent)
    : BaseViewController(parent)
{
}

QStringList JXBaseViewController::setListTitle()
{
    m_listTitle = { QString(), QString(), QString() };
    return m_listTitle;
}

void JXBaseViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_listTitle.clear();
    setSegmentView();
    setCustomNavigationBarInViewController(this);
}

void JXBaseViewController::setSegmentView()
{
    drawSegmentView();
    if (!m_segmentView)
        return;
    m_segmentView->setDelegate(this);
    // Does nothing while the screen first loads, as there is no bar yet; the bar's own setup
    // places the strip.
    constrainSegmentView();
    if (!selectsOwnSegment())
        m_segmentView->setSelectedButtonIndex(0);
}

void JXBaseViewController::drawSegmentView()
{
    // The strip is made once; a later call asks the hook for the titles again and puts them on the
    // same strip.
    if (!m_segmentView)
        m_segmentView = JXSegmentView::drawJXView<JXSegmentView>(this);
    m_listTitle = setListTitle();
    m_segmentView->setListTitleArray(m_listTitle, FormFactor::isDeviceIPad() ? 3 : 0);
}

void JXBaseViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    if (!m_navigationBar) {
        m_navigationBar = new JXNavigationBar(this);
        m_navigationBar->resize(width(), JXNavigationBar::kBarHeight);
        m_navigationBar->setupLayout();
        // The strip stays centred whatever frame a centre kind gives the area.
        m_navigationBar->viewCenter()->installEventFilter(this);
    }
    m_navigationBar->setGeometry(0, 0, width() > 0 ? width() : m_navigationBar->width(),
                                 m_navigationBar->height());
    m_navigationBar->setLastController(controller);
    if (m_segmentView) {
        // setParent hides a widget, so the strip has to be shown again afterwards.
        m_segmentView->setParent(m_navigationBar->viewCenter());
        m_segmentView->show();
        constrainSegmentView();
        m_navigationBar->chainStops();
    }
    m_navigationBar->show();
    m_navigationBar->raise();
}

void JXBaseViewController::constrainSegmentView()
{
    if (!m_segmentView || !m_navigationBar)
        return;
    QWidget *centre = m_navigationBar->viewCenter();
    // The strip stays inside the window: the centre area may reach past its edge.
    const int right = qMin(centre->width(), FormFactor::windowSize().width() - centre->x());
    // With the centre at x 100 and 900 wide in a window 800 wide, right is min(900, 700) = 700:
    // the strip may be 696 wide, and one 300 wide goes to x 200. A strip wider than right starts
    // at 0.
    m_segmentView->setMaximumStripWidth(qMax(0, right - 4));
    m_segmentView->move(qMax(0, (right - m_segmentView->width()) / 2),
                        (centre->height() - m_segmentView->height()) / 2);
}

void JXBaseViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    Shell::current().setTabBarHidden(false);
    if (m_navigationBar) {
        // The centre area reaches the right edge of the window.
        QWidget *centre = m_navigationBar->viewCenter();
        centre->resize(qMax(0, FormFactor::windowSize().width() - centre->x()), centre->height());
        constrainSegmentView();
    }
}

void JXBaseViewController::resizeEvent(QResizeEvent *event)
{
    BaseViewController::resizeEvent(event);
    if (m_navigationBar) {
        m_navigationBar->resize(width(), m_navigationBar->height());
        constrainSegmentView();
    }
}

bool JXBaseViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_navigationBar
        && watched == m_navigationBar->viewCenter())
        constrainSegmentView();
    return BaseViewController::eventFilter(watched, event);
}
