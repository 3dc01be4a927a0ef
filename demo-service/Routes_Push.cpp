#include "Service.h"

#include <chrono>
#include <mutex>

using nlohmann::json;

namespace {

// The hosted backend's push installations, found by device token, and the
// application opens reported to it; both cleared by reset.
class PushInstallations
{
public:
    // The stored record and whether it is new.
    std::pair<json, bool> upsert(const json &fields)
    {
        std::lock_guard lock(m_mutex);
        const std::string token = fields["deviceToken"].get<std::string>();
        const std::string stamp = now();
        for (json &row : m_rows) {
            if (row["deviceToken"] == token) {
                for (const auto &[key, value] : fields.items())
                    row[key] = value;
                row["updatedAt"] = stamp;
                return { row, false };
            }
        }
        json row = fields;
        row["objectId"] = "Inst" + std::to_string(1000 + m_rows.size());
        row["createdAt"] = stamp;
        row["updatedAt"] = stamp;
        m_rows.push_back(row);
        return { row, true };
    }

    void addOpen(json event)
    {
        std::lock_guard lock(m_mutex);
        m_opens.push_back(std::move(event));
    }

    json snapshot()
    {
        std::lock_guard lock(m_mutex);
        return { { "results", m_rows }, { "app_opened", m_opens } };
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_rows = json::array();
        m_opens = json::array();
    }

private:
    static std::string now()
    {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        return std::to_string(ms);
    }

    std::mutex m_mutex;
    json m_rows = json::array();
    json m_opens = json::array();
};

// The client description both version calls answer; tests may announce another.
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

bool pushRequestHasHostedKeys(const httplib::Request &req, const Config &config)
{
    return !config.applicationId.empty()
        && req.get_header_value("X-Parse-Application-Id") == config.applicationId
        && req.get_header_value("X-Parse-REST-API-Key") == config.restKey;
}

} // namespace

// Registered after the version routes: it takes over "/client/init" and
// "/content/getnotifyupdate" so a test can announce another version.
void addPushRoutes(Service &service)
{
    auto installations = std::make_shared<PushInstallations>();
    // The demo's own client, the same as the version routes answer: no update.
    auto announced = std::make_shared<AnnouncedClient>(json {
        { "version", "1.0" },
        { "build", 89 },
        { "force", false },
        { "content", "[update]A new version is available." },
        { "link", service.catalogue().address("/web/app") },
    });
    service.addResetHook([installations, announced] {
        installations->clear();
        announced->set(nullptr);
    });

    // Creates or updates the installation with that "deviceToken".
    service.post(R"(/parse(?:/1)?/installations)",
                 [&service, installations](const httplib::Request &req, httplib::Response &res) {
                     if (service.applyJsonFault(req, res))
                         return;
                     if (!pushRequestHasHostedKeys(req, service.config()))
                         return Service::sendJson(res, { { "error", "unauthorized" } }, 401);
                     const json fields = json::parse(req.body, nullptr, false);
                     if (!fields.is_object() || !fields.contains("deviceToken")
                         || !fields["deviceToken"].is_string()
                         || fields["deviceToken"].get<std::string>().empty())
                         return Service::sendJson(
                             res, { { "code", 135 }, { "error", "deviceToken is required" } },
                             400);
                     const auto [row, created] = installations->upsert(fields);
                     Service::sendJson(res,
                                       { { "objectId", row["objectId"] },
                                         { created ? "createdAt" : "updatedAt",
                                           row[created ? "createdAt" : "updatedAt"] } },
                                       created ? 201 : 200);
                 });

    service.post(R"(/parse(?:/1)?/events/AppOpened)",
                 [&service, installations](const httplib::Request &req, httplib::Response &res) {
                     if (service.applyJsonFault(req, res))
                         return;
                     if (!pushRequestHasHostedKeys(req, service.config()))
                         return Service::sendJson(res, { { "error", "unauthorized" } }, 401);
                     json event = json::parse(req.body, nullptr, false);
                     if (!event.is_object())
                         return Service::sendJson(res, { { "error", "expected an object" } }, 400);
                     installations->addOpen(std::move(event));
                     Service::sendJson(res, json::object());
                 });

    service.addSignedRoute("/content/getnotifyupdate", [announced](const ApiRequest &) {
        return protocol::ok(announced->get());
    });
    service.addSignedRoute("/client/init", [announced](const ApiRequest &) {
        return protocol::ok({ { "client", announced->get() } });
    });

    // Test control: GET the installations and application opens.
    service.controlGet("/__demo/installations",
                       [installations](const httplib::Request &, httplib::Response &res) {
                           Service::sendJson(res, installations->snapshot());
                       });
    // Test control: POST {"client": {...}} announces that client description until
    // reset; {"client": null} restores the demo's own.
    service.controlPost("/__demo/client",
                        [announced](const httplib::Request &req, httplib::Response &res) {
                            const json body = json::parse(req.body, nullptr, false);
                            if (!body.is_object() || !body.contains("client"))
                                return Service::sendJson(
                                    res, { { "error", "expected {\"client\": object or null}" } },
                                    400);
                            announced->set(body["client"]);
                            Service::sendJson(res, { { "ok", true } });
                        });
}
