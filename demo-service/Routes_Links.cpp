#include "Service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

using nlohmann::json;

namespace {

struct EpisodeRef
{
    const Film *film = nullptr;
    const Season *season = nullptr;
    const Episode *episode = nullptr;
};

EpisodeRef findEpisode(const Catalogue &catalogue, long long episodeId)
{
    const Film *film = catalogue.film(episodeId / 10000);
    if (!film)
        return {};
    for (const Season &season : film->seasons) {
        for (const Episode &episode : season.episodes) {
            if (episode.id == episodeId)
                return { film, &season, &episode };
        }
    }
    return {};
}

enum class LinkKind { File, Hls, CloudPage, NoAddress, Dead };

// Episodic films: episode 2 of a season streams over HLS, episode 3 lives on the
// cloud video host. Single films: ids ending in 3 stream over HLS, in 4 the cloud;
// ids ending in 05 (1005, 1025, ...) answer without "download", ids ending in 15
// (1015, 1035, ...) give an address whose media never loads.
LinkKind linkKind(const EpisodeRef &ref)
{
    if (ref.film->kind == FilmKind::Movie) {
        const int last = ref.film->id % 10;
        if (ref.film->id % 20 == 5)
            return LinkKind::NoAddress;
        if (ref.film->id % 20 == 15)
            return LinkKind::Dead;
        return last == 3 ? LinkKind::Hls : last == 4 ? LinkKind::CloudPage : LinkKind::File;
    }
    return ref.episode->order == 2 ? LinkKind::Hls
        : ref.episode->order == 3  ? LinkKind::CloudPage
                                   : LinkKind::File;
}

json subtitleList(const Catalogue &catalogue, bool present, const std::string &file,
                  const std::string &name)
{
    if (!present)
        return json::array();
    return json::array(
        { { { "url", catalogue.address("/media/subs/" + file) }, { "name", name } } });
}

// Where the files of download links are served: the demo's own media until a
// test (a benchmark against another server) names another loopback folder.
class DownloadMediaHost
{
public:
    std::string address(const Catalogue &catalogue, const std::string &file)
    {
        std::lock_guard lock(m_mutex);
        return m_prefix.empty() ? catalogue.address("/media/" + file) : m_prefix + file;
    }
    void set(std::string prefix)
    {
        std::lock_guard lock(m_mutex);
        m_prefix = std::move(prefix);
    }

private:
    std::mutex m_mutex;
    std::string m_prefix;
};

} // namespace

void addLinkRoutes(Service &service)
{
    const Catalogue &catalogue = service.catalogue();
    auto media = std::make_shared<DownloadMediaHost>();
    service.addResetHook([media] { media->set({}); });

    // Test control: POST {"media": "http://127.0.0.1:<port>/"} serves the files of
    // download links from there until reset; {"media": null} restores the demo's own.
    service.controlPost(
        "/__demo/download-media", [media](const httplib::Request &req, httplib::Response &res) {
            const json body = json::parse(req.body, nullptr, false);
            const json prefix = body.is_object() ? body.value("media", json()) : json();
            const std::string loopback = "http://127.0.0.1:";
            if (prefix.is_null())
                media->set({});
            else if (prefix.is_string() && prefix.get<std::string>().rfind(loopback, 0) == 0
                     && prefix.get<std::string>().back() == '/')
                media->set(prefix.get<std::string>());
            else
                return Service::sendJson(
                    res, { { "error", "expected {\"media\": \"http://127.0.0.1:<port>/\"}" } },
                    400);
            Service::sendJson(res, { { "ok", true } });
        });

    // The links of one episode under "data": what to play or download, the other
    // servers, the subtitles and, for the cloud video host, the cookie token.
    service.addSignedRoute("/content/download", [&catalogue, media](const ApiRequest &request) {
        long long filmId = 0;
        const Film *film
            = demo::parseId(request.param("movie_id"), filmId) ? catalogue.film(filmId) : nullptr;
        if (!film)
            return protocol::refused("Film not found");
        EpisodeRef ref;
        long long episodeId = 0;
        if (request.has("episode_id")) {
            if (demo::parseId(request.param("episode_id"), episodeId))
                ref = findEpisode(catalogue, episodeId);
        } else if (film->episodeCount() == 1) {
            ref = { film, &film->seasons.front(), &film->seasons.front().episodes.front() };
        }
        if (!ref.episode || ref.film != film)
            return protocol::refused("Episode not found");
        const std::string type = request.param("type");
        if (type != "view" && type != "download")
            return protocol::refused("Unknown link type");
        // Watching needs a signed-in user (a valid access token).
        if (type == "view" && !request.user)
            return protocol::refused("Please log in");
        const std::string server = request.param("server", "1");
        if (server != "1" && server != "2")
            return protocol::refused("Server not available");

        json data = {
            { "servers",
              json::array({ { { "id", "1" }, { "name", "Server 1" } },
                            { { "id", "2" }, { "name", "Server 2" } } }) },
            { "token", "" },
            { "vietnamese_subtitle",
              subtitleList(catalogue, film->vietnameseSubtitle, "sample.vi.srt", "Tiếng Việt") },
            { "english_subtitle",
              subtitleList(catalogue, film->englishSubtitle, "sample.en.srt", "English") },
        };
        LinkKind kind = linkKind(ref);
        if (kind == LinkKind::Hls && type == "download")
            kind = LinkKind::File; // a playlist cannot be downloaded as one file
        const std::string id = std::to_string(ref.episode->id);
        switch (kind) {
        case LinkKind::File: {
            if (film->kind != FilmKind::Movie)
                data["type"] = "mp4"; // single films go without a type
            const auto file = [&](const std::string &name) {
                return type == "download" ? media->address(catalogue, name)
                                          : catalogue.address("/media/" + name);
            };
            if (server == "2")
                data["download"]
                    = json::array({ { { "url", file("sample-720p.mp4") }, { "quality", "720" } } });
            else
                data["download"]
                    = json::array({ { { "url", file("sample.mp4") }, { "quality", "360" } },
                                    { { "url", file("sample-720p.mp4") }, { "quality", "720" } } });
            break;
        }
        case LinkKind::Hls:
            data["type"] = "hls";
            data["download"]
                = json::array({ { { "url", catalogue.address("/media/hls/index.m3u8") },
                                  { "quality", "Auto" } } });
            break;
        case LinkKind::NoAddress:
            break; // no "download" at all
        case LinkKind::Dead:
            data["download"]
                = json::array({ { { "url", catalogue.address("/stream/dead/" + id + ".mp4") },
                                  { "quality", "360" } } });
            break;
        case LinkKind::CloudPage:
            data["type"] = "drive.google";
            data["token"] = "DRIVE_STREAM=" + protocol::md5Hex(id).substr(0, 16);
            data["download"]
                = json::array({ { { "url", catalogue.address("/cloud/video?docid=" + id) },
                                  { "quality", "Auto" } } });
            break;
        }
        return protocol::ok(data);
    });

    // Broken-link reports: accepted and recorded, nothing else.
    service.addSignedRoute("/content/report_error", [](const ApiRequest &request) {
        if (request.param("description").empty())
            return protocol::refused("Empty report");
        return protocol::ok(json::object());
    });

    // A page of the cloud video host: its stream map sits between the markers
    // `fmt_stream_map",` and `,["fmt_list`, addresses written with \u0026 escapes.
    service.get("/cloud/video", [&service](const httplib::Request &req, httplib::Response &res) {
        if (service.applyJsonFault(req, res))
            return;
        long long episodeId = 0;
        if (!demo::parseId(req.get_param_value("docid"), episodeId)
            || !findEpisode(service.catalogue(), episodeId).episode) {
            res.status = 404;
            res.set_content("<html><body>Not found</body></html>", "text/html");
            return;
        }
        const std::string id = std::to_string(episodeId);
        auto stream = [&service, &id](const char *itag, const char *file) {
            return std::string(itag) + "|" + service.catalogue().address("/media/") + file
                + "?itag=" + itag + "\\u0026docid=" + id;
        };
        const std::string page = "<html><head><title>Video " + id
            + "</title></head><body><div id=\"player\"></div><script>var ytplayer = {\"args\":{"
              "[\"fmt_stream_map\",\""
            + stream("22", "sample-720p.mp4") + "," + stream("18", "sample.mp4") + ","
            + stream("137", "sample-720p.mp4")
            + "\"],[\"fmt_list\",\"22/1280x720,18/640x360,137/1920x1080\"]}};</script></body></"
              "html>";
        res.set_content(page, "text/html; charset=utf-8");
    });

    // The video site's stream information of a trailer, by video id. Ids starting
    // "live" have a live stream only, "gone" none (with the site's reason),
    // "unsafe" a mix of addresses a client must not follow and one it may,
    // "hostile" only addresses a client must not follow.
    service.get(
        "/video-site/info", [&service](const httplib::Request &req, httplib::Response &res) {
            if (service.applyJsonFault(req, res))
                return;
            const std::string id = req.get_param_value("video_id");
            const bool plain = !id.empty() && id.size() <= 64
                && std::all_of(id.begin(), id.end(), [](unsigned char c) {
                       return std::isalnum(c) || c == '_' || c == '-';
                   });
            if (!plain)
                return Service::sendJson(res, { { "error", "No such video" } }, 404);
            const Catalogue &catalogue = service.catalogue();
            const auto startsWith = [&id](const char *prefix) { return id.rfind(prefix, 0) == 0; };
            const json info = { { "title", "Trailer " + id }, { "length_seconds", 10 } };
            if (startsWith("gone"))
                return Service::sendJson(res, { { "error", "This video is unavailable" } });
            if (startsWith("live"))
                return Service::sendJson(res,
                                         { { "live", catalogue.address("/media/hls/index.m3u8") },
                                           { "moreInfo", info } });
            if (startsWith("hostile"))
                return Service::sendJson(res,
                                         { { "hd720", "file:///etc/passwd" },
                                           { "h360p", "javascript:alert(1)" },
                                           { "live", "data:text/plain,x" },
                                           { "thumbnail", "file:///etc/hostname" } });
            if (startsWith("unsafe"))
                return Service::sendJson(res,
                                         { { "hd720", "file:///etc/passwd" },
                                           { "h480p", 480 },
                                           { "h360p", catalogue.address("/media/sample.mp4") },
                                           { "h240p", "ftp://127.0.0.1/x.mp4" },
                                           { "thumbnail", "javascript:alert(1)" },
                                           { "moreInfo", "not an object" } });
            Service::sendJson(res,
                              { { "thumbnail", catalogue.address("/media/posters/banner-01.jpg") },
                                { "hd720", catalogue.address("/media/sample-720p.mp4") },
                                { "h360p", catalogue.address("/media/sample.mp4") },
                                { "moreInfo", info } });
        });

    // A dead link: the answer starts and no byte of media ever follows (the
    // connection ends after a minute, or when the client goes).
    service.get(R"(/stream/dead/(\d+)\.mp4)", [](const httplib::Request &, httplib::Response &res) {
        const auto started = std::chrono::steady_clock::now();
        res.set_chunked_content_provider("video/mp4", [started](size_t, httplib::DataSink &sink) {
            if (!sink.is_writable()
                || std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return true;
        });
    });

    // The web pages the remote settings and banners point at (about, store, promotion).
    service.get(R"(/web/(about|app|promo))",
                [](const httplib::Request &req, httplib::Response &res) {
                    const std::string name = req.matches[1];
                    // A script a reader never runs, and pictures: the about page's own
                    // (relative), one on a closed port and a local file, which a reader
                    // never reads; the about page links to the app page.
                    const std::string extra = name == "about"
                        ? "<p><img src=\"/media/posters/banner-01.jpg\" width=\"240\"></p>"
                          "<p><a href=\"/web/app\">app</a></p>"
                          "<img src=\"file:///etc/hostname\">"
                        : "";
                    res.set_content("<html><head><title>" + name
                                        + "</title><script>document."
                                          "write('SCRIPT RAN')</script></head><body><h1>"
                                        + name + "</h1>" + extra
                                        + "<img src=\"http://127.0.0.1:9/x.png\">"
                                          "</body></html>",
                                    "text/html; charset=utf-8");
                });
}
