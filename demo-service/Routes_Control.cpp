#include "Service.h"

using nlohmann::json;

// Test-only switches under /__demo/: faults, reset, a film's comment count and the last
// request of a path.
void addControlRoutes(Service &service)
{
    // {"path": "/content/discover", "mode": "http500", "count": 1, "seconds": 2,
    //  "after_bytes": 65536, "code": 99, "width": 8000, "height": 8000}; a path ending in
    // '*' covers every path under it.
    service.controlPost(
        "/__demo/fault", [&service](const httplib::Request &req, httplib::Response &res) {
            const json body = json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("path") || !body["path"].is_string()
                || !body.contains("mode") || !body["mode"].is_string())
                return Service::sendJson(
                    res, { { "error", "expected {\"path\": text, \"mode\": text}" } }, 400);
            Fault fault;
            fault.mode = body["mode"].get<std::string>();
            if (!FaultTable::isKnownMode(fault.mode))
                return Service::sendJson(res, { { "error", "unknown mode " + fault.mode } }, 400);
            const std::string path = body["path"].get<std::string>();
            if (path.empty() || path[0] != '/')
                return Service::sendJson(res, { { "error", "path must start with /" } }, 400);
            fault.remaining = body.value("count", -1);
            if (fault.remaining == 0)
                fault.remaining = -1;
            fault.seconds = body.value("seconds", 0.0);
            fault.afterBytes = body.value("after_bytes", 0LL);
            fault.code = body.value("code", 0);
            fault.width = body.value("width", fault.width);
            fault.height = body.value("height", fault.height);
            // The picture is made in memory: a bomb's size, not more.
            if (fault.width < 1 || fault.height < 1 || fault.width > 20000 || fault.height > 20000)
                return Service::sendJson(res, { { "error", "width and height: 1..20000" } }, 400);
            service.faults().set(path, fault);
            Service::sendJson(res, { { "ok", true } });
        });

    service.controlPost("/__demo/reset",
                        [&service](const httplib::Request &, httplib::Response &res) {
                            service.reset();
                            Service::sendJson(res, { { "ok", true } });
                        });

    // {"film": 1001, "count": 5000}: the film's comments become that many generated ones;
    // "replies": 10000 gives the newest that many replies, and "page": 30000 makes every
    // page hold up to that many new comments whatever the client's limit (a service
    // that ignores it).
    service.controlPost(
        "/__demo/comments", [&service](const httplib::Request &req, httplib::Response &res) {
            const json body = json::parse(req.body, nullptr, false);
            const auto integer = [&body](const char *key, long long fallback) {
                if (!body.is_object() || !body.contains(key))
                    return fallback;
                return body[key].is_number_integer() ? body[key].get<long long>() : -1LL;
            };
            const long long film = integer("film", -1);
            const long long count = integer("count", -1);
            const long long replies = integer("replies", 0);
            const long long page = integer("page", 0);
            const auto inRange = [](long long value) { return value >= 0 && value <= 100000; };
            if (film < 0 || film > 1000000000 || !inRange(count) || !inRange(replies)
                || !inRange(page)
                || !service.state().seedComments(static_cast<int>(film), static_cast<int>(count),
                                                 static_cast<int>(replies), static_cast<int>(page)))
                return Service::sendJson(res,
                                         { { "error",
                                             "expected {\"film\": a film id, \"count\": 0..100000, "
                                             "\"replies\" and \"page\": 0..100000}" } },
                                         400);
            Service::sendJson(res, { { "ok", true } });
        });

    service.controlGet("/__demo/last-request",
                       [&service](const httplib::Request &req, httplib::Response &res) {
                           const std::optional<json> request
                               = service.recorder().last(req.get_param_value("path"));
                           if (!request)
                               return Service::sendJson(res, json::object(), 404);
                           Service::sendJson(res, *request);
                       });
}
