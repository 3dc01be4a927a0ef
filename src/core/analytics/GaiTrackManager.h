#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The analytics tracker: events, screen views and the social client's app events
// are queued and sent in batches to the collector named by the deployment settings
// ("analytics/collector"), or written to the log when none is set.
class GaiTrackManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDispatchIntervalMs = 20000;
    // Oldest events are dropped beyond this while the collector cannot be reached.
    static constexpr int kMaxQueuedEvents = 1000;

    static GaiTrackManager &sharedTracker();
    explicit GaiTrackManager(QObject *parent = nullptr);

    // Reads the settings and starts the dispatch every 20 s. Called once at launch;
    // a second call only re-reads the settings.
    void initializeTheTracker();

    // One event of value 1. A null view, action or label becomes "ios test device",
    // "Click" or "Label".
    void trackEventWithView(const QString &view, const QString &action, const QString &label);
    // A screen view under the screen's name (the screen bases send these).
    void sendScreenView(const QString &screenName);
    // An app event of the social client.
    void sendAppEvent(const QString &name, std::optional<double> valueToSum,
                      const QVariantMap &parameters = {});

    // Sends what is queued now (the timer calls this).
    void dispatch();

    QUrl collectorURL() const { return m_collector; }
    int pendingCount() const { return int(m_queue.size()); }

Q_SIGNALS:
    // After each batch: how many events it held and whether they were accepted
    // (or logged). A batch the collector could not take stays queued.
    void dispatched(int count, bool delivered);

private:
    void enqueue(QJsonObject event);
    void scheduleDispatch();
    void logLocally(const QJsonArray &events);

    QUrl m_collector;
    QString m_trackingId;
    QJsonArray m_queue;
    int m_inFlight = 0;
    bool m_started = false;
};
