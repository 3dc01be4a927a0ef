#include "Service.h"

#include <mutex>

using nlohmann::json;

namespace {

// The client description both version calls answer: the demo's own version and
// build (no update is offered) until a test announces another.
class AnnouncedClient
{
public:
    explicit AnnouncedClient(json standard)
        : m_standard(std::move(standard))
        , m_client(m_standard)
    {
    }
    json get()
    {
        std::lock_guard lock(m_mutex);
        return m_client;
    }
    void set(json client)
    {
        std::lock_guard lock(m_mutex);
        m_client = client.is_object() ? std::move(client) : m_standard;
    }

private:
    std::mutex m_mutex;
    json m_standard;
    json m_client;
};

} // namespace

void addVersionRoutes(Service &service)
{
    auto announced = std::make_shared<AnnouncedClient>(json {
        { "version", "1.0" },
        { "build", 89 },
        { "force", false },
        { "content", "[update]A new version is available." },
        { "link", service.catalogue().address("/web/app") },
    });
    service.addResetHook([announced] { announced->set(nullptr); });

    service.addSignedRoute("/content/getnotifyupdate", [announced](const ApiRequest &) {
        return protocol::ok(announced->get());
    });
    service.addSignedRoute("/client/init", [announced](const ApiRequest &) {
        return protocol::ok({ { "client", announced->get() } });
    });

    // Test control: POST {"client": {...}} announces that client description until
    // reset; {"client": null} restores the demo's own.
    service.controlPost(
        "/__demo/client", [announced](const httplib::Request &req, httplib::Response &res) {
            const json body = json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("client"))
                return Service::sendJson(
                    res, { { "error", "expected {\"client\": object or null}" } }, 400);
            announced->set(body["client"]);
            Service::sendJson(res, { { "ok", true } });
        });
}
