#pragma once

#include "core/playback/VideoFrameFeed.h"
#include "core/player/MoviePlayer.h"
#include "core/player/PlaybackQuirks.h"

#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

class QAudioOutput;
class QVideoFrame;

// The movie player over QMediaPlayer (GStreamer backend). What the backend
// does differently from what the screen expects is handled by PlaybackQuirks;
// this adapter feeds it the backend's events and carries out its commands.
// Its own sink lives on the frame thread (see VideoFrameFeed.h).
class QtMoviePlayer : public MoviePlayer, private PlaybackQuirks::Host
{
    Q_OBJECT
public:
    // Renders into its own sink, or into the given one (which must outlive it or
    // be replaced first). Its own sink lives on another thread: follow its
    // frames through a VideoFrameFeed.
    explicit QtMoviePlayer(QObject *parent = nullptr);
    explicit QtMoviePlayer(QVideoSink *sink, QObject *parent = nullptr);
    ~QtMoviePlayer() override;

    void setVideoSink(QVideoSink *sink); // null: back to the player's own sink
    QVideoSink *videoSink() const override;

    // How often the position is checked for a stall while playing; a stall is
    // reported when it has stood still for a few checks and about a second
    // (PlaybackQuirks says exactly). The backend is held through a stall and
    // let go when data arrives (or, for streams that do not say, tried every
    // few seconds); what played between the stop and its detection is skipped.
    int stallCheckInterval() const { return m_quirks.stallCheckInterval(); }
    void setStallCheckInterval(int msec) { m_quirks.setStallCheckInterval(msec); }

    QUrl contentURL() const override { return m_url; }
    void setContentURL(const QUrl &url) override;
    void setInitialPlaybackTime(double seconds) override { m_initialPlaybackTime = seconds; }
    bool shouldAutoplay() const override { return m_quirks.autoplay(); }
    void setShouldAutoplay(bool autoplay) override;
    SourceType movieSourceType() const override;
    void setMovieSourceType(SourceType type) override { m_sourceTypeHint = type; }

    void play() override;
    void pause() override;
    void stop() override;
    void prepareToPlay() override;

    PlaybackState playbackState() const override { return m_quirks.state(); }
    LoadState loadState() const override { return m_quirks.loadState(); }
    double duration() const override { return m_quirks.duration(); }
    double currentPlaybackTime() const override;
    void setCurrentPlaybackTime(double seconds) override;
    double playableDuration() const override;
    double currentPlaybackRate() const override;
    bool isReadyForDisplay() const override { return m_quirks.readyForDisplay(); }
    QImage thumbnailImageAtTime(double seconds) const override;

    float volume() const override { return m_volume; }
    void setVolume(float volume) override;

    // The backend, for measurements; callers drive the player through the interface.
    QMediaPlayer *mediaPlayer() const { return m_player; }

private:
    void attachSink(QVideoSink *sink);
    void keepLastPicture();
    void letPendingFrameThrough();
    void bringToRest(); // before the backend's pipeline is torn down
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void onErrorOccurred(QMediaPlayer::Error error, const QString &message);
    void scheduleStallCheck();

    // PlaybackQuirks::Host
    qint64 backendPosition() const override { return m_player->position(); }
    qint64 backendDuration() const override { return m_player->duration(); }
    bool backendSeekable() const override { return m_player->isSeekable(); }
    bool backendPlaying() const override;
    PlaybackQuirks::Status backendStatus() const override;
    void playBackend() override { m_player->play(); }
    void pauseBackend() override { m_player->pause(); }
    void stopBackend() override { m_player->stop(); }
    void seekBackend(qint64 msec) override;
    void watchStalls(bool on) override;
    void reportState() override { Q_EMIT playbackStateDidChange(); }
    void reportLoadState() override { Q_EMIT loadStateDidChange(); }
    void reportDuration() override { Q_EMIT durationAvailable(); }
    void reportReadyForDisplay() override { Q_EMIT readyForDisplayDidChange(); }
    void reportSourceType() override { Q_EMIT sourceTypeAvailable(); }
    void reportFinish(FinishReason reason, const MoviePlayerError &error) override;

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoSink *m_ownSink = nullptr; // on the frame thread
    VideoFrameFeed *m_feed = new VideoFrameFeed(this);
    QVideoFrame m_lastPicture; // of this content, for an end that came before its picture
    Clock &m_clock;
    PlaybackQuirks m_quirks;
    quint64 m_watch = 0; // the running stall watch; a new number ends the old one
    bool m_watching = false;

    QUrl m_url;
    double m_initialPlaybackTime = -1;
    SourceType m_sourceTypeHint = SourceTypeUnknown;
    float m_volume = 1.0f;

    bool m_releasing = false; // backend signals while we let go of a content are not news
    bool m_tearingDown = false;
};
