#pragma once

#include <QThreadPool>

// The pool for the program's own work off the GUI thread (warm-ups, parsing, files).
// Qt's global pool is left to Qt: its raster painting splits a big fill, scale or
// conversion across that pool and waits on the GUI thread for every piece, so a
// piece queued behind a warm-up of ours would hold a paint up for as long.
namespace BackgroundWork {
QThreadPool &pool();
}
