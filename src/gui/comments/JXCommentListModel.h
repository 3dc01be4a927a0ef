#pragma once

#include "core/api/JXCommentObject.h"

#include <QAbstractListModel>
#include <QHash>

// The loaded comments of a film in display order. A page is appended as it comes;
// an id already listed is dropped in constant time.
class JXCommentListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the comment's text as shown; UserRole: the record (JXCommentObject *).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const RecordList<JXCommentObject> &comments() const { return m_comments; }
    const std::shared_ptr<JXCommentObject> &comment(int row) const { return m_comments.at(row); }
    // Appends the records whose id is not listed yet (a record without an id is
    // always added); answers how many were added.
    int append(const RecordList<JXCommentObject> &records);
    bool holds(const JXCommentObject &record) const;
    void clear();
    // -1 when not listed.
    int rowOf(const QString &commentId) const;
    int rowOf(const JXCommentObject *record) const;
    // The row's record changed (a like, its replies): views paint it again.
    void refresh(int row);

private:
    RecordList<JXCommentObject> m_comments;
    QHash<QString, int> m_rowById;
    QHash<const JXCommentObject *, int> m_rowByRecord;
};
