/*
 * Answers the browsing routes: home rows, banners, film details, top lists, collections, search
 * and episodes. Most list handlers gather pointers to the catalogue's films, filter or sort them,
 * then let windowOf and pageOf cut out the part asked for. Films are therefore never copied, and
 * the catalogue must outlive the registered handlers. Only the detail route also reads the shared
 * demo::State, to add comment counts and the user's own marks.
 */
#include "Service.h"

#include <algorithm>
#include <cctype>

using nlohmann::json;

namespace {

// "movie", "series" and "tvshow" as the list pages send them; empty means any.
bool kindMatches(const Film &film, const std::string &type)
{
    // An unknown type matches no film, so a misspelt one gives an empty list and not the full one.
    if (type.empty())
        return true;
    if (type == "movie")
        return film.kind == FilmKind::Movie;
    if (type == "series")
        return film.kind == FilmKind::Series;
    if (type == "tvshow")
        return film.kind == FilmKind::TvShow;
    return false;
}

std::string lowered(std::string text)
{
    // The unsigned char parameter matters for UTF-8 text: its bytes above 127 could be negative as
    // plain char, which std::tolower doesn't accept.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The part of a list to send: how many entries to skip, then the most to return.
struct Window
{
    size_t start;
    size_t limit;
};

Window windowOf(const ApiRequest &request, long long defaultLimit)
{
    // Negative starts are raised to 0 before the cast, which would otherwise turn them into huge
    // unsigned numbers. A request with start -5 and limit 500 yields {0, 100}.
    const long long start = std::max(0LL, demo::number(request.param("start"), 0));
    const long long limit
        = std::clamp(demo::number(request.param("limit"), defaultLimit), 1LL, 100LL);
    return { static_cast<size_t>(start), static_cast<size_t>(limit) };
}

// A start past the end gives an empty array. With 25 films, start 20 and limit 20, the films at
// index 20 to 24 are sent.
json pageOf(const Catalogue &catalogue, const std::vector<const Film *> &films, Window window)
{
    json items = json::array();
    for (size_t i = window.start; i < films.size() && items.size() < window.limit; ++i)
        items.push_back(catalogue.filmSummary(*films[i]));
    return items;
}

// One top list: films of the genre and kind asked for, best first by `before`.
template<typename Before>
void addTopList(Service &service, const std::string &path, Before before, bool emptyIsRefusal)
{
    const Catalogue &catalogue = service.catalogue();
    // The ordering is captured by value because the handler runs long after addTopList has
    // returned.
    service.addSignedRoute(path, [&catalogue, before, emptyIsRefusal](const ApiRequest &request) {
        const std::string genre = request.param("genre_id");
        long long genreId = 0;
        const bool anyGenre = genre.empty();
        // Only an id that can't be parsed is refused here; a well-formed id that no film carries
        // just leaves the list empty.
        if (!anyGenre && !demo::parseId(genre, genreId))
            return protocol::refused("Unknown genre");
        std::vector<const Film *> films;
        for (const Film &film : catalogue.films()) {
            if (!kindMatches(film, request.param("type")))
                continue;
            if (!anyGenre
                && std::find(film.genres.begin(), film.genres.end(), genreId) == film.genres.end())
                continue;
            // Keeps the address of the catalogue's own film, so films() must refer to lasting
            // objects and not to a temporary list.
            films.push_back(&film);
        }
        // Films that tie keep their catalogue order, so pages requested one after another don't
        // shuffle them.
        std::stable_sort(films.begin(), films.end(), before);
        // The refusal below looks at the whole filtered list, not the page, so paging past the end
        // still answers ok with an empty array.
        const Window window = windowOf(request, 20);
        // The newest pages show their "No Result" placeholder on a refusal.
        if (films.empty() && emptyIsRefusal)
            return protocol::refused("No result");
        return protocol::ok(pageOf(catalogue, films, window));
    });
}

} // namespace

void addContentRoutes(Service &service)
{
    const Catalogue &catalogue = service.catalogue();
    demo::State &state = service.state();

    // The home screen: curated rows in display order.
    service.addCatalogueRoute("/content/discover", [&catalogue](Lang lang) {
        json rows = json::array();
        // Each id is dereferenced unchecked, so every discover row has to name an existing
        // collection.
        for (int id : catalogue.discoverRows())
            rows.push_back(catalogue.collectionRow(*catalogue.collection(id), lang));
        return protocol::ok(std::move(rows));
    });

    // Banner blocks, one per (page, section, type); an unknown triple still gets a stable block.
    service.addSignedRoute("/content/advertise", [&catalogue](const ApiRequest &request) {
        json items = json::array();
        for (const Banner &banner : catalogue.banners(
                 request.param("page"), request.param("section"), request.param("type")))
            items.push_back(catalogue.bannerItem(banner));
        return protocol::ok(items);
    });

    // A missing or unknown film is a refusal (code 3) so the client shows the message.
    service.addSignedRoute("/content/detail", [&catalogue, &state](const ApiRequest &request) {
        long long id = 0;
        const Film *film
            = demo::parseId(request.param("movie_id"), id) ? catalogue.film(id) : nullptr;
        if (!film)
            return protocol::refused("Film not found");
        // Passes false where the account routes pass true: a request without a user can continue,
        // which is why request.user is tested below. Coming after the film lookup, it lets an
        // unknown film be reported first.
        if (auto refusal = demo::checkUser(request, false))
            return *refusal;
        json data = catalogue.filmDetail(*film, request.lang(), request.user);
        data["total_comment"] = state.commentCount(film->id);
        // Anonymous callers get an answer without these fields.
        if (request.user) {
            const int userId = request.user->id;
            data["user_favourite"] = state.isFavourite(userId, film->id);
            data["notification"] = state.isRegistered(userId, film->id);
            // A rating of 0 means the user hasn't rated the film, and user_rate is then left out;
            // real marks start at 1.
            if (const int mark = state.rating(userId, film->id))
                data["user_rate"] = { { "mark", mark } };
        }
        return protocol::ok(data);
    });

    // Later year first, then higher id: 2023 with id 7, 2023 with id 4, 2022 with id 9. Like the
    // other orderings, it must return false for equal films, as std::stable_sort requires.
    const auto newest = [](const Film *a, const Film *b) {
        return a->year != b->year ? a->year > b->year : a->id > b->id;
    };
    addTopList(service, "/content/top_newest", newest, true);
    addTopList(
        service, "/content/top_download",
        [](const Film *a, const Film *b) { return a->downloads > b->downloads; }, false);
    // Compares the average mark first and uses the number of ratings only to break ties.
    addTopList(
        service, "/content/top_vote",
        [](const Film *a, const Film *b) {
            return a->markTenths != b->markTenths ? a->markTenths > b->markTenths
                                                  : a->totalRate > b->totalRate;
        },
        false);
    // The rate is stored as text and compared as a number, since "10.0" would sort below "9.5" as
    // text. std::stod throws on text that doesn't start with a number, so every film needs a
    // numeric rate.
    addTopList(
        service, "/content/top_imdb",
        [](const Film *a, const Film *b) {
            return std::stod(a->imdbRate) > std::stod(b->imdbRate);
        },
        false);

    service.addCatalogueRoute("/content/genres", [&catalogue](Lang) {
        json items = json::array();
        for (const Genre &genre : catalogue.genres())
            items.push_back(catalogue.genreItem(genre));
        return protocol::ok(std::move(items));
    });

    // A collection page: "unit" holds films; "list" holds one group with the films of
    // its sub-collections, or nothing once they are all sent.
    service.addSignedRoute("/content/collection", [&catalogue](const ApiRequest &request) {
        long long id = 0;
        const Collection *collection = demo::parseId(request.param("collection_id"), id)
            ? catalogue.collection(static_cast<int>(id))
            : nullptr;
        if (!collection)
            return protocol::refused("Collection not found");
        const Window window = windowOf(request, 18);
        std::vector<const Film *> films;
        // Keeps the first appearance of each film, so sub-collections {1, 2} and {2, 3} give 1, 2,
        // 3. The ids must exist in the catalogue, because pageOf dereferences the pointers.
        auto addFilms = [&](const std::vector<int> &ids) {
            for (int filmId : ids) {
                const Film *film = catalogue.film(filmId);
                if (std::find(films.begin(), films.end(), film) == films.end())
                    films.push_back(film);
            }
        };
        const std::string &name
            = request.lang() == Lang::Vi ? collection->nameVi : collection->nameEn;
        // Style 2 marks a collection made of other collections; the rest list their films
        // directly.
        if (collection->style != 2) {
            addFilms(collection->films);
            return protocol::ok({ { "type", "unit" },
                                  { "id", collection->id },
                                  { "name", name },
                                  { "contents", pageOf(catalogue, films, window) } });
        }
        for (int sub : collection->collections)
            addFilms(catalogue.collection(sub)->films);
        // The window runs over the merged films, not over each sub-collection, so one page can
        // span several of them.
        const json page = pageOf(catalogue, films, window);
        json groups = json::array();
        if (!page.empty())
            groups.push_back({ { "id", collection->id }, { "name", name }, { "contents", page } });
        return protocol::ok({ { "type", "list" },
                              { "id", collection->id },
                              { "name", name },
                              { "contents", groups } });
    });

    // Search by name in either language; the results sit in "items".
    service.addSignedRoute("/search", [&catalogue](const ApiRequest &request) {
        const std::string keyword = lowered(request.param("keyword"));
        std::vector<const Film *> films;
        // Without this test an empty keyword would match every film, as find reports an empty
        // string at position 0.
        if (!keyword.empty()) {
            for (const Film &film : catalogue.films()) {
                if (lowered(film.nameEn).find(keyword) != std::string::npos
                    || lowered(film.nameVi).find(keyword) != std::string::npos)
                    films.push_back(&film);
            }
        }
        json answer = protocol::ok(json::array());
        // The films sit beside "data" in the envelope, and "data" itself stays an empty array.
        answer["items"] = pageOf(catalogue, films, windowOf(request, 15));
        // Counts all matches before paging, so the client can tell whether more pages follow.
        answer["total"] = films.size();
        return answer;
    });

    // Every episode of a film in play order; "start" and "limit" only when sent.
    service.addSignedRoute("/content/episodes", [&catalogue](const ApiRequest &request) {
        long long id = 0;
        const Film *film
            = demo::parseId(request.param("movie_id"), id) ? catalogue.film(id) : nullptr;
        if (!film)
            return protocol::refused("Film not found");
        json all = json::array();
        // Flattens the seasons into one list, so start and limit count across season borders. With
        // seasons of 10 and 8 episodes, start 12 lands on the third episode of the second season.
        for (const Season &season : film->seasons) {
            for (const Episode &episode : season.episodes)
                all.push_back({ { "id", episode.id },
                                { "order", episode.order },
                                { "season", season.number },
                                { "duration", episode.seconds } });
        }
        const size_t start
            = static_cast<size_t>(std::max(0LL, demo::number(request.param("start"), 0)));
        // windowOf isn't used here: its cap of 100 and its default limit would cut long series
        // short. Without a limit everything from start on is sent, and a limit that is sent may go
        // up to 1000.
        const size_t limit = request.has("limit")
            ? static_cast<size_t>(std::clamp(demo::number(request.param("limit"), 1), 1LL, 1000LL))
            : all.size();
        json items = json::array();
        for (size_t i = start; i < all.size() && items.size() < limit; ++i)
            items.push_back(all[i]);
        return protocol::ok(items);
    });
}
