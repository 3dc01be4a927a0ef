/*
 * Holds all replies of a comment but reports just the first m_shown to views; showing more moves
 * that limit.
 */
#include "gui/comments/JXReplyListModel.h"

#include "gui/comments/JXCommentText.h"

#include <algorithm>

int JXReplyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant JXReplyListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    // A bare pointer: the model's shared_ptr keeps the record alive, at the latest until the next
    // setReplies().
    if (role == Qt::UserRole)
        return QVariant::fromValue(m_replies.at(index.row()).get());
    if (role == Qt::DisplayRole)
        return JXCommentText::displayText(*m_replies.at(index.row()), false);
    return {};
}

void JXReplyListModel::setReplies(const RecordList<JXCommentObject> &replies, int shown)
{
    beginResetModel();
    m_replies = replies;
    m_shown = std::clamp(shown, 0, int(replies.size()));
    endResetModel();
}

void JXReplyListModel::showMore(int count)
{
    const int target = std::min(m_shown + std::max(0, count), total());
    // An empty range must not reach beginInsertRows(). From 40 of 45, 20 more inserts rows 40 to
    // 44.
    if (target == m_shown)
        return;
    beginInsertRows(QModelIndex(), m_shown, target - 1);
    m_shown = target;
    endInsertRows();
}
