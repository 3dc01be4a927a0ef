#pragma once

#include <QStringList>

// Loads the media framework's plugins a film needs (the HTTP source, the
// demuxers, parsers and decoders) on a worker thread while the splash shows, then
// makes the player's backend and a first player on the GUI thread. Loading the
// decoders alone takes a few hundred milliseconds, which the first Play would
// otherwise wait for; the plugins stay loaded for the process.
namespace PlaybackWarmUp {

// The framework's names of the plugins a film (MP4 or HLS over HTTP) goes through.
QStringList pluginNames();

// Starts the loading, once per process, and returns at once. Does nothing where
// the framework is missing: the player then reports its own error.
void start();

// Whether the loading has ended, and which of the plugins loaded (for measurements
// and tests).
bool isFinished();
QStringList loadedPlugins();

} // namespace PlaybackWarmUp
