#pragma once

#include <QStringList>

class QWidget;

// The texts the widget paints itself (not its children), each painted run whole with
// its spaces folded, in painting order: what a row says, without its pixels.
QStringList textsPaintedBy(QWidget *widget);
