#pragma once

#include <QColor>

// The named colours of the interface.
class JXColor
{
public:
    static QColor orangeColor() { return QColor(216, 63, 22); } // the accent
    static QColor grayColor() { return QColor(146, 146, 148); } // secondary text
    static QColor segmentBigColor() { return QColor(132, 132, 132); }
    static QColor backgroundColor() { return QColor(26, 33, 39); } // screens, popovers, cards
    static QColor textNameCommend() { return QColor(133, 136, 141); }
    static QColor selectionColor() { return QColor(38, 43, 49); }

    // The dark palette and font every window uses.
    static void applyApplicationAppearance();
};
