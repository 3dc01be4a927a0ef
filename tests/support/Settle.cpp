#include "Settle.h"

#include "core/net/NetworkPolicy.h"
#include "gui/ui/ImageLoader.h"

#include <QAbstractAnimation>
#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

bool settleEvents(int rounds, int ceilingMs)
{
    for (int round = 0; round < rounds; ++round) {
        // A posted call runs after everything posted before it.
        const auto passed = std::make_shared<bool>(false);
        QTimer::singleShot(0, [passed] { *passed = true; });
        if (!QTest::qWaitFor([&passed] { return *passed; }, ceilingMs))
            return false;
    }
    return true;
}

bool waitPastTimer(const QElapsedTimer &since, int ms, int ceilingMs)
{
    const qint64 due = ms + ms / 10 + 20;
    return QTest::qWaitFor([&since, due] { return since.elapsed() > due; }, ceilingMs)
        && settleEvents();
}

bool waitForWallClockPast(qint64 msSinceEpoch, int ceilingMs)
{
    return QTest::qWaitFor(
        [msSinceEpoch] { return QDateTime::currentMSecsSinceEpoch() > msSinceEpoch; }, ceilingMs);
}

bool waitForNetworkIdle(int ceilingMs)
{
    const auto busy = [] {
        QList<QNetworkReply *> replies = NetworkPolicy::shared().findChildren<QNetworkReply *>();
        replies += ImageLoader::sharedInstance().findChildren<QNetworkReply *>();
        return std::any_of(replies.begin(), replies.end(),
                           [](const QNetworkReply *reply) { return !reply->isFinished(); });
    };
    return QTest::qWaitFor([&busy] { return !busy(); }, ceilingMs) && settleEvents();
}

namespace {

bool runsFinitely(const QAbstractAnimation *animation)
{
    return !animation->group() && animation->state() == QAbstractAnimation::Running
        && animation->totalDuration() >= 0;
}

bool anyAnimationRuns(QWidget *root)
{
    // Effects are children of their widgets, so their animations are found too.
    const auto animations = root->findChildren<QAbstractAnimation *>();
    return std::any_of(animations.begin(), animations.end(), runsFinitely);
}

} // namespace

bool waitForAnimations(QWidget *root, int ceilingMs)
{
    if (!root)
        return true;
    QPointer<QWidget> guard(root);
    QElapsedTimer waited;
    waited.start();
    // One animation may start another when it ends, at once or on a later turn.
    do {
        if (!settleEvents(2, ceilingMs))
            return false;
        if (!guard || !anyAnimationRuns(guard))
            return true;
        if (!QTest::qWaitFor([&guard] { return !guard || !anyAnimationRuns(guard); },
                             int(qMax<qint64>(1, ceilingMs - waited.elapsed()))))
            return false;
    } while (waited.elapsed() < ceilingMs);
    return false;
}

ReplyWatch::ReplyWatch()
{
    m_connection
        = QObject::connect(&NetworkPolicy::shared(), &QNetworkAccessManager::finished,
                           [this](QNetworkReply *reply) { ++m_finished[reply->url().path()]; });
}

ReplyWatch::~ReplyWatch()
{
    QObject::disconnect(m_connection);
}

bool ReplyWatch::waitFor(const QString &path, int n, int ceilingMs)
{
    return QTest::qWaitFor([&] { return count(path) >= n; }, ceilingMs) && settleEvents();
}
