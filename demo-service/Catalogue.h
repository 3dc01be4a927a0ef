#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Everything the demo service answers with, generated from a fixed seed so every
// run (and every test) sees the same films, ids and names.
enum class Lang { Vi, En };

struct Genre
{
    int id;
    std::string nameEn;
    std::string nameVi;
};

struct Episode
{
    long long id; // film id * 10000 + season * 100 + episode
    int order; // 1-based within its season
    int seconds; // running time
};

struct Season
{
    int number; // 1-based
    std::vector<Episode> episodes;
};

enum class FilmKind { Movie, Series, TvShow };

struct Film
{
    int id;
    std::string nameEn;
    std::string nameVi; // empty for the few films sent without a Vietnamese name
    int year;
    FilmKind kind;
    int runtimeMinutes;
    std::string imdbRate; // "7.4"
    int imdbVotes;
    int markTenths; // average user rating out of five, in tenths (42 is 4.2)
    int totalRate;
    int views;
    int downloads;
    int totalComment;
    int poster; // posters/poster-NN.png
    int cover; // posters/cover-NN.jpg
    std::vector<int> genres;
    std::vector<Season> seasons;
    bool vietnameseSubtitle;
    bool englishSubtitle;
    bool voiceOver;
    bool baseTrailer; // trailer given as a direct address besides the list
    int episodeCount() const;
};

struct Collection
{
    int id;
    std::string nameEn;
    std::string nameVi;
    int style; // 2: "contents" lists other collections as picture items
    std::string type;
    int cover;
    std::vector<int> films; // style 1
    std::vector<int> collections; // style 2
};

struct Banner
{
    int id;
    int image; // posters/banner-NN.jpg
    std::string schema; // "movie://<film id>" or "category://<collection id>"; empty for a web page
    std::string url; // web page (path under the origin), empty for most
    bool video;
};

struct User
{
    int id;
    std::string username;
    std::string password;
    std::string name;
    std::string email;
    std::string token;
};

class Catalogue
{
public:
    // origin: "http://127.0.0.1:<port>", the prefix of every picture and media address.
    explicit Catalogue(std::string origin);

    const std::string &origin() const { return m_origin; }
    std::string address(const std::string &path) const { return m_origin + path; }

    const std::vector<Genre> &genres() const { return m_genres; }
    const std::vector<Film> &films() const { return m_films; }
    const std::vector<Collection> &collections() const { return m_collections; }
    const std::vector<int> &discoverRows() const { return m_discoverRows; }
    const std::vector<User> &users() const { return m_users; }

    const Film *film(long long id) const;
    const Genre *genre(int id) const;
    const Collection *collection(int id) const;
    const User *userByToken(const std::string &token) const;
    const User *userByName(const std::string &username) const;
    // The banner block of one (page, section, type) triple of the advertise call.
    std::vector<Banner> banners(const std::string &page, const std::string &section,
                                const std::string &type) const;
    // Films sharing the first genre, best rated first, the film itself left out.
    std::vector<const Film *> suggestions(const Film &film, size_t count) const;

    // Answer shapes.
    nlohmann::json filmSummary(const Film &film) const;
    nlohmann::json filmDetail(const Film &film, Lang lang, const User *user) const;
    nlohmann::json collectionRow(const Collection &collection, Lang lang) const;
    nlohmann::json bannerItem(const Banner &banner) const;
    nlohmann::json genreItem(const Genre &genre) const;
    nlohmann::json userProfile(const User &user) const;
    nlohmann::json pictureSet(const std::string &path, bool withoutWidth480 = false) const;

private:
    std::string m_origin;
    std::vector<Genre> m_genres;
    std::vector<Film> m_films;
    std::vector<Collection> m_collections;
    std::vector<int> m_discoverRows;
    std::vector<Banner> m_bannerPool;
    std::vector<User> m_users;
};

const char *kindName(FilmKind kind);
