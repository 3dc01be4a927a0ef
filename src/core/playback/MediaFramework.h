#pragma once

// What Qt's media framework makes once per process before its first player: its
// backend with the formats it knows, a first video sink and player (their types and
// the elements they make cost several times what later ones do), and the sound
// server asked for its outputs. Made on the frame thread (see VideoSinkThread), whose
// event loop serves the objects made there, so that the GUI thread never waits for
// any of it, nor for the sound server, which where there is none fails only after a
// long try.
namespace MediaFramework {

// Makes it all, once; a second caller waits for the first. Any thread.
void prepare();

// Whether the sound server had an output when last asked (prepared first, if need
// be).
bool hasAudioOutput();

// A player without sound went: where the sound server had no output it is asked
// again in the background, so that one started since serves the next player.
void playerWithoutSoundWent();

} // namespace MediaFramework
