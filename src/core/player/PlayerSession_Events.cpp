// How the session follows the movie player: events, the playback clock, stall
// recovery, the dead-link check and playback errors; and how it derives what the
// screen shows from what it knows.
#include "core/player/PlayerSession.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/ToastPresenter.h"
#include "core/device/DeviceHelper.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXGetPath.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/PlayerFetch.h"

#include <QMetaMethod>

#include <cmath>

namespace {
const QString kClock = QStringLiteral("clock");
const QString kStall = QStringLiteral("stall");
const QString kRecheck = QStringLiteral("recheck");
const QString kDeadLink = QStringLiteral("deadLink");
} // namespace

PlayerSession::ErrorText PlayerSession::errorTextFor(const MoviePlayerError &error)
{
    // The platform codes of the alert table do not exist here; the kinds stand in:
    // a failed transport is the time-out row, what cannot be opened or decoded is
    // the "cannot play" row, and a refusal shows its own words.
    switch (error.kind) {
    case MoviePlayerError::NetworkError:
        return { JXLocalizedString(QStringLiteral("Notice")),
                 JXLocalizedString(
                     QStringLiteral("The network is too slow. Please check your network")) };
    case MoviePlayerError::ResourceError:
    case MoviePlayerError::FormatError:
    case MoviePlayerError::LinkFailure:
        return { JXLocalizedString(QStringLiteral("Notice")),
                 JXLocalizedString(QStringLiteral("Can not play video. Please try again later")) };
    case MoviePlayerError::AccessDenied:
    case MoviePlayerError::NoError:
        break;
    }
    return { QString(),
             error.message.isEmpty()
                 ? JXLocalizedString(QStringLiteral("Can not play video. Please try again later"))
                 : error.message };
}

void PlayerSession::connectPlayer()
{
    if (!m_player)
        return;
    connect(m_player, &MoviePlayer::durationAvailable, this, &PlayerSession::durationAvailable);
    connect(m_player, &MoviePlayer::loadStateDidChange, this, &PlayerSession::loadStateDidChange);
    connect(m_player, &MoviePlayer::playbackStateDidChange, this,
            &PlayerSession::playbackStateDidChange);
    connect(m_player, &MoviePlayer::readyForDisplayDidChange, this,
            &PlayerSession::readyForDisplay);
    connect(m_player, &MoviePlayer::playbackDidFinish, this, &PlayerSession::didFinish);
}

bool PlayerSession::isDeadLinkCheckArmed() const
{
    return m_scheduler.isActive(kDeadLink);
}
bool PlayerSession::isClockRunning() const
{
    return m_scheduler.isActive(kClock);
}
bool PlayerSession::isStallCounterRunning() const
{
    return m_scheduler.isActive(kStall);
}

QString PlayerSession::durationTime() const
{
    return JXGetPath::durationToString(float(m_viewState.totalSeconds));
}

// ---- The view state -------------------------------------------------------------------

PlayerSession::Change::Change(PlayerSession *session)
    : m_session(session)
{
    ++m_session->m_changeDepth;
}

PlayerSession::Change::~Change()
{
    if (--m_session->m_changeDepth == 0)
        m_session->publish();
}

PlayerFacts PlayerSession::currentFacts() const
{
    PlayerFacts facts = m_facts;
    if (m_player) {
        facts.playerState = m_player->playbackState();
        facts.picture = m_player->isReadyForDisplay();
    }
    facts.downloaded = m_link && m_link->downloaded();
    facts.stallCounting = isStallCounterRunning();
    facts.title = m_nameFilm;
    facts.series = m_film && m_film->getType() != 0;
    facts.qualities = int(m_listQualities.size());
    facts.subtitleLanguages = int(m_listSubLang.size());
    facts.servers = int(m_listServer.size());
    facts.hasSeasons = m_film && m_film->listFilm() && !m_film->listFilm()->isEmpty();
    const std::shared_ptr<JXEpisodeObject> episode = currentEpisode();
    facts.episodeId = episode ? episode->getID() : QString();
    return facts;
}

void PlayerSession::publish()
{
    if (m_steps.isWantToBack)
        return; // leaving: the screen goes
    const PlayerFacts facts = currentFacts();
    // An episode on its way always knows which; a stall count never runs on top of a
    // connection given up, nor against a pause the user holds.
    Q_ASSERT(facts.loading != PlayerFacts::Loading::Episode || m_pendingEpisode);
    Q_ASSERT(!facts.stallCounting || facts.lost == PlayerFacts::Lost::No);
    Q_ASSERT(!facts.stallCounting || !facts.pauseHeld);
    PlayerViewState next = PlayerViewState::derive(facts);
    if (next == m_viewState)
        return;
    const bool lookChanged = next.playButtonPaused != m_viewState.playButtonPaused;
    m_viewState = std::move(next);
    Q_EMIT viewStateChanged(m_viewState);
    if (lookChanged)
        Q_EMIT playButtonPaused(m_viewState.playButtonPaused);
}

void PlayerSession::fail(Failure failure, const QString &message)
{
    Q_ASSERT(failure != Failure::None);
    m_facts.failure = failure;
    m_facts.failureMessage = message;
    // Nothing plays: held where it is, no stall count on top, and play plays.
    removeTimePause();
    m_facts.lost = PlayerFacts::Lost::No;
    m_facts.pauseByButton = m_facts.pauseHeld = true;
}

void PlayerSession::beginLoading(PlayerFacts::Loading loading)
{
    m_facts.loading = loading;
    // Something new is on its way: what failed before is no longer the news.
    m_facts.failure = Failure::None;
    m_facts.failureMessage.clear();
}

void PlayerSession::endLoading()
{
    m_facts.loading = PlayerFacts::Loading::None;
    m_pendingEpisode.reset();
}

void PlayerSession::resetClock()
{
    m_steps.clockSet = false;
    m_position = m_length = 0;
    m_facts.shownAt = m_facts.shownLength = 0;
}

void PlayerSession::raiseToast(const QString &text)
{
    // The screen shows its toasts on itself, so they go when it goes.
    if (isSignalConnected(QMetaMethod::fromSignal(&PlayerSession::toastRequested)))
        Q_EMIT toastRequested(text);
    else
        ToastPresenter::show(text);
}

// ---- Events -------------------------------------------------------------------------

void PlayerSession::loadStateDidChange()
{
    if (m_steps.firstLoadDone || !m_player
        || m_player->loadState() == MoviePlayer::LoadStateUnknown)
        return;
    m_steps.firstLoadDone = true;
    qCDebug(lcPlayer) << "2";
    m_scheduler.after(0, [this] {
        if (!m_player || m_steps.isWantToBack)
            return;
        const Change change(this);
        const qint64 target = m_targetDuration;
        const double length = m_player->duration();
        if (target > 0 && (length <= 0 || double(target) < length)) {
            // No pause first: a pause here would read as a stall.
            m_player->setCurrentPlaybackTime(m_player->currentPlaybackTime() + double(target));
            if (length <= 0)
                m_resumeBeforeLength = target; // checked against the length once it is told
        }
        m_targetDuration = 0; // a resume point at or past the end: from the start
        updatePlaybackTime();
        // A pause pressed while the first picture showed holds.
        if (!m_facts.pauseHeld)
            play();
    });
}

void PlayerSession::playbackStateDidChange()
{
    if (!m_player || m_steps.isWantToBack)
        return;
    const Change change(this);
    qCDebug(lcPlayer) << "3";
    switch (m_player->playbackState()) {
    case MoviePlayer::PlaybackStateStopped:
        qCDebug(lcPlayer) << "stop";
        removeTimePlay();
        removeTimePause();
        m_countTimePause = 0;
        break;
    case MoviePlayer::PlaybackStatePlaying: {
        m_facts.atEnd = false;
        m_facts.played = true;
        qCDebug(lcPlayer).noquote() << "playing"
                                    << "::::start play at" << int(m_lastDuration);
        const double position = m_player->currentPlaybackTime();
        if (m_lastDuration > 0 && position - 5 < m_lastDuration) {
            // Asked on every start until the content has played there: the first start
            // of a new source can come from its first picture, before the backend can
            // seek, and a busy backend may lose the seek on its way and go on from that
            // picture. A switch near the end goes on at the end, not from the start.
            const double length = m_player->duration();
            const double target = m_lastDuration + 0.5;
            m_player->setCurrentPlaybackTime(length > 0 ? std::min(target, length) : target);
        }
        // It plays: whatever was said of a stall, a failure or a hold is over.
        m_facts.loading = PlayerFacts::Loading::None;
        m_facts.pauseByButton = false;
        m_facts.pauseHeld = false;
        m_facts.lost = PlayerFacts::Lost::No;
        m_facts.failure = Failure::None;
        m_facts.failureMessage.clear();
        m_steps.seekToTime = false;
        // The start's own pauses are behind it: from now on a pause is seen.
        m_steps.isFirstTimeToPlay = false;
        setupObserverTimePlay();
        m_scheduler.start(kRecheck, kRecheckMs, false, [this] { didCheck(); });
        break;
    }
    case MoviePlayer::PlaybackStatePaused:
        qCDebug(lcPlayer) << "Last Episode == NO";
        m_facts.atEnd = false; // sought back from the end: a picture mid-film, paused
        if (!m_steps.isFirstTimeToPlay && !m_steps.seekToTime)
            Q_EMIT showAllControls(true);
        removeTimePlay();
        if (!m_facts.pauseByButton && !m_facts.pauseHeld) {
            if (!DeviceHelper::detectInternet()
                && std::floor(m_player->currentPlaybackTime())
                    == std::floor(m_player->playableDuration()))
                Q_EMIT showAllControls(true);
            // Not while another content is on its way: that is no stall of this one.
            if (!isStallCounterRunning() && !m_steps.alertReconnectedShowed
                && m_facts.loading == PlayerFacts::Loading::None)
                setUpTimePause();
        }
        m_steps.isFirstTimeToPlay = false;
        break;
    case MoviePlayer::PlaybackStateInterrupted:
        qCDebug(lcPlayer) << "interrupted";
        break;
    default:
        break;
    }
}

void PlayerSession::durationAvailable()
{
    const Change change(this);
    qCDebug(lcPlayer) << "1";
    if (m_player && m_player->duration() > 0)
        m_facts.shownLength = m_player->duration();
    // A resume point at or past the end starts over, also when the length came after
    // it was sought (the seek would otherwise land at the end, and the film end).
    const double length = m_player ? m_player->duration() : 0;
    if (m_resumeBeforeLength > 0 && length > 0) {
        if (double(m_resumeBeforeLength) >= length) {
            m_player->setCurrentPlaybackTime(0);
            m_facts.shownAt = 0; // the clock read the point sought
        }
        m_resumeBeforeLength = 0;
    }
}

void PlayerSession::readyForDisplay()
{
    // The spinner follows the picture (it is a fact of the view's).
    const Change change(this);
    qCDebug(lcPlayer) << "5";
}

void PlayerSession::didCheck()
{
    if (!m_player || m_player->playbackState() != MoviePlayer::PlaybackStatePlaying)
        return;
    const Change change(this);
    removeTimePause();
    m_steps.seekToTime = m_steps.alertReconnectedShowed = false;
}

void PlayerSession::didFinish(MoviePlayer::FinishReason reason, const MoviePlayerError &error)
{
    if (m_steps.isWantToBack)
        return;
    const Change change(this);
    qCDebug(lcPlayer) << "finish";
    switch (reason) {
    case MoviePlayer::FinishReasonPlaybackEnded:
        m_steps.isSelectEp = false;
        m_lastDuration = 0; // played again, it starts over
        m_facts.atEnd = true;
        // Over: nothing of a stall is left to say.
        removeTimePause();
        m_facts.lost = PlayerFacts::Lost::No;
        // Watched to its end: that is the position to keep, whatever the last
        // tick of the clock read.
        if (m_player && m_player->duration() > 0) {
            m_length = m_player->duration();
            m_position = m_length;
            m_steps.clockSet = true;
            m_facts.shownAt = m_facts.shownLength = m_length;
        }
        finishAVideo();
        break;
    case MoviePlayer::FinishReasonPlaybackError:
        qCWarning(lcPlayer).noquote()
            << "An error was encountered during playback" << MoviePlayerError::kindName(error.kind);
        displayError(error);
        break;
    case MoviePlayer::FinishReasonUserExited:
        break;
    }
}

void PlayerSession::finishAVideo()
{
    removeTimePlay();
    m_steps.isFirstTimeToPlay = true;
    if (m_facts.loading == PlayerFacts::Loading::Episode) {
        // Another episode is on its way already: this one waits at its start.
        prepareToPlayAVideo();
        m_steps.isSelectEp = m_facts.pauseByButton = false;
        return;
    }
    if (m_currentSeason >= 1 && !m_film)
        return;
    upOneEp();
}

void PlayerSession::displayError(const MoviePlayerError &error)
{
    if (!error.isError())
        return;
    JXAPIEngineer::sharedInstance().reportFilmError(
        m_link ? m_link->filmID() : m_filmId, m_link ? m_link->episodeId() : QString(),
        error.message.isEmpty() ? MoviePlayerError::kindName(error.kind) : error.message,
        reportLabel());
    m_scheduler.stop(kDeadLink);
    const ErrorText text = errorTextFor(error);
    fail(Failure::Playback, text.message);
    AlertPresenter::show(text.title, text.message, { QStringLiteral("OK") });
}

// ---- Timers -------------------------------------------------------------------------

void PlayerSession::updatePlaybackTime()
{
    if (!m_player)
        return;
    const Change change(this);
    const double p = std::max(0.0, m_player->currentPlaybackTime());
    const double d = std::max(0.0, m_player->duration());
    m_facts.shownAt = p;
    m_facts.shownLength = d;
    // Played on past the reach of the resume rule: the switch's target is done with, and
    // a later start goes on where it is.
    if (m_lastDuration > 0 && p - 5 >= m_lastDuration)
        m_lastDuration = 0;
    if (d > 0) {
        m_position = p;
        m_length = d;
        m_steps.clockSet = true;
    }
}

void PlayerSession::setupObserverTimePlay()
{
    const int interval = DeviceHelper::isDeviceIPad() ? kClockTabletMs : kClockPhoneMs;
    m_scheduler.start(kClock, interval, true, [this] { updatePlaybackTime(); });
}

void PlayerSession::removeTimePlay()
{
    m_scheduler.stop(kClock);
}
void PlayerSession::removeTimePause()
{
    m_scheduler.stop(kStall);
}

void PlayerSession::setUpTimePause()
{
    Q_ASSERT(!m_facts.pauseByButton && !m_facts.pauseHeld && !m_steps.isWantToBack);
    m_facts.lost = PlayerFacts::Lost::No; // counting: connected until it gives up
    m_countTimePause = 0;
    m_scheduler.start(kStall, kStallTickMs, true, [this] { countTimePauseTick(); });
}

void PlayerSession::countTimePauseTick()
{
    if (!m_player)
        return;
    const Change change(this);
    ++m_countTimePause;
    m_player->play();
    qCDebug(lcPlayer).noquote() << "count time:" << m_countTimePause;
    if (m_countTimePause > kStallTicks)
        removeTimePauseAndResetTimePause();
}

void PlayerSession::removeTimePauseAndResetTimePause()
{
    removeTimePause();
    m_countTimePause = 0;
    m_facts.pauseByButton = false;
    if (m_player && m_player->playbackState() == MoviePlayer::PlaybackStatePlaying)
        return; // the stall is over: nothing to say
    bool restarted = false;
    if (DeviceHelper::detectInternet()) {
        if (seasonHasNext() && m_player
            && m_player->currentPlaybackTime() < m_player->duration() - kNoRestartTailSeconds) {
            play();
            restarted = true;
        }
    } else if (!m_steps.alertReconnectedShowed) {
        m_steps.alertReconnectedShowed = true;
        AlertPresenter::show(
            JXLocalizedString(QStringLiteral("Error")),
            JXLocalizedString(QStringLiteral(
                "Can not connect to server. Please check your network or change other server")),
            { QStringLiteral("OK") });
    }
    // The disconnected look either way. Given up, it says what is wrong and waits for
    // the user (or for the data to come back by itself).
    m_facts.lost = restarted ? PlayerFacts::Lost::Restarted : PlayerFacts::Lost::GaveUp;
    if (!restarted)
        m_facts.pauseHeld = true;
    qCDebug(lcPlayer) << "stop time and play";
}

void PlayerSession::checkPLayer()
{
    if (!m_player || m_steps.isWantToBack || m_player->duration() > 0)
        return;
    const Change change(this);
    // Said once, by the toast.
    raiseToast(JXLocalizedString(QStringLiteral(
        "Can not connect to server. Please check your network or change other server")));
    fail(Failure::DeadLink, QString()); // reported dead: held, no stall count on top
    pause();
    JXAPIEngineer::sharedInstance().reportFilmError(m_filmId,
                                                    m_link ? m_link->episodeId() : QString(),
                                                    QStringLiteral("Link Lỗi!"), reportLabel());
}

// Signed: a film without seasons has no next season.
bool PlayerSession::seasonHasNext() const
{
    return m_currentSeason < seasonCount() - 1;
}

int PlayerSession::seasonCount() const
{
    return m_film && m_film->listFilm() ? int(m_film->listFilm()->size()) : 0;
}
