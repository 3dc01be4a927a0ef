/*
 * Turns Qt's show and hide events into the screen callbacks. A show that is a new appearance loads
 * the content if nothing has loaded it yet, then runs viewWillAppear and viewDidAppear, and the
 * latter reports the screen's name. The m_appeared flag pairs each disappearance with an earlier
 * appearance.
 */
#include "gui/ui/screens/BaseViewController.h"

#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/seams/UiEvents.h"
#include "gui/ui/style/JXColor.h"

#include <QShowEvent>

BaseViewController::BaseViewController(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(p);
}

void BaseViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the call, so a viewDidLoad that comes back here returns at once instead of
    // building the content twice.
    m_loaded = true;
    viewDidLoad();
}

BaseNavigationController *BaseViewController::navigationController() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *nav = qobject_cast<BaseNavigationController *>(w))
            return nav;
    }
    return nullptr;
}

void BaseViewController::viewDidAppear(bool animated)
{
    Q_UNUSED(animated)
    if (!m_screenName.isEmpty())
        UiEvents::current().screenShown(m_screenName);
}

void BaseViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the background is not a new appearance.
    if (event->spontaneous() || m_appeared)
        return;
    loadViewIfNeeded();
    m_appeared = true;
    viewWillAppear(false);
    viewDidAppear(false);
}

void BaseViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !m_appeared)
        return;
    m_appeared = false;
    viewDidDisappear(false);
}
