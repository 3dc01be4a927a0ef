#include "core/application/PlaybackWarmUp.h"

#include "core/base/BackgroundWork.h"
#include "core/player/MediaBackend.h"
#include "core/player/MediaLibrary.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <memory>

namespace {

std::atomic<bool> g_started { false };
std::atomic<bool> g_finished { false };
QMutex g_mutex;
QStringList g_loaded; // guarded by g_mutex

} // namespace

QStringList PlaybackWarmUp::pluginNames()
{
    // In the order a pipeline meets them, the decoders (libav) last: the framework loads
    // one plugin at a time, and they take most of the time. A Play pressed meanwhile
    // fetches and reads its film while they load.
    return { QStringLiteral("coreelements"),
             QStringLiteral("playback"),
             QStringLiteral("typefindfunctions"),
             QStringLiteral("soup"),
             QStringLiteral("isomp4"),
             QStringLiteral("videoparsersbad"),
             QStringLiteral("audioparsers"),
             QStringLiteral("hls"),
             QStringLiteral("adaptivedemux2"),
             QStringLiteral("mpegtsdemux"),
             QStringLiteral("videoconvertscale"),
             QStringLiteral("libav") };
}

void PlaybackWarmUp::start()
{
    // The launch loads nothing: the warm-up waits for a film's page.
}

void PlaybackWarmUp::filmPageOpened()
{
    if (g_started.exchange(true))
        return;
    BackgroundWork::pool().start([] {
        // The media library itself first: nothing of it is loaded before.
        MediaBackend *media = MediaLibrary::backend();
        if (!media) {
            g_finished = true;
            return;
        }
        // What the framework makes before its first player, beside the plugins' loading:
        // a Play pressed meanwhile waits for it alone, the page for neither.
        auto pending = std::make_shared<std::atomic<int>>(2);
        const auto oneDone = [pending] {
            if (--*pending == 0)
                g_finished = true;
        };
        BackgroundWork::pool().start([media, oneDone] {
            media->prepareFramework();
            oneDone();
        });
        const QStringList loaded = media->loadPlugins(pluginNames());
        media->prepareFirstPipeline();
        {
            const QMutexLocker lock(&g_mutex);
            g_loaded = loaded;
        }
        oneDone();
    });
}

bool PlaybackWarmUp::isStarted()
{
    return g_started;
}

bool PlaybackWarmUp::isFinished()
{
    return g_finished;
}

QStringList PlaybackWarmUp::loadedPlugins()
{
    const QMutexLocker lock(&g_mutex);
    return g_loaded;
}
