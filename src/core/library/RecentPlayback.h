#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class DetailFilmObject;
class JXMyRecentObject;

// Playing a recently watched film from where the user stopped, the downloaded copy
// first: what the Library's Recent cards and the home's recent row both do.
namespace RecentPlayback {

enum class Decision { Play, WifiOnly };

// A downloaded copy and an offline device always play (the player picks the copy);
// otherwise the Wi-Fi-only setting needs Wi-Fi.
Decision decide(bool online, bool downloaded, bool onWifi, bool wifiOnly);

// The recent's stored episode is a finished download.
bool isDownloaded(const JXMyRecentObject &recent);
// The episode ids among these that are finished downloads, read at once.
QSet<QString> downloadedEpisodeIds(const QStringList &episodeIds);

// The film the player is given: its episode (the stored one when there is one),
// season, resume point and downloaded seasons.
std::shared_ptr<DetailFilmObject> filmForRecent(const JXMyRecentObject &recent);

// Decides with the device's network and the setting, then either opens the film
// or shows the Wi-Fi alert.
void play(const JXMyRecentObject &recent,
          const std::function<void(const std::shared_ptr<DetailFilmObject> &film)> &open);

} // namespace RecentPlayback
