// What the control overlay asks of the session: leaving, play and pause behind the
// sign-in gate, seeking, switching quality, server, subtitle and episode, stepping
// through episodes and seasons, sharing; and saving the watch position.
#include "core/player/PlayerSession.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AlertPresenter.h"
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/base/HTMLString.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/NotificationManager.h"
#include "core/base/ToastPresenter.h"
#include "core/device/DeviceHelper.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXGetPath.h"
#include "core/model/JsonValue.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/PlayerFetch.h"
#include "core/player/SubtitleFiles.h"
#include "core/store/JXDatabaseHelper.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// A null label falls back to the playing film's name, while an empty but non-null one is sent as
// it is. The second tracker is called just for a non-empty appEvent, which is how sliderReleased()
// reaches the first tracker alone.
void PlayerSession::track(const QString &action, const QString &label,
                          const QString &appEvent) const
{
    GaiTrackManager::sharedTracker().trackEventWithView(QStringLiteral("Player-View"), action,
                                                        label.isNull() ? m_nameFilm : label);
    if (!appEvent.isEmpty())
        JXFacebookHelper::sharedInstance().trackEventActionInView(appEvent);
}

// ---- Leaving and the shell ------------------------------------------------------------

WatchPositionSaver::Snapshot PlayerSession::snapshot() const
{
    // Collects what a save needs in one value. It has to be taken while the player still holds its
    // content, since the frame is read from the player.
    WatchPositionSaver::Snapshot shot;
    shot.filmId = m_filmId;
    shot.film = m_film;
    shot.episode = currentEpisode();
    shot.clockSet = m_steps.clockSet;
    shot.position = m_position;
    shot.length = m_length;
    shot.seasonIndex = m_currentSeason;
    shot.linkPlay = m_linkPlay;
    // The frame comes from one whole second before the saved position, never below zero: at 125.7
    // s it is read at 124, and at 0.4 s the result of -1 is raised to 0.
    if (m_player)
        shot.frame = m_player->thumbnailImageAtTime(std::max(0.0, std::floor(m_position) - 1));
    return shot;
}

bool PlayerSession::saveEpisodeOnCompleteBlock(const std::function<void()> &synced)
{
    return WatchPositionSaver::sharedInstance().save(snapshot(), synced);
}

// Leaving happens once: the flag is set before anything else, so a second call returns at once and
// neither saves nor asks to close again.
void PlayerSession::backView()
{
    if (m_steps.isWantToBack)
        return;
    m_steps.isWantToBack = true;
    qCDebug(lcPlayer) << "save film";
    // Saving comes first because the snapshot reads the frame from the player, and the lines below
    // stop it and take its content away.
    saveEpisodeOnCompleteBlock();
    qCDebug(lcPlayer) << "remove time";
    // Stopping the scheduler also covers the delayed plays that a switch or a released slider has
    // queued, which would otherwise start the film again after leaving.
    m_scheduler.stopAll();
    ++m_loadGeneration; // answers still on their way are dropped
    ++m_subtitleGeneration;
    if (m_player) {
        qCDebug(lcPlayer) << "remove movie play";
        m_player->setInitialPlaybackTime(-1);
        m_player->stop();
        m_player->setContentURL(QUrl());
    }
    m_steps.isLockRotate = true;
    // Sent last, when timers, player and pending answers are already dealt with, so that the
    // screen can go away in answer to it.
    Q_EMIT closeRequested();
}

void PlayerSession::setPauseByButton(bool pauseByButton)
{
    const Change change(this);
    m_facts.pauseByButton = pauseByButton;
}

void PlayerSession::applicationWillResignActive()
{
    const Change change(this);
    // Held for the user while he is away: no stall count plays it on.
    removeTimePause();
    // pauseHeld is the fact playPauseVideo() flips, so with it set here the first press of the
    // play button after coming back plays instead of pausing again.
    m_facts.pauseByButton = m_facts.pauseHeld = true;
    if (m_player)
        m_player->pause();
}

// ---- Play and pause ----------------------------------------------------------------

void PlayerSession::playPauseVideo()
{
    const Change change(this);
    // The user decides now: a stall count, a connection given up and a server
    // still loading are over.
    removeTimePause();
    m_facts.lost = PlayerFacts::Lost::No;
    // Just a server's loading is ended here. An episode on its way keeps its loading state,
    // whatever the button does to the one that plays now.
    if (m_facts.loading == PlayerFacts::Loading::Server)
        m_facts.loading = PlayerFacts::Loading::None;
    m_steps.alertReconnectedShowed = false;
    // The button goes by the held flag, not by the player's own playback state: held false becomes
    // true and pauses, and the next press turns it back and plays. Both facts are set before
    // pause() or play() runs.
    m_facts.pauseHeld = !m_facts.pauseHeld;
    if (m_facts.pauseHeld) {
        m_facts.pauseByButton = true;
        pause();
    } else {
        m_facts.pauseByButton = false;
        play();
    }
}

// Stops the picture and the clock's observer, but leaves pauseByButton and pauseHeld alone. A
// caller that means a deliberate pause sets those facts itself, and its own Change publishes them.
void PlayerSession::pause()
{
    if (m_player)
        m_player->pause();
    removeTimePlay();
}

// The common way back to playing, used after seeks, switches, retries and the comment bar. It may
// end in a refusal instead, so a caller can't take it that the film plays when this returns.
void PlayerSession::play()
{
    const Change change(this);
    if (m_facts.loading == PlayerFacts::Loading::Server)
        m_facts.loading = PlayerFacts::Loading::None;
    if (!m_player)
        return;
    // A downloaded link plays without signing in, so playFilmDownloaded() marks its record as
    // downloaded before it calls this.
    if (JXUserObject::sharedInstance().checkIsLogin() || (m_link && m_link->downloaded())) {
        // Past the gate, an earlier sign-in refusal no longer holds and its message goes. Other
        // failures stay; retryConnect() clears those itself.
        if (m_facts.failure == Failure::SignIn) {
            m_facts.failure = Failure::None;
            m_facts.failureMessage.clear();
        }
        m_player->play();
        // A player still stopped with nothing buffered has no time to show yet, so the user gets a
        // notice and the clock is not started. In any other state the clock starts following the
        // picture.
        if (m_player->playbackState() == MoviePlayer::PlaybackStateStopped
            && m_player->playableDuration() == 0)
            raiseToast(JXLocalizedString(QStringLiteral("Loading the film")));
        else
            setupObserverTimePlay();
        return;
    }
    // Refused: held where it is, and said so.
    fail(Failure::SignIn, JXLocalizedString(QStringLiteral("You need login to play")));
    // The alert may be answered after the session is gone, so the callback holds a guarded pointer
    // and checks it before emitting.
    QPointer<PlayerSession> self(this);
    AlertPresenter::show(
        JXLocalizedString(QStringLiteral("Login")),
        JXLocalizedString(QStringLiteral("You need login to play")),
        { JXLocalizedString(QStringLiteral("Login")), JXLocalizedString(QStringLiteral("Cancel")) },
        [self](int index) {
            // "Login" is the first button.
            if (self && index == 0)
                Q_EMIT self->loginRequested();
        });
}

// ---- Seeking ----------------------------------------------------------------------

void PlayerSession::backThirtySeconds()
{
    track(QStringLiteral("Back 30s"), QString(), QStringLiteral("Back30s-Player"));
    if (!m_player)
        return;
    const Change change(this);
    m_lastDuration = 0; // the user's own seek: no switch's target pulls it back
    // The picture and the clock's observer are halted before the seek, so no tick writes the old
    // time over the new one. play() at the end starts both again, through the sign-in gate.
    m_player->pause();
    removeTimePlay();
    // Thirty seconds back, stopping at the start: from 95 s it goes to 65, from 12 s to 0.
    const double target = std::max(0.0, m_player->currentPlaybackTime() - 30);
    m_player->setCurrentPlaybackTime(target);
    m_facts.shownAt = target;
    play();
}

void PlayerSession::skipBy(double seconds)
{
    // Without a known length there is no upper bound to keep the target within, so the key does
    // nothing.
    if (!m_player || m_player->duration() <= 0)
        return;
    const Change change(this);
    const double length = m_player->duration();
    // Kept within the film: with a length of 3600, ten seconds on from 3595 gives 3600, and ten
    // back from 5 gives 0.
    const double target = std::clamp(m_player->currentPlaybackTime() + seconds, 0.0, length);
    m_lastDuration = 0; // the user's own seek: no switch's target pulls it back
    m_player->setCurrentPlaybackTime(target);
    // m_position is what a save stores. It is moved just when the clock has already set it, so a
    // skip before that does not pass for a watched position.
    if (m_steps.clockSet)
        m_position = target; // where it is kept if the user leaves now
    // The clock and the slider's knob show it at once, playing or paused.
    m_facts.shownAt = target;
    m_facts.shownLength = length;
}

// Called again and again while the knob is dragged; each call seeks at once, so the picture
// follows the knob. Playing resumes after sliderReleased().
void PlayerSession::sliderDidChange(double fraction)
{
    if (!m_player)
        return;
    const Change change(this);
    m_steps.seekToTime = true;
    m_facts.pauseByButton = true;
    m_lastDuration = 0; // the user's own seek: no switch's target pulls it back
    removeTimePlay();
    // The first call of a drag pauses the film; later ones find it no longer playing and go
    // straight to the seek.
    if (m_player->playbackState() == MoviePlayer::PlaybackStatePlaying)
        pause();
    const double length = m_player->duration();
    // A length of a second or less, which includes a length not known yet, moves nothing.
    // Otherwise the fraction is scaled: 0.25 of 4000 s seeks to 1000, and a fraction beyond 0..1
    // is brought back to the nearer end.
    if (length > 1) {
        const double target = length * std::clamp(fraction, 0.0, 1.0);
        m_player->setCurrentPlaybackTime(target);
        if (m_steps.clockSet)
            m_position = target;
        m_facts.shownAt = target;
        m_facts.shownLength = length;
    }
}

void PlayerSession::sliderReleased()
{
    track(QStringLiteral("Click"), QStringLiteral("Slide Film"), QString());
    const Change change(this);
    m_facts.pauseByButton = false;
    // Playing waits 200 ms after the release. It goes through the scheduler rather than a free
    // timer, so leaving in between cancels it.
    m_scheduler.after(kSliderReleaseMs, [this] { play(); });
}

void PlayerSession::commentPressed()
{
    track(QStringLiteral("Comment"), QString(), QStringLiteral("Comment-Player"));
    const Change change(this);
    // Without this a stall count already running could play the film on while the user writes.
    removeTimePause();
    m_facts.pauseByButton = true;
    pause();
}

void PlayerSession::resumeAfterComment()
{
    if (m_facts.atEnd)
        return;
    play();
}

void PlayerSession::postCommentFromPlayerWithComment(const QString &text)
{
    // The film's id is copied now because the answer may come when the session is gone or its film
    // has changed. The toast needs the session, while the notice is posted without it and carries
    // this id.
    const QString filmId = m_filmId;
    QPointer<PlayerSession> self(this);
    const JXUserObject &user = JXUserObject::sharedInstance();
    JXAPIEngineer::sharedInstance().postCommentFilm(
        filmId, user.getIdOfUser(), user.getUserName(), text,
        [self, filmId](const QJsonValue &answer) {
            // A refusal is not shown.
            if (!ApiAnswer(answer).isAccepted())
                return;
            qCInfo(lcPlayer) << "post comment successfully";
            if (self)
                self->raiseToast(JXLocalizedString(QStringLiteral("Your comment had been sent")));
            NotificationCenter::defaultCenter().post(
                JXNotification::CommentFromPlayer,
                QVariantMap { { QStringLiteral("id_film"), filmId } });
        },
        [](const ApiError &) {});
}

void PlayerSession::didPressFullScreen(bool full)
{
    Q_UNUSED(full)
    track(QStringLiteral("Lock Screen"), QString(), QStringLiteral("ShowFullScreen-Player"));
}

void PlayerSession::retryConnect()
{
    // Clears every fact that stands for a lost connection, a failure or a held pause, and then
    // tries again. The order matters: play() removes just a sign-in failure, so any other must be
    // gone before it. A refusal at the gate sets a new failure afterwards.
    const Change change(this);
    removeTimePause();
    m_facts.lost = PlayerFacts::Lost::No;
    if (m_facts.loading == PlayerFacts::Loading::Server)
        m_facts.loading = PlayerFacts::Loading::None;
    m_facts.failure = Failure::None;
    m_facts.failureMessage.clear();
    m_facts.pauseByButton = m_facts.pauseHeld = false;
    m_steps.alertReconnectedShowed = false;
    if (m_player)
        m_player->prepareToPlay();
    play();
}

void PlayerSession::share(QObject *context)
{
    if (!m_film)
        return;
    const QString title = m_film->shareTitle();
    track(QStringLiteral("Share"), title, QStringLiteral("Share-Player"));
    // Nothing to play on when the sheet closes: it lies over the player, which goes on
    // playing under it.
    JXFacebookHelper::shareFacebookWithURL(
        AppConfig::value(QStringLiteral("service/public_web")).toString(), title, m_thumbnail,
        context);
}

// ---- Switching --------------------------------------------------------------------

void PlayerSession::chooseQuality(const QJsonObject &quality)
{
    track(QStringLiteral("Choose Quality"), QString(), QStringLiteral("Quality-Player"));
    // A choice comes in one of two shapes: an object with a "url" entry, or one whose value is
    // itself the address. The second is tried just when "url" is empty and the value is a string.
    QString address = JsonValue::text(quality, QStringLiteral("url"));
    if (address.isEmpty() && !quality.isEmpty() && quality.constBegin().value().isString()) {
        // The cloud host's choices are {"720": address}: the only value.
        address = (quality.constEnd() - 1).value().toString();
        // Line feeds are taken out before decoding, so the decoder gets the address as one
        // unbroken text.
        address.remove(QLatin1Char('\n'));
        address = LinkDownloadObject::decodeStreamAddress(address);
    }
    const QUrl url(address.trimmed());
    if (!PlayerFetch::isWebAddress(url) || !m_player)
        return;
    // Read before the new address is loaded, because afterwards the player's time belongs to the
    // new content. A switch at 754 s keeps 754 as the point to resume from.
    m_lastDuration = m_player->currentPlaybackTime();
    didSelectFilmAtIndex(url);
}

void PlayerSession::didSelectFilmAtIndex(const QUrl &url)
{
    const Change change(this);
    m_steps.isSelectEp = m_facts.pauseByButton = true;
    qCInfo(lcPlayer).noquote() << "LINKPLAY:" << PlayerFetch::forLog(url);
    m_linkPlay = url;
    // The title is built for the link's own season when a link is known, otherwise for the
    // session's current season.
    m_nameFilm = switchingTitle(m_link ? JsonValue::textIntegerValue(m_link->idSeason())
                                       : m_currentSeason);
    playCurrentLink();
    // Preparing and playing follow 100 ms after the address is handed over. By then the Change
    // above has ended, so the callback opens its own to get its results published.
    m_scheduler.after(kSwitchPlayMs, [this] {
        const Change later(this);
        if (m_player)
            m_player->prepareToPlay();
        play();
    });
    // Emitted while the Change is still open, so listeners get this signal before the view state
    // that belongs to the switch.
    Q_EMIT showAllControls(true);
}

void PlayerSession::chooseServer(const QJsonObject &server)
{
    const QString id = JsonValue::text(server, QStringLiteral("id"));
    qCInfo(lcPlayer).noquote() << "Server Selected :" << id;
    if (!m_player)
        return;
    const Change change(this);
    beginLoading(PlayerFacts::Loading::Server); // a pause now is no stall
    pause();
    // Both resume points are taken from the paused picture, the second in whole seconds: 754.8
    // gives 754. They must be set before the link is asked for, since the answer starts other
    // content.
    m_lastDuration = m_player->currentPlaybackTime();
    m_targetDuration = qint64(m_lastDuration);
    const std::shared_ptr<JXEpisodeObject> episode = currentEpisode();
    // The id of the link that plays is preferred, then that of the film's current episode. With
    // neither, the request goes out with an empty id.
    getLinkVideo(m_link && !m_link->episodeId().isEmpty()
                     ? m_link->episodeId()
                     : (episode ? episode->getID() : QString()),
                 id, LinkPurpose::Server);
}

void PlayerSession::chooseSubtitle(const QJsonObject &subtitle)
{
    track(QStringLiteral("Subtitle"), QString(), QStringLiteral("Subtitle-Player"));
    const QString url = JsonValue::text(subtitle, QStringLiteral("url"));
    if (QUrl(url).isLocalFile()) {
        // A downloaded episode's own file: only one of those offered.
        for (const auto &choice : std::as_const(m_listSubLang)) {
            if (JsonValue::text(choice.toObject(), QStringLiteral("url")) == url) {
                // Counting up makes a subtitle download still on its way stale, so it can't
                // replace the file chosen here when it finishes.
                ++m_subtitleGeneration;
                m_subPath = QUrl(url).toLocalFile();
                Q_EMIT subtitleChanged(m_subPath);
                return;
            }
        }
        // A local file that is not in the offered list changes nothing: the present subtitle
        // stays.
        return;
    }
    // The language is worked out by comparing addresses with the link's two. An address that
    // matches both, or neither, counts as Vietnamese.
    const bool english
        = m_link && m_link->getEnglishSubtileURL() == url && m_link->getVietSubTitleURL() != url;
    loadSubtitle(url, english ? QStringLiteral("en") : QStringLiteral("vi"));
}

void PlayerSession::loadSubtitle(const QString &url, const QString &language)
{
    // The episode id goes with the download: the link's own when it has one, else the current
    // episode's, else empty.
    const QString episodeId = m_link && !m_link->episodeId().isEmpty() ? m_link->episodeId()
        : currentEpisode()                                             ? currentEpisode()->getID()
                                                                       : QString();
    if (url.trimmed().isEmpty())
        return; // an empty address changes nothing
    // Taken after the check for an empty address, so such a call does not cancel a download under
    // way. Each later request gets a higher number.
    const quint64 generation = ++m_subtitleGeneration;
    SubtitleFiles::download(url, episodeId, language, this,
                            [this, generation](const QString &path) {
                                // Just the newest request may set the subtitle. If A is asked for
                                // and then B, A's late answer carries the lower number and is
                                // dropped. An empty path means no file came, and the present
                                // subtitle stays.
                                if (generation != m_subtitleGeneration || path.isEmpty())
                                    return;
                                m_subPath = path;
                                Q_EMIT subtitleChanged(path);
                            });
}

// The link's subtitle (Vietnamese, else English). On an episode change a link
// without one clears the old episode's.
void PlayerSession::subtitlesOfLink(bool clearWhenNone)
{
    // Works on m_link, so a new episode's link must be in place before this is called. With
    // clearWhenNone false, a link without subtitles leaves the present one showing.
    if (!m_link)
        return;
    if (const std::optional<QString> vi = m_link->getVietSubTitleURL(); vi && !vi->isEmpty()) {
        loadSubtitle(*vi, QStringLiteral("vi"));
    } else if (const std::optional<QString> en = m_link->getEnglishSubtileURL();
               en && !en->isEmpty()) {
        loadSubtitle(*en, QStringLiteral("en"));
    } else if (clearWhenNone) {
        // The count goes up here too, or a download begun for the old episode could bring its
        // subtitle back after the clearing.
        ++m_subtitleGeneration;
        m_subPath.clear();
        Q_EMIT subtitleChanged(QString());
    }
}

// ---- Episodes ---------------------------------------------------------------------

int PlayerSession::getIndexFilm() const
{
    // Finds the current episode's place in the current season by comparing ids, so another object
    // for the same episode still matches. The answer is -1 without a film, an episode or that
    // season, and also when the season does not contain the episode.
    const std::shared_ptr<JXEpisodeObject> episode = currentEpisode();
    if (!m_film || !episode)
        return -1;
    const std::optional<DetailFilmObject::Season> season = m_film->seasonAt(m_currentSeason);
    if (!season)
        return -1;
    for (qsizetype i = 0; i < season->size(); ++i) {
        if (season->at(i)->getID() == episode->getID())
            return int(i);
    }
    return -1;
}

bool PlayerSession::canListEpisodes() const
{
    return m_film && m_film->getType() != 0 && m_film->listFilm() && !m_film->listFilm()->isEmpty();
}

void PlayerSession::upOneEp()
{
    track(QStringLiteral("Next Episode"), QString(), QStringLiteral("Next Episode-Player"));
    const Change change(this);
    m_lastDuration = 0;
    if (!m_film)
        return;
    const int i = getIndexFilm();
    const bool tvShow = m_film->isTVshow();
    // A TV show's list runs from newest to oldest, so its next episode lies before the current
    // one: from index 3 a TV show goes to 2, another film to 4.
    const int target = tvShow ? i - 1 : i + 1;
    const int seasons = seasonCount();
    if (seasons > 0 && m_currentSeason > seasons - 1)
        m_currentSeason = seasons - 1;
    const std::optional<DetailFilmObject::Season> season = m_film->seasonAt(m_currentSeason);
    const int n = season ? int(season->size()) : 0;
    // The check of i itself is needed besides the one on target: an episode not found gives -1,
    // and -1 + 1 would pass as the first episode of the list.
    if (i >= 0 && target >= 0 && target <= n - 1) {
        m_facts.pauseByButton = false;
        raiseToast(JXLocalizedString(QStringLiteral("Loading the next episode")));
        playFilmAddIndex(target);
        // This one waits while the next one's link is on its way (a downloaded one
        // plays at once).
        if (m_player && m_facts.loading == PlayerFacts::Loading::Episode)
            m_player->pause();
    } else if (!seasonHasNext()) {
        // A single film just ends; the notice about the newest episode is for shows and seasons.
        if (tvShow || m_film->isSeason())
            raiseToast(JXLocalizedString(QStringLiteral("This is the newest episode")));
        removeTimePause();
        // Nothing comes after this one: the pause is the program's and holds. A
        // stall count would play it again, and an ended content from its start.
        m_facts.pauseByButton = m_facts.pauseHeld = true;
        if (m_player && m_player->playbackState() != MoviePlayer::PlaybackStateStopped)
            m_player->pause();
        removeTimePlay();
        Q_EMIT showAllControls(true);
    } else {
        // The list of this season has no further entry but another season follows, so stepping
        // goes on there.
        prepareToPlayAndNextSeason();
    }
}

void PlayerSession::downOneEp()
{
    track(QStringLiteral("Pre Episode"), QString(), QStringLiteral("Back Episode-Player"));
    const Change change(this);
    m_lastDuration = 0;
    if (!m_film)
        return;
    const int i = getIndexFilm();
    // A TV show lists its newest episode first: the previous one lies after it.
    const bool tvShow = m_film->isTVshow();
    const std::optional<DetailFilmObject::Season> season = m_film->seasonAt(m_currentSeason);
    const int n = season ? int(season->size()) : 0;
    const int target = tvShow ? i + 1 : i - 1;
    // Stepping back stays within the season: from index 0 of an ordinary season the target is -1,
    // which ends in the notice below. As in upOneEp(), i is checked too, because a TV show's -1 +
    // 1 would look valid.
    if (i >= 0 && target >= 0 && target <= n - 1) {
        m_facts.pauseByButton = false;
        playFilmAddIndex(target);
        // While the link is on its way the old episode waits, paused and wound back to its start.
        // For a downloaded episode no loading is under way and the new content is left alone.
        if (m_player && m_facts.loading == PlayerFacts::Loading::Episode) {
            m_player->pause();
            m_player->setCurrentPlaybackTime(0);
        }
        return;
    }
    raiseToast(JXLocalizedString(QStringLiteral("This is the first episode")));
}

void PlayerSession::playFilmAddIndex(int index)
{
    playEpisodeAt(m_currentSeason, index);
}

void PlayerSession::playEpisodeAt(int season, int index)
{
    // A season or index the film does not have gives no episode, and the call changes nothing.
    const std::shared_ptr<JXEpisodeObject> episode
        = m_film ? m_film->episodeAt(season, index) : nullptr;
    if (!episode)
        return;
    const Change change(this);
    // The choice is kept as pending. The film's current episode and m_currentSeason stay as they
    // are until a link or file is found usable, so a refused request leaves the playing episode in
    // place.
    m_pendingEpisode = episode;
    m_pendingSeason = season;
    // An episode stored as downloaded needs no request to the service, so it is taken into use
    // before this returns.
    if (downloadedRow(episode->getID())) {
        playFilmDownloaded(episode);
        return;
    }
    beginLoading(PlayerFacts::Loading::Episode);
    getLinkVideo(episode->getID(), QString(), LinkPurpose::Episode);
}

void PlayerSession::prepareToPlayAndNextSeason()
{
    const int next = m_currentSeason + 1;
    const std::optional<DetailFilmObject::Season> season
        = m_film ? m_film->seasonAt(next) : std::nullopt;
    if (!season || season->isEmpty())
        return;
    // The sort works on a copy, because the film's own list order is what getIndexFilm() and the
    // stepping rely on.
    DetailFilmObject::Season sorted = *season;
    // Orders by the episode's number, or by getOrder() where it has none, so that the lowest comes
    // first: 3, 1, 2 starts the season with 1. Equal numbers keep their listed order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        const int left
            = a->numberEp() ? JsonValue::textIntegerValue(*a->numberEp()) : a->getOrder();
        const int right
            = b->numberEp() ? JsonValue::textIntegerValue(*b->numberEp()) : b->getOrder();
        return left < right;
    });
    // Pending as in playEpisodeAt(): the season index moves on when the episode is taken into use,
    // not here.
    m_pendingEpisode = sorted.first();
    m_pendingSeason = next;
    if (downloadedRow(m_pendingEpisode->getID())) {
        playFilmDownloaded(m_pendingEpisode);
        return;
    }
    beginLoading(PlayerFacts::Loading::Episode);
    getLinkVideo(m_pendingEpisode->getID(), QString(), LinkPurpose::Episode);
}

// A resolved link of the pending episode is taken into use: only now does the
// current episode change.
void PlayerSession::didSelectFilmWithEpisode(const std::shared_ptr<LinkDownloadObject> &link)
{
    // The address is checked before any field is touched, so an unusable link can't leave the
    // session half on the old episode and half on the new.
    const QUrl url(link->getLink().trimmed());
    if (!PlayerFetch::isWebAddress(url)) {
        noLink(QStringLiteral("Không lấy được link phim"), QStringLiteral("null"));
        return;
    }
    if (m_film && m_pendingEpisode) {
        m_film->setCurrentEpisoderObject(m_pendingEpisode);
        m_film->setCurrentSeason(QString::number(m_pendingSeason));
    }
    endLoading();
    m_link = link;
    m_steps.isSelectEp = m_facts.pauseByButton = true;
    m_currentSeason = JsonValue::textIntegerValue(link->idSeason());
    // A new episode starts without a resume point; a value left from a quality or server switch
    // would carry the old episode's time into it.
    m_lastDuration = 0;
    m_targetDuration = 0;
    m_linkPlay = url;
    // A list the link lacks becomes an empty one, so no choice of the previous episode is offered
    // for this one.
    m_listServer = link->getListServer().value_or(QJsonArray());
    m_listQualities = link->getListHQ().value_or(QJsonArray());
    m_listSubLang = link->getSubTitle();
    m_nameFilm = switchingTitle(m_currentSeason);
    resetClock(); // the new episode has no position yet
    subtitlesOfLink(true);
    playCurrentLink();
    // The same delayed start as after a change of quality; it too is dropped if the user leaves
    // within the 100 ms.
    m_scheduler.after(kSwitchPlayMs, [this] {
        const Change later(this);
        if (m_player)
            m_player->prepareToPlay();
        play();
    });
    Q_EMIT showAllControls(true);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): it may be m_pendingEpisode
void PlayerSession::playFilmDownloaded(std::shared_ptr<JXEpisodeObject> episode)
{
    // A null episode gives no row and hence an empty file name, so it ends in the refusal below
    // before the pointer is used.
    const std::optional<EpisodeRow> row = episode ? downloadedRow(episode->getID()) : std::nullopt;
    // Just the file name of the stored path counts; it is joined to the present documents folder.
    // A row holding "old/place/film.mp4" is looked for as film.mp4 in that folder.
    const QString file = row && row->path ? QFileInfo(*row->path).fileName() : QString();
    const QString folder = QDir::cleanPath(DataRoot::documentsPath());
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + file);
    // The cleaned path must lie directly in the documents folder and be an existing file. A name
    // such as ".." cleans to the parent folder, fails the comparison and is refused.
    if (file.isEmpty() || QFileInfo(path).path() != folder || !QFileInfo(path).isFile()) {
        noLink(QStringLiteral("Không lấy được link phim"), QStringLiteral("null"));
        return;
    }
    if (m_film) {
        m_film->setCurrentEpisoderObject(episode);
        m_film->setCurrentSeason(QString::number(m_pendingSeason));
    }
    m_currentSeason = m_pendingSeason;
    endLoading();
    // No service answered for this episode, so a link record is built from the stored row. Code
    // that reads m_link, such as the subtitle and server choices, then finds the right ids.
    auto link = std::make_shared<LinkDownloadObject>();
    link->setEpisodeId(episode->getID());
    link->setFilmID(m_filmId);
    link->setIdSeason(QString::number(m_currentSeason));
    link->setLinkSource(*row->path);
    link->setDownloaded(true);
    m_link = link;
    m_linkPlay = QUrl::fromLocalFile(path);
    m_targetDuration = 0;
    m_lastDuration = 0;
    resetClock();
    // A file on disk has one quality and no servers, so both lists are emptied and their buttons
    // have nothing to offer.
    m_listQualities = m_listServer = QJsonArray();
    takeDownloadedSubtitles(row, episode->getID());
    playCurrentLink();
    if (m_player) {
        // Local content is wound to its start and played at once, without the delay used for web
        // addresses.
        m_player->setCurrentPlaybackTime(0);
        m_player->prepareToPlay();
    }
    play();
    m_nameFilm = switchingTitle(m_currentSeason);
}

void PlayerSession::prepareToPlayAVideo()
{
    if (!m_player)
        return;
    // Puts the content back at its start and holds it there, with the shown clock to match. It
    // opens no Change, so the new time reaches the screen with the next one that is published.
    m_player->setInitialPlaybackTime(-1);
    m_player->setCurrentPlaybackTime(0);
    m_player->pause();
    m_facts.shownAt = 0;
}
