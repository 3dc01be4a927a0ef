#pragma once

#include "core/api/JXCommentObject.h"

#include <QAbstractListModel>

// The replies of an open comment as its list shows them: the first ones, then more
// at each "See more". A reply not shown yet costs its record and nothing more.
class JXReplyListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The shown replies.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the reply's text as shown; UserRole: the record (JXCommentObject *).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Every reply of the comment, oldest first, the first shown of them on show.
    void setReplies(const RecordList<JXCommentObject> &replies, int shown);
    // count more, or what is left.
    void showMore(int count);
    int total() const { return int(m_replies.size()); }
    int hidden() const { return total() - m_shown; }
    const std::shared_ptr<JXCommentObject> &reply(int row) const { return m_replies.at(row); }

private:
    RecordList<JXCommentObject> m_replies;
    int m_shown = 0;
};
