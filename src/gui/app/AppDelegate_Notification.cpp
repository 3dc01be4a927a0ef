#include "gui/app/AppDelegate.h"

#include "core/application/ApplicationLayers.h"
#include "core/push/PushInbox.h"
#include "core/push/RemoteNotificationObject.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/ui/screens/AppWindow.h"
#include "gui/ui/screens/BaseNavigationController.h"

void AppDelegate::startPushInbox()
{
    m_pushInbox = std::make_unique<PushInbox>();
    connect(m_pushInbox.get(), &PushInbox::payloadReceived, this,
            [this](const QJsonObject &payload) {
                didReceiveRemoteNotification(payload.toVariantMap());
            });
    if (!m_pushInbox->listen())
        m_pushInbox.reset();
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    m_pushNotificationObject
        = std::make_shared<const RemoteNotificationObject>(QJsonObject::fromVariantMap(payload));
    // Handing over a push is the user opening it: the program comes to the front.
    const bool openedByUser = m_state != LifecycleState::Active;
    if (m_window) {
        if (m_window->isMinimized())
            m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    }
    // A push is no second tap: it opens its film even just after the user opened a screen.
    m_countCurrentPush = 0;
    if (BaseNavigationController *nav
        = m_tabbar ? m_tabbar->selectedNavigationController() : nullptr)
        nav->delayView();
    m_layers->didReceiveRemoteNotification(payload, openedByUser);
}
