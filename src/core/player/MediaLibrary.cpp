#include "core/player/MediaLibrary.h"

#include "core/base/Logging.h"
#include "core/player/MediaBackend.h"
#include "core/player/MoviePlayer.h"
#include "core/player/SharedLibraries.h"

#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <dlfcn.h>

namespace {

// The library's one entry point: its backend, which lives as long as the process.
constexpr char kEntryPoint[] = "vod_media_backend";
constexpr char kFileName[] = "libvod_playback.so";

QMutex g_mutex;
bool g_tried = false; // guarded by g_mutex, with the three below
MediaBackend *g_backend = nullptr;
QString g_path;
QString g_error;

// Beside the library this code is in.
QString defaultPath()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void *>(&defaultPath), &info) == 0 || !info.dli_fname)
        return QString::fromLatin1(kFileName);
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + u'/'
        + QString::fromLatin1(kFileName);
}

MediaBackend *load(const QString &path, QString *error)
{
    // Its dependencies first, one at a time: the loader's lock is held for each alone.
    SharedLibraries::loadNeededOneByOne(path);
    QLibrary library(path);
    // Bound whole now, off the first play's way.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    using Entry = MediaBackend *(*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(kEntryPoint));
    MediaBackend *backend = entry ? entry() : nullptr;
    if (!backend)
        *error = path + QStringLiteral(": no media backend");
    // Never unloaded: the framework's plugins and threads stay for the process.
    return backend;
}

// Stands in for the player when the media library could not be loaded: every content
// fails as one the player cannot open, so the screen says so as for any other.
class UnavailableMoviePlayer : public MoviePlayer
{
public:
    using MoviePlayer::MoviePlayer;

    QUrl contentURL() const override { return m_url; }
    void setContentURL(const QUrl &url) override
    {
        m_url = url;
        ++m_content;
        if (!url.isEmpty())
            failLater();
    }
    void setInitialPlaybackTime(double) override { }
    bool shouldAutoplay() const override { return m_autoplay; }
    void setShouldAutoplay(bool autoplay) override { m_autoplay = autoplay; }
    SourceType movieSourceType() const override { return SourceTypeUnknown; }
    void setMovieSourceType(SourceType) override { }
    void play() override { }
    void pause() override { }
    void stop() override { }
    void prepareToPlay() override { }
    PlaybackState playbackState() const override { return PlaybackStateStopped; }
    LoadState loadState() const override { return LoadStateUnknown; }
    double duration() const override { return 0; }
    double currentPlaybackTime() const override { return 0; }
    void setCurrentPlaybackTime(double) override { }
    double playableDuration() const override { return 0; }
    double currentPlaybackRate() const override { return 0; }
    bool isReadyForDisplay() const override { return false; }
    QImage thumbnailImageAtTime(double) const override { return {}; }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override { m_volume = volume; }
    QVideoSink *videoSink() const override { return nullptr; }

private:
    // As a backend reports: after the caller has finished setting the content up.
    void failLater()
    {
        QTimer::singleShot(0, this, [this, content = m_content] {
            if (content != m_content)
                return;
            Q_EMIT playbackDidFinish(
                FinishReasonPlaybackError,
                { MoviePlayerError::FormatError, MediaLibrary::errorString() });
        });
    }

    QUrl m_url;
    quint64 m_content = 0;
    bool m_autoplay = true;
    float m_volume = 1.0f;
};

} // namespace

MediaBackend *MediaLibrary::backend()
{
    const QMutexLocker lock(&g_mutex);
    if (!g_tried) {
        g_tried = true;
        const QString path = g_path.isEmpty() ? defaultPath() : g_path;
        g_error.clear();
        g_backend = load(path, &g_error);
        if (!g_backend)
            qCWarning(lcPlayer).noquote() << "The media library could not be loaded:" << g_error;
    }
    return g_backend;
}

QString MediaLibrary::errorString()
{
    const QMutexLocker lock(&g_mutex);
    return g_error;
}

void MediaLibrary::setPath(const QString &path)
{
    const QMutexLocker lock(&g_mutex);
    g_path = path;
    g_tried = false;
    g_backend = nullptr;
}

MoviePlayer *MediaLibrary::createPlayer(QObject *parent)
{
    if (MediaBackend *media = backend())
        return media->createPlayer(parent);
    return new UnavailableMoviePlayer(parent);
}
