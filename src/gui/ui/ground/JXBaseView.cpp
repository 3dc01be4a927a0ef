#include "gui/ui/ground/JXBaseView.h"

#include <QPainter>
#include <QStyleOption>

JXBaseView::JXBaseView(QWidget *parent)
    : QWidget(parent)
{
}

void JXBaseView::paintEvent(QPaintEvent *event)
{
    // Lets style sheets paint backgrounds of subclasses too.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
