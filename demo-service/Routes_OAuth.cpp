/*
 * Runs an authorisation-code sign-in with PKCE on two in-memory maps, pending codes and issued
 * tokens. The GET page checks the client and redirect, stores a code with all that the exchange
 * must match, and sends the browser back with it. The POST consumes that code, compares the form
 * with the stored values and issues a token, which oauthTokenUser later resolves to a demo user.
 * One mutex guards both maps, and a service reset empties them.
 */
#include "Service.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <mutex>

using nlohmann::json;

// The demo's OAuth 2.0 provider, standing in for both social sign-ins: an
// authorisation page that signs a fixed demo user in at once, and a token endpoint
// that checks the code, its client, its exact redirect and the PKCE verifier.
namespace {

// What the authorisation request said, kept until the token request has to repeat or prove it. The
// token form is not asked for a provider, so that comes from here too.
struct PendingCode
{
    std::string provider;
    std::string clientId;
    std::string redirectUri;
    // The S256 challenge as the client sent it: unpadded base64url text, compared directly with
    // the result of s256.
    std::string challenge;
    std::string user;
};

struct IssuedToken
{
    std::string provider;
    std::string clientId;
    std::string user;
};

// Shared by the handlers, which may run on different server threads, and by oauthTokenUser; hold
// the mutex for any access to either map.
struct OAuthBook
{
    std::mutex mutex;
    std::map<std::string, PendingCode> codes;
    std::map<std::string, IssuedToken> tokens;
};

OAuthBook &book()
{
    // A function-local static is built once, on first use, even when several threads arrive
    // together.
    static OAuthBook instance;
    return instance;
}

// Each provider signs its own demo user in.
std::string demoUserOf(const std::string &provider)
{
    return provider == "google" ? "minh" : "lan";
}

// Gives two hex digits per byte, so 16 bytes make a 32-character text; the byte 0xa7 becomes "a7".
std::string randomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), int(raw.size()));
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15; a signed char of 0x80 or more could give a
    // negative index.
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0f]);
    }
    return out;
}

// BASE64URL(SHA-256(verifier)) without padding (RFC 7636, S256).
std::string s256(const std::string &verifier)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
    // SHA-256 gives 32 bytes, which encode to 44 characters plus a terminating zero, so 64 is
    // enough. After the single '=' is removed, 43 characters remain.
    unsigned char encoded[64] = {};
    const int size = EVP_EncodeBlock(encoded, digest, int(length));
    std::string out(reinterpret_cast<char *>(encoded), size_t(size));
    for (char &c : out) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    return out;
}

// Only a loopback address with a port may receive a code.
bool isLoopbackRedirect(const std::string &uri)
{
    // The first matching prefix decides. After it, "8080" and "8080/cb" pass, while "/cb" has no
    // port and "8080x" continues with something other than a path, so both are refused.
    for (const char *prefix : { "http://127.0.0.1:", "http://localhost:" }) {
        const std::string start(prefix);
        if (uri.rfind(start, 0) != 0)
            continue;
        size_t i = start.size();
        const size_t digits = i;
        while (i < uri.size() && std::isdigit(static_cast<unsigned char>(uri[i])))
            ++i;
        // A '?' is refused because the authorisation route appends its own, and a '#' because
        // everything added after it would become part of the fragment instead of the query.
        return i > digits && (i == uri.size() || uri[i] == '/')
            && uri.find('#') == std::string::npos && uri.find('?') == std::string::npos;
    }
    return false;
}

// Percent-encodes every byte outside the unreserved set, so "4/ab" becomes "4%2Fab" and a state
// holding '&' or '=' cannot split the query.
std::string formEncode(const std::string &text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0f]);
        }
    }
    return out;
}

// Makes text fit for element content and double-quoted attributes; a single quote passes
// unchanged, so do not put the result in a single-quoted attribute.
std::string htmlEscape(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string providerOfClient(const Config &config, const std::string &clientId)
{
    for (const auto &[provider, client] : config.oauthClients) {
        // A configured client may have a secret but no id. Without the empty test, a request
        // lacking client_id would match such an entry.
        if (!client.id.empty() && client.id == clientId)
            return provider;
    }
    return {};
}

// The text passed in starts inside the open head, which lets the sign-in page add its refresh and
// title there before closing it.
void sendPage(httplib::Response &res, int status, const std::string &body)
{
    res.status = status;
    res.set_content("<!doctype html><html><head><meta charset=\"utf-8\">" + body + "</html>",
                    "text/html; charset=utf-8");
}

} // namespace

std::string oauthTokenUser(const std::string &provider, const std::string &token)
{
    OAuthBook &b = book();
    std::lock_guard lock(b.mutex);
    const auto it = b.tokens.find(token);
    // A token counts only for the provider that issued it; a token of the other provider gives the
    // same empty text as an unknown one.
    if (it == b.tokens.end() || it->second.provider != provider)
        return {};
    return it->second.user;
}

void addOAuthRoutes(Service &service)
{
    service.addResetHook([] {
        OAuthBook &b = book();
        std::lock_guard lock(b.mutex);
        b.codes.clear();
        b.tokens.clear();
    });

    // Authorisation: the page names the account and goes straight back to the app.
    service.get("/oauth2/auth", [&service](const httplib::Request &req, httplib::Response &res) {
        const std::string clientId = req.get_param_value("client_id");
        const std::string provider = providerOfClient(service.config(), clientId);
        const std::string redirect = req.get_param_value("redirect_uri");
        // Without a known client and a loopback redirect nothing may be sent back.
        if (provider.empty() || !isLoopbackRedirect(redirect))
            return sendPage(res, 400, "<body><p>Unknown client or redirect address.</p></body>");
        const std::string state = req.get_param_value("state");
        std::string back = redirect + "?";
        // From here on the redirect is accepted, so errors travel back to the client as query
        // parameters instead of being shown as a 400 page.
        if (req.get_param_value("response_type") != "code") {
            back += "error=unsupported_response_type";
        } else if (req.get_param_value("code_challenge").empty()
                   || req.get_param_value("code_challenge_method") != "S256") {
            back += "error=invalid_request";
        } else {
            // Codes hold a '/' like real ones, so clients must encode them.
            const std::string code = "4/" + randomHex(16);
            {
                OAuthBook &b = book();
                std::lock_guard lock(b.mutex);
                // The values follow the field order of PendingCode. The lock ends with this block,
                // before the page is built.
                b.codes[code] = { provider, clientId, redirect,
                                  req.get_param_value("code_challenge"), demoUserOf(provider) };
            }
            back += "code=" + formEncode(code);
        }
        // The client's state is returned with errors as well as with codes, so it can match either
        // answer to its request.
        if (!state.empty())
            back += "&state=" + formEncode(state);
        const std::string user = demoUserOf(provider);
        // Escaped once for both uses below; the '&' between code and state becomes "&amp;" in the
        // markup, and the browser turns it back.
        const std::string href = htmlEscape(back);
        sendPage(res, 200,
                 "<meta http-equiv=\"refresh\" content=\"0;url=" + href + "\">"
                     + "<title>Demo sign-in</title></head><body><p>Demo " + provider
                     + " sign-in: signing in as <b>" + user
                     + "</b>.</p><p><a id=\"continue\" href=\"" + href
                     + "\">Continue</a></p></body>");
    });

    // Token exchange: a code is good once, for its client, redirect and verifier.
    service.post("/oauth2/token", [&service](const httplib::Request &req, httplib::Response &res) {
        if (service.applyJsonFault(req, res))
            return;
        const protocol::Pairs form = protocol::parseUrlEncoded(req.body);
        const auto field = [&form](const char *key) { return protocol::valueOf(form, key); };
        if (field("grant_type") != "authorization_code")
            return Service::sendJson(res, { { "error", "unsupported_grant_type" } }, 400);
        // The code is copied out under the lock so that the comparisons below can run without it.
        PendingCode pending;
        {
            OAuthBook &b = book();
            std::lock_guard lock(b.mutex);
            const auto it = b.codes.find(field("code"));
            if (it == b.codes.end())
                return Service::sendJson(res, { { "error", "invalid_grant" } }, 400);
            pending = it->second;
            // Erased before anything is compared: a wrong client, redirect or verifier uses the
            // code up as well, and of two simultaneous exchanges just one finds it.
            b.codes.erase(it);
        }
        const auto client = service.config().oauthClients.find(pending.provider);
        // The secret is compared only when one is configured for the provider, so a client without
        // a secret relies on the verifier alone.
        if (field("client_id") != pending.clientId
            || (client != service.config().oauthClients.end() && !client->second.secret.empty()
                && field("client_secret") != client->second.secret))
            return Service::sendJson(res, { { "error", "invalid_client" } }, 401);
        if (field("redirect_uri") != pending.redirectUri
            || s256(field("code_verifier")) != pending.challenge)
            return Service::sendJson(res, { { "error", "invalid_grant" } }, 400);
        const std::string token
            = (pending.provider == "google" ? "ya29.demo-" : "EAAdemo") + randomHex(16);
        {
            // The mutex is not recursive; it can be taken again because the first lock ended with
            // its own block.
            OAuthBook &b = book();
            std::lock_guard lock(b.mutex);
            b.tokens[token] = { pending.provider, pending.clientId, pending.user };
        }
        Service::sendJson(
            res, { { "access_token", token }, { "expires_in", 3600 }, { "token_type", "Bearer" } });
    });
}
