/*
 * Answers the signed calls that read and change a user's recent films, favourites and film
 * notifications. Service::handleSigned finds a handler by exact path once the client header and
 * signature have passed, and sends the JSON it returns. Every handler runs checkUser first, then
 * reads its parameters, then works on demo::State, which holds the lists; the catalogue turns film
 * ids into summaries. Registration must follow Service::bind, which creates the catalogue and
 * state that the handlers keep by reference.
 */
#include "Service.h"

#include <algorithm>

using nlohmann::json;

namespace {

// The film id of a list-sync wrapper: a decimal text or a number.
const Film *wrapperFilm(const Catalogue &catalogue, const json &wrapper)
{
    // A missing "id", an id of another type and an id the catalogue does not know all end as a
    // null pointer, so the caller needs one test for all of them.
    if (!wrapper.contains("id"))
        return nullptr;
    const json &id = wrapper["id"];
    long long value = 0;
    // Integers are taken directly; a fraction such as 12.5 is neither an integer nor a string and
    // is refused.
    if (id.is_number_integer())
        value = id.get<long long>();
    else if (!id.is_string() || !demo::parseId(id.get<std::string>(), value))
        return nullptr;
    return catalogue.film(value);
}

// Cuts one page out of a full list and pairs each film's summary with the ext stored beside its
// id. The ids must exist in the catalogue, because the lookup result is dereferenced.
json listPage(const Catalogue &catalogue, const std::vector<std::pair<int, json>> &items,
              const ApiRequest &request, bool extFirst)
{
    // The maximum with 0 comes before the cast: a negative start turned into size_t would become a
    // huge index and give an empty page instead of the first one.
    const size_t start
        = static_cast<size_t>(std::max(0LL, demo::number(request.param("start"), 0)));
    // Keeps a page between 1 and 100 entries: a limit of 0 becomes 1 and 500 becomes 100.
    const size_t limit
        = static_cast<size_t>(std::clamp(demo::number(request.param("limit"), 20), 1LL, 100LL));
    json page = json::array();
    // Stops at the end of the list or at a full page. With 45 items, start 40 and limit 20, it
    // returns the 5 items at indexes 40 to 44; a start of 45 or more gives an empty array, not an
    // error.
    for (size_t i = start; i < items.size() && page.size() < limit; ++i) {
        const json film = catalogue.filmSummary(*catalogue.film(items[i].first));
        page.push_back(extFirst ? json { { "ext", items[i].second }, { "data", film } }
                                : json { { "data", film }, { "ext", items[i].second } });
    }
    return page;
}

} // namespace

void addListRoutes(Service &service)
{
    const Catalogue &catalogue = service.catalogue();
    demo::State &state = service.state();

    // The server copies of the lists: "recent" adds, updates or deletes one item;
    // "favourite" toggles the film on the user's list.
    service.addSignedRoute(
        "/content/user_setting", [&catalogue, &state](const ApiRequest &request) {
            // A request without a known login arrives with a null user, so this check has to come
            // before request.user is dereferenced.
            if (auto refusal = demo::checkUser(request, true))
                return *refusal;
            const int userId = request.user->id;
            // When both parameters are sent, "recent" wins and "favourite" is ignored.
            const bool isRecent = request.has("recent");
            if (!isRecent && !request.has("favourite"))
                return protocol::refused("Nothing to save");
            const json wrapper
                = json::parse(request.param(isRecent ? "recent" : "favourite"), nullptr, false);
            // The parse above is told not to throw; broken JSON gives a discarded value, which is
            // not an object and so is refused here along with arrays and plain values.
            if (!wrapper.is_object())
                return protocol::refused("Bad list data");
            const Film *film = wrapperFilm(catalogue, wrapper);
            if (!film)
                return protocol::refused("Film not found");
            // An ext that is absent or not an object becomes an empty object. A favourite may be
            // stored with that, while adding or updating a recent item refuses it below.
            const json ext = wrapper.contains("ext") && wrapper["ext"].is_object() ? wrapper["ext"]
                                                                                   : json::object();
            if (!isRecent) {
                const bool on = state.toggleFavourite(userId, film->id, ext);
                return protocol::ok({ { "favourite", on } });
            }
            // A wrapper without "action" gives an empty text, which falls through to the refusal
            // of unknown actions.
            const std::string action = wrapper.value("action", std::string());
            if (action == "delete") {
                // Deleting is handled before ext is looked at, so the client need not send one.
                state.removeRecents(userId, { film->id });
            } else if (action == "add" || action == "update") {
                if (ext.empty())
                    return protocol::refused("Bad list data");
                state.putRecent(userId, film->id, ext);
            } else {
                return protocol::refused("Unknown action");
            }
            return protocol::ok({ { "action", action } });
        });

    service.addSignedRoute("/content/recentdetail", [&state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        long long filmId = 0;
        if (!demo::parseId(request.param("movie_id"), filmId))
            return protocol::refused("Film not found");
        // The film is not looked up in the catalogue here, so an id that merely has no entry is
        // reported as a missing recent item.
        const auto ext = state.recent(request.user->id, static_cast<int>(filmId));
        if (!ext)
            return protocol::answer(1, "No recent");
        return protocol::ok({ { "ext", *ext } });
    });

    service.addSignedRoute("/content/favourite", [&catalogue, &state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        return protocol::ok(
            listPage(catalogue, state.favourites(request.user->id), request, false));
    });

    service.addSignedRoute("/content/recent", [&catalogue, &state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        return protocol::ok(listPage(catalogue, state.recents(request.user->id), request, true));
    });

    service.addSignedRoute("/content/deleterecents", [&state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        std::vector<long long> ids;
        // The list is parsed in full before the state is touched, so a refused list removes
        // nothing.
        if (!demo::parseIdList(request.param("movie_ids"), ids))
            return protocol::refused("Bad film list");
        state.removeRecents(request.user->id, ids);
        return protocol::ok(json::object());
    });

    service.addSignedRoute("/content/deletefavorites", [&state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        std::vector<long long> ids;
        if (!demo::parseIdList(request.param("movie_ids"), ids))
            return protocol::refused("Bad film list");
        state.removeFavourites(request.user->id, ids);
        return protocol::ok(json::object());
    });

    service.addSignedRoute(
        "/notification/get_list_film", [&catalogue, &state](const ApiRequest &request) {
            if (auto refusal = demo::checkUser(request, true))
                return *refusal;
            const std::vector<int> ids = state.notifications(request.user->id);
            // Pages the same way as listPage, but over bare ids: the answer is an array of
            // summaries with no ext beside them.
            const size_t start
                = static_cast<size_t>(std::max(0LL, demo::number(request.param("start"), 0)));
            const size_t limit = static_cast<size_t>(
                std::clamp(demo::number(request.param("limit"), 20), 1LL, 100LL));
            json films = json::array();
            for (size_t i = start; i < ids.size() && films.size() < limit; ++i)
                films.push_back(catalogue.filmSummary(*catalogue.film(ids[i])));
            return protocol::ok(films);
        });

    service.addSignedRoute(
        "/notification/add_user_film", [&catalogue, &state](const ApiRequest &request) {
            if (auto refusal = demo::checkUser(request, true))
                return *refusal;
            long long filmId = 0;
            // The order matters: filmId is meaningful only after parseId succeeds, and the
            // catalogue lookup keeps unknown films out of the list that get_list_film later
            // dereferences.
            if (!demo::parseId(request.param("movie_id"), filmId) || !catalogue.film(filmId))
                return protocol::refused("Film not found");
            state.registerNotification(request.user->id, static_cast<int>(filmId));
            return protocol::ok({ { "notification", true } });
        });

    // One id or several joined by commas.
    service.addSignedRoute("/notification/delete_user_film", [&state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        std::vector<long long> ids;
        // The parameter keeps the singular name "movie_id" although it takes a list, unlike the
        // "movie_ids" of the other delete calls.
        if (!demo::parseIdList(request.param("movie_id"), ids))
            return protocol::refused("Bad film list");
        state.removeNotifications(request.user->id, ids);
        // Reports the resulting setting, the counterpart of the true that add_user_film answers.
        return protocol::ok({ { "notification", false } });
    });
}
