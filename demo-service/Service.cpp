#include "Service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

using nlohmann::json;

namespace {

std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

json pairsObject(const protocol::Pairs &pairs)
{
    json object = json::object();
    for (const auto &[key, value] : pairs)
        object[key] = value;
    return object;
}

// The envelope's refusal, for requests turned away before any route sees them.
void refuse(httplib::Response &res, int status, const std::string &message)
{
    Service::sendJson(res, protocol::answer(status, message), status);
}

bool isFormBody(const httplib::Request &req)
{
    return req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

// A JSON body, or a form value holding JSON, nested deeper than the limit.
bool isNestedTooDeep(const httplib::Request &req)
{
    if (!isFormBody(req))
        return protocol::isNestedDeeper(req.body);
    const protocol::Pairs form = protocol::parseUrlEncoded(req.body);
    return std::any_of(form.begin(), form.end(),
                       [](const auto &pair) { return protocol::isNestedDeeper(pair.second); });
}

// Reads the body into req (form fields into its params too). False after the
// refusal was written: too large, unreadable or nested too deep.
bool readBody(const httplib::Request &req, httplib::Response &res,
              const httplib::ContentReader &reader)
{
    auto &request = const_cast<httplib::Request &>(req);
    request.body.clear();
    bool tooLarge = false;
    const auto receive = [&](const char *data, size_t size) {
        if (request.body.size() + size > protocol::kMaxBodyBytes) {
            tooLarge = true;
            return false;
        }
        request.body.append(data, size);
        return true;
    };
    bool read;
    if (req.is_multipart_form_data()) {
        auto part = request.files.end();
        read = reader(
            [&](const httplib::MultipartFormData &file) {
                part = request.files.emplace(file.name, file);
                return true;
            },
            [&](const char *data, size_t size) {
                if (part == request.files.end() || !receive(data, size))
                    return false;
                part->second.content.append(data, size);
                return true;
            });
        request.body.clear();
    } else {
        read = reader(receive);
    }
    if (!read) {
        // httplib skips a declared length over the limit and says 413; a body cut
        // off here leaves the connection unable to carry another request.
        tooLarge = tooLarge || res.status == 413;
        HttpServer::closeAfterAnswer();
        if (tooLarge)
            refuse(res, 413, "The request is too large");
        else
            refuse(res, 400, "The request body could not be read");
        return false;
    }
    if (isNestedTooDeep(req)) {
        refuse(res, 400, "The request is nested too deeply");
        return false;
    }
    if (isFormBody(req))
        httplib::detail::parse_query_text(req.body, request.params);
    return true;
}

// httplib adds the peer's address as pseudo headers; they were not sent.
bool isPseudoHeader(const std::string &name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR"
        || name == "LOCAL_PORT";
}

} // namespace

bool loadConfig(const std::string &file, Config &config, std::string &error)
{
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = section + "/" + trimmed(line.substr(0, eq));
        std::string value = trimmed(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key == "service/pass_phrase")
            config.passPhrase = value;
        else if (key == "service/client_id")
            config.clientId = value;
        else if (key == "hosted/application_id")
            config.applicationId = value;
        else if (key == "hosted/rest_key")
            config.restKey = value;
        else if (key == "google/client_id" || key == "facebook/client_id")
            config.oauthClients[section].id = value;
        else if (key == "google/client_secret" || key == "facebook/client_secret")
            config.oauthClients[section].secret = value;
    }
    if (config.passPhrase.empty() || config.clientId.empty()) {
        error = file + " has no [service] pass_phrase or client_id";
        return false;
    }
    return true;
}

Service::Service(Config config, std::string mediaDir)
    : m_config(std::move(config))
    , m_mediaDir(std::move(mediaDir))
{
    m_http.set_tcp_nodelay(true); // head and body go out in separate writes
    // Bodies of methods no route takes are refused by httplib itself (413).
    m_http.set_payload_max_length(protocol::kMaxBodyBytes);
    m_http.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.status == 413 && res.body.empty())
            refuse(res, 413, "The request is too large");
    });
    // One line per request; never the query, body or header values (secrets travel there).
    m_http.set_logger([](const httplib::Request &req, const httplib::Response &res) {
        std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
}

bool Service::bind(int port)
{
    m_port = m_http.bindLoopback(port);
    if (m_port <= 0)
        return false;
    m_catalogue = std::make_unique<Catalogue>("http://127.0.0.1:" + std::to_string(m_port));
    m_state = std::make_unique<demo::State>(*m_catalogue);
    return true;
}

void Service::listen()
{
    // Every other POST is a call of the signed API; registered last so the
    // unsigned routes above win.
    addPost(".*", [this](const httplib::Request &req, httplib::Response &res) {
        handleSigned(req, res);
    });
    m_http.listen_after_bind();
}

void Service::addSignedRoute(const std::string &path, SignedHandler handler)
{
    m_signed[path] = std::move(handler);
}

void Service::addCatalogueRoute(const std::string &path, std::function<nlohmann::json(Lang)> build)
{
    auto answer = std::make_unique<CatalogueAnswer>();
    answer->build = std::move(build);
    m_catalogueAnswers[path] = std::move(answer);
}

void Service::get(const std::string &pattern, PlainHandler handler)
{
    m_http.Get(
        pattern,
        [this, handler = std::move(handler)](const httplib::Request &req, httplib::Response &res) {
            recordPlain(req);
            handler(req, res);
        });
}

void Service::post(const std::string &pattern, PlainHandler handler)
{
    addPost(
        pattern,
        [this, handler = std::move(handler)](const httplib::Request &req, httplib::Response &res) {
            recordPlain(req);
            handler(req, res);
        });
}

void Service::addPost(const std::string &pattern, PlainHandler handler)
{
    // A reading handler runs before httplib reads the body, so every POST gets
    // the same limit and answer (httplib alone caps forms at 8 KiB with an empty 413).
    m_http.Post(pattern,
                [handler = std::move(handler)](const httplib::Request &req, httplib::Response &res,
                                               const httplib::ContentReader &reader) {
                    if (readBody(req, res, reader))
                        handler(req, res);
                });
}

void Service::controlGet(const std::string &pattern, PlainHandler handler)
{
    m_http.Get(pattern, std::move(handler));
}

void Service::controlPost(const std::string &pattern, PlainHandler handler)
{
    addPost(pattern, std::move(handler));
}

void Service::addResetHook(std::function<void()> hook)
{
    m_resetHooks.push_back(std::move(hook));
}

void Service::reset()
{
    m_faults.clear();
    m_recorder.clear();
    m_state->restore();
    for (const auto &hook : m_resetHooks)
        hook();
}

void Service::sendJson(httplib::Response &res, const json &body, int status)
{
    // httplib compresses "application/json" (that exact type) with brotli at its
    // slowest setting: a few megabytes took longer than a client waits for data. A
    // large answer goes as it is, the type's parameter keeping httplib off it.
    constexpr size_t kCompressedUpTo = 1024 * 1024;
    res.status = status;
    std::string text = body.dump();
    const char *type
        = text.size() > kCompressedUpTo ? "application/json; charset=utf-8" : "application/json";
    res.set_content(text, type);
}

void Service::dropConnection(httplib::Response &res)
{
    // httplib sends the head, then closes when the provider gives up: the body
    // the head promised never arrives, which every client reports as an error.
    res.set_content_provider(256, "application/json",
                             [](size_t, size_t, httplib::DataSink &) { return false; });
}

bool Service::applyJsonFault(const httplib::Request &req, httplib::Response &res)
{
    const std::optional<Fault> fault = m_faults.take(req.path);
    if (!fault)
        return false;
    const std::string &mode = fault->mode;
    if (mode == "stall") {
        std::this_thread::sleep_for(std::chrono::duration<double>(fault->seconds));
        return false; // then answer normally
    }
    if (mode == "drop") {
        dropConnection(res);
    } else if (mode == "http500") {
        res.status = 500;
        res.set_content("internal error", "text/plain");
    } else if (mode == "http404") {
        res.status = 404;
        res.set_content("not found", "text/plain");
    } else if (mode == "notjson") {
        res.set_content("<html>oops</html>", "text/html");
    } else if (mode == "codenull") {
        sendJson(res, { { "code", nullptr }, { "message", "forced" } });
    } else if (mode == "nocode_statusfalse") {
        sendJson(res, { { "status", false } });
    } else if (mode == "nocode_statustrue") {
        sendJson(res, { { "status", true }, { "data", json::object() } });
    } else if (mode == "statusnull") {
        sendJson(res, { { "status", nullptr } });
    } else if (mode == "array") {
        sendJson(res, json::array({ 1, 2 }));
    } else if (mode == "empty") {
        res.set_content("", "application/json");
    } else if (mode == "code") {
        sendJson(res, protocol::answer(fault->code, "forced"));
    } else {
        return false; // media-only modes leave JSON answers alone
    }
    return true;
}

void Service::record(const httplib::Request &req, const protocol::Pairs &form,
                     const protocol::Pairs &query, bool hashOk, bool clientHeaderOk)
{
    json headers = json::object();
    for (const auto &[name, value] : req.headers) {
        if (isPseudoHeader(name))
            continue;
        if (headers.contains(name))
            headers[name] = headers[name].get<std::string>() + ", " + value;
        else
            headers[name] = value;
    }
    m_recorder.record(req.path,
                      {
                          { "method", req.method },
                          { "path", req.path },
                          { "query", pairsObject(query) },
                          { "headers", headers },
                          { "form", pairsObject(form) },
                          { "raw_body", req.body },
                          { "hash_ok", hashOk },
                          { "client_header_ok", clientHeaderOk },
                      });
}

void Service::recordPlain(const httplib::Request &req)
{
    protocol::Pairs form;
    if (isFormBody(req))
        form = protocol::parseUrlEncoded(req.body);
    const bool hashOk = protocol::contains(form, "hash")
        && protocol::valueOf(form, "hash") == protocol::signature(m_config.passPhrase, form);
    record(req, form, protocol::parseUrlEncoded(protocol::queryOf(req.target)), hashOk,
           protocol::isValidClientHeader(req.get_header_value("X-Application-Client"),
                                         m_config.clientId));
}

void Service::handleSigned(const httplib::Request &req, httplib::Response &res)
{
    const protocol::Pairs form = protocol::parseUrlEncoded(req.body);
    const protocol::Pairs query = protocol::parseUrlEncoded(protocol::queryOf(req.target));
    const bool clientHeaderOk = protocol::isValidClientHeader(
        req.get_header_value("X-Application-Client"), m_config.clientId);
    const bool hashOk = protocol::contains(form, "hash")
        && protocol::valueOf(form, "hash") == protocol::signature(m_config.passPhrase, form);
    record(req, form, query, hashOk, clientHeaderOk);

    if (applyJsonFault(req, res))
        return;
    if (!clientHeaderOk)
        return sendJson(res,
                        protocol::refused("This application is not allowed to use the service"));
    if (!hashOk)
        return sendJson(res, protocol::refused("Invalid request signature"));

    // Routes are all added before the server starts, so the maps are only read here.
    if (const auto fixed = m_catalogueAnswers.find(req.path); fixed != m_catalogueAnswers.end()) {
        CatalogueAnswer &answer = *fixed->second;
        const Lang lang = protocol::valueOf(query, "lang") == "en" ? Lang::En : Lang::Vi;
        const size_t index = lang == Lang::En ? 1 : 0;
        std::call_once(answer.built[index],
                       [&] { answer.body[index] = answer.build(lang).dump(); });
        res.status = 200;
        res.set_content(answer.body[index], "application/json");
        return;
    }
    const auto route = m_signed.find(req.path);
    if (route == m_signed.end())
        return sendJson(res, protocol::answer(404, "Unknown path"), 404);

    // "user_token" is what a client without a login sends; an unknown token is anonymous too.
    const User *user = m_catalogue->userByToken(protocol::valueOf(query, "access_token"));
    const ApiRequest api { req, form, query, user };
    sendJson(res, route->second(api));
}
