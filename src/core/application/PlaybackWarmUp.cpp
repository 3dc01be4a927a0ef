#include "core/application/PlaybackWarmUp.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QLibrary>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <atomic>

namespace {

std::atomic<bool> g_started { false };
std::atomic<bool> g_finished { false };
QMutex g_mutex;
QStringList g_loaded; // guarded by g_mutex

// The few entry points used, resolved from the library the player's backend loads
// anyway; no headers or link dependency for a warm-up.
using InitCheck = int (*)(int *, char ***, void **);
using LoadByName = void *(*)(const char *);
using Unref = void (*)(void *);

void loadPlugins()
{
    QLibrary library(QStringLiteral("gstreamer-1.0"), 0);
    const auto init = reinterpret_cast<InitCheck>(library.resolve("gst_init_check"));
    const auto load = reinterpret_cast<LoadByName>(library.resolve("gst_plugin_load_by_name"));
    const auto unref = reinterpret_cast<Unref>(library.resolve("gst_object_unref"));
    if (!init || !load || !unref || !init(nullptr, nullptr, nullptr))
        return;
    for (const QString &name : PlaybackWarmUp::pluginNames()) {
        void *plugin = load(name.toLatin1().constData());
        if (!plugin)
            continue;
        unref(plugin); // the registry keeps it loaded
        const QMutexLocker lock(&g_mutex);
        g_loaded.append(name);
    }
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
    if (g_started.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        loadPlugins();
        // Then the player's backend itself, which lives on the GUI thread: its devices,
        // and a first player, which costs several times what later ones do.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            g_finished = true;
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [] {
                QMediaDevices::audioOutputs();
                const QMediaPlayer first;
                g_finished = true;
            },
            Qt::QueuedConnection);
    });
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
