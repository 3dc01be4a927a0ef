/*
 * Events of three shapes become JSON objects, get a UTC time and wait in one bounded queue, which
 * a self-renewing timer empties as a single batch. The batch goes to the log when no collector is
 * set, otherwise out as one POST. At most one POST is outstanding, and a batch that fails for a
 * passing reason returns to the front of the queue. Events may be queued before
 * initializeTheTracker(), but no timed dispatch happens until it has run.
 */
#include "core/analytics/GaiTrackManager.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/Clock.h"
#include "core/base/Logging.h"
#include "core/device/DeviceProfile.h"
#include "core/net/NetworkPolicy.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>

namespace {

// Only a null string takes the fallback; an empty but non-null one is sent as it is.
QString orDefault(const QString &text, const char *fallback)
{
    return text.isNull() ? QString::fromLatin1(fallback) : text;
}

} // namespace

GaiTrackManager &GaiTrackManager::sharedTracker()
{
    // Never deleted, so the tracker is still there while other static objects are being destroyed.
    static GaiTrackManager *instance = new GaiTrackManager;
    return *instance;
}

GaiTrackManager::GaiTrackManager(QObject *parent)
    : QObject(parent)
{
}

void GaiTrackManager::initializeTheTracker()
{
    m_trackingId = AppConfig::value(QStringLiteral("analytics/tracking_id")).toString();
    const QUrl collector(AppConfig::value(QStringLiteral("analytics/collector")).toString());
    const QString scheme = collector.scheme();
    if (collector.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        m_collector = collector;
    } else {
        // An unset collector is a normal setup and passes quietly; only a non-empty unusable
        // address is warned about.
        if (!collector.isEmpty())
            qCWarning(lcServices)
                << "analytics: collector must be an http(s) address; events are logged";
        // Clearing matters on a repeated call: an earlier collector must not stay in use after the
        // setting became unusable.
        m_collector.clear();
    }
    // Each scheduleDispatch() chain renews itself for good, so a second one would double the
    // dispatch rate.
    if (!m_started) {
        m_started = true;
        scheduleDispatch();
    }
}

void GaiTrackManager::trackEventWithView(const QString &view, const QString &action,
                                         const QString &label)
{
    enqueue({
        { QStringLiteral("type"), QStringLiteral("event") },
        { QStringLiteral("category"), orDefault(view, "ios test device") },
        { QStringLiteral("action"), orDefault(action, "Click") },
        { QStringLiteral("label"), orDefault(label, "Label") },
        { QStringLiteral("value"), 1 },
    });
}

void GaiTrackManager::sendScreenView(const QString &screenName)
{
    enqueue({
        { QStringLiteral("type"), QStringLiteral("screenview") },
        { QStringLiteral("screen"), screenName },
    });
}

void GaiTrackManager::sendAppEvent(const QString &name, std::optional<double> valueToSum,
                                   const QVariantMap &parameters)
{
    QJsonObject event {
        { QStringLiteral("type"), QStringLiteral("app_event") },
        { QStringLiteral("name"), name },
    };
    // Tests presence, not the number: a value of 0 is still sent, and only nullopt leaves the key
    // out.
    if (valueToSum)
        event.insert(QStringLiteral("value_to_sum"), *valueToSum);
    if (!parameters.isEmpty())
        event.insert(QStringLiteral("parameters"), QJsonObject::fromVariantMap(parameters));
    enqueue(std::move(event));
}

void GaiTrackManager::enqueue(QJsonObject event)
{
    // Stamped when queued, not when sent, so an event keeps its own time through delays and
    // retries.
    event.insert(QStringLiteral("time"),
                 QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    m_queue.append(event);
    while (m_queue.size() > kMaxQueuedEvents)
        m_queue.removeFirst();
}

// Renews itself after each dispatch(), which returns without waiting for the reply. A slow POST
// therefore doesn't stop the ticks; they find m_inFlight above 0 and do nothing.
void GaiTrackManager::scheduleDispatch()
{
    Clock::shared().singleShot(kDispatchIntervalMs, this, [this] {
        dispatch();
        scheduleDispatch();
    });
}

void GaiTrackManager::logLocally(const QJsonArray &events)
{
    for (const auto &event : events) {
        qCInfo(lcServices).noquote()
            << "analytics:" << QJsonDocument(event.toObject()).toJson(QJsonDocument::Compact);
    }
}

void GaiTrackManager::dispatch()
{
    // Waiting for the outstanding POST keeps batches in order, since a failed one is put back
    // ahead of newer events.
    if (m_queue.isEmpty() || m_inFlight > 0)
        return;
    const QJsonArray batch = m_queue;
    // Emptied before anything is sent or signalled, so events queued from here on belong to the
    // next batch.
    m_queue = QJsonArray();

    if (m_collector.isEmpty()) {
        logLocally(batch);
        Q_EMIT dispatched(int(batch.size()), true);
        return;
    }

    const QJsonObject body {
        { QStringLiteral("tracking_id"), m_trackingId },
        { QStringLiteral("client_id"), DeviceProfile::uniqueGlobalDeviceIdentifier() },
        { QStringLiteral("app_version"), QStringLiteral(VOD_SHORT_VERSION) },
        { QStringLiteral("app_build"), VOD_BUILD_INDEX },
        { QStringLiteral("events"), batch },
    };
    QNetworkRequest request = NetworkPolicy::request(NetworkPolicy::Kind::Analytics, m_collector);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply
        = NetworkPolicy::shared().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    ++m_inFlight;
    // The lambda holds its own copy of the batch, the only one left once the queue is emptied.
    // With this as context, it isn't called after the tracker is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply, batch] {
        reply->deleteLater();
        --m_inFlight;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status is 0 when no HTTP response arrived. So 0 and 503 keep the batch for the next
        // tick, while 404 drops it.
        const bool transient = status == 0 || status >= 500;
        if (reply->error() == QNetworkReply::NoError || !transient) {
            // A refusal (4xx) will not get better by sending the same batch again.
            if (reply->error() != QNetworkReply::NoError)
                qCWarning(lcServices) << "analytics: collector refused a batch, status" << status;
            // False here means the batch was dropped; false at the end of the lambda means it was
            // queued again.
            Q_EMIT dispatched(int(batch.size()), reply->error() == QNetworkReply::NoError);
            return;
        }
        qCInfo(lcServices) << "analytics: collector unreachable, batch kept:"
                           << reply->errorString();
        QJsonArray again = batch;
        for (const auto &event : std::as_const(m_queue))
            again.append(event);
        m_queue = again;
        // The cap applies to the merged queue: a returned batch of 1000 plus 5 newer events loses
        // the 5 oldest of the batch.
        while (m_queue.size() > kMaxQueuedEvents)
            m_queue.removeFirst();
        Q_EMIT dispatched(int(batch.size()), false);
    });
}
