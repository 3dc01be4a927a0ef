/*
 * Stacks a reply box, a list of painted replies and a button for the next page, and keeps their
 * heights in step. The panel splits a comment's sub-comment list into a header object, which tells
 * the box where to post, and the reply records, which go to the list's model. The box posts
 * through JXCommentPosting and signals upward once a reply is taken. The list calls the cell back
 * for both row heights and painting, so those two have to lay out the text in the same way. A
 * change of height travels up through heightChanged, after the panel has placed its children
 * again.
 */
#include "gui/comments/JXReplyCells.h"

#include "gui/comments/JXAvatarPictures.h"
#include "gui/comments/JXCommentPosting.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXReplyListModel.h"
#include "gui/comments/JXReplyListView.h"
#include "gui/comments/JXTextBudget.h"

#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTextLayout>

ReplyCommentCell::ReplyCommentCell(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
{
    // The panel's heightAt() and placeRows() reckon with this same constant, so the box must not
    // take any other height.
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    // The margins of 46 and 10 equal kLeft and kRight of the reply rows, so the field starts in
    // line with their avatars.
    row->setContentsMargins(46, 7, 10, 7);
    row->setSpacing(6);
    m_textComment = new QLineEdit(this);
    m_textComment->setFont(JXFontFormat::italicFontWithSize(12));
    // The orange edge of focus, as the sign-in fields have.
    JXStyleSheet::setLook(m_textComment, "replyField");
    connect(m_textComment, &QLineEdit::returnPressed, this, [this] { post(true); });
    // The box stops at the size a reply may have; a paste of millions costs that much.
    auto *budget = new JXTextBudget(
        JXCommentText::kMaxEncodedBytes,
        [] {
            JXPopUpInfo::popInfoViewWithText(JXLocalizedString(JXCommentText::kTooLargeMessage));
        },
        this);
    budget->watch(m_textComment);
    m_buttonPost = new QPushButton(this);
    m_buttonPost->setCursor(Qt::PointingHandCursor);
    JXStyleSheet::setLook(m_buttonPost, "replyButton");
    // clicked also fires for a key press on the focused button, so the source is asked for at the
    // moment of the click.
    connect(m_buttonPost, &QPushButton::clicked, this,
            [this] { post(KeyboardFocus::byKeyboard(m_buttonPost)); });
    // A flat text button shows no focus of its own.
    KeyboardFocus::markFocus(m_buttonPost);
    KeyboardFocus::markFocus(m_textComment); // its border's colour alone hardly shows
    row->addWidget(m_textComment, 1);
    row->addWidget(m_buttonPost);
}

// Changes the target and the labels but neither the typed text nor the posting state, so filling
// the same comment again keeps a draft.
void ReplyCommentCell::configCell(const QJsonObject &item)
{
    m_ownerItem = item;
    m_textComment->setPlaceholderText(JXLocalizedString(QStringLiteral("Reply Comment")));
    m_buttonPost->setText(JXLocalizedString(QStringLiteral("Post")));
}

void ReplyCommentCell::setPosting(bool posting)
{
    m_posting = posting;
    // A read-only field keeps the keyboard focus while the reply is on its way; a disabled one
    // would lose it.
    m_textComment->setReadOnly(posting);
    m_buttonPost->setEnabled(!posting);
}

void ReplyCommentCell::clickPost()
{
    post(false);
}

void ReplyCommentCell::post(bool keyed)
{
    // A read-only QLineEdit still emits returnPressed, so without this a second Return would send
    // the reply twice.
    if (m_posting)
        return;
    // The trimmed text is both what is checked and what is sent. An error returns before the box
    // is locked, with the field as typed.
    const QString text = JXCommentText::trimmed(m_textComment->text());
    if (const std::optional<QString> error = JXCommentText::lengthError(text)) {
        AlertPresenter::show(QString(), JXLocalizedString(*error),
                             { JXLocalizedString(QStringLiteral("Dismiss")) });
        return;
    }
    // Copied now, because configCell() may aim the box at another comment before the outcome
    // arrives.
    const QString ownerId = m_ownerItem.value(QLatin1String("ownerId")).toString();
    const QString filmId = m_ownerItem.value(QLatin1String("filmId")).toString();
    // Locked before the call, so that even an outcome delivered at once would leave the box
    // unlocked.
    setPosting(true);
    // The box can be destroyed while the request runs; the pointer then reads null and the
    // callback leaves the widgets alone.
    QPointer<ReplyCommentCell> self(this);
    JXCommentPosting::postReply(
        m_seams, ownerId, filmId, text,
        [self, ownerId, keyed](const JXCommentPosting::Outcome &outcome) {
            if (self) {
                self->setPosting(false);
                if (outcome.sent) {
                    self->m_textComment->clear();
                    Q_EMIT self->replySent(keyed);
                }
            }
            // Stands outside the check on self: a reply that was taken is announced even when its
            // box is gone, under the id it was sent to.
            if (outcome.sent)
                NotificationManager::postNotificationWhenPressShowReplyWithObject(ownerId);
        });
}

void ReplyCommentCell::keyPressEvent(QKeyEvent *event)
{
    // The field posts on Return and lets the key go on: it ends here, not on the
    // reply count under which the box sits (which would close the box).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReplyCommentCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
}

namespace {

// The row as the reply widgets had it: the avatar under the comment's text column,
// the name, time and heart on one line, the text under them.
constexpr int kLeft = 46;
constexpr int kRight = 10;
constexpr int kTopBottom = 6;
constexpr int kAvatar = 26;
// 46 + 26 + 8 = 80: the byline and the text start 80 pixels from the row's left edge.
constexpr int kColumnX = kLeft + kAvatar + 8;
constexpr int kBylineGap = 6;
constexpr int kLineGap = 2;
constexpr int kHeart = 12;
// Set once with the program's statics, while the other colours are asked for at each paint.
const QColor kDateGrey = JXColor::grayColor();

QFont nameFont()
{
    return JXFontFormat::captionFont();
}

QFont dateFont()
{
    return JXFontFormat::normalFontWithSize(10);
}

int bylineHeight()
{
    return qMax(kHeart, qMax(QFontMetrics(nameFont()).height(), QFontMetrics(dateFont()).height()));
}

// A row 400 wide leaves 400 - 80 - 10 = 310 for the text. At 90 or less the result is 1, so a
// layout gets no zero or negative width.
int columnWidth(int width)
{
    return qMax(1, width - kColumnX - kRight);
}

// With a byline of 14 and a text of 30 the column is 14 + 2 + 30 = 46 and the row 6 + 46 + 6 = 58.
// The avatar sets the least height, 6 + 26 + 6 = 38.
int rowHeightForText(int textHeight)
{
    const int column = bylineHeight() + kLineGap + textHeight;
    return kTopBottom + qMax(kAvatar, column) + kTopBottom;
}

} // namespace

SubCommentCell::SubCommentCell(ImageLoader &images, QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_pictures(new JXAvatarPictures(images, this))
{
    // The avatar's square has a fixed size, so a late picture needs a repaint but no new
    // measuring.
    connect(m_pictures, &JXAvatarPictures::arrived, this, &SubCommentCell::avatarArrived);
}

// Measuring and painting both take their strings from here, so a change to a text reaches both.
// The avatar and the heart have none and give an empty string.
QString SubCommentCell::partText(const JXCommentObject &reply, Part part)
{
    switch (part) {
    case Part::Text:
        return JXCommentText::displayText(reply, false);
    case Part::Name:
        return CellText::capped(reply.getUserName());
    case Part::Date:
        return JXCommentText::dateText(reply.getPublishTime());
    default:
        return {};
    }
}

// Must use the font, column width and layOut() call that paintReply() uses, or the text would
// overrun its row or leave a gap. The fractional height is rounded up, so 30.2 counts as 31.
int SubCommentCell::rowHeight(const JXCommentObject &reply, int width) const
{
    QTextLayout text(partText(reply, Part::Text), JXFontFormat::textNormalFont());
    JXCommentText::layOut(text, columnWidth(width));
    return rowHeightForText(qCeil(text.boundingRect().height()));
}

// Goes through the same formula as a measured row, so measuring a one-line reply need not shift
// the rows below it.
int SubCommentCell::estimatedHeight()
{
    return rowHeightForText(qCeil(QFontMetricsF(JXFontFormat::textNormalFont()).height()));
}

QRect SubCommentCell::partRect(const JXCommentObject &reply, const QRect &row, Part part) const
{
    const int x = row.left() + kColumnX;
    const int width = columnWidth(row.width());
    const int top = row.top() + kTopBottom;
    const int byline = bylineHeight();
    // The heart is pinned to the right end of the column and centred in the byline; name and date
    // share what is left of it.
    const QRect heart(x + width - kHeart, top + (byline - kHeart) / 2, kHeart, kHeart);
    // Whole pixels that hold the name's fractional width, or what is left of the line.
    const int dateWidth = QFontMetrics(dateFont()).horizontalAdvance(partText(reply, Part::Date));
    // The name gives way before the date does. In a column of 310 with a date of 40, the name gets
    // at most 310 - 12 - 40 - 12 = 246, which puts the date at 252 to 292 and the heart at 298.
    const int nameWidth
        = qMin(qCeil(QFontMetricsF(nameFont()).horizontalAdvance(partText(reply, Part::Name))) + 1,
               qMax(0, width - kHeart - dateWidth - 2 * kBylineGap));
    switch (part) {
    case Part::Avatar:
        return { row.left() + kLeft, top, kAvatar, kAvatar };
    case Part::Name:
        return { x, top, nameWidth, byline };
    case Part::Date:
        // The date shrinks once the name has no room left: in a column of 40 the heart starts at
        // 28, so a date of 40 gets 28 - 6 - 0 - 6 = 16.
        return { x + nameWidth + kBylineGap, top,
                 qMax(0, qMin(dateWidth, heart.left() - kBylineGap - x - nameWidth - kBylineGap)),
                 byline };
    case Part::Liked:
        return heart;
    case Part::Text:
        // QRect::bottom() is the last pixel inside the row, hence the + 1. A row of 58 from 0 with
        // a byline of 14 gives 57 + 1 - 6 - 22 = 30, the text height it was measured from.
        return { x, top + byline + kLineGap, width,
                 qMax(0, row.bottom() + 1 - kTopBottom - (top + byline + kLineGap)) };
    }
    return {};
}

void SubCommentCell::paintReply(QPainter *painter, const QRect &row, const JXCommentObject &reply,
                                bool bottomLine) const
{
    // The list view paints a run of rows with one painter, so the font and pen set here must not
    // leak into the next row.
    painter->save();
    painter->fillRect(row, JXColor::backgroundColor());
    JXCommentText::paintAvatar(painter,
                               QRectF(partRect(reply, row, Part::Avatar)).adjusted(1, 1, -1, -1),
                               m_pictures->picture(reply.getAvatar()), reply.getUserName());
    const QRect name = partRect(reply, row, Part::Name);
    painter->setFont(nameFont());
    painter->setPen(JXColor::whiteColor());
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      CellText::elided(partText(reply, Part::Name), nameFont(), name.width()));
    painter->setFont(dateFont());
    painter->setPen(kDateGrey);
    painter->drawText(partRect(reply, row, Part::Date), Qt::AlignLeft | Qt::AlignVCenter,
                      partText(reply, Part::Date));
    const bool liked = JsonValue::textReadsTrue(reply.getisLike());
    painter->drawPixmap(partRect(reply, row, Part::Liked),
                        JXImage::named(QStringLiteral("icon_reply_liked.png"),
                                       QSize(kHeart, kHeart),
                                       liked ? JXColor::orangeColor() : JXColor::whiteColor()));
    // The text is laid out anew at each paint, which is why callers should pass just the rows in
    // sight.
    QTextLayout text(partText(reply, Part::Text), JXFontFormat::textNormalFont());
    JXCommentText::layOut(text, columnWidth(row.width()));
    painter->setPen(JXColor::textNameCommend());
    // draw() takes a position and no rectangle, so nothing here clips the text to its part; the
    // row's measured height has to hold it.
    text.draw(painter, partRect(reply, row, Part::Text).topLeft());
    if (bottomLine) {
        painter->setPen(JXColor::selectionColor());
        painter->drawLine(row.left() + kLeft, row.bottom(), row.right() - kRight, row.bottom());
    }
    painter->restore();
}

void SubCommentCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    // Through the delegate interface each row gets its line, as an index does not tell whether the
    // comment has more replies. JXReplyListView calls paintReply() itself and decides.
    if (const auto *reply = index.data(Qt::UserRole).value<JXCommentObject *>())
        paintReply(painter, option.rect, *reply, true);
}

QSize SubCommentCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *reply = index.data(Qt::UserRole).value<JXCommentObject *>();
    const int width = option.rect.width();
    return { width, reply ? rowHeight(*reply, width) : 0 };
}

JXCommentReplyPanel::JXCommentReplyPanel(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
{
    m_replyInput = new ReplyCommentCell(seams, this);
    connect(m_replyInput, &ReplyCommentCell::replySent, this, &JXCommentReplyPanel::replySent);
    m_replyList = new JXReplyListView(seams.images, this);
    m_buttonMore = new QPushButton(this);
    m_buttonMore->setCursor(Qt::PointingHandCursor);
    JXStyleSheet::setLook(m_buttonMore, "moreReplies");
    connect(m_buttonMore, &QPushButton::clicked, this, &JXCommentReplyPanel::showMoreReplies);
    KeyboardFocus::markFocus(m_buttonMore);
    // Needed although the panel is not shown yet: isVisibleTo() is true for a child that was not
    // hidden explicitly, and heightAt() would count the button.
    m_buttonMore->hide();
    connect(m_replyList, &JXReplyListView::heightChanged, this, [this] {
        // The children move before the owner hears of it, because an owner that keeps the panel's
        // size causes no resizeEvent() to place them.
        placeRows();
        Q_EMIT heightChanged();
    });
}

int JXCommentReplyPanel::shownReplies() const
{
    return m_replyList->model()->rowCount();
}

int JXCommentReplyPanel::hiddenReplies() const
{
    return m_replyList->model()->hidden();
}

void JXCommentReplyPanel::setComment(const std::shared_ptr<JXCommentObject> &comment)
{
    // The same comment filled again (a reply sent, the list fetched anew) keeps
    // what the user had opened; a list shown whole stays whole.
    const bool same = comment && m_comment && comment->getCommentID() == m_comment->getCommentID();
    // Both counts describe the old list, so they have to be taken before setReplies() replaces it.
    const bool wasWhole = same && hiddenReplies() == 0;
    const int wasShown = same ? shownReplies() : 0;
    // Replaced after the comparison above; any earlier, the comment would be compared with itself.
    m_comment = comment;
    RecordList<JXCommentObject> replies;
    QJsonObject header { { QStringLiteral("title"), QStringLiteral("Reply Comment") } };
    const std::shared_ptr<JXSubCommentList> &list
        = comment ? comment->listSubComment() : std::shared_ptr<JXSubCommentList>();
    // The list may open with the reply-input item instead of a reply. That object then replaces
    // the default header as a whole.
    if (list && !list->isEmpty() && std::holds_alternative<QJsonObject>(list->first()))
        header = std::get<QJsonObject>(list->first());
    // An id the item carries wins, and the comment's own fills a gap. post() reads both keys, and
    // a missing one would read as an empty string.
    if (comment && !header.contains(QLatin1String("ownerId")) && comment->getCommentID())
        header.insert(QStringLiteral("ownerId"), *comment->getCommentID());
    if (comment && !header.contains(QLatin1String("filmId")) && comment->idFilm())
        header.insert(QStringLiteral("filmId"), *comment->idFilm());
    // A null comment empties the list but leaves the box with its last target.
    if (comment)
        m_replyInput->configCell(header);
    if (list) {
        replies.reserve(list->size());
        // JSON items are passed over, so row 0 of the model is the first reply and not the input
        // item.
        for (const JXSubCommentItem &item : *list) {
            if (std::holds_alternative<std::shared_ptr<JXCommentObject>>(item))
                replies.append(std::get<std::shared_ptr<JXCommentObject>>(item));
        }
    }
    // With 40 of 45 replies on show, a refill with 46 shows 40 and hides 6; had all 45 been on
    // show, all 46 would be. Another comment starts at 20.
    const int shown = wasWhole ? int(replies.size()) : std::max<int>(kPageSize, wasShown);
    // The reset makes the list signal its height at once, while the button still has its old
    // state. updateMoreButton() signals again if the button comes or goes.
    m_replyList->model()->setReplies(replies, shown);
    updateMoreButton();
}

void JXCommentReplyPanel::showMoreReplies()
{
    m_replyList->model()->showMore(kPageSize);
    updateMoreButton();
}

void JXCommentReplyPanel::updateMoreButton()
{
    const int hidden = hiddenReplies();
    m_buttonMore->setText(QStringLiteral("%1 (%2)")
                              .arg(JXLocalizedString(QStringLiteral("See more")))
                              .arg(QLocale().toString(hidden)));
    const bool shown = hidden > 0;
    // isVisibleTo() tells the button's own state even while the panel is hidden, when isVisible()
    // would be false. A new number alone changes no height, so it sends no signal.
    if (m_buttonMore->isVisibleTo(this) != shown) {
        m_buttonMore->setVisible(shown);
        placeRows();
        Q_EMIT heightChanged();
    }
}

// Twenty rows of 38 with the button give 50 + 760 + 32 + 6 = 848. Asking at a new width makes the
// list drop its measured heights.
int JXCommentReplyPanel::heightAt(int width)
{
    const int more = m_buttonMore->isVisibleTo(this) ? kMoreHeight : 0;
    return ReplyCommentCell::kHeight + m_replyList->heightAt(width) + more + kBottomMargin;
}

void JXCommentReplyPanel::measureInView()
{
    m_replyList->measureInView();
}

void JXCommentReplyPanel::placeRows()
{
    // This also gives the list its new width, so its resizeEvent() finds nothing changed and does
    // not signal back into this method.
    const int rows = m_replyList->heightAt(width());
    m_replyInput->setGeometry(0, 0, width(), ReplyCommentCell::kHeight);
    m_replyList->setGeometry(0, ReplyCommentCell::kHeight, width(), rows);
    m_buttonMore->setGeometry(0, ReplyCommentCell::kHeight + rows, width(), kMoreHeight);
}

void JXCommentReplyPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

void JXCommentReplyPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
}
