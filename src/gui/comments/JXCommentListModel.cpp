/*
 * Keeps a film's comments in a flat list without repeated ids, with a hash from id to row beside
 * it. A page is filtered by prepare, which touches no member and can so run apart from the list,
 * and is then taken by append. The revision ties the two together: a page's rows hold only for the
 * state it was made against, so append and clear move the revision on with each change.
 */
#include "gui/comments/JXCommentListModel.h"

#include "gui/comments/JXCommentText.h"

#include <algorithm>

int JXCommentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_comments.size());
}

QVariant JXCommentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_comments.size())
        return {};
    // A bare pointer: the record is kept alive by the list's shared pointer, so it must not be
    // held beyond the row's life without one.
    if (role == Qt::UserRole)
        return QVariant::fromValue(m_comments.at(index.row()).get());
    if (role == Qt::DisplayRole)
        return JXCommentText::displayText(*m_comments.at(index.row()), true);
    return {};
}

JXCommentListModel::Page JXCommentListModel::prepare(const RecordList<JXCommentObject> &records,
                                                     const QHash<QString, int> &listed, int rows,
                                                     quint64 revision)
{
    Page page;
    page.revision = revision;
    page.records.reserve(records.size());
    for (const std::shared_ptr<JXCommentObject> &record : records) {
        const std::optional<QString> id = record->getCommentID();
        if (id && (listed.contains(*id) || page.ids.contains(*id)))
            continue;
        // The row counts kept records, not those read: with 10 rows listed, the ids a, none, b, a
        // give a row 10, the record without an id row 11, b row 12, and the second a is dropped.
        if (id)
            page.ids.insert(*id, rows + int(page.records.size()));
        page.records.append(record);
    }
    return page;
}

int JXCommentListModel::append(const RecordList<JXCommentObject> &records)
{
    return append(prepare(records, m_rowById, rowCount(), m_revision));
}

int JXCommentListModel::append(Page page)
{
    // The list changed since the page was made, so its row numbers and its check for repeats may
    // no longer hold; both are worked out again.
    if (page.revision != m_revision)
        page = prepare(page.records, m_rowById, rowCount(), m_revision);
    if (page.records.isEmpty())
        return 0;
    const int first = rowCount();
    const int added = int(page.records.size());
    // The last row is inclusive: 5 records after 20 rows are rows 20 to 24. An empty page has
    // returned before this, as it has no such range.
    beginInsertRows(QModelIndex(), first, first + added - 1);
    if (m_comments.isEmpty()) {
        // A first page is taken whole, however long.
        m_comments = std::move(page.records);
        m_rowById = std::move(page.ids);
    } else {
        m_comments.append(page.records);
        m_rowById.insert(page.ids);
    }
    // Moved on before endInsertRows, so that listeners of the insert already read the new
    // revision.
    ++m_revision;
    endInsertRows();
    return added;
}

void JXCommentListModel::clear()
{
    // An empty list sends no reset and keeps its revision, so pages made against it stay good.
    if (m_comments.isEmpty())
        return;
    beginResetModel();
    m_comments.clear();
    m_rowById.clear();
    ++m_revision;
    endResetModel();
}

int JXCommentListModel::rowOf(const QString &commentId) const
{
    return m_rowById.value(commentId, -1);
}

// Compares the record itself and not its id, so a record without an id is found too.
int JXCommentListModel::rowOf(const JXCommentObject *record) const
{
    // Asked on a like or a reply list's change: a pass over the rows is soon done.
    const auto at = std::find_if(m_comments.cbegin(), m_comments.cend(),
                                 [record](const auto &listed) { return listed.get() == record; });
    return at == m_comments.cend() ? -1 : int(at - m_comments.cbegin());
}
