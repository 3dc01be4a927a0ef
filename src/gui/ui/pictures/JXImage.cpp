/*
 * Finds a picture in the app's resources by name and turns it into an image or a pixmap. Lookups
 * go through resourceFor, so exists, rendered and named agree on which file a name means. named
 * adds the tint and QPixmapCache on top of rendered, so a given combination of file, size, tint
 * and ratio is drawn once for as long as the cache holds it.
 */
#include "gui/ui/pictures/JXImage.h"

#include "gui/ui/style/JXColor.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {

QString resourceFor(const QString &name)
{
    if (name.isEmpty())
        return {};
    // For "btn_back_white.png" the stem is "btn_back_white", so the order tried is
    // :/images/btn_back_white.svg, :/images/btn_back_white.png, :/btn_back_white.png.
    const QString stem = QFileInfo(name).completeBaseName();
    // Pictures live under ":/images"; a drawn SVG stands in for a bitmap of the same stem.
    const QString candidates[]
        = { QStringLiteral(":/images/%1.svg").arg(stem), QStringLiteral(":/images/%1").arg(name),
            QStringLiteral(":/%1").arg(name) };
    for (const QString &candidate : candidates) {
        if (QFile::exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace

bool JXImage::exists(const QString &name)
{
    return !resourceFor(name).isEmpty();
}

QImage JXImage::rendered(const QString &name, const QSize &size, qreal devicePixelRatio)
{
    const QString resource = resourceFor(name);
    if (resource.isEmpty())
        return {};
    QImage image;
    if (resource.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(resource);
        const QSize logical = size.isValid() ? size : renderer.defaultSize();
        // A logical 24x24 at ratio 2.0 gets 48x48 pixels. The ratio is set on the image only after
        // drawing, so the painter works in raw pixels.
        image = QImage(logical * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.fill(JXColor::clearColor());
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        image.setDevicePixelRatio(devicePixelRatio);
    } else {
        image.load(resource);
        // Without a size a bitmap keeps the pixels and ratio it was loaded with, and
        // devicePixelRatio has no effect.
        if (size.isValid() && !image.isNull()) {
            image = image.scaled(size * devicePixelRatio, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
            image.setDevicePixelRatio(devicePixelRatio);
        }
    }
    return image;
}

QPixmap JXImage::named(const QString &name, const QSize &size, const QColor &tint,
                       qreal devicePixelRatio)
{
    const QString resource = resourceFor(name);
    if (resource.isEmpty())
        return {};
    const QString key = QStringLiteral("jx:%1:%2x%3:%4:%5")
                            .arg(resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint.isValid() ? tint.name(QColor::HexArgb) : QString())
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    pixmap = QPixmap::fromImage(rendered(name, size, devicePixelRatio));
    if (tint.isValid() && !pixmap.isNull()) {
        QPainter painter(&pixmap);
        // SourceIn keeps the alpha of the pixels already there and takes the colour from the fill,
        // so the icon's shape and soft edges survive.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), tint);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap JXImage::circled(const QImage &image, int side)
{
    QPixmap out(side, side);
    // A new pixmap's content is undefined, and the clip leaves the corners unpainted.
    out.fill(JXColor::clearColor());
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(0, 0, side, side);
    painter.setClipPath(clip);
    painter.drawImage(
        QRect(0, 0, side, side),
        image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    return out;
}
