#pragma once

#include <QGraphicsEffect>
#include <QPixmap>

class QWidget;

// Keeps the drawing of a translucent overlay (a bar of controls, the subtitle)
// in a pixmap and blits it, so a picture changing under it does not make its
// style sheet, buttons and texts paint again each frame. The overlay draws anew
// only after it or one of its children asked for a repaint (Qt drops the widget
// effect's pixmap from QPixmapCache then, which this notices; showing marks it
// dirty too), after a resize, or at another device pixel ratio.
class OverlayCache : public QGraphicsEffect
{
    Q_OBJECT
public:
    // Installs the cache on the overlay, which owns it.
    static OverlayCache *install(QWidget *overlay);

protected:
    void draw(QPainter *painter) override;

private:
    explicit OverlayCache(QObject *parent);

    QPixmap m_pixmap;
    QPoint m_offset;
};
