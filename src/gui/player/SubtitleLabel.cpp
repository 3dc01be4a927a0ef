#include "gui/player/SubtitleLabel.h"

#include "core/device/DeviceHelper.h"
#include "gui/player/OverlayCache.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QFontMetricsF>

SubtitleLabel::SubtitleLabel(QWidget *surface)
    : QLabel(surface)
{
    setObjectName(QStringLiteral("playerSubtitle"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    JXStyleSheet::setLook(this, DeviceHelper::isDeviceIPad() ? "subtitleLarge" : "subtitle");
    OverlayCache::install(this);
    hide();
}

void SubtitleLabel::showText(const QString &text)
{
    m_text = text;
    m_shownFor = {};
    bool cut = false;
    setText(CellText::capped(text, &cut) + (cut ? QString(QChar(0x2026)) : QString()));
    setVisible(!text.isEmpty());
    if (!text.isEmpty())
        place(m_picture);
}

void SubtitleLabel::place(const QRect &picture)
{
    m_picture = picture;
    const QWidget *surface = parentWidget();
    if (!surface)
        return;
    const QRect area = picture.isEmpty() ? surface->rect() : picture;
    const bool pad = DeviceHelper::isDeviceIPad();
    // The text grows with the picture (full screen, the turned tablet), never below
    // its size on the device's own screen.
    const double scale = scaleFor(area.size());
    ensurePolished(); // the style sheet sets the font
    if (m_basePixels <= 0)
        m_basePixels = qMax(1, font().pixelSize());
    const int pixels = qRound(m_basePixels * scale);
    if (font().pixelSize() != pixels) {
        JXStyleSheet::setLookFontPixels(this, pixels != m_basePixels ? pixels : 0);
        m_shownFor = {};
    }
    const int padWidth = qRound(kPadTextWidth * scale);
    const int maxWidth = pad ? qMin(padWidth, area.width() - 40) : area.width() - 40;
    if (maxWidth <= 0)
        return;
    // As wide as the longest line needs, up to the limit; as tall as the wrapped text.
    const QMargins margins = contentsMargins();
    const int frame = margins.left() + margins.right() + 2 * indent() + 16;
    // A cue shows in at most a third of the picture: a longer one is cut to what
    // that box holds before the label lays it out.
    const QSize box(maxWidth - frame, qMax(1, area.height() / 3));
    if (box != m_shownFor && !m_text.isEmpty()) {
        m_shownFor = box;
        bool cut = false;
        // The cue's own line breaks stay breaks in the measuring layout.
        const QString head
            = m_text.left(CellText::kMaxChars + 1).replace(u'\n', QChar::LineSeparator);
        const QString lines = CellText::wrapped(head, font(), QSizeF(box), &cut);
        setText(cut ? lines : m_text);
    }
    const QRect natural = fontMetrics().boundingRect(QRect(0, 0, maxWidth - frame, 100000),
                                                     Qt::TextWordWrap | Qt::AlignHCenter, text());
    const int width = qMin(maxWidth, natural.width() + frame);
    const int height = heightForWidth(width);
    int bottom = area.bottom() + 1 - (pad ? kBottomPad : kBottomPhone);
    if (m_barTop >= 0)
        bottom = qMin(bottom, m_barTop - 6);
    // Where it lies among the other layers is the page's to say: an open list or
    // picker stays over it while the bars come and go.
    setGeometry(area.left() + (area.width() - width) / 2, bottom - height, width, height);
}

double SubtitleLabel::scaleFor(const QSize &picture)
{
    const QSize reference = DeviceHelper::isDeviceIPad() ? kPadPicture : kPhonePicture;
    if (picture.isEmpty())
        return 1;
    return qMax(1.0,
                qMin(double(picture.width()) / reference.width(),
                     double(picture.height()) / reference.height()));
}

void SubtitleLabel::setCeilingOfBar(int y)
{
    m_barTop = y;
    if (isVisible())
        place(m_picture);
}
