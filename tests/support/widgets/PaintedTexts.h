#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

struct PaintedText
{
    QString text;
    QRect rect; // where the run lands, in the widget's coordinates
};

// The texts the widget paints itself (not its children), each painted run whole with
// its spaces folded, in painting order: what a row says, and where, without its pixels.
QList<PaintedText> paintedTexts(QWidget *widget);
QStringList textsPaintedBy(QWidget *widget);
