/*
 * Keeps one fixed-size indicator centred by moving it on each resize; startAnimation only switches
 * it on or off.
 */
#include "gui/ui/overlays/LoadingView.h"

#include "gui/ui/overlays/JXActivityIndicatorView.h"

LoadingView::LoadingView(QWidget *parent)
    : QWidget(parent)
    , m_indicator(new JXActivityIndicatorView(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->resize(24, 24);
}

void LoadingView::startAnimation(bool start)
{
    if (start)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
}

void LoadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A view 100 wide puts the 24 wide indicator at x = 38.
    m_indicator->move((width() - m_indicator->width()) / 2, (height() - m_indicator->height()) / 2);
}
