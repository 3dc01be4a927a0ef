/*
 * Paints the downloaded badge and the info button from plain painter shapes, sized mostly from the
 * rectangle each is given. infoButtonRect yields the target that drawInfoButton expects, and both
 * drawing functions save and restore the painter, so the caller's pen and brush survive.
 */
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
    // Both axes scale by the width, so the badge should be square: 20 points wide at the origin
    // gives (5.4, 10), (8.8, 13.6), (14.8, 6.4).
    QPainterPath tick;
    tick.moveTo(badge.left() + w * 0.27, badge.center().y());
    tick.lineTo(badge.left() + w * 0.44, badge.top() + w * 0.68);
    tick.lineTo(badge.left() + w * 0.74, badge.top() + w * 0.32);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(JXColor::whiteColor(), w / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(tick);
    painter->restore();
}

QRectF infoButtonRect(const QRectF &picture)
{
    // For a picture 160 wide starting at 0, this spans x from 128 to 158.
    return { picture.right() - 32, picture.top() + 2, 30, 30 };
}

void drawInfoButton(QPainter *painter, const QRectF &target, bool pressed)
{
    // A 30-point target leaves a 22-point disc, and the dot and stem scale with the disc.
    const QRectF info = target.adjusted(4, 4, -4, -4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(JXColor::whiteColor(), 1.3));
    painter->setBrush(pressed ? JXColor::orangeColor() : JXColor::posterButtonColor());
    painter->drawEllipse(info);
    const QPointF dot(info.center().x(), info.top() + info.height() * 0.3);
    painter->setPen(Qt::NoPen);
    painter->setBrush(JXColor::whiteColor());
    painter->drawEllipse(dot, info.width() * 0.07, info.width() * 0.07);
    painter->drawRoundedRect(QRectF(info.center().x() - info.width() * 0.06,
                                    info.top() + info.height() * 0.43, info.width() * 0.12,
                                    info.height() * 0.35),
                             1, 1);
    painter->restore();
}

} // namespace CellMarks
