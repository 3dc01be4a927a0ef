#include "core/application/PlaybackWarmUp.h"

#include "core/player/MediaBackend.h"
#include "core/player/MediaLibrary.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <atomic>
#include <functional>

namespace {

std::atomic<bool> g_started { false };
std::atomic<bool> g_finished { false };
QMutex g_mutex;
QStringList g_loaded; // guarded by g_mutex

// Runs the steps on the context's thread, each in a turn of its event loop of its own.
void runInTurns(QObject *context, QList<std::function<void()>> steps)
{
    if (steps.isEmpty())
        return;
    QMetaObject::invokeMethod(
        context,
        [context, steps = std::move(steps)]() mutable {
            steps.takeFirst()();
            runInTurns(context, std::move(steps));
        },
        Qt::QueuedConnection);
}

} // namespace

QStringList PlaybackWarmUp::pluginNames()
{
    // The decoders (libav) first: they take most of the time.
    return { QStringLiteral("libav"),
             QStringLiteral("coreelements"),
             QStringLiteral("playback"),
             QStringLiteral("typefindfunctions"),
             QStringLiteral("soup"),
             QStringLiteral("isomp4"),
             QStringLiteral("videoparsersbad"),
             QStringLiteral("audioparsers"),
             QStringLiteral("hls"),
             QStringLiteral("adaptivedemux2"),
             QStringLiteral("mpegtsdemux"),
             QStringLiteral("videoconvertscale") };
}

void PlaybackWarmUp::start()
{
    // The launch loads nothing: the warm-up waits for a film's page.
}

void PlaybackWarmUp::filmPageOpened()
{
    if (g_started.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        // The media library itself first: nothing of it is loaded before.
        MediaBackend *media = MediaLibrary::backend();
        if (!media) {
            g_finished = true;
            return;
        }
        const QStringList loaded = media->loadPlugins(pluginNames());
        media->prepareFirstPipeline();
        {
            const QMutexLocker lock(&g_mutex);
            g_loaded = loaded;
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            g_finished = true;
            return;
        }
        // Then the player's backend itself, which lives on the GUI thread. Each step is
        // a turn of the GUI thread of its own, so paints and input come in between.
        QList<std::function<void()>> steps = media->warmUpSteps();
        steps << [] { g_finished = true; };
        runInTurns(app, std::move(steps));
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
