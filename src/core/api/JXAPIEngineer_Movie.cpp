/*
 * Saves, reads and removes a user's recent films and favourites, sends film requests, and manages
 * the films a user wants notifications for. Recent and favourite entries are packed as JSON text
 * inside one ordinary parameter and posted to the same path, where the parameter name tells them
 * apart. The notification calls need a film id and are refused without one, while the other calls
 * simply leave null ids out.
 */
#include "core/api/JXAPIEngineer.h"

#include "core/api/ApiCallbacks.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Compact form puts the whole object on one line, so it can travel as a single parameter value.
QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

// An out-of-range action is refused through the error block and nothing is sent. A caller may pass
// its own access token; when that is empty, the link keeps the usual placeholder.
void JXAPIEngineer::postRecentWithUserId(const QString &userId, const QString &filmId,
                                         const std::optional<QVariantMap> &recent, int action,
                                         JXCompletion complete, JXErrorBlock error,
                                         const QString &accessToken)
{
    // Indexed directly by the action value, so the order must follow the enum from RecentAdd to
    // RecentDelete. The range check below keeps the index inside the array.
    static const char *const actions[] = { "add", "update", "delete" };
    if (action < RecentAdd || action > RecentDelete) {
        ApiCallbacks::later(this, error)(ApiError {
            ApiError::Kind::Refused, 0, QStringLiteral("Unknown recent action: %1").arg(action) });
        return;
    }
    QJsonObject wrapper { { QStringLiteral("id"), filmId },
                          { QStringLiteral("action"), QLatin1String(actions[action]) } };
    // No value leaves "ext" out altogether, while an empty map still writes "ext":{}.
    if (recent)
        wrapper.insert(QStringLiteral("ext"), QJsonObject::fromVariantMap(*recent));
    // For film "42" with RecentDelete and no recent map, the value is
    // {"action":"delete","id":"42"}; QJsonObject keeps its keys sorted.
    JXParams params { { QStringLiteral("recent"), compactJson(wrapper) } };
    putIfGiven(params, "user_id", userId);
    requestWithLink(withTokenLangBuild("/content/user_setting", accessToken),
                    QStringLiteral("POST"), params, std::move(complete), std::move(error));
}

void JXAPIEngineer::postBookmarkWithUserId(const QString &userId, const QString &filmId,
                                           const QVariantMap &bookmark, JXCompletion complete,
                                           JXErrorBlock error)
{
    // Unlike a recent entry, a bookmark carries no action, and its "ext" object is always written,
    // even for an empty map.
    const QJsonObject wrapper { { QStringLiteral("ext"), QJsonObject::fromVariantMap(bookmark) },
                                { QStringLiteral("id"), filmId } };
    JXParams params { { QStringLiteral("favourite"), compactJson(wrapper) } };
    putIfGiven(params, "user_id", userId);
    requestWithLink(withTokenLangBuild("/content/user_setting"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::getRecentWithUserId(const QString &userId, const QString &movieId,
                                        JXCompletion complete, JXErrorBlock error,
                                        const QString &accessToken)
{
    JXParams params;
    putIfGiven(params, "user_id", userId);
    putIfGiven(params, "movie_id", movieId);
    // The token is handled as in postRecentWithUserId: a given one is filled into the link at
    // once, an empty one leaves the placeholder.
    requestWithLink(withTokenLangBuild("/content/recentdetail", accessToken),
                    QStringLiteral("POST"), params, std::move(complete), std::move(error));
}

void JXAPIEngineer::removeListRecent(const QString &userId, const QString &movieIds,
                                     JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "user_id", userId);
    // The ids travel as one string, passed on exactly as the caller joined them; nothing here
    // splits or checks it.
    putIfGiven(params, "movie_ids", movieIds);
    requestWithLink(withTokenLangBuild("/content/deleterecents"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::removeListFavorite(const QString &userId, const QString &movieIds,
                                       JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "user_id", userId);
    putIfGiven(params, "movie_ids", movieIds);
    // Takes the same parameters as removeListRecent; only the path decides which list is changed.
    requestWithLink(withTokenLangBuild("/content/deletefavorites"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::requestNewFilm(const QString &title, const QString &content,
                                   JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "title", title);
    putIfGiven(params, "content", content);
    // This call and the notification calls below use the template without the build number.
    requestWithLink(withTokenLang("user/feedback"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::getListRegistedNotifiFilmsWithStart(int start, int limit, JXCompletion complete,
                                                        JXErrorBlock error)
{
    const JXParams params { { QStringLiteral("start"), start },
                            { QStringLiteral("limit"), limit } };
    requestWithLink(withTokenLang("/notification/get_list_film"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::registerPushWithFilmID(const QString &filmId, JXCompletion complete,
                                           JXErrorBlock error)
{
    // The parameter map below is built directly, without putIfGiven, so a null id has to be
    // stopped here. An empty but non-null id passes.
    if (refuseMissing(filmId, "movie_id", error))
        return;
    requestWithLink(withTokenLang("/notification/add_user_film"), QStringLiteral("POST"),
                    { { QStringLiteral("movie_id"), filmId } }, std::move(complete),
                    std::move(error));
}

void JXAPIEngineer::removePushWithFilmID(const QString &filmId, JXCompletion complete,
                                         JXErrorBlock error)
{
    // Same rule as registerPushWithFilmID: a null id ends in the error block and no request is
    // made.
    if (refuseMissing(filmId, "movie_id", error))
        return;
    requestWithLink(withTokenLang("/notification/delete_user_film"), QStringLiteral("POST"),
                    { { QStringLiteral("movie_id"), filmId } }, std::move(complete),
                    std::move(error));
}

void JXAPIEngineer::removeListFilmsRegisterNotification(const QString &filmIds,
                                                        JXCompletion complete, JXErrorBlock error)
{
    // The whole string of ids goes out as the single "movie_id" value, and a null string is
    // refused by the method called here.
    removePushWithFilmID(filmIds, std::move(complete), std::move(error));
}
