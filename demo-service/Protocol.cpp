/*
 * Reads the form text of a request, works out the request signature and wraps results in the
 * answer envelope. parseUrlEncoded splits raw text into pairs and decodes them, and signature
 * later orders those same pairs by their lowered keys and hashes the values. Nothing here keeps
 * state between calls, so results depend on the arguments alone.
 */
#include "Protocol.h"

#include <openssl/evp.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>

namespace protocol {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends nothing when the code point can't be encoded, because U8_APPEND then sets error.
void appendUtf8(std::string &out, UChar32 c)
{
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(bytes, length, U8_MAX_LENGTH, c, error);
    if (!error)
        out.append(bytes, static_cast<size_t>(length));
}

} // namespace

// The output can outgrow the input, so the reserve below is only a starting size: U+0130 takes two
// bytes and becomes three.
std::string lowered(std::string_view text)
{
    // Per code point with Unicode's simple mapping, and the one unconditional
    // special case (U+0130 becomes "i" + U+0307): what the client's lowering does.
    // Ill-formed bytes become U+FFFD, as the client would decode them.
    std::string out;
    out.reserve(text.size());
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (c == 0x130) {
            out += 'i';
            appendUtf8(out, 0x307);
        } else {
            appendUtf8(out, u_tolower(c));
        }
    }
    return out;
}

// Counts brackets without checking that they pair up, so malformed text passes through. With limit
// 1, "[[" is reported at the second bracket, while "[][]" never gets past depth 1.
bool isNestedDeeper(std::string_view text, size_t limit)
{
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" doesn't end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

std::string percentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: "%41" at the end still decodes to "A", while "%4"
        // is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

// Splits on '&' and the first '=' before decoding, so an encoded %26 or %3D stays part of its
// value. "a=b=c" gives a value of "b=c", and "a" alone gets an empty one.
Pairs parseUrlEncoded(std::string_view text)
{
    Pairs pairs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view segment = text.substr(start, end - start);
        if (!segment.empty()) {
            const size_t eq = segment.find('=');
            if (eq == std::string_view::npos)
                pairs.emplace_back(percentDecode(segment), std::string());
            else
                pairs.emplace_back(percentDecode(segment.substr(0, eq)),
                                   percentDecode(segment.substr(eq + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

// The result is a view into target, so it must not outlive the text behind target.
std::string_view queryOf(std::string_view target)
{
    const size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

std::string valueOf(const Pairs &pairs, std::string_view key, std::string fallback)
{
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return fallback;
}

// Tells a key sent with an empty value from one not sent, which valueOf with its default fallback
// can't.
bool contains(const Pairs &pairs, std::string_view key)
{
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto &p) { return p.first == key; });
}

std::string md5Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    // High half first, so byte 0x0a becomes "0a"; the 16 bytes of MD5 give 32 digits.
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 0x0f]);
    }
    return out;
}

std::string signature(const std::string &passPhrase, const Pairs &form)
{
    struct Entry
    {
        std::string sortKey;
        // Points into the caller's form, which has to stay unchanged while the entries are in use.
        const std::pair<std::string, std::string> *pair;
    };
    std::vector<Entry> entries;
    for (const auto &pair : form) {
        if (pair.first != "hash")
            entries.push_back({ lowered(pair.first), &pair });
    }
    // Stable, so a key sent twice keeps its values in the order sent. With pass phrase "p" and
    // fields b=2, A=1, the hashed text is "p12".
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return a.pair->first < b.pair->first;
    });
    std::string text = passPhrase;
    for (const Entry &entry : entries)
        text += entry.pair->second;
    return md5Hex(text);
}

bool isValidClientHeader(std::string_view header, std::string_view clientId)
{
    const std::string prefix = std::string(clientId) + "-ios-";
    if (clientId.empty() || header.substr(0, prefix.size()) != prefix)
        return false;
    // Only reached once the prefix has matched, so the start is within the header. For client id
    // "app", "app-ios-1.2-34" leaves "1.2-34" and build "34"; "app-ios-1-2-3" fails because its
    // build "2-3" holds a dash.
    const std::string_view rest = header.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0)
        return false;
    const std::string_view build = rest.substr(dash + 1);
    return !build.empty()
        && std::all_of(build.begin(), build.end(), [](char c) { return c >= '0' && c <= '9'; });
}

json ok(json data)
{
    return json { { "code", 0 }, { "message", "" }, { "data", std::move(data) } };
}

json refused(const std::string &message)
{
    return answer(3, message);
}

json answer(int code, const std::string &message)
{
    return json { { "code", code }, { "message", message } };
}

} // namespace protocol
