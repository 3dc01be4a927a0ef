/*
 * Fetches one page of a list, turns its JSON items into rows and saves them, then reports through
 * done. fetch() notes the user id and the generation when it asks; the answer must still match
 * both before store() may write. cancel() only raises the generation, so a cancelled request still
 * comes back, lowers m_pending and reports Dropped.
 */
#include "core/library/LibraryListSync.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/Logging.h"
#include "core/library/UnsentRecents.h"
#include "core/model/JXMyRecentObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/LibraryStore.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>

LibraryListSync::LibraryListSync(Kind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{
}

namespace {

// Each item read into a record (or skipped with nullopt), one per film id: the first wins.
template<typename Record, typename Read> QList<Record> onePerFilm(const QJsonArray &data, Read read)
{
    QList<Record> records;
    QSet<QString> seen;
    for (const auto &item : data) {
        const std::optional<Record> record = read(item.toObject());
        // An item that could not be read and a record without a film id both give an empty id, so
        // one test skips them. Ids 7, 7, empty, 9 leave the records for 7 and 9, in the answer's
        // order.
        const QString id = record ? record->id_film.value_or(QString()) : QString();
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        records.append(*record);
    }
    return records;
}

} // namespace

QList<RecentRow> LibraryListSync::recentRowsOf(const QJsonArray &data)
{
    return onePerFilm<RecentRow>(data, [](const QJsonObject &item) -> std::optional<RecentRow> {
        // A missing step on this path gives an empty object or an undefined value, not an error,
        // so the one test below covers them all.
        const QJsonValue cover
            = item.value(QLatin1String("data")).toObject().value(QLatin1String("cover"));
        if (!cover.isObject())
            return std::nullopt;
        const auto recent
            = JXMyRecentObject::myRecentObjectFromObject(item.value(QLatin1String("ext")));
        if (!recent)
            return std::nullopt;
        // The picture comes from "data" while the rest of the record comes from "ext", so it has
        // to be set before the row is made.
        recent->setThumb(
            JXAPIEngineer::textForm(cover.toObject().value(QLatin1String("320")).toVariant()));
        return JXDatabaseHelper::recentRowOf(*recent);
    });
}

QList<JXMyFavoriteObject> LibraryListSync::favoritesOf(const QJsonArray &data)
{
    return onePerFilm<JXMyFavoriteObject>(
        data, [](const QJsonObject &item) -> std::optional<JXMyFavoriteObject> {
            // Favorites are read from "data" itself; "ext" and the cover play no part here.
            return JXMyFavoriteObject::myFavoriteObjectFromObject(
                item.value(QLatin1String("data")).toObject());
        });
}

void LibraryListSync::fetch(int start, int limit, const Done &done)
{
    JXUserObject &user = JXUserObject::sharedInstance();
    if (!user.checkIsLogin()) {
        // Runs before fetch() returns, with the default outcome Dropped and m_pending untouched.
        done(Result {});
        return;
    }
    const QString userId = user.getIdOfUser();
    const int generation = m_generation;
    ++m_pending;
    // This object may be deleted while the request is out; the lambdas then skip its members but
    // still call done.
    QPointer<LibraryListSync> self(this);
    // An answer counts only for the request's own user and while not cancelled.
    const auto current = [self, generation, userId] {
        // self is tested first because the generation is read through it. A request made at
        // generation 0 fails this test once cancel() has raised it to 1. The user id is compared
        // too, since another user may have signed in meanwhile.
        return self && generation == self->m_generation
            && JXUserObject::sharedInstance().checkIsLogin()
            && JXUserObject::sharedInstance().getIdOfUser() == userId;
    };
    const auto complete = [self, current, done, start, limit](const QJsonValue &answer) {
        // Lowered for dropped answers too, and before done runs, so isLoading() no longer counts
        // this request if done asks or starts the next page.
        if (self)
            --self->m_pending;
        // current() is true only while self is set, and Stored can come only from store(), so the
        // test of the kind below needs no check of its own.
        const Result result = current() ? self->store(answer, start, limit) : Result {};
        // The service answers again: the recents it has not taken go now.
        if (result.outcome == Outcome::Stored && self->m_kind == Kind::Recent)
            UnsentRecents::shared().send();
        done(result);
    };
    const auto failed = [self, current, done](const ApiError &error) {
        if (self)
            --self->m_pending;
        Result result;
        // An error that arrives after a cancel or a change of user stays Dropped and is not
        // logged.
        if (current()) {
            result.outcome = Outcome::Failed;
            result.message = error.message;
            qCWarning(lcServices).noquote() << "library list not refreshed:" << error.message;
        }
        done(result);
    };
    // The service calls take limit before start, the reverse of fetch()'s own order.
    if (m_kind == Kind::Recent)
        JXAPIEngineer::sharedInstance().getListRecentOfUser(userId, limit, start, complete, failed);
    else
        JXAPIEngineer::sharedInstance().getListFavoriteOfUser(userId, limit, start, complete,
                                                              failed);
}

LibraryListSync::Result LibraryListSync::store(const QJsonValue &answer, int start, int limit) const
{
    Result result;
    const ApiAnswer reply(answer);
    if (!reply.isAccepted()) {
        result.outcome = Outcome::Refused;
        result.message = reply.message();
        return result;
    }
    // An accepted answer whose data is not an array counts as an empty page.
    const QJsonArray data = reply.data().toArray();
    const bool first = start == 0;
    // The last argument for recents is true when the page came back short, which marks the end of
    // the service's list.
    const bool saved = m_kind == Kind::Recent
        ? LibraryStore::saveMyRecents(recentRowsOf(data), first, data.size() < limit)
        : LibraryStore::saveMyFavorites(favoritesOf(data), first);
    // A failed save is reported as Failed with no message, as there is no service text to show.
    if (!saved) {
        result.outcome = Outcome::Failed;
        return result;
    }
    result.outcome = Outcome::Stored;
    // Counts the items in the answer, not the rows kept, so that paging follows the service's own
    // positions. With a limit of 20 and 20 items, 2 of them without a cover, 18 rows at most are
    // saved, yet received is 20 and more is true.
    result.received = int(data.size());
    result.more = data.size() >= limit;
    return result;
}
