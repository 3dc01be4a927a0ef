/*
 * Draws a ring that fades along its length, and runs it through start-up ticks, an endless
 * rotation and a fade-out. Ticks raise a progress value to 1, which hands over from the timer to
 * the rotation; the picture itself doesn't depend on that value, so the ring stands whole during
 * start-up. Timer and animations only change the angle, opacity or progress and ask for a repaint.
 * Painting turns one cached pixmap, so the slices are not drawn anew for each frame.
 */
#include "gui/ui/overlays/DXLoadingView.h"

#include "gui/ui/style/JXColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

namespace {

// The ring spans 27/16 of pi, 303.75 degrees, which leaves an opening of 56.25 degrees around the
// right-hand side.
constexpr double kStartAngle = M_PI / 16;
constexpr double kEndAngle = 7 * M_PI / 4;

// Widget y grows downwards, so growing angles run clockwise on screen.
QPointF pointForTrapezoidWithAngle(double angle, double radius, const QPointF &centre)
{
    return centre + QPointF(radius * qCos(angle), radius * qSin(angle));
}

// A ring of slices from a0 to a1, each filled white at the alpha of its place
// along the ring (transparent at the start, opaque at the end), outlined with a
// hairline on both edges and both ends.
void drawGradientRing(QPainter &painter, double a0, double a1, double inner, double outer,
                      int slices, const QPointF &centre)
{
    QPointF previousInner = pointForTrapezoidWithAngle(a0, inner, centre);
    QPointF previousOuter = pointForTrapezoidWithAngle(a0, outer, centre);
    QPainterPath innerEdge(previousInner);
    QPainterPath outerEdge(previousOuter);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < slices; ++i) {
        const double f = double(i) / slices;
        // The far edge of slice i, at (i + 1) / slices of the span. With 240 slices each covers
        // about 1.27 degrees, and the last is filled at alpha 239/240.
        const double angle = (a1 - a0) * f + a0 + (a1 - a0) / slices;
        const QPointF nextInner = pointForTrapezoidWithAngle(angle, inner, centre);
        const QPointF nextOuter = pointForTrapezoidWithAngle(angle, outer, centre);
        QPainterPath slice(previousInner);
        slice.lineTo(nextInner);
        slice.lineTo(nextOuter);
        slice.lineTo(previousOuter);
        slice.closeSubpath();
        QColor colour(JXColor::whiteColor());
        colour.setAlphaF(f);
        painter.fillPath(slice, colour);
        innerEdge.lineTo(nextInner);
        outerEdge.lineTo(nextOuter);
        previousInner = nextInner;
        previousOuter = nextOuter;
    }
    // Width 0 makes a cosmetic pen, one device pixel wide whatever the pixel ratio.
    QPen hairline(JXColor::blackColor(), 0);
    hairline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(hairline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outerEdge);
    painter.drawPath(innerEdge);
    painter.drawLine(previousInner, previousOuter);
    painter.drawLine(pointForTrapezoidWithAngle(a0, inner, centre),
                     pointForTrapezoidWithAngle(a0, outer, centre));
}

} // namespace

DXLoadingView::DXLoadingView(QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void DXLoadingView::setAnglePer(double anglePer)
{
    m_anglePer = anglePer;
    update();
}

void DXLoadingView::startAnimation()
{
    // On a restart stopAnimation() drops the old timer but also begins a fade, which is stopped
    // just below; the rotation is ended here because only a completed fade would end it.
    if (m_isAnimating) {
        stopAnimation();
        removeAllAnimations();
    }
    // A fade still running from a stop would reset the new start when it ends.
    if (m_fade)
        m_fade->stop();
    m_alpha = 1;
    m_isAnimating = true;
    m_anglePer = 0;
    auto *timer = new QTimer(this);
    timer->setInterval(kTickMs);
    connect(timer, &QTimer::timeout, this, &DXLoadingView::drawPathAnimation);
    timer->start();
    m_timer = timer;
}

void DXLoadingView::drawPathAnimation()
{
    // Steps of 0.03 reach 0.99 after 33 ticks and 1.02 on the 34th, so the value is cut back to 1.
    setAnglePer(m_anglePer + kTickStep);
    if (m_anglePer >= 1) {
        m_anglePer = 1;
        if (m_timer)
            m_timer->deleteLater();
        // deleteLater() leaves the object alive until the event loop runs, so the pointer is
        // cleared by hand for timer() to report null at once.
        m_timer = nullptr;
        startRotateAnimation();
    }
}

void DXLoadingView::startRotateAnimation()
{
    auto *rotation = new QVariantAnimation(this);
    rotation->setStartValue(0.0);
    rotation->setEndValue(M_PI);
    rotation->setDuration(kTurnMs);
    rotation->setLoopCount(-1);
    connect(rotation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
    rotation->start(QAbstractAnimation::DeleteWhenStopped);
    m_rotation = rotation;
}

void DXLoadingView::stopAnimation()
{
    // isAnimating() turns false at once, while a running rotation goes on turning under the fade
    // until that ends.
    m_isAnimating = false;
    if (m_timer)
        m_timer->deleteLater();
    m_timer = nullptr;
    stopRotateAnimation();
}

void DXLoadingView::stopRotateAnimation()
{
    if (m_fade)
        m_fade->stop();
    auto *fade = new QVariantAnimation(this);
    // Starting from the present opacity avoids a jump when a second stop comes in mid-fade: at 0.4
    // the new fade runs from 0.4 to 0.
    fade->setStartValue(m_alpha);
    fade->setEndValue(0.0);
    fade->setDuration(kStopFadeMs);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_alpha = value.toDouble();
        update();
    });
    // Runs only when the fade reaches its end, since stop() on a fade under way doesn't emit
    // finished. The angle and opacity are reset together, so the ring comes back upright and
    // opaque.
    connect(fade, &QVariantAnimation::finished, this, [this] {
        m_anglePer = 0;
        removeAllAnimations();
        m_alpha = 1;
        update();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_fade = fade;
}

void DXLoadingView::removeAllAnimations()
{
    if (m_rotation) {
        m_rotation->stop(); // deletes itself
        // Deletion is deferred here too, and isRotating() goes by this pointer.
        m_rotation = nullptr;
    }
    m_angle = 0;
}

QPixmap DXLoadingView::ring(const QSize &bounds, qreal dpr)
{
    const int side = qMin(bounds.width(), bounds.height());
    if (side <= 0)
        return {};
    // The cache holds device pixels: a side of 30 at ratio 1.5 matches a pixmap 45 wide. A change
    // of size or ratio draws the ring again.
    if (m_ringCache.width() == qRound(side * dpr) && m_ringCache.devicePixelRatio() == dpr)
        return m_ringCache;
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(JXColor::clearColor());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const float radius = float(side) * 0.5f;
    // The inner radius is the outer divided by 1.05, so a side of 42 gives radii of 20 and 21, a
    // band one unit thick.
    drawGradientRing(painter, kStartAngle, kEndAngle, radius / 1.05, radius, kSlices,
                     QPointF(side / 2.0, side / 2.0));
    painter.end();
    m_ringCache = pixmap;
    return pixmap;
}

void DXLoadingView::paintEvent(QPaintEvent *)
{
    if (m_anglePer <= 0)
        m_anglePer = 0;
    const QPixmap picture = ring(size(), devicePixelRatioF());
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_alpha);
    // The pixmap is a square on the shorter side, placed at the top left. Moving to its centre,
    // turning and moving back spins it in place; without the moves it would swing round the
    // corner.
    const qreal half = qMin(width(), height()) / 2.0;
    painter.translate(half, half);
    painter.rotate(qRadiansToDegrees(m_angle));
    painter.translate(-half, -half);
    painter.drawPixmap(0, 0, picture);
}
