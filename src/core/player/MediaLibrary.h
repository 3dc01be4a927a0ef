#pragma once

#include <QString>

class MediaBackend;
class MoviePlayer;
class QObject;

// The media framework (Qt Multimedia, GStreamer, libswscale) and the code over it live
// in a library of their own, loaded the first time playback needs it: the dynamic
// loader's work for their hundred-odd libraries stays out of every start, and a user
// who never plays never pays for it. Its libraries come in one at a time (see
// SharedLibraries), so another thread starting a thread meanwhile waits little.
namespace MediaLibrary {

// The backend, loaded on the first call from the program's library folder; null when it
// cannot be loaded (errorString() says why). Any thread; a second caller waits for the
// first's load.
MediaBackend *backend();
QString errorString();

// The file loaded from here on (empty: the program's own); one loaded before stays
// loaded. For tests.
void setPath(const QString &path);

// The backend's player; without a backend, one that fails each content it is given with
// a playback error, as a player that cannot open it does.
MoviePlayer *createPlayer(QObject *parent = nullptr);

} // namespace MediaLibrary
