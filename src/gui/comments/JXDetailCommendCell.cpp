/*
 * Paints a comment row, measures its height and tells which part a click hit. metrics() derives
 * the columns from the row's width and partRect() places each part from them; painting and
 * partAt() both use partRect(), so a click matches what was drawn. bodyHeightForText() and
 * partRect() must add up the same gaps, because the text is placed down from the row's top and the
 * actions up from its bottom. Presses on the heart and the reply count leave as signals, and the
 * comment itself is not changed here.
 */
#include "gui/comments/JXDetailCommendCell.h"

#include "gui/comments/JXAvatarPictures.h"
#include "gui/comments/JXCommentText.h"

#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kTop = 10;
constexpr int kRight = 10;
constexpr int kBottom = 6;
constexpr int kGap = 10;
constexpr int kLineGap = 3;
constexpr int kActionHeight = 24;
constexpr int kLikeWidth = 28;
const QColor kGrey = JXColor::grayColor();

// Two mirrored curves: from the bottom tip up the left side to the notch a quarter of the way
// down, then back along the right side. The control points reach a tenth past the sides, but the
// curve stays inside the box.
QPainterPath heart(const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath path;
    path.moveTo(box.left() + w / 2, box.top() + h);
    path.cubicTo(box.left() - w * 0.1, box.top() + h * 0.55, box.left() + w * 0.1,
                 box.top() - h * 0.15, box.left() + w / 2, box.top() + h * 0.25);
    path.cubicTo(box.left() + w * 0.9, box.top() - h * 0.15, box.left() + w * 1.1,
                 box.top() + h * 0.55, box.left() + w / 2, box.top() + h);
    return path;
}

} // namespace

const QString JXDetailCommendCell::kExpandedKey = QStringLiteral("comment_isExpend");

// metrics() fills this by position, so a field added or moved here has to be added or moved there
// too.
struct JXDetailCommendCell::Metrics
{
    int left;
    int avatar;
    int columnX;
    int columnWidth;
    QFont nameFont;
    QFont dateFont;
    QFont textFont;
    QFont smallFont;
    int bylineHeight;
};

JXDetailCommendCell::JXDetailCommendCell(ImageLoader &images, QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_pictures(new JXAvatarPictures(images, this))
{
    connect(m_pictures, &JXAvatarPictures::arrived, this, &JXDetailCommendCell::avatarArrived);
}

JXDetailCommendCell::Metrics JXDetailCommendCell::metrics(int width) const
{
    const bool pad = DeviceHelper::isDeviceIPad();
    Metrics m { pad ? 20 : 10,
                pad ? 40 : 32,
                0,
                0,
                JXFontFormat::smallFont(),
                JXFontFormat::normalFontWithSize(10),
                JXFontFormat::textNormalFont(),
                JXFontFormat::normalFontWithSize(11),
                0 };
    // On a phone row 320 wide the column starts at 10 + 32 + 10 = 52 and is 320 - 52 - 10 = 258
    // wide. The lower limit of 1 keeps the width positive for a row narrower than its margins.
    m.columnX = m.left + m.avatar + kGap;
    m.columnWidth = qMax(1, width - m.columnX - kRight);
    // Name and date share one line, so it takes the height of the taller font.
    m.bylineHeight = qMax(QFontMetrics(m.nameFont).height(), QFontMetrics(m.dateFont).height());
    return m;
}

// The larger of the service's count and the replies at hand. With a count of 2 and a list of 6
// entries, one of them the reply field, it gives 5.
int JXDetailCommendCell::replyCount(const JXCommentObject &comment)
{
    int count = JsonValue::textIntegerValue(comment.getTotalReplyComment());
    const std::shared_ptr<JXSubCommentList> &list = comment.listSubComment();
    if (list && list->size() > count)
        count = int(list->size()) - 1; // the reply field is not a reply
    return count;
}

// A comment without an id gets no heart, and partRect() then moves the like count to the column's
// left edge.
bool JXDetailCommendCell::canLike(const JXCommentObject &comment)
{
    const std::optional<QString> id = comment.getCommentID();
    return id && !id->isEmpty();
}

// Both the painting and the width measurements take their text from here, so a box fits what is
// drawn in it. Parts that have no text give an empty string.
QString JXDetailCommendCell::partText(const JXCommentObject &comment, Part part)
{
    switch (part) {
    case Part::Text:
        return JXCommentText::displayText(comment, true);
    case Part::Name:
        return comment.getUserName();
    case Part::Date:
        return JXCommentText::dateText(comment.getPublishTime());
    case Part::LikeCount:
        return comment.getLikes().isEmpty() ? QStringLiteral("0") : comment.getLikes();
    case Part::Replies:
        return QStringLiteral("%1 %2")
            .arg(replyCount(comment))
            .arg(JXLocalizedString(QStringLiteral("Replied")));
    default:
        return {};
    }
}

// Must use the font and the layout that paintComment() uses, or the text would not fit the row.
// Fractions are rounded up so that the last line is not cut.
int JXDetailCommendCell::textHeight(const QString &text, int width) const
{
    QTextLayout layout(text, JXFontFormat::textNormalFont());
    JXCommentText::layOut(layout, width);
    return qCeil(layout.boundingRect().height());
}

// With a byline of 14 and a text of 40, the column is 14 + 3 + 40 + 3 + 24 = 84, more than a
// phone's avatar of 32, so the row is 10 + 84 + 6 = 100 high.
int JXDetailCommendCell::bodyHeightForText(int textHeight, int width) const
{
    const Metrics m = metrics(width);
    const int column = m.bylineHeight + kLineGap + textHeight + kLineGap + kActionHeight;
    return kTop + qMax(m.avatar, column) + kBottom;
}

int JXDetailCommendCell::bodyHeight(const JXCommentObject &comment, int width) const
{
    return bodyHeightForText(textHeight(partText(comment, Part::Text), metrics(width).columnWidth),
                             width);
}

// The height of a row with a single line of text, found without laying any text out.
int JXDetailCommendCell::estimatedHeight(int width) const
{
    return bodyHeightForText(qCeil(QFontMetricsF(JXFontFormat::textNormalFont()).height()), width);
}

QRect JXDetailCommendCell::partRect(const JXCommentObject &comment, const QRect &rect,
                                    Part part) const
{
    const Metrics m = metrics(rect.width());
    const int x = rect.left() + m.columnX;
    const int top = rect.top() + kTop;
    switch (part) {
    case Part::Avatar:
        return { rect.left() + m.left, top, m.avatar, m.avatar };
    case Part::Name:
    case Part::Date: {
        const int dateWidth
            = QFontMetrics(m.dateFont).horizontalAdvance(partText(comment, Part::Date));
        if (part == Part::Date)
            return { x + m.columnWidth - dateWidth, top, dateWidth, m.bylineHeight };
        // The date keeps its full width and the name gets what is left, less a gap of 6; in a
        // narrow row that may be nothing.
        return { x, top, qMax(0, m.columnWidth - dateWidth - 6), m.bylineHeight };
    }
    case Part::Text:
        return { x, top + m.bylineHeight + kLineGap, m.columnWidth,
                 rect.bottom() + 1 - kBottom - kActionHeight - kLineGap
                     - (top + m.bylineHeight + kLineGap) };
    default:
        break;
    }
    // QRect::bottom() is the last row of pixels, one less than top plus height, hence the + 1. In
    // a row 100 high starting at 0, the actions begin at 99 + 1 - 6 - 24 = 70.
    const int actions = rect.bottom() + 1 - kBottom - kActionHeight;
    const QRect like(x, actions, kLikeWidth, kActionHeight);
    if (part == Part::Like)
        return canLike(comment) ? like : QRect();
    // With a heart the count starts at its end plus 4: for a column at 52, 52 + 28 + 4 = 84.
    const int countX = canLike(comment) ? like.right() + 1 + 4 : x;
    const int countWidth
        = QFontMetrics(m.smallFont).horizontalAdvance(partText(comment, Part::LikeCount));
    if (part == Part::LikeCount)
        return { countX, actions, countWidth, kActionHeight };
    if (part == Part::Replies) {
        // The 8 extra pixels widen the area to press; the text is painted centred, with 4 on each
        // side.
        const int width
            = QFontMetrics(m.smallFont).horizontalAdvance(partText(comment, Part::Replies)) + 8;
        return { countX + countWidth + 12 + 4, actions, width, kActionHeight };
    }
    return {};
}

// A comment that cannot be liked has an empty heart box, which contains no point. Everywhere else
// in the row counts as Text, the avatar and the name included.
JXDetailCommendCell::Part JXDetailCommendCell::partAt(const JXCommentObject &comment,
                                                      const QRect &rect, const QPoint &point) const
{
    for (Part part : { Part::Like, Part::Replies }) {
        if (partRect(comment, rect, part).contains(point))
            return part;
    }
    return rect.contains(point) ? Part::Text : Part::None;
}

// Comments are held by address alone, so each one entered must be taken out again: a record later
// made at the same address would show as liked.
void JXDetailCommendCell::setLikePending(const JXCommentObject *comment, bool pending)
{
    if (pending)
        m_likePending.insert(comment);
    else
        m_likePending.remove(comment);
}

bool JXDetailCommendCell::isLikeShown(const JXCommentObject &comment) const
{
    // A like still on its way shows as given, before the record says so.
    return m_likePending.contains(&comment) || JsonValue::textReadsTrue(comment.getisLike());
}

void JXDetailCommendCell::paintAvatar(QPainter *painter, const QRect &rect,
                                      const JXCommentObject &comment) const
{
    JXCommentText::paintAvatar(painter, QRectF(rect).adjusted(1, 1, -1, -1),
                               m_pictures->picture(comment.getAvatar()), comment.getUserName());
}

void JXDetailCommendCell::paintComment(QPainter *painter, const QRect &rect,
                                       const JXCommentObject &comment, bool liked) const
{
    const Metrics m = metrics(rect.width());
    painter->fillRect(rect, JXColor::backgroundColor());
    paintAvatar(painter, partRect(comment, rect, Part::Avatar), comment);

    // Keeps the font, pen, brush and antialiasing set below from carrying over to whatever is
    // painted next.
    painter->save();
    painter->setFont(m.nameFont);
    painter->setPen(JXColor::whiteColor());
    const QRect name = partRect(comment, rect, Part::Name);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      CellText::elided(partText(comment, Part::Name), m.nameFont, name.width()));
    painter->setFont(m.dateFont);
    painter->setPen(kGrey);
    painter->drawText(partRect(comment, rect, Part::Date), Qt::AlignRight | Qt::AlignVCenter,
                      partText(comment, Part::Date));

    QTextLayout text(partText(comment, Part::Text), m.textFont);
    // The same width as in bodyHeight(), so the lines break where they did when the row was
    // measured.
    JXCommentText::layOut(text, m.columnWidth);
    painter->setPen(JXColor::textNameCommend());
    const QRect textBox = partRect(comment, rect, Part::Text);
    text.draw(painter, textBox.topLeft());

    if (const QRect like = partRect(comment, rect, Part::Like); !like.isEmpty()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(liked ? JXColor::orangeColor() : JXColor::whiteColor());
        painter->drawPath(heart(QRectF(like.center().x() - 7.0, like.center().y() - 6.0, 14, 12)));
    }
    painter->setFont(m.smallFont);
    painter->setPen(liked ? JXColor::orangeColor() : JXColor::whiteColor());
    painter->drawText(partRect(comment, rect, Part::LikeCount), Qt::AlignLeft | Qt::AlignVCenter,
                      partText(comment, Part::LikeCount));
    painter->setPen(kGrey);
    painter->drawText(partRect(comment, rect, Part::Replies), Qt::AlignCenter,
                      partText(comment, Part::Replies));
    painter->restore();
}

void JXDetailCommendCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const auto *record = index.data(Qt::UserRole).value<JXCommentObject *>();
    if (record)
        paintComment(painter, option.rect, *record, isLikeShown(*record));
}

QSize JXDetailCommendCell::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const auto *record = index.data(Qt::UserRole).value<JXCommentObject *>();
    const int width = option.rect.width();
    // The height depends on the width, so option.rect must already hold the row's real width. An
    // index without a comment takes no height, and paint() draws nothing for it.
    return { width, record ? bodyHeight(*record, width) : 0 };
}

// Acts on the release of the left button, and option.rect must be the rectangle the row was
// painted in. Only a hit on the heart or the reply count is reported as handled; other events
// return false.
bool JXDetailCommendCell::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model)
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto *record = index.data(Qt::UserRole).value<JXCommentObject *>();
    if (mouse->button() != Qt::LeftButton || !record)
        return false;
    switch (partAt(*record, option.rect, mouse->position().toPoint())) {
    case Part::Like:
        Q_EMIT likeClicked(index);
        return true;
    case Part::Replies:
        Q_EMIT repliesClicked(index);
        return true;
    default:
        return false;
    }
}
