#pragma once

#include <QFlags>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

class QVideoSink;

// Why a content could not be played.
struct MoviePlayerError
{
    enum Kind {
        NoError = 0,
        ResourceError, // the content could not be opened or read (missing, refused, 404)
        FormatError, // the content is not something we can decode
        NetworkError, // the transport failed while playing
        AccessDenied, // the server refused us
        LinkFailure, // the link serves the file but cannot serve what playback asks
                     // for (a server without byte ranges refuses every seek)
    };

    Kind kind = NoError;
    QString message; // the backend's own words, for logs and reports

    bool isError() const { return kind != NoError; }
    static QString kindName(Kind kind);
};

// The movie player the player screen drives: one content at a time, times in
// seconds. Events come as signals, each at most once per change; a content that
// ends or fails reports playbackDidFinish exactly once.
class MoviePlayer : public QObject
{
    Q_OBJECT
public:
    enum PlaybackState {
        PlaybackStateStopped = 0,
        PlaybackStatePlaying = 1,
        PlaybackStatePaused = 2,
        PlaybackStateInterrupted = 3,
        PlaybackStateSeekingForward = 4,
        PlaybackStateSeekingBackward = 5,
    };
    Q_ENUM(PlaybackState)

    // A network stall is "paused" with LoadStateStalled set: the screen tells it
    // from a pause of the user's by this flag (and by its own bookkeeping).
    enum LoadStateFlag {
        LoadStateUnknown = 0,
        LoadStatePlayable = 1,
        LoadStatePlaythroughOK = 2,
        LoadStateStalled = 4,
    };
    Q_DECLARE_FLAGS(LoadState, LoadStateFlag)
    Q_FLAG(LoadState)

    enum SourceType { SourceTypeUnknown = 0, SourceTypeFile = 1, SourceTypeStreaming = 2 };
    Q_ENUM(SourceType)

    enum FinishReason {
        FinishReasonPlaybackEnded = 0,
        FinishReasonPlaybackError = 1,
        FinishReasonUserExited = 2,
    };
    Q_ENUM(FinishReason)

    using QObject::QObject;

    // An empty URL releases the content.
    virtual QUrl contentURL() const = 0;
    virtual void setContentURL(const QUrl &url) = 0;
    // Where a new content starts; -1 (the default) is the content's own start.
    virtual void setInitialPlaybackTime(double seconds) = 0;
    // A content starts by itself once loaded unless this is off. On by default.
    virtual bool shouldAutoplay() const = 0;
    virtual void setShouldAutoplay(bool autoplay) = 0;
    // A hint; unknown lets the player decide from the URL once loaded.
    virtual SourceType movieSourceType() const = 0;
    virtual void setMovieSourceType(SourceType type) = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void prepareToPlay() = 0;

    virtual PlaybackState playbackState() const = 0;
    virtual LoadState loadState() const = 0;
    virtual double duration() const = 0; // 0 until known
    virtual double currentPlaybackTime() const = 0;
    // Seeks; a seek asked before the content can seek is kept until it can.
    virtual void setCurrentPlaybackTime(double seconds) = 0;
    virtual double playableDuration() const = 0;
    // 1 at normal speed while the picture moves; 0 when paused or stalled.
    virtual double currentPlaybackRate() const = 0;
    virtual bool isReadyForDisplay() const = 0;

    // The picture shown nearest to the given time (the current frame), or a null image.
    virtual QImage thumbnailImageAtTime(double seconds) const = 0;

    virtual float volume() const = 0; // 0..1
    virtual void setVolume(float volume) = 0;

    // Where the frames go; the surface widget paints what arrives here.
    virtual QVideoSink *videoSink() const = 0;

    bool isStalled() const { return loadState().testFlag(LoadStateStalled); }

Q_SIGNALS:
    void durationAvailable();
    void loadStateDidChange();
    void playbackStateDidChange();
    void sourceTypeAvailable();
    void readyForDisplayDidChange();
    // The position moved: played on, or sought (paused too).
    void currentPlaybackTimeDidChange();
    void playbackDidFinish(MoviePlayer::FinishReason reason, const MoviePlayerError &error);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MoviePlayer::LoadState)
Q_DECLARE_METATYPE(MoviePlayerError)
