#pragma once

#include "core/api/JXCommentObject.h"

#include <QWidget>

class JXCommentAvatarView;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ReplyCommentCell;
class SubCommentCell;

// A comment in the film's comment list: author, time, text, the like button with
// its count, the reply button with the reply count, and under it the reply list
// (a field for a reply, then the replies) while the comment is open.
class JXDetailCommendCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kReplyFadeMs = 500;
    static const QString kExpandedKey; // "comment_isExpend"

    explicit JXDetailCommendCell(QWidget *parent = nullptr);

    // Shows the comment (and its reply list when it is open).
    void setDataForCell(const std::shared_ptr<JXCommentObject> &comment);
    const std::shared_ptr<JXCommentObject> &comment() const { return m_comment; }

    // The like: once per comment, at once on screen; a failure puts it back.
    void pressLikeComment();
    // Opens or closes the replies (fetched on every opening).
    void clickShowReply();
    // The number on the reply button.
    static int replyCount(const JXCommentObject &comment);

    QPushButton *buttonLike() const { return m_buttonLike; }
    QLabel *labelTotalLike() const { return m_labelTotalLike; }
    QPushButton *btnSubcomment() const { return m_btnSubcomment; }
    QLabel *labelCommend() const { return m_labelCommend; }
    QLabel *labelName() const { return m_labelName; }
    QLabel *labelDate() const { return m_labelDate; }
    QWidget *replyList() const { return m_replyList; }
    ReplyCommentCell *replyInput() const { return m_replyInput; }
    QList<SubCommentCell *> replyCells() const { return m_replyCells; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showLiked(bool liked);
    void fillReplies();

    std::shared_ptr<JXCommentObject> m_comment;
    JXCommentAvatarView *m_imageAvatar = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelDate = nullptr;
    QLabel *m_labelCommend = nullptr;
    QPushButton *m_buttonLike = nullptr;
    QLabel *m_labelTotalLike = nullptr;
    QPushButton *m_btnSubcomment = nullptr;
    QWidget *m_replyList = nullptr;
    QVBoxLayout *m_replyLayout = nullptr;
    ReplyCommentCell *m_replyInput = nullptr;
    QList<SubCommentCell *> m_replyCells;
    bool m_wasExpanded = false;
};
