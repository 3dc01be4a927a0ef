#include "core/library/UnsentRecents.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/Logging.h"
#include "core/device/Reachability.h"
#include "core/model/JXMyRecentObject.h"
#include "core/store/JXDatabaseHelper.h"

#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>

#include <utility>

namespace {

qint64 savedAt(const JXMyRecentObject &recent)
{
    // As the store compares them: the whole seconds of the text.
    return static_cast<qint64>(recent.timeSave().value_or(QString()).trimmed().toDouble());
}

} // namespace

UnsentRecents &UnsentRecents::shared()
{
    static UnsentRecents *instance = new UnsentRecents;
    return *instance;
}

void UnsentRecents::follow()
{
    if (m_following)
        return;
    m_following = true;
    connect(&Reachability::shared(), &Reachability::statusChanged, this,
            [this](Reachability::Status status) {
                if (status != Reachability::NotReachable)
                    send();
            });
    // Where the system reports no change of network, the service's answer is the sign.
    // A round's own answers come here too: they start no other one.
    connect(&JXAPIEngineer::sharedInstance(), &JXAPIEngineer::serviceAnsweredAgain, this, [this] {
        if (!m_sending)
            send();
    });
}

QList<UnsentRecents::Pending> UnsentRecents::unsentOfUser(bool copied)
{
    const JXUserObject &user = JXUserObject::sharedInstance();
    const QString userId = user.getIdOfUser();
    const QString token = user.getAccessToken();
    QList<Pending> queue;
    for (const QString &filmId : JXDatabaseHelper::getUnsentMyRecentIds()) {
        Pending item { filmId, userId, token, nullptr };
        if (copied && !(item.copy = JXDatabaseHelper::getMyRecentWithRecentId(filmId)))
            continue;
        queue << item;
    }
    return queue;
}

bool UnsentRecents::owns(const Pending &item)
{
    JXUserObject &user = JXUserObject::sharedInstance();
    return !item.copy && user.checkIsLogin() && user.getIdOfUser() == item.userId;
}

void UnsentRecents::send()
{
    if (m_sending) {
        m_again = true;
        return;
    }
    if (JXUserObject::sharedInstance().checkIsLogin())
        start(unsentOfUser(false));
}

void UnsentRecents::sendBeforeSignOut()
{
    if (!JXUserObject::sharedInstance().checkIsLogin())
        return;
    // The store is wiped next: a running round goes on with copies of the rows it
    // would have read, the user's token kept with them. The film whose requests are
    // out is not sent twice.
    m_queue.removeIf([](const Pending &item) { return !item.copy; });
    const QList<Pending> leaving = unsentOfUser(true);
    if (!m_sending) {
        start(leaving);
        return;
    }
    for (const Pending &item : leaving) {
        if (item.filmId != m_current.filmId || item.userId != m_current.userId)
            m_queue << item;
    }
}

void UnsentRecents::start(QList<Pending> queue)
{
    if (queue.isEmpty())
        return;
    m_queue = std::move(queue);
    m_sending = true;
    next();
}

void UnsentRecents::failed()
{
    // A stored row waits for the next round; a copy has no next round, so it is tried.
    m_queue.removeIf([](const Pending &item) { return !item.copy; });
    next();
}

void UnsentRecents::endRound()
{
    m_sending = false;
    m_queue.clear();
    m_current = {};
    Q_EMIT roundEnded();
    if (m_again) {
        m_again = false;
        send();
    }
}

void UnsentRecents::next()
{
    if (m_queue.isEmpty()) {
        endRound();
        return;
    }
    const Pending item = m_queue.takeFirst();
    // Signed out or another user since: the rows left in the store are not this
    // user's to send.
    const std::shared_ptr<JXMyRecentObject> ours = item.copy
        ? item.copy
        : (owns(item) ? JXDatabaseHelper::getMyRecentWithRecentId(item.filmId) : nullptr);
    if (!ours) {
        next();
        return;
    }
    m_current = item;
    sendOne(item, ours);
}

void UnsentRecents::sendOne(const Pending &item, const std::shared_ptr<JXMyRecentObject> &ours)
{
    QPointer<UnsentRecents> self(this);
    const auto failedOne = [self](const ApiError &error) {
        qCWarning(lcServices).noquote() << "unsent recents wait:" << error.message;
        if (self)
            self->failed();
    };
    JXAPIEngineer &api = JXAPIEngineer::sharedInstance();
    api.getRecentWithUserId(
        item.userId, item.filmId,
        [self, item, ours, failedOne](const QJsonValue &answer) {
            if (!self)
                return;
            const ApiAnswer reply(answer);
            std::shared_ptr<JXMyRecentObject> theirs;
            if (reply.isAccepted()) {
                const QJsonValue ext = reply.data().toObject().value(QLatin1String("ext"));
                if (ext.isObject())
                    theirs = JXMyRecentObject::myRecentObjectFromObject(ext);
            }
            using Source = JXDatabaseHelper::RecentSource;
            if (theirs && savedAt(*theirs) > savedAt(*ours)) {
                // Watched later elsewhere: that position stays, here too.
                if (!theirs->id_film())
                    theirs->setId_film(item.filmId);
                if (owns(item))
                    JXDatabaseHelper::addOneMyRecentWithEpObject(*theirs, Source::Service);
                self->next();
                return;
            }
            QVariantMap dictionary;
            for (const QString &key : JXMyRecentObject::recentKeys()) {
                if (const JXMyRecentObject::Field value = ours->field(key))
                    dictionary.insert(key, *value);
            }
            JXAPIEngineer::sharedInstance().postRecentWithUserId(
                item.userId, item.filmId, dictionary,
                theirs ? JXAPIEngineer::RecentUpdate : JXAPIEngineer::RecentAdd,
                [self, item, ours](const QJsonValue &posted) {
                    if (!self)
                        return;
                    // Marked sent unless a later save came meanwhile (that one stays
                    // unsent).
                    if (ApiAnswer(posted).isAccepted() && owns(item))
                        JXDatabaseHelper::markMyRecentSent(JXDatabaseHelper::recentRowOf(*ours));
                    self->next();
                },
                failedOne, item.accessToken);
        },
        failedOne, item.accessToken);
}
