#pragma once

#include <QSize>

// The window the program draws: a phone's or a tablet's, and its size in points (one
// point is one logical pixel). Chosen at launch (--device, --size); turning the tablet
// or the phone's player swaps the size. The widget kit lays out by it; the device's
// profile (what the service is told) reads and sets the same values.
class FormFactor
{
public:
    static bool isDeviceIPad();
    static void setTablet(bool tablet);

    // The size set, else the default of the kind.
    static QSize windowSize();
    // An invalid size goes back to the kind's default.
    static void setWindowSize(const QSize &size);
    static QSize defaultWindowSize(bool tablet);
};
