/*
 * Fetches one page of the signed-in user's recent or favourite films and saves it in the local
 * library store. fetch sends the request that m_kind selects, and a successful reply goes through
 * store, which turns the JSON into rows and writes them. The done callback reports the end: at
 * once when nobody is signed in, otherwise from the request's success or failure handler. If
 * m_generation or the signed-in user has changed by then, nothing is stored and done gets a plain
 * default Result.
 */
#include "LibraryListSync.h"

#include "account/JXUserObject.h"
#include "api/JXAPIEngineer.h"
#include "base/Logging.h"
#include "browse/BrowseHelper.h"
#include "model/JXMyRecentObject.h"
#include "store/JXDatabaseHelper.h"
#include "store/LibraryStore.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>

LibraryListSync::LibraryListSync(Kind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{
}

// Keeps the service's order and drops entries without a cover object, without a readable "ext"
// part or without a film id. Of entries with the same id the first one stays: ids 7, 9, 7 give two
// rows.
QList<RecentRow> LibraryListSync::recentRowsOf(const QJsonArray &data)
{
    QList<RecentRow> rows;
    QSet<QString> seen;
    for (const QJsonValue &item : data) {
        const QJsonValue cover
            = item.toObject().value(QLatin1String("data")).toObject().value(QLatin1String("cover"));
        if (!cover.isObject())
            continue;
        const auto recent = JXMyRecentObject::myRecentObjectFromObject(
            item.toObject().value(QLatin1String("ext")));
        if (!recent)
            continue;
        // The picture address sits under "data" while the rest comes from "ext", so it has to be
        // put in before the row is built from the object.
        recent->setThumb(
            JXAPIEngineer::textForm(cover.toObject().value(QLatin1String("320")).toVariant()));
        RecentRow row = JXDatabaseHelper::recentRowOf(*recent);
        const QString id = row.id_film.value_or(QString());
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        rows.append(row);
    }
    return rows;
}

// Same rule as for the recent rows: no empty ids, and the first entry of an id wins. A missing
// cover does not matter here.
QList<JXMyFavoriteObject> LibraryListSync::favouritesOf(const QJsonArray &data)
{
    QList<JXMyFavoriteObject> favorites;
    QSet<QString> seen;
    for (const QJsonValue &item : data) {
        const JXMyFavoriteObject favorite = JXMyFavoriteObject::myFavoriteObjectFromObject(
            item.toObject().value(QLatin1String("data")).toObject());
        const QString id = favorite.id_film.value_or(QString());
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        favorites.append(favorite);
    }
    return favorites;
}

void LibraryListSync::fetch(int start, int limit, Done done)
{
    JXUserObject &user = JXUserObject::sharedInstance();
    if (!user.checkIsLogin()) {
        // This call is made before fetch returns, so a caller must be ready for its callback at
        // that point.
        done(Result {});
        return;
    }
    const QString userId = user.getIdOfUser();
    const int generation = m_generation;
    ++m_pending;
    // The reply may come after this object is gone; the handlers then skip the counter and still
    // call done.
    QPointer<LibraryListSync> self(this);
    // An answer counts only for the request's own user and while not cancelled.
    const auto current = [self, generation, userId] {
        return self && generation == self->m_generation
            && JXUserObject::sharedInstance().checkIsLogin()
            && JXUserObject::sharedInstance().getIdOfUser() == userId;
    };
    const auto complete = [self, current, done, start, limit](const QJsonValue &answer) {
        // The counter goes down for outdated replies too, since each request raised it, and before
        // done runs, so that the callback sees the new count.
        if (self)
            --self->m_pending;
        // current() is false once the object is gone, so self is not followed in that case.
        done(current() ? self->store(answer, start, limit) : Result {});
    };
    const auto failed = [self, current, done](const ApiError &error) {
        if (self)
            --self->m_pending;
        Result result;
        if (current()) {
            result.outcome = Outcome::Failed;
            result.message = error.message;
            qCWarning(lcServices).noquote() << "library list not refreshed:" << error.message;
        }
        done(result);
    };
    if (m_kind == Kind::Recent)
        JXAPIEngineer::sharedInstance().getListRecentOfUser(userId, limit, start, complete, failed);
    else
        JXAPIEngineer::sharedInstance().getListFavoriteOfUser(userId, limit, start, complete,
                                                              failed);
}

LibraryListSync::Result LibraryListSync::store(const QJsonValue &answer, int start, int limit) const
{
    Result result;
    // A reply can arrive in good order and still carry a refusal in its code; the stored list is
    // then left as it is.
    if (BrowseHelper::codeOf(answer) != 0) {
        result.outcome = Outcome::Refused;
        result.message = answer.toObject().value(QLatin1String("message")).toString();
        return result;
    }
    const QJsonArray data = answer.toObject().value(QLatin1String("data")).toArray();
    // Only the first page asks the store to replace the list; a later one, say start 40, is saved
    // with replace off.
    const bool replace = start == 0;
    const bool saved = m_kind == Kind::Recent
        ? LibraryStore::saveMyRecents(recentRowsOf(data), replace)
        : LibraryStore::saveMyFavorites(favouritesOf(data), replace);
    if (!saved) {
        result.outcome = Outcome::Failed;
        return result;
    }
    result.outcome = Outcome::Stored;
    result.received = int(data.size());
    // Counts the entries received, not the rows kept, so dropped duplicates do not end the paging.
    // With a limit of 20, 20 entries mean there may be more and 13 mean the end.
    result.more = data.size() >= limit;
    return result;
}
