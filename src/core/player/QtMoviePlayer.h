#pragma once

#include "MoviePlayer.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QVideoSink>

class QAudioOutput;
class QVideoFrame;

// The movie player over QMediaPlayer (GStreamer backend). It papers over what
// the backend does differently from what the screen expects: it does not start
// by itself, drops seeks made before the content can seek, stays "playing"
// (its clock running on) through a network stall, repeats one failure up to
// three times, calls a refused seek (server without byte ranges) a resource
// error, sometimes skips "loaded", and holds the GUI thread for 300 ms when
// stopped while playing.
class QtMoviePlayer : public MoviePlayer
{
    Q_OBJECT
public:
    // Renders into its own sink, or into the given one (which must outlive it or
    // be replaced first).
    explicit QtMoviePlayer(QObject *parent = nullptr);
    explicit QtMoviePlayer(QVideoSink *sink, QObject *parent = nullptr);
    ~QtMoviePlayer() override;

    void setVideoSink(QVideoSink *sink); // null: back to the player's own sink
    QVideoSink *videoSink() const override;

    // How often the position is checked for a stall while playing; a stall is
    // reported when it has not moved for one whole interval. The backend is
    // held through a stall and let go when data arrives (or, for streams that
    // do not say, tried every few checks); what played between the stop and
    // its detection is skipped.
    static constexpr int DefaultStallCheckInterval = 500;
    int stallCheckInterval() const { return m_stallTimer.interval(); }
    void setStallCheckInterval(int msec) { m_stallTimer.setInterval(msec); }

    QUrl contentURL() const override { return m_url; }
    void setContentURL(const QUrl &url) override;
    double initialPlaybackTime() const override { return m_initialPlaybackTime; }
    void setInitialPlaybackTime(double seconds) override { m_initialPlaybackTime = seconds; }
    bool shouldAutoplay() const override { return m_autoplay; }
    void setShouldAutoplay(bool autoplay) override;
    SourceType movieSourceType() const override;
    void setMovieSourceType(SourceType type) override { m_sourceTypeHint = type; }

    void play() override;
    void pause() override;
    void stop() override;
    void prepareToPlay() override;

    PlaybackState playbackState() const override { return m_state; }
    LoadState loadState() const override { return m_loadState; }
    double duration() const override { return m_duration; }
    double currentPlaybackTime() const override;
    void setCurrentPlaybackTime(double seconds) override;
    double playableDuration() const override;
    double currentPlaybackRate() const override;
    bool isReadyForDisplay() const override { return m_readyForDisplay; }
    QImage thumbnailImageAtTime(double seconds) const override;

    float volume() const override { return m_volume; }
    void setVolume(float volume) override;

    // The backend, for measurements; callers drive the player through the interface.
    QMediaPlayer *mediaPlayer() const { return m_player; }

private:
    void attachSink(QVideoSink *sink);
    void letPendingFrameThrough();
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void onErrorOccurred(QMediaPlayer::Error error, const QString &message);
    void onSeekableChanged(bool seekable);
    void onDurationChanged(qint64 msec);
    void onPositionChanged(qint64 msec);
    void onVideoFrame(const QVideoFrame &frame);
    void markLoaded();
    void applyPendingSeek();
    void checkStall();
    void enterStall();
    void resumeAfterStall();
    void leaveStall();
    void updateStallWatch();
    void setState(PlaybackState state);
    void setLoadState(LoadState state);
    void finish(FinishReason reason, const MoviePlayerError &error = {});
    MoviePlayerError::Kind errorKind(QMediaPlayer::Error error) const;

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoSink *m_ownSink = nullptr;
    QPointer<QVideoSink> m_sink;
    QTimer m_stallTimer;

    QUrl m_url;
    double m_initialPlaybackTime = -1;
    bool m_autoplay = true;
    SourceType m_sourceTypeHint = SourceTypeUnknown;
    float m_volume = 1.0f;

    bool m_releasing = false; // backend signals while we let go of a content are not news

    // Per content; setContentURL resets them.
    quint64 m_generation = 0;
    PlaybackState m_state = PlaybackStateStopped;
    LoadState m_loadState = LoadStateUnknown;
    double m_duration = 0;
    bool m_loaded = false;
    bool m_readyForDisplay = false;
    bool m_wantPlaying = false; // play() asked and not taken back
    bool m_stopped = false; // stop() or pause() came before the content loaded
    bool m_finished = false; // ended or failed; reported once
    bool m_failed = false;
    qint64 m_pendingSeek = -1; // msec, waiting for the content to become seekable
    QElapsedTimer m_sinceSeek; // since the last seek handed to the backend
    qint64 m_lastPosition = -1; // at the last stall check; -1 takes a new baseline
    int m_heldChecks = 0; // stall checks since the backend was last held
};
