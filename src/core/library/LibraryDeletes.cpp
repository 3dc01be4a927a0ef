/*
 * Removes films from the local database first and then sends the service a single request for all
 * of them. The outcome passes through logged() before it reaches done, whether it comes as an
 * answer or as an error. For recents one more step sits in between and posts a notice on
 * acceptance.
 */
#include "core/library/LibraryDeletes.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/Logging.h"
#include "core/base/NotificationManager.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXUserVideoManager.h"

namespace {

// Logs what the service did not carry out, then hands the outcome on.
ApiOutcome::Done logged(const QString &list, const QString &ids, ApiOutcome::Done then)
{
    // Everything is captured by value because this runs after the deleting function has returned.
    return [list, ids, then = std::move(then)](const ApiOutcome &outcome) {
        if (!outcome.isAccepted())
            qCWarning(lcServices).noquote()
                << list << "delete not done on the service:" << ids << outcome.message();
        if (then)
            then(outcome);
    };
}

} // namespace

namespace LibraryDeletes {

void deleteRecents(const QStringList &filmIds, ApiOutcome::Done done)
{
    for (const QString &id : filmIds)
        JXDatabaseHelper::deleteMyRecentWithId(id);
    // Has to follow the loop, so that a reload no longer finds the deleted rows.
    JXUserVideoManager::sharedInstance().getAllMyRecent();
    // Ids 12 and 15 become "12,15". An empty list gives an empty string, and the request is still
    // sent.
    const QString ids = filmIds.join(QLatin1Char(','));
    // On an answer the order is log, notice, done. The same function serves the completion and the
    // error block below, so both ways of ending are treated alike.
    const ApiOutcome::Done finish = logged(
        QStringLiteral("recent"), ids, [done = std::move(done)](const ApiOutcome &outcome) {
            if (outcome.isAccepted())
                NotificationCenter::defaultCenter().post(JXNotification::DeleteRecent);
            if (done)
                done(outcome);
        });
    JXAPIEngineer::sharedInstance().removeListRecent(JXUserObject::sharedInstance().getIdOfUser(),
                                                     ids, ApiOutcome::completion(finish),
                                                     ApiOutcome::errorBlock(finish));
}

void deleteFavorites(const QStringList &filmIds, ApiOutcome::Done done)
{
    for (const QString &id : filmIds)
        JXDatabaseHelper::deleteMyFavoriteWithId(id);
    JXUserVideoManager::sharedInstance().getListMyFavorite();
    const QString ids = filmIds.join(QLatin1Char(','));
    // No notice is posted for favorites, so done is wrapped directly.
    const ApiOutcome::Done finish = logged(QStringLiteral("favorite"), ids, std::move(done));
    JXAPIEngineer::sharedInstance().removeListFavorite(JXUserObject::sharedInstance().getIdOfUser(),
                                                       ids, ApiOutcome::completion(finish),
                                                       ApiOutcome::errorBlock(finish));
}

} // namespace LibraryDeletes
