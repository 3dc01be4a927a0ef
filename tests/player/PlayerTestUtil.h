#pragma once

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/Clock.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "support/TestTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>
#ifdef QT_WIDGETS_LIB
#include "gui/ui/style/JXColor.h"

#include <QWidget>
#endif

#include <memory>

namespace PlayerTest {

#ifdef QT_WIDGETS_LIB
// A player page test against the demo service: the client pointed at it, the app's
// look in Vietnamese, the test's clock, a reachability the test sets (returned), the
// phone, and the gesture hint seen often enough not to show.
template<typename Reach, typename Demo> inline Reach *startPageTest(Demo &demo, Clock *clock)
{
    if (!demo.start())
        return nullptr;
    DataRoot::reload();
    UserDefaults::reload();
    JXAPIEngineer::sharedInstance().reloadSettings();
    JXColor::applyApplicationAppearance();
    LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    Clock::setShared(clock);
    auto reach = std::make_unique<Reach>();
    Reach *shared = reach.get();
    Reachability::setShared(std::move(reach));
    DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    UserDefaults::setValue(QStringLiteral("show_intro_count"), QStringLiteral("4"));
    return shared;
}

inline void endPageTest()
{
    Clock::setShared(nullptr);
    Reachability::setShared(nullptr);
}
#endif

#if defined(VOD_TEST_OUTPUT_DIR) && defined(QT_WIDGETS_LIB) // tests with widgets
// Saves a grab of the widget under the test output's player folder.
inline void savePicture(QWidget *widget, const QString &name)
{
    const QString dir = QStringLiteral(VOD_TEST_OUTPUT_DIR) + QStringLiteral("/player");
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
#endif

// Whether a picture shows (enough lit pixels in a sparse grid), not black.
inline bool hasPicture(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 8)
            lit += qGray(image.pixel(x, y)) > 40;
    }
    return lit > 20;
}

inline void logIn(bool in)
{
    if (in)
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
    else
        JXUserObject::sharedInstance().logoutUser();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A stored film row with a downloaded episode whose file sits in Documents.
inline void storeDownloaded(const QString &filmId, const QString &episodeId,
                            const QString &subtitleName = {})
{
    JXFilmObject row;
    row.id_film = filmId;
    JXDatabaseHelper::saveDetailFilm(row);
    EpisodeRow episode;
    episode.id_episode = episodeId;
    episode.isDownloaded = QStringLiteral("1");
    episode.path = episodeId + QStringLiteral(".mp4");
    episode.id_season = QStringLiteral("0");
    if (!subtitleName.isEmpty())
        episode.subtitle_vi = subtitleName;
    JXDatabaseHelper::saveOneEpisode(episode, row);
    if (!subtitleName.isEmpty())
        JXDatabaseHelper::updateOneEpisodeSubtitleFromEpID(episodeId, subtitleName);
    writeFile(DataRoot::documentsPath() + QLatin1Char('/') + episodeId + QStringLiteral(".mp4"),
              "mp4");
}

// No recent, episode (downloads too: the tests' films), film or downloaded file left.
inline void clearStore()
{
    JXDatabaseHelper::deleteAllMyRecent();
    JXDatabaseHelper::deleteAllEpisode();
    for (const char *filmId : { "1001", "1006", "1009" }) {
        for (const EpisodeRow &row : JXDatabaseHelper::getAllEpisodeRowsFromFilmId(filmId))
            JXDatabaseHelper::deleteEpisodeWithEpisodeId(row.id_episode.value_or(QString()));
    }
    JXDatabaseHelper::deleteAllFilm();
    QDir(DataRoot::documentsPath()).removeRecursively();
    QDir().mkpath(DataRoot::documentsPath());
}

// The film's detail from the service with its seasons built; the current
// episode is the given one when season and episode are not negative.
inline std::shared_ptr<DetailFilmObject> film(const QString &filmId, int season = -1,
                                              int episode = -1)
{
    QJsonValue answer;
    bool done = false;
    JXAPIEngineer::sharedInstance().getFilmDetailWithFilmId(
        filmId, QString(),
        [&](const QJsonValue &value) {
            answer = value;
            done = true;
        },
        [&](const ApiError &) { done = true; });
    if (!TestTime::waitFor([&] { return done; }, 15000) || !answer.isObject())
        return nullptr;
    auto record = std::make_shared<DetailFilmObject>(answer);
    JXDatabaseHelper::createListFilmWithCompleteBlock(*record, {});
    if (season >= 0 && episode >= 0) {
        record->setCurrentSeason(QString::number(season));
        record->setCurrentEpisoderObject(record->episodeAt(season, episode));
    }
    return record;
}

} // namespace PlayerTest
