#include "core/application/PlaybackWarmUp.h"

#include "core/player/PipelineTuning.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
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
        const QStringList loaded = PipelineTuning::loadPlugins(pluginNames());
        PipelineTuning::prepareFirstPipeline();
        {
            const QMutexLocker lock(&g_mutex);
            g_loaded = loaded;
        }
        // Then the player's backend itself, which lives on the GUI thread: its devices,
        // its backend and a first player, which costs several times what later ones
        // do. Each is a turn of the GUI thread of its own, so paints and input come in
        // between.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            g_finished = true;
            return;
        }
        runInTurns(
            app,
            {
                [] { QMediaDevices::audioOutputs(); },
                [] {
                    PipelineTuning::install(); // the first player's pipeline is built as later ones
                    QMediaFormat().supportedFileFormats(QMediaFormat::Decode);
                },
                [] { const QMediaPlayer first; },
                [] { g_finished = true; },
            });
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
