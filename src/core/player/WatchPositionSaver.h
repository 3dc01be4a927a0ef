#pragma once

#include "core/model/StoreRows.h"

#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class DetailFilmObject;
class JXEpisodeObject;
class JXMyRecentObject;

// Saves how far an episode was watched: on its stored row, as the film's local
// recent row, then as a recent item on the service. It belongs to the
// application, not to the player screen, so an answer that comes after the
// player closed is still handled.
class WatchPositionSaver : public QObject
{
    Q_OBJECT
public:
    // What the player knew when it was asked to save.
    struct Snapshot
    {
        QString filmId;
        std::shared_ptr<DetailFilmObject> film;
        std::shared_ptr<JXEpisodeObject> episode;
        // Whole seconds from the playback clock; clockSet false when it never ran.
        bool clockSet = false;
        double position = 0;
        double length = 0;
        int seasonIndex = 0;
        QUrl linkPlay;
        // The picture on screen, for the recent item's thumbnail.
        QImage frame;
    };

    static WatchPositionSaver &sharedInstance();

    // Writes the local rows before it returns and then sends the recent item;
    // synced runs once the service has answered or failed (at once when nothing
    // was sent). False only without a film id.
    bool save(const Snapshot &snapshot, const std::function<void()> &synced = {});

    // The recent record a save writes (public for its tests).
    static std::shared_ptr<JXMyRecentObject> recentOf(const Snapshot &snapshot,
                                                      const QString &thumb);
    // What a save writes on the episode's row, from the player's copy of the episode
    // (public for its tests). The copy may be older than the row, or built from the
    // service's list without it: the download state is the download manager's and never
    // comes from here, and the store takes the names and season only where the row has
    // none (JXDatabaseHelper::saveWatchPosition).
    static EpisodeRow positionRowOf(const Snapshot &snapshot);
    // Writes the frame as "<film id>.jpg" in the documents folder and gives its
    // path; the earlier file's path when there is no usable frame; else empty.
    static QString getScreenShotOfFilm(const Snapshot &snapshot);
    // "%d:%02d:%02d"-style clock texts of whole seconds never reach "0:00:00" here:
    // this tells whether a save would store anything.
    static bool hasPosition(const Snapshot &snapshot);

private:
    using QObject::QObject;
};
