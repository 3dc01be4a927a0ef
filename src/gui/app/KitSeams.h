#pragma once

#include "core/net/NetworkPolicy.h"

// What the widget kit gets of the rest of the program, installed by the application at
// launch and by the widget tests' set-up: the kit's reports go to the tracker and the
// social client, its pictures through the network policy with the network's return
// from the reachability monitor, and what review mode changes in it (home's row of
// recent films, the tablet's strip of two pages) follows the installed state.
// Installing again changes nothing.
class KitSeams
{
public:
    static void install();
    // Why the image loader's last network load failed (None after a success); a miss
    // of the disk cache asked alone while offline keeps the network's reason.
    static NetworkPolicy::Failure lastImageFailure();
};
