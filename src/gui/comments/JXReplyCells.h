#pragma once

#include "core/api/JXCommentObject.h"
#include "gui/seams/AppSeams.h"

#include <QAbstractItemDelegate>
#include <QJsonObject>
#include <QWidget>

class JXAvatarPictures;
class JXReplyListView;
class QLineEdit;
class QPushButton;

// The first row of an open reply list: a field for a reply to the comment named
// by the reply-input item ("ownerId", "filmId") and its post button.
class ReplyCommentCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    explicit ReplyCommentCell(const AppSeams &seams, QWidget *parent = nullptr);
    void configCell(const QJsonObject &item);
    const QJsonObject &ownerItem() const { return m_ownerItem; }

    // Validates the trimmed text (an alert names a length error) and sends it as
    // a reply. The field empties once the service took it; a refusal or a failure
    // shows why and keeps the text.
    void clickPost();
    bool isPosting() const { return m_posting; }

    QLineEdit *textComment() const { return m_textComment; }
    QPushButton *buttonPost() const { return m_buttonPost; }

Q_SIGNALS:
    // The service took the reply and the field is empty again; keyed: sent with
    // the keyboard (Return in the field, or the focused button's key).
    void replySent(bool keyed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppSeams m_seams;
    void setPosting(bool posting);
    void post(bool keyed);

    QJsonObject m_ownerItem;
    QLineEdit *m_textComment = nullptr;
    QPushButton *m_buttonPost = nullptr;
    bool m_posting = false;
};

// A reply under a comment, painted: avatar, author, time, a heart (orange when the
// user liked it) and the text; read only. One instance paints and measures every row
// of a reply list.
class SubCommentCell : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    enum class Part { Avatar, Name, Date, Liked, Text };

    explicit SubCommentCell(ImageLoader &images, QObject *parent = nullptr);

    // What a part shows: the text, the name or the time.
    static QString partText(const JXCommentObject &reply, Part part);
    // The row's height at a width, and that of a reply of one line, which a row not in
    // view yet is taken to be.
    int rowHeight(const JXCommentObject &reply, int width) const;
    static int estimatedHeight();
    QRect partRect(const JXCommentObject &reply, const QRect &row, Part part) const;
    // bottomLine: the line under the row, which the list's last goes without.
    void paintReply(QPainter *painter, const QRect &row, const JXCommentObject &reply,
                    bool bottomLine) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    // A picture arrived; the rows paint again.
    void avatarArrived();

private:
    JXAvatarPictures *m_pictures = nullptr;
};

// The reply list under an open comment: the reply field, the replies a page at a
// time as rows of one painted list, and "See more" under them, which shows the next
// page. A press costs the rows it adds, however many are shown already.
class JXCommentReplyPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kMoreHeight = 32;
    static constexpr int kBottomMargin = 6;

    explicit JXCommentReplyPanel(const AppSeams &seams, QWidget *parent = nullptr);
    // Fills the list from the comment's replies as loaded. The same comment again
    // keeps the pages shown, and a list shown to its end shows the new replies too.
    void setComment(const std::shared_ptr<JXCommentObject> &comment);
    const std::shared_ptr<JXCommentObject> &comment() const { return m_comment; }
    ReplyCommentCell *replyInput() const { return m_replyInput; }
    // The shown replies.
    JXReplyListView *replyList() const { return m_replyList; }
    int shownReplies() const;
    // The replies not shown yet, and the button that shows the next page of them.
    int hiddenReplies() const;
    QPushButton *buttonMore() const { return m_buttonMore; }
    void showMoreReplies();

    // The panel's height at a width.
    int heightAt(int width);
    // Measures the replies in sight.
    void measureInView();

Q_SIGNALS:
    // What the panel holds changed height.
    void heightChanged();
    // Its reply box sent a reply (see ReplyCommentCell::replySent).
    void replySent(bool keyed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMoreButton();
    void placeRows();

    std::shared_ptr<JXCommentObject> m_comment;
    ReplyCommentCell *m_replyInput = nullptr;
    JXReplyListView *m_replyList = nullptr;
    QPushButton *m_buttonMore = nullptr;
};
