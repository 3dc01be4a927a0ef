/*
 * Keeps push installations and reported application opens in memory and serves them through two
 * keyed POST routes and a test GET. Both POST handlers apply a forced fault first, then check the
 * keys, then the body, and only then touch the store. The handlers and the reset hook share one
 * PushInstallations, which takes its own lock in each public method, so callers need none.
 */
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
        // Held across both search and insertion, so two simultaneous requests with the same token
        // cannot create two rows.
        std::lock_guard lock(m_mutex);
        // The caller must have checked that deviceToken exists and is a string; the install route
        // does so before calling.
        const std::string token = fields["deviceToken"].get<std::string>();
        const std::string stamp = now();
        for (json &row : m_rows) {
            if (row["deviceToken"] == token) {
                // Merges instead of replacing: sent keys overwrite the stored ones and keys left
                // out keep their values. The stamp is set afterwards so that it wins over a sent
                // "updatedAt".
                for (const auto &[key, value] : fields.items())
                    row[key] = value;
                row["updatedAt"] = stamp;
                return { row, false };
            }
        }
        json row = fields;
        // The size is read before the row is added, so the first is Inst1000 and the second
        // Inst1001. Ids stay distinct because rows are never removed singly; after clear the
        // numbering starts again.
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

    // Returns copies made under the lock, so the caller can serialise them while other requests go
    // on changing the store.
    json snapshot()
    {
        std::lock_guard lock(m_mutex);
        return { { "results", m_rows }, { "app_opened", m_opens } };
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        // Reset to empty arrays, not null, so a snapshot still shows [] for both lists.
        m_rows = json::array();
        m_opens = json::array();
    }

private:
    // Milliseconds since the system clock's epoch, as decimal text.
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

bool pushRequestHasHostedKeys(const httplib::Request &req, const Config &config)
{
    // A header that was not sent reads as empty text, so without this test an unconfigured
    // application id would match a request with no id at all.
    return !config.applicationId.empty()
        && req.get_header_value("X-Parse-Application-Id") == config.applicationId
        && req.get_header_value("X-Parse-REST-API-Key") == config.restKey;
}

} // namespace

void addPushRoutes(Service &service)
{
    // Shared ownership keeps the store alive for as long as the lambdas that hold it, well after
    // this function has returned.
    auto installations = std::make_shared<PushInstallations>();
    service.addResetHook([installations] { installations->clear(); });

    // Creates or updates the installation with that "deviceToken".
    service.post(R"(/parse(?:/1)?/installations)",
                 [&service, installations](const httplib::Request &req, httplib::Response &res) {
                     if (service.applyJsonFault(req, res))
                         return;
                     if (!pushRequestHasHostedKeys(req, service.config()))
                         return Service::sendJson(res, { { "error", "unauthorized" } }, 401);
                     const json fields = json::parse(req.body, nullptr, false);
                     // The tests build on each other: contains needs an object, and
                     // get<std::string> would throw on another type. Broken JSON fails the first
                     // one, as the parse does not throw.
                     if (!fields.is_object() || !fields.contains("deviceToken")
                         || !fields["deviceToken"].is_string()
                         || fields["deviceToken"].get<std::string>().empty())
                         return Service::sendJson(
                             res, { { "code", 135 }, { "error", "deviceToken is required" } }, 400);
                     const auto [row, created] = installations->upsert(fields);
                     // A new row answers 201 with "createdAt", an existing one 200 with
                     // "updatedAt"; the objectId is the same across updates unless the client
                     // sends its own.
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
                     // Any JSON object is accepted, even an empty one; no field is required,
                     // unlike for an installation.
                     if (!event.is_object())
                         return Service::sendJson(res, { { "error", "expected an object" } }, 400);
                     installations->addOpen(std::move(event));
                     Service::sendJson(res, json::object());
                 });

    // Test control: GET the installations and application opens.
    service.controlGet("/__demo/installations",
                       [installations](const httplib::Request &, httplib::Response &res) {
                           // Control routes skip the request recorder, so reading this does not
                           // add to what a test finds recorded.
                           Service::sendJson(res, installations->snapshot());
                       });
}
