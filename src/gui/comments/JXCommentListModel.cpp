#include "gui/comments/JXCommentListModel.h"

#include "gui/comments/JXCommentText.h"

int JXCommentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_comments.size());
}

QVariant JXCommentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_comments.size())
        return {};
    if (role == Qt::UserRole)
        return QVariant::fromValue(m_comments.at(index.row()).get());
    if (role == Qt::DisplayRole)
        return JXCommentText::displayText(*m_comments.at(index.row()), true);
    return {};
}

bool JXCommentListModel::holds(const JXCommentObject &record) const
{
    const std::optional<QString> id = record.getCommentID();
    return id && m_rowById.contains(*id);
}

int JXCommentListModel::append(const RecordList<JXCommentObject> &records)
{
    RecordList<JXCommentObject> fresh;
    QHash<QString, int> ids;
    for (const std::shared_ptr<JXCommentObject> &record : records) {
        const std::optional<QString> id = record->getCommentID();
        if (id && (m_rowById.contains(*id) || ids.contains(*id)))
            continue;
        if (id)
            ids.insert(*id, int(m_comments.size() + fresh.size()));
        fresh.append(record);
    }
    if (fresh.isEmpty())
        return 0;
    const int first = int(m_comments.size());
    beginInsertRows(QModelIndex(), first, first + int(fresh.size()) - 1);
    for (const std::shared_ptr<JXCommentObject> &record : fresh) {
        m_rowByRecord.insert(record.get(), int(m_comments.size()));
        m_comments.append(record);
    }
    m_rowById.insert(ids);
    endInsertRows();
    return int(fresh.size());
}

void JXCommentListModel::clear()
{
    if (m_comments.isEmpty())
        return;
    beginResetModel();
    m_comments.clear();
    m_rowById.clear();
    m_rowByRecord.clear();
    endResetModel();
}

int JXCommentListModel::rowOf(const QString &commentId) const
{
    return m_rowById.value(commentId, -1);
}

int JXCommentListModel::rowOf(const JXCommentObject *record) const
{
    const int row = m_rowByRecord.value(record, -1);
    // Rows are only appended or all cleared: a kept row still holds its comment.
    Q_ASSERT(row < 0 || (row < m_comments.size() && m_comments.at(row).get() == record));
    return row;
}

void JXCommentListModel::refresh(int row)
{
    if (row < 0 || row >= m_comments.size())
        return;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}
