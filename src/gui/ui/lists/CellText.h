#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Text that list and grid cells draw. Names come from the service and may be
// any length; a cell never lays out more than kMaxChars of them, and lays them
// out in one pass.
namespace CellText {

inline constexpr int kMaxChars = 300;

// The text cut to maxChars (never inside a surrogate pair); cut reports whether
// anything was left out.
QString capped(const QString &text, bool *cut = nullptr, qsizetype maxChars = kMaxChars);

// The text wrapped into the lines that fit box, at spaces where it can and inside
// a word where a word alone is wider than the box; the last line ends in "…" when
// text is left over. Lines are joined with '\n'; leftOut reports whether anything was
// left out.
QString wrapped(const QString &text, const QFont &font, const QSizeF &box, bool *leftOut = nullptr);

// One line of at most width, ending in "…" when the text does not fit.
QString elided(const QString &text, const QFont &font, qreal width);

} // namespace CellText
