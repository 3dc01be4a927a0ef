/*
 * Lays out one row of a comment list and binds a shared comment record to it. setDataForCell
 * copies the record into the labels, rebuilds the replies through fillReplies and opens or closes
 * the reply list according to the record's own expanding flag. The open state and the like count
 * live in the record, so they outlast a cell that is bound to another comment. The two presses
 * check the login first, then work on the record. An opening press does not show the list itself:
 * it posts a notification once the fetch has ended, and the list appears when setDataForCell runs
 * again.
 */
#include "gui/detail/JXDetailCommendCell.h"

#include "gui/detail/JXCommentAvatarView.h"
#include "gui/detail/JXCommentPosting.h"
#include "gui/detail/JXCommentText.h"
#include "gui/detail/JXCommentViews.h"
#include "gui/detail/JXReplyCells.h"

#include "core/account/JXUserObject.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXDimView.h"
#include "gui/ui/JXFontFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

const QString JXDetailCommendCell::kExpandedKey = QStringLiteral("comment_isExpend");

// Builds the fixed part of the row once: avatar, byline, text and actions, and under them the
// reply area. The reply field is made here and stays first in m_replyLayout; fillReplies appends
// the reply cells after it. The area starts hidden, matching m_wasExpanded being false.
JXDetailCommendCell::JXDetailCommendCell(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    const bool pad = DeviceProfile::isPad();
    row->setContentsMargins(pad ? 20 : 10, 10, 10, 6);
    row->setSpacing(10);
    m_imageAvatar = new JXCommentAvatarView(pad ? 40 : 32, this);
    row->addWidget(m_imageAvatar, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *byline = new QHBoxLayout;
    m_labelName = JXCommentViews::nameLabel(this, 13);
    m_labelDate = JXCommentViews::dateLabel(this);
    m_labelDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    byline->addWidget(m_labelName, 1);
    byline->addWidget(m_labelDate);
    column->addLayout(byline);
    m_labelCommend = JXCommentViews::textLabel(this);
    column->addWidget(m_labelCommend);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(4);
    m_buttonLike = new QPushButton(QStringLiteral("\u2665"), this);
    m_buttonLike->setCheckable(true);
    m_buttonLike->setFlat(true);
    m_buttonLike->setCursor(Qt::PointingHandCursor);
    m_buttonLike->setFixedSize(28, 24);
    m_buttonLike->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; font-size: 15px; }"
                       " QPushButton:checked { color: rgb(216,63,22); }"));
    connect(m_buttonLike, &QPushButton::clicked, this, [this] {
        // The look follows the like's own steps, not the click's toggle.
        m_buttonLike->setChecked(!m_buttonLike->isChecked());
        // A checkable button has already toggled when clicked arrives. With the toggle undone
        // above, isChecked again tells whether the comment was liked before this press, which is
        // what pressLikeComment tests.
        pressLikeComment();
    });
    m_labelTotalLike = new QLabel(this);
    m_labelTotalLike->setTextFormat(Qt::PlainText);
    m_labelTotalLike->setFont(JXFontFormat::normalFontWithSize(11));
    m_btnSubcomment = new QPushButton(this);
    m_btnSubcomment->setFlat(true);
    m_btnSubcomment->setCursor(Qt::PointingHandCursor);
    m_btnSubcomment->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgb(146,146,148); border: none; font-size: 11px; padding: 0 4px; }"));
    connect(m_btnSubcomment, &QPushButton::clicked, this, &JXDetailCommendCell::clickShowReply);
    actions->addWidget(m_buttonLike);
    actions->addWidget(m_labelTotalLike);
    actions->addSpacing(12);
    actions->addWidget(m_btnSubcomment);
    actions->addStretch();
    column->addLayout(actions);
    row->addLayout(column, 1);
    outer->addLayout(row);

    m_replyList = new QWidget(this);
    m_replyLayout = new QVBoxLayout(m_replyList);
    m_replyLayout->setContentsMargins(0, 0, 0, 6);
    m_replyLayout->setSpacing(0);
    m_replyInput = new ReplyCommentCell(m_replyList);
    m_replyLayout->addWidget(m_replyInput);
    m_replyList->hide();
    outer->addWidget(m_replyList);
}

// Takes the service's total unless the fetched list shows that there are more. The first list
// entry is counted as the reply field: with a total of 2 and a list of 4 entries the result is 3,
// while a total of 5 with the same list stays 5. A list holding the field alone does not raise a
// total of 0, since 1 - 1 is 0.
int JXDetailCommendCell::replyCount(const JXCommentObject &comment)
{
    int count = JsonValue::textIntegerValue(comment.getTotalReplyComment());
    const std::shared_ptr<JXSubCommentList> &list = comment.listSubComment();
    if (list && list->size() > count)
        count = int(list->size()) - 1; // the reply field is not a reply
    return count;
}

// Can be called again with the record already shown, which is how changed replies or a changed
// open state reach the screen. With a null record the labels keep their last text, but m_comment
// is cleared, so both presses do nothing.
void JXDetailCommendCell::setDataForCell(const std::shared_ptr<JXCommentObject> &comment)
{
    const bool same = comment == m_comment;
    m_comment = comment;
    if (!comment)
        return;
    m_labelCommend->setText(JXCommentText::displayText(*comment, true));
    m_labelName->setText(comment->getUserName());
    m_labelDate->setText(JXCommentText::dateText(comment->getPublishTime()));
    m_imageAvatar->setAvatar(comment->getAvatar(), comment->getUserName());
    m_labelTotalLike->setText(comment->getLikes().isEmpty() ? QStringLiteral("0")
                                                            : comment->getLikes());
    showLiked(JsonValue::textReadsTrue(comment->getisLike()));
    // A comment without an id cannot be liked.
    m_buttonLike->setVisible(comment->getCommentID().has_value()
                             && !comment->getCommentID()->isEmpty());
    m_btnSubcomment->setText(QStringLiteral("%1 %2")
                                 .arg(replyCount(*comment))
                                 .arg(JXLocalizedString(QStringLiteral("Replied"))));

    fillReplies();
    const bool open = comment->isExpanding();
    // The fade runs on the change from closed to open, or when another open comment is bound.
    // Binding the same open comment again takes the other branch, so a refresh does not make the
    // list blink.
    if (open && !(same && m_wasExpanded)) {
        m_replyList->show();
        JXFade::fade(m_replyList, 0.0, 1.0, kReplyFadeMs);
    } else {
        m_replyList->setVisible(open);
    }
    m_wasExpanded = open;
}

// Deletes and remakes the reply cells but keeps m_replyInput, which is only configured anew.
// m_comment must be set, as it is read without a check; setDataForCell returns early on null for
// that reason.
void JXDetailCommendCell::fillReplies()
{
    qDeleteAll(m_replyCells);
    m_replyCells.clear();
    QJsonObject header { { QStringLiteral("title"), QStringLiteral("Reply Comment") } };
    const std::shared_ptr<JXSubCommentList> &list = m_comment->listSubComment();
    if (list && !list->isEmpty() && std::holds_alternative<QJsonObject>(list->first()))
        header = std::get<QJsonObject>(list->first());
    // The list's own first object wins. The ids are added when it lacks them, so the reply field
    // knows its comment and film even before the replies have been fetched.
    if (!header.contains(QLatin1String("ownerId")) && m_comment->getCommentID())
        header.insert(QStringLiteral("ownerId"), *m_comment->getCommentID());
    if (!header.contains(QLatin1String("filmId")) && m_comment->idFilm())
        header.insert(QStringLiteral("filmId"), *m_comment->idFilm());
    m_replyInput->configCell(header);
    if (!list)
        return;
    for (const JXSubCommentItem &item : *list) {
        // Entries that are not comments, such as the leading field object, get no cell.
        if (!std::holds_alternative<std::shared_ptr<JXCommentObject>>(item))
            continue;
        auto *cell = new SubCommentCell(m_replyList);
        cell->configCell(std::get<std::shared_ptr<JXCommentObject>>(item));
        m_replyLayout->addWidget(cell);
        m_replyCells.append(cell);
    }
    if (!m_replyCells.isEmpty())
        m_replyCells.last()->setBottomLineHidden(true);
}

void JXDetailCommendCell::showLiked(bool liked)
{
    m_buttonLike->setChecked(liked);
    m_labelTotalLike->setStyleSheet(JXCommentViews::likeStyle(liked));
}

// Paints the like before the request goes out, then settles on the outcome. The text of the count
// waits for the answer, so a failure has just the colour and the heart to put back.
void JXDetailCommendCell::pressLikeComment()
{
    if (!m_comment)
        return;
    if (!JXUserObject::sharedInstance().checkIsLogin()) {
        JXCommentText::showLoginAlert(QStringLiteral("You are not login"),
                                      QStringLiteral("Please login to like this comment"));
        return;
    }
    if (m_buttonLike->isChecked())
        return; // a like cannot be withdrawn, nor sent twice
    const std::optional<QString> id = m_comment->getCommentID();
    if (!id || id->isEmpty())
        return;
    showLiked(true);
    // The callback holds the record strongly and the cell weakly. A like that succeeds is
    // therefore written to the record even if the cell has gone or shows another comment by then.
    std::shared_ptr<JXCommentObject> record = m_comment;
    const QString before = record->getLikes();
    QPointer<JXDetailCommendCell> self(this);
    JXCommentPosting::postLike(
        *id, [self, record, before](const JXCommentPosting::Outcome &outcome) {
            if (outcome.sent) {
                record->setIs_like(QStringLiteral("1"));
                record->setLikes(QString::number(JsonValue::textIntegerValue(before) + 1));
            }
            // Touches the widgets only while this cell still shows the liked comment. After a
            // success from "12" the record reads "13"; after a failure it still holds its former
            // text and the heart is cleared.
            if (self && self->m_comment == record) {
                self->showLiked(outcome.sent);
                self->m_labelTotalLike->setText(record->getLikes().isEmpty() ? QStringLiteral("0")
                                                                             : record->getLikes());
            }
        });
}

// Flips the flag in the record first, then follows the new value. Closing hides the list at once
// and needs no request; opening fetches the replies before anything is shown.
void JXDetailCommendCell::clickShowReply()
{
    if (!m_comment)
        return;
    if (!JXUserObject::sharedInstance().checkIsLogin()) {
        JXCommentText::showLoginAlert(QStringLiteral("You are not login"),
                                      QStringLiteral("Please login to post comment"));
        return;
    }
    std::shared_ptr<JXCommentObject> record = m_comment;
    record->setIsExpanding(!record->isExpanding());
    if (!record->isExpanding()) {
        m_replyList->hide();
        // Cleared here so that the next opening counts as a change and fades in.
        m_wasExpanded = false;
        NotificationManager::postNotificationWhenPressShowReplyWithObject(
            QVariant::fromValue(static_cast<QObject *>(record.get())));
        return;
    }
    if (const std::optional<QString> id = record->getCommentID())
        UserDefaults::setValue(kExpandedKey, *id);
    // A failed fetch opens the list with the reply field alone.
    auto shown = [record] {
        // The lambda's copy of the record keeps the object alive until the fetch answers. The
        // notification carries a bare pointer, which does not keep it alive by itself.
        NotificationManager::postNotificationWhenPressShowReplyWithObject(
            QVariant::fromValue(static_cast<QObject *>(record.get())));
    };
    record->getNewListSubCommentOnCommplete([shown](const JXSubCommentList &) { shown(); },
                                            [shown](const ApiError &) { shown(); });
}

// Draws the background and a separator on the bottom pixel row, inset by 10 on both sides.
void JXDetailCommendCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
    painter.setPen(JXColor::selectionColor());
    painter.drawLine(10, height() - 1, width() - 10, height() - 1);
}
