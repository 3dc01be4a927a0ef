/*
 * Shows a list of banners either as an endless carousel with page dots or as a plain strip that
 * scrolls sideways, as isCarousel() decides. Both keep their position in m_offset, but the
 * carousel counts it in items and the strip in points. Timer, drag and keys move the banners
 * through setOffset, which repaints only what changed. Delayed calls carry a generation number and
 * do nothing once the counter has moved on, which is how dragging, hiding and keyboard focus stop
 * the automatic slide. Painting copies finished tiles, which are dropped and built again when
 * their picture arrives.
 */
#include "gui/browse/JXICarouseView.h"

#include "gui/browse/BrowseHelper.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/base/Clock.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVariantAnimation>
#include <QtMath>

#include <utility>

JXICarouseView::JXICarouseView(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
{
    // Every pixel is painted, so a frame of the slide repaints nothing behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by the Tab key and not by a click, so pressing a banner does not move the focus
    // here.
    setFocusPolicy(Qt::TabFocus);
}

JXICarouseView::~JXICarouseView() = default;

void JXICarouseView::setUpiCarouseViewWithObject(const QList<JXBannerObject> &banners)
{
    m_listItems = banners;
    // Tiles are kept by index, so the old ones would show the former pictures in the new list.
    m_tiles.clear();
    // A slide still running would go on writing its own offsets over the reset below.
    if (m_animation)
        m_animation->stop();
    m_offset = 0;
    m_keyIndex = 0;
    // The first banner is asked for now, not at the first paint: it is the top of
    // the screen, and the screen's first paint comes a while after its data.
    if (!m_listItems.isEmpty())
        m_seams.images.prefetch(m_listItems.first().image());
    // A resume left over from an earlier drag must not restart the timer chain that is set up
    // next.
    invalidateTimerTouch();
    if (isCarousel())
        setUpTimerCarousel();
    else
        invalidateTimerCarousel();
    update();
}

double JXICarouseView::itemWidth() const
{
    if (DeviceHelper::isDeviceIPad())
        return m_seams.sizes.getSizeFeatureHeaderBanner().width();
    // Leaves 20 points on each side. With the gap of 6, a view 360 wide shows a banner of 320 and
    // 14 points of each neighbour.
    return qMax(40.0, width() - 40.0);
}

double JXICarouseView::stripItemWidth() const
{
    return m_seams.sizes.getSizeFeatureHeaderBanner().width();
}

double JXICarouseView::spacing() const
{
    return isCarousel() ? 6.0 : 5.0;
}

double JXICarouseView::stripLeft() const
{
    // A strip narrower than the view is centred.
    const double content = m_listItems.size() * (stripItemWidth() + spacing()) - spacing();
    // The gap after the last banner is not counted. Three banners of 200 take 3 * 205 - 5 = 610
    // points: a view of 800 starts them at 95, a view of 600 at the fixed margin of 5.
    return content < width() ? (width() - content) / 2 : 5.0;
}

double JXICarouseView::maxStripOffset() const
{
    // Here the last gap stays in as the right margin and 5 is added for the left one. Three
    // banners of 200 give 620, so a view of 600 scrolls by at most 20, which leaves 5 points free
    // after the last banner.
    const double content = m_listItems.size() * (stripItemWidth() + spacing()) + 5;
    return qMax(0.0, content - width());
}

int JXICarouseView::currentItemIndex() const
{
    const int count = int(m_listItems.size());
    if (count == 0 || !isCarousel())
        return 0;
    // The offset may lie outside the list during a slide or drag. With 4 banners, -0.8 rounds to
    // -1, whose remainder -1 becomes index 3.
    const int index = int(std::lround(m_offset)) % count;
    return index < 0 ? index + count : index;
}

void JXICarouseView::setOffset(double offset)
{
    // The page must be read before m_offset changes, to be compared with the new one below.
    const int page = currentItemIndex();
    // The slide's last steps move the banners less than a pixel: such a step (or a
    // step to where they are) shows nothing new and repaints nothing.
    const bool moved = !isCarousel() || placedItems(m_offset) != placedItems(offset);
    // Stored even when nothing is repainted, so steps below a pixel add up instead of being lost.
    // For a strip, moved is always true.
    m_offset = offset;
    if (moved)
        update(bannerArea());
    if (currentItemIndex() != page)
        update(dotsArea());
}

QList<JXICarouseView::Placed> JXICarouseView::placedItems(double offset) const
{
    QList<Placed> placed;
    const int count = int(m_listItems.size());
    if (count == 0)
        return placed;
    const double w = itemWidth();
    const double left = (width() - w) / 2;
    // Of the height, 15 points at the foot stay free for the page dots; bannerArea leaves out the
    // same amount.
    const double tileHeight = height() - 1 - 14;
    // A single banner is not repeated beside itself.
    const int first = count == 1 ? 0 : int(std::floor(offset)) - 2;
    // Five candidates around the offset, of which the loop skips those outside the view. In a view
    // 360 wide with banners of 320, offset 1.25 tries -1 to 3 and keeps only 1 and 2, at x -61.5
    // and 264.5.
    const int last = count == 1 ? 0 : first + 4;
    for (int i = first; i <= last; ++i) {
        const double x = left + (i - offset) * (w + spacing());
        if (x > width() || x + w < 0)
            continue;
        // Whole pixels: a banner is copied, never resampled, as it slides.
        const QRect r(int(std::lround(x)), 0, int(std::lround(w)), int(std::lround(tileHeight)));
        // Items beside the current one are dimmed by their distance from it.
        const double distance = qMin(1.0, qAbs(i - offset));
        // The index is folded into the list, so with 3 banners position -1 shows banner 2. At
        // offset 1.25 banner 1 gets shade 30 and banner 2 gets 90; within a hundredth of the
        // centre there is none.
        placed.append(
            { r, ((i % count) + count) % count, distance > 0.01 ? int(120 * distance) : 0 });
    }
    return placed;
}

QRect JXICarouseView::bannerArea() const
{
    if (!isCarousel())
        return rect();
    return QRect(0, 0, width(), int(std::ceil(height() - 15.0)));
}

QRect JXICarouseView::dotsArea() const
{
    const QRect banners = bannerArea();
    // Takes exactly the rows that bannerArea leaves, so the two cover the view without overlap.
    // For a strip it is empty.
    return QRect(0, banners.bottom() + 1, width(), height() - banners.height());
}

void JXICarouseView::scrollToItemIndex(int index, bool animated)
{
    if (!isCarousel())
        return;
    // The target is the nearest copy of the index, so the last item moves on to the first.
    const double target = index;
    // Only one animation may drive the offset, so the former one stops before another starts.
    if (m_animation)
        m_animation->stop();
    if (!animated) {
        const int count = int(m_listItems.size());
        // The inner fmod keeps the sign, so adding count and folding again brings the result into
        // the list: with 4 banners, -1 becomes 3.
        setOffset(std::fmod(std::fmod(target, count) + count, count));
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_offset);
    animation->setEndValue(target);
    animation->setDuration(kScrollAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setOffset(value.toDouble()); });
    // The slide may end outside the list: from banner 3 of 4 it runs on to 4, which shows banner
    // 0. Folding 4 back to 0 afterwards places the same banners at the same pixels, so nothing
    // jumps.
    connect(animation, &QVariantAnimation::finished, this, [this] {
        const int count = int(m_listItems.size());
        if (count)
            setOffset(std::fmod(std::fmod(std::round(m_offset), count) + count, count));
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void JXICarouseView::autoScrollCarousel()
{
    // A single banner has nowhere to go.
    if (!isCarousel() || m_listItems.size() < 2)
        return;
    scrollToItemIndex(int(std::lround(m_offset)) + 1, true);
}

void JXICarouseView::setUpTimerCarousel()
{
    invalidateTimerCarousel();
    // A hidden view gets no timer; showEvent arms it once the view appears.
    if (!isCarousel() || !isVisible())
        return;
    m_timerArmed = true;
    // The new chain takes a fresh number, so a shot still pending from an older chain finds a
    // mismatch and ends there.
    scheduleTick(++m_timerGeneration);
}

void JXICarouseView::scheduleTick(int generation)
{
    // A repeating timer as a chain of single shots on the shared clock.
    m_seams.clock.singleShot(kAutoScrollMs, this, [this, generation] {
        if (m_timerGeneration != generation || !m_timerArmed)
            return;
        autoScrollCarousel();
        // The next shot is booked under the same number, so there is one live chain however often
        // the timer is stopped and restarted.
        scheduleTick(generation);
    });
}

void JXICarouseView::invalidateTimerCarousel()
{
    m_timerArmed = false;
    // The pending shot is not cancelled; it still fires, but its number is out of date.
    ++m_timerGeneration;
}

void JXICarouseView::setUpTimerTouch()
{
    // Ends the pause after a touch and starts the automatic slide anew, so its first step comes a
    // full kAutoScrollMs later.
    invalidateTimerTouch();
    setUpTimerCarousel();
}

void JXICarouseView::invalidateTimerTouch()
{
    ++m_touchGeneration;
}

void JXICarouseView::carouselWillBeginDragging()
{
    invalidateTimerCarousel();
    invalidateTimerTouch();
}

void JXICarouseView::carouselDidEndDragging()
{
    if (!isCarousel())
        return;
    // Each release takes a new number, so after several drags in a row only the delay of the last
    // one resumes the slide.
    const int generation = ++m_touchGeneration;
    QPointer<JXICarouseView> self(this);
    m_seams.clock.singleShot(kResumeAfterTouchMs, this, [self, generation] {
        if (self && self->m_touchGeneration == generation)
            self->setUpTimerTouch();
    });
}

void JXICarouseView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Covers banners that were set while the view was hidden. A chain already armed is left
    // running, and a banner held by the keyboard stays still.
    if (isCarousel() && !m_timerArmed && !m_heldByKeyboard)
        setUpTimerCarousel();
}

void JXICarouseView::focusInEvent(QFocusEvent *event)
{
    KeyboardFocus::noteFocusIn(this, event);
    QWidget::focusInEvent(event);
    // The banner under the keyboard's mark does not run away while the user reads it.
    if (KeyboardFocus::shows(this)) {
        // The flag also keeps showEvent from restarting the timer until focusOutEvent clears it.
        m_heldByKeyboard = true;
        invalidateTimerCarousel();
        invalidateTimerTouch();
    }
    update();
}

void JXICarouseView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The flag is cleared even when the view is hidden, so that the next showEvent can start the
    // timer.
    if (std::exchange(m_heldByKeyboard, false) && isCarousel() && isVisible())
        setUpTimerCarousel();
    update();
}

void JXICarouseView::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_listItems.size());
    // Keys handled here are accepted and return; a break leads to the base class at the end, which
    // lets the key go on to the parent.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        // Alt+Left is the back key, not an arrow.
        if (count == 0 || (event->modifiers() & Qt::AltModifier))
            break;
        if (isCarousel()) {
            // With a single banner the arrow key is still accepted, but nothing moves.
            if (count > 1)
                scrollToItemIndex(int(std::lround(m_offset)) + step, true);
        } else {
            // The strip stops at its ends instead of going round.
            m_keyIndex = qBound(0, m_keyIndex + step, count - 1);
            // The strip scrolls as far as the banner needs to show whole.
            const double w = stripItemWidth() + spacing();
            const double left = stripLeft() + m_keyIndex * w;
            // With four banners of 200 in a view of 600, the last one starts at 620 and ends at
            // 820, so the offset becomes 820 + 5 - 600 = 225, which is also the maximum.
            if (left - m_offset < 0)
                setOffset(qBound(0.0, left - 5, maxStripOffset()));
            else if (left + stripItemWidth() - m_offset > width())
                setOffset(qBound(0.0, left + stripItemWidth() + 5 - width(), maxStripOffset()));
            // The keyboard mark moves even when the banner was already whole and no scrolling was
            // needed.
            update();
        }
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Holding the key down opens the banner once; its repeats are accepted but ignored.
        if (count > 0 && !event->isAutoRepeat())
            didSelectItemAtIndex(isCarousel() ? currentItemIndex() : m_keyIndex);
        event->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void JXICarouseView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Both counters move on, so neither the slide nor a pending resume runs while hidden;
    // showEvent starts afresh.
    invalidateTimerCarousel();
    invalidateTimerTouch();
}

int JXICarouseView::itemIndexAt(const QPointF &point) const
{
    const int count = int(m_listItems.size());
    if (count == 0)
        return -1;
    if (!isCarousel()) {
        const double x = point.x() + m_offset - stripLeft();
        // The gap after a banner counts as part of it. A point before the first banner or past the
        // last gives -1, which didSelectItemAtIndex ignores.
        const int index = int(std::floor(x / (stripItemWidth() + spacing())));
        return index >= 0 && index < count ? index : -1;
    }
    const double w = itemWidth();
    const double left = (width() - w) / 2;
    // The inverse of the placing in placedItems. In a view 360 wide at offset 0, x = 10 gives (10
    // - 20) / 326, just below 0, so the visible edge of the previous banner selects the last one.
    // With one banner the result is always 0.
    const double position = (point.x() - left) / (w + spacing()) + m_offset;
    const int index = int(std::floor(position)) % count;
    return index < 0 ? index + count : index;
}

void JXICarouseView::didSelectItemAtIndex(int index)
{
    if (index < 0 || index >= m_listItems.size())
        return;
    m_seams.tracker.trackEventWithView(QStringLiteral("Feature-View"), QStringLiteral("click"),
                                       QStringLiteral("Banner item"));
    m_seams.facebook.trackEventClickBanner(isCarousel() ? QString() : QStringLiteral("Banner"));
    // The click has been tracked by now, so a link that is neither a film nor a category is
    // counted but opens nothing.
    const BrowseHelper::Link link = BrowseHelper::parseBannerLink(m_listItems.at(index).schema());
    if (link.kind == BrowseHelper::LinkKind::Movie)
        BrowseHelper::openFilm(m_seams.navigator, link.id);
    else if (link.kind == BrowseHelper::LinkKind::Category)
        BrowseHelper::openCategory(m_seams, link.id, QString(), m_categoryPopover && isCarousel());
}

void JXICarouseView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    // Moves are measured from the press and not from the previous move, so rounding does not build
    // up during a drag.
    m_pressOffset = m_offset;
    if (m_animation)
        m_animation->stop();
}

void JXICarouseView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const double dx = event->position().x() - m_pressPos.x();
    // Up to 6 points of movement still count as a tap. The timers stop only once a real drag
    // begins.
    if (!m_dragging && qAbs(dx) > 6) {
        m_dragging = true;
        carouselWillBeginDragging();
    }
    if (!m_dragging)
        return;
    // One banner width plus gap is one item: with 326 points, dragging 163 to the left adds 0.5.
    // The carousel goes round and needs no limits, while the strip is held between its ends.
    if (isCarousel())
        setOffset(m_pressOffset - dx / (itemWidth() + spacing()));
    else
        setOffset(qBound(0.0, m_pressOffset - dx, maxStripOffset()));
}

void JXICarouseView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging) {
        didSelectItemAtIndex(itemIndexAt(event->position()));
        return;
    }
    m_dragging = false;
    // Settles on the nearest banner. A single banner returns to 0, as placedItems draws it at
    // position 0 only and rounding to 1 would slide it out of view.
    if (isCarousel())
        scrollToItemIndex(m_listItems.size() == 1 ? 0 : int(std::lround(m_offset)), true);
    carouselDidEndDragging();
}

QPixmap JXICarouseView::tile(int index, const QSize &size)
{
    const qreal ratio = devicePixelRatioF();
    // A tile is used again only while its size in points and the pixel ratio still match, so a
    // resize or a change of screen builds a new one.
    if (const auto found = m_tiles.constFind(index); found != m_tiles.constEnd()
        && found->deviceIndependentSize().toSize() == size
        && qFuzzyCompare(found->devicePixelRatio(), ratio))
        return *found;
    const QString address = m_listItems.at(index).image();
    ImageLoader &loader = m_seams.images;
    const QImage picture = loader.cachedImage(address, (QSizeF(size) * ratio).toSize());
    // Opaque, its corners on the view's background: a frame copies it as it is.
    QImage drawn((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(JXColor::backgroundColor());
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    QPainterPath clip;
    clip.addRoundedRect(rect, 6, 6);
    painter.setClipPath(clip);
    // The placeholder is drawn even under a picture that is there, so transparent parts of the
    // picture show it.
    painter.drawImage(QPointF(), ImageLoader::placeholder(size));
    if (!picture.isNull()) {
        const QSizeF scaled
            = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(
            QRectF(rect.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
            picture);
    }
    painter.end();
    QPixmap made = QPixmap::fromImage(std::move(drawn));
    // Stored before the load starts, so that dropTile finds it when the picture comes.
    m_tiles.insert(index, made);
    if (picture.isNull()) {
        // The placeholder stays until the picture comes (a failure waits out its
        // back-off without a repaint); an address that fails at once is left so.
        QPointer<JXICarouseView> self(this);
        // A callback that runs inside load itself is ignored while this is set; otherwise it would
        // drop the tile and ask for a repaint, which would load again, and so on.
        m_buildingTile = true;
        loader.load(address, this, [self, address](const QImage &) {
            if (self && !self->m_buildingTile)
                self->dropTile(address);
        });
        m_buildingTile = false;
    }
    return made;
}

void JXICarouseView::dropTile(const QString &address)
{
    // Goes through the whole list, as several banners may share one address.
    for (qsizetype i = 0; i < m_listItems.size(); ++i) {
        if (m_listItems.at(i).image() == address)
            m_tiles.remove(int(i));
    }
    update(bannerArea());
}

namespace {

// Qt's raster engine splits a blend of more than about a hundred rows over its
// thread pool, waking several threads for a few microseconds of work; bands this
// high (in device pixels) stay on the GUI thread.
constexpr int kDimBandPixels = 48;

void dim(QPainter *painter, const QRect &area, int alpha, qreal ratio)
{
    const QColor shade = JXColor::black(alpha);
    // The limit is in device pixels but areas are in points, so at ratio 2 a band is 24 points
    // high and an area of 100 is filled as 24, 24, 24, 24 and 4.
    const int band = qMax(1, int(kDimBandPixels / ratio));
    // QRect::bottom() is the last row inside the area, hence the <= and the + 1. The bands must
    // not overlap, because the shade is translucent and would darken a shared row twice.
    for (int y = area.top(); y <= area.bottom(); y += band)
        painter->fillRect(QRect(area.left(), y, area.width(), qMin(band, area.bottom() + 1 - y)),
                          shade);
}

} // namespace

void JXICarouseView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    // The banners are opaque: only what they leave bare gets the background.
    QRegion bare(dirty);
    // The widget is marked as painting every pixel, so each way out of this method has to fill
    // what no banner covered.
    const auto fillBare = [&] {
        for (const QRect &r : bare)
            painter.fillRect(r, JXColor::backgroundColor());
        bare = QRegion();
    };
    const int count = int(m_listItems.size());
    if (count == 0) {
        fillBare();
        return;
    }
    const double h = height() - 1;
    const bool marked = KeyboardFocus::shows(this);
    const auto drawTile = [&](const QRect &r, int index) {
        // Banners outside the dirty area are skipped, so their tiles are not built and their
        // pictures are not asked for here.
        if (r.intersects(dirty)) {
            painter.drawPixmap(r.topLeft(), tile(index, r.size()));
            bare -= r;
        }
    };
    if (!isCarousel()) {
        const double w = stripItemWidth();
        for (int i = 0; i < count; ++i) {
            // Whole pixels: a banner is copied, never resampled, as it slides.
            const QRect r(int(std::lround(stripLeft() + i * (w + spacing()) - m_offset)), 0,
                          int(std::lround(w)), int(std::lround(h)));
            drawTile(r, i);
            if (marked && i == m_keyIndex)
                KeyboardFocus::paintRing(&painter, r);
        }
        fillBare();
        return;
    }
    const QList<Placed> placed = placedItems(m_offset);
    for (const Placed &item : placed) {
        drawTile(item.rect, item.index);
        // Only the part being repainted is shaded. The keyboard ring goes to a banner without
        // shade, which is the centred one.
        if (item.shade > 0)
            dim(&painter, item.rect & dirty & rect(), item.shade, devicePixelRatioF());
        else if (marked)
            KeyboardFocus::paintRing(&painter, item.rect);
    }
    fillBare();
    // Steps that move only the banners end here; setOffset asks for this area when the page
    // changes. The dots come after the background fill, which would otherwise cover them.
    if (!dirty.intersects(dotsArea()))
        return;
    // Page dots.
    const int current = currentItemIndex();
    const double dot = 6, gap = 6;
    // Centres the row: four dots take 4 * 6 + 3 * 6 = 42 points, so in a view 360 wide the first
    // starts at 159.
    double x = (width() - (count * dot + (count - 1) * gap)) / 2;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i, x += dot + gap) {
        painter.setBrush(i == current ? JXColor::orangeColor() : JXColor::white(70));
        painter.drawEllipse(QRectF(x, h - 9, dot, dot));
    }
}
