#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

// The thin white ring that turns on the film header's download button. Starting
// runs a short start-up phase (34 ticks of 20 ms), then the ring turns half a turn
// a second, endlessly; stopping fades it out over 0.3 s and leaves it still and
// fully visible.
// Use it only as the film header's download button; a wait for data takes
// JXQWActivityView.
class DXLoadingView : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 20;
    static constexpr double kTickStep = 0.03;
    static constexpr int kTurnMs = 1000;
    static constexpr int kStopFadeMs = 300;
    static constexpr int kSlices = 240;

    explicit DXLoadingView(QWidget *parent = nullptr);

    double anglePer() const { return m_anglePer; }
    void setAnglePer(double anglePer);
    bool isAnimating() const { return m_isAnimating; }

    void startAnimation();
    void stopAnimation();

    // The start-up timer while it runs, else null.
    QTimer *timer() const { return m_timer; }
    bool isRotating() const { return m_rotation != nullptr; }
    double alpha() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawPathAnimation();
    void startRotateAnimation();
    void stopRotateAnimation();
    void removeAllAnimations();
    QPixmap ring(const QSize &bounds, qreal dpr);

    double m_anglePer = 0;
    bool m_isAnimating = false;
    QPointer<QTimer> m_timer;
    QPointer<QVariantAnimation> m_rotation;
    QPointer<QVariantAnimation> m_fade;
    double m_angle = 0;
    double m_alpha = 1;
    QPixmap m_ringCache;
};
