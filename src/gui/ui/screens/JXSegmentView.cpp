/*
 * Builds a strip of two or three title buttons and keeps their colours, picture and short
 * indicator in step with the chosen page. setupLayout creates the child widgets once, and
 * setListTitleArray then picks which buttons take part and stores the type that decides pictures
 * and indicator targets. A press goes through pressSegment, which ends by telling the delegate,
 * while setSelectedButtonIndex makes the same change from code without telling it. Phones compute
 * the pill widths from the titles; the tablet uses fixed button areas over a picture.
 */
#include "gui/ui/screens/JXSegmentView.h"

#include "core/base/FormFactor.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/seams/UiEvents.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr int kPhoneButtonHeight = 24;
constexpr int kPhoneStripHeight = 30;
constexpr int kPadStripWidth = 330;
constexpr int kPadStripHeight = 30;
constexpr int kIndicatorWidth = 14;
constexpr int kIndicatorHeight = 2;
// Where the layout puts the first button before the strip is fitted.
constexpr int kFirstButtonX = 0;
constexpr int kMinimumPillWidth = 36;

// One answer serves every strip. Being a local static, it is built on first use, whichever caller
// comes first.
std::function<bool()> &pairShowsFilmKinds()
{
    static std::function<bool()> answer;
    return answer;
}

// The order of the tests matters: calling an empty std::function throws, so the answer is checked
// before it is called. It is asked afresh each time, and only for two titles.
bool filmKindPair(bool two)
{
    return two && pairShowsFilmKinds() && pairShowsFilmKinds()();
}

} // namespace

JXSegmentButton::JXSegmentButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_normalColor(JXColor::grayColor())
    , m_selectedColor(JXColor::whiteColor())
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches each page's title; Return or Space opens the page.
    KeyboardFocus::enable(this);
}

void JXSegmentButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void JXSegmentButton::setTitleColor(const QColor &color, bool forSelectedState)
{
    (forSelectedState ? m_selectedColor : m_normalColor) = color;
    update();
}

QColor JXSegmentButton::titleColor(bool forSelectedState) const
{
    return forSelectedState ? m_selectedColor : m_normalColor;
}

void JXSegmentButton::setPill(bool pill)
{
    m_pill = pill;
    update();
}

// Measures the trimmed title because paintEvent draws it trimmed. A title 40 wide gives 56 here,
// and layoutPhoneButtons adds 8 for a pill of 64; less the 10 that paintEvent keeps free, 54
// remain, so the title elides only once its pill has been shrunk.
int JXSegmentButton::fittedWidth() const
{
    return fontMetrics().horizontalAdvance(text().trimmed()) + 16;
}

void JXSegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_pill) {
        // Half a pixel comes off each side so that the one-pixel outline is not cut at the
        // widget's edge. A pill 24 high gives a box of 23 and a radius of 11.5, which makes the
        // ends full half circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = box.height() / 2;
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(JXColor::white(34));
        } else {
            painter.setPen(QPen(JXColor::white(isDown() ? 60 : 22), 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(box, radius, radius);
    }
    painter.setFont(font());
    painter.setPen(m_selected ? m_selectedColor : m_normalColor);
    // A title wider than its pill elides rather than running past the edges.
    const int room = width() - (m_pill ? 10 : 4);
    painter.drawText(rect(), Qt::AlignCenter,
                     CellText::elided(text().trimmed(), font(), qMax(0, room)));
}

JXSegmentView::JXSegmentView(QWidget *parent)
    : JXBaseView(parent)
{
}

void JXSegmentView::setupLayout()
{
    const bool pad = FormFactor::isDeviceIPad();
    // Siblings created later lie on top, so the order here is the stacking: picture, then buttons,
    // then indicator.
    m_background = new QLabel(this);
    m_background->setScaledContents(true);
    m_background->setVisible(pad);
    m_leftButton = new JXSegmentButton(this);
    m_centerButton = new JXSegmentButton(this);
    m_rightButton = new JXSegmentButton(this);
    for (JXSegmentButton *button : { m_leftButton, m_centerButton, m_rightButton }) {
        button->setPill(!pad);
        button->setFont(pad ? JXFontFormat::smallFont() : JXFontFormat::boldFontWithSize(12));
        connect(button, &QAbstractButton::clicked, this, [this, button] { pressSegment(button); });
    }
    m_runningView = new QWidget(this);
    // A plain QWidget paints no background of its own; with this flag it fills itself with the
    // palette's Window colour set below.
    m_runningView->setAutoFillBackground(true);
    QPalette palette = m_runningView->palette();
    palette.setColor(QPalette::Window, JXColor::orangeColor());
    m_runningView->setPalette(palette);
    m_runningView->setVisible(!pad); // the tablet picture marks the page itself

    if (pad) {
        resize(kPadStripWidth, kPadStripHeight);
        m_background->setGeometry(rect());
        const int third = kPadStripWidth / 3;
        m_leftButton->setGeometry(0, 0, third, kPadStripHeight);
        m_centerButton->setGeometry(third, 0, third, kPadStripHeight);
        m_rightButton->setGeometry(2 * third, 0, kPadStripWidth - 2 * third, kPadStripHeight);
    } else {
        // The width stays 0 until layoutPhoneButtons knows the titles. The height of 30 leaves 6
        // below the 24 of the pills, and the indicator takes the last 2.
        resize(0, kPhoneStripHeight);
        for (JXSegmentButton *button : { m_leftButton, m_centerButton, m_rightButton })
            button->setGeometry(0, 0, 60, kPhoneButtonHeight);
    }
    m_runningView->setGeometry(0, height() - kIndicatorHeight, kIndicatorWidth, kIndicatorHeight);
}

void JXSegmentView::setPairShowsFilmKinds(std::function<bool()> answer)
{
    pairShowsFilmKinds() = std::move(answer);
}

// Does nothing before setupLayout has made the buttons. Titles after the third are ignored, and
// the selected index is left as it was.
void JXSegmentView::setListTitleArray(const QStringList &titles, int type)
{
    if (titles.size() < 2 || !m_leftButton)
        return;
    const bool pad = FormFactor::isDeviceIPad();
    const bool two = titles.size() == 2;
    if (two)
        m_listButtons = { m_leftButton, m_rightButton };
    else
        m_listButtons = { m_leftButton, m_centerButton, m_rightButton };
    m_centerButton->setVisible(!two);

    for (int i = 0; i < m_listButtons.size(); ++i) {
        JXSegmentButton *button = m_listButtons[i];
        button->setText(titles.at(i));
        if (!pad) {
            button->setTitleColor(JXColor::whiteColor(), true);
            button->setTitleColor(JXColor::grayColor(), false);
        }
    }
    if (pad) {
        setBackgroundImage(filmKindPair(two) ? QStringLiteral("segment_tab_movie.png")
                                             : QStringLiteral("segment_tab_new_ipad.png"));
        if (two) {
            // Two pages share the picture in halves.
            const int half = width() / 2;
            // The right button takes the rest of the width, so an odd width leaves no uncovered
            // column.
            m_leftButton->setGeometry(0, 0, half, height());
            m_rightButton->setGeometry(half, 0, width() - half, height());
        }
        const int winWidth = FormFactor::windowSize().width();
        // Centres the strip in what remains of the window after its first 60 pixels. With a window
        // 1024 wide and a strip of 330, x is (1024 - 60 - 330) / 2 + 60 = 377.
        move((winWidth - 60 - width()) / 2 + 60, y());
    } else {
        layoutPhoneButtons();
    }

    m_typeSegment = type;
    // The pictures are looked up by button index. A list longer than the strip does no harm, since
    // an index is checked against the buttons first; a type not named here keeps the earlier list.
    switch (type) {
    case 0:
        m_listImage = { QString(), QString(), QString() };
        break;
    case 1:
        m_listImage = { QStringLiteral("btn_segment_discription.png"),
                        QStringLiteral("btn_segment_review.png"),
                        QStringLiteral("btn_segment_related.png") };
        break;
    case 2:
        m_listImage = { QString(), QString() };
        break;
    case 3:
        if (filmKindPair(two))
            m_listImage = { QStringLiteral("segment_tab_movie.png"),
                            QStringLiteral("segment_tab_tv_show.png") };
        else
            m_listImage = { QStringLiteral("segment_tab_new_ipad.png"),
                            QStringLiteral("segment_tab_down_ipad.png"),
                            QStringLiteral("segment_tab_IMDB_ipad.png") };
        break;
    case 4:
        m_listImage = { QStringLiteral("segment_tab_movie.png"),
                        QStringLiteral("segment_tab_tv_show.png") };
        break;
    default:
        break;
    }
    // The indicator starts under the first button.
    if (JXSegmentButton *first = indicatorTarget(0))
        m_runningView->move(first->x() + (first->width() - m_runningView->width()) / 2,
                            m_runningView->y());
}

// Places the pills from left to right and sizes the strip to them. For example, widths of 90, 80
// and 70 with a bound of 250 need 240 + 4 + 20 = 264, so the gap drops to 6 and 234 remain for the
// pills. They become 87, 78 and 68, start at 2, 95 and 179, and the strip ends up 249 wide.
void JXSegmentView::layoutPhoneButtons()
{
    const int count = int(m_listButtons.size());
    QList<int> widths;
    int natural = 0;
    for (const JXSegmentButton *button : std::as_const(m_listButtons)) {
        widths.append(button->fittedWidth() + 8);
        natural += widths.last();
    }
    // Narrow bars tighten the gaps first, then shrink every pill alike.
    int gap = 10;
    // The 4 is the margin of 2 at each end of the strip.
    if (m_maximumStripWidth > 0 && natural + 4 + gap * (count - 1) > m_maximumStripWidth) {
        gap = 6;
        const int room = m_maximumStripWidth - 4 - gap * (count - 1);
        if (natural > room) {
            // The division rounds down, so scaled pills stay within the room. The minimum of 36
            // goes before the bound: with very short titles or a very small bound the strip may
            // still come out wider.
            for (int &width : widths)
                width = qMax(kMinimumPillWidth, width * room / natural);
        }
    }
    int right = 0;
    for (int i = 0; i < count; ++i) {
        JXSegmentButton *button = m_listButtons[i];
        const int x = i == 0 ? kFirstButtonX + 2 : right + gap;
        button->setGeometry(x, 0, widths.at(i), kPhoneButtonHeight);
        right = x + button->width();
    }
    setGeometry(x(), y(), right + 2, height());
    // The indicator stays under the chosen pill, wherever the pills moved.
    const int selected = m_selectedIndex;
    // Moves at once, without the slide, because the pills themselves have just jumped to new
    // places. Types without an indicator target keep the old x.
    if (JXSegmentButton *target = indicatorTarget(selected))
        m_runningView->move(target->x() + (target->width() - m_runningView->width()) / 2,
                            height() - kIndicatorHeight);
    else
        m_runningView->move(m_runningView->x(), height() - kIndicatorHeight);
}

void JXSegmentView::setMaximumStripWidth(int width)
{
    if (width == m_maximumStripWidth)
        return;
    // A negative width counts as 0, which means no bound. The tablet only stores the value, and a
    // phone strip without titles uses it at its first layout.
    m_maximumStripWidth = qMax(0, width);
    if (!FormFactor::isDeviceIPad() && !m_listButtons.isEmpty())
        layoutPhoneButtons();
}

void JXSegmentView::setBackgroundImage(const QString &name)
{
    m_backgroundName = name;
    if (!m_background)
        return;
    m_background->setPixmap(name.isEmpty() ? QPixmap() : JXImage::named(name, size()));
}

// Besides the selected flag this resets every button's normal colour, which undoes the special one
// the callers give the chosen button after this call. They must therefore set theirs after mark,
// not before.
void JXSegmentView::mark(JXSegmentButton *target)
{
    const bool pad = FormFactor::isDeviceIPad();
    const QColor normal = m_typeSegment == 1
        ? JXColor::segmentBigColor()
        : (pad ? JXColor::orangeColor() : JXColor::grayColor());
    for (JXSegmentButton *button : std::as_const(m_listButtons)) {
        button->setSelected(button == target);
        button->setTitleColor(normal, false);
    }
}

void JXSegmentView::pressSegment(QAbstractButton *button)
{
    auto *target = qobject_cast<JXSegmentButton *>(button);
    // The centre button is not in the list while there are two titles, so it gives -1 like a null
    // or foreign button.
    const int index = target ? int(m_listButtons.indexOf(target)) : -1;
    if (index < 0)
        return; // not one of the strip's buttons
    // Reported before the check for a repeated press, so pressing the current page again counts as
    // a use although the delegate hears nothing.
    UiEvents::current().controlUsed(QStringLiteral("Segment View"), QStringLiteral("click"),
                                    QStringLiteral("Segment"), QStringLiteral("Segment"));
    const bool pad = FormFactor::isDeviceIPad();
    mark(target);
    if (pad)
        target->setTitleColor(JXColor::whiteColor(), false);
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    if (pad && index < m_listImage.size())
        setBackgroundImage(m_listImage.at(index));
    runningViewRunToIndex(index);
    // Comes last, so a delegate that asks for selectedIndex or the picture gets the new state. The
    // strip does not own the delegate; it must be reset with setDelegate before it is destroyed.
    if (m_delegate)
        m_delegate->didSelectSegmentViewButtonAtIndex(index);
}

// An index outside the strip is ignored. Choosing the current page again only refreshes the
// colours, with no new picture and no slide.
void JXSegmentView::setSelectedButtonIndex(int index)
{
    if (index < 0 || index >= m_listButtons.size())
        return;
    JXSegmentButton *target = m_listButtons.at(index);
    const bool pad = FormFactor::isDeviceIPad();
    mark(target);
    if (index == m_selectedIndex) {
        target->setTitleColor(pad ? JXColor::whiteColor() : JXColor::orangeColor(), false);
        return;
    }
    m_selectedIndex = index;
    target->setTitleColor(JXColor::whiteColor(), false);
    if (index < m_listImage.size())
        setBackgroundImage(m_listImage.at(index));
    runningViewRunToIndex(index);
}

void JXSegmentView::librarysetSelectedButtonIndex(int index)
{
    setSelectedButtonIndex(index);
    if (index >= 0 && index < m_listButtons.size())
        m_selectedIndex = index;
}

// Null tells the callers to leave the indicator where it is, as for types other than 0, 1 and 2.
// With three titles of type 0, index 1 is the centre button and index 2 the right one; with two
// titles index 1 is the right one and index 2 gives null.
JXSegmentButton *JXSegmentView::indicatorTarget(int index) const
{
    // With two titles the right button is the second page, whatever the type says.
    const bool two = m_listButtons.size() == 2;
    switch (m_typeSegment) {
    case 0:
    case 1:
    case 2:
        if (index == 0)
            return m_leftButton;
        if (index == 1)
            return (two || m_typeSegment == 2) ? m_rightButton : m_centerButton;
        if (index == 2 && !two && m_typeSegment != 2)
            return m_rightButton;
        return nullptr;
    default:
        return nullptr;
    }
}

void JXSegmentView::runningViewRunToIndex(int index)
{
    JXSegmentButton *target = indicatorTarget(index);
    if (!target || !m_runningView)
        return;
    const QPoint end(target->x() + (target->width() - m_runningView->width()) / 2,
                     m_runningView->y());
    // Starts from the present position, so a press during a slide goes on from where the indicator
    // is. The animation frees itself when it stops, or goes with the indicator, its parent.
    auto *animation = new QPropertyAnimation(m_runningView, "pos", m_runningView);
    animation->setDuration(kIndicatorMs);
    animation->setStartValue(m_runningView->pos());
    animation->setEndValue(end);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Replaces only the texts; selection, type and pictures stay. A shorter list leaves the remaining
// buttons with their old titles, and extra titles are ignored.
void JXSegmentView::changeTitleLanguageWithListName(const QStringList &titles)
{
    for (int i = 0; i < m_listButtons.size() && i < titles.size(); ++i)
        m_listButtons[i]->setText(titles.at(i));
    // New titles have new widths: keep the pills fitted.
    if (!FormFactor::isDeviceIPad())
        layoutPhoneButtons();
}
