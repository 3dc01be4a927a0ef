#pragma once

#include "gui/ui/style/JXColor.h"

#include <QString>

class QAbstractScrollArea;
class QScrollBar;

// Thin, phone-like scroll indicators without arrow buttons, for every list and page
// that scrolls: a style sheet fragment for the scroll area that owns the bars.
inline QString thinScrollBarStyle()
{
    return QStringLiteral(
               "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px 1px; }"
               "QScrollBar:horizontal { height: 6px; background: transparent; margin: 1px 2px; }"
               "QScrollBar::handle { background: %1; border-radius: 2px;"
               " min-height: 30px; min-width: 30px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(JXColor::css(JXColor::scrollHandleColor()));
}

// The same indicators drawn by one shared style on the area's two bars. A style sheet
// makes every list parse and match its rules as it is built and shown, which Home's
// many lists paid on the way to its first picture.
void useThinScrollBars(QAbstractScrollArea *area);

// A vertical indicator of the same look laid over the area's right edge, in place of
// its own bar beside the content: the content keeps the whole width whether it
// scrolls or not, so a grid's columns never depend on it. It follows the area's bar
// (turned off) and scrolls the area when dragged; it shows only while there is
// something to scroll.
QScrollBar *overlayVerticalScrollBar(QAbstractScrollArea *area);
