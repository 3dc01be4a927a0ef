/*
 * Sends comments, replies, likes and ratings through the API seam and turns what comes back into
 * one Outcome for the caller. Each request gets a pair of blocks from one helper, and the two
 * share a single callback: the answer block reads the envelope, the error block reports a plain
 * failure. The kind of failure picks the alert to show. Comments and replies also ask the
 * cool-down before the client gets the request, since a refusal there has to be reported without
 * the blocks.
 */
#include "gui/comments/JXCommentPosting.h"

#include "core/account/CommentCoolDown.h"
#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "gui/seams/AppSeams.h"

#include <memory>

namespace JXCommentPosting {

namespace {

enum class Failure { Silent, Comment, Rate };

// The service's own message wins over the built-in texts, except for Silent, which returns before
// looking at it. A message of spaces alone counts as none.
void showFailure(Failure kind, const QString &serviceMessage)
{
    if (kind == Failure::Silent)
        return;
    if (!serviceMessage.trimmed().isEmpty()) {
        AlertPresenter::show(JXLocalizedString(QStringLiteral("Notice")), serviceMessage,
                             { JXLocalizedString(QStringLiteral("OK")) });
        return;
    }
    if (kind == Failure::Rate) {
        AlertPresenter::show(QString(),
                             JXLocalizedString(QStringLiteral(
                                 "Can not post your comment. Please check your network")),
                             { JXLocalizedString(QStringLiteral("OK")) });
        return;
    }
    AlertPresenter::show(JXLocalizedString(QStringLiteral("Error")),
                         JXLocalizedString(QStringLiteral("Can not comment in this time.")),
                         { JXLocalizedString(QStringLiteral("Dismiss")) });
}

// One callback, run once, from whichever block answers.
std::pair<JXCompletion, JXErrorBlock> blocks(Failure kind, Done done)
{
    // Both blocks hold this same Done, so the one that runs first uses it up for the other.
    auto shared = std::make_shared<Done>(std::move(done));
    auto finish = [shared](const Outcome &outcome) {
        if (*shared) {
            // Taken out and cleared before the call, so a callback that leads back here finds
            // nothing to run twice.
            Done run = std::move(*shared);
            *shared = nullptr;
            run(outcome);
        }
    };
    JXCompletion complete = [finish, kind](const QJsonValue &answer) {
        Outcome outcome;
        // An answer that is not a JSON object becomes an empty one; sent then depends on ApiAnswer
        // alone.
        outcome.answer = answer.toObject();
        const ApiAnswer reply(answer);
        outcome.sent = reply.isAccepted() || reply.isStatusAccepted();
        if (!outcome.sent)
            showFailure(kind, reply.message());
        finish(outcome);
    };
    JXErrorBlock error = [finish, kind](const ApiError &) {
        showFailure(kind, QString());
        // A default Outcome: not sent, no cool-down, empty answer.
        finish(Outcome());
    };
    return { complete, error };
}

bool coolingDown(CommentCoolDown &coolDown, const Done &done)
{
    if (!coolDown.checkSpam())
        return false;
    Outcome outcome;
    outcome.coolDown = true;
    done(outcome);
    return true;
}

} // namespace

// The cool-down is read before the request is handed over: posting may itself start it, and a
// comment just sent would then look refused.
void postComment(const AppSeams &seams, const QString &filmId, const QString &text,
                 const Done &done)
{
    // The client shows the cool-down's alert and sends nothing; no block runs then.
    const bool cooling = seams.coolDown.checkSpam();
    JXUserObject &user = seams.user;
    auto [complete, error] = blocks(Failure::Comment, done);
    seams.api.postCommentFilm(filmId, user.getIdOfUser(), user.getNameOfUser(), text, complete,
                              error);
    if (cooling)
        coolingDown(seams.coolDown, done);
}

void postReply(const AppSeams &seams, const QString &ownerId, const QString &filmId,
               const QString &text, const Done &done)
{
    const bool cooling = seams.coolDown.checkSpam();
    auto [complete, error] = blocks(Failure::Comment, done);
    seams.api.postReplyCommentWithOwnerID(ownerId, filmId, text, complete, error);
    if (cooling)
        coolingDown(seams.coolDown, done);
}

void postLike(const AppSeams &seams, const QString &commentId, Done done)
{
    auto [complete, error] = blocks(Failure::Silent, std::move(done));
    seams.api.postLikeComment(commentId, seams.user.getIdOfUser(), complete, error);
}

void postRate(const AppSeams &seams, const QString &filmId, int stars, Done done)
{
    auto [complete, error] = blocks(Failure::Rate, std::move(done));
    // The stars travel as decimal text, 4 as "4"; their range is not checked here.
    seams.api.postRateFilm(filmId, seams.user.getIdOfUser(), QString::number(stars), complete,
                           error);
}

} // namespace JXCommentPosting
