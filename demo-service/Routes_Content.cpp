#include "Service.h"

#include <cstdlib>

using nlohmann::json;

namespace {

// Whole decimal ids only: "12abc" or "" name no film.
bool parseId(const std::string &text, long long &id)
{
    if (text.empty() || text.size() > 18)
        return false;
    char *end = nullptr;
    id = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}

} // namespace

void addContentRoutes(Service &service)
{
    const Catalogue &catalogue = service.catalogue();

    // The home screen: curated rows in display order.
    service.addSignedRoute("/content/discover", [&catalogue](const ApiRequest &request) {
        json rows = json::array();
        for (int id : catalogue.discoverRows())
            rows.push_back(catalogue.collectionRow(*catalogue.collection(id), request.lang()));
        return protocol::ok(rows);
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
    service.addSignedRoute("/content/detail", [&catalogue](const ApiRequest &request) {
        long long id = 0;
        const Film *film = parseId(request.param("movie_id"), id) ? catalogue.film(id) : nullptr;
        if (!film)
            return protocol::refused("Film not found");
        return protocol::ok(catalogue.filmDetail(*film, request.lang(), request.user));
    });
}
