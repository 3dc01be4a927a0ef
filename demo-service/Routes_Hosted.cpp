/*
 * Serves read-only queries over in-memory JSON tables that imitate a hosted backend, and accepts
 * analytics batches. One shared table store sits behind the read route, the test control that
 * swaps a table's rows and the reset hook, so a swap shows in the next read and lasts until reset.
 * A read passes the fault switch, then the key check, then a lookup by id or by filter. The store
 * locks its own mutex and hands out copies, so handlers work on results without holding the lock.
 */
#include "Service.h"

#include <mutex>

using nlohmann::json;

namespace {

// The hosted backend's classes; tests may replace a class's rows and reset restores them.
class HostedClasses
{
public:
    explicit HostedClasses(std::string origin)
        : m_origin(std::move(origin))
    {
        restore();
    }

    // Clears the whole map before seeding, so a class that a test added under a new name
    // disappears too, not just changes to the three seeded ones.
    void restore()
    {
        const std::string stamp = "2024-01-01T00:00:00.000Z";
        std::lock_guard lock(m_mutex);
        m_classes.clear();
        m_classes["SETTING"] = json::array({ {
            { "objectId", "Set7ing0001" },
            { "about_url", m_origin + "/web/about" },
            { "app_url", m_origin + "/web/app" },
            { "force_update", false },
            { "version_key", "version_1_0_build_1" },
            { "link_force_update", m_origin + "/web/app" },
            { "createdAt", stamp },
            { "updatedAt", stamp },
        } });
        m_classes["appconfig"] = json::array({ {
            { "objectId", "AppConf0089" },
            { "buildIndex", 89 },
            { "bg_login_url", m_origin + "/media/posters/login.jpg" },
            { "bg_login_url_ipad", m_origin + "/media/posters/login-ipad.jpg" },
            { "bg_login_url_ipad_land", m_origin + "/media/posters/login-ipad-land.jpg" },
            { "createdAt", stamp },
            { "updatedAt", stamp },
        } });
        m_classes["list_build_review"] = json::array({ {
            { "objectId", "Review00089" },
            { "buildIndex", 89 },
            { "review", false },
            { "createdAt", stamp },
            { "updatedAt", stamp },
        } });
    }

    // Creates the class if the name is new; otherwise the old rows are dropped, not merged. An
    // empty array leaves a class that answers with no rows.
    void replace(const std::string &name, json rows)
    {
        std::lock_guard lock(m_mutex);
        m_classes[name] = std::move(rows);
    }

    // Rows whose fields equal every entry of where (an object; empty matches all).
    json query(const std::string &name, const json &where)
    {
        std::lock_guard lock(m_mutex);
        json results = json::array();
        const auto found = m_classes.find(name);
        // An unknown class gives an empty array, just like a class without matching rows.
        if (found == m_classes.end())
            return results;
        for (const json &row : found->second) {
            bool match = true;
            for (const auto &[key, value] : where.items()) {
                // The contains check must come first: row is const, and operator[] on a const
                // object must not be given a missing key. Values compare as JSON, so
                // {"buildIndex": 89} finds the seeded appconfig row while {"buildIndex": "89"}
                // finds nothing.
                if (!row.contains(key) || row[key] != value) {
                    match = false;
                    break;
                }
            }
            if (match)
                results.push_back(row);
        }
        return results;
    }

    // Returns a copy of the first row with this id, or null if there is none. It must not lock
    // m_mutex itself, because query does and std::mutex is not recursive.
    json object(const std::string &name, const std::string &objectId)
    {
        for (const json &row : query(name, { { "objectId", objectId } }))
            return row;
        return nullptr;
    }

private:
    std::string m_origin;
    std::mutex m_mutex;
    std::map<std::string, json> m_classes;
};

bool hasHostedKeys(const httplib::Request &req, const Config &config)
{
    // A missing header reads as an empty string, so without the emptiness check an unset
    // application id would match a request that sends none.
    return !config.applicationId.empty()
        && req.get_header_value("X-Parse-Application-Id") == config.applicationId
        && req.get_header_value("X-Parse-REST-API-Key") == config.restKey;
}

} // namespace

void addHostedRoutes(Service &service)
{
    // The lambdas below hold shared ownership, which keeps the store alive after this function
    // returns.
    auto classes = std::make_shared<HostedClasses>(service.catalogue().origin());
    service.addResetHook([classes] { classes->restore(); });

    // REST reads: /parse/classes/<Class>[/<objectId>], also under the versioned "/parse/1/" prefix.
    service.get(R"(/parse(?:/1)?/classes/([A-Za-z0-9_]+)(?:/([A-Za-z0-9_]+))?)",
                [&service, classes](const httplib::Request &req, httplib::Response &res) {
                    // Runs before the key check, so a fault set by a test also reaches requests
                    // without valid keys.
                    if (service.applyJsonFault(req, res))
                        return;
                    if (!hasHostedKeys(req, service.config()))
                        return Service::sendJson(res, { { "error", "unauthorized" } }, 401);
                    const std::string name = req.matches[1];
                    // When the path has no id, the optional group converts to an empty string,
                    // which selects the filter query below.
                    const std::string objectId
                        = req.matches.size() > 2 ? std::string(req.matches[2]) : std::string();
                    if (!objectId.empty()) {
                        json row = classes->object(name, objectId);
                        if (row.is_null())
                            return Service::sendJson(
                                res, { { "code", 101 }, { "error", "Object not found." } }, 404);
                        return Service::sendJson(res, row);
                    }
                    json where = json::object();
                    if (req.has_param("where")) {
                        where = json::parse(req.get_param_value("where"), nullptr, false);
                        if (!where.is_object())
                            return Service::sendJson(
                                res, { { "code", 107 }, { "error", "invalid where" } }, 400);
                    }
                    Service::sendJson(res, { { "results", classes->query(name, where) } });
                });

    // Analytics collector: takes a batch of events; tests read it back with last-request.
    service.post("/collect", [&service](const httplib::Request &req, httplib::Response &res) {
        if (service.applyJsonFault(req, res))
            return;
        const json batch = json::parse(req.body, nullptr, false);
        // Rejects only text that is not JSON; the shape of the batch is not checked.
        if (batch.is_discarded())
            return Service::sendJson(res, { { "error", "bad batch" } }, 400);
        Service::sendJson(res, { { "ok", true } });
    });

    // Test control: POST {"class": "SETTING", "rows": [...]} replaces a class until reset.
    service.controlPost(
        "/__demo/hosted", [classes](const httplib::Request &req, httplib::Response &res) {
            const json body = json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("class") || !body["class"].is_string()
                || !body.contains("rows") || !body["rows"].is_array())
                return Service::sendJson(
                    res, { { "error", "expected {\"class\": text, \"rows\": array}" } }, 400);
            classes->replace(body["class"].get<std::string>(), body["rows"]);
            Service::sendJson(res, { { "ok", true } });
        });
}
