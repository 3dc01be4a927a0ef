/*
 * Shortens text to what a cell can show, on one line or in a box of lines. Both paths first cap
 * the length, so the cost of measuring and layout stays bounded however long the input is, and
 * both mark text lost to the cap with an ellipsis.
 */
#include "gui/ui/lists/CellText.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

QString CellText::capped(const QString &text, bool *cut, qsizetype maxChars)
{
    const bool tooLong = text.size() > maxChars;
    if (cut)
        *cut = tooLong;
    if (!tooLong)
        return text;
    qsizetype keep = maxChars;
    // If the last kept unit opens a surrogate pair, its other half would be cut off, so 300
    // becomes 299. Reading it needs maxChars to be at least 1.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}

QString CellText::elided(const QString &text, const QFont &font, qreal width)
{
    bool cut = false;
    QString shown = capped(text, &cut);
    if (cut)
        shown += QChar(0x2026); // shortened here: the line must say so even when it fits
    return QFontMetricsF(font).elidedText(shown, Qt::ElideRight, width);
}

QString CellText::wrapped(const QString &text, const QFont &font, const QSizeF &box, bool *leftOut)
{
    bool cut = false;
    const QString shown = capped(text, &cut);
    if (leftOut)
        *leftOut = cut;
    const QFontMetricsF metrics(font);
    // A box 50 high with 16-point line spacing takes 3 lines; one lower than a single line still
    // gets one.
    const int lines = qMax(1, int(box.height() / metrics.lineSpacing()));

    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        const bool fitsHere = line.textStart() + line.textLength() >= shown.size();
        if (i == lines - 1 || fitsHere) {
            // The rest on the last line, with "…" when the text was cut.
            QString rest = shown.mid(line.textStart()).trimmed();
            if (cut)
                rest += QChar(0x2026);
            const QString last = metrics.elidedText(rest, Qt::ElideRight, box.width());
            // By now rest carries the cap's ellipsis, so a difference here means that the width
            // cut it too.
            if (leftOut && last != rest)
                *leftOut = true;
            out << last;
            break;
        }
        out << shown.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out.join(QLatin1Char('\n'));
}
