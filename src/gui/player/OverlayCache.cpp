#include "gui/player/OverlayCache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

OverlayCache::OverlayCache(QObject *parent)
    : QGraphicsEffect(parent)
{
}

OverlayCache *OverlayCache::install(QWidget *overlay)
{
    auto *cache = new OverlayCache(overlay);
    overlay->setGraphicsEffect(cache);
    return cache;
}

void OverlayCache::draw(QPainter *painter)
{
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    const QSize size = (sourceBoundingRect(Qt::LogicalCoordinates).size() * ratio).toSize();
    // Qt keeps the widget effect's last pixmap in QPixmapCache and drops it when
    // the overlay or a child of it is marked dirty (or the cache is full): ours
    // is then the only reference left, and the overlay is drawn anew.
    if (m_pixmap.isNull() || m_pixmap.isDetached() || m_pixmap.size() != size
        || !qFuzzyCompare(m_pixmap.devicePixelRatio(), ratio))
        m_pixmap = sourcePixmap(Qt::LogicalCoordinates, &m_offset, NoPad);
    painter->drawPixmap(m_offset, m_pixmap);
}
