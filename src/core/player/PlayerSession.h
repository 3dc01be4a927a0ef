#pragma once

#include "core/model/StoreRows.h"
#include "core/player/MoviePlayer.h"
#include "core/player/PlayerScheduler.h"
#include "core/player/PlayerViewState.h"
#include "core/player/WatchPositionSaver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class DetailFilmObject;
class JXEpisodeObject;
class LinkDownloadObject;
struct ApiError;

// One playing session of the player screen, without widgets: the film and link
// records, every timer (on PlayerScheduler, hence on the shared clock), link
// resolution (direct, cloud page, downloaded file), dead-link checks, stall
// recovery, switching of quality, server, subtitle and episode, and the actions of
// the control overlay. After every event it derives what the screen shows from its
// facts (PlayerViewState) and tells it when that changed; toasts, alerts, the
// subtitle file and the controls popping up are told as they happen.
//
// Split by concern: PlayerSession.cpp (entries, link resolution, titles),
// _Events.cpp (movie-player events, clock, stalls, errors), _Actions.cpp
// (overlay actions, switching, episode stepping, saving).
class PlayerSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kClockPhoneMs = 200;
    static constexpr int kClockTabletMs = 1000;
    static constexpr int kStallTickMs = 1000;
    static constexpr int kStallTicks = 10; // the eleventh tick ends the count
    static constexpr int kRecheckMs = 2000;
    static constexpr int kDeadLinkMs = 20000;
    static constexpr int kSliderReleaseMs = 200;
    static constexpr int kSwitchPlayMs = 100;
    static constexpr int kRefusedEpisodeAlertMs = 2000;
    static constexpr double kNoRestartTailSeconds = 500;

    // What the screen shows for a failure of the movie player.
    struct ErrorText
    {
        QString title;
        QString message;
    };
    static ErrorText errorTextFor(const MoviePlayerError &error);

    // Takes ownership of the movie player.
    explicit PlayerSession(MoviePlayer *player, QObject *parent = nullptr);
    ~PlayerSession() override;

    // ---- Entries ----
    // How a film's current episode opens: a downloaded one plays at once, with no
    // network the start fails, else the service is asked first (for the link, or the
    // fresh detail of a recent film). Through the service the open changes nothing but
    // the session's state, and the answer comes once it has returned.
    enum class OpenRoute { Downloaded, NoNetwork, Service };
    static OpenRoute openRouteOf(const DetailFilmObject &film);
    // A film with its current episode (and its stored position), by the route its
    // caller read for it (read here when none is given).
    void openWithDetailFilm(const std::shared_ptr<DetailFilmObject> &film,
                            std::optional<OpenRoute> route = std::nullopt);
    // A link the caller already fetched (or a downloaded episode's record).
    void openWithLink(const std::shared_ptr<LinkDownloadObject> &link,
                      const std::shared_ptr<DetailFilmObject> &film);

    // ---- Overlay actions ----
    void backView(); // leaves: saves, stops everything, asks the screen to close
    void playPauseVideo(); // the play button (flips its look)
    void play(); // through the sign-in gate
    void pause();
    void backThirtySeconds();
    // The arrow keys: seconds on or back from where the picture is, within the film;
    // the clock shows the new time at once, playing or not.
    void skipBy(double seconds);
    void sliderDidChange(double fraction); // while dragging, 0..1
    void sliderReleased();
    void upOneEp(); // next episode
    void downOneEp(); // previous episode
    void playFilmAddIndex(int index); // an episode of the current season
    void playEpisodeAt(int season, int index); // the in-player list's choice
    int getIndexFilm() const;
    void chooseQuality(const QJsonObject &quality);
    void chooseServer(const QJsonObject &server);
    void chooseSubtitle(const QJsonObject &subtitle);
    void commentPressed();
    // The comment bar closed by a post or a click beside it: play goes on, unless
    // the film had ended (nothing to resume: the last frame stays).
    void resumeAfterComment();
    // The comment bar's text, posted on the film; the service's acceptance is told
    // with a toast and the player's comment notice.
    void postCommentFromPlayerWithComment(const QString &text);
    // The window went into or out of full screen by the full-screen button.
    void didPressFullScreen(bool full);
    // The retry of the disconnected look: play again, the content reloaded if it failed.
    void retryConnect();
    void share(QObject *context);
    void setLockRotate(bool lock) { m_steps.isLockRotate = lock; }
    bool isLockRotate() const { return m_steps.isLockRotate; }

    // ---- The shell's lifecycle ----
    void setPauseByButton(bool pauseByButton);
    void applicationWillResignActive();
    // Saves the watch position (local rows before returning); synced runs when
    // the service has answered.
    bool saveEpisodeOnCompleteBlock(const std::function<void()> &synced = {});
    WatchPositionSaver::Snapshot snapshot() const;

    // ---- State, for the screen and tests ----
    // What the screen shows now.
    const PlayerViewState &viewState() const { return m_viewState; }
    MoviePlayer *player() const { return m_player; }
    const std::shared_ptr<DetailFilmObject> &film() const { return m_film; }
    const std::shared_ptr<LinkDownloadObject> &link() const { return m_link; }
    std::shared_ptr<JXEpisodeObject> currentEpisode() const;
    QString filmId() const { return m_filmId; }
    QString nameFilm() const { return m_nameFilm; }
    QUrl linkPlay() const { return m_linkPlay; }
    QString subPath() const { return m_subPath; }
    // The clock's texts as shown.
    QString currentTime() const { return m_viewState.currentTime; }
    QString durationTime() const;
    int currentSeason() const { return m_currentSeason; }
    qint64 targetDuration() const { return m_targetDuration; }
    double lastDuration() const { return m_lastDuration; }
    int countTimePause() const { return m_countTimePause; }
    bool isRetrying() const { return isStallCounterRunning(); }
    bool isPauseByButton() const { return m_facts.pauseByButton; }
    bool isSpinning() const { return m_viewState.spinner; }
    bool isDeadLinkCheckArmed() const;
    bool isClockRunning() const;
    bool isStallCounterRunning() const;
    QJsonArray listQualities() const { return m_listQualities; }
    QJsonArray listSubLang() const { return m_listSubLang; }
    QJsonArray listServer() const { return m_listServer; }
    // Overlay buttons.
    bool canChooseQuality() const { return m_listQualities.size() >= 2; }
    bool canChooseSubtitle() const { return !m_listSubLang.isEmpty(); }
    bool canChooseServer() const { return m_listServer.size() > 1; }
    bool canListEpisodes() const;
    // The text the screen shows under its spinner or instead of the picture.
    QString statusMessage() const { return m_viewState.message; }

    // The titles of the film.
    QString getFilmName() const;
    QString switchingTitle(int seasonIndex) const;

Q_SIGNALS:
    // What the screen shows changed: it draws the state as it is.
    void viewStateChanged(const PlayerViewState &state);
    // The play buttons' look changed (a part of the view state, for those who follow
    // only that).
    void playButtonPaused(bool paused);
    // The controls should come up now (a pause, a switch, the end of the last episode).
    void showAllControls(bool animated);
    // The subtitle file to show; empty clears it.
    void subtitleChanged(const QString &path);
    void loginRequested(); // "Login" of the sign-in gate
    void closeRequested(); // the screen should go away now
    // A short notice; when nothing listens it goes to the application's toasts.
    void toastRequested(const QString &text);

private:
    enum class LinkPurpose { Open, Server, Episode };
    using Failure = PlayerFacts::Failure;

    // Marks one event: the view state is derived once it has been handled (nested
    // calls publish once, at the outermost).
    class Change
    {
    public:
        explicit Change(PlayerSession *session);
        ~Change();
        Change(const Change &) = delete;
        Change &operator=(const Change &) = delete;

    private:
        PlayerSession *m_session;
    };
    PlayerFacts currentFacts() const;
    void publish();
    void fail(Failure failure, const QString &message);
    void beginLoading(PlayerFacts::Loading loading);
    void endLoading();
    // The link of the episode the list or a step asked for was refused.
    void refuseEpisode();
    void faildToSelectFile();
    // The film's current episode follows the link that plays (an entry may name
    // another one).
    void followLinkEpisode(const QString &episodeId);

    // Link resolution (PlayerSession.cpp).
    void getLinkVideo(const QString &episodeId, const QString &server, LinkPurpose purpose);
    void onLinkAnswer(const QJsonValue &answer, quint64 generation, LinkPurpose purpose,
                      const QString &episodeId);
    void onLinkFailure(LinkPurpose purpose);
    void resolveLink(const std::shared_ptr<LinkDownloadObject> &link, LinkPurpose purpose,
                     quint64 generation);
    void takeLink(const std::shared_ptr<LinkDownloadObject> &link, LinkPurpose purpose);
    // Brings the film's fresh detail; with bringsLink (nothing plays yet, the detail
    // names the episode) the link follows it, or the start fails with a message.
    void getDetailFilm(bool bringsLink = false);
    void playOffline();
    void updateData();
    bool updatePlayerView();
    void playCurrentLink();
    void failStart(const QString &title, const QString &message, const QString &button);
    void noLink(const QString &description, const QString &linkText);
    QString reportLabel() const;
    QString localFilePath(const QString &source, const QString &episodeId) const;
    // The episode's stored row when it says the episode is downloaded.
    static std::optional<EpisodeRow> downloadedRow(const QString &episodeId);
    static QJsonArray downloadedSubtitles(const std::optional<EpisodeRow> &row,
                                          const QString &episodeId);
    void takeDownloadedSubtitles(const std::optional<EpisodeRow> &row, const QString &episodeId);

    // Events and timers (PlayerSession_Events.cpp).
    void connectPlayer();
    void loadStateDidChange();
    void playbackStateDidChange();
    void durationAvailable();
    void readyForDisplay();
    void didFinish(MoviePlayer::FinishReason reason, const MoviePlayerError &error);
    void finishAVideo();
    void displayError(const MoviePlayerError &error);
    void didCheck();
    void updatePlaybackTime();
    void setupObserverTimePlay();
    void removeTimePlay();
    void setUpTimePause();
    void removeTimePause();
    void countTimePauseTick();
    void removeTimePauseAndResetTimePause();
    void checkPLayer();
    void raiseToast(const QString &text);
    // The clock shows the start of what comes (a new episode).
    void resetClock();

    // Switching and stepping (PlayerSession_Actions.cpp).
    void didSelectFilmWithEpisode(const std::shared_ptr<LinkDownloadObject> &link);
    void didSelectFilmAtIndex(const QUrl &url);
    void playFilmDownloaded(
        std::shared_ptr<JXEpisodeObject> episode); // by value: it may be m_pendingEpisode
    void prepareToPlayAndNextSeason();
    void prepareToPlayAVideo();
    void subtitlesOfLink(bool clearWhenNone);
    void loadSubtitle(const QString &url, const QString &language);
    void track(const QString &action, const QString &label, const QString &appEvent) const;
    bool seasonHasNext() const;
    int seasonCount() const;

    QPointer<MoviePlayer> m_player;
    PlayerScheduler m_scheduler;
    std::shared_ptr<DetailFilmObject> m_film;
    std::shared_ptr<LinkDownloadObject> m_link;
    std::shared_ptr<JXEpisodeObject> m_pendingEpisode; // loading, not yet in use
    int m_pendingSeason = 0;
    QString m_filmId;
    QString m_movieURL;
    QUrl m_linkPlay;
    QString m_subPath;
    QString m_nameFilm;
    QString m_thumbnail;
    // The position a save stores, in seconds from the clock (the view's facts hold
    // the clock as shown).
    double m_position = 0;
    double m_length = 0;
    QJsonArray m_listQualities;
    QJsonArray m_listSubLang;
    QJsonArray m_listServer;
    int m_currentSeason = 0;
    int m_serverType = 0;
    qint64 m_targetDuration = 0;
    qint64 m_resumeBeforeLength = 0; // a resume point sought before the film's length was known
    double m_lastDuration = 0; // a switch's resume point, until the content has played there
    int m_countTimePause = 0;
    quint64 m_loadGeneration = 0; // link requests and page reads of older loads are dropped
    quint64 m_subtitleGeneration = 0;
    // What the screen's state is derived from; the movie player's and the records'
    // parts are read when it is derived (currentFacts).
    PlayerFacts m_facts;
    PlayerViewState m_viewState;
    int m_changeDepth = 0;
    // Where the session's own steps stand: none of it is shown (the view's state
    // comes from m_facts alone).
    struct Steps
    {
        bool isWantToBack = false; // leaving: events and late answers are dropped
        bool firstLoadDone = false; // the first load's resume point has been sought
        bool isFirstTimeToPlay = false; // until it plays, a pause does not bring the controls up
        bool seekToTime = false; // the slider's pause: the controls stay as they are
        bool isSelectEp = false; // titled by the switching rule
        // A given-up stall's no-network alert was shown: once (alertReconectedShowed).
        bool alertReconnectedShowed = false;
        bool clockSet = false; // m_position and m_length come from the clock
        // Unlocked while a link plays, locked on leaving; the window asks it before
        // it turns (shouldAutorotate).
        bool isLockRotate = false;
    };
    Steps m_steps;
};

Q_DECLARE_METATYPE(PlayerViewState)
