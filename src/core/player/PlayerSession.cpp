/*
 * Takes a film or a ready link to a playing content. An entry asks the service for a link or turns
 * to the downloaded file; the link is then resolved to an address, taken into m_link, spread over
 * the session's fields by updateData, checked by updatePlayerView and handed to the player by
 * playCurrentLink. Answers arrive later and in no fixed order, so each load counts
 * m_loadGeneration up and a link answer of an older load is dropped, as it is once the user wants
 * to go back. Starts that fail end in failStart, directly or through noLink, except a refused
 * episode, which has its own delayed alert.
 */
#include "core/player/PlayerSession.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AlertPresenter.h"
#include "core/base/DataRoot.h"
#include "core/base/DownloadPath.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/device/DeviceHelper.h"
#include "core/downloads/DLManager.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/FilmTitle.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JsonValue.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/CloudPageParser.h"
#include "core/player/PlayerFetch.h"
#include "core/player/SubtitleFiles.h"
#include "core/store/JXDatabaseHelper.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString episodeIdOf(const std::shared_ptr<JXEpisodeObject> &episode)
{
    // No episode gives an empty id. getID stands in only when episodeId holds no value at all; one
    // that is set but empty is returned as it is.
    if (!episode)
        return {};
    return episode->episodeId().value_or(episode->getID());
}

// The session's own record of the film: the screen that opened the player keeps its
// record and may name another current episode in it meanwhile (a recent it applies),
// while the episode that plays, steps and is saved is the one taken into use here.
std::shared_ptr<DetailFilmObject> ownCopy(const std::shared_ptr<DetailFilmObject> &film)
{
    return film ? std::make_shared<DetailFilmObject>(*film) : nullptr;
}

double secondsOf(const QString &text)
{
    // Text that is not a number, and zero or less, gives 0: " 12.5 " reads as 12.5, "-3" as 0.
    bool ok = false;
    const double seconds = text.trimmed().toDouble(&ok);
    return ok && seconds > 0 ? seconds : 0;
}

} // namespace

PlayerSession::PlayerSession(MoviePlayer *player, QObject *parent)
    : QObject(parent)
    , m_player(player)
{
    // As the QObject parent, the session deletes the player along with itself.
    if (m_player)
        m_player->setParent(this);
    connectPlayer();
    // Derived here once, so the view state already matches the facts before the first change.
    m_viewState = PlayerViewState::derive(currentFacts());
}

PlayerSession::~PlayerSession() = default;

std::shared_ptr<JXEpisodeObject> PlayerSession::currentEpisode() const
{
    return m_film ? m_film->currentEpisoderObject() : nullptr;
}

// ---- Entries ----------------------------------------------------------------------

void PlayerSession::openWithDetailFilm(const std::shared_ptr<DetailFilmObject> &film,
                                       std::optional<OpenRoute> route)
{
    const Change change(this);
    m_film = ownCopy(film);
    if (!m_film)
        return;
    const std::shared_ptr<JXEpisodeObject> episode = currentEpisode();
    // The cast drops the fraction: a stored "754.8" becomes 754.
    if (episode && episode->lastDuration())
        m_targetDuration = qint64(secondsOf(*episode->lastDuration()));
    m_filmId = m_film->getID();
    // An index from 0 into the film's list of seasons, not the number shown in titles; a film that
    // names no season counts as 0.
    m_currentSeason
        = m_film->currentSeason() ? JsonValue::textIntegerValue(*m_film->currentSeason()) : 0;
    m_thumbnail = m_film->getPoster();
    // Comes after m_film and m_currentSeason are set, as the title is built from both.
    m_nameFilm = getFilmName();

    // A route passed by the caller wins over the one worked out from the stored row and the
    // network.
    switch (route.value_or(openRouteOf(*m_film))) {
    case OpenRoute::Downloaded:
        m_film->setIsDownloaded(true);
        playOffline();
        return;
    case OpenRoute::NoNetwork:
        failStart(JXLocalizedString(QStringLiteral("Network error")),
                  JXLocalizedString(
                      QStringLiteral("Can not connect to server. Please check your network")),
                  JXLocalizedString(QStringLiteral("Dismiss")));
        return;
    case OpenRoute::Service:
        break;
    }
    if (m_film->isRecent())
        getDetailFilm(true); // the fresh detail brings the seasons, then the link
    else
        getLinkVideo(episode ? episode->getID() : QString(), QString(), LinkPurpose::Open);
}

PlayerSession::OpenRoute PlayerSession::openRouteOf(const DetailFilmObject &film)
{
    // A downloaded episode plays from its file, online or not.
    if (downloadedRow(episodeIdOf(film.currentEpisoderObject())))
        return OpenRoute::Downloaded;
    // The row's flag is all that was read for the downloaded route. Whether the file is still
    // there shows later, in updatePlayerView, which ends in noLink when it is not.
    return DeviceHelper::detectInternet() ? OpenRoute::Service : OpenRoute::NoNetwork;
}

void PlayerSession::openWithLink(const std::shared_ptr<LinkDownloadObject> &link,
                                 const std::shared_ptr<DetailFilmObject> &film)
{
    const Change change(this);
    m_film = ownCopy(film);
    if (!link)
        return;
    // The link's own film id comes first; the film's record fills in only when the link has none.
    m_filmId = !link->filmID().isEmpty() ? link->filmID() : (m_film ? m_film->getID() : QString());
    m_thumbnail = m_film ? m_film->getPoster() : QString();
    m_targetDuration = link->lastDuration();
    // Set before followLinkEpisode, which writes this index into the film when it has to use the
    // stored episode.
    if (!link->idSeason().isEmpty())
        m_currentSeason = JsonValue::textIntegerValue(link->idSeason());
    followLinkEpisode(link->episodeId());
    // Outdates the answers of earlier loads. The same number goes to resolveLink, whose cloud page
    // may come back after yet another load has begun.
    const quint64 generation = ++m_loadGeneration;
    // When the link is taken within resolveLink, updateData has by then put the film's resume
    // point into m_targetDuration, so the link's value is kept aside here.
    const qint64 target = m_targetDuration;
    resolveLink(link, LinkPurpose::Open, generation);
    m_targetDuration = target; // the link's own resume point wins over the film's
    if (DeviceHelper::detectInternet())
        getDetailFilm();
}

// The episode titled, saved and sent is the one that plays: an entry whose film names
// another current episode (the one the page showed last) gives way to the link's.
void PlayerSession::followLinkEpisode(const QString &episodeId)
{
    if (!m_film || episodeId.isEmpty())
        return;
    const std::shared_ptr<JXEpisodeObject> current = currentEpisode();
    // Either of the two ids may match; the film then already names the right episode and its
    // season is left alone.
    if (current && (current->getID() == episodeId || episodeIdOf(current) == episodeId))
        return;
    const std::optional<QList<DetailFilmObject::Season>> &seasons = m_film->listFilm();
    for (int s = 0; seasons && s < seasons->size(); ++s) {
        for (const std::shared_ptr<JXEpisodeObject> &episode : seasons->at(s)) {
            if (episode->getID() == episodeId) {
                // Episode and season change together, because titles read m_currentSeason: an
                // episode found in the second list gives s = 1, which getFilmName shows as season
                // 2.
                m_film->setCurrentEpisoderObject(episode);
                m_film->setCurrentSeason(QString::number(s));
                m_currentSeason = s;
                return;
            }
        }
    }
    // Not among the seasons the record holds: the stored episode stands in.
    if (const std::shared_ptr<JXEpisodeObject> stored
        = JXDatabaseHelper::getOneEpisodeFromEpID(episodeId)) {
        // The stored episode was not found under any season, so the season index known so far is
        // kept.
        m_film->setCurrentEpisoderObject(stored);
        m_film->setCurrentSeason(QString::number(m_currentSeason));
    }
}

// ---- Link resolution ---------------------------------------------------------------

void PlayerSession::getLinkVideo(const QString &episodeId, const QString &server,
                                 LinkPurpose purpose)
{
    // Each request outdates the one before it, so when the user picks twice quickly the slower
    // first answer cannot replace the second link.
    const quint64 generation = ++m_loadGeneration;
    // The engineer is shared and not owned by the session, so an answer may come after the session
    // is gone.
    QPointer<PlayerSession> self(this);
    JXAPIEngineer::sharedInstance().getFilmFromFilmIdWithServer(
        m_filmId, episodeId, server, JXAPIEngineer::LinkView,
        [self, generation, purpose, episodeId](const QJsonValue &answer) {
            if (self)
                self->onLinkAnswer(answer, generation, purpose, episodeId);
        },
        [self, generation, purpose](const ApiError &) {
            // The same staleness test as in onLinkAnswer: a failure of an outdated request must
            // not raise an alert over the load that replaced it.
            if (self && generation == self->m_loadGeneration && !self->m_steps.isWantToBack) {
                const Change change(self);
                self->onLinkFailure(purpose);
            }
        });
}

void PlayerSession::onLinkFailure(LinkPurpose purpose)
{
    // Looks for a downloaded copy of the episode that was asked for: the pending one in an episode
    // step, otherwise the current one. A change of server has no such fallback and goes on to the
    // alert.
    const bool downloaded = purpose != LinkPurpose::Server
        && downloadedRow(episodeIdOf(purpose == LinkPurpose::Episode ? m_pendingEpisode
                                                                     : currentEpisode()));
    if (downloaded) {
        if (purpose == LinkPurpose::Episode)
            playFilmDownloaded(m_pendingEpisode);
        else
            playOffline();
        return;
    }
    failStart(
        JXLocalizedString(QStringLiteral("Network error")),
        JXLocalizedString(QStringLiteral("Can not connect to server. Please check your network")),
        JXLocalizedString(QStringLiteral("Dismiss")));
}

void PlayerSession::onLinkAnswer(const QJsonValue &answer, quint64 generation, LinkPurpose purpose,
                                 const QString &episodeId)
{
    // Tested before anything is changed, so an outdated answer leaves no trace.
    if (generation != m_loadGeneration || m_steps.isWantToBack)
        return;
    const Change change(this);
    const QJsonObject object = answer.toObject();
    const QJsonValue data = object.value(QLatin1String("data"));
    // Both parts are needed: code 0 with a null data is still a refusal.
    if (JsonValue::integerValue(object.value(QLatin1String("code"))) != 0 || !data.isObject()) {
        const QString message = JsonValue::text(object, QStringLiteral("message"));
        qCWarning(lcPlayer).noquote() << "::: WARNING :::" << message;
        if (purpose == LinkPurpose::Episode) {
            refuseEpisode();
            return;
        }
        failStart(JXLocalizedString(QStringLiteral("Notice")),
                  message.isEmpty() ? JXLocalizedString(QStringLiteral("Can not play video"))
                                    : message,
                  JXLocalizedString(QStringLiteral("OK")));
        return;
    }
    auto link = std::make_shared<LinkDownloadObject>(data);
    // The ids come from the request, not from the answer. In an episode step the season is the
    // pending one, since m_currentSeason still belongs to the episode that plays.
    link->setFilmID(m_filmId);
    link->setEpisodeId(episodeId);
    link->setIdSeason(QString::number(
        purpose == LinkPurpose::Episode && m_pendingEpisode ? m_pendingSeason : m_currentSeason));
    resolveLink(link, purpose, generation);
}

void PlayerSession::resolveLink(const std::shared_ptr<LinkDownloadObject> &link,
                                LinkPurpose purpose, quint64 generation)
{
    // A downloaded link needs no address here; updateData and updatePlayerView find its file from
    // the episode's row.
    if (link->downloaded()) {
        takeLink(link, purpose);
        return;
    }
    // Any type but 0 carries an address the player can open itself. It is checked before takeLink,
    // so a bad one does not replace m_link.
    if (link->getType() != 0) {
        const QUrl url(link->getLink().trimmed());
        if (!PlayerFetch::isWebAddress(url)) {
            noLink(QStringLiteral("Không lấy được link phim"), QStringLiteral("null"));
            return;
        }
        takeLink(link, purpose);
        return;
    }
    // A cloud-host page: read as text, never handed to the movie player.
    const std::optional<QJsonArray> download
        = JsonValue::list(link->objectDict(), QStringLiteral("download"));
    // Only the first download entry is used. A missing or empty list leaves page empty, which the
    // address check below turns down.
    const QString page = download && !download->isEmpty()
        ? JsonValue::text(download->first().toObject(), QStringLiteral("url"))
        : QString();
    if (!PlayerFetch::isWebAddress(QUrl(page))) {
        noLink(QStringLiteral("Không lấy được link phim!"), QString(QLatin1String("")));
        return;
    }
    qCInfo(lcPlayer).noquote() << "Web load:" << PlayerFetch::forLog(QUrl(page));
    // The link's token travels as the Cookie header. With the session as the context, get drops
    // the callback once the session is gone, so the lambda can use this without a guard of its
    // own.
    PlayerFetch::get(
        NetworkPolicy::Kind::CloudPages, QUrl(page), link->getToken().toUtf8(), this,
        [this, link, purpose, generation](const PlayerFetch::Result &result) {
            // Reading the page is a second wait after the link answer, so the generation has to be
            // tested again.
            if (generation != m_loadGeneration || m_steps.isWantToBack)
                return;
            const Change change(this);
            const QMap<QString, QString> streams
                = result.ok ? CloudPageParser::parse(result.body) : QMap<QString, QString>();
            // A failed read, a page without streams and streams with no preferred one among them
            // all end the same way.
            if (streams.isEmpty() || CloudPageParser::preferredStream(streams).isEmpty()) {
                noLink(QStringLiteral("Không lấy được link phim!"), QString(QLatin1String("")));
                return;
            }
            // Stored before takeLink, whose updateData reads the address and the list of qualities
            // from the link.
            link->setListLinkGoogleDrive(streams);
            takeLink(link, purpose);
        });
}

void PlayerSession::takeLink(const std::shared_ptr<LinkDownloadObject> &link, LinkPurpose purpose)
{
    // The link of an episode step does not go into m_link here; didSelectFilmWithEpisode gets it
    // instead.
    if (purpose == LinkPurpose::Episode) {
        didSelectFilmWithEpisode(link);
        return;
    }
    // updateData may set m_targetDuration to the film's stored resume point. On a change of server
    // the value held on entry has to win, so it is kept here and put back below: 754.8 gives a
    // target of 754.
    const double resumeAt = m_lastDuration;
    m_link = link;
    updateData();
    // Must follow updateData, which has just refilled m_listSubLang from the link. The files on
    // disk are used only when the link brought no subtitles.
    if (m_link->downloaded() && m_listSubLang.isEmpty())
        takeDownloadedSubtitles(downloadedRow(m_link->episodeId()), m_link->episodeId());
    if (purpose == LinkPurpose::Server) {
        m_lastDuration = resumeAt;
        m_targetDuration = qint64(resumeAt);
    }
    // On false the failure has already been reported and shown by noLink.
    if (updatePlayerView())
        playCurrentLink();
}

void PlayerSession::noLink(const QString &description, const QString &linkText)
{
    // Reports to the service as well as to the user. The episode is that of the link in m_link, or
    // the current one as long as no link was taken.
    JXAPIEngineer::sharedInstance().reportFilmError(
        m_filmId, m_link ? m_link->episodeId() : episodeIdOf(currentEpisode()), description,
        linkText);
    failStart(JXLocalizedString(QStringLiteral("Error")),
              JXLocalizedString(QStringLiteral("Can not play video")),
              JXLocalizedString(QStringLiteral("Dismiss")));
}

void PlayerSession::failStart(const QString &title, const QString &message, const QString &button)
{
    endLoading();
    // Otherwise the check armed by an earlier playCurrentLink could still run after this failure.
    m_scheduler.stop(QStringLiteral("deadLink"));
    fail(Failure::Start, message);
    AlertPresenter::show(title, message, { button });
}

// A refused episode: 2 s later its alert, then the player
// stopped where it was. The step needs no sign-in of its own: the service says no.
void PlayerSession::refuseEpisode()
{
    // Read without counting up: a load that starts during the delay moves the number on, and the
    // late alert is dropped. Leaving the delay to m_scheduler.after also lets stopAll() cancel it.
    const quint64 generation = m_loadGeneration;
    m_scheduler.after(kRefusedEpisodeAlertMs, [this, generation] {
        if (generation != m_loadGeneration || m_steps.isWantToBack)
            return; // another load came meanwhile
        const Change change(this);
        AlertPresenter::show(JXLocalizedString(QStringLiteral("Error")),
                             JXLocalizedString(QStringLiteral("Lỗi vui lòng tải tập khác")),
                             { JXLocalizedString(QStringLiteral("OK")) });
        faildToSelectFile();
    });
}

void PlayerSession::faildToSelectFile()
{
    // Shows no alert of its own, as refuseEpisode has just done so.
    endLoading();
    fail(Failure::Start, JXLocalizedString(QStringLiteral("Lỗi vui lòng tải tập khác")));
    pause();
}

QString PlayerSession::reportLabel() const
{
    // No link counts as type 0, and each type other than 1 and 2 gives the last label, so type 5
    // reads "google" too.
    const int type = m_link ? m_link->getType() : 0;
    return type == 1 ? QStringLiteral("youtube")
        : type == 2  ? QStringLiteral("sopcast")
                     : QStringLiteral("google");
}

void PlayerSession::getDetailFilm(bool bringsLink)
{
    QPointer<PlayerSession> self(this);
    // Never a spinner that waits on nothing: without the detail, the stored episode's
    // link is asked for (a refusal), or the start says what is wrong.
    const auto withoutDetail = [self, bringsLink](bool refused) {
        // Nothing is owed when the detail was only a refresh, or when a link was taken while it
        // was under way.
        if (!bringsLink || !self || self->m_steps.isWantToBack || self->m_link)
            return;
        if (refused) {
            const std::shared_ptr<JXEpisodeObject> episode = self->currentEpisode();
            self->getLinkVideo(episode ? episode->getID() : QString(), QString(),
                               LinkPurpose::Open);
        } else {
            self->onLinkFailure(LinkPurpose::Open);
        }
    };
    // The current episode as the request leaves; it counts only if no link with an episode id is
    // there when the answer comes.
    const QString wanted = episodeIdOf(currentEpisode());
    JXAPIEngineer::sharedInstance().getFilmDetailWithFilmId(
        m_filmId, JXUserObject::sharedInstance().getIdOfUser(),
        [self, wanted, withoutDetail](const QJsonValue &answer) {
            if (!self || self->m_steps.isWantToBack)
                return;
            const Change change(self);
            const QJsonObject object = answer.toObject();
            if (JsonValue::integerValue(object.value(QLatin1String("code"))) != 0
                || !object.value(QLatin1String("data")).isObject()) {
                withoutDetail(true);
                return;
            }
            auto fresh = std::make_shared<DetailFilmObject>(answer);
            // The fresh record replaces m_film below. Resume point, length and recent flag are
            // carried over from the old one, as updateData later reads the resume point from it.
            if (self->m_film) {
                fresh->setLastDuration(self->m_film->lastDuration());
                fresh->setDuration(self->m_film->duration());
                fresh->setIsRecent(self->m_film->isRecent());
            }
            JXDatabaseHelper::createListFilmWithCompleteBlock(*fresh, {});
            // Keep the episode that plays (the stored recent row may name another).
            const QString playing = self->m_link && !self->m_link->episodeId().isEmpty()
                ? self->m_link->episodeId()
                : wanted;
            const std::optional<QList<DetailFilmObject::Season>> &seasons = fresh->listFilm();
            // Does not stop at a match: an id listed in two seasons ends with the later one.
            // Without a match the fresh record keeps its own current episode.
            for (int s = 0; seasons && s < seasons->size() && !playing.isEmpty(); ++s) {
                for (const std::shared_ptr<JXEpisodeObject> &episode : seasons->at(s)) {
                    if (episode->getID() == playing) {
                        fresh->setCurrentEpisoderObject(episode);
                        fresh->setCurrentSeason(QString::number(s));
                    }
                }
            }
            const bool wasOpened = self->m_link != nullptr;
            self->m_film = fresh;
            // Comes before the titles below, which are built from this index.
            if (self->m_film->currentSeason())
                self->m_currentSeason = JsonValue::textIntegerValue(*self->m_film->currentSeason());
            // With a link taken, only the record, the season and the title are renewed and
            // playback is left alone. With none, the link is asked for now, using the episode of
            // the fresh record.
            if (wasOpened) {
                self->m_nameFilm = self->m_steps.isSelectEp
                    ? self->switchingTitle(self->m_currentSeason)
                    : self->getFilmName();
                return;
            }
            const std::shared_ptr<JXEpisodeObject> episode = self->currentEpisode();
            self->getLinkVideo(episode ? episode->getID() : QString(), QString(),
                               LinkPurpose::Open);
        },
        [self, withoutDetail](const ApiError &) {
            if (!self)
                return;
            const Change change(self);
            withoutDetail(false);
        });
}

void PlayerSession::playOffline()
{
    // The link starts with nothing but ids and the downloaded flag; updateData adds the file's
    // path from the episode's row.
    auto link = std::make_shared<LinkDownloadObject>();
    link->setEpisodeId(episodeIdOf(currentEpisode()));
    link->setFilmID(m_filmId);
    link->setDownloaded(true);
    m_link = link;
    // Drops any link or cloud page answer still on its way, which could otherwise replace the
    // file.
    ++m_loadGeneration;
    updateData();
    // Comes after updateData, whose subtitle list from the link is replaced by the files on disk.
    takeDownloadedSubtitles(downloadedRow(link->episodeId()), link->episodeId());
    if (updatePlayerView())
        playCurrentLink();
    if (DeviceHelper::detectInternet())
        getDetailFilm();
}

QString PlayerSession::localFilePath(const QString &source, const QString &episodeId) const
{
    // Only the app's own downloads, inside Documents.
    QString path = DownloadPath::getPathWithURL(source, episodeId);
    // The closing slash keeps a neighbour such as "Documents2" from passing the prefix test, and
    // cleanPath folds ".." first, so "Documents/../x" fails it.
    const QString folder = QDir::cleanPath(DataRoot::documentsPath()) + QLatin1Char('/');
    if (path.isEmpty() || !QDir::cleanPath(path).startsWith(folder) || !QFileInfo(path).isFile())
        return {};
    return path;
}

// The subtitle files on disk for a downloaded episode: the one its row names,
// else those fetched under our own names when it played online (the row may not
// have existed then, so nothing recorded them).
QJsonArray PlayerSession::downloadedSubtitles(const std::optional<EpisodeRow> &row,
                                              const QString &episodeId)
{
    QJsonArray choices;
    // Lists a file once even when the row names the same path that SubtitleFiles gives. The order
    // counts: takeDownloadedSubtitles makes the first entry the chosen subtitle, so the row's own
    // file leads, then "vi", then "en".
    QStringList seen;
    auto add = [&](const QString &path, const QString &title) {
        if (path.isEmpty() || seen.contains(path) || !QFileInfo(path).isFile())
            return;
        seen << path;
        choices.append(
            QJsonObject { { QStringLiteral("title"), title },
                          { QStringLiteral("url"), QUrl::fromLocalFile(path).toString() } });
    };
    if (row && row->subtitle_vi && !row->subtitle_vi->isEmpty())
        add(DeviceHelper::pathSubtitleWithSubName(*row->subtitle_vi),
            QStringLiteral(JX_LOCALIZABLE("Việt subtitle")));
    add(SubtitleFiles::pathFor(episodeId, QStringLiteral("vi")),
        QStringLiteral(JX_LOCALIZABLE("Việt subtitle")));
    add(SubtitleFiles::pathFor(episodeId, QStringLiteral("en")),
        QStringLiteral(JX_LOCALIZABLE("En Subtitle")));
    return choices;
}

void PlayerSession::takeDownloadedSubtitles(const std::optional<EpisodeRow> &row,
                                            const QString &episodeId)
{
    ++m_subtitleGeneration;
    m_listSubLang = downloadedSubtitles(row, episodeId);
    // The first choice, turned from its file URL back into a path; playCurrentLink announces it.
    // Empty when no file was found.
    m_subPath = m_listSubLang.isEmpty()
        ? QString()
        : QUrl(JsonValue::text(m_listSubLang.first().toObject(), QStringLiteral("url")))
              .toLocalFile();
}

std::optional<EpisodeRow> PlayerSession::downloadedRow(const QString &episodeId)
{
    std::optional<EpisodeRow> row = JXDatabaseHelper::getOneEpisodeRowFromEpID(episodeId);
    // A row without the flag counts as not downloaded, just like no row at all.
    if (row && row->isDownloaded && JsonValue::textReadsTrue(*row->isDownloaded))
        return row;
    return std::nullopt;
}

void PlayerSession::updateData()
{
    if (!m_link)
        return;
    const std::optional<EpisodeRow> row = downloadedRow(m_link->episodeId());
    // A row that says downloaded counts only while its file is there.
    if (row && !localFilePath(row->path.value_or(QString()), m_link->episodeId()).isEmpty()) {
        // A link that came from the service becomes a downloaded one here when the episode's file
        // exists, so updatePlayerView picks the file over the web address.
        m_link->setLinkSource(row->path.value_or(QString()));
        m_link->setDownloaded(true);
    }
    m_link->setFilmName(getFilmName());
    m_movieURL = m_link->getLink();
    subtitlesOfLink(false);
    m_nameFilm = getFilmName();
    m_steps.isLockRotate = false;
    m_steps.isFirstTimeToPlay = true;
    m_thumbnail = m_film ? m_film->getPoster() : m_thumbnail;
    // Downloaded is asked first, so a downloaded link of type 0 gives 6 and not 4.
    m_serverType = m_link->downloaded() ? 6 : m_link->getType() == 0 ? 4 : 3;
    // A film without a stored resume point leaves the earlier target as it was.
    if (m_film && m_film->lastDuration())
        m_targetDuration = qint64(secondsOf(*m_film->lastDuration()));
    if (!m_filmId.isEmpty())
        m_link->setFilmID(m_filmId);
    m_listSubLang = m_link->getSubTitle();
    m_listQualities = m_link->getListHQ().value_or(QJsonArray());
    m_listServer = m_link->getListServer().value_or(QJsonArray());
}

bool PlayerSession::updatePlayerView()
{
    QUrl url;
    if (m_link && m_link->downloaded()) {
        // A downloaded link is looked up on disk only: when its file is missing, url stays empty
        // and no web address is tried in its place.
        const QString path
            = localFilePath(m_link->linkSource().value_or(m_movieURL), m_link->episodeId());
        if (!path.isEmpty())
            url = QUrl::fromLocalFile(path);
    } else {
        const QUrl web(m_movieURL.trimmed());
        if (PlayerFetch::isWebAddress(web))
            url = web;
    }
    // m_linkPlay is still the previous address at this point; false tells the caller not to play
    // it.
    if (url.isEmpty()) {
        noLink(QStringLiteral("Không lấy được link phim"), QStringLiteral("null"));
        return false;
    }
    m_linkPlay = url;
    qCInfo(lcPlayer).noquote() << "PLAYLINK:::" << PlayerFetch::forLog(url);
    return true;
}

void PlayerSession::playCurrentLink()
{
    if (!m_player || m_linkPlay.isEmpty())
        return;
    // A new content: nothing of the last one's failure, end or stall is left.
    ++m_facts.content;
    // Cleared before the player gets the new address, so what it reports from then on is not mixed
    // with the last content's result.
    m_facts.played = false;
    m_facts.failure = Failure::None;
    m_facts.failureMessage.clear();
    m_facts.atEnd = false;
    m_facts.lost = PlayerFacts::Lost::No;
    m_player->setInitialPlaybackTime(-1);
    // Autoplay is off so that the start is left to play() below, after the subtitle path has been
    // announced.
    m_player->setShouldAutoplay(false);
    // The suffix is taken from the path alone, so a query does not hide it and case does not
    // matter: "/a/index.M3U8?t=1" is streaming. Anything else is left as unknown. The type is set
    // before the address it belongs to.
    m_player->setMovieSourceType(
        QFileInfo(m_linkPlay.path()).suffix().compare(QLatin1String("m3u8"), Qt::CaseInsensitive)
                == 0
            ? MoviePlayer::SourceTypeStreaming
            : MoviePlayer::SourceTypeUnknown);
    m_player->setContentURL(m_linkPlay);
    Q_EMIT subtitleChanged(m_subPath);
    m_player->play();
    // One check per load: a newer load or leaving replaces or cancels it.
    m_scheduler.start(QStringLiteral("deadLink"), kDeadLinkMs, false, [this] { checkPLayer(); });
}

// ---- Titles -------------------------------------------------------------------------

QString PlayerSession::getFilmName() const
{
    // Without a film record the link's own name is all there is, and with neither the title is
    // empty.
    if (!m_film)
        return m_link ? m_link->filmName() : QString();
    const QString en = m_film->getFilmNameEN();
    const QString vi = m_film->getFilmNameVI();
    const QString year = m_film->getYear();
    if (m_film->getType() == 0) // a movie
        return FilmTitle::names(en, vi, year);
    const std::shared_ptr<JXEpisodeObject> episode = currentEpisode();
    const QString name = episode ? episode->getName() : QString();
    // The index counts from 0 and the title from 1: index 2 is titled season 3, without the year.
    // Index 0 passes 0 as the season and gives the year instead.
    if (m_currentSeason != 0)
        return FilmTitle::withEpisode(en, vi, {}, m_currentSeason + 1, name);
    return FilmTitle::withEpisode(en, vi, year, 0, name);
}

QString PlayerSession::switchingTitle(int seasonIndex) const
{
    // Without a record the present title stays.
    if (!m_film)
        return m_nameFilm;
    const std::shared_ptr<JXEpisodeObject> episode = currentEpisode();
    // Unlike getFilmName, this passes the year for each season and takes the index from the
    // caller: 2 gives season 3 with the year, 0 stays 0.
    return FilmTitle::withEpisode(m_film->getFilmNameEN(), m_film->getFilmNameVI(),
                                  m_film->getYear(), seasonIndex != 0 ? seasonIndex + 1 : 0,
                                  episode ? episode->getName() : QString());
}
