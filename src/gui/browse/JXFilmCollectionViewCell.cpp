/*
 * Draws the poster cell of the film grids and the one-line cell for an empty result. One cell
 * object serves many items: configCell copies what an item needs into the members, and paint and
 * mouseEvent then work from those members and from the same static rectangles, so a tap lands
 * where a part was drawn. Whatever must outlive one item, such as a running fade or a finished
 * pixmap, is kept in function-level statics instead of the cell. The pixmap caches are keyed by
 * content, size and pixel ratio.
 */
#include "gui/browse/JXFilmCollectionViewCell.h"

#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "core/library/NoticeRegistration.h"
#include "core/model/JsonValue.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"

#include <QAbstractItemView>
#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <functional>

namespace {

// When each poster arrived, for its one fade-in.
QHash<const FilmObject *, qint64> &fadeStarts()
{
    // Keyed by film because the cell object moves on to other items during a fade. The pointers
    // own nothing and are only compared; paint removes an entry when its fade ends.
    static QHash<const FilmObject *, qint64> starts;
    return starts;
}

// Raised by paint when a fade reaches full opacity, and not reset here.
int g_fadesEnded = 0;

qint64 nowMs()
{
    // The timer starts at the first call, so a reading means something only when compared with
    // another one.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void repaintLater(QWidget *view, int ms)
{
    if (!view)
        return;
    // The view is also the timer's context object, so destroying it cancels the pending call.
    QPointer<QWidget> target(view);
    QTimer::singleShot(ms, view, [target] {
        if (target)
            target->update();
    });
}

// Clip, border and veil share this radius, so their rounded corners coincide.
constexpr qreal kRadius = 5;

using Drawing = std::function<void(QPainter &painter, const QRectF &box)>;

// A picture drawn once (antialiased, in points) and kept by key, so a frame only
// copies its pixels: an antialiased stroke or fill per frame cost more than the rest.
QPixmap drawnOnce(QCache<QString, QPixmap> &cache, const QString &key, const QSize &size, qreal dpr,
                  const Drawing &draw)
{
    // Returned by value: QPixmap shares its data, so the copy is cheap and stays valid if the
    // cache later evicts the entry.
    if (QPixmap *found = cache.object(key))
        return *found;
    // At least 1x1, since a painter cannot be opened on an empty pixmap. The size is in points and
    // the pixmap in device pixels: 100x150 at ratio 2 gives 200x300.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(JXColor::clearColor());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    // The cost is the size in bytes at 4 per pixel, so 200x300 pixels cost 240000. QCache deletes
    // at once an object that costs more than the whole cache, which is why the local pixmap is
    // returned and not the inserted one.
    cache.insert(key, new QPixmap(pixmap),
                 qMax<qsizetype>(1, pixmap.width() * pixmap.height() * 4));
    return pixmap;
}

// Placeholder boxes, veils, badges and bells: a few per grid size.
QCache<QString, QPixmap> &partCache()
{
    // The limit is in bytes, the unit in which drawnOnce counts its costs.
    static QCache<QString, QPixmap> parts(qsizetype(4) * 1024 * 1024);
    return parts;
}

QString sizeKey(const QString &kind, const QSize &size, qreal dpr)
{
    // A veil of 100x150 points at ratio 2 gets the key "veil|100x150@2". The ratio is part of it
    // because a window may move to a screen with another density.
    return QStringLiteral("%1|%2x%3@%4").arg(kind).arg(size.width()).arg(size.height()).arg(dpr);
}

// The picture filling the rounded box, shaded at the foot when a poster, bordered.
Drawing boxDrawing(const QImage &image, bool shade)
{
    // The image is captured by value, which shares its pixels and keeps them alive as long as the
    // drawing exists.
    return [image, shade](QPainter &painter, const QRectF &box) {
        QPainterPath clip;
        clip.addRoundedRect(box, kRadius, kRadius);
        painter.setClipPath(clip);
        // Scaled to cover the box and centred, so the overhang is cut by the clip. A 300x400
        // picture in a 100x150 box becomes 112.5x150 and loses 6.25 points on the left and on the
        // right.
        const QSizeF scaled
            = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(
            QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), image);
        if (shade) {
            // The gradient covers the lowest 36 points, from transparent to alpha 110. In a lower
            // box it begins above the top edge and the clip cuts it.
            QLinearGradient foot(0, box.height() - 36, 0, box.height());
            foot.setColorAt(0, JXColor::black(0));
            foot.setColorAt(1, JXColor::black(110));
            painter.fillRect(QRectF(0, box.height() - 36, box.width(), 36), foot);
        }
        // The clip goes before the border is stroked, or its edge would cut into the line. The
        // half-point inset keeps a pen 1 wide wholly inside the box.
        painter.setClipping(false);
        painter.setPen(QPen(JXColor::dividerColor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    };
}

// Posters already scaled, rounded and bordered for their box.
QPixmap posterBox(const QString &address, const QImage &image, const QSize &size, qreal dpr)
{
    // A cache apart from partCache, so that many posters cannot push out the shared parts. The
    // address stands for the picture in the key, so the image is read only on a miss.
    static QCache<QString, QPixmap> posters(qsizetype(16) * 1024 * 1024);
    return drawnOnce(posters, sizeKey(address, size, dpr), size, dpr, boxDrawing(image, true));
}

QPixmap placeholderBox(const QSize &size, qreal dpr)
{
    return drawnOnce(partCache(), sizeKey(QStringLiteral("placeholder"), size, dpr), size, dpr,
                     boxDrawing(ImageLoader::placeholder(size), false));
}

// The selected look of edit mode: the poster dimmed inside its rounded box.
QPixmap selectedVeil(const QSize &size, qreal dpr)
{
    return drawnOnce(partCache(), sizeKey(QStringLiteral("veil"), size, dpr), size, dpr,
                     [](QPainter &painter, const QRectF &box) {
                         painter.setPen(Qt::NoPen);
                         painter.setBrush(JXColor::black(90));
                         painter.drawRoundedRect(box, kRadius, kRadius);
                     });
}

// The episode badge: an orange pill with the count.
QPixmap badgePixmap(const QString &text, int fontSize, qreal dpr)
{
    const QFont font = JXFontFormat::boldFontWithSize(fontSize);
    // The pill is 18 high with a corner radius of 9, which makes its ends half circles. Text 30
    // wide gives a pill 40 wide; a single digit 7 wide would give 17 and is raised to 20.
    const QSize size(qMax(20, QFontMetrics(font).horizontalAdvance(text) + 10), 18);
    // Capturing by reference works because drawnOnce runs the drawing before it returns. Text and
    // font size are both in the key, as each changes the picture.
    return drawnOnce(partCache(),
                     sizeKey(QStringLiteral("badge %1 %2").arg(text).arg(fontSize), size, dpr),
                     size, dpr, [&](QPainter &painter, const QRectF &box) {
                         painter.setPen(Qt::NoPen);
                         painter.setBrush(JXColor::orangeColor());
                         painter.drawRoundedRect(box, 9, 9);
                         painter.setFont(font);
                         painter.setPen(JXColor::whiteColor());
                         painter.drawText(box, Qt::AlignCenter, text);
                     });
}

// The bell on its dark disc: dome, rim and clapper.
QPixmap bellPixmap(const QSize &size, qreal dpr)
{
    return drawnOnce(partCache(), sizeKey(QStringLiteral("bell"), size, dpr), size, dpr,
                     [](QPainter &painter, const QRectF &bell) {
                         painter.setPen(Qt::NoPen);
                         painter.setBrush(JXColor::black(150));
                         painter.drawEllipse(bell);
                         // Offsets are from the centre of the disc. On a 24 point disc the dome
                         // spans 5 to 16 from the top and the clapper 16 to 20, so both stay
                         // inside it.
                         const QPointF c = bell.center();
                         QPainterPath dome;
                         dome.moveTo(c.x() - 6, c.y() + 4);
                         dome.cubicTo(c.x() - 5, c.y() - 1, c.x() - 5, c.y() - 7, c.x(), c.y() - 7);
                         dome.cubicTo(c.x() + 5, c.y() - 7, c.x() + 5, c.y() - 1, c.x() + 6,
                                      c.y() + 4);
                         dome.closeSubpath();
                         painter.setBrush(JXColor::bellColor());
                         painter.drawPath(dome);
                         painter.drawEllipse(QPointF(c.x(), c.y() + 6), 2, 2);
                     });
}

// The name wrapped into its lines, remembered by text and width.
QString wrappedName(const QString &name, const QFont &font, const QSizeF &box)
{
    // Entries are inserted at the default cost of 1, so the limit is 4000 names and not bytes.
    static QCache<QString, QString> made(4000);
    // Box width, box height and font size all affect how the name breaks, so each one is part of
    // the key.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(CellText::capped(name))
                            .arg(box.width())
                            .arg(box.height())
                            .arg(font.pixelSize());
    if (QString *found = made.object(key))
        return *found;
    QString text = CellText::wrapped(name, font, box);
    made.insert(key, new QString(text));
    return text;
}

QWidget *viewportOf(const QStyleOptionViewItem &option)
{
    // An item view paints its items on its viewport, so that is the widget to repaint. Any other
    // widget is returned itself, and without a widget the result is null.
    auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view ? view->viewport() : const_cast<QWidget *>(option.widget);
}

} // namespace

int JXFilmCollectionViewCell::fadesEnded()
{
    return g_fadesEnded;
}

QSizeF JXFilmCollectionViewCell::cellSize(const JXGetSizeItemHelper &sizes)
{
    return DeviceHelper::isDeviceIPad() ? sizes.getSizeTopCollectionViewIpad()
                                        : sizes.getSizeTopCollectionView();
}

void JXFilmCollectionViewCell::configCell(const QVariant &item)
{
    // One cell object draws every item, so nothing of the last item may stay.
    m_bell = false;
    // The edit flag is left alone on purpose of the grid-wide mode: it belongs to the whole grid
    // and not to one item.
    m_film.reset();
    m_favorite.reset();
    m_name.clear();
    m_poster.clear();
    m_count = 0;
    m_selected = false;
    // The favorite is recognised by its exact type. Anything else is read as a FilmPtr, which
    // comes out null when the variant holds something different and leaves the cleared members as
    // they are.
    if (item.metaType() == QMetaType::fromType<JXMyFavoriteObject>()) {
        const JXMyFavoriteObject favorite = item.value<JXMyFavoriteObject>();
        m_name = BrowseHelper::nameLine(favorite.name_en.value_or(QString()),
                                        favorite.name_vi.value_or(QString()),
                                        favorite.year.value_or(QString()), false);
        m_poster = favorite.thumb.value_or(QString());
        m_favorite = favorite;
        // The selection was cleared above, so in edit mode it has to be read again from this
        // favorite.
        if (m_edit)
            updateStateEdit(true);
        return;
    }
    m_film = item.value<FilmPtr>();
    if (!m_film)
        return;
    m_bell = m_film->filmRegisterNotification();
    // A negative total is clamped to 0 by updateLabelCount, and paint draws no badge below 1.
    updateLabelCount(m_film->getTotalEpisode().toInt());
    m_name = BrowseHelper::nameLine(*m_film);
    m_poster = m_film->getPoster();
}

void JXFilmCollectionViewCell::updateStateEdit(bool edit)
{
    // Turning the mode off leaves m_selected as it was; readers of it test m_edit too, so the old
    // value does not show. A film's selection is not touched here.
    m_edit = edit;
    if (edit && m_favorite)
        m_selected = JsonValue::textReadsTrue(m_favorite->isSelect.value_or(QString()));
}

QRectF JXFilmCollectionViewCell::posterRect(const QRectF &cell)
{
    const QRectF box = cell.adjusted(2, 2, -2, -2);
    // The poster is 1.5 times as high as wide unless that would take the name's room. A 104x170
    // cell leaves a box of 100x166, so the height is min(150, 136) = 136. A cell too low for the
    // name gets a poster of height 0.
    const double height = qMin(box.width() * 1.5, box.height() - kNameHeight);
    return { box.left(), box.top(), box.width(), qMax(0.0, height) };
}

QRectF JXFilmCollectionViewCell::bellRect(const QRectF &cell)
{
    const QRectF poster = posterRect(cell);
    // Both paint and mouseEvent use this, so the area that reacts is the bell's square, not only
    // its disc.
    return { poster.left() + 4, poster.top() + 4, 24, 24 };
}

QRectF JXFilmCollectionViewCell::buttonSelectedRect(const QRectF &cell)
{
    const QRectF poster = posterRect(cell);
    const double side = DeviceHelper::isDeviceIPad() ? 50 : 40;
    // Cut to the poster, so on a small cell the button does not reach into the name below.
    return { poster.left(), poster.top(), qMin(side, poster.width()), qMin(side, poster.height()) };
}

QRectF JXFilmCollectionViewCell::imageSelectedRect(const QRectF &cell)
{
    const QRectF button = buttonSelectedRect(cell);
    const double side = DeviceHelper::isDeviceIPad() ? 28 : 24;
    // With a button of 40 the mark spans 6 to 30, and with one of 50 it spans 6 to 34. Unlike the
    // button, it is not cut to a small poster.
    return { button.left() + 6, button.top() + 6, side, side };
}

void JXFilmCollectionViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QRectF cell(option.rect);
    const QRectF poster = posterRect(cell);
    // Position and size are rounded apart from each other, so the pixmap has whole-point
    // dimensions wherever the cell lies.
    const QPointF at = poster.topLeft().toPoint();
    const QSize placeSize = poster.size().toSize();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Pictures are drawn 1:1 at whole points: the raster engine's plain blit, with no
    // smoothing pass and no hand-off to its thread pool.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);

    bool drawn = false;
    if (!m_poster.isEmpty()) {
        ImageLoader &loader = m_seams.images;
        // The loader is asked in device pixels, so a 100x150 poster at ratio 2 looks for 200x300.
        const QImage image = loader.cachedImage(m_poster, placeSize * dpr);
        if (image.isNull()) {
            QWidget *view = viewportOf(option);
            // The callback holds the view and not the cell, which may be showing another item by
            // then. It ignores the image it is given: the repaint asks cachedImage again.
            QPointer<QWidget> target(view);
            loader.load(m_poster, view, [target](const QImage &) {
                if (target)
                    target->update();
            });
        } else {
            double opacity = 1.0;
            // Only films fade, as the did-cache mark lives on them; a favorite's poster is shown
            // fully at once.
            if (m_film && !m_film->didCache()) {
                auto &starts = fadeStarts();
                const qint64 now = nowMs();
                auto start = starts.find(m_film.get());
                if (start == starts.end()) // the first frame starts the fade
                    start = starts.insert(m_film.get(), now);
                // Opacity grows evenly with time: 0 at the first frame, 0.25 after 125 ms, 1 from
                // 500 ms on. At 495 ms the next repaint is asked for in 5 ms instead of the usual
                // 16.
                const qint64 elapsed = now - *start;
                opacity = qMin(1.0, double(elapsed) / kFadeMs);
                // The mark on the film stops later paints from fading it again, so its start time
                // is no longer needed.
                if (opacity >= 1.0) {
                    starts.remove(m_film.get());
                    m_film->setDidCache(true);
                    ++g_fadesEnded;
                } else {
                    // The last frame comes when the fade ends, not up to a frame later.
                    repaintLater(viewportOf(option),
                                 int(qBound(qint64(1), kFadeMs - elapsed, qint64(16))));
                }
            }
            // The placeholder lies under the half-transparent poster, so the one turns into the
            // other.
            if (opacity < 1.0)
                painter->drawPixmap(at, placeholderBox(placeSize, dpr));
            painter->setOpacity(opacity);
            painter->drawPixmap(at, posterBox(m_poster, image, placeSize, dpr));
            // Opacity is painter state: left lowered, it would also thin the veil, badge, bell and
            // name that follow.
            painter->setOpacity(1.0);
            drawn = true;
        }
    }
    if (!drawn)
        painter->drawPixmap(at, placeholderBox(placeSize, dpr));

    if (m_edit && m_selected)
        painter->drawPixmap(at, selectedVeil(placeSize, dpr));

    if (m_count >= 1) {
        const QPixmap badge
            = badgePixmap(QString::number(m_count), DeviceHelper::isDeviceIPad() ? 12 : 10, dpr);
        // QPixmap::width is in device pixels, so it is divided by the ratio before it is used as a
        // position in points. A badge 40 pixels wide at ratio 2 takes 20 points.
        const double w = badge.width() / badge.devicePixelRatio();
        painter->drawPixmap(QPointF(poster.right() - w - 4, poster.top() + 4).toPoint(), badge);
    }
    // The bell and the edit tick share the poster's top left corner, so only one of them is drawn;
    // mouseEvent makes the same choice.
    if (m_bell && !m_edit) {
        const QRectF bell = bellRect(cell);
        painter->drawPixmap(bell.topLeft().toPoint(), bellPixmap(bell.size().toSize(), dpr));
    }
    if (m_edit)
        BaseCollectionViewCell::drawEditTick(painter, imageSelectedRect(cell), m_selected);

    // The name gets what remains below the poster. In a 104x184 cell the poster ends at 152, so
    // the box starts at 156 and is 100 wide and 28 high.
    const QRectF nameBox(cell.left() + 2, poster.bottom() + 4, cell.width() - 4,
                         cell.bottom() - poster.bottom() - 4);
    painter->setPen(JXColor::titleTextColor());
    // The font must be set before the text is drawn, because wrappedName measures with
    // painter->font().
    painter->setFont(JXFontFormat::normalFontWithSize(DeviceHelper::isDeviceIPad() ? 12 : 11));
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignTop,
                      wrappedName(m_name, painter->font(), nameBox.size()));
}

bool JXFilmCollectionViewCell::mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option)
{
    // Edit mode leaves the bell untested. Each event inside the button returns true, but only the
    // release emits the signal, so one click reports once.
    if (m_edit) {
        if (!buttonSelectedRect(QRectF(option.rect)).contains(event->position()))
            return false;
        if (event->type() == QEvent::MouseButtonRelease)
            Q_EMIT buttonSelectedClicked(order());
        return true;
    }
    // Favorites never get past this test, since configCell leaves their bell off.
    if (!m_bell || !m_film || !bellRect(QRectF(option.rect)).contains(event->position()))
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        removeNotificationThisFilm(m_film, const_cast<QWidget *>(option.widget));
    return true;
}

void JXFilmCollectionViewCell::removeNotificationThisFilm(const FilmPtr &film, QWidget *view)
{
    // Without a film or a connection nothing is sent and nothing is shown.
    if (!film || !DeviceHelper::detectInternet())
        return;
    // The answer may come after the view is gone, so it is held weakly. Being static, this method
    // cannot change m_bell; configCell reads that from the film again.
    QPointer<QWidget> target(view);
    NoticeRegistration::cancelFilm(film, [target](const ApiOutcome &outcome) {
        // A failed call ends here, with no message from this callback.
        if (outcome.isFailed())
            return;
        if (outcome.isRefused()) {
            // The service refused: the bell stays, and the user is told why.
            QString message = outcome.message();
            if (message.isEmpty())
                message = JXLocalizedString(QStringLiteral("Could not cancel the notification"));
            JXPopUpInfo::popInfoViewWithText(message);
            return;
        }
        JXPopUpInfo::popInfoViewWithText(
            JXLocalizedString(QStringLiteral("Receive notification canceled")));
        if (target)
            target->update();
    });
}

QSizeF NoFilmCell::cellSize()
{
    return { double(DeviceHelper::getWinSize().width() - 20), 50 };
}

void NoFilmCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    painter->setPen(JXColor::grayColor());
    painter->setFont(JXFontFormat::normalFontWithSize(DeviceHelper::isDeviceIPad() ? 16 : 14));
    // The comparison is with the untranslated, exact text "No Result"; it and an empty text both
    // become the translated "No Film". Other messages are capped before they are drawn.
    const QString text = m_text.isEmpty() || m_text == QLatin1String("No Result")
        ? JXLocalizedString(QStringLiteral("No Film"))
        : CellText::capped(m_text);
    painter->drawText(QRectF(option.rect).adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap,
                      text);
}
