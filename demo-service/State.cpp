/*
 * Keeps in memory what the demo's users can change: accounts, favourites, recents, notifications,
 * ratings and comments. The constructor and later resets both go through restore(), which clears
 * each store and refills the seeded ones from the catalogue with fixed values, so a reset gives
 * the same data again. Methods that touch the stores hold m_mutex and return copies or finished
 * JSON, while seedFilmComments and commentItem take no lock and rely on their callers for it. A
 * comment lives in m_comments by id, and its id also stands in m_filmComments (top level, oldest
 * first) or in its parent's replies. Both sides must change under one lock, because readers look
 * the ids up with at(), which throws when one is missing.
 */
#include "State.h"

#include "Service.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

using nlohmann::json;

namespace demo {

namespace {

constexpr long long kEpoch = 1704067200; // 2024-01-01, the seed's "now"

// seedFilmComments picks from these with % 8, so the divisor must change together with the number
// of phrases.
const char *const kPhrases[] = {
    "Phim hay quá, xem một mạch hết luôn!",
    "Great story, the ending surprised me.",
    "Diễn viên đóng rất tự nhiên.",
    "Could be shorter, but worth watching.",
    "Nhạc phim đỉnh thật sự.",
    "Waiting for the next season!",
    "Xem lần thứ hai vẫn thấy hay.",
    "The subtitles are spot on, thanks.",
};
// Names for seeded authors beyond the catalogue's users. The author number runs from 0 to 6 and
// the user count is taken off it, so four names suffice only with at least three users: 6 - 3 = 3
// is the last index.
const char *const kGuests[] = { "Hoa", "Tuấn", "Mai Anh", "Quang" };

std::string trimmedText(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // The early return above means there is a character to keep, so find_last_not_of cannot give
    // npos here.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool validUserName(const std::string &name)
{
    if (name.size() < 3 || name.size() > 32)
        return false;
    // The lambda takes unsigned char because isalnum is undefined for negative values, which bytes
    // of UTF-8 text can be where char is signed.
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

bool validEmail(const std::string &email)
{
    // Only the shape is checked: something before the '@' and a dot somewhere after it. "a.b@c" is
    // refused because the search for the dot starts at the '@'.
    const size_t at = email.find('@');
    return at != std::string::npos && at > 0 && email.find('.', at) != std::string::npos
        && email.find(' ') == std::string::npos;
}

// Digits only, so a leading '+' or spaces are refused, and so is an empty string: updateProfile
// cannot clear a phone number once it is set.
bool validPhone(const std::string &phone)
{
    return phone.size() >= 8 && phone.size() <= 15
        && std::all_of(phone.begin(), phone.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

bool parseId(const std::string &text, long long &id)
{
    // At most 18 characters keeps the value inside long long, whose maximum has 19 digits, so
    // strtoll cannot overflow.
    if (text.empty() || text.size() > 18)
        return false;
    char *end = nullptr;
    id = std::strtoll(text.c_str(), &end, 10);
    // strtoll itself accepts leading spaces and signs; the test of the first character rules them
    // out. On "12x" the result is false although id already holds 12, so callers must look at the
    // return value first.
    return end && *end == '\0' && std::isdigit(static_cast<unsigned char>(text[0]));
}

// Every piece between commas must be an id, with spaces around it allowed. "12, 7" gives 12 and 7,
// while "12," and an empty text fail on their empty piece. After a failure ids may still hold the
// pieces read before the bad one.
bool parseIdList(const std::string &text, std::vector<long long> &ids)
{
    ids.clear();
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma the piece runs to the end of the text, and start then becomes
        // size + 1, which ends the loop.
        const size_t comma = std::min(text.find(',', start), text.size());
        long long id = 0;
        if (!parseId(trimmedText(text.substr(start, comma - start)), id))
            return false;
        ids.push_back(id);
        start = comma + 1;
    }
    return !ids.empty();
}

// Adds an optional minus sign to what parseId accepts: "-5" gives -5, while "-", "--5" and an
// empty text give the fallback.
long long number(const std::string &text, long long fallback)
{
    long long value = 0;
    if (!text.empty() && text[0] == '-' && parseId(text.substr(1), value))
        return -value;
    return parseId(text, value) ? value : fallback;
}

// An empty optional means the handler may go on; otherwise it holds the refusal to send back.
std::optional<json> checkUser(const ApiRequest &request, bool needsLogin)
{
    const std::string named = request.param("user_id");
    // Checked even where login is optional: an anonymous call that names a user_id is refused too.
    // The comparison is on text, so "0101" does not match user 101.
    if (!named.empty() && (!request.user || named != std::to_string(request.user->id)))
        return protocol::refused("The user does not match the login");
    if (needsLogin && !request.user)
        return protocol::refused("Please log in");
    return std::nullopt;
}

State::State(const Catalogue &catalogue)
    : m_catalogue(catalogue)
{
    restore();
}

void State::restore()
{
    std::lock_guard lock(m_mutex);
    m_accounts.clear();
    // Handed out in catalogue order. The index stops at 2, so the third user and any after it have
    // no phone number, and profile() leaves the field out for them.
    const char *const phones[] = { "0901234567", "0912345678", "" };
    size_t index = 0;
    for (const User &user : m_catalogue.users()) {
        m_accounts.push_back({ user.id, user.username, user.password, user.name, user.email,
                               phones[std::min<size_t>(index++, 2)], user.token });
    }

    // The film pointer is used unchecked, here and in recentExt, so the film ids seeded below must
    // exist in the catalogue.
    auto favouriteExt = [this](int filmId) {
        const Film *film = m_catalogue.film(filmId);
        return json { { "id_episode", std::to_string(filmId) },
                      { "name_en", film->nameEn },
                      { "name_vi", film->nameVi },
                      { "thumb", m_catalogue.filmSummary(*film)["poster"]["320"] } };
    };
    // season and episode are zero-based positions, not the numbers shown to users. The seed for
    // film 1006 with 3 and 2 therefore needs a fourth season with at least three episodes.
    auto recentExt
        = [this](int filmId, size_t season, size_t episode, int position, long long saved) {
              const Film *film = m_catalogue.film(filmId);
              const Season &s = film->seasons[season];
              const Episode &e = s.episodes[episode];
              return json { { "id_episode", std::to_string(e.id) },
                            { "id_film", std::to_string(filmId) },
                            { "id_season", std::to_string(season) },
                            { "thumb", m_catalogue.filmSummary(*film)["cover"]["320"] },
                            { "duration", std::to_string(e.seconds) },
                            { "lastDuration", std::to_string(position) },
                            { "name_vi", film->nameVi },
                            { "name_en", film->nameEn },
                            { "name_season", "Season " + std::to_string(s.number) },
                            { "name_episode", "Episode " + std::to_string(e.order) },
                            { "isNew", "1" },
                            { "timeSave", std::to_string(saved) },
                            { "year", std::to_string(film->year) } };
          };
    m_favourites.clear();
    // Newest first, the order toggleFavourite keeps by inserting at the front.
    m_favourites[101] = { { 1021, favouriteExt(1021) },
                          { 1010, favouriteExt(1010) },
                          { 1003, favouriteExt(1003) } };
    m_favourites[102] = { { 1002, favouriteExt(1002) } };
    m_recents.clear();
    // The order of these lines does not matter: recents() sorts by timeSave, so user 101 gets
    // 1001, then 1006, then 1009.
    m_recents[101][1001] = recentExt(1001, 0, 0, 1200, kEpoch - 60);
    m_recents[101][1006] = recentExt(1006, 3, 2, 300, kEpoch - 3600);
    m_recents[101][1009] = recentExt(1009, 0, 1, 45, kEpoch - 7200);
    m_recents[102][1005] = recentExt(1005, 0, 0, 30, kEpoch - 600);
    m_notifications.clear();
    m_notifications[101] = { 1007, 1006 };
    m_ratings.clear();

    // The comment stores are cleared together, since an id left in one without its comment in the
    // other would make at() throw. Dropping m_pageSizes also ends any page size set through
    // seedComments.
    m_comments.clear();
    m_filmComments.clear();
    m_nextComment.clear();
    m_pageSizes.clear();
    for (const Film &film : m_catalogue.films())
        seedFilmComments(film.id, film.totalComment);
}

// Replaces all comments of one film, including those users added. Bad arguments return false
// before anything is touched. A pageSize above zero overrides the limit in commentPage for this
// film; zero removes the override.
bool State::seedComments(int filmId, int count, int replies, int pageSize)
{
    if (!m_catalogue.film(filmId) || count < 0 || replies < 0 || pageSize < 0)
        return false;
    std::lock_guard lock(m_mutex);
    const auto held = m_filmComments.find(filmId);
    if (held != m_filmComments.end()) {
        // Replies go first because their ids are found only through the parent. One level is
        // enough, as addComment never nests a reply under another reply.
        for (const std::string &id : held->second) {
            for (const std::string &reply : m_comments.at(id).replies)
                m_comments.erase(reply);
            m_comments.erase(id);
        }
        m_filmComments.erase(held);
    }
    seedFilmComments(filmId, count, replies);
    if (pageSize > 0)
        m_pageSizes[filmId] = pageSize;
    else
        m_pageSizes.erase(filmId);
    return true;
}

// Appends to the film's list, so the caller must have emptied it and must hold the lock. All
// values come from filmId and n, without randomness, which makes each run repeatable.
void State::seedFilmComments(int filmId, int count, int newestReplies)
{
    const std::vector<User> &users = m_catalogue.users();
    int next = 1;
    // Ids follow the order of the calls, with a comment's replies numbered right after it. For
    // film 1001 the first comment is c1001-1, its author is 1001 % 7 = 0, the first user, and it
    // starts with 13013 % 25 = 13 likes, plus one from user 101.
    auto make = [&](int n, const std::string &parent, long long when) {
        Comment comment;
        comment.id = "c" + std::to_string(filmId) + "-" + std::to_string(next++);
        comment.filmId = filmId;
        comment.parentId = parent;
        const int author = (filmId + n) % 7;
        if (author < static_cast<int>(users.size())) {
            comment.userId = users[static_cast<size_t>(author)].id;
            comment.username = users[static_cast<size_t>(author)].name;
        } else {
            comment.username = kGuests[static_cast<size_t>(author) - users.size()];
        }
        comment.text = kPhrases[static_cast<size_t>(filmId * 3 + n) % 8];
        comment.publishedTime = when;
        comment.baseLikes = static_cast<int>((filmId * 13 + n * 7) % 25);
        if (n % 5 == 0)
            comment.likedBy.insert(101);
        // Marks run from 1 to 5. A reply gets 0, which makes commentItem leave the field out.
        comment.mark = parent.empty() ? 1 + (filmId + n) % 5 : 0;
        return comment;
    };
    std::vector<std::string> &list = m_filmComments[filmId];
    for (int n = 0; n < count; ++n) {
        // Comments lie 90 minutes apart, oldest first, and the newest is 90 minutes before kEpoch.
        // Comments added later are dated after kEpoch, so they stay the newest.
        const long long when = kEpoch - (count - n) * 5400LL;
        // The id may still be replaced below, for film 1001 by "901001", and that has to happen
        // before the replies copy it as their parent.
        Comment top = make(n, "", when);
        // Lists long enough to page also carry the awkward cases a client must
        // survive: an id sent as a JSON number and a text that holds "null".
        if (count >= 12 && n == 1)
            top.id = std::to_string(900000 + filmId);
        if (count >= 12 && n == 2)
            top.text = "The last episode annulled every theory I had.";
        // A newestReplies above zero applies to the last comment only. Otherwise every third
        // comment has replies: n = 0, 3, 6 and 9 get 1, 4, 3 and 2.
        const int replies = newestReplies > 0 && n == count - 1 ? newestReplies
            : n % 3 == 0                                        ? n % 4 + 1
                                                                : 0;
        for (int r = 0; r < replies; ++r) {
            Comment reply = make(n + r + 1, top.id, when + (r + 1) * 600);
            // The id is copied into the parent before the move below empties the reply. The parent
            // itself is stored only after this loop, when its list of replies is complete.
            top.replies.push_back(reply.id);
            m_comments.emplace(reply.id, std::move(reply));
        }
        list.push_back(top.id);
        m_comments.emplace(top.id, std::move(top));
    }
    // addComment continues from this number, so new ids do not collide with seeded ones.
    m_nextComment[filmId] = next;
}

// Returns a copy, which stays valid after the lock is released even if the profile changes
// meanwhile.
std::optional<Account> State::account(int userId) const
{
    std::lock_guard lock(m_mutex);
    for (const Account &account : m_accounts) {
        if (account.id == userId)
            return account;
    }
    return std::nullopt;
}

std::optional<Account> State::accountByName(const std::string &username) const
{
    std::lock_guard lock(m_mutex);
    for (const Account &account : m_accounts) {
        if (account.username == username)
            return account;
    }
    return std::nullopt;
}

// Takes no lock of its own, since accountByName does. It compares with the current account, so a
// name or password changed by updateProfile counts at once.
std::optional<Account> State::login(const std::string &username, const std::string &password) const
{
    const std::optional<Account> found = accountByName(username);
    if (!found || username.empty() || found->password != password)
        return std::nullopt;
    return found;
}

// Returns an empty string on success, otherwise the message for the user. Unknown keys are
// ignored. The map is walked in key order, so with several bad values the email is reported before
// the user name.
std::string State::updateProfile(int userId, const std::map<std::string, std::string> &changes)
{
    std::lock_guard lock(m_mutex);
    Account *account = nullptr;
    for (Account &candidate : m_accounts) {
        if (candidate.id == userId)
            account = &candidate;
    }
    if (!account)
        return "Please log in";
    // Changes gather in a copy that is written back only after every field has passed, so a
    // refused field leaves the whole account as it was.
    Account updated = *account;
    for (const auto &[key, value] : changes) {
        if (key == "fullname") {
            if (trimmedText(value).empty())
                return "The display name is empty";
            updated.fullname = trimmedText(value);
        } else if (key == "username") {
            if (!validUserName(value))
                return "Invalid user name";
            // Keeping one's own name is allowed. The lock is held from this check to the write, so
            // two users cannot take the same name at once.
            for (const Account &other : m_accounts) {
                if (other.id != userId && other.username == value)
                    return "User name already exists";
            }
            updated.username = value;
        } else if (key == "email") {
            if (!validEmail(value))
                return "Invalid email";
            updated.email = value;
        } else if (key == "password") {
            if (value.size() < 6)
                return "Password must have at least 6 characters";
            updated.password = value;
        } else if (key == "phone") {
            if (!validPhone(value))
                return "Invalid phone number";
            updated.phone = value;
        }
    }
    *account = updated;
    return {};
}

json State::profile(const Account &account, bool withToken) const
{
    json data = {
        { "userId", account.id },
        { "username", account.username },
        { "name", account.fullname },
        { "fullname", account.fullname },
        { "email", account.email },
        { "avatar", m_catalogue.address("/media/posters/avatar.png") },
    };
    if (!account.phone.empty())
        data["phone"] = account.phone;
    if (withToken)
        data["access_token"] = account.token;
    return data;
}

// Returns the new state: true when the film was added, false when it was removed. ext is used only
// when adding.
bool State::toggleFavourite(int userId, int filmId, const json &ext)
{
    std::lock_guard lock(m_mutex);
    auto &list = m_favourites[userId];
    const auto found = std::find_if(list.begin(), list.end(),
                                    [filmId](const auto &item) { return item.first == filmId; });
    if (found != list.end()) {
        list.erase(found);
        return false;
    }
    list.insert(list.begin(), { filmId, ext });
    return true;
}

bool State::isFavourite(int userId, int filmId) const
{
    std::lock_guard lock(m_mutex);
    // find() instead of operator[], because a const method cannot create an entry; a user without
    // a list simply has no favourites.
    const auto list = m_favourites.find(userId);
    return list != m_favourites.end()
        && std::any_of(list->second.begin(), list->second.end(),
                       [filmId](const auto &item) { return item.first == filmId; });
}

std::vector<std::pair<int, json>> State::favourites(int userId) const
{
    std::lock_guard lock(m_mutex);
    const auto list = m_favourites.find(userId);
    return list == m_favourites.end() ? std::vector<std::pair<int, json>> {} : list->second;
}

void State::removeFavourites(int userId, const std::vector<long long> &filmIds)
{
    std::lock_guard lock(m_mutex);
    auto &list = m_favourites[userId];
    std::erase_if(list, [&filmIds](const auto &item) {
        return std::find(filmIds.begin(), filmIds.end(), item.first) != filmIds.end();
    });
}

void State::putRecent(int userId, int filmId, const json &ext)
{
    std::lock_guard lock(m_mutex);
    // One entry per film: saving again replaces the old position.
    m_recents[userId][filmId] = ext;
}

void State::removeRecents(int userId, const std::vector<long long> &filmIds)
{
    std::lock_guard lock(m_mutex);
    for (long long id : filmIds)
        m_recents[userId].erase(static_cast<int>(id));
}

std::optional<json> State::recent(int userId, int filmId) const
{
    std::lock_guard lock(m_mutex);
    const auto user = m_recents.find(userId);
    if (user == m_recents.end())
        return std::nullopt;
    const auto item = user->second.find(filmId);
    if (item == user->second.end())
        return std::nullopt;
    return item->second;
}

std::vector<std::pair<int, json>> State::recents(int userId) const
{
    std::vector<std::pair<int, json>> items;
    {
        // The lock covers only the copying; the sort below works on the copy and does not hold up
        // other calls.
        std::lock_guard lock(m_mutex);
        const auto user = m_recents.find(userId);
        if (user != m_recents.end())
            items.assign(user->second.begin(), user->second.end());
    }
    // ext comes from the caller of putRecent, so a timeSave that is missing, not a string or not a
    // number counts as 0 and sorts after the dated entries.
    auto saved = [](const json &ext) {
        return ext.contains("timeSave") && ext["timeSave"].is_string()
            ? number(ext["timeSave"].get<std::string>(), 0)
            : 0;
    };
    std::stable_sort(items.begin(), items.end(), [&saved](const auto &a, const auto &b) {
        return saved(a.second) > saved(b.second);
    });
    return items;
}

void State::registerNotification(int userId, int filmId)
{
    std::lock_guard lock(m_mutex);
    auto &list = m_notifications[userId];
    // Registering twice keeps the first entry and its place; a new film goes to the front.
    if (std::find(list.begin(), list.end(), filmId) == list.end())
        list.insert(list.begin(), filmId);
}

void State::removeNotifications(int userId, const std::vector<long long> &filmIds)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_notifications[userId], [&filmIds](int id) {
        return std::find(filmIds.begin(), filmIds.end(), id) != filmIds.end();
    });
}

bool State::isRegistered(int userId, int filmId) const
{
    std::lock_guard lock(m_mutex);
    const auto list = m_notifications.find(userId);
    return list != m_notifications.end()
        && std::find(list->second.begin(), list->second.end(), filmId) != list->second.end();
}

std::vector<int> State::notifications(int userId) const
{
    std::lock_guard lock(m_mutex);
    const auto list = m_notifications.find(userId);
    return list == m_notifications.end() ? std::vector<int> {} : list->second;
}

void State::rate(int userId, int filmId, int mark)
{
    std::lock_guard lock(m_mutex);
    m_ratings[userId][filmId] = mark;
}

// 0 stands for "not rated", whether the user or only the film is missing.
int State::rating(int userId, int filmId) const
{
    std::lock_guard lock(m_mutex);
    const auto user = m_ratings.find(userId);
    if (user == m_ratings.end())
        return 0;
    const auto film = user->second.find(filmId);
    return film == user->second.end() ? 0 : film->second;
}

int State::ratingCount(int filmId) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    // Counts users, not marks given: rating a film again overwrites the old mark and leaves the
    // count unchanged.
    for (const auto &[user, films] : m_ratings)
        count += films.count(filmId) ? 1 : 0;
    return count;
}

int State::commentCount(int filmId) const
{
    std::lock_guard lock(m_mutex);
    const auto list = m_filmComments.find(filmId);
    // Top-level comments only; replies are counted per comment in total_reply.
    return list == m_filmComments.end() ? 0 : static_cast<int>(list->second.size());
}

// The caller must hold the lock if the comment lives in m_comments. A viewerId of 0 means an
// anonymous viewer, for whom is_like is "0". Guests have no userId and get an empty avatar.
json State::commentItem(const Comment &comment, int viewerId) const
{
    // An all-digit id goes out as a number, as some of the service's lists send it.
    const bool digits = !comment.id.empty()
        && std::all_of(comment.id.begin(), comment.id.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
    json item = {
        { "id", digits ? json(std::stoll(comment.id)) : json(comment.id) },
        { "comment", comment.text },
        { "username", comment.username },
        { "avatar", comment.userId ? m_catalogue.address("/media/posters/avatar.png") : "" },
        { "published_time", comment.publishedTime },
        { "likes", comment.baseLikes + static_cast<int>(comment.likedBy.size()) },
        { "is_like", viewerId && comment.likedBy.count(viewerId) ? "1" : "0" },
        { "total_reply", static_cast<int>(comment.replies.size()) },
        { "movie_id", comment.filmId },
    };
    if (comment.mark)
        item["mark"] = comment.mark;
    return item;
}

// An empty lastId asks for the first page, the only one with a filled "top". With comments 1 to 5
// and a limit of 2, the first page holds 5 and 4, and lastId 4 then gives 3 and 2. "total" counts
// all top-level comments, not those on the page.
json State::commentPage(int filmId, const std::string &lastId, int limit, int viewerId) const
{
    std::lock_guard lock(m_mutex);
    static const std::vector<std::string> kNone;
    const auto list = m_filmComments.find(filmId);
    const std::vector<std::string> &ids = list == m_filmComments.end() ? kNone : list->second;
    // Newest first is the ids read backwards; a page looks up only its own comments.
    json top = json::array();
    if (lastId.empty()) {
        std::vector<const Comment *> liked;
        for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
            const Comment &comment = m_comments.at(*id);
            if (comment.baseLikes + static_cast<int>(comment.likedBy.size()) >= 15)
                liked.push_back(&comment);
        }
        // The list was gathered newest first and the sort is stable, so among equally liked
        // comments the newer one wins. At most three are sent, and they may appear in "new" as
        // well.
        std::stable_sort(liked.begin(), liked.end(), [](const Comment *a, const Comment *b) {
            return a->baseLikes + a->likedBy.size() > b->baseLikes + b->likedBy.size();
        });
        for (size_t i = 0; i < liked.size() && i < 3; ++i)
            top.push_back(commentItem(*liked[i], viewerId));
    }
    auto from = ids.rbegin();
    if (!lastId.empty()) {
        // An unknown lastId, or the id of a reply, gives an empty page instead of starting again
        // from the newest.
        const auto after = std::find(ids.rbegin(), ids.rend(), lastId);
        from = after == ids.rend() ? after : std::next(after);
    }
    const auto pageSize = m_pageSizes.find(filmId);
    if (pageSize != m_pageSizes.end())
        limit = pageSize->second;
    json fresh = json::array();
    // limit must not be negative, as the conversion to size_t would turn it into a huge number.
    for (auto id = from; id != ids.rend() && fresh.size() < static_cast<size_t>(limit); ++id)
        fresh.push_back(commentItem(m_comments.at(*id), viewerId));
    return { { "top", top }, { "new", fresh }, { "total", static_cast<int>(ids.size()) } };
}

// An unknown comment gives an empty optional, whereas a comment without replies gives an empty
// array.
std::optional<json> State::replies(const std::string &commentId, int viewerId) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_comments.find(commentId);
    if (found == m_comments.end())
        return std::nullopt;
    json items = json::array();
    for (const std::string &id : found->second.replies)
        items.push_back(commentItem(m_comments.at(id), viewerId));
    return items;
}

// Returns an empty string and fills answer on success, otherwise returns the message and leaves
// answer alone. For a reply the filmId passed in is ignored and the parent's film is used.
std::string State::addComment(int filmId, const std::string &parentId, const Account &author,
                              const std::string &text, json &answer)
{
    if (trimmedText(text).empty())
        return "The comment is empty";
    std::lock_guard lock(m_mutex);
    std::string parent = parentId;
    if (!parent.empty()) {
        const auto found = m_comments.find(parent);
        if (found == m_comments.end())
            return "Comment not found";
        // A reply to a reply joins the thread of the comment it belongs to.
        if (!found->second.parentId.empty())
            parent = found->second.parentId;
        filmId = m_comments.at(parent).filmId;
    }
    // Comes before the counter is touched, so an unknown film leaves no entry in m_nextComment.
    if (!m_catalogue.film(filmId))
        return "Film not found";
    Comment comment;
    comment.id = "c" + std::to_string(filmId) + "-" + std::to_string(m_nextComment[filmId]++);
    comment.filmId = filmId;
    comment.parentId = parent;
    comment.userId = author.id;
    comment.username = author.fullname;
    comment.text = text;
    // The counter has already moved on, so each comment of a film is dated one second after the
    // one added before it: number 5 gets kEpoch + 6.
    comment.publishedTime = kEpoch + m_nextComment[filmId];
    if (parent.empty())
        m_filmComments[filmId].push_back(comment.id);
    else
        m_comments.at(parent).replies.push_back(comment.id);
    // Built while the comment still has its contents; the next line moves them into the map.
    answer = commentItem(comment, author.id);
    m_comments.emplace(comment.id, std::move(comment));
    return {};
}

bool State::like(const std::string &commentId, int userId, json &answer)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_comments.find(commentId);
    if (found == m_comments.end())
        return false;
    // likedBy holds each user once, so liking again returns the same count.
    found->second.likedBy.insert(userId); // a liked comment stays liked
    answer
        = { { "likes", found->second.baseLikes + static_cast<int>(found->second.likedBy.size()) },
            { "is_like", "1" } };
    return true;
}

} // namespace demo
