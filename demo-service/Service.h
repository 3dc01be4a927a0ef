#pragma once

#include "Catalogue.h"
#include "Faults.h"
#include "HttpServer.h"
#include "Protocol.h"
#include "State.h"

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Deployment settings shared with the client (the same INI file it reads).
struct Config
{
    std::string passPhrase;
    std::string clientId;
    std::string applicationId; // hosted backend
    std::string restKey; // hosted backend
    // OAuth clients the demo provider knows, by provider ("google", "facebook"):
    // [google] / [facebook] client_id and, when set, client_secret.
    struct OAuthClient
    {
        std::string id;
        std::string secret;
    };
    std::map<std::string, OAuthClient> oauthClients;
};

// Reads [service] pass_phrase, client_id and [hosted] application_id, rest_key.
bool loadConfig(const std::string &file, Config &config, std::string &error);

// A verified call of the signed API, as a route handler sees it.
struct ApiRequest
{
    const httplib::Request &http;
    protocol::Pairs form; // decoded body fields, "hash" included
    protocol::Pairs query; // access_token, lang, build
    const User *user; // nullptr when anonymous

    std::string param(const std::string &key, const std::string &fallback = {}) const
    {
        return protocol::valueOf(form, key, fallback);
    }
    bool has(const std::string &key) const { return protocol::contains(form, key); }
    Lang lang() const { return protocol::valueOf(query, "lang") == "en" ? Lang::En : Lang::Vi; }
};

// Returns the whole answer object, normally protocol::ok(...) or protocol::refused(...).
using SignedHandler = std::function<nlohmann::json(const ApiRequest &)>;
using PlainHandler = std::function<void(const httplib::Request &, httplib::Response &)>;

class Service
{
public:
    Service(Config config, std::string mediaDir);

    // Binds 127.0.0.1:port (0 picks a free one) and builds the catalogue for that origin.
    bool bind(int port);
    int port() const { return m_port; }
    // Serves until the process ends.
    void listen();

    // A path of the signed API (POST, verified before the handler runs).
    void addSignedRoute(const std::string &path, SignedHandler handler);
    // A path of the signed API whose answer depends on nothing but the catalogue and
    // the language asked for: built and serialised once per language, then sent as
    // it is (a flood of home screens must not rebuild the same rows each time).
    void addCatalogueRoute(const std::string &path, std::function<nlohmann::json(Lang)> build);
    // Unsigned routes (media, hosted backend, OAuth): recorded and open to faults.
    void get(const std::string &pattern, PlainHandler handler);
    void post(const std::string &pattern, PlainHandler handler);
    // Test control routes: neither recorded nor open to faults.
    void controlGet(const std::string &pattern, PlainHandler handler);
    void controlPost(const std::string &pattern, PlainHandler handler);
    // Run by POST /__demo/reset after faults and recordings are cleared.
    void addResetHook(std::function<void()> hook);
    void reset();

    const Config &config() const { return m_config; }
    const std::string &mediaDir() const { return m_mediaDir; }
    const Catalogue &catalogue() const { return *m_catalogue; }
    // What users change (lists, comments, profiles); restored by reset().
    demo::State &state() { return *m_state; }
    FaultTable &faults() { return m_faults; }
    RequestRecorder &recorder() { return m_recorder; }

    // Applies a pending fault meant for JSON answers; true when it wrote the response.
    bool applyJsonFault(const httplib::Request &req, httplib::Response &res);

    static void sendJson(httplib::Response &res, const nlohmann::json &body, int status = 200);
    // Makes the client see the connection close before a complete answer.
    static void dropConnection(httplib::Response &res);

private:
    void handleSigned(const httplib::Request &req, httplib::Response &res);
    // POST routes read their body here: within the size limit, nesting checked.
    void addPost(const std::string &pattern, PlainHandler handler);
    void record(const httplib::Request &req, const protocol::Pairs &form,
                const protocol::Pairs &query, bool hashOk, bool clientHeaderOk);
    void recordPlain(const httplib::Request &req);

    Config m_config;
    std::string m_mediaDir;
    int m_port = 0;
    HttpServer m_http;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<demo::State> m_state;
    std::map<std::string, SignedHandler> m_signed;
    struct CatalogueAnswer
    {
        std::function<nlohmann::json(Lang)> build;
        std::once_flag built[2]; // Vi, En
        std::string body[2];
    };
    std::map<std::string, std::unique_ptr<CatalogueAnswer>> m_catalogueAnswers;
    std::vector<std::function<void()>> m_resetHooks;
    FaultTable m_faults;
    RequestRecorder m_recorder;
};

// Route families, one file each.
void addContentRoutes(Service &service);
void addAccountRoutes(Service &service);
void addListRoutes(Service &service);
void addCommentRoutes(Service &service);
void addLinkRoutes(Service &service);
void addVersionRoutes(Service &service);
void addPushRoutes(Service &service);
void addHostedRoutes(Service &service);
void addMediaRoutes(Service &service);
void addControlRoutes(Service &service);
void addOAuthRoutes(Service &service);

// The demo user a token from the OAuth provider stands for, when the provider
// issued it to the configured client of that provider; empty otherwise.
std::string oauthTokenUser(const std::string &provider, const std::string &token);
