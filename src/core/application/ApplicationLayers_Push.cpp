/*
 * Links launch and push events to the hosted installation and to the helper that opens what a
 * payload names. A payload comes in as a variant map and is converted by purpose: to a
 * RemoteNotificationObject for opening, to JSON for reporting.
 */
#include "core/application/ApplicationLayers.h"

#include "core/push/HostedInstallation.h"
#include "core/push/OpenURLHelper.h"
#include "core/push/PushDeviceToken.h"
#include "core/push/RemoteNotificationObject.h"

#include <QCoreApplication>

void ApplicationLayers::setUpParse()
{
    HostedInstallation::currentInstallation().load();
}

void ApplicationLayers::registerAPN()
{
    // The token is read inside the queued call, so nothing is registered until the event loop
    // runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            HostedInstallation::currentInstallation().registerDeviceToken(
                PushDeviceToken::deviceToken());
        },
        Qt::QueuedConnection);
}

void ApplicationLayers::awakeFromPushNotification(const QVariantMap &payload)
{
    OpenURLHelper::handleRemoteNotificationWithParseObject(
        RemoteNotificationObject::fromVariantMap(payload));
}

// Launch options without a push entry give an empty object, and the opening is still tracked with
// it.
void ApplicationLayers::parseTrackAppOpen(const QVariantMap &launchOptions)
{
    // The launch options' push entry (AppDelegate::kLaunchOptionsRemoteNotificationKey).
    HostedInstallation::currentInstallation().trackAppOpened(QJsonObject::fromVariantMap(
        launchOptions.value(QStringLiteral("remoteNotification")).toMap()));
}

void ApplicationLayers::didReceiveRemoteNotification(const QVariantMap &payload, bool openedByUser)
{
    OpenURLHelper::handleRemoteNotificationWithParseObject(
        RemoteNotificationObject::fromVariantMap(payload));
    // The payload has been opened by now in either case; the flag decides only whether the opening
    // is reported.
    if (openedByUser)
        HostedInstallation::currentInstallation().trackAppOpened(
            QJsonObject::fromVariantMap(payload));
}
