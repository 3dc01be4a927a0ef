// How the session follows the movie player: events, the playback clock, stall
// recovery, the dead-link check and playback errors.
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

void PlayerSession::setStatusMessage(const QString &message)
{
    if (m_statusMessage == message)
        return;
    m_statusMessage = message;
    Q_EMIT statusMessageChanged(message);
}

void PlayerSession::raiseToast(const QString &text)
{
    // The screen shows its toasts on itself, so they go when it goes.
    if (isSignalConnected(QMetaMethod::fromSignal(&PlayerSession::toastRequested)))
        Q_EMIT toastRequested(text);
    else
        ToastPresenter::show(text);
}

void PlayerSession::activatorStartAnimating()
{
    if (m_link && m_link->downloaded() && m_player
        && m_player->playbackState() == MoviePlayer::PlaybackStatePlaying) {
        activatorStopAnimating();
        return;
    }
    if (m_player && m_player->playbackState() == MoviePlayer::PlaybackStatePlaying
        && m_player->currentPlaybackRate() > 0)
        return;
    if (!m_spinning) {
        m_spinning = true;
        Q_EMIT spinnerChanged(true);
    }
}

void PlayerSession::activatorStopAnimating()
{
    if (m_spinning) {
        m_spinning = false;
        Q_EMIT spinnerChanged(false);
    }
}

// ---- Events -------------------------------------------------------------------------

void PlayerSession::loadStateDidChange()
{
    if (m_firstLoadDone || !m_player || m_player->loadState() == MoviePlayer::LoadStateUnknown)
        return;
    m_firstLoadDone = true;
    qCDebug(lcPlayer) << "2";
    Q_EMIT readyForPlay();
    m_scheduler.after(0, [this] {
        if (!m_player || m_isWantToBack)
            return;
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
        play();
    });
}

void PlayerSession::playbackStateDidChange()
{
    if (!m_player || m_isWantToBack)
        return;
    qCDebug(lcPlayer) << "3";
    switch (m_player->playbackState()) {
    case MoviePlayer::PlaybackStateStopped:
        qCDebug(lcPlayer) << "stop";
        m_retrying = false;
        removeTimePlay();
        removeTimePause();
        m_countTimePause = 0;
        activatorStopAnimating();
        Q_EMIT playButtonPaused(true);
        break;
    case MoviePlayer::PlaybackStatePlaying: {
        m_atEnd = false;
        m_readyForPlay = true;
        qCDebug(lcPlayer).noquote() << "playing"
                                    << "::::start play at" << int(m_lastDuration);
        const double position = m_player->currentPlaybackTime();
        if (m_lastDuration > 0 && position - 5 < m_lastDuration) {
            // A switch near the end goes on at the end, not from the start.
            const double length = m_player->duration();
            const double target = m_lastDuration + 0.5;
            m_player->setCurrentPlaybackTime(length > 0 ? std::min(target, length) : target);
            m_lastDuration = 0; // issued once: a later backward seek stays where it went
        }
        m_isBackMid = m_isNextMid = false;
        m_isPauseByButton = false;
        m_loadingNewServer = false; // the new server's content plays
        m_seekToTime = false;
        m_playButtonPaused = false;
        Q_EMIT playButtonPaused(false);
        setStatusMessage(QString());
        setupObserverTimePlay();
        m_scheduler.start(kRecheck, kRecheckMs, false, [this] { didCheck(); });
        break;
    }
    case MoviePlayer::PlaybackStatePaused:
        qCDebug(lcPlayer) << "Last Episode == NO";
        m_atEnd = false; // sought back from the end: a picture mid-film, paused
        if (!m_isFirstTimeToPlay && !m_seekToTime)
            Q_EMIT showAllControls(true);
        removeTimePlay();
        if (!m_isPauseByButton) {
            if (DeviceHelper::detectInternet()) {
                if (seasonHasNext())
                    activatorStartAnimating();
            } else if (std::floor(m_player->currentPlaybackTime())
                       == std::floor(m_player->playableDuration())) {
                Q_EMIT showAllControls(true);
            }
            if (!m_retrying && !m_alertReconectedShowed && !m_loadingNewServer)
                setUpTimePause();
            activatorStartAnimating();
        }
        m_isFirstTimeToPlay = false;
        Q_EMIT playButtonPaused(true);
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
    qCDebug(lcPlayer) << "1";
    activatorStartAnimating();
    // A resume point at or past the end starts over, also when the length came after
    // it was sought (the seek would otherwise land at the end, and the film end).
    const double length = m_player ? m_player->duration() : 0;
    if (m_resumeBeforeLength > 0 && length > 0) {
        if (double(m_resumeBeforeLength) >= length)
            m_player->setCurrentPlaybackTime(0);
        m_resumeBeforeLength = 0;
    }
}

void PlayerSession::readyForDisplay()
{
    qCDebug(lcPlayer) << "5";
    // Also told when a new content takes the picture away: the spinner waits on.
    if (m_player && m_player->isReadyForDisplay()
        && m_player->playbackState() != MoviePlayer::PlaybackStatePaused)
        activatorStopAnimating();
}

void PlayerSession::didCheck()
{
    if (!m_player || m_player->playbackState() != MoviePlayer::PlaybackStatePlaying)
        return;
    // Until a picture shows, a slow first load is still loading.
    if (m_player->isReadyForDisplay())
        activatorStopAnimating();
    removeTimePause();
    m_retrying = m_seekToTime = m_alertReconectedShowed = false;
    Q_EMIT playButtonPaused(false);
    Q_EMIT connectionLost(false);
    setStatusMessage(QString()); // a stall's message, set as it recovered
}

void PlayerSession::didFinish(MoviePlayer::FinishReason reason, const MoviePlayerError &error)
{
    if (m_isWantToBack)
        return;
    qCDebug(lcPlayer) << "finish";
    switch (reason) {
    case MoviePlayer::FinishReasonPlaybackEnded:
        m_isSelectEp = false;
        m_atEnd = true;
        // Watched to its end: that is the position to keep, whatever the last
        // tick of the clock read.
        if (m_player && m_player->duration() > 0) {
            m_length = m_player->duration();
            m_position = m_length;
            m_clockSet = true;
            Q_EMIT timeChanged(JXGetPath::durationToString(float(m_length)),
                               JXGetPath::durationToString(float(m_length)), 1.0);
        }
        finishAVideo();
        break;
    case MoviePlayer::FinishReasonPlaybackError:
        qCWarning(lcPlayer).noquote()
            << "An error was encountered during playback" << MoviePlayerError::kindName(error.kind);
        displayError(error);
        Q_EMIT playButtonCanTouch(false);
        break;
    case MoviePlayer::FinishReasonUserExited:
        break;
    }
}

void PlayerSession::finishAVideo()
{
    removeTimePlay();
    m_isFirstTimeToPlay = true;
    if (m_isNextMid || m_isBackMid) {
        prepareToPlayAVideo();
        m_isNextMid = m_isBackMid = m_isSelectEp = m_isPauseByButton = false;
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
    Q_EMIT playingError();
    m_scheduler.stop(kDeadLink);
    removeTimePause();
    activatorStopAnimating();
    const ErrorText text = errorTextFor(error);
    setStatusMessage(text.message);
    AlertPresenter::show(text.title, text.message, { QStringLiteral("OK") });
}

// ---- Timers -------------------------------------------------------------------------

void PlayerSession::updatePlaybackTime()
{
    if (!m_player)
        return;
    const double p = std::max(0.0, m_player->currentPlaybackTime());
    const double d = std::max(0.0, m_player->duration());
    const double fraction = m_player->currentPlaybackRate() == 1.0 && d > 0 ? p / d : -1;
    m_currentTime = JXGetPath::durationToString(float(p));
    m_durationTime = JXGetPath::durationToString(float(d));
    if (d > 0) {
        m_position = p;
        m_length = d;
        m_clockSet = true;
    }
    Q_EMIT timeChanged(m_currentTime, m_durationTime, fraction);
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
    m_retrying = true;
    m_countTimePause = 0;
    m_scheduler.start(kStall, kStallTickMs, true, [this] { countTimePauseTick(); });
}

void PlayerSession::countTimePauseTick()
{
    if (!m_player)
        return;
    ++m_countTimePause;
    m_player->play();
    qCDebug(lcPlayer).noquote() << "count time:" << m_countTimePause;
    Q_EMIT connectionLost(false);
    if (m_countTimePause > kStallTicks)
        removeTimePauseAndResetTimePause();
}

void PlayerSession::removeTimePauseAndResetTimePause()
{
    removeTimePause();
    m_countTimePause = 0;
    m_isPauseByButton = false;
    if (m_player && m_player->playbackState() == MoviePlayer::PlaybackStatePlaying) {
        m_retrying = false; // the stall is over: nothing to say
        return;
    }
    bool restarted = false;
    if (DeviceHelper::detectInternet()) {
        if (seasonHasNext() && m_player
            && m_player->currentPlaybackTime() < m_player->duration() - kNoRestartTailSeconds) {
            play();
            restarted = true;
        }
    } else if (!m_alertReconectedShowed) {
        m_alertReconectedShowed = true;
        AlertPresenter::show(
            JXLocalizedString(QStringLiteral("Error")),
            JXLocalizedString(QStringLiteral(
                "Can not connect to server. Please check your network or change other server")),
            { QStringLiteral("OK") });
    }
    if (!restarted) {
        // Never a spinner that waits on nothing: say what is wrong.
        activatorStopAnimating();
        setStatusMessage(JXLocalizedString(QStringLiteral(
            "Can not connect to server. Please check your network or change other server")));
    }
    qCDebug(lcPlayer) << "stop time and play";
    Q_EMIT connectionLost(true);
    m_retrying = false;
}

void PlayerSession::checkPLayer()
{
    if (!m_player || m_isWantToBack || m_player->duration() > 0)
        return;
    const QString message = JXLocalizedString(QStringLiteral(
        "Can not connect to server. Please check your network or change other server"));
    raiseToast(message);
    setStatusMessage(message);
    activatorStopAnimating();
    Q_EMIT playingError();
    m_isPauseByButton = true; // reported dead: no stall count on top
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
