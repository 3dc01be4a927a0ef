/*
 * Supplies the do-nothing drawing and the empty inner-stop rectangle that cells and headers fall
 * back on, ties the life of a header's live widget to the header, and paints the tick that edit
 * mode shows on a cell.
 */
#include "gui/ui/lists/BaseCollectionViewCell.h"

#include "gui/ui/style/JXColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

void BaseListCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    Q_UNUSED(painter)
    Q_UNUSED(option)
}

QRectF BaseListCell::innerStopRect(int stop, const QRectF &cell) const
{
    Q_UNUSED(stop)
    Q_UNUSED(cell)
    return {};
}

void BaseCollectionReusableView::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    Q_UNUSED(painter)
    Q_UNUSED(option)
}

BaseCollectionReusableView::~BaseCollectionReusableView()
{
    // The widget lives in the list's viewport, which may outlive the header.
    delete m_liveView.data();
}

void BaseCollectionReusableView::setLiveView(QWidget *view)
{
    // The pointer turns null by itself if the viewport deletes the widget first, so the
    // destructor's delete then does nothing.
    m_liveView = view;
}

void BaseCollectionViewCell::drawEditTick(QPainter *painter, const QRectF &tick, bool selected)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(JXColor::whiteColor(), 1.5));
    painter->setBrush(selected ? JXColor::orangeColor() : JXColor::posterButtonColor());
    painter->drawEllipse(tick);
    if (selected) {
        // The offsets are fixed, not scaled: a 24-point disc at the origin gets (6, 12), (10.5,
        // 17), (18, 7).
        QPainterPath check;
        check.moveTo(tick.left() + 6, tick.center().y());
        check.lineTo(tick.left() + 10.5, tick.bottom() - 7);
        check.lineTo(tick.right() - 6, tick.top() + 7);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(
            QPen(JXColor::whiteColor(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(check);
    }
    painter->restore();
}
