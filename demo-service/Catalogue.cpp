/*
 * Builds a fixed demo catalogue in memory and renders parts of it as JSON. The constructor fills
 * genres, then films, then the collections chosen from those films, and finally banners and users;
 * each stage reads what earlier ones stored. Films come from a seeded generator, so every run
 * gives the same data. After that the const methods only read: lookups return pointers into the
 * member vectors or null, and the JSON builders call each other, with details and rows both built
 * from film summaries.
 */
#include "Catalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

using nlohmann::json;

namespace {

// splitmix64: tiny, and the same sequence on every platform.
class Random
{
public:
    explicit Random(uint64_t seed)
        : m_state(seed)
    {
    }
    // Advances the state by a constant and scrambles a copy of it. The unsigned arithmetic is
    // meant to wrap around.
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int range(int low, int high)
    {
        // Both ends are included: range(0, 2) takes the remainder by 3 and gives 0, 1 or 2. The
        // caller must keep high at or above low, since high = low - 1 would divide by zero.
        return low + static_cast<int>(next() % uint64_t(high - low + 1));
    }
    // Draws one number from 1 to 100, so chance(20) is true for 1 to 20. It uses up a draw
    // whatever the result.
    bool chance(int percent) { return range(1, 100) <= percent; }

private:
    uint64_t m_state;
};

struct WordPair
{
    const char *en;
    const char *vi;
};

// Vietnamese puts the adjective after the noun: "The Silent River" -> "Dòng sông im lặng".
constexpr WordPair kAdjectives[] = {
    { "Silent", "im lặng" },   { "Last", "cuối cùng" }, { "Hidden", "bí ẩn" },
    { "Golden", "vàng" },      { "Broken", "tan vỡ" },  { "Endless", "vô tận" },
    { "Wild", "hoang dã" },    { "Secret", "bí mật" },  { "Lost", "lạc lối" },
    { "Burning", "rực cháy" },
};
constexpr WordPair kNouns[] = {
    { "River", "Dòng sông" }, { "Summer", "Mùa hè" },  { "Kingdom", "Vương quốc" },
    { "Promise", "Lời hứa" }, { "Island", "Hòn đảo" }, { "Road", "Con đường" },
    { "Garden", "Khu vườn" }, { "Storm", "Cơn bão" },  { "Heart", "Trái tim" },
    { "City", "Thành phố" },  { "Letter", "Lá thư" },  { "Mountain", "Ngọn núi" },
};
// Counted from the tables, so adding a word changes the modulo arithmetic below and with it the
// name of many films.
constexpr int kAdjectiveCount = sizeof(kAdjectives) / sizeof(kAdjectives[0]);
constexpr int kNounCount = sizeof(kNouns) / sizeof(kNouns[0]);

// Names stay unique up to 120 films, which is 12 nouns times 10 adjectives. The range check in
// film() uses this count too.
constexpr int kFilmCount = 60;
constexpr int kFirstFilmId = 1001;
// Picture numbers cycle from 1 to these counts, so each number needs a matching picture file.
constexpr int kPosterCount = 12;
constexpr int kCoverCount = 6;
constexpr int kBannerPictureCount = 5;
// A new seed changes the drawn values such as years, ratings and episode counts. Ids, names and
// kinds follow from the film's position and stay the same.
constexpr uint64_t kSeed = 0x5eed2024u;

std::string numbered(const char *stem, int n, const char *extension)
{
    char name[64];
    // Numbers are padded to two digits: ("poster", 7, "png") gives /media/posters/poster-07.png.
    // Covers and banners share that directory. snprintf cuts a name that would not fit the buffer.
    std::snprintf(name, sizeof name, "/media/posters/%s-%02d.%s", stem, n, extension);
    return name;
}

// Writes a count of tenths as a decimal without floating point: 78 becomes "7.8" and 50 becomes
// "5.0". The value must not be negative, because the remainder would carry its own minus sign.
std::string tenths(int value)
{
    return std::to_string(value / 10) + "." + std::to_string(value % 10);
}

// 32-bit FNV-1a, used by banners() to turn a placement into a repeatable number. std::hash would
// not do, as its results may differ between libraries.
uint32_t fnv1a(const std::string &text)
{
    uint32_t hash = 2166136261u;
    // Reading bytes as unsigned keeps the hash the same where plain char is signed.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Falls back to English when the Vietnamese text is empty. The result refers to one of the
// arguments, so a temporary passed here must not be used after the full expression ends.
const std::string &pick(Lang lang, const std::string &en, const std::string &vi)
{
    return lang == Lang::Vi && !vi.empty() ? vi : en;
}

} // namespace

const char *kindName(FilmKind kind)
{
    switch (kind) {
    case FilmKind::Movie:
        return "movie";
    case FilmKind::Series:
        return "series";
    case FilmKind::TvShow:
        return ""; // a TV show is told apart by its "tv_show" flag
    }
    // Reached only by a value outside the enumerators.
    return "";
}

// Sums over all seasons. A movie counts as 1, since the constructor gives it one season with one
// episode.
int Film::episodeCount() const
{
    int count = 0;
    for (const Season &season : seasons)
        count += static_cast<int>(season.episodes.size());
    return count;
}

Catalogue::Catalogue(std::string origin)
    : m_origin(std::move(origin))
{
    m_genres = {
        { 1, "Action", "Hành động" },      { 2, "Comedy", "Hài hước" },
        { 3, "Drama", "Tâm lý" },          { 4, "Horror", "Kinh dị" },
        { 5, "Romance", "Lãng mạn" },      { 6, "Science fiction", "Khoa học viễn tưởng" },
        { 7, "Animation", "Hoạt hình" },   { 8, "Adventure", "Phiêu lưu" },
        { 9, "Crime", "Hình sự" },         { 10, "Family", "Gia đình" },
        { 11, "Documentary", "Tài liệu" }, { 12, "Martial arts", "Võ thuật" },
    };

    // One generator serves all films in turn, so adding, removing or reordering a single draw
    // changes every value drawn after it, in this film and the following ones.
    Random random(kSeed);
    for (int k = 0; k < kFilmCount; ++k) {
        Film film {};
        film.id = kFirstFilmId + k;
        // Same noun means a different k / kNounCount, hence a different adjective: names are
        // unique.
        const WordPair &noun = kNouns[k % kNounCount];
        // For k = 16 the noun is number 4, Island, and the adjective is (1 + 8) % 10 = 9, Burning.
        // Since 16 % 3 is 1 there is no article, and the film is "Burning Island".
        const WordPair &adjective
            = kAdjectives[(k / kNounCount + 2 * (k % kNounCount)) % kAdjectiveCount];
        film.nameEn = std::string(k % 3 == 1 ? "" : "The ") + adjective.en + " " + noun.en;
        if (k != 16 && k != 33) // a couple of films come without a Vietnamese name
            film.nameVi = std::string(noun.vi) + " " + adjective.vi;
        // In every ten films, five are movies, three are series and two are TV shows: 30, 18 and
        // 12 in all.
        film.kind = k % 10 < 5 ? FilmKind::Movie : k % 10 < 8 ? FilmKind::Series : FilmKind::TvShow;
        film.year = 2000 + random.range(0, 24);
        // Whatever the kind, exactly one draw is made here.
        film.runtimeMinutes = film.kind == FilmKind::Movie ? random.range(85, 150)
            : film.kind == FilmKind::Series                ? random.range(40, 55)
                                                           : random.range(45, 90);
        // Between 5.0 and 9.2, stored as text.
        film.imdbRate = tenths(random.range(50, 92));
        film.imdbVotes = random.range(1000, 250000);
        // Tenths of a mark out of five, from 2.5 to 5.0; filmDetail() also doubles it for the mark
        // out of ten.
        film.markTenths = random.range(25, 50);
        film.totalRate = random.range(5, 900);
        film.views = random.range(100, 500000);
        film.downloads = random.range(10, 50000);
        // About one film in five has no comments, which gives clients the empty case. The second
        // draw happens only for the others.
        film.totalComment = random.chance(20) ? 0 : random.range(1, 40);
        film.poster = k % kPosterCount + 1;
        film.cover = k % kCoverCount + 1;
        // The first genre goes round the list, so each genre leads five films and no film is
        // without one. suggestions() relies on both the presence and the position of this entry.
        film.genres.push_back(k % static_cast<int>(m_genres.size()) + 1);
        // The number of extras is drawn once, before the loop. A genre the film already has is
        // dropped rather than drawn again, so a film may end up with fewer.
        for (int extra = random.range(0, 2); extra > 0; --extra) {
            const int genre = random.range(1, static_cast<int>(m_genres.size()));
            if (std::find(film.genres.begin(), film.genres.end(), genre) == film.genres.end())
                film.genres.push_back(genre);
        }
        film.vietnameseSubtitle = !random.chance(20);
        film.englishSubtitle = random.chance(50);
        film.voiceOver = random.chance(25);
        film.baseTrailer = k % 7 == 0;

        int seasonCount = 1;
        // Film 1006 is pinned to four seasons, the last with 30 episodes, so a long series is
        // there whatever the seed. Its fixed values skip their draws.
        if (film.kind == FilmKind::Series)
            seasonCount = k == 5 ? 4 : random.range(1, 4);
        for (int s = 1; s <= seasonCount; ++s) {
            Season season { s, {} };
            int episodes = 1;
            if (film.kind == FilmKind::Series)
                episodes = k == 5 && s == seasonCount ? 30 : random.range(6, 30);
            else if (film.kind == FilmKind::TvShow)
                episodes = random.range(8, 24);
            for (int e = 1; e <= episodes; ++e) {
                // A movie's one episode lasts the full runtime, so 120 minutes gives 7200 seconds.
                // Other episodes run up to five minutes short of it.
                const int seconds = film.kind == FilmKind::Movie
                    ? film.runtimeMinutes * 60
                    : film.runtimeMinutes * 60 - random.range(0, 300);
                // The id packs film, season and episode: film 1001, season 1, episode 1 is
                // 10010101. Season and episode numbers must stay below 100 to keep ids unique. The
                // id is set before TV shows are reversed, so it stays with its episode number.
                season.episodes.push_back({ film.id * 10000LL + s * 100 + e, e, seconds });
            }
            // TV shows list their newest episode first.
            if (film.kind == FilmKind::TvShow)
                std::reverse(season.episodes.begin(), season.episodes.end());
            film.seasons.push_back(std::move(season));
        }
        m_films.push_back(std::move(film));
    }

    // Filters, sorts and cuts to the limit, returning ids. The stable sort leaves ties in id
    // order, so equal years or views give the same list with any standard library. The pointers
    // are used only inside the call, while m_films does not grow.
    auto filmsWhere = [this](auto keep, auto before, size_t limit) {
        std::vector<const Film *> chosen;
        for (const Film &film : m_films) {
            if (keep(film))
                chosen.push_back(&film);
        }
        std::stable_sort(chosen.begin(), chosen.end(), before);
        std::vector<int> ids;
        for (size_t i = 0; i < chosen.size() && i < limit; ++i)
            ids.push_back(chosen[i]->id);
        return ids;
    };
    auto any = [](const Film &) { return true; };
    auto ofKind = [](FilmKind kind) { return [kind](const Film &f) { return f.kind == kind; }; };
    auto ofGenre = [](int genre) {
        return [genre](const Film &f) {
            return std::find(f.genres.begin(), f.genres.end(), genre) != f.genres.end();
        };
    };
    auto newest = [](const Film *a, const Film *b) { return a->year > b->year; };
    auto mostViewed = [](const Film *a, const Film *b) { return a->views > b->views; };
    // Compared as numbers, because as text "10.0" would sort before "9.2".
    auto bestImdb = [](const Film *a, const Film *b) {
        return std::stod(a->imdbRate) > std::stod(b->imdbRate);
    };

    // These lists read m_films, so they must come after the loop that fills it.
    const std::vector<int> newReleases = filmsWhere(any, newest, 15);
    const std::vector<int> popularSeries = filmsWhere(ofKind(FilmKind::Series), mostViewed, 12);
    const std::vector<int> tvShows = filmsWhere(ofKind(FilmKind::TvShow), newest, 12);
    const std::vector<int> topImdb = filmsWhere(any, bestImdb, 15);
    // A genre list takes films that have the genre in any position, not just the first.
    auto genreFilms = [&](int genre) { return filmsWhere(ofGenre(genre), mostViewed, 20); };
    // clang-format off
    m_collections = {
        { 1, "New releases", "Phim mới cập nhật", 1, "movie", 1, newReleases, {} },
        { 2, "Popular series", "Phim bộ hot", 1, "series", 2, popularSeries, {} },
        { 3, "Topics", "Chủ đề", 2, "collection", 3, {}, { 5, 6, 8, 9 } },
        { 4, "TV shows", "TV Show", 1, "tv_show", 4, tvShows, {} },
        { 5, "Action", "Hành động", 1, "genre", 5, genreFilms(1), {} },
        { 6, "Animation", "Hoạt hình", 1, "genre", 1, genreFilms(7), {} },
        { 7, "Top IMDb", "Top IMDb", 1, "movie", 2, topImdb, {} },
        { 8, "Family", "Gia đình", 1, "genre", 3, genreFilms(10), {} },
        { 9, "Horror nights", "Đêm kinh dị", 1, "genre", 4, genreFilms(4), {} },
        { 10, "Love stories", "Chuyện tình", 1, "genre", 5, genreFilms(5), {} },
        { 11, "Collections", "Bộ sưu tập", 2, "collection", 6, {}, { 10, 2, 4, 7 } },
    };
    // clang-format on
    m_discoverRows = { 1, 2, 3, 4, 5, 7, 11, 6 };

    // Each entry fills either schema or url, never both; only entry 5 has a url. Film numbers in
    // the schemas must exist, and image numbers run from 1 to 5.
    m_bannerPool = {
        { 1, 1, "movie://1001", "", false }, { 2, 2, "movie://1006", "", true },
        { 3, 3, "category://5", "", false }, { 4, 4, "movie://1009", "", false },
        { 5, 5, "", "/web/promo", false },   { 6, 1, "movie://1020", "", false },
        { 7, 2, "category://7", "", false }, { 8, 3, "movie://1036", "", true },
    };

    // Usernames and tokens must be unique, since the lookups stop at the first match. The id also
    // decides which films a user has rated, see filmDetail().
    m_users = {
        { 101, "demo", "demo123", "Demo User", "demo@example.com", "tok-demo-101" },
        { 102, "lan", "lan123", "Nguyễn Thị Lan", "lan@example.com", "tok-lan-102" },
        { 103, "minh", "minh123", "Trần Văn Minh", "minh@example.com", "tok-minh-103" },
    };
}

const Film *Catalogue::film(long long id) const
{
    // Ids are consecutive from 1001 in vector order, so the id gives the index directly: 1001 is
    // 0, 1060 is 59, and 1061 gives null. The check comes before the narrowing to size_t.
    if (id < kFirstFilmId || id >= kFirstFilmId + kFilmCount)
        return nullptr;
    return &m_films[static_cast<size_t>(id - kFirstFilmId)];
}

// Null for an unknown id. filmDetail() uses the result unchecked, which holds because films only
// get genres 1 to 12.
const Genre *Catalogue::genre(int id) const
{
    for (const Genre &genre : m_genres) {
        if (genre.id == id)
            return &genre;
    }
    return nullptr;
}

// Null for an unknown id. collectionRow() does not check, so every id nested in a collection must
// be defined in the constructor.
const Collection *Catalogue::collection(int id) const
{
    for (const Collection &collection : m_collections) {
        if (collection.id == id)
            return &collection;
    }
    return nullptr;
}

// Needs an exact match; an empty token finds nobody, because no user has one.
const User *Catalogue::userByToken(const std::string &token) const
{
    for (const User &user : m_users) {
        if (user.token == token)
            return &user;
    }
    return nullptr;
}

// Matches the username alone, case included, and compares nothing else of the record.
const User *Catalogue::userByName(const std::string &username) const
{
    for (const User &user : m_users) {
        if (user.username == username)
            return &user;
    }
    return nullptr;
}

std::vector<Banner> Catalogue::banners(const std::string &page, const std::string &section,
                                       const std::string &type) const
{
    // The home header always shows the same five; other blocks get a stable slice
    // of one to four banners, so both the strip (<= 2) and the carousel (>= 3) show up.
    size_t count = 5;
    size_t start = 0;
    if (!(page == "discover" && section == "header" && type == "banner")) {
        // The slashes keep the parts apart, so "ab" with "c" and "a" with "bc" hash different
        // text.
        const uint32_t hash = fnv1a(page + "/" + section + "/" + type);
        count = 1 + hash % 4;
        // The count comes from the lowest two bits and the start from bits above the lowest eight,
        // so one does not fix the other. A hash of 0x503 gives four banners from index 5, which
        // wraps round to ids 6, 7, 8 and 1.
        start = (hash >> 8) % m_bannerPool.size();
    }
    std::vector<Banner> chosen;
    // The count is at most five and the pool holds eight, so no banner appears twice in a slice.
    for (size_t i = 0; i < count; ++i)
        chosen.push_back(m_bannerPool[(start + i) % m_bannerPool.size()]);
    return chosen;
}

// Takes every other film that has this film's first genre, fills any gap with neighbours, then
// keeps the most viewed. The result points into m_films.
std::vector<const Film *> Catalogue::suggestions(const Film &film, size_t count) const
{
    std::vector<const Film *> related;
    for (const Film &other : m_films) {
        if (other.id != film.id
            && std::find(other.genres.begin(), other.genres.end(), film.genres.front())
                != other.genres.end())
            related.push_back(&other);
    }
    // Fill up with neighbours so every film has a full row.
    for (size_t step = 1; related.size() < count && step < m_films.size(); ++step) {
        // Walks forward in id order and wraps: for film 1059, step 2 is (58 + 2) % 60 = 0, film
        // 1001. Steps stop short of a full circle, so the film never suggests itself.
        const Film *next
            = &m_films[(static_cast<size_t>(film.id - kFirstFilmId) + step) % m_films.size()];
        // A neighbour may already be there through its genre.
        if (std::find(related.begin(), related.end(), next) == related.end())
            related.push_back(next);
    }
    // Sorting follows the filling, so a much-viewed neighbour can stand ahead of a film of the
    // same genre. The cut below then drops the least viewed.
    std::stable_sort(related.begin(), related.end(),
                     [](const Film *a, const Film *b) { return a->views > b->views; });
    if (related.size() > count)
        related.resize(count);
    return related;
}

// All widths share one address. withoutWidth480 leaves that key out altogether, as filmSummary()
// asks for covers, so a reader of the set must be ready to pick another width.
json Catalogue::pictureSet(const std::string &path, bool withoutWidth480) const
{
    const std::string url = address(path);
    json set = { { "320", url }, { "640", url }, { "960", url }, { "original", url } };
    if (!withoutWidth480)
        set["480"] = url;
    return set;
}

json Catalogue::filmSummary(const Film &film) const
{
    json item = {
        { "id", film.id },
        { "name", film.nameEn },
        { "year", film.year },
        { "type", kindName(film.kind) },
        { "tv_show", film.kind == FilmKind::TvShow },
        { "total_episode", film.episodeCount() },
        { "imdb_rate", film.imdbRate },
        { "poster", pictureSet(numbered("poster", film.poster, "png")) },
        { "cover", pictureSet(numbered("cover", film.cover, "jpg"), true) },
    };
    // Films 1017 and 1034 have no Vietnamese name, and their key is missing rather than empty.
    if (!film.nameVi.empty())
        item["name_vi"] = film.nameVi;
    // "12 Dec 2015": two-digit day, so the year starts at the eighth character.
    static const char *const months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    char released[16];
    // Day and month are worked out from the id. Film 1001 gives 7007 % 28 + 1 = 8 and month index
    // 5005 % 12 = 1, so "08 Feb" and the year. The day can only be 1, 8, 15 or 22, valid in every
    // month.
    std::snprintf(released, sizeof released, "%02d %s %04d", film.id * 7 % 28 + 1,
                  months[film.id * 5 % 12], film.year);
    item["released"] = released;
    return item;
}

// Extends the summary with the fields of the film's own page. user may be null, which only leaves
// out user_rate.
json Catalogue::filmDetail(const Film &film, Lang lang, const User *user) const
{
    json data = filmSummary(film);
    const bool episodic = film.kind != FilmKind::Movie;
    // True only with two or more seasons, so it is false for every TV show and for a series that
    // drew just one.
    data["season"] = film.seasons.size() > 1;
    data["runtime"] = std::to_string(film.runtimeMinutes) + " min";
    // Votes, the subtitle and voice flags and the rating total go out as strings, while views and
    // total_comment stay numbers. Clients see the difference, so keep each type.
    data["imdb_votes"] = std::to_string(film.imdbVotes);
    data["quality"] = "HD";
    data["vietnamese_subtitle"] = film.vietnameseSubtitle ? "1" : "0";
    data["english_subtitle"] = film.englishSubtitle ? "1" : "0";
    data["voice_over"] = film.voiceOver ? "1" : "0";
    data["rate_info"]
        = { { "mark", tenths(film.markTenths) }, { "total_rate", std::to_string(film.totalRate) } };
    // Stored tenths of 37 read "3.7" above and "7.4" here.
    data["rate"] = tenths(film.markTenths * 2); // the same mark out of ten
    data["total_comment"] = film.totalComment;
    data["views"] = film.views;
    // Made-up names, picked by the film's number so every run shows the same cast.
    static const char *const people[]
        = { "Minh Anh", "Quốc Bảo", "Thu Hà", "Gia Huy", "Lan Chi", "Đức Tài", "Hồng Nhung" };
    // The offsets 0, 3 and 5 differ modulo 7, so the two actors and the director are always three
    // different people.
    constexpr int kPeople = static_cast<int>(sizeof people / sizeof *people);
    data["actors"] = json::array({ people[film.id % kPeople], people[(film.id + 3) % kPeople] });
    data["director"] = json::array({ people[(film.id + 5) % kPeople] });
    data["user_favourite"] = false;
    data["notification"] = false;
    if (user) {
        // Each demo user has rated some films, the same ones on every run.
        const int mark = static_cast<int>((film.id * 7 + user->id * 3) % 6);
        // The mark runs from 0 to 5, and 0 stands for not rated. For film 1001 and user 101 it is
        // (7007 + 303) % 6 = 2.
        if (mark > 0)
            data["user_rate"] = { { "mark", mark } };
    }

    std::string genreNames;
    json genres = json::array();
    for (int id : film.genres) {
        const Genre *genre = this->genre(id);
        genres.push_back(genreItem(*genre));
        genreNames += (genreNames.empty() ? "" : ", ") + pick(lang, genre->nameEn, genre->nameVi);
    }
    data["genre"] = genres;
    const std::string &title = pick(lang, film.nameEn, film.nameVi);
    if (lang == Lang::Vi)
        data["description"] = "<p><b>" + title + "</b> (" + std::to_string(film.year)
            + ") – thể loại " + genreNames
            + ". Một câu chuyện đầy bất ngờ về những con người đi tìm "
              "điều họ đã đánh mất.</p>";
    else
        data["description"] = "<p><b>" + title + "</b> (" + std::to_string(film.year) + ") – "
            + genreNames
            + ". A story full of surprises about people looking for what they lost.</p>";

    const std::string trailer = address("/media/sample.mp4");
    // json::array keeps this a list even though it holds a single object.
    data["link_trailer"] = json::array({ { { "url", trailer }, { "quality", "360" } } });
    // Every seventh film has this key; for the rest it is absent.
    if (film.baseTrailer)
        data["base_link_trailer"] = trailer;

    json suggestion = json::array();
    // Suggestions are summaries, not details, so they carry no suggestions of their own and the
    // answer stays finite.
    for (const Film *other : suggestions(film, 8))
        suggestion.push_back(filmSummary(*other));
    data["suggestion"] = suggestion;

    json seasons = json::array();
    for (const Season &season : film.seasons) {
        json episodes = json::array();
        for (const Episode &episode : season.episodes) {
            std::string name;
            // A movie's single entry is named as the whole film instead of by number.
            if (!episodic)
                name = lang == Lang::Vi ? "Trọn bộ" : "Full";
            else
                name = (lang == Lang::Vi ? "Tập " : "Episode ") + std::to_string(episode.order);
            episodes.push_back({ { "id", episode.id },
                                 { "name", name },
                                 { "order", episode.order },
                                 { "duration", episode.seconds } });
        }
        // The season id is the front part of its episodes' ids: 100101 for season 1 of film 1001,
        // whose first episode is 10010101.
        seasons.push_back(
            { { "id", film.id * 100 + season.number },
              { "name", (lang == Lang::Vi ? "Phần " : "Season ") + std::to_string(season.number) },
              { "contents", episodes } });
    }
    // Despite the key, this is the list of seasons; the episodes sit in each one's "contents".
    data["episodes"] = seasons;
    return data;
}

json Catalogue::collectionRow(const Collection &collection, Lang lang) const
{
    // The cover number wraps to the five banner pictures: collection 11 has cover 6, and (6 - 1) %
    // 5 + 1 gives banner 1.
    json row = {
        { "id", collection.id },
        { "name", pick(lang, collection.nameEn, collection.nameVi) },
        { "name_en", collection.nameEn },
        { "name_vi", collection.nameVi },
        { "style", collection.style },
        { "type", collection.type },
        { "ads", false },
        { "cover",
          address(numbered("banner", (collection.cover - 1) % kBannerPictureCount + 1, "jpg")) },
    };
    json contents = json::array();
    // The style decides the shape of "contents": 2 lists other collections, and anything else
    // gives a single group of films.
    if (collection.style == 2) {
        // Picture items, each opening the collection it names.
        for (int id : collection.collections) {
            const Collection *target = this->collection(id);
            contents.push_back(
                { { "id", target->id },
                  { "name", pick(lang, target->nameEn, target->nameVi) },
                  { "cover",
                    address(numbered("banner", (target->cover - 1) % kBannerPictureCount + 1,
                                     "jpg")) } });
        }
    } else {
        // One group holding the films; the home row takes the group's id as the collection's.
        json films = json::array();
        // The ids came from filmsWhere(), so each lookup finds its film.
        for (int id : collection.films)
            films.push_back(filmSummary(*film(id)));
        contents.push_back({ { "id", collection.id },
                             { "name", pick(lang, collection.nameEn, collection.nameVi) },
                             { "contents", films } });
    }
    row["contents"] = contents;
    return row;
}

json Catalogue::bannerItem(const Banner &banner) const
{
    // All keys are always present. An unused url or video is an empty string, and an empty url is
    // not passed to address().
    return {
        { "id", banner.id },
        { "image", address(numbered("banner", banner.image, "jpg")) },
        { "schema", banner.schema },
        { "url", banner.url.empty() ? "" : address(banner.url) },
        { "video", banner.video ? address("/media/sample.mp4") : "" },
    };
}

json Catalogue::genreItem(const Genre &genre) const
{
    // Sends both names whatever the request's language, leaving the choice to the client.
    return { { "id", genre.id }, { "name", genre.nameEn }, { "name_vi", genre.nameVi } };
}

json Catalogue::userProfile(const User &user) const
{
    // All users share one avatar picture. The access_token is the value userByToken() matches on
    // later requests.
    return {
        { "userId", user.id },
        { "username", user.username },
        { "name", user.name },
        { "email", user.email },
        { "avatar", address("/media/posters/avatar.png") },
        { "access_token", user.token },
    };
}
