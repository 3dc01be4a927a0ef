#pragma once

#include "Catalogue.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ApiRequest;

// What users change: profiles, favourites, recents, notification lists, ratings,
// comments and likes. Seeded the same way on every start and on /__demo/reset.
// Every member locks; handlers may run on several threads at once.
namespace demo {

// Whole decimal ids only: "12abc" or "" name nothing.
bool parseId(const std::string &text, long long &id);
// "1003,1004" -> {1003, 1004}; false when any piece is not an id.
bool parseIdList(const std::string &text, std::vector<long long> &ids);
// A whole number from a form value, fallback when it is not one.
long long number(const std::string &text, long long fallback);

// A refusal when the call needs a logged-in user and has none, or names a
// "user_id" other than the token's user; nothing when the call may go on.
std::optional<nlohmann::json> checkUser(const ApiRequest &request, bool needsLogin);

struct Account
{
    int id;
    std::string username;
    std::string password;
    std::string fullname;
    std::string email;
    std::string phone;
    std::string token;
};

struct Comment
{
    std::string id; // "c<film>-<n>", a JSON string on the wire
    int filmId = 0;
    std::string parentId; // empty for a top-level comment
    int userId = 0; // 0: an author who is not a demo user
    std::string username;
    std::string text;
    long long publishedTime = 0; // seconds since 1970
    int baseLikes = 0;
    std::set<int> likedBy;
    int mark = 0;
    std::vector<std::string> replies; // ids, oldest first
};

class State
{
public:
    explicit State(const Catalogue &catalogue);
    void restore();

    // Accounts.
    std::optional<Account> account(int userId) const;
    std::optional<Account> login(const std::string &username, const std::string &password) const;
    std::optional<Account> accountByName(const std::string &username) const;
    // Empty on success, else the refusal message.
    std::string updateProfile(int userId, const std::map<std::string, std::string> &changes);
    nlohmann::json profile(const Account &account, bool withToken) const;

    // Lists. Film ids newest first.
    bool toggleFavourite(int userId, int filmId, const nlohmann::json &ext); // true: now on
    bool isFavourite(int userId, int filmId) const;
    std::vector<std::pair<int, nlohmann::json>> favourites(int userId) const;
    void removeFavourites(int userId, const std::vector<long long> &filmIds);
    void putRecent(int userId, int filmId, const nlohmann::json &ext);
    void removeRecents(int userId, const std::vector<long long> &filmIds);
    std::optional<nlohmann::json> recent(int userId, int filmId) const;
    std::vector<std::pair<int, nlohmann::json>> recents(int userId) const; // newest save first
    void registerNotification(int userId, int filmId);
    void removeNotifications(int userId, const std::vector<long long> &filmIds);
    bool isRegistered(int userId, int filmId) const;
    std::vector<int> notifications(int userId) const;

    // Ratings: the user's own mark, 0 when none.
    void rate(int userId, int filmId, int mark);
    int rating(int userId, int filmId) const;
    int ratingCount(int filmId) const;

    // Comments.
    int commentCount(int filmId) const;
    // Top comments (most liked, first page only), then newest first after lastId.
    nlohmann::json commentPage(int filmId, const std::string &lastId, int limit,
                               int viewerId) const;
    std::optional<nlohmann::json> replies(const std::string &commentId, int viewerId) const;
    // Empty on success (answer filled), else the refusal message.
    std::string addComment(int filmId, const std::string &parentId, const Account &author,
                           const std::string &text, nlohmann::json &answer);
    // False when there is no such comment.
    bool like(const std::string &commentId, int userId, nlohmann::json &answer);
    // Demo only: the film's comments become count generated ones, as seeded, the
    // newest with replies generated replies when replies > 0; pageSize > 0 makes
    // every page of the film hold up to that many new comments, whatever the limit
    // asked (false: no such film). Undone by a reset.
    bool seedComments(int filmId, int count, int replies = 0, int pageSize = 0);

private:
    nlohmann::json commentItem(const Comment &comment, int viewerId) const;
    void seedFilmComments(int filmId, int count,
                          int newestReplies = 0); // the caller holds the lock

    const Catalogue &m_catalogue;
    mutable std::mutex m_mutex;
    std::vector<Account> m_accounts;
    std::map<int, std::vector<std::pair<int, nlohmann::json>>> m_favourites;
    std::map<int, std::map<int, nlohmann::json>> m_recents;
    std::map<int, std::vector<int>> m_notifications;
    std::map<int, std::map<int, int>> m_ratings; // user -> film -> mark
    std::map<std::string, Comment> m_comments;
    std::map<int, std::vector<std::string>> m_filmComments; // top-level ids, oldest first
    std::map<int, int> m_nextComment;
    std::map<int, int> m_pageSizes; // film -> page size that overrides the limit
};

} // namespace demo
