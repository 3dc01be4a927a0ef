/*
 * Serves files below the media folder over HTTP, with byte ranges and cache headers, and acts out
 * the transfer faults that tests request. The route handler first takes the path's fault, answers
 * at once for modes that need no file, then resolves the path, settles the range and headers, and
 * leaves a content provider to read the file in pieces after the handler has returned. State
 * needed while sending therefore lives in shared pointers captured by the provider. Oversized
 * pictures are generated in memory and kept for reuse.
 */
#include "Media.h"

#include "Service.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <zlib.h>

namespace fs = std::filesystem;

namespace media {

// Decided by the last extension alone, and case matters: "a.MP4" falls through to
// application/octet-stream.
std::string contentType(const std::string &path)
{
    const std::string extension = fs::path(path).extension().string();
    if (extension == ".mp4" || extension == ".m4v")
        return "video/mp4";
    if (extension == ".m3u8")
        return "application/vnd.apple.mpegurl";
    if (extension == ".ts")
        return "video/mp2t";
    if (extension == ".srt")
        return "text/plain; charset=utf-8";
    if (extension == ".vtt")
        return "text/vtt; charset=utf-8";
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".json")
        return "application/json";
    if (extension == ".html")
        return "text/html; charset=utf-8";
    return "application/octet-stream";
}

namespace {

// What one send of a media answer carries: large, as a file server's sendfile does,
// so a client is woken per megabyte rather than per 64 KiB.
constexpr size_t kMediaPieceBytes = 1024 * 1024;

// Accepts digits only, so signs and blanks are refused. The cap of 18 digits keeps the value below
// the long long maximum of about 9.22e18, so stoll cannot throw for overflow. On failure value is
// unchanged.
bool parseNumber(const std::string &text, long long &value)
{
    if (text.empty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoll(text);
    return true;
}

} // namespace

// Writes range only when it returns Part, so the caller's default of the whole file survives the
// other results. For a size of 1000, "bytes=200-299" gives 200 to 299, "bytes=990-2000" gives 990
// to 999, and "bytes=1000-" is Unsatisfiable. Both ends are inclusive.
RangeResult parseRange(const std::string &header, long long size, ByteRange &range)
{
    const std::string unit = "bytes=";
    if (header.compare(0, unit.size(), unit) != 0)
        return RangeResult::Whole;
    const std::string value = header.substr(unit.size());
    const size_t dash = value.find('-');
    // A list of several ranges is answered with the whole file, so no multipart body is needed.
    if (dash == std::string::npos || value.find(',') != std::string::npos)
        return RangeResult::Whole;
    const std::string from = value.substr(0, dash);
    const std::string to = value.substr(dash + 1);
    long long first = 0;
    long long last = size - 1;
    if (from.empty()) {
        long long suffix = 0;
        if (!parseNumber(to, suffix))
            return RangeResult::Whole;
        if (suffix == 0 || size == 0)
            return RangeResult::Unsatisfiable;
        // A suffix counts from the end: "-100" of 1000 bytes starts at 900. One longer than the
        // file starts at 0.
        first = std::max(0LL, size - suffix);
    } else {
        if (!parseNumber(from, first) || (!to.empty() && !parseNumber(to, last)))
            return RangeResult::Whole;
        // Tested before the size check and the clamp, to tell a malformed range from one past the
        // end: for 1000 bytes, "2000-1500" is ignored while "2000-2500" is Unsatisfiable.
        if (!to.empty() && last < first)
            return RangeResult::Whole;
        if (first >= size)
            return RangeResult::Unsatisfiable;
        last = std::min(last, size - 1);
    }
    range = { first, last };
    return RangeResult::Part;
}

// Turns a request path into the real path of a regular file under root, or an empty string for
// anything else, including a file that does not exist.
std::string resolve(const std::string &root, const std::string &relative)
{
    if (root.empty() || relative.empty() || relative.front() == '/'
        || relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos)
        return {};
    // Compared part by part, so a name such as "a..b" is still accepted.
    for (const fs::path &part : fs::path(relative)) {
        if (part == "..")
            return {};
    }
    std::error_code error;
    // The base is made canonical too; otherwise a root reached through a link would never be a
    // prefix of the resolved target. The error_code overloads report a missing path without
    // throwing.
    const fs::path base = fs::canonical(root, error);
    if (error)
        return {};
    const fs::path target = fs::canonical(base / relative, error);
    if (error || !fs::is_regular_file(target, error))
        return {};
    // Links may still point elsewhere: the real path must stay under the folder.
    const std::string prefix = base.string() + "/";
    // The slash at the end of the prefix matters: without it, "/srv/media-old/x" would pass as
    // being under "/srv/media".
    const std::string resolved = target.string();
    if (resolved.compare(0, prefix.size(), prefix) != 0)
        return {};
    return resolved;
}

std::string httpDate(fs::file_time_type when)
{
    // File times may count from another epoch than system_clock, so the file's age against its own
    // clock's now is applied to the system clock's now.
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        when - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm utc {};
    // gmtime_r fills a local struct; plain gmtime shares one buffer between the worker threads.
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

namespace {

// PNG stores integers with the highest byte first: 8000 is 0x1F40 and becomes 00 00 1F 40.
void appendBigEndian(std::string &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// The length field covers the data alone, while the checksum covers the type and the data. Exactly
// four characters of type are read.
void appendPngChunk(std::string &out, const char *type, const std::string &data)
{
    appendBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out,
                    static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(typed.data()),
                                                static_cast<uInt>(typed.size()))));
}

// Builds a PNG of one solid colour. All rows are the same bytes, so a single row buffer is fed to
// the compressor repeatedly and the raw image never exists in memory. At 8000 by 8000 a row is
// 32001 bytes, about 256 MB in all, which deflate shrinks to a small fraction.
std::string makePicture(int width, int height)
{
    std::string header;
    appendBigEndian(header, static_cast<uint32_t>(width));
    appendBigEndian(header, static_cast<uint32_t>(height));
    header += std::string { 8, 6, 0, 0, 0 }; // 8-bit RGBA, deflate, no interlace
    // Every row filtered "Sub": its first pixel, then nothing but zero differences.
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4 + 1, 0);
    row[0] = 1;
    row[1] = 0x3c, row[2] = 0x46, row[3] = 0x50, row[4] = 0xff;
    z_stream stream {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string compressed;
    std::vector<unsigned char> out(1 << 16);
    // Runs one pass more than there are rows: the last has no input and only finishes the stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int status = Z_OK;
        // A full output buffer may mean that more is pending, so deflate is called again for the
        // same row. The final pass repeats until the stream reports its end, without which the
        // compressed data would be incomplete.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char *>(out.data()),
                              out.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    std::string png = "\x89PNG\r\n\x1a\n";
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", compressed);
    appendPngChunk(png, "IEND", {});
    return png;
}

} // namespace

// The lock is held while a picture is made, so simultaneous requests for one size generate it
// once, though other sizes wait as well. The returned reference stays valid because map nodes do
// not move and nothing is erased.
const std::string &bigPicture(int width, int height)
{
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::string> made;
    std::lock_guard lock(mutex);
    std::string &picture = made[{ width, height }];
    if (picture.empty())
        picture = makePicture(width, height);
    return picture;
}

} // namespace media

// The handler keeps a reference to service, which must outlive the route.
void addMediaRoutes(Service &service)
{
    service.get(R"(/media/(.*))", [&service](const httplib::Request &req, httplib::Response &res) {
        // Ranges are answered here (or ignored, for error answers), so httplib
        // must not cut the body a second time.
        const_cast<httplib::Request &>(req).ranges.clear();
        // Uses up one count of the fault even if the path later turns out to have no file.
        const std::optional<Fault> fault = service.faults().take(req.path);
        const std::string mode = fault ? fault->mode : std::string();
        // Answered before the path is resolved, so these faults also work on paths with no file
        // behind them.
        if (mode == "http404" || mode == "http500") {
            res.status = mode == "http404" ? 404 : 500;
            return res.set_content(mode == "http404" ? "not found" : "internal error",
                                   "text/plain");
        }
        if (mode == "drop")
            return Service::dropConnection(res);
        if (mode == "bigpicture") {
            // Whatever picture was asked for: small on the wire, huge once decoded.
            res.set_header("Cache-Control", "max-age=86400");
            return res.set_content(media::bigPicture(fault->width, fault->height), "image/png");
        }

        const std::string file = media::resolve(service.mediaDir(), req.matches[1]);
        if (file.empty()) {
            res.status = 404;
            return res.set_content("not found", "text/plain");
        }
        std::error_code error;
        const long long size = static_cast<long long>(fs::file_size(file, error));
        const std::string type = media::contentType(file);
        // An empty file must leave here: the default range below would otherwise run from 0 to -1.
        // Any Range header is ignored for it.
        if (error || size == 0) {
            res.status = error ? 404 : 200;
            return res.set_content("", type);
        }

        // A streaming server knows no length and so answers no range either.
        const bool honourRange = mode != "norange" && mode != "chunked" && mode != "close";
        // The whole file, unless parseRange narrows it.
        media::ByteRange range { 0, size - 1 };
        res.status = 200;
        // Pictures and media change only when regenerated: a day's freshness, and the
        // file's time for revalidation.
        res.set_header("Cache-Control", "max-age=86400");
        if (mode == "newvalidator") {
            // Another version of the file, by its validators; If-Range is not read.
            res.set_header("ETag", "\"demo-new-version\"");
            res.set_header("Last-Modified", "Wed, 01 Jan 2031 00:00:00 GMT");
        } else if (mode != "novalidator") {
            // Ordinary answers carry this date and no ETag; in "novalidator" mode neither is sent.
            res.set_header("Last-Modified", media::httpDate(fs::last_write_time(file, error)));
        }
        if (honourRange) {
            res.set_header("Accept-Ranges", "bytes");
            // Applies only to a resumed download: for "bytes=400-" the answer claims a total of
            // 400. A range starting at 0 goes on to the normal handling, where it is parsed again
            // with the same result.
            if (mode == "false416" && req.has_header("Range")
                && media::parseRange(req.get_header_value("Range"), size, range)
                    == media::RangeResult::Part
                && range.first > 0) {
                // A broken server: the part already sent is called the whole file.
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(range.first));
                return res.set_content("", "text/plain");
            }
            if (req.has_header("Range")) {
                switch (media::parseRange(req.get_header_value("Range"), size, range)) {
                case media::RangeResult::Whole:
                    break;
                case media::RangeResult::Part:
                    res.status = 206;
                    // For a 1000-byte file, "bytes=200-" is announced as "bytes 200-999/1000".
                    res.set_header("Content-Range",
                                   "bytes " + std::to_string(range.first) + "-"
                                       + std::to_string(range.last) + "/" + std::to_string(size));
                    break;
                case media::RangeResult::Unsatisfiable:
                    res.status = 416;
                    res.set_header("Content-Range", "bytes */" + std::to_string(size));
                    return res.set_content("", "text/plain");
                }
            }
        }

        // Both ends are inclusive, hence the 1: 200 to 299 is 100 bytes.
        const size_t length = static_cast<size_t>(range.last - range.first + 1);
        const bool stall = mode == "stall";
        // Counted from the start of this answer's body, not of the file: with a range starting at
        // 200 and a value of 50, the pause comes before file byte 250. A negative setting is
        // raised to 0 before the cast to an unsigned type.
        const size_t stallAt = stall ? static_cast<size_t>(std::max(0LL, fault->afterBytes)) : 0;
        const double stallSeconds = stall ? fault->seconds : 0;
        // Shared because the provider is stored in a std::function, which must be copyable, and a
        // stream is not. It also keeps the file open after the handler returns.
        auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
        auto stalled = std::make_shared<bool>(false);
        const long long first = range.first;
        if (mode == "chunked" || mode == "close") {
            // The whole file with no Content-Length: chunks, or the end of the connection,
            // frame the body.
            auto sent = std::make_shared<size_t>(0);
            // Ignores the offset it is given and keeps its own count of bytes sent, which also
            // tells it when to call done(), as httplib has no length to stop at.
            auto provider = [in, sent, first, length](size_t, httplib::DataSink &sink) {
                if (*sent >= length) {
                    sink.done();
                    return true;
                }
                const size_t chunk = std::min<size_t>(length - *sent, 64 * 1024);
                std::vector<char> buffer(chunk);
                in->seekg(first + static_cast<long long>(*sent));
                in->read(buffer.data(), static_cast<std::streamsize>(chunk));
                // A short read, for example when the file shrank during the transfer, aborts the
                // answer instead of sending buffer bytes that were never read.
                if (in->gcount() != static_cast<std::streamsize>(chunk))
                    return false;
                *sent += chunk;
                return sink.write(buffer.data(), chunk);
            };
            if (mode == "chunked")
                res.set_chunked_content_provider(type, provider);
            else
                res.set_content_provider(type, provider);
            return;
        }
        res.set_content_provider(
            length, type,
            [in, stalled, first, stall, stallAt, stallSeconds](size_t offset, size_t left,
                                                               httplib::DataSink &sink) {
                size_t chunk = std::min<size_t>(left, media::kMediaPieceBytes);
                // Pauses at most once per answer, and not at all if the stall point lies at or
                // beyond the body's end. The sleep occupies this connection's worker.
                if (stall && !*stalled) {
                    if (offset >= stallAt) {
                        // Everything before this point has gone out; now go quiet.
                        std::this_thread::sleep_for(std::chrono::duration<double>(stallSeconds));
                        *stalled = true;
                    } else {
                        // Shortens the piece so that it ends exactly at the stall point: with
                        // 1500000 bytes before the pause, the pieces are at most 1048576 and then
                        // 451424.
                        chunk = std::min(chunk, stallAt - offset);
                    }
                }
                std::vector<char> buffer(chunk);
                // The offset counts within the body, so the range start is added to reach the file
                // position.
                in->seekg(first + static_cast<long long>(offset));
                in->read(buffer.data(), static_cast<std::streamsize>(chunk));
                if (in->gcount() != static_cast<std::streamsize>(chunk))
                    return false;
                return sink.write(buffer.data(), chunk);
            });
    });
}
