#pragma once

#include "gui/ui/style/JXColor.h"

#include <QColor>
#include <QWidget>

class QTimer;

// The spinning activity indicator: twelve spokes, the brightest turning round.
// It is hidden while stopped. The small plain spinner inside a control, a row or an
// alert (pull to refresh, sign-in, the splash); a screen's own wait takes JXQWActivityView.
class JXActivityIndicatorView : public QWidget
{
    Q_OBJECT
public:
    explicit JXActivityIndicatorView(QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override { return { 20, 20 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    QColor m_color = JXColor::whiteColor();
    int m_step = 0;
};

// The dot spinner: a ring of dots that grow and fade in turn. Not used alone: it is
// what JXQWActivityView turns.
class JXDotSpinnerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDotCount = 10;

    explicit JXDotSpinnerView(QWidget *parent = nullptr);

    // Dot sizes from the smallest to the largest, and the radius of their circle.
    void configure(double minDot, double maxDot, double radius, const QColor &color);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    double radius() const { return m_radius; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    QColor m_color;
    double m_minDot = 2;
    double m_maxDot = 7;
    double m_radius = 25;
    int m_step = 0;
};
