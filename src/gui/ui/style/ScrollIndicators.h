#pragma once

#include "gui/ui/style/JXColor.h"

#include <QString>

class QAbstractScrollArea;
class QScrollBar;

// Thin, phone-like scroll indicators without arrow buttons, drawn by one shared style
// on the area's two bars. A sheet rule per list made every list match it as it was
// built and shown, which Home's many lists paid on the way to their first picture;
// the application's sheet draws the same bars on a few other areas.
void useThinScrollBars(QAbstractScrollArea *area);

// A vertical indicator of the same look laid over the area's right edge, in place of
// its own bar beside the content: the content keeps the whole width whether it
// scrolls or not, so a grid's columns never depend on it. It follows the area's bar
// (turned off) and scrolls the area when dragged; it shows only while there is
// something to scroll.
QScrollBar *overlayVerticalScrollBar(QAbstractScrollArea *area);
