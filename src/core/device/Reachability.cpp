/*
 * Answers connectivity questions through one shared monitor, made on first use or put in by
 * setShared(). The system's monitor reports a status at each change of reachability or medium, and
 * the JXNetworkHelper questions read currentStatus() afresh. Once there is a backend, signal and
 * query both go through statusFor(), so they agree.
 */
#include "core/device/Reachability.h"

#include "core/base/Logging.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkInformation>

namespace {

// QNetworkInformation behind our interface. An unknown state counts as reachable:
// containers and minimal systems have no network manager to ask.
class SystemReachability : public Reachability
{
public:
    SystemReachability()
    {
        if (QNetworkInformation::loadDefaultBackend()) {
            m_info = QNetworkInformation::instance();
            // Both signals are needed: a move from Wi-Fi to cellular can leave reachability Online
            // while the status goes from 2 to 1.
            connect(m_info, &QNetworkInformation::reachabilityChanged, this,
                    [this] { Q_EMIT statusChanged(currentStatus()); });
            connect(m_info, &QNetworkInformation::transportMediumChanged, this,
                    [this] { Q_EMIT statusChanged(currentStatus()); });
        } else {
            qCInfo(lcDevice) << "no network information backend; assuming online";
        }
    }

    Status currentStatus() const override
    {
        if (!m_info)
            return ReachableViaWiFi;
        return statusFor(m_info->reachability(), m_info->transportMedium());
    }

private:
    QNetworkInformation *m_info = nullptr;
};

QMutex g_mutex;
std::unique_ptr<Reachability> g_shared;

} // namespace

Reachability::Status Reachability::statusFor(QNetworkInformation::Reachability reachability,
                                             QNetworkInformation::TransportMedium medium)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Online:
        // Only Cellular is singled out, so Ethernet and an unknown medium read as Wi-Fi.
        return medium == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN
                                                                        : ReachableViaWiFi;
    case QNetworkInformation::Reachability::Unknown:
        return ReachableViaWiFi;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        break;
    }
    return NotReachable;
}

void Reachability::loadPluginsAhead()
{
    QNetworkInformation::availableBackends();
}

// The lock covers making the monitor, not its later use: the returned reference is invalid once
// setShared() replaces it.
Reachability &Reachability::shared()
{
    QMutexLocker lock(&g_mutex);
    if (!g_shared)
        g_shared = std::make_unique<SystemReachability>();
    return *g_shared;
}

void Reachability::setShared(std::unique_ptr<Reachability> monitor)
{
    QMutexLocker lock(&g_mutex);
    // The old monitor is destroyed here and its connections go with it, so listeners must connect
    // to the new one.
    g_shared = std::move(monitor);
}

bool JXNetworkHelper::detectInternet()
{
    return Reachability::shared().currentStatus() != Reachability::NotReachable;
}

bool JXNetworkHelper::conectingWifi()
{
    return Reachability::shared().currentStatus() == Reachability::ReachableViaWiFi;
}

bool JXNetworkHelper::conecting3g()
{
    return Reachability::shared().currentStatus() == Reachability::ReachableViaWWAN;
}
