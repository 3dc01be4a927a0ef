/*
 * Builds its waits from conditions handed to TestTime::waitFor() with a ceiling, then settles the
 * event loop so that handlers set off by the awaited thing have run.
 */
#include "Settle.h"

#include "core/net/NetworkPolicy.h"
#include "support/TestTime.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

#include <memory>

bool settleEvents(int rounds, int ceilingMs)
{
    for (int round = 0; round < rounds; ++round) {
        // A posted call runs after everything posted before it.
        const auto passed = std::make_shared<bool>(false);
        // The flag is shared with the lambda, which may still fire after a timed-out wait has left
        // this function.
        QTimer::singleShot(0, [passed] { *passed = true; });
        if (!TestTime::waitFor([&passed] { return *passed; }, ceilingMs))
            return false;
    }
    return true;
}

bool waitPastTimer(const QElapsedTimer &since, int ms, int ceilingMs)
{
    // A tenth plus 20 ms of margin: a 1000 ms timer is waited for past 1120 ms.
    const qint64 due = ms + ms / 10 + 20;
    return TestTime::waitFor([&since, due] { return since.elapsed() > due; }, ceilingMs)
        && settleEvents();
}

bool waitForWallClockPast(qint64 msSinceEpoch, int ceilingMs)
{
    return TestTime::waitFor(
        [msSinceEpoch] { return QDateTime::currentMSecsSinceEpoch() > msSinceEpoch; }, ceilingMs);
}

ReplyWatch::ReplyWatch()
{
    m_connection
        = QObject::connect(&NetworkPolicy::shared(), &QNetworkAccessManager::finished,
                           [this](QNetworkReply *reply) { ++m_finished[reply->url().path()]; });
}

// The connected lambda holds this object's address, so the connection must end with it.
ReplyWatch::~ReplyWatch()
{
    QObject::disconnect(m_connection);
}

bool ReplyWatch::waitFor(const QString &path, int n, int ceilingMs)
{
    // Counts run from construction, so waiting for a second reply on a path needs n = 2.
    return TestTime::waitFor([&] { return count(path) >= n; }, ceilingMs) && settleEvents();
}
