#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <memory>

// Whether the device is online, and how. Status values follow the service's
// reachability convention: 0 not reachable, 1 cellular, 2 Wi-Fi.
class Reachability : public QObject
{
    Q_OBJECT
public:
    enum Status { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    using QObject::QObject;
    virtual Status currentStatus() const = 0;

    // The system's answer in our terms: only a reachable internet counts as online
    // (a local network or a captive site does not); an unknown state counts as online.
    static Status statusFor(QNetworkInformation::Reachability reachability,
                            QNetworkInformation::TransportMedium medium);

    // The monitor every question goes to. Defaults to the system's.
    static Reachability &shared();
    // Loads the system's network-state plug-ins, on any thread, so that making the
    // system's monitor later does not wait for them.
    static void loadPluginsAhead();
    // Replaces the shared monitor (tests put a fake here); null restores the system's.
    static void setShared(std::unique_ptr<Reachability> monitor);

Q_SIGNALS:
    void statusChanged(Reachability::Status status);
};

// A monitor whose status is set by hand, for tests.
class FakeReachability : public Reachability
{
    Q_OBJECT
public:
    explicit FakeReachability(Status status = ReachableViaWiFi)
        : m_status(status)
    {
    }
    Status currentStatus() const override { return m_status; }
    void setStatus(Status status)
    {
        if (status == m_status)
            return;
        m_status = status;
        Q_EMIT statusChanged(status);
    }

private:
    Status m_status;
};

// The questions screens ask before network work.
class JXNetworkHelper
{
public:
    static bool detectInternet(); // any connection
    static bool conectingWifi(); // on Wi-Fi (Ethernet counts as Wi-Fi)
    static bool conecting3g(); // on a cellular network
};
