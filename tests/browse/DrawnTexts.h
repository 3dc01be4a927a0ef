#pragma once

// Whether a text drawn by a widget shows whole: each line inside its room, none
// shortened, the lines together saying all of it.
#include "support/widgets/PaintedTexts.h"

#include <QChar>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// What is wrong with the lines drawn for `whole` (empty when nothing): each line must
// lie inside `room`, none may end in "…", and together they must say the whole text.
inline QString drawnWholeFault(const QList<PaintedText> &lines, const QString &whole,
                               const QRect &room)
{
    QStringList said;
    for (const PaintedText &line : lines) {
        if (line.text.contains(QChar(0x2026)))
            return QStringLiteral("\"%1\" is shortened").arg(line.text);
        if (!room.contains(line.rect))
            return QStringLiteral("\"%1\" at (%2,%3 %4x%5) is cut off outside (%6,%7 %8x%9)")
                .arg(line.text)
                .arg(line.rect.x())
                .arg(line.rect.y())
                .arg(line.rect.width())
                .arg(line.rect.height())
                .arg(room.x())
                .arg(room.y())
                .arg(room.width())
                .arg(room.height());
        said << line.text;
    }
    const QString shown = said.join(QLatin1Char(' '));
    if (shown != whole.simplified())
        return QStringLiteral("\"%1\" is drawn as \"%2\"").arg(whole, shown);
    return {};
}
