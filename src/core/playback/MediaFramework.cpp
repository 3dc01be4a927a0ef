/*
 * Runs the media framework's first-time setup once per process and keeps the last known answer on
 * whether a sound output exists, in atomics that different threads may read and write.
 */
#include "core/playback/MediaFramework.h"

#include "core/base/BackgroundWork.h"
#include "core/playback/PipelineTuning.h"
#include "core/playback/VideoFrameFeed.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QVideoSink>

#include <atomic>
#include <mutex>

namespace {

std::once_flag g_prepared;
std::atomic<bool> g_hasOutput { false };
std::atomic<bool> g_asking { false };

void askForOutputs()
{
    g_hasOutput = !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace

void MediaFramework::prepare()
{
    std::call_once(g_prepared, [] {
        VideoSinkThread::run([] {
            // Before the backend makes its first element.
            PipelineTuning::install();
            askForOutputs();
            QMediaFormat().supportedFileFormats(QMediaFormat::Decode);
            QVideoSink sink;
            // Declared after the sink, so destroyed before it: the player never outlives the sink
            // it was given.
            QMediaPlayer first;
            first.setVideoSink(&sink);
        });
    });
}

bool MediaFramework::hasAudioOutput()
{
    prepare();
    return g_hasOutput;
}

void MediaFramework::playerWithoutSoundWent()
{
    // exchange() lets one caller through: if two players go together, the first sees false and
    // starts the query, the second sees true and returns.
    if (g_hasOutput || g_asking.exchange(true))
        return;
    BackgroundWork::pool().start([] {
        askForOutputs();
        // Cleared only after the new answer is stored, so queries started here never overlap.
        g_asking = false;
    });
}
