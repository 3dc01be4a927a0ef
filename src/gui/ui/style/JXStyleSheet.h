#pragma once

#include <QString>

class QWidget;

// The screens' one style sheet. A screen names what a widget is (a look, through
// setLook) and the sheet says how that looks, from the palette, the fonts and the
// metrics; no screen writes style-sheet text of its own. The sheet is never the
// application's: a widget with a look carries only its look's rules, so widgets
// without one stay on the plain style, which is quicker to build and paint.
namespace JXStyleSheet {

// The whole sheet, its colours, sizes and radii filled in.
QString sheet();

// The rules a widget with this look carries: those that select it, and what lies in
// it. Cut from the sheet once.
QString rulesOf(const QString &look);

// Gives the widget one of the sheet's looks (its "look" property) and its rules, and
// styles it at once: a look can change while the widget shows, and a size read right
// after it already counts the look's padding and font.
void setLook(QWidget *widget, const char *look);

// Keeps the widget's look with its font at another size in pixels (a text that grows
// with what it lies on); 0 gives the look's own size back. A sheet's size outlives
// setFont, so the size goes in as one more rule of the widget's own.
void setLookFontPixels(QWidget *widget, int pixels);

} // namespace JXStyleSheet
