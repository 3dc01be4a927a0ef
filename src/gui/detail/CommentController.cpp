/*
 * Shows a read-only, scrolling column of comments and reports taps on them. setListItem() throws
 * the old rows away and builds one cell per comment, which configCell() fills from the comment's
 * fields. A tap travels from the cell's tapped() signal through a lambda to the delegate, if one
 * is set. Rows are not updated in place, so a changed comment shows after configCell() or
 * setListItem() runs again.
 */
#include "gui/detail/CommentController.h"

#include "gui/detail/JXCommentAvatarView.h"
#include "gui/detail/JXCommentText.h"
#include "gui/detail/JXCommentViews.h"

#include "gui/ui/JXColor.h"
#include "gui/ui/JXFontFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

CommentCollectionCell::CommentCollectionCell(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(kMinHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    m_imageAvatar = new JXCommentAvatarView(36, this);
    row->addWidget(m_imageAvatar, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *byline = new QHBoxLayout;
    m_labelName = JXCommentViews::nameLabel(this, 13);
    m_labelTotalLike = new QLabel(this);
    m_labelTotalLike->setTextFormat(Qt::PlainText);
    m_labelTotalLike->setFont(JXFontFormat::normalFontWithSize(11));
    byline->addWidget(m_labelName, 1);
    byline->addWidget(m_labelTotalLike);
    column->addLayout(byline);
    m_labelDate = JXCommentViews::dateLabel(this);
    column->addWidget(m_labelDate);
    m_labelCommend = JXCommentViews::textLabel(this);
    column->addWidget(m_labelCommend);
    row->addLayout(column, 1);
}

void CommentCollectionCell::configCell(const std::shared_ptr<JXCommentObject> &comment)
{
    // Stored before the null check: a null comment clears commentOjbect() while the labels and the
    // avatar keep what they showed before.
    m_commentOjbect = comment;
    if (!comment)
        return;
    m_labelCommend->setText(JXCommentText::displayText(*comment, true));
    m_labelName->setText(comment->getUserName());
    m_labelDate->setText(JXCommentText::dateText(comment->getPublishTime()));
    const bool liked = JsonValue::textReadsTrue(comment->getisLike());
    m_labelTotalLike->setText(QStringLiteral("\u2665 %1").arg(comment->getLikes()));
    m_labelTotalLike->setStyleSheet(JXCommentViews::likeStyle(liked));
    m_imageAvatar->setAvatar(comment->getAvatar(), comment->getUserName());
}

void CommentCollectionCell::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget pressed goes on receiving the mouse while the button is held, so the release can
    // lie outside it; dragging off the row cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    QWidget::mouseReleaseEvent(event);
}

void CommentCollectionCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
    painter.setPen(JXColor::selectionColor());
    painter.drawLine(10, height() - 1, width() - 10, height() - 1);
}

CommentController::CommentController(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints the whole list area, also where no row is (an empty list);
    // the rows' holder draws no background of its own (a translucent one left that
    // area unpainted).
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch takes the spare height and keeps a few rows at the top; setListItem() relies on
    // it being the last item.
    column->addStretch();
    setWidget(m_content);
}

void CommentController::setListItem(const RecordList<JXCommentObject> &comments)
{
    m_listItem = comments;
    // Deleting a cell also takes it out of the layout, so the column holds just the stretch again
    // before new rows go in.
    qDeleteAll(m_cells);
    m_cells.clear();
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    for (const std::shared_ptr<JXCommentObject> &comment : comments) {
        auto *cell = new CommentCollectionCell(m_content);
        cell->configCell(comment);
        // The cell holds a shared pointer to the same comment, so the raw one stays valid as long
        // as the row that sends it.
        JXCommentObject *raw = comment.get();
        connect(cell, &CommentCollectionCell::tapped, this, [this, raw] {
            if (m_delegate)
                m_delegate->didSelectedComment(raw);
        });
        // Inserts before the stretch: the first row goes in at 0 (count 1), the second at 1 (count
        // 2).
        column->insertWidget(column->count() - 1, cell);
        m_cells.append(cell);
    }
    verticalScrollBar()->setValue(0);
}
