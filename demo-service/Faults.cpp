/*
 * Two tables keyed by request path, each behind its own mutex because requests arrive on several
 * worker threads. FaultTable holds the misbehaviours to inject: set() stores or replaces one, and
 * take() looks it up and uses up its counter in the same locked step, so two simultaneous requests
 * cannot both spend the last use. RequestRecorder keeps the newest request per path with a running
 * count. Both hand out copies, so callers never hold references into the maps.
 */
#include "Faults.h"

#include <array>

bool FaultTable::isKnownMode(const std::string &mode)
{
    static const std::array<const char *, 19> modes = { "http500",
                                                        "http404",
                                                        "notjson",
                                                        "codenull",
                                                        "nocode_statusfalse",
                                                        "nocode_statustrue",
                                                        "statusnull",
                                                        "array",
                                                        "empty",
                                                        "code",
                                                        "stall",
                                                        "drop",
                                                        "norange",
                                                        "newvalidator",
                                                        "novalidator",
                                                        "false416",
                                                        "chunked",
                                                        "close",
                                                        "bigpicture" };
    for (const char *known : modes) {
        if (mode == known)
            return true;
    }
    return false;
}

void FaultTable::set(const std::string &path, Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_faults[path] = std::move(fault);
}

void FaultTable::clear()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

// An exact key is tried first. Failing that, the whole map is scanned for keys ending in '*' and
// the longest matching prefix wins. A lone "*" is too short to count as a prefix.
std::optional<Fault> FaultTable::take(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    auto found = m_faults.find(path);
    if (found == m_faults.end()) {
        size_t longest = 0;
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
            const std::string &key = it->first;
            if (key.size() < 2 || key.back() != '*')
                continue;
            const size_t stem = key.size() - 1;
            if (path.compare(0, stem, key, 0, stem) == 0 && stem > longest) {
                longest = stem;
                found = it;
            }
        }
    }
    if (found == m_faults.end())
        return std::nullopt;
    // Copied before the counter changes, because the erase below destroys the entry.
    Fault fault = found->second;
    // Only positive counters run down: 2 becomes 1, then the next use erases the entry. With -1
    // the fault stays until it is replaced or cleared. A prefix entry has one counter shared by
    // all paths under it.
    if (found->second.remaining > 0 && --found->second.remaining == 0)
        m_faults.erase(found);
    return fault;
}

void RequestRecorder::record(const std::string &path, nlohmann::json request)
{
    // Every request passes here: the lock is held for a swap only, and the request
    // it replaces is freed after it.
    std::lock_guard lock(m_mutex);
    // A path's first request creates its entry with a null request and a count of 0.
    auto &entry = m_requests[path];
    std::swap(entry.first, request);
    ++entry.second;
}

std::optional<nlohmann::json> RequestRecorder::last(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_requests.find(path);
    if (found == m_requests.end())
        return std::nullopt;
    nlohmann::json request = found->second.first;
    // Written into the copy, replacing any "count" the request had. The recorded value must be an
    // object or null, as a string key on another JSON type throws.
    request["count"] = found->second.second;
    return request;
}

void RequestRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}
