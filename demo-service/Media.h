#pragma once

#include <filesystem>
#include <string>

// Serving files of the sample media folder.
namespace media {

std::string contentType(const std::string &path);

// An inclusive byte range of a file.
struct ByteRange
{
    long long first = 0;
    long long last = 0;
};
enum class RangeResult { Whole, Part, Unsatisfiable };

// One "bytes=N-", "bytes=N-M" or "bytes=-N" range against a file of size bytes.
// Anything else (several ranges, other units) serves the whole file, as HTTP allows.
RangeResult parseRange(const std::string &header, long long size, ByteRange &range);

// The regular file that relative names under root; empty when it is missing or
// would lie outside root ("..", absolute paths, links out of the folder).
std::string resolve(const std::string &root, const std::string &relative);

// A file time as HTTP writes dates ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string httpDate(std::filesystem::file_time_type when);

// A PNG of one colour, width by height pixels of 8-bit RGBA: a few hundred KiB that
// decode to 4 bytes a pixel (8000 by 8000: 265 KB for 244 MiB). Made once per size.
const std::string &bigPicture(int width, int height);

} // namespace media
