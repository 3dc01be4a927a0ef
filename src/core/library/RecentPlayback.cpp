/*
 * Starts playback from an entry in the recent list. play() records the press, asks decide()
 * whether the connection and the user's setting allow it, and then either shows an alert or hands
 * open a film rebuilt by filmForRecent(). That film is put together from the recent's own fields
 * and from what the database holds about its episodes, with no request to the service.
 */
#include "core/library/RecentPlayback.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/store/JXDatabaseHelper.h"

#include <QJsonObject>

namespace RecentPlayback {

Decision decide(bool online, bool downloaded, bool onWifi, bool wifiOnly)
{
    // WifiOnly needs all four at once: online, not downloaded, not on wifi, and the setting on.
    // Being offline gives Play, so a missing connection is not handled at this point.
    if (!online || downloaded || onWifi || !wifiOnly)
        return Decision::Play;
    return Decision::WifiOnly;
}

bool isDownloaded(const JXMyRecentObject &recent)
{
    const QString episodeId = recent.id_episode().value_or(QString());
    // Uses the list version with one id, so the rule for what counts as downloaded stands in one
    // place.
    return !episodeId.isEmpty() && !downloadedEpisodeIds({ episodeId }).isEmpty();
}

QSet<QString> downloadedEpisodeIds(const QStringList &episodeIds)
{
    QSet<QString> downloaded;
    for (const QString &id : episodeIds) {
        // Only ids already found downloaded are remembered; a repeated id that is not downloaded
        // is looked up again, with the same result.
        if (id.isEmpty() || downloaded.contains(id))
            continue;
        const std::optional<EpisodeRow> row = JXDatabaseHelper::getOneEpisodeRowFromEpID(id);
        // A missing row, an unset field or any text other than "1" counts as not downloaded.
        if (row && row->isDownloaded.value_or(QString()) == QLatin1String("1"))
            downloaded.insert(id);
    }
    return downloaded;
}

std::shared_ptr<DetailFilmObject> filmForRecent(const JXMyRecentObject &recent)
{
    // Only fields that have a value are copied, so an absent one stays absent in the film's
    // dictionary instead of becoming an empty entry.
    QJsonObject dict;
    for (const QString &key : JXMyRecentObject::recentKeys())
        if (const auto value = recent.field(key))
            dict.insert(key, *value);
    auto film = std::make_shared<DetailFilmObject>(dict);
    film->setCurrentSeason(recent.id_season());
    film->setLastDuration(recent.lastDuration());
    film->setDuration(recent.duration());
    film->setIsRecent(true);
    const QString filmId = recent.id_film().value_or(QString());
    // When the database gives no list for this film, it gets an empty one.
    film->setListFilm(JXDatabaseHelper::createListFilmDownloadedWithFilmID(filmId).value_or(
        QList<DetailFilmObject::Season>()));
    const QString episodeId = recent.id_episode().value_or(QString());
    std::shared_ptr<JXEpisodeObject> episode = JXDatabaseHelper::getOneEpisodeFromEpID(episodeId);
    if (!episode)
        episode = std::make_shared<JXEpisodeObject>(
            QJsonObject { { QStringLiteral("name"), recent.name_episode().value_or(QString()) },
                          { QStringLiteral("id"), episodeId } });
    film->setCurrentEpisoderObject(episode);
    film->setCurrentEpisodeName(recent.name_en());
    return film;
}

void play(const JXMyRecentObject &recent,
          const std::function<void(const std::shared_ptr<DetailFilmObject> &film)> &open)
{
    // Both trackers are told before the wifi check, so a play that is then held back is counted as
    // well.
    GaiTrackManager::sharedTracker().trackEventWithView(QStringLiteral("My Recent Cell"),
                                                        QStringLiteral("Play"),
                                                        recent.name_en().value_or(QString()));
    JXFacebookHelper::sharedInstance().trackEventPlayWithFilm(QStringLiteral("My Recent-Play"), 1);
    // All four arguments are worked out before decide() runs, so the database is asked about the
    // episode even when offline.
    if (decide(JXNetworkHelper::detectInternet(), isDownloaded(recent),
               JXNetworkHelper::conectingWifi(),
               UserDefaults::boolValue(QStringLiteral("is_play_with_wifi_new")))
        == Decision::WifiOnly) {
        AlertPresenter::show(
            JXLocalizedString(QStringLiteral("You are not using wifi")),
            JXLocalizedString(QStringLiteral("Go to 'More->Setting' to config your setting")),
            { JXLocalizedString(QStringLiteral("Dismiss")) }, {});
        return;
    }
    // The film, with its database reads, is built only when there is a callback to receive it.
    if (open)
        open(filmForRecent(recent));
}

} // namespace RecentPlayback
