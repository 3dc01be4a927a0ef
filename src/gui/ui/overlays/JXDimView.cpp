/*
 * Paints a dimming layer and turns a left press and release on it into one signal. setDimOpacity
 * stores the opacity that paintEvent multiplies into the colour, and animateOpacity drives that
 * same setter through the dimOpacity property. JXFade stands apart: it fades a given widget
 * through a graphics effect of its own.
 */
#include "gui/ui/overlays/JXDimView.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>

JXDimView::JXDimView(const QColor &color, qreal opacity, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_opacity(opacity)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void JXDimView::setDimOpacity(qreal opacity)
{
    m_opacity = qBound(0.0, opacity, 1.0);
    update();
}

// Starts from the current opacity, so there is no jump. The animation deletes itself when it
// stops: a caller must not use the returned pointer after that.
QAbstractAnimation *JXDimView::animateOpacity(qreal to, int ms)
{
    auto *animation = new QPropertyAnimation(this, "dimOpacity", this);
    animation->setDuration(ms);
    animation->setStartValue(m_opacity);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void JXDimView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor c = m_color;
    // The colour's own alpha counts too: alpha 0.5 at opacity 0.4 paints at 0.2.
    c.setAlphaF(c.alphaF() * m_opacity);
    painter.fillRect(rect(), c);
}

void JXDimView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void JXDimView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        Q_EMIT tapped();
}

void JXDimView::wheelEvent(QWheelEvent *event)
{
    event->accept(); // the screen under the layer does not scroll
}

void JXFade::fade(QWidget *widget, qreal from, qreal to, int ms, std::function<void()> done)
{
    if (!widget)
        return;
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    // The widget owns the effect and deletes the one it replaces. A fade still running goes with
    // its effect, and its done is not called.
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(qMax(0, ms));
    animation->setStartValue(from);
    animation->setEndValue(to);
    QPointer<QWidget> target(widget);
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [target, effect, to, done = std::move(done)] {
                         // Removing the effect inside its own animation's signal would
                         // delete the running animation; do it on the next turn.
                         QMetaObject::invokeMethod(
                             target,
                             [target, effect, to, done] {
                                 if (!target)
                                     return;
                                 // A newer fade may have put its own effect here by now, and that
                                 // one is left alone. Ending below 1.0 keeps this effect, or the
                                 // widget would jump back to full opacity.
                                 if (target->graphicsEffect() == effect)
                                     target->setGraphicsEffect(to >= 1.0 ? nullptr : effect);
                                 if (done)
                                     done();
                             },
                             Qt::QueuedConnection);
                     });
    animation->start();
}
