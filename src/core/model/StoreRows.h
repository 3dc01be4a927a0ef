#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A stored text value; unset is a missing value (SQL NULL), apart from an empty text.
using StoreText = std::optional<QString>;

// One stored episode: watch position and download state. Numbers and flags are
// text ("0"/"1", "%f") as the rest of the program reads them.
struct EpisodeRow
{
    StoreText id_episode;
    StoreText id_film; // the film row it belongs to
    StoreText name_vi;
    StoreText name_en;
    StoreText duration;
    StoreText lastDuration;
    StoreText numEp;
    StoreText serverType;
    StoreText selected;
    StoreText season; // "1" when the film has seasons
    StoreText id_season;
    StoreText subtitle_vi;
    StoreText subtitle_en;
    StoreText isDownloaded; // "1" finished
    StoreText isDownloading; // "0" idle, "1" running, "2" queued
    StoreText isPauseDownload;
    StoreText lastDownload; // fraction 0..1
    StoreText totalByte; // expected bytes
    StoreText path;

    bool operator==(const EpisodeRow &) const = default;
};

struct EpisodeColumn
{
    const char *name;
    StoreText EpisodeRow::*field;
};

inline constexpr EpisodeColumn kEpisodeColumns[] = {
    { "id_episode", &EpisodeRow::id_episode },
    { "id_film", &EpisodeRow::id_film },
    { "name_vi", &EpisodeRow::name_vi },
    { "name_en", &EpisodeRow::name_en },
    { "duration", &EpisodeRow::duration },
    { "lastDuration", &EpisodeRow::lastDuration },
    { "numEp", &EpisodeRow::numEp },
    { "serverType", &EpisodeRow::serverType },
    { "selected", &EpisodeRow::selected },
    { "season", &EpisodeRow::season },
    { "id_season", &EpisodeRow::id_season },
    { "subtitle_vi", &EpisodeRow::subtitle_vi },
    { "subtitle_en", &EpisodeRow::subtitle_en },
    { "isDownloaded", &EpisodeRow::isDownloaded },
    { "isDownloading", &EpisodeRow::isDownloading },
    { "isPauseDownload", &EpisodeRow::isPauseDownload },
    { "lastDownload", &EpisodeRow::lastDownload },
    { "totalByte", &EpisodeRow::totalByte },
    { "path", &EpisodeRow::path },
};

// One recently watched film with its resume point; the fields of the recent record.
struct RecentRow
{
    StoreText id_episode;
    StoreText id_film;
    StoreText id_season;
    StoreText thumb;
    StoreText duration;
    StoreText lastDuration;
    StoreText name_vi;
    StoreText name_en;
    StoreText year;
    StoreText timeSave; // whole seconds since 1970
    StoreText isNew;
    StoreText name_season;
    StoreText name_episode;

    bool operator==(const RecentRow &) const = default;
};

struct RecentColumn
{
    const char *name;
    StoreText RecentRow::*field;
};

// In the order of the recent record's keys.
inline constexpr RecentColumn kRecentColumns[] = {
    { "id_episode", &RecentRow::id_episode },
    { "id_film", &RecentRow::id_film },
    { "id_season", &RecentRow::id_season },
    { "thumb", &RecentRow::thumb },
    { "duration", &RecentRow::duration },
    { "lastDuration", &RecentRow::lastDuration },
    { "name_vi", &RecentRow::name_vi },
    { "name_en", &RecentRow::name_en },
    { "year", &RecentRow::year },
    { "timeSave", &RecentRow::timeSave },
    { "isNew", &RecentRow::isNew },
    { "name_season", &RecentRow::name_season },
    { "name_episode", &RecentRow::name_episode },
};

// A keyword of the search history.
struct SuggestSearchRow
{
    QString keywork;
    QDateTime create_date;
};
