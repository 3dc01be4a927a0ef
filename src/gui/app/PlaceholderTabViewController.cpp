/*
 * Shows a tab root without content: a header, and below it grey shapes where posters and titles
 * would be. The tab index decides everything: tab 0 has a mark in the header and a banner with
 * poster rows, tabs 1 to 3 have a segment strip over a poster grid, and any other index has the
 * grid under a bare header. The header's widgets are made in viewDidLoad and placed again by
 * layoutHeader after a resize or a language change, while the shapes are computed afresh in each
 * paint.
 */
#include "gui/app/PlaceholderTabViewController.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "gui/app/JXTabBarView.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Indexed by tab, so the order has to match the tabs and the bound in the constructor has to match
// the length.
const char *const kScreenNames[] = { "Feature", "Top Chart", "Movies", "Library" };

const QColor kHeaderColor = JXColor::barColor();
const QColor kBone = JXColor::white(14);
const QColor kBoneLight = JXColor::white(24);

// The shade runs from the top left corner to half its strength at the bottom right: 14 to 7, or 24
// to 12 when light. The painter is left without a pen and with this gradient as its brush.
void drawBone(QPainter &painter, const QRectF &box, qreal radius, bool light = false)
{
    QLinearGradient shine(box.topLeft(), box.bottomRight());
    shine.setColorAt(0, light ? kBoneLight : kBone);
    shine.setColorAt(1, JXColor::white(light ? 12 : 7));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace

PlaceholderTabViewController::PlaceholderTabViewController(int tabIndex, QWidget *parent)
    : BaseViewController(parent)
    , m_tabIndex(tabIndex)
{
    // Guards the array read; tab 4 and above get no screen name.
    if (tabIndex >= 0 && tabIndex < 4)
        setScreenName(QString::fromLatin1(kScreenNames[tabIndex]));
    // Comes after m_tabIndex is set, since viewDidLoad chooses the header's content by it.
    loadViewIfNeeded();
}

// Layout and painting both take the height from here, so the widgets stay centred in the painted
// band.
int PlaceholderTabViewController::headerHeight()
{
    return DeviceHelper::isDeviceIPad() ? 60 : 52;
}

// Looks the words up at each call, so calling it again after a language change gives the new ones.
// An empty list means the tab has no segment strip.
QStringList PlaceholderTabViewController::pageTitles() const
{
    switch (m_tabIndex) {
    case 1:
        return { JXLocalizedString(QStringLiteral("Popular")),
                 JXLocalizedString(QStringLiteral("Hot")),
                 JXLocalizedString(QStringLiteral("Top IMDb")) };
    case 2:
        return { JXLocalizedString(QStringLiteral("Movies")),
                 JXLocalizedString(QStringLiteral("TV Series")),
                 JXLocalizedString(QStringLiteral("TV Show")) };
    case 3:
        return { JXLocalizedString(QStringLiteral("Recent")),
                 JXLocalizedString(QStringLiteral("My List")),
                 JXLocalizedString(QStringLiteral("Offline")) };
    default:
        return {};
    }
}

void PlaceholderTabViewController::viewDidLoad()
{
    m_title = new QLabel(this);
    // Set outright so that the markup from retitle() is read as HTML and not left to the label's
    // guess.
    m_title->setTextFormat(Qt::RichText);
    m_title->setFont(JXFontFormat::boldFontWithSize(DeviceHelper::isDeviceIPad() ? 22 : 20));
    const QStringList titles = pageTitles();
    // Without titles m_segment stays null, which is why its later uses check it.
    if (!titles.isEmpty()) {
        m_segment = JXSegmentView::drawJXView<JXSegmentView>(this);
        m_segment->setListTitleArray(titles, DeviceHelper::isDeviceIPad() ? 3 : 0);
        m_segment->setDelegate(this);
        m_segment->setSelectedButtonIndex(0);
    }
    retitle();
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { retitle(); });
}

void PlaceholderTabViewController::retitle()
{
    if (m_tabIndex == 0) {
        // The home header carries the product mark.
        m_title->setText(QStringLiteral("<span style='color:%1'>&#9654;</span>"
                                        "<span style='color:%2'>&nbsp;VOD</span>")
                             .arg(JXColor::orangeColor().name(), JXColor::whiteColor().name()));
    } else {
        m_title->clear();
    }
    if (m_segment)
        m_segment->changeTitleLanguageWithListName(pageTitles());
    // New words can change the widths, so the header is laid out again after them.
    layoutHeader();
}

void PlaceholderTabViewController::layoutHeader()
{
    const int header = headerHeight();
    if (m_title) {
        // The label has to take its new size first, since the line below centres it by its height:
        // 24 high in a header of 52 gives y 14.
        m_title->adjustSize();
        m_title->move(16, (header - m_title->height()) / 2);
    }
    if (m_segment)
        m_segment->move((width() - m_segment->width()) / 2, (header - m_segment->height()) / 2);
}

void PlaceholderTabViewController::resizeEvent(QResizeEvent *event)
{
    BaseViewController::resizeEvent(event);
    layoutHeader();
}

void PlaceholderTabViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), JXColor::backgroundColor());

    const int header = headerHeight();
    painter.fillRect(QRect(0, 0, width(), header), kHeaderColor);
    painter.fillRect(QRect(0, header - 1, width(), 1), JXColor::white(14));

    const bool pad = DeviceHelper::isDeviceIPad();
    const qreal margin = pad ? 20 : 12;
    // The tab bar lies over the page's lower edge, so the drawing ends where the bar begins.
    const qreal bottom = height() - JXTabBarView::barHeight();
    qreal y = header + margin;
    // The loops below start a row whenever its top is above the bottom line; the clip cuts off
    // what runs past it. The header is painted before this because it lies outside the clip.
    painter.setClipRect(QRectF(0, header, width(), bottom - header));

    if (m_tabIndex == 0) {
        // Banner, then rows of posters under their section titles.
        const qreal bannerHeight = (width() - 2 * margin) * (pad ? 0.42 : 0.52);
        drawBone(painter, QRectF(margin, y, width() - 2 * margin, bannerHeight), 10, true);
        // The dots sit 14 above the banner's lower edge. They are 12 apart and start 24 left of
        // the middle, so the third of the five is centred. They have no outline because drawBone
        // left the pen off.
        const qreal dotsY = y + bannerHeight - 14;
        for (int i = 0; i < 5; ++i) {
            painter.setBrush(i == 0 ? JXColor::orangeColor() : JXColor::white(60));
            painter.drawEllipse(QPointF(width() / 2.0 - 24 + i * 12, dotsY), 3, 3);
        }
        y += bannerHeight + margin * 1.6;
        const int perRow = pad ? 6 : 3;
        const qreal gap = pad ? 14 : 10;
        // The 28 or 40 taken off leaves room for the edge of one more poster. On a phone 375 wide:
        // (375 - 24 - 20 - 28) / 3 = 101.
        const qreal posterWidth
            = (width() - 2 * margin - gap * (perRow - 1) - (pad ? 40 : 28)) / perRow;
        while (y < bottom) {
            drawBone(painter, QRectF(margin, y, pad ? 180 : 120, 12), 6, true);
            drawBone(painter, QRectF(width() - margin - 50, y, 50, 12), 6);
            y += 24;
            // Goes one past perRow on purpose: with posters 101 wide the fourth starts at 12 + 3 *
            // 111 = 345, so 30 of it shows before the window ends at 375.
            for (int i = 0; i <= perRow; ++i) {
                const qreal x = margin + i * (posterWidth + gap);
                drawBone(painter, QRectF(x, y, posterWidth, posterWidth * 1.48), 8);
                drawBone(painter, QRectF(x, y + posterWidth * 1.48 + 8, posterWidth * 0.8, 9), 4);
            }
            // Poster, gap of 8, title line of 9, then the space before the next section. With
            // posters 101 wide that is 149.48 + 17 + 21.6 = 188.08.
            y += posterWidth * 1.48 + 8 + 9 + margin * 1.8;
        }
        return;
    }

    // A grid of posters with their titles.
    const int columns = pad ? 5 : 3;
    const qreal gap = pad ? 16 : 10;
    // Here the columns fill the width exactly, with no cut-off poster: at 375 wide, (375 - 24 -
    // 20) / 3 gives about 110.3.
    const qreal cellWidth = (width() - 2 * margin - gap * (columns - 1)) / columns;
    const qreal posterHeight = cellWidth * 1.48;
    for (int row = 0; y < bottom; ++row) {
        for (int column = 0; column < columns; ++column) {
            const qreal x = margin + column * (cellWidth + gap);
            // Light and dark posters alternate like a chessboard: row 0 starts light, row 1 dark.
            drawBone(painter, QRectF(x, y, cellWidth, posterHeight), 8, (row + column) % 2 == 0);
            drawBone(painter, QRectF(x, y + posterHeight + 8, cellWidth * 0.85, 9), 4);
            drawBone(painter, QRectF(x, y + posterHeight + 22, cellWidth * 0.5, 8), 4);
        }
        // The second title line starts 22 below the poster and is 8 high, so the cell ends there
        // and the margin's share is the gap between rows, 16.8 on a phone.
        y += posterHeight + 22 + 8 + margin * 1.4;
    }
}
