#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

// Whether part, found in text, reads left to right as laid out in one line: each of
// its characters is placed right of the one before.
inline bool readsLeftToRight(const QString &text, const QString &part)
{
    const qsizetype from = text.indexOf(part);
    if (from < 0)
        return false;
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || line.textLength() < text.size())
        return false;
    for (qsizetype i = from + 1; i < from + part.size(); ++i) {
        if (part.at(i - from) == QLatin1Char(' ') || part.at(i - from - 1) == QLatin1Char(' '))
            continue; // spaces may gather at a run's edge
        if (line.cursorToX(int(i)) <= line.cursorToX(int(i - 1)))
            return false;
    }
    return true;
}
