/*
 * Finds something playable for an episode and describes it as a LinkDownloadObject. resolve asks
 * the server and, for links of type 0, reads a web page in a second asynchronous step; localLink
 * builds the same kind of object from a database row and a file on disk. completeLink then fills
 * in the title, season and resume position. Asynchronous results go through finish, and an attempt
 * counter keeps late answers to an earlier request from reaching the current callback.
 */
#include "gui/detail/EpisodeLinkResolver.h"

#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/downloads/DLManager.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/FilmTitle.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JsonValue.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/CloudPageParser.h"
#include "core/store/JXDatabaseHelper.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace {

// Missing and empty values look the same to callers of this helper.
QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace

EpisodeLinkResolver::Outcome EpisodeLinkResolver::noStream()
{
    return { nullptr, JXLocalizedString(QStringLiteral("Tevra")),
             JXLocalizedString(QStringLiteral("Can not play video. Please try again later")),
             QStringLiteral("OK") };
}

// Delivers the outcome once per attempt. The callback is moved out and m_done emptied before the
// call, so the callback may itself start a new resolve without its fresh m_done being wiped
// afterwards.
void EpisodeLinkResolver::finish(quint64 attempt, const Outcome &outcome)
{
    if (attempt != m_attempt)
        return;
    const Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(outcome);
}

// A new call raises m_attempt and replaces m_done, so the callback of a request still running is
// dropped without being called. An outcome carries either a link or the texts of an alert.
void EpisodeLinkResolver::resolve(const QString &filmId, const QString &episodeId, Done done)
{
    const quint64 attempt = ++m_attempt;
    m_done = std::move(done);
    // The answers arrive later, when the resolver may be gone. The lambdas must test self before
    // they read m_attempt through it.
    QPointer<EpisodeLinkResolver> self(this);
    m_api.getFilmFromFilmId(
        filmId, episodeId, JXAPIEngineer::LinkView,
        [self, attempt, episodeId](const QJsonValue &answer) {
            if (!self || attempt != self->m_attempt)
                return;
            const ApiAnswer reply(answer);
            if (!reply.isAccepted()) {
                // The server's own message is preferred; the general text steps in when it is
                // empty.
                const QString &message = reply.message();
                self->finish(attempt,
                             { nullptr, JXLocalizedString(QStringLiteral("Notice")),
                               message.isEmpty() ? noStream().alertMessage : message,
                               JXLocalizedString(QStringLiteral("OK")) });
                return;
            }
            const QJsonObject data = reply.data().toObject();
            auto link = std::make_shared<LinkDownloadObject>(QJsonValue(data));
            link->setEpisodeId(episodeId);
            // For types other than 0 the answer itself holds the link. Type 0 needs the streams
            // read from a page first.
            if (link->getType() != 0) {
                if (link->getLink().isEmpty())
                    self->finish(attempt, noStream());
                else
                    self->finish(attempt, { link, {}, {}, {} });
                return;
            }
            // Just the first entry is used. A missing or empty array leads to an empty page
            // address and so to the noStream alert.
            const QJsonArray download = data.value(QLatin1String("download")).toArray();
            const QString page = download.isEmpty()
                ? QString()
                : JsonValue::text(download.first().toObject(), QStringLiteral("url"));
            if (page.isEmpty()) {
                self->finish(attempt, noStream());
                return;
            }
            // The lambda's copy of the shared pointer keeps link alive until the page has been
            // read.
            CloudPageParser::fetchStreamMap(
                QUrl(page), self,
                [self, attempt, link](const QMap<QString, QString> &streams, const QString &error) {
                    if (!self || attempt != self->m_attempt)
                        return;
                    if (!error.isEmpty()) {
                        self->finish(attempt,
                                     { nullptr, JXLocalizedString(QStringLiteral("Error")),
                                       JXLocalizedString(QStringLiteral("Can not play video")),
                                       JXLocalizedString(QStringLiteral("Dismiss")) });
                        return;
                    }
                    // The streams must be stored before getLink is asked, since its result decides
                    // between success and the noStream alert.
                    link->setListLinkGoogleDrive(streams);
                    if (link->getLink().isEmpty())
                        self->finish(attempt, noStream());
                    else
                        self->finish(attempt, { link, {}, {}, {} });
                });
        },
        [self, attempt](const ApiError &) {
            if (!self)
                return;
            // The attempt needs no test here because finish compares it.
            self->finish(attempt,
                         { nullptr, JXLocalizedString(QStringLiteral("Network error")),
                           JXLocalizedString(QStringLiteral(
                               "Can not connect to server. Please check your network")),
                           JXLocalizedString(QStringLiteral("Dismiss")) });
        });
}

// Gives null unless the episode has a row that is marked as downloaded, has a path and points to a
// file that still exists.
std::shared_ptr<LinkDownloadObject> EpisodeLinkResolver::localLink(const QString &episodeId)
{
    const std::shared_ptr<JXEpisodeObject> stored
        = JXDatabaseHelper::getOneEpisodeFromEpID(episodeId);
    if (!stored || !JsonValue::textReadsTrue(text(stored->isDownloaded())) || !stored->path())
        return nullptr;
    QJsonObject dict { { QStringLiteral("type"), QString() } };
    // Subtitle keys are inserted only when the row has a value, so an absent subtitle stays absent
    // instead of becoming an empty entry.
    if (stored->subtitle_en())
        dict.insert(QStringLiteral("english_subtitle"), *stored->subtitle_en());
    if (stored->subtitle_vi())
        dict.insert(QStringLiteral("vietnamese_subtitle"), *stored->subtitle_vi());
    auto link = std::make_shared<LinkDownloadObject>(QJsonValue(dict));
    link->setLinkSource(*stored->path());
    link->setDownloaded(true);
    link->setFilmID(text(stored->filmId()));
    link->setLastDuration(JsonValue::textIntegerValue(text(stored->lastDuration())));
    link->setIdSeason(stored->id_season().value_or(QStringLiteral("0")));
    link->setEpisodeId(text(stored->episodeId()));
    // Asked after the source and the downloaded flag are set, then checked on disk, because a row
    // can outlast its file.
    const QString path = link->getLink();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    return link;
}

// Changes link in place. The link's episode id must already be set, as it finds the stored row;
// episode may be null. Names and season come from the database first, then from the episode or
// film record.
void EpisodeLinkResolver::completeLink(LinkDownloadObject &link, const DetailFilmObject &film,
                                       const JXEpisodeObject *episode)
{
    const std::shared_ptr<JXEpisodeObject> stored
        = JXDatabaseHelper::getOneEpisodeFromEpID(link.episodeId());
    const std::optional<JXFilmObject> storedFilm
        = JXDatabaseHelper::getFilmFromFilmID(film.getID());
    // Rows exist only for what was played or downloaded before; the record stands in.
    const auto pick = [](const StoreText &stored, const QString &fallback) {
        // An empty stored text counts as missing, so it cannot blank out a usable fallback.
        return stored && !stored->isEmpty() ? *stored : fallback;
    };
    const QString english
        = pick(storedFilm ? storedFilm->name_en : StoreText(), film.getFilmNameEN());
    const QString vietnamese
        = pick(storedFilm ? storedFilm->name_vi : StoreText(), film.getFilmNameVI());
    const QString year = pick(storedFilm ? storedFilm->year : StoreText(), film.getYear());
    QString episodeName = episode ? episode->getName() : QString();
    QString season = episode ? text(episode->id_season()) : QString();
    // The row's resume position wins over the episode's. With neither row nor episode, the link
    // keeps the position it had.
    if (stored) {
        episodeName = pick(stored->name_vi(), episodeName);
        season = pick(stored->id_season(), season);
        link.setLastDuration(JsonValue::textIntegerValue(text(stored->lastDuration())));
        link.setEpisodeId(pick(stored->episodeId(), link.episodeId()));
    } else if (episode) {
        link.setLastDuration(JsonValue::textIntegerValue(text(episode->lastDuration())));
    }
    // Reached when neither the row nor the episode names a season.
    if (season.isEmpty())
        season = film.currentSeason().value_or(QStringLiteral("0"));
    link.setIdSeason(season);
    link.setFilmID(film.getID());
    // Seasons are stored counting from zero and shown counting from one, so "2" is passed as 3. A
    // film without seasons passes 0, which stays distinct from the first season's 1.
    link.setFilmName(FilmTitle::withEpisode(
        english, vietnamese, year, film.isSeason() ? JsonValue::textIntegerValue(season) + 1 : 0,
        episodeName));
}
