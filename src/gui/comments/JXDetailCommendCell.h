#pragma once

#include "core/api/JXCommentObject.h"

#include <QAbstractItemDelegate>
#include <QSet>

class ImageLoader;
class JXAvatarPictures;

// A comment of the film's comment list, painted: author, time, text, the like
// button with its count and the reply button with the reply count. The rows of a
// list are painted by one instance; it measures a row's height and tells which
// part a point is on. The reply list under an open comment is a widget of the view.
class JXDetailCommendCell : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kReplyFadeMs = 500;
    static const QString kExpandedKey; // "comment_isExpend"

    enum class Part { None, Avatar, Name, Date, Text, Like, LikeCount, Replies };

    explicit JXDetailCommendCell(ImageLoader &images, QObject *parent = nullptr);

    // The number on the reply button.
    static int replyCount(const JXCommentObject &comment);
    // What a part shows for the comment: the text, name, date, like count or the
    // reply button's title.
    static QString partText(const JXCommentObject &comment, Part part);
    // A comment without an id offers no like.
    static bool canLike(const JXCommentObject &comment);

    // The height of the comment itself (without its reply list) at that width, and
    // that of a comment of one line, which a row not in view yet is taken to be.
    int bodyHeight(const JXCommentObject &comment, int width) const;
    int estimatedHeight(int width) const;
    // Where a part lies in a row whose comment body is at rect; empty when the row
    // does not show it.
    QRect partRect(const JXCommentObject &comment, const QRect &rect, Part part) const;
    Part partAt(const JXCommentObject &comment, const QRect &rect, const QPoint &point) const;
    // Paints the body in rect; liked: the like shows selected.
    void paintComment(QPainter *painter, const QRect &rect, const JXCommentObject &comment,
                      bool liked) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A tap on the like or the reply button.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Likes on their way: shown selected until the answer.
    void setLikePending(const JXCommentObject *comment, bool pending);
    bool isLikeShown(const JXCommentObject &comment) const;

Q_SIGNALS:
    void likeClicked(const QModelIndex &index);
    void repliesClicked(const QModelIndex &index);
    // A picture arrived; the rows showing that address paint again.
    void avatarArrived();

private:
    struct Metrics;
    Metrics metrics(int width) const;
    int textHeight(const QString &text, int width) const;
    void paintAvatar(QPainter *painter, const QRect &rect, const JXCommentObject &comment) const;

    int bodyHeightForText(int textHeight, int width) const;

    JXAvatarPictures *m_pictures = nullptr;
    QSet<const JXCommentObject *> m_likePending;
};
