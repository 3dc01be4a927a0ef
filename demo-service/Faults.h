#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <string>

// A misbehaviour the tests ask for on one path (or on every path under a
// prefix, written "/media/hls/*").
struct Fault
{
    std::string mode;
    int remaining = -1; // requests left; -1 until reset
    double seconds = 0; // stall length
    long long afterBytes = 0; // media stall: bytes sent before the pause
    int code = 0; // mode "code": the answer's code
    int width = 8000; // mode "bigpicture": the picture served, in pixels
    int height = 8000;
};

class FaultTable
{
public:
    // Modes that apply to JSON answers and to media.
    static bool isKnownMode(const std::string &mode);

    void set(const std::string &path, Fault fault);
    void clear();
    // The fault for this path, counting one use; an exact path wins over a prefix.
    std::optional<Fault> take(const std::string &path);

private:
    std::mutex m_mutex;
    std::map<std::string, Fault> m_faults;
};

// The last request seen on each path, as the tests inspect it.
class RequestRecorder
{
public:
    void record(const std::string &path, nlohmann::json request);
    // The last request with "count" (requests on that path since the reset), or nothing.
    std::optional<nlohmann::json> last(const std::string &path);
    void clear();

private:
    std::mutex m_mutex;
    std::map<std::string, std::pair<nlohmann::json, int>> m_requests;
};
