#include "gui/comments/JXReplyCells.h"

#include "gui/comments/JXCommentAvatarView.h"
#include "gui/comments/JXCommentPosting.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXCommentViews.h"

#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "gui/ui/CellText.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXFontFormat.h"
#include "gui/ui/JXImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ReplyCommentCell::ReplyCommentCell(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(46, 7, 10, 7);
    row->setSpacing(6);
    m_textComment = new QLineEdit(this);
    m_textComment->setFont(JXFontFormat::italicFontWithSize(12));
    m_textComment->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgb(38,43,49); color: white; border: 1px solid rgb(60,66,72);"
        " border-radius: 6px; padding: 0 6px; }"));
    connect(m_textComment, &QLineEdit::returnPressed, this, &ReplyCommentCell::clickPost);
    m_buttonPost = new QPushButton(this);
    m_buttonPost->setCursor(Qt::PointingHandCursor);
    m_buttonPost->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(216,63,22); border: none; padding: 0 6px; }"
                       " QPushButton:disabled { color: rgb(91,91,91); }"));
    connect(m_buttonPost, &QPushButton::clicked, this, &ReplyCommentCell::clickPost);
    row->addWidget(m_textComment, 1);
    row->addWidget(m_buttonPost);
}

void ReplyCommentCell::configCell(const QJsonObject &item)
{
    m_ownerItem = item;
    m_textComment->setPlaceholderText(JXLocalizedString(QStringLiteral("Reply Comment")));
    m_buttonPost->setText(JXLocalizedString(QStringLiteral("Post")));
}

void ReplyCommentCell::setPosting(bool posting)
{
    m_posting = posting;
    m_textComment->setReadOnly(posting);
    m_buttonPost->setEnabled(!posting);
}

void ReplyCommentCell::clickPost()
{
    if (m_posting)
        return;
    const QString text = JXCommentText::trimmed(m_textComment->text());
    if (const std::optional<QString> error = JXCommentText::lengthError(text)) {
        AlertPresenter::show(QString(), JXLocalizedString(*error),
                             { JXLocalizedString(QStringLiteral("Dismiss")) });
        return;
    }
    const QString ownerId = m_ownerItem.value(QLatin1String("ownerId")).toString();
    const QString filmId = m_ownerItem.value(QLatin1String("filmId")).toString();
    setPosting(true);
    QPointer<ReplyCommentCell> self(this);
    JXCommentPosting::postReply(
        ownerId, filmId, text, [self, ownerId](const JXCommentPosting::Outcome &outcome) {
            if (self) {
                self->setPosting(false);
                if (outcome.sent)
                    self->m_textComment->clear();
            }
            if (outcome.sent)
                NotificationManager::postNotificationWhenPressShowReplyWithObject(ownerId);
        });
}

void ReplyCommentCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
}

SubCommentCell::SubCommentCell(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(46, 6, 10, 6);
    row->setSpacing(8);
    m_imageAvatar = new JXCommentAvatarView(26, this);
    row->addWidget(m_imageAvatar, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *byline = new QHBoxLayout;
    m_labelName = JXCommentViews::nameLabel(this, 12);
    m_labelDate = JXCommentViews::dateLabel(this);
    m_labelLiked = new QLabel(this); // a drawn heart: symbol glyphs are missing from many fonts
    m_labelLiked->setFixedSize(12, 12);
    byline->addWidget(m_labelName);
    byline->addWidget(m_labelDate, 1);
    byline->addWidget(m_labelLiked);
    column->addLayout(byline);
    m_labelCommend = JXCommentViews::textLabel(this);
    column->addWidget(m_labelCommend);
    row->addLayout(column, 1);
}

void SubCommentCell::configCell(const std::shared_ptr<JXCommentObject> &comment)
{
    m_commentObject = comment;
    if (!comment)
        return;
    m_labelCommend->setText(JXCommentText::displayText(*comment, false));
    m_labelName->setText(CellText::capped(comment->getUserName()));
    m_labelDate->setText(JXCommentText::dateText(comment->getPublishTime()));
    const bool liked = JsonValue::textReadsTrue(comment->getisLike());
    m_labelLiked->setPixmap(JXImage::named(QStringLiteral("icon_reply_liked.png"), QSize(12, 12),
                                           liked ? QColor(216, 63, 22) : QColor(Qt::white)));
    m_imageAvatar->setAvatar(comment->getAvatar(), comment->getUserName());
}

void SubCommentCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
    if (m_bottomLine) {
        painter.setPen(JXColor::selectionColor());
        painter.drawLine(46, height() - 1, width() - 10, height() - 1);
    }
}

JXCommentReplyPanel::JXCommentReplyPanel(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 6);
    m_layout->setSpacing(0);
    m_replyInput = new ReplyCommentCell(this);
    m_layout->addWidget(m_replyInput);
    m_buttonMore = new QPushButton(this);
    m_buttonMore->setCursor(Qt::PointingHandCursor);
    m_buttonMore->setFixedHeight(32);
    m_buttonMore->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(216,63,22); background: transparent; border: none;"
                       " text-align: left; padding-left: 46px; }"));
    connect(m_buttonMore, &QPushButton::clicked, this, &JXCommentReplyPanel::showMoreReplies);
    m_layout->addWidget(m_buttonMore);
    m_buttonMore->hide();
}

void JXCommentReplyPanel::setComment(const std::shared_ptr<JXCommentObject> &comment)
{
    // The same comment filled again (a reply sent, the list fetched anew) keeps
    // what the user had opened; a list shown whole stays whole.
    const bool same = comment && m_comment && comment->getCommentID() == m_comment->getCommentID();
    const bool wasWhole = same && hiddenReplies() == 0;
    const int wasShown = same ? int(m_replyCells.size()) : 0;
    m_comment = comment;
    qDeleteAll(m_replyCells);
    m_replyCells.clear();
    m_replies.clear();
    if (!comment) {
        updateMoreButton();
        return;
    }
    QJsonObject header { { QStringLiteral("title"), QStringLiteral("Reply Comment") } };
    const std::shared_ptr<JXSubCommentList> &list = comment->listSubComment();
    if (list && !list->isEmpty() && std::holds_alternative<QJsonObject>(list->first()))
        header = std::get<QJsonObject>(list->first());
    if (!header.contains(QLatin1String("ownerId")) && comment->getCommentID())
        header.insert(QStringLiteral("ownerId"), *comment->getCommentID());
    if (!header.contains(QLatin1String("filmId")) && comment->idFilm())
        header.insert(QStringLiteral("filmId"), *comment->idFilm());
    m_replyInput->configCell(header);
    if (list) {
        for (const JXSubCommentItem &item : *list) {
            if (std::holds_alternative<std::shared_ptr<JXCommentObject>>(item))
                m_replies.append(std::get<std::shared_ptr<JXCommentObject>>(item));
        }
    }
    showReplies(wasWhole ? int(m_replies.size()) : std::max<int>(kPageSize, wasShown));
}

void JXCommentReplyPanel::showMoreReplies()
{
    showReplies(int(m_replyCells.size()) + kPageSize);
}

void JXCommentReplyPanel::showReplies(int count)
{
    const int target = std::min<int>(count, int(m_replies.size()));
    if (!m_replyCells.isEmpty())
        m_replyCells.last()->setBottomLineHidden(false);
    for (int i = int(m_replyCells.size()); i < target; ++i) {
        auto *cell = new SubCommentCell(this);
        cell->configCell(m_replies.at(i));
        // Before the "See more" button, which stays last.
        m_layout->insertWidget(m_layout->count() - 1, cell);
        cell->show(); // counted by the list's height at once, not after the next event
        m_replyCells.append(cell);
    }
    if (!m_replyCells.isEmpty())
        m_replyCells.last()->setBottomLineHidden(hiddenReplies() == 0);
    updateMoreButton();
}

void JXCommentReplyPanel::updateMoreButton()
{
    const int hidden = hiddenReplies();
    m_buttonMore->setText(QStringLiteral("%1 (%2)")
                              .arg(JXLocalizedString(QStringLiteral("See more")))
                              .arg(QLocale().toString(hidden)));
    m_buttonMore->setVisible(hidden > 0);
}

void JXCommentReplyPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
}
