#pragma once

#include <QStringList>

// Loads the media library (see MediaLibrary), the media framework's plugins a film
// needs (the HTTP source, the demuxers, parsers and decoders), and makes what their
// first pipeline would make on its way and what the framework makes before its first
// player (see MediaBackend), off the GUI thread, when a film's page opens (the user is
// one press from Play): each step alone can take a turn of the GUI thread's length on
// a busy machine. Loading the decoders alone takes a few hundred milliseconds, which
// the first Play would otherwise wait for; the plugins stay loaded for the process.
// Nothing is loaded at launch, unless a push opens a film then: a user who never
// plays never pays for them.
namespace PlaybackWarmUp {

// The framework's names of the plugins a film (MP4 or HLS over HTTP) goes through.
QStringList pluginNames();

// The launch's part: loads nothing (the decoders and all they link wait for a
// film's page).
void start();

// A film's page opened: starts the loading, once per process, and returns at once.
// Does nothing where the media library or the framework is missing: the player then
// reports its own error.
void filmPageOpened();

// Whether the loading has started, whether it has ended, and which of the plugins loaded (for
// measurements and tests).
bool isStarted();
bool isFinished();
QStringList loadedPlugins();

} // namespace PlaybackWarmUp
