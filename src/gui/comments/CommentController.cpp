/*
 * Lays out, paints and hit-tests a scrolling list of comments. CommentController gives the same
 * records to its own copy and to CommentCollectionList, which measures each row through the
 * stateless CommentCollectionCell and keeps the running sum of heights. That sum drives the size
 * hint, the painting of exposed rows and the search for a tapped row. A tap comes back as a row
 * number, which the controller turns into a comment for its delegate. Measuring and painting must
 * agree on text, font and width, or the rows no longer fit their contents.
 */
#include "gui/comments/CommentController.h"

#include "gui/ui/ground/KeyboardFocus.h"

#include "gui/comments/JXCommentText.h"

#include "gui/ui/lists/CellText.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"
#include "gui/ui/style/ScrollIndicators.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int kLeft = 10;
constexpr int kTop = 8;
constexpr int kAvatar = 36;
// Left margin 10, avatar 36 and a gap of 10 make 56.
constexpr int kColumnX = 56;
// That is kColumnX plus 14, so the text ends 14 before the row's right edge while the other parts
// end 10 before it.
constexpr int kTextInset = 70; // the text is measured at the owner width minus this

QFont nameFont()
{
    return JXFontFormat::smallFont();
}
QFont smallFont()
{
    return JXFontFormat::normalFontWithSize(11);
}
QFont dateFont()
{
    return JXFontFormat::normalFontWithSize(10);
}

// Name and like count share one line in different fonts, so the taller font decides its height.
int bylineHeight()
{
    return qMax(QFontMetrics(nameFont()).height(), QFontMetrics(smallFont()).height());
}

} // namespace

// Only the owner's width is read; the height in ownerSize is ignored. A text 40 high gives 40 + 56
// + 10 = 106, above the minimum of 65. The height is rounded up so that a fraction of the last
// line is not lost.
QSize CommentCollectionCell::getSizeWithComment(const QString &text, const QSize &ownerSize)
{
    QTextLayout layout(text, JXFontFormat::textNormalFont());
    JXCommentText::layOut(layout, ownerSize.width() - kTextInset);
    const int height = qCeil(layout.boundingRect().height());
    return { ownerSize.width(), qMax(kMinHeight, height + 56 + 10) };
}

QString CommentCollectionCell::partText(const JXCommentObject &comment, Part part)
{
    switch (part) {
    case Part::Name:
        return comment.getUserName();
    case Part::Likes:
        return comment.getLikes();
    case Part::Date:
        return JXCommentText::dateText(comment.getPublishTime());
    case Part::Text:
        return JXCommentText::displayText(comment, true);
    // The avatar has no text and ends up here.
    default:
        return {};
    }
}

QRect CommentCollectionCell::partRect(const QRect &row, Part part)
{
    const int x = row.left() + kColumnX;
    // In a row 320 wide this is 254: the name runs from 56 to 250, and the count takes the 56 from
    // 254 to 310, leaving a gap of 4.
    const int width = row.width() - kColumnX - kLeft;
    const int top = row.top() + kTop;
    const int byline = bylineHeight();
    const int date = QFontMetrics(dateFont()).height();
    switch (part) {
    case Part::Avatar:
        return { row.left() + kLeft, top, kAvatar, kAvatar };
    case Part::Name:
        return { x, top, width - 60, byline };
    case Part::Likes:
        return { x + width - 56, top, 56, byline };
    case Part::Date:
        return { x, top + byline + 3, width, date };
    case Part::Text:
        // paint uses only the top left corner of this rectangle; the wrapping comes from the text
        // layout.
        return { x, top + byline + 3 + date + 3, row.width() - kTextInset,
                 row.bottom() - (top + byline + 6 + date) };
    }
    return {};
}

void CommentCollectionCell::paint(ImageLoader &images, QPainter *painter, const QRect &row,
                                  const JXCommentObject &comment)
{
    // One painter serves all the rows, so each gives back the font, pen and hints it found.
    painter->save();
    painter->fillRect(row, JXColor::backgroundColor());
    // Painting only looks in the cache; the loads are started by setComments.
    const QImage image
        = comment.getAvatar().isEmpty() ? QImage() : images.cachedImage(comment.getAvatar());
    JXCommentText::paintAvatar(painter, QRectF(partRect(row, Part::Avatar)).adjusted(1, 1, -1, -1),
                               image, comment.getUserName());
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect name = partRect(row, Part::Name);
    painter->setFont(nameFont());
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      CellText::elided(partText(comment, Part::Name), nameFont(), name.width()));
    const bool liked = JsonValue::textReadsTrue(comment.getisLike());
    const QColor likeColor = liked ? JXColor::orangeColor() : JXColor::whiteColor();
    const QRect likes = partRect(row, Part::Likes);
    painter->setFont(smallFont());
    painter->setPen(likeColor);
    const QString count = partText(comment, Part::Likes);
    painter->drawText(likes, Qt::AlignRight | Qt::AlignVCenter, count);
    // A small heart before the count, painted: symbol glyphs are missing from many fonts.
    const int countWidth = QFontMetrics(smallFont()).horizontalAdvance(count);
    // The heart is 10 wide and starts 14 left of the count, which leaves about 4 between them. It
    // moves left as the count gets longer.
    const QRectF heart(likes.right() - countWidth - 14.0, likes.center().y() - 4.5, 10, 9);
    QPainterPath path;
    // From the foot up the left lobe to the notch, then down the right lobe to the foot again,
    // which closes the shape for filling.
    path.moveTo(heart.center().x(), heart.bottom());
    path.cubicTo(heart.left() - 1, heart.top() + 5, heart.left() + 1, heart.top() - 1.5,
                 heart.center().x(), heart.top() + 2.5);
    path.cubicTo(heart.right() - 1, heart.top() - 1.5, heart.right() + 1, heart.top() + 5,
                 heart.center().x(), heart.bottom());
    painter->fillPath(path, likeColor);

    painter->setFont(dateFont());
    painter->setPen(JXColor::grayColor());
    painter->drawText(partRect(row, Part::Date), Qt::AlignLeft | Qt::AlignVCenter,
                      partText(comment, Part::Date));

    // Same text, font and width as in measure(); a change here needs the same change there.
    QTextLayout text(partText(comment, Part::Text), JXFontFormat::textNormalFont());
    JXCommentText::layOut(text, row.width() - kTextInset);
    painter->setPen(JXColor::textNameCommend());
    text.draw(painter, partRect(row, Part::Text).topLeft());

    painter->setPen(JXColor::selectionColor());
    painter->drawLine(row.left() + 10, row.bottom(), row.right() - 10, row.bottom());
    painter->restore();
}

CommentCollectionList::CommentCollectionList(ImageLoader &images, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
{
    // Qt then does not clear the area first, which is why paintEvent must fill the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With a fixed vertical policy the scroll area takes sizeHint() as the least height, so the
    // list keeps its full height and scrolls.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CommentCollectionList::setComments(const RecordList<JXCommentObject> &comments)
{
    m_comments = comments;
    for (const std::shared_ptr<JXCommentObject> &comment : comments) {
        const QString address = comment->getAvatar();
        // Comments without a picture address, and pictures already cached, need no load.
        if (address.isEmpty() || !m_images.cachedImage(address).isNull())
            continue;
        // The list may be destroyed before the picture comes. A late picture needs a repaint but
        // no measuring, as the avatar's box has a fixed size.
        QPointer<CommentCollectionList> self(this);
        m_images.load(address, this, [self](const QImage &) {
            if (self)
                self->update();
        });
    }
    measure();
}

void CommentCollectionList::measure()
{
    // Keeps the leading 0, so m_tops is never empty and last() is valid without comments. Heights
    // of 106 and 90 give 0, 106, 196: one entry more than there are rows.
    m_tops.resize(1);
    m_tops.reserve(m_comments.size() + 1);
    for (const std::shared_ptr<JXCommentObject> &comment : std::as_const(m_comments)) {
        const QString text
            = CommentCollectionCell::partText(*comment, CommentCollectionCell::Part::Text);
        m_tops.append(
            m_tops.last()
            + CommentCollectionCell::getSizeWithComment(text, QSize(m_width, 0)).height());
    }
    // Tells the scroll area that sizeHint() has changed; update() alone would repaint at the old
    // height.
    updateGeometry();
    update();
}

QRect CommentCollectionList::rowRect(int row) const
{
    if (row < 0 || row >= m_comments.size())
        return {};
    return { 0, m_tops.at(row), width(), m_tops.at(row + 1) - m_tops.at(row) };
}

int CommentCollectionList::rowAt(int y) const
{
    // An empty list has a last top of 0, so every y ends here.
    if (y < 0 || y >= m_tops.last())
        return -1;
    // The first top beyond y belongs to the next row. With 0, 106, 196, y = 105 finds index 1 and
    // gives row 0; y = 106 finds index 2 and gives row 1.
    return int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), y) - m_tops.cbegin()) - 1;
}

QSize CommentCollectionList::sizeHint() const
{
    return { 320, m_tops.last() };
}

void CommentCollectionList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Wrapping depends on the width alone. Measuring can change the height and bring another
    // resize, which this test keeps from measuring again. Rows set before the first resize were
    // measured at width 0 and are corrected here.
    if (width() != m_width) {
        m_width = width();
        measure();
    }
}

void CommentCollectionList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, JXColor::backgroundColor());
    // Starts at the row cut by the upper edge of the exposed area; the tops ascend, so the first
    // one below the area ends the loop.
    for (int row = qMax(0, rowAt(exposed.top()));
         row < m_comments.size() && m_tops.at(row) <= exposed.bottom(); ++row)
        CommentCollectionCell::paint(m_images, &painter, rowRect(row), *m_comments.at(row));
}

void CommentCollectionList::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint().y());
    // A press can be released outside the list, where y alone might still match a row; that is no
    // tap.
    if (event->button() == Qt::LeftButton && row >= 0
        && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(row);
    QWidget::mouseReleaseEvent(event);
}

CommentController::CommentController(ImageLoader &images, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Room round the rows for the keyboard's mark, which the rows would hide.
    setViewportMargins(2, 2, 2, 2);
    KeyboardFocus::markFocus(this);
    // Lets the rows follow the viewport's width, which is what makes them measure again.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The app's thin indicator, not the platform's bar with arrow buttons.
    JXStyleSheet::setLook(this, "thinBars");
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The viewport paints the whole list area, also where no row is (an empty list).
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    m_rows = new CommentCollectionList(images);
    // The scroll area takes ownership of the list here.
    setWidget(m_rows);
    connect(m_rows, &CommentCollectionList::tapped, this, [this](int row) {
        // The delegate is optional and not owned. Row numbers fit m_listItem because setListItem
        // gives both holders the same records.
        if (m_delegate && row < m_listItem.size())
            m_delegate->didSelectedComment(m_listItem.at(row).get());
    });
}

void CommentController::setListItem(const RecordList<JXCommentObject> &comments)
{
    m_listItem = comments;
    m_rows->setComments(comments);
    // A new list starts at its first comment, not at the offset the old one was left at.
    verticalScrollBar()->setValue(0);
}
