#pragma once

#include <QFont>
#include <QStringList>

// The named fonts of the interface, sized in pixels (one point is one pixel).
class JXFontFormat
{
public:
    static QFont textNormalFont(); // 15 on the tablet, 12 on phones
    static QFont normalFontWithSize(double size);
    static QFont italicFontWithSize(double size);
    static QFont descriptionFont(); // 13 on the tablet, 12 on phones
    // A bold cut of the same family, for titles.
    static QFont boldFontWithSize(double size);

    // The sizes that recur, by role.
    static constexpr int bodySize = 14; // rows, buttons, messages
    static constexpr int smallSize = 13; // second lines, badges
    static constexpr int captionSize = 12; // captions, times, counts
    static QFont bodyFont() { return normalFontWithSize(bodySize); }
    static QFont bodyBoldFont() { return boldFontWithSize(bodySize); }
    static QFont smallFont() { return normalFontWithSize(smallSize); }
    static QFont captionFont() { return normalFontWithSize(captionSize); }

    // A size for a style sheet, written as "font-size: 14px".
    static QString css(int size);

    // The families asked for, best first; all ship with the system's font packages.
    static QStringList families();

    // Finds the system's fonts and the fallbacks of these families, on any thread:
    // what every thread shares then, the first screen's text does not wait for.
    static void loadAhead();
};
