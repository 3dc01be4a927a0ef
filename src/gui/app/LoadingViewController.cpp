#include "LoadingViewController.h"

#include "device/DeviceHelper.h"
#include "ui/JXColor.h"
#include "ui/JXFontFormat.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QTimer>

LoadingViewController::LoadingViewController(QWidget *parent)
    : BaseViewController(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LoadingViewController::setupView()
{
    if (m_spin)
        return;
    m_clock.start();
    m_spin = new QTimer(this);
    m_spin->setInterval(33);
    connect(m_spin, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_spin->start();
}

void LoadingViewController::hiddenView()
{
    if (m_hiding)
        return;
    m_hiding = true;
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoadingViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(width() / 2.0, height() * 0.42), qMax(width(), height()) * 0.7);
    glow.setColorAt(0, JXColor::backgroundColor().lighter(135));
    glow.setColorAt(1, QColor(10, 13, 16));
    painter.fillRect(rect(), glow);

    const bool pad = DeviceHelper::isDeviceIPad();
    const qreal mark = pad ? 96 : 72;
    const QPointF centre(width() / 2.0, height() * 0.42);
    QPainterPath play;
    play.moveTo(centre + QPointF(-mark * 0.32, -mark * 0.4));
    play.lineTo(centre + QPointF(mark * 0.45, 0));
    play.lineTo(centre + QPointF(-mark * 0.32, mark * 0.4));
    play.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(JXColor::orangeColor());
    painter.drawEllipse(centre, mark * 0.75, mark * 0.75);
    painter.setBrush(Qt::white);
    painter.drawPath(play);

    painter.setPen(Qt::white);
    painter.setFont(JXFontFormat::boldFontWithSize(pad ? 34 : 28));
    painter.drawText(QRectF(0, centre.y() + mark * 0.95, width(), 44),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("VOD"));

    // The spinner, two thirds down the window.
    const QPointF spinner(width() / 2.0, height() * 2.0 / 3.0 + 20);
    const int angle = int((m_clock.isValid() ? m_clock.elapsed() : 0) * 360 / 900) % 360;
    painter.setPen(QPen(QColor(255, 255, 255, 40), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(spinner, 11, 11);
    painter.setPen(QPen(JXColor::orangeColor(), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(spinner.x() - 11, spinner.y() - 11, 22, 22), -angle * 16, 100 * 16);
}
