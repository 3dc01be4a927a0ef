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

void UnsentRecents::followReachability()
{
    if (m_following)
        return;
    m_following = true;
    connect(&Reachability::shared(), &Reachability::statusChanged, this,
            [this](Reachability::Status status) {
                if (status != Reachability::NotReachable)
                    send();
            });
}

void UnsentRecents::send()
{
    if (m_sending) {
        m_again = true;
        return;
    }
    JXUserObject &user = JXUserObject::sharedInstance();
    if (!user.checkIsLogin())
        return;
    m_queue = JXDatabaseHelper::getUnsentMyRecentIds();
    if (m_queue.isEmpty())
        return;
    m_userId = user.getIdOfUser();
    m_sending = true;
    next();
}

void UnsentRecents::endRound()
{
    m_sending = false;
    m_queue.clear();
    Q_EMIT roundEnded();
    if (m_again) {
        m_again = false;
        send();
    }
}

void UnsentRecents::next()
{
    // Signed out or another user since: the rows are not this user's to send.
    JXUserObject &user = JXUserObject::sharedInstance();
    if (m_queue.isEmpty() || !user.checkIsLogin() || user.getIdOfUser() != m_userId) {
        endRound();
        return;
    }
    const QString filmId = m_queue.takeFirst();
    const std::shared_ptr<JXMyRecentObject> ours
        = JXDatabaseHelper::getMyRecentWithRecentId(filmId);
    if (!ours) {
        next();
        return;
    }
    QPointer<UnsentRecents> self(this);
    const auto failed = [self](const ApiError &error) {
        qCWarning(lcServices).noquote() << "unsent recents wait:" << error.message;
        if (self)
            self->endRound();
    };
    JXAPIEngineer &api = JXAPIEngineer::sharedInstance();
    api.getRecentWithUserId(
        m_userId, filmId,
        [self, filmId, ours, failed](const QJsonValue &answer) {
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
                    theirs->setId_film(filmId);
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
                self->m_userId, filmId, dictionary,
                theirs ? JXAPIEngineer::RecentUpdate : JXAPIEngineer::RecentAdd,
                [self, ours](const QJsonValue &posted) {
                    if (!self)
                        return;
                    // Marked sent unless a later save came meanwhile (that one stays
                    // unsent).
                    if (ApiAnswer(posted).isAccepted())
                        JXDatabaseHelper::markMyRecentSent(JXDatabaseHelper::recentRowOf(*ours));
                    self->next();
                },
                failed);
        },
        failed);
}
