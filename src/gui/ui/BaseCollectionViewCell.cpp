#include "gui/ui/BaseCollectionViewCell.h"

#include <QWidget>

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

BaseCollectionReusableView::~BaseCollectionReusableView()
{
    // The widget lives in the list's viewport, which may outlive the header.
    delete m_liveView.data();
}

void BaseCollectionReusableView::setLiveView(QWidget *view)
{
    m_liveView = view;
}
