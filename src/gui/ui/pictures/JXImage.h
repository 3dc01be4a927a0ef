#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Pictures by the names the code asks for ("btn_back_white.png"). A picture may
// be drawn as SVG under the same stem; it is then rendered at the size asked for.
class JXImage
{
public:
    // An empty pixmap when there is no such picture. A valid tint repaints every
    // opaque pixel in that colour (icons).
    static QPixmap named(const QString &name, const QSize &size = {}, const QColor &tint = {},
                         qreal devicePixelRatio = 2.0);
    static bool exists(const QString &name);
    // The same picture drawn afresh, untinted and not kept: safe on any thread.
    static QImage rendered(const QString &name, const QSize &size = {},
                           qreal devicePixelRatio = 2.0);
    // The picture filling a circle of that diameter (avatars).
    static QPixmap circled(const QImage &image, int side);
};
