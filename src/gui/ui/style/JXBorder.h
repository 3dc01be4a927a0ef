#pragma once

#include <QColor>

#include <functional>

class QWidget;

// Rounds and borders a view, and fades it in. The corners clip the view's
// children (masks to bounds); the border is drawn over them.
class JXBorder
{
public:
    // Corner radius, a 1-pixel border in the colour.
    static void addBorderForImage(QWidget *view, double radius, const QColor &color);
    static void addBorderForImage(QWidget *view, double radius, double borderWidth,
                                  const QColor &color);
    // Corner radius only.
    static void bounceView(QWidget *view, double radius);
    // Fades the view in from transparent over the duration (seconds). The
    // completion runs at once with true, as callers expect of it.
    static void addAnimationFateForView(QWidget *view, double duration,
                                        const std::function<void(bool)> &complete);

    // Fades the view out over the duration (milliseconds), then runs done (the view
    // is left transparent; done usually removes it).
    static void fadeOutView(QWidget *view, int ms, const std::function<void()> &done);

    static double cornerRadius(const QWidget *view);
    static double borderWidth(const QWidget *view);
};
