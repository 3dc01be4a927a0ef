#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QAbstractAnimation;

// A tinted layer over part of a window: it paints its colour at its own opacity,
// takes every click so nothing under it reacts, and reports a tap (a press and
// release inside it).
class JXDimView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal dimOpacity READ dimOpacity WRITE setDimOpacity)
public:
    JXDimView(const QColor &color, qreal opacity, QWidget *parent);

    qreal dimOpacity() const { return m_opacity; }
    void setDimOpacity(qreal opacity);
    QColor color() const { return m_color; }
    // Animates the opacity; the animation belongs to the view.
    QAbstractAnimation *animateOpacity(qreal to, int ms);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QColor m_color;
    qreal m_opacity;
    bool m_pressed = false;
};

// Fades whole widgets (with their children). The opacity effect lives only while
// the fade runs: effects make every repaint of the widget costly.
namespace JXFade {
// Runs done (when given) after the fade, unless the widget is gone.
void fade(QWidget *widget, qreal from, qreal to, int ms, std::function<void()> done = {});
} // namespace JXFade
