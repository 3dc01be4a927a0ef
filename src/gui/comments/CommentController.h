#pragma once

#include "core/api/JXCommentObject.h"

#include <QScrollArea>
#include <QVector>
#include <QWidget>

class ImageLoader;

// Told that a listed comment was tapped.
class CommentControllerDelegate
{
public:
    virtual ~CommentControllerDelegate() = default;
    virtual void didSelectedComment(JXCommentObject *comment) { Q_UNUSED(comment) }
};

// How one comment of the comment bar's list (and of the rate screen's) is painted:
// author and like count, time, text; read only.
class CommentCollectionCell
{
public:
    static constexpr int kMinHeight = 65;
    enum class Part { Avatar, Name, Likes, Date, Text };

    // The row's size for a comment text at the owner's width.
    static QSize getSizeWithComment(const QString &text, const QSize &ownerSize);
    static QRect partRect(const QRect &row, Part part);
    static QString partText(const JXCommentObject &comment, Part part);
    static void paint(ImageLoader &images, QPainter *painter, const QRect &row,
                      const JXCommentObject &comment);
};

// The rows of the list, painted; as tall as its rows.
class CommentCollectionList : public QWidget
{
    Q_OBJECT
public:
    explicit CommentCollectionList(ImageLoader &images, QWidget *parent = nullptr);
    void setComments(const RecordList<JXCommentObject> &comments);
    int count() const { return int(m_comments.size()); }
    QRect rowRect(int row) const;
    int rowAt(int y) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ImageLoader &m_images;
    void measure();

    RecordList<JXCommentObject> m_comments;
    QVector<int> m_tops { 0 };
    int m_width = 0;
};

// The list of a film's comments under the comment bar and on the rate screen. It
// holds its own copy of the list it was given.
class CommentController : public QScrollArea
{
    Q_OBJECT
public:
    explicit CommentController(ImageLoader &images, QWidget *parent = nullptr);

    void setListItem(const RecordList<JXCommentObject> &comments);
    const RecordList<JXCommentObject> &listItem() const { return m_listItem; }
    CommentCollectionList *rows() const { return m_rows; }

    CommentControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(CommentControllerDelegate *delegate) { m_delegate = delegate; }

private:
    RecordList<JXCommentObject> m_listItem;
    CommentCollectionList *m_rows = nullptr;
    CommentControllerDelegate *m_delegate = nullptr;
};
