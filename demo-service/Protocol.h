#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The wire rules of the video service: form encoding, the request signature,
// the client header and the answer envelope.
namespace protocol {

using json = nlohmann::json;
// Decoded key/value pairs in the order they were sent (keys may repeat).
using Pairs = std::vector<std::pair<std::string, std::string>>;

// %XX becomes its byte; with plusIsSpace, '+' becomes ' ' (form and query encoding).
// A '%' not followed by two hex digits is kept as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace = true);
// "a=1&b=x+y" -> {{"a","1"},{"b","x y"}}; empty segments are skipped.
Pairs parseUrlEncoded(std::string_view text);
// The part of a request target after '?', empty when there is none.
std::string_view queryOf(std::string_view target);
// Last value of a key, or fallback.
std::string valueOf(const Pairs &pairs, std::string_view key, std::string fallback = {});
bool contains(const Pairs &pairs, std::string_view key);

// The largest request body any route takes, and the deepest nesting of a JSON
// body or form value (writing deeper values back would overflow the stack).
inline constexpr size_t kMaxBodyBytes = 1024 * 1024;
inline constexpr size_t kMaxNesting = 64;
// Whether brackets outside JSON strings nest deeper than limit.
bool isNestedDeeper(std::string_view text, size_t limit = kMaxNesting);

// UTF-8 lower-cased as the client lowers keys (Unicode, per code point).
std::string lowered(std::string_view text);

std::string md5Hex(std::string_view bytes);
// md5(pass phrase + the values of every field but "hash", ordered by the lowered
// key's UTF-8 bytes, ties by the key as sent): exactly the client's order, which
// tests hold both sides to with one fixed vector of non-ASCII keys.
std::string signature(const std::string &passPhrase, const Pairs &form);
// "<client id>-ios-<version>-<build digits>", version non-empty without '-'.
bool isValidClientHeader(std::string_view header, std::string_view clientId);

// Answer envelopes. Code 3 is the service's refusal: the client shows the message.
json ok(json data);
json refused(const std::string &message);
json answer(int code, const std::string &message);

} // namespace protocol
