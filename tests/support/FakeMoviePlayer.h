#pragma once

#include "core/player/MoviePlayer.h"

#include <QStringList>

// A movie player driven by hand, for the player screen's tests: it records
// every command it gets and emits each event when the test says so.
class FakeMoviePlayer : public MoviePlayer
{
    Q_OBJECT
public:
    explicit FakeMoviePlayer(QObject *parent = nullptr);

    // Commands in order, one line each: "play", "setCurrentPlaybackTime 12.5",
    // "setContentURL http://...", "setShouldAutoplay false", ...
    QStringList calls() const { return m_calls; }
    int callCount(const QString &name) const; // lines that are or start with name
    void clearCalls() { m_calls.clear(); }

    // Off by default: commands are only recorded and the test scripts what
    // follows. On: play, pause and stop move the playback state (and emit), a
    // new content resets the state and a seek moves the position.
    void setFollowsCommands(bool follow) { m_followsCommands = follow; }

    // Scripting: each sets the value and emits its event, every time.
    void setPlaybackState(PlaybackState state);
    void setLoadState(LoadState state);
    void setDuration(double seconds);
    void setReadyForDisplay(bool ready);
    void announceSourceType(SourceType type);
    void finishPlayback(FinishReason reason, const MoviePlayerError &error = {});

    // Values read back, without events.
    void setCurrentTime(double seconds) { m_currentTime = seconds; }
    void setPlayableDuration(double seconds) { m_playableDuration = seconds; }
    void setCurrentRate(double rate) { m_rate = rate; }
    void setThumbnail(const QImage &image) { m_thumbnail = image; }

    // Puts a picture on the sink, as a decoded frame would arrive.
    void presentFrame(const QImage &image);

    QUrl contentURL() const override { return m_url; }
    void setContentURL(const QUrl &url) override;
    void setInitialPlaybackTime(double seconds) override;
    bool shouldAutoplay() const override { return m_autoplay; }
    void setShouldAutoplay(bool autoplay) override;
    SourceType movieSourceType() const override { return m_sourceType; }
    void setMovieSourceType(SourceType type) override;

    void play() override;
    void pause() override;
    void stop() override;
    void prepareToPlay() override;

    PlaybackState playbackState() const override { return m_state; }
    LoadState loadState() const override { return m_loadState; }
    double duration() const override { return m_duration; }
    double currentPlaybackTime() const override { return m_currentTime; }
    void setCurrentPlaybackTime(double seconds) override;
    double playableDuration() const override { return m_playableDuration; }
    double currentPlaybackRate() const override { return m_rate; }
    bool isReadyForDisplay() const override { return m_readyForDisplay; }
    QImage thumbnailImageAtTime(double seconds) const override;

    float volume() const override { return m_volume; }
    void setVolume(float volume) override;

    QVideoSink *videoSink() const override { return m_sink; }

private:
    void record(const QString &call) { m_calls.append(call); }
    void follow(PlaybackState state);

    QStringList m_calls;
    bool m_followsCommands = false;
    QVideoSink *m_sink = nullptr;

    QUrl m_url;
    bool m_autoplay = true;
    SourceType m_sourceType = SourceTypeUnknown;
    float m_volume = 1.0f;

    PlaybackState m_state = PlaybackStateStopped;
    LoadState m_loadState = LoadStateUnknown;
    double m_duration = 0;
    double m_currentTime = 0;
    double m_playableDuration = 0;
    double m_rate = 0;
    bool m_readyForDisplay = false;
    QImage m_thumbnail;
};
