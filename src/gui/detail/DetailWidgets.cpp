/*
 * Draws the film detail screen's small controls by hand with QPainter: the Play ring, a download
 * ring, captioned icon buttons and a star row. The setters store a value and call update(), so
 * nothing is drawn until Qt runs paintEvent, which works the geometry out again from the widget's
 * current size. The icon buttons hand their shape to drawDetailIcon, a free function that needs
 * just a painter and a box, and keep the colour choice and the caption for themselves.
 */
#include "gui/detail/DetailWidgets.h"

#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Builds a five-pointed star from ten points that alternate between an outer and an inner radius.
// Angles start at -90 degrees, which is straight up because y grows downwards, and advance by 36
// degrees. A 14-pixel box gives radii of 7 and 3.15.
QPainterPath starPath(const QRectF &box)
{
    QPainterPath path;
    const QPointF c = box.center();
    const double outer = std::min(box.width(), box.height()) / 2;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? inner : outer;
        const QPointF p(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

} // namespace

// ---- watched ring ----

WatchRingButton::WatchRingButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    KeyboardFocus::enable(this);
    // The button paints a triangle and has no text, so assistive tools need this name to announce
    // it.
    setAccessibleName(QStringLiteral("Play"));
}

// The fraction is stored as given, without the clamping that ProgressRingView::setValue does, so
// callers pass 0 to 1.
void WatchRingButton::setProgress(double fraction)
{
    m_progress = fraction;
    m_trackShown = true;
    update();
}

// m_progress is kept, so progress() still answers the last value while the thin plain ring is
// drawn.
void WatchRingButton::clearTrack()
{
    m_trackShown = false;
    update();
}

void WatchRingButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    // The ring is inset by half the stroke, because a pen is centred on its path and would
    // otherwise be cut off at the widget's edge. At 64 pixels the stroke is 4.8 and the inset 2.4.
    const double thickness = side * 0.15 / 2;
    const QRectF ring = box.adjusted(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? JXColor::black(170) : JXColor::posterButtonColor());
    painter.drawEllipse(ring);
    if (m_trackShown) {
        painter.setPen(QPen(JXColor::downloadTrackColor(), thickness));
        // The brush that filled the disc is still set; without clearing it the ellipse would be
        // filled again with that colour.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        painter.setPen(
            QPen(JXColor::downloadProgressColor(), thickness, Qt::SolidLine, Qt::FlatCap));
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 90 * 16 means twelve o'clock, and the negative span runs clockwise: 0.25 gives -1440, a
        // quarter turn to three o'clock.
        painter.drawArc(ring, 90 * 16, -int(m_progress * 360 * 16));
    } else {
        painter.setPen(QPen(JXColor::white(200), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
    }
    const QPointF c = box.center();
    // The tip reaches t to the right of the centre but the base just 0.7 t to the left, which
    // keeps the triangle's weight near the middle. At 64 pixels t is 11.52.
    const double t = side * 0.18;
    QPainterPath triangle;
    triangle.moveTo(c.x() - t * 0.7, c.y() - t);
    triangle.lineTo(c.x() + t, c.y());
    triangle.lineTo(c.x() - t * 0.7, c.y() + t);
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(JXColor::whiteColor());
    painter.drawPath(triangle);
}

// ---- download ring ----

ProgressRingView::ProgressRingView(QWidget *parent)
    : QWidget(parent)
{
    // Clicks pass through to the widget beneath, so the ring can lie over a button without
    // blocking it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Clamping keeps the arc between nothing and one full turn, whatever the caller reports.
void ProgressRingView::setValue(double value)
{
    m_value = std::clamp(value, 0.0, 1.0);
    update();
}

void ProgressRingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The two pixels taken off leave room for the outer half of the stroke. A 20-pixel widget gets
    // an 18-pixel ring with a 1.8 pen, 0.9 of which lies outside the path.
    const double side = std::min(width(), height()) - 2;
    const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(
        QPen(JXColor::whiteColor(), std::max(1.5, side * 0.1), Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(ring, 90 * 16, -int(m_value * 360 * 16));
}

// ---- icon buttons ----

void drawDetailIcon(QPainter &painter, DetailIconButton::Icon icon, const QRectF &box,
                    const QColor &color, bool filled)
{
    // Paired with the restore at the end, so the caller's pen, brush and hints survive the call.
    // The filled flag matters to the bookmark and the bell alone; share, trailer and play fill
    // their shapes regardless.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The margins leave space for the pen and its round caps: a 22-pixel box gives a drawing area
    // of 15.4 by 17.6.
    const QRectF b = box.adjusted(box.width() * 0.15, box.height() * 0.1, -box.width() * 0.15,
                                  -box.height() * 0.1);
    const QPointF c = b.center();
    switch (icon) {
    case DetailIconButton::Download: {
        painter.drawLine(QPointF(c.x(), b.top()), QPointF(c.x(), b.bottom() - b.height() * 0.25));
        painter.drawLine(QPointF(c.x() - b.width() * 0.3, c.y()),
                         QPointF(c.x(), b.bottom() - b.height() * 0.25));
        painter.drawLine(QPointF(c.x() + b.width() * 0.3, c.y()),
                         QPointF(c.x(), b.bottom() - b.height() * 0.25));
        painter.drawLine(QPointF(b.left(), b.bottom()), QPointF(b.right(), b.bottom()));
        break;
    }
    case DetailIconButton::Downloaded: {
        painter.drawEllipse(b);
        painter.drawLine(QPointF(b.left() + b.width() * 0.25, c.y()),
                         QPointF(c.x() - b.width() * 0.05, b.bottom() - b.height() * 0.28));
        painter.drawLine(QPointF(c.x() - b.width() * 0.05, b.bottom() - b.height() * 0.28),
                         QPointF(b.right() - b.width() * 0.22, b.top() + b.height() * 0.3));
        break;
    }
    case DetailIconButton::Bookmark: {
        QPainterPath path;
        const double w = b.width() * 0.7;
        const double x = c.x() - w / 2;
        path.moveTo(x, b.top());
        path.lineTo(x + w, b.top());
        path.lineTo(x + w, b.bottom());
        // The middle of the lower edge is raised by 30 percent of the height, which cuts the
        // ribbon's notch.
        path.lineTo(c.x(), b.bottom() - b.height() * 0.3);
        path.lineTo(x, b.bottom());
        path.closeSubpath();
        if (filled)
            painter.setBrush(color);
        painter.drawPath(path);
        break;
    }
    case DetailIconButton::Notice: {
        QPainterPath bell;
        const double w = b.width() * 0.8;
        bell.moveTo(c.x() - w / 2, b.bottom() - b.height() * 0.2);
        // Two mirrored curves meet at the top centre. The control offset of 4 is in pixels and
        // does not scale with the box, unlike the other distances.
        bell.cubicTo(c.x() - w / 2 + 4, b.bottom() - b.height() * 0.4, c.x() - w / 2, b.top(),
                     c.x(), b.top());
        bell.cubicTo(c.x() + w / 2, b.top(), c.x() + w / 2 - 4, b.bottom() - b.height() * 0.4,
                     c.x() + w / 2, b.bottom() - b.height() * 0.2);
        bell.closeSubpath();
        if (filled)
            painter.setBrush(color);
        painter.drawPath(bell);
        painter.drawLine(QPointF(c.x() - 2, b.bottom()), QPointF(c.x() + 2, b.bottom()));
        break;
    }
    case DetailIconButton::Share: {
        const QPointF a(b.right() - 2, b.top() + 2), m(b.left() + 2, c.y()),
            z(b.right() - 2, b.bottom() - 2);
        painter.drawLine(a, m);
        painter.drawLine(m, z);
        // The lines come first so that the filled dots cover their ends.
        painter.setBrush(color);
        for (const QPointF &p : { a, m, z })
            painter.drawEllipse(p, 2.5, 2.5);
        break;
    }
    case DetailIconButton::Trailer:
    case DetailIconButton::Play: {
        QPainterPath triangle;
        triangle.moveTo(b.left() + b.width() * 0.2, b.top());
        triangle.lineTo(b.right(), c.y());
        triangle.lineTo(b.left() + b.width() * 0.2, b.bottom());
        triangle.closeSubpath();
        painter.setBrush(color);
        painter.drawPath(triangle);
        break;
    }
    }
    painter.restore();
}

DetailIconButton::DetailIconButton(Icon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setCursor(Qt::PointingHandCursor);
    KeyboardFocus::enable(this);
    // Set here because sizeHint measures the caption with this font and paintEvent draws with it.
    setFont(JXFontFormat::normalFontWithSize(11));
}

QSize DetailIconButton::sizeHint() const
{
    // A caption 50 pixels wide asks for 58 by 44; without a caption the size is 44 by 30.
    const int text = fontMetrics().horizontalAdvance(this->text());
    return { std::max(44, text + 8), text > 0 ? 44 : 30 };
}

void DetailIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The order counts: disabled replaces the checked orange, and the pressed shade is then
    // derived from whichever colour was chosen.
    QColor color = isChecked() ? JXColor::orangeColor() : JXColor::brightTextColor();
    if (!isEnabled())
        color = JXColor::grayColor();
    if (isDown())
        color = JXColor::pressedColor(color);
    const double iconSide = 22;
    // With a caption the icon sits 2 pixels from the top and the text starts at 26; without one
    // the icon is centred vertically, at 4 in a 30-pixel button.
    const QRectF iconBox((width() - iconSide) / 2, text().isEmpty() ? (height() - iconSide) / 2 : 2,
                         iconSide, iconSide);
    // The keyboard's mark is the app's ring, drawn over it (KeyboardFocus), no frame of
    // its own.
    drawDetailIcon(painter, m_icon, iconBox, color, isChecked());
    if (text().isEmpty())
        return;
    painter.setPen(isChecked() ? JXColor::orangeColor() : JXColor::grayColor());
    painter.setFont(font());
    painter.drawText(
        QRect(0, int(iconBox.bottom()) + 2, width(), height() - int(iconBox.bottom()) - 2),
        Qt::AlignHCenter | Qt::AlignTop, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}

QLabel *makeDetailLabel(QWidget *parent, const QFont &font, const QColor &color, bool wrap)
{
    auto *label = new QLabel(parent);
    // Plain text stops QLabel from guessing the format, so a title containing markup characters
    // shows them literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// ---- stars ----

StarRowView::StarRowView(QWidget *parent)
    : QWidget(parent)
{
}

// The number of names sets the number of stars drawn; an empty list leaves the row blank.
void StarRowView::setImageNames(const QStringList &names)
{
    m_names = names;
    update();
}

void StarRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stars stop growing at 14 pixels and are placed one pixel apart, so five take 75 pixels, the
    // width sizeHint asks for.
    const double side = std::min<double>(height(), 14);
    const QColor gold = JXColor::starColor();
    for (int i = 0; i < m_names.size(); ++i) {
        const QRectF box(i * (side + 1), (height() - side) / 2, side, side);
        const QPainterPath star = starPath(box);
        const QString &name = m_names.at(i);
        painter.setPen(QPen(gold, 1));
        painter.setBrush(Qt::NoBrush);
        // The names are matched by substring and no picture is loaded. A name with neither "full"
        // nor "haft" gets the outline alone.
        if (name.contains(QLatin1String("full"))) {
            painter.setBrush(gold);
        } else if (name.contains(QLatin1String("haft"))) {
            painter.save();
            // The clip covers the left half, 7 of 14 pixels. It is undone before the outline is
            // drawn, which would otherwise lose its right side.
            painter.setClipRect(QRectF(box.left(), box.top(), box.width() / 2, box.height()));
            painter.fillPath(star, gold);
            painter.restore();
        }
        painter.drawPath(star);
    }
}
