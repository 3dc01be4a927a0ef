/*
 * Paints two timer-driven spinners, one of spokes and one of dots. In both, each tick moves a step
 * counter round the ring and asks for a repaint, and painting derives every mark's look from how
 * many steps ago the counter passed it. Stopping keeps the counter, so the next start goes on from
 * the same position.
 */
#include "gui/ui/overlays/JXActivityIndicatorView.h"

#include <QPainter>
#include <QTimer>
#include <QtMath>

namespace {
constexpr int kSpokes = 12;
constexpr int kSpokeMs = 80;
constexpr int kDotMs = 90;
} // namespace

JXActivityIndicatorView::JXActivityIndicatorView(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(kSpokeMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make a full turn in 960 ms.
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    resize(sizeHint());
    hide();
}

void JXActivityIndicatorView::startAnimating()
{
    show();
    // Starting an active QTimer begins its interval again, so repeated calls would hold back the
    // next step.
    if (!m_timer->isActive())
        m_timer->start();
}

void JXActivityIndicatorView::stopAnimating()
{
    m_timer->stop();
    hide();
}

bool JXActivityIndicatorView::isAnimating() const
{
    return m_timer->isActive();
}

void JXActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void JXActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.5;
    // Sides below 16.5 get the minimum of 1.5; a side of 20 gives about 1.8.
    const qreal thickness = qMax(1.5, side / 11.0);
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The newest spoke is the brightest; the others trail off.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor c = m_color;
        // Each step of age takes off 7% of the colour's own alpha, so the oldest spoke, at age 11,
        // keeps 23%.
        c.setAlphaF(m_color.alphaF() * (1.0 - age * 0.07));
        painter.setPen(QPen(c, thickness, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        // The round cap adds half the thickness beyond the end point, so the line stops that much
        // short to stay within the circle.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + thickness / 2));
        painter.restore();
    }
}

JXDotSpinnerView::JXDotSpinnerView(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(kDotMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kDotCount;
        update();
    });
}

void JXDotSpinnerView::configure(double minDot, double maxDot, double radius, const QColor &color)
{
    m_minDot = minDot;
    m_maxDot = maxDot;
    m_radius = radius;
    m_color = color;
    update();
}

void JXDotSpinnerView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void JXDotSpinnerView::startAnimating()
{
    if (!m_timer->isActive())
        m_timer->start();
}

void JXDotSpinnerView::stopAnimating()
{
    m_timer->stop();
    // Unlike the spoke spinner this one stays visible when stopped, with its dots frozen at the
    // last step.
    update();
}

bool JXDotSpinnerView::isAnimating() const
{
    return m_timer->isActive();
}

void JXDotSpinnerView::paintEvent(QPaintEvent *)
{
    // The colour is invalid until one is set, and nothing is drawn until then.
    if (!m_color.isValid() || m_color.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kDotCount; ++i) {
        // Adding the count keeps the remainder from going negative: at step 0, dot 9 has age 1.
        const int age = (m_step - i + kDotCount) % kDotCount;
        const double t = 1.0 - double(age) / kDotCount; // 1 for the newest dot
        // The oldest dot has t = 0.1, not 0, so with sizes 2 and 7 it is 2.5 wide, at 32.5% of the
        // colour's alpha.
        const double diameter = m_minDot + (m_maxDot - m_minDot) * t;
        QColor c = m_color;
        c.setAlphaF(m_color.alphaF() * (0.25 + 0.75 * t));
        painter.setBrush(c);
        // The quarter turn back puts dot 0 at the top.
        const double angle = 2 * M_PI * i / kDotCount - M_PI / 2;
        // The radius runs to the dots' centres, so the largest dot reaches half its size further:
        // radius 25 and size 7 need a widget 57 across.
        const QPointF at = centre + QPointF(qCos(angle), qSin(angle)) * m_radius;
        painter.drawEllipse(at, diameter / 2, diameter / 2);
    }
}
