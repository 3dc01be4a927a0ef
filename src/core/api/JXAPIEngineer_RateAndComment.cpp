/*
 * Posts ratings, comments, replies and likes, and reads comments back. New comments and replies
 * share one cool-down, so sending either blocks both for a while; ratings, likes and reads do not
 * touch it. Argument checks come before the cool-down, and the request is built only after both
 * have passed.
 */
#include "core/api/JXAPIEngineer.h"

#include "core/account/CommentCoolDown.h"
#include "core/account/JXUserObject.h"
#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"

namespace {
// True when the cool-down is on: the alert is shown and nothing may be sent.
// Otherwise starts the cool-down, which stays on whatever the post's outcome.
bool floodGuardRefuses()
{
    CommentCoolDown &coolDown = CommentCoolDown::sharedInstance();
    // The check must come before the start, or each comment would be blocked by its own cool-down.
    // A refused attempt returns before startDisableComment, so it does not start the cool-down
    // again.
    if (coolDown.checkSpam()) {
        AlertPresenter::show(
            JXLocalizedString(QStringLiteral("Error")),
            JXLocalizedString(QStringLiteral("Bình luận quá nhanh. Vui lòng đợi sau 30s")),
            { JXLocalizedString(QStringLiteral("Dismiss")) });
        return true;
    }
    coolDown.startDisableComment();
    return false;
}
} // namespace

void JXAPIEngineer::postRateFilm(const QString &filmId, const QString &userId, const QVariant &star,
                                 JXCompletion complete, JXErrorBlock error)
{
    // wholeNumberOf accepts a number or text: 4.5 and "4.5" both send 4. A value it cannot read is
    // sent as 0, not refused.
    JXParams params { { QStringLiteral("mark"), wholeNumberOf(star) } };
    putIfGiven(params, "movie_id", filmId);
    putIfGiven(params, "user_id", userId);
    requestWithLink(withTokenLangBuild("/content/rate"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::postCommentFilm(const QString &filmId, const QString &userId,
                                    const QString &userName, const QString &comment,
                                    JXCompletion complete, JXErrorBlock error)
{
    // On refusal the alert is the only response: neither complete nor error is called, so a caller
    // must not wait for one of them. When the guard lets the call through, the cool-down has
    // already begun.
    if (floodGuardRefuses())
        return;
    JXParams params { { QStringLiteral("comment"), comment } };
    putIfGiven(params, "movie_id", filmId);
    putIfGiven(params, "user_id", userId);
    putIfGiven(params, "username", userName);
    requestWithLink(withTokenLangBuild("/comment/add"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::postReplyCommentWithOwnerID(const QString &ownerCommentId,
                                                const QString &filmId, const QString &comment,
                                                JXCompletion complete, JXErrorBlock error)
{
    // Checked before the guard so a call that cannot be built does not start it.
    if (refuseMissing(comment, "comment", error))
        return;
    if (floodGuardRefuses())
        return;
    // The reply takes its author from the signed-in user object, whereas postCommentFilm gets the
    // id and name from its caller.
    const JXUserObject &user = JXUserObject::sharedInstance();
    JXParams params { { QStringLiteral("comment"), comment } };
    putIfGiven(params, "movie_id", filmId);
    putIfGiven(params, "user_id", user.getIdOfUser());
    putIfGiven(params, "username", user.getUserName());
    // Replies use the same path as plain comments, and this entry is what marks the difference.
    // With a null ownerCommentId it is left out, and the request looks like a new comment on the
    // film.
    putIfGiven(params, "replyCmtId", ownerCommentId);
    requestWithLink(withTokenLangBuild("/comment/add"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::getListCommentWithFilm(const QString &filmId, const QString &userId,
                                           const QString &lastCommentId, const QString &limit,
                                           JXCompletion complete, JXErrorBlock error)
{
    Q_UNUSED(userId) // the service lists comments for everyone alike
    JXParams params { { QStringLiteral("limit"), limit } };
    putIfGiven(params, "movie_id", filmId);
    // A null lastCommentId leaves the entry out, so the request names no comment to continue from.
    putIfGiven(params, "lastCmtId", lastCommentId);
    requestWithLink(withTokenLangBuild("comment/getComments"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::getDetailCommentWithCommentID(const QString &commentId, JXCompletion complete,
                                                  JXErrorBlock error)
{
    JXParams params;
    // A null id is not refused here; the request then goes out with no parameters.
    putIfGiven(params, "commentId", commentId);
    requestWithLink(withTokenLang("comment/get_detail"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::postLikeComment(const QString &commentId, const QString &userId,
                                    JXCompletion complete, JXErrorBlock error)
{
    Q_UNUSED(userId) // the service takes the user from the access token
    if (refuseMissing(commentId, "commentId", error))
        return;
    // The id was checked above, so it goes straight into the map without putIfGiven. Likes are not
    // held back by the comment cool-down.
    requestWithLink(withTokenLangBuild("/comment/like"), QStringLiteral("POST"),
                    { { QStringLiteral("commentId"), commentId } }, std::move(complete),
                    std::move(error));
}
