/*
 * Turns one snapshot of the player into stored rows and a request to the service. save() writes
 * the episode's position, builds the recent record with its thumbnail, stores that record, posts a
 * notification and then sends the record; an accepted answer marks the stored row as sent. The
 * builders are static and the class adds no fields of its own, so what the answer's handler needs
 * travels in its captures.
 */
#include "core/player/WatchPositionSaver.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/DataRoot.h"
#include "core/base/DownloadPath.h"
#include "core/base/Logging.h"
#include "core/base/NotificationManager.h"
#include "core/downloads/DLManager.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/store/JXDatabaseHelper.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantMap>

#include <cmath>

namespace {

// Floors to whole seconds but prints six decimals: 75.9 gives "75.000000". Negative input and NaN
// both become "0.000000", the latter because std::max keeps its first argument when the comparison
// is false.
QString secondsText(double seconds)
{
    return QString::asprintf("%f", std::floor(std::max(0.0, seconds)));
}

QString thumbnailPath(const QString &filmId)
{
    // The id becomes part of a file name, so one that fails the check gives an empty path, which
    // the caller takes as "no thumbnail".
    if (!DownloadPath::isSafeFileId(filmId))
        return {};
    return QDir::cleanPath(DataRoot::documentsPath()) + QLatin1Char('/') + filmId
        + QStringLiteral(".jpg");
}

} // namespace

WatchPositionSaver &WatchPositionSaver::sharedInstance()
{
    static WatchPositionSaver saver;
    return saver;
}

// Floors as secondsText() does, so that what passes here is not stored as zero: 0.9 seconds is no
// position, 1.0 is one. The length must reach a whole second too.
bool WatchPositionSaver::hasPosition(const Snapshot &snapshot)
{
    return snapshot.clockSet && std::floor(snapshot.position) >= 1
        && std::floor(snapshot.length) >= 1;
}

QString WatchPositionSaver::getScreenShotOfFilm(const Snapshot &snapshot)
{
    QString path = thumbnailPath(snapshot.filmId);
    if (path.isEmpty())
        return {};
    if (std::floor(snapshot.length) >= 1 && !snapshot.frame.isNull()) {
        // QSaveFile replaces the target in commit(), so a failed encode or write leaves an earlier
        // thumbnail whole for the fallback below. The 40 is the JPEG quality on a scale up to 100.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && snapshot.frame.save(&file, "JPEG", 40)
            && file.commit())
            return path;
        qCWarning(lcPlayer).noquote() << "Can't write thumbnail" << QFileInfo(path).fileName();
    }
    // Reached without a usable frame and also after a failed write; either way an older picture of
    // the film still serves.
    return QFileInfo::exists(path) ? path : QString();
}

std::shared_ptr<JXMyRecentObject> WatchPositionSaver::recentOf(const Snapshot &snapshot,
                                                               const QString &thumb)
{
    auto recent = std::make_shared<JXMyRecentObject>();
    const DetailFilmObject *film = snapshot.film.get();
    const JXEpisodeObject *episode = snapshot.episode.get();
    // A film the player knows by its id only (played offline, its details never
    // loaded) takes its names and year from its stored row.
    const std::optional<JXFilmObject> stored = JXDatabaseHelper::getFilmFromFilmID(snapshot.filmId);
    // The player's text wins unless it is empty; a stored text that is absent ends as an empty
    // string, so the record's names and year are set in each case.
    const auto either = [](const QString &known, const StoreText &fallback) {
        return known.isEmpty() ? fallback.value_or(QString()) : known;
    };
    recent->setId_episode(episode ? episode->getID() : QString());
    recent->setId_film(snapshot.filmId);
    recent->setName_vi(
        either(film ? film->getFilmNameVI() : QString(), stored ? stored->name_vi : StoreText()));
    recent->setName_en(
        either(film ? film->getFilmNameEN() : QString(), stored ? stored->name_en : StoreText()));
    // A film known by its id alone has no type to look at and is recorded as "0".
    recent->setIsOneShort(film && film->getType() == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    recent->setLastDuration(secondsText(snapshot.position));
    recent->setDuration(secondsText(snapshot.length));
    recent->setIsNew(QStringLiteral("1"));
    recent->setYear(
        either(film ? film->getYear() : QString(), stored ? stored->year : StoreText()));
    recent->setTimeSave(QString::number(QDateTime::currentSecsSinceEpoch()));
    recent->setName_episode(episode ? episode->getName() : QString());
    // The season's index, as text, serves both as its name and as its id.
    recent->setName_season(QString::number(snapshot.seasonIndex));
    recent->setId_season(QString::number(snapshot.seasonIndex));
    recent->setThumb(thumb);
    return recent;
}

// Needs snapshot.episode, which it dereferences unchecked; save() calls it only inside its test
// for an episode.
EpisodeRow WatchPositionSaver::positionRowOf(const Snapshot &snapshot)
{
    const JXEpisodeObject &episode = *snapshot.episode;
    const EpisodeRow copy = episode.toRow();
    // Absent and empty texts count alike, so an empty field in the copy does not block the
    // fallback value.
    const auto given = [](const StoreText &text) { return text && !text->isEmpty(); };
    // Starts from a fresh row instead of changing the copy: a field not assigned below keeps its
    // default and carries nothing over from the player's older data.
    EpisodeRow row;
    row.id_episode = given(copy.id_episode) ? copy.id_episode : StoreText(episode.getID());
    row.duration = secondsText(snapshot.length);
    row.lastDuration = secondsText(snapshot.position);
    row.selected = copy.selected;
    row.serverType = copy.serverType;
    row.name_vi = given(copy.name_vi) ? copy.name_vi : StoreText(episode.getName());
    row.name_en = copy.name_en;
    row.numEp = copy.numEp;
    row.id_season
        = given(copy.id_season) ? copy.id_season : StoreText(QString::number(snapshot.seasonIndex));
    // With neither a season in the copy nor a film to ask, the field stays unset.
    if (given(copy.season))
        row.season = copy.season;
    else if (snapshot.film)
        row.season = snapshot.film->isSeason() ? QStringLiteral("1") : QStringLiteral("0");
    return row;
}

bool WatchPositionSaver::save(const Snapshot &snapshot, const std::function<void()> &synced)
{
    // Captures the callback by value, because the request's handlers run after save() has returned
    // and the caller's reference may be gone.
    auto done = [synced] {
        if (synced)
            synced();
    };
    if (snapshot.filmId.isEmpty()) {
        done();
        return false;
    }
    // A clock that never ran (or shows 0:00:00) has nothing to say: the stored
    // resume point stays as it was.
    if (!hasPosition(snapshot)) {
        qCInfo(lcPlayer).noquote() << "remove film";
        done();
        return true;
    }
    std::optional<JXFilmObject> filmRow = JXDatabaseHelper::getFilmFromFilmID(snapshot.filmId);
    if (snapshot.episode) {
        // The snapshot is const but the episode it points to is not: other holders of the same
        // object see the new position too.
        snapshot.episode->setLastDuration(secondsText(snapshot.position));
        snapshot.episode->setDuration(secondsText(snapshot.length));
        // The position is stored together with a film row. A film not yet in the database is saved
        // first from its loaded details; if there is still no row, the episode's position is
        // skipped and the recent item is saved all the same.
        if (!filmRow && snapshot.film)
            filmRow = JXDatabaseHelper::saveDetailFilm(*snapshot.film);
        if (filmRow)
            JXDatabaseHelper::saveWatchPosition(positionRowOf(snapshot), *filmRow);
    }
    QString thumb;
    // The suffix is taken from the URL's path, so a query does not hide it: "/a/index.M3U8?x=1"
    // counts as a playlist. Playlists take the film's stored cover; other addresses take the frame
    // on screen.
    if (QFileInfo(snapshot.linkPlay.path())
            .suffix()
            .compare(QLatin1String("m3u8"), Qt::CaseInsensitive)
        != 0)
        thumb = getScreenShotOfFilm(snapshot);
    else if (filmRow && filmRow->imageCover)
        thumb = *filmRow->imageCover;
    const std::shared_ptr<JXMyRecentObject> recent = recentOf(snapshot, thumb);
    QVariantMap dictionary;
    // Fields without a value are left out of the request instead of being sent empty.
    for (const QString &key : JXMyRecentObject::recentKeys()) {
        if (const JXMyRecentObject::Field value = recent->field(key))
            dictionary.insert(key, *value);
    }
    // Must be asked before the local write below: once the row is there, a first save would look
    // like an update.
    const int action = JXDatabaseHelper::checkRecentIsExistsInDatabase(snapshot.filmId)
        ? JXAPIEngineer::RecentUpdate
        : JXAPIEngineer::RecentAdd;
    const QVariantMap payload { { QStringLiteral("season"), snapshot.seasonIndex },
                                { QStringLiteral("id_film"), snapshot.filmId } };

    // Locally first: the row survives a request that fails or never ends, and stays
    // unsent (a refresh of the list keeps it) until the service takes it.
    using Source = JXDatabaseHelper::RecentSource;
    JXDatabaseHelper::addOneMyRecentWithEpObject(*recent, Source::ThisDevice);
    NotificationManager::postNotificationWhenFeatureDidLoadWithObject(payload);

    // Whatever becomes of the request below, the service's next answer (to it or to
    // any other call) starts the sending of what is unsent.
    JXAPIEngineer &api = JXAPIEngineer::sharedInstance();
    api.awaitNextAnswer();
    api.postRecentWithUserId(
        JXUserObject::sharedInstance().getIdOfUser(), snapshot.filmId, dictionary, action,
        [recent, payload, done](const QJsonValue &answer) {
            // Stored before it was sent; a later save of the film that came meanwhile
            // stays as it is, unsent.
            if (ApiAnswer(answer).isAccepted())
                JXDatabaseHelper::markMyRecentSent(JXDatabaseHelper::recentRowOf(*recent));
            // From here on the handler runs for a refused answer as well; acceptance decides only
            // the sent mark. Listeners hear of the save a second time, and synced runs after them.
            qCInfo(lcPlayer).noquote() << "save information of season";
            NotificationManager::postNotificationWhenFeatureDidLoadWithObject(payload);
            done();
        },
        [done](const ApiError &) { done(); });
    // Says that the save was handled here; how the request ends is not part of the result.
    return true;
}
