#pragma once

#include "core/api/JXCommentObject.h"

#include <QAbstractListModel>
#include <QHash>

// The loaded comments of a film in display order. A page is appended as it comes;
// an id already listed is dropped in constant time. A page of thousands can be made
// ready off the list's thread (prepare), so that taking it costs the list next to
// nothing.
class JXCommentListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Records made ready for the list: those whose id is neither listed nor repeated
    // (a record without an id is always added), in order, with the row each id takes;
    // made against one state of the list (its revision).
    struct Page
    {
        RecordList<JXCommentObject> records;
        QHash<QString, int> ids;
        quint64 revision = 0;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the comment's text as shown; UserRole: the record (JXCommentObject *).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const RecordList<JXCommentObject> &comments() const { return m_comments; }
    const std::shared_ptr<JXCommentObject> &comment(int row) const { return m_comments.at(row); }
    // The listed ids with their rows, and the list's revision, which every change
    // moves on: what a page is made ready against.
    const QHash<QString, int> &ids() const { return m_rowById; }
    quint64 revision() const { return m_revision; }
    // Any thread: a page against the ids listed in rows rows at that revision.
    static Page prepare(const RecordList<JXCommentObject> &records,
                        const QHash<QString, int> &listed, int rows, quint64 revision);
    // Appends the records whose id is not listed yet; answers how many were added. A
    // page made against another revision is made again against this one.
    int append(const RecordList<JXCommentObject> &records);
    int append(Page page);
    void clear();
    // -1 when not listed.
    int rowOf(const QString &commentId) const;
    int rowOf(const JXCommentObject *record) const;

private:
    RecordList<JXCommentObject> m_comments;
    QHash<QString, int> m_rowById;
    quint64 m_revision = 0;
};
