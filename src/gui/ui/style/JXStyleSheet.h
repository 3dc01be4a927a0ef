#pragma once

#include <QString>

class QWidget;

// The application's one style sheet. Screens name what they are (an object name, or a
// look through setLook) and the sheet says how that looks, from the palette, the fonts
// and the metrics; no screen writes style-sheet text of its own.
namespace JXStyleSheet {

// The whole sheet, its colours, sizes and radii filled in.
QString application();

// Gives the widget one of the sheet's looks (its "look" property) and applies it at
// once: a look can change while the widget shows, and a size read right after it
// already counts the look's padding and font.
void setLook(QWidget *widget, const char *look);

} // namespace JXStyleSheet
