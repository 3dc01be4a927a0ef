#include "gui/ui/lists/CellMarks.h"

#include "gui/ui/style/JXColor.h"

#include <QPainter>
#include <QPainterPath>

namespace CellMarks {

void drawDownloadedBadge(QPainter *painter, const QRectF &badge)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(JXColor::white(220), 1));
    painter->setBrush(JXColor::doneColor());
    painter->drawEllipse(badge);
    const double w = badge.width();
    QPainterPath tick;
    tick.moveTo(badge.left() + w * 0.27, badge.center().y());
    tick.lineTo(badge.left() + w * 0.44, badge.top() + w * 0.68);
    tick.lineTo(badge.left() + w * 0.74, badge.top() + w * 0.32);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(JXColor::whiteColor(), w / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(tick);
    painter->restore();
}

} // namespace CellMarks
