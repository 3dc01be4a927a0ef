#include "Service.h"

using nlohmann::json;

namespace {

// The current client: the demo's own version and build, so no update is offered.
json currentClient(const Catalogue &catalogue)
{
    return { { "version", "1.0" },
             { "build", 89 },
             { "force", false },
             { "content", "[update]A new version is available." },
             { "link", catalogue.address("/web/app") } };
}

} // namespace

void addVersionRoutes(Service &service)
{
    const Catalogue &catalogue = service.catalogue();

    service.addSignedRoute("/content/getnotifyupdate", [&catalogue](const ApiRequest &) {
        return protocol::ok(currentClient(catalogue));
    });

    service.addSignedRoute("/client/init", [&catalogue](const ApiRequest &) {
        return protocol::ok({ { "client", currentClient(catalogue) } });
    });
}
