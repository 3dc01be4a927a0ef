#pragma once

#include "core/api/JXCommentObject.h"

#include <QScrollArea>
#include <QWidget>

class JXCommentAvatarView;
class QLabel;

// Told that a listed comment was tapped.
class CommentControllerDelegate
{
public:
    virtual ~CommentControllerDelegate() = default;
    virtual void didSelectedComment(JXCommentObject *comment) { Q_UNUSED(comment) }
};

// One comment of the comment bar's list (and of the rate screen's): author, time,
// text and like count, read only.
class CommentCollectionCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinHeight = 65;

    explicit CommentCollectionCell(QWidget *parent = nullptr);
    void configCell(const std::shared_ptr<JXCommentObject> &comment);

    const std::shared_ptr<JXCommentObject> &commentOjbect() const { return m_commentOjbect; }
    QLabel *labelName() const { return m_labelName; }
    QLabel *labelCommend() const { return m_labelCommend; }
    QLabel *labelDate() const { return m_labelDate; }
    QLabel *labelTotalLike() const { return m_labelTotalLike; }

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<JXCommentObject> m_commentOjbect;
    JXCommentAvatarView *m_imageAvatar = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelCommend = nullptr;
    QLabel *m_labelDate = nullptr;
    QLabel *m_labelTotalLike = nullptr;
};

// The list of a film's comments under the comment bar and on the rate screen. It
// holds its own copy of the list it was given.
class CommentController : public QScrollArea
{
    Q_OBJECT
public:
    explicit CommentController(QWidget *parent = nullptr);

    void setListItem(const RecordList<JXCommentObject> &comments);
    const RecordList<JXCommentObject> &listItem() const { return m_listItem; }
    QList<CommentCollectionCell *> cells() const { return m_cells; }

    CommentControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(CommentControllerDelegate *delegate) { m_delegate = delegate; }

private:
    RecordList<JXCommentObject> m_listItem;
    QList<CommentCollectionCell *> m_cells;
    QWidget *m_content = nullptr;
    CommentControllerDelegate *m_delegate = nullptr;
};
