#pragma once

#include "core/api/JXCommentObject.h"

#include <QJsonObject>
#include <QWidget>

class JXCommentAvatarView;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The first row of an open reply list: a field for a reply to the comment named
// by the reply-input item ("ownerId", "filmId") and its post button.
class ReplyCommentCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    explicit ReplyCommentCell(QWidget *parent = nullptr);
    void configCell(const QJsonObject &item);
    const QJsonObject &ownerItem() const { return m_ownerItem; }

    // Validates the trimmed text (an alert names a length error) and sends it as
    // a reply. The field empties once the service took it; a refusal or a failure
    // shows why and keeps the text.
    void clickPost();
    bool isPosting() const { return m_posting; }

    QLineEdit *textComment() const { return m_textComment; }
    QPushButton *buttonPost() const { return m_buttonPost; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setPosting(bool posting);

    QJsonObject m_ownerItem;
    QLineEdit *m_textComment = nullptr;
    QPushButton *m_buttonPost = nullptr;
    bool m_posting = false;
};

// A reply under a comment: author, time and text, read only.
class SubCommentCell : public QWidget
{
    Q_OBJECT
public:
    explicit SubCommentCell(QWidget *parent = nullptr);
    void configCell(const std::shared_ptr<JXCommentObject> &comment);
    const std::shared_ptr<JXCommentObject> &commentObject() const { return m_commentObject; }
    QLabel *labelCommend() const { return m_labelCommend; }
    QLabel *labelName() const { return m_labelName; }

    void setBottomLineHidden(bool hidden)
    {
        m_bottomLine = !hidden;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<JXCommentObject> m_commentObject;
    JXCommentAvatarView *m_imageAvatar = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelDate = nullptr;
    QLabel *m_labelCommend = nullptr;
    QLabel *m_labelLiked = nullptr;
    bool m_bottomLine = true;
};

// The reply list under an open comment: the reply field, then the replies a page
// at a time, as the comments come: a comment with thousands of replies builds the
// rows of one page, and "See more" under them adds the next.
class JXCommentReplyPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit JXCommentReplyPanel(QWidget *parent = nullptr);
    // Fills the list from the comment's replies as loaded. The same comment again
    // keeps the pages shown, and a list shown to its end shows the new replies too.
    void setComment(const std::shared_ptr<JXCommentObject> &comment);
    const std::shared_ptr<JXCommentObject> &comment() const { return m_comment; }
    ReplyCommentCell *replyInput() const { return m_replyInput; }
    QList<SubCommentCell *> replyCells() const { return m_replyCells; }
    // The replies not shown yet, and the button that shows the next page of them.
    int hiddenReplies() const { return int(m_replies.size()) - int(m_replyCells.size()); }
    QPushButton *buttonMore() const { return m_buttonMore; }
    void showMoreReplies();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showReplies(int count);
    void updateMoreButton();

    std::shared_ptr<JXCommentObject> m_comment;
    QVBoxLayout *m_layout = nullptr;
    ReplyCommentCell *m_replyInput = nullptr;
    QPushButton *m_buttonMore = nullptr;
    QList<std::shared_ptr<JXCommentObject>> m_replies; // every reply, oldest first
    QList<SubCommentCell *> m_replyCells; // the rows of the shown ones
};
