#include "BaseCollectionViewCell.h"

void BaseListCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    Q_UNUSED(painter)
    Q_UNUSED(option)
}

void BaseCollectionReusableView::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    Q_UNUSED(painter)
    Q_UNUSED(option)
}
