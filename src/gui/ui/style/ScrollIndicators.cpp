/*
 * Paints scroll bars as slim rounded handles with no arrows and no visible track, either on an
 * area's own two bars or on a separate bar laid over its viewport. One Fusion-based proxy style
 * works out the handle's place and draws it, and the bars here share that single instance. The
 * overlay bar and the area's vertical bar pass values to each other through signals; a range
 * change also copies the range and steps, and a moved or resized viewport puts the overlay back at
 * its edge.
 */
#include "gui/ui/style/ScrollIndicators.h"

#include "gui/ui/style/JXColor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {

// Six pixels less kAcross on both sides leave a handle four wide, so a kRadius of 2 rounds its
// ends to half circles.
constexpr int kExtent = 6;
constexpr int kAcross = 1; // the margin beside the handle
constexpr int kAlong = 2; // the margin at each end
constexpr int kMinLength = 30;
constexpr qreal kRadius = 2;

class ThinScrollBarStyle : public QProxyStyle
{
public:
    ThinScrollBarStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return kExtent;
        if (metric == PM_ScrollBarSliderMin)
            return kMinLength;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // The one source of the bar's geometry: drawComplexControl() asks it for the handle, and the
    // base style's hit tests come back to it through the proxy, so what is drawn is what can be
    // dragged.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const bool vertical = bar->orientation == Qt::Vertical;
        const QRect track = vertical ? bar->rect.adjusted(kAcross, kAlong, -kAcross, -kAlong)
                                     : bar->rect.adjusted(kAlong, kAcross, -kAlong, -kAcross);
        const int length = vertical ? track.height() : track.width();
        // Widened to 64 bits, because the distance between two extreme int bounds does not fit an
        // int.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        int handle = length;
        if (range > 0) {
            // The handle takes the page's share of the whole content. A track of 200 with range
            // 300 and page 100 gives 200 * 100 / 400 = 50; with range 1900 it gives 10, which the
            // next line raises to 30.
            handle = int(qint64(length) * bar->pageStep / (range + bar->pageStep));
            // On a track shorter than kMinLength the lower bound drops to the track's length,
            // since qBound needs its minimum no greater than its maximum.
            handle = qBound(qMin(kMinLength, length), handle, length);
        }
        const int at = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                               length - handle, bar->upsideDown);
        const auto span = [&](int from, int size) {
            return vertical ? QRect(track.x(), track.y() + from, track.width(), size)
                            : QRect(track.x() + from, track.y(), size, track.height());
        };
        // The three parts meet without a gap: for a handle of 50 at 75 on a track of 200 they are
        // 75, 50 and 75 long.
        switch (part) {
        case SC_ScrollBarSlider:
            return span(at, handle);
        case SC_ScrollBarSubPage:
            return span(0, at);
        case SC_ScrollBarAddPage:
            return span(at + handle, length - at - handle);
        case SC_ScrollBarGroove:
            return track;
        default: // no arrow buttons
            return {};
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        if (control != CC_ScrollBar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Only the handle shows; the track stays clear over the list.
        const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
        if (handle.isEmpty())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(JXColor::scrollHandleColor());
        painter->drawRoundedRect(QRectF(handle), kRadius, kRadius);
        painter->restore();
    }
};

// QWidget::setStyle takes no ownership, so the application owns the style. The QPointer turns null
// when the application deletes it, and a later call then makes a new one.
QStyle *thinStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new ThinScrollBarStyle;
        style->setParent(qApp);
    }
    return style;
}

// The overlay: it mirrors the area's range, page and value and hands its own moves
// back, and keeps to the viewport's right edge.
class OverlayScrollBar : public QScrollBar
{
public:
    explicit OverlayScrollBar(QAbstractScrollArea *area)
        : QScrollBar(Qt::Vertical, area)
        , m_area(area)
    {
        setObjectName(QStringLiteral("overlayScrollBar"));
        setStyle(thinStyle());
        // QScrollBar marks itself opaque when built. Left so, what lies beneath would not be
        // repainted around the handle.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setFocusPolicy(Qt::NoFocus);
        QScrollBar *source = area->verticalScrollBar();
        connect(source, &QAbstractSlider::rangeChanged, this, [this] { follow(); });
        // The two connections form a ring that stops by itself, as setValue emits nothing when the
        // value is already the same.
        connect(source, &QAbstractSlider::valueChanged, this, &QAbstractSlider::setValue);
        connect(this, &QAbstractSlider::valueChanged, source, &QAbstractSlider::setValue);
        area->viewport()->installEventFilter(this);
        // Signals report later changes only, so the present state is copied once here.
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            place();
        return QScrollBar::eventFilter(watched, event);
    }

private:
    void follow()
    {
        const QScrollBar *source = m_area->verticalScrollBar();
        setSingleStep(source->singleStep());
        setPageStep(source->pageStep());
        // The range goes before the value, because setValue clamps: a value of 400 set while the
        // range still ended at 100 would become 100.
        setRange(source->minimum(), source->maximum());
        setValue(source->value());
        place();
    }

    void place()
    {
        const QRect shown = m_area->viewport()->geometry();
        // QRect::right() is the last column inside, hence the + 1: a viewport 320 wide at x 0 puts
        // the bar at 314 to 319.
        setGeometry(shown.right() + 1 - kExtent, shown.y(), kExtent, shown.height());
        setVisible(maximum() > minimum());
        // The bar and the viewport are siblings under the area, so the bar has to be stacked above
        // to be seen and clicked.
        raise();
    }

    QAbstractScrollArea *m_area;
};

} // namespace

// The area is the bar's parent and deletes it; callers must not keep the pointer longer than the
// area.
QScrollBar *overlayVerticalScrollBar(QAbstractScrollArea *area)
{
    return new OverlayScrollBar(area);
}

void useThinScrollBars(QAbstractScrollArea *area)
{
    for (QScrollBar *bar : { area->verticalScrollBar(), area->horizontalScrollBar() }) {
        bar->setStyle(thinStyle());
        // The track is not painted: the list shows through it.
        bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
}
