/*
 * Registers the rating and comment routes, which check the request's fields and leave the storing
 * to the shared demo::State. Writing routes require a signed-in user, whereas the reading routes
 * also serve anonymous callers. State methods report failure through their return value, and
 * addComment and like fill a separate answer object that is sent only on success.
 */
#include "Service.h"

#include <algorithm>

using nlohmann::json;

void addCommentRoutes(Service &service)
{
    const Catalogue &catalogue = service.catalogue();
    demo::State &state = service.state();

    service.addSignedRoute("/content/rate", [&catalogue, &state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        long long filmId = 0;
        // Checking the film first means the id cast to int below is one the catalogue knows.
        if (!demo::parseId(request.param("movie_id"), filmId) || !catalogue.film(filmId))
            return protocol::refused("Film not found");
        // The default 0 lies outside 1 to 5, so falling back to it ends in the refusal below.
        const long long mark = demo::number(request.param("mark"), 0);
        if (mark < 1 || mark > 5)
            return protocol::refused("A rating is 1 to 5 stars");
        // Stored before ratingCount is read, so the total sent back takes this rating into
        // account. A film with a totalRate of 120 and a count of 3 answers 123.
        state.rate(request.user->id, static_cast<int>(filmId), static_cast<int>(mark));
        const Film *film = catalogue.film(filmId);
        return protocol::ok(
            { { "mark", mark }, { "total_rate", film->totalRate + state.ratingCount(film->id) } });
    });

    // A comment, or with "replyCmtId" a reply; the author comes from the token.
    service.addSignedRoute("/comment/add", [&state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        long long filmId = 0;
        const std::string parent = request.param("replyCmtId");
        // A top-level comment needs a film id that parses. A reply is tied to its parent, so its
        // film id is optional and the parse result below is not tested.
        if (parent.empty() && !demo::parseId(request.param("movie_id"), filmId))
            return protocol::refused("Film not found");
        if (!parent.empty() && request.has("movie_id"))
            demo::parseId(request.param("movie_id"), filmId);
        json answer;
        // The film's existence isn't checked here; what addComment objects to comes back as text,
        // and empty text means the comment was accepted.
        const std::string problem
            = state.addComment(static_cast<int>(filmId), parent, *state.account(request.user->id),
                               request.param("comment"), answer);
        if (!problem.empty())
            return protocol::refused(problem);
        return protocol::ok(answer);
    });

    // "top" (first page only) and "new" (newest first, after "lastCmtId"), with "total".
    service.addSignedRoute("/comment/getComments", [&catalogue, &state](const ApiRequest &request) {
        long long filmId = 0;
        if (!demo::parseId(request.param("movie_id"), filmId) || !catalogue.film(filmId))
            return protocol::refused("Film not found");
        // Clamped to 1 to 100, so a limit of 0 gives 1 and 500 gives 100.
        const long long limit = std::clamp(demo::number(request.param("limit"), 10), 1LL, 100LL);
        // The last argument is the viewer's id, with 0 standing for nobody signed in.
        return protocol::ok(state.commentPage(static_cast<int>(filmId), request.param("lastCmtId"),
                                              static_cast<int>(limit),
                                              request.user ? request.user->id : 0));
    });

    // The replies of one comment, oldest first.
    service.addSignedRoute("/comment/get_detail", [&state](const ApiRequest &request) {
        // No result means the comment is unknown, which is kept apart from a comment with an empty
        // list of replies.
        const auto replies
            = state.replies(request.param("commentId"), request.user ? request.user->id : 0);
        if (!replies)
            return protocol::refused("Comment not found");
        return protocol::ok(*replies);
    });

    service.addSignedRoute("/comment/like", [&state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        json answer;
        if (!state.like(request.param("commentId"), request.user->id, answer))
            return protocol::refused("Comment not found");
        return protocol::ok(answer);
    });
}
