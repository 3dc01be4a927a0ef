/*
 * Registers the sign-in, profile, package and feedback routes on the service. Each handler takes a
 * signed request, turns problems into refusals and wraps its result with protocol::ok. Sign-in and
 * profile handlers go through the shared demo::State, while the package answers are built from
 * constants here. Handlers that need a user call demo::checkUser first and only then read
 * request.user.
 */
#include "Service.h"

using nlohmann::json;

namespace {

constexpr long long kAccountEpoch = 1704067200; // 2024-01-01

// The id is nested as {"_id": {"$id": "pkg-year"}}, so a reader has to unwrap two levels.
json packageItem(const std::string &id, const std::string &name, int amount, int days)
{
    return {
        { "_id", { { "$id", id } } }, { "name", name }, { "amount", amount }, { "total_day", days }
    };
}

// Social sign-in: only a token the demo's own OAuth provider issued for that
// provider's configured client signs its user in.
std::optional<demo::Account> socialAccount(demo::State &state, const std::string &token,
                                           const std::string &provider)
{
    // An empty user name means the token was not accepted for this provider, and no account is
    // looked up then.
    const std::string user = oauthTokenUser(provider, token);
    return user.empty() ? std::nullopt : state.accountByName(user);
}

} // namespace

// The handlers keep a reference to the state and run after this function has returned, so the
// state must live as long as the routes.
void addAccountRoutes(Service &service)
{
    demo::State &state = service.state();

    service.addSignedRoute("/account/login", [&state](const ApiRequest &request) {
        const auto account = state.login(request.param("username"), request.param("password"));
        if (!account)
            return protocol::refused("Wrong user name or password");
        // The true flag marks a sign-in answer; the profile routes below pass false, which leaves
        // the token out.
        return protocol::ok(state.profile(*account, true));
    });

    service.addSignedRoute("/account/login_facebook", [&state](const ApiRequest &request) {
        const auto account
            = socialAccount(state, request.param("facebook_access_token"), "facebook");
        if (!account)
            return protocol::refused("Facebook login failed");
        return protocol::ok(state.profile(*account, true));
    });

    service.addSignedRoute("/account/login_google", [&state](const ApiRequest &request) {
        const auto account = socialAccount(state, request.param("google_access_token"), "google");
        if (!account)
            return protocol::refused("Google login failed");
        return protocol::ok(state.profile(*account, true));
    });

    service.addSignedRoute("/user/get_info", [&state](const ApiRequest &request) {
        // This must come before any use of request.user: the code below dereferences it without a
        // test of its own.
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        return protocol::ok(state.profile(*state.account(request.user->id), false));
    });

    // Only the fields sent change; the answer is the profile without the token.
    service.addSignedRoute("/user/update_profile", [&state](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        std::map<std::string, std::string> changes;
        // Works as an allow list: other fields of the request never reach updateProfile. A field
        // sent empty does get there, since has() asks about presence and not content.
        for (const char *key : { "fullname", "email", "username", "password", "phone" }) {
            if (request.has(key))
                changes[key] = request.param(key);
        }
        // An empty string means success; any other text is the message shown to the client.
        const std::string problem = state.updateProfile(request.user->id, changes);
        if (!problem.empty())
            return protocol::refused(problem);
        // The account is fetched again after the update, so the answer carries the new values and
        // not those request.user was loaded with.
        return protocol::ok(state.profile(*state.account(request.user->id), false));
    });

    service.addSignedRoute("/content/getPackages", [](const ApiRequest &) {
        return protocol::ok(json::array({ packageItem("pkg-month", "1 tháng", 50000, 30),
                                          packageItem("pkg-quarter", "3 tháng", 135000, 90),
                                          packageItem("pkg-year", "12 tháng", 450000, 365) }));
    });

    // demo (101) holds a yearly subscription; the others none (zero dates).
    service.addSignedRoute("/content/getuserpackage", [](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        // The end date is 365 days of 86400 seconds after the start: 1704067200 + 31536000 =
        // 1735603200. As 2024 is a leap year, that is 2024-12-31.
        if (request.user->id == 101)
            return protocol::ok({ { "package", "pkg-year" },
                                  { "from_date", kAccountEpoch },
                                  { "to_date", kAccountEpoch + 365LL * 86400 } });
        return protocol::ok({ { "package", "" }, { "from_date", 0 }, { "to_date", 0 } });
    });

    service.addSignedRoute("/content/historytransaction", [](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        // Starts as an array so that a user without transactions gets [] and not null.
        json items = json::array();
        if (request.user->id == 101) {
            // Repeats the yearly package of /content/getPackages and the start date of
            // /content/getuserpackage; change them together or the answers disagree.
            json item = packageItem("pkg-year", "12 tháng", 450000, 365);
            item["created_at"] = kAccountEpoch;
            items.push_back(item);
        }
        return protocol::ok(items);
    });

    // Only acknowledges the request: no state is touched, so /content/getuserpackage answers as
    // before.
    service.addSignedRoute("/content/addpackagefree", [](const ApiRequest &request) {
        if (auto refusal = demo::checkUser(request, true))
            return *refusal;
        return protocol::ok({ { "package", "free" } });
    });

    // Needs no signed-in user, and the title is the one field looked at.
    service.addSignedRoute("/user/feedback", [](const ApiRequest &request) {
        if (request.param("title").empty())
            return protocol::refused("Please enter the film's title");
        return protocol::ok(json::object());
    });
}
