#pragma once

#include "gui/comments/CommentController.h"

#include "gui/seams/AppSeams.h"
#include "gui/ui/ground/BackTarget.h"
#include "gui/ui/ground/JXBaseView.h"

#include <optional>

class JXCommentAvatarView;
class QLabel;
class QLineEdit;
class QPushButton;

// The host of a comment bar: a text (trimmed and of a valid length) to post on
// the host's film, or nothing when the user closed the bar.
class JXCommentCustomViewDelegate
{
public:
    virtual ~JXCommentCustomViewDelegate() = default;
    virtual void didPressPostCommentWithComment(const std::optional<QString> &comment) = 0;
};

// The comment entry bar: a title with a back button, an optional list of the
// film's comments, and a panel with the user's avatar, a one-line field and
// "Post". It checks nothing with the service: a valid text goes to the delegate,
// which posts it and closes the bar (or calls setPosting(false) to let the user
// try again with the text kept). Escape, Alt+Left and the mouse's back button
// close it, as does a tap on a listed comment.
class JXCommentCustomView : public JXBaseView, public CommentControllerDelegate, public BackTarget
{
    Q_OBJECT
public:
    static constexpr int kPanelHeight = 56;
    static constexpr int kTitleHeight = 44;
    static constexpr int kToastDistance = 300;

    explicit JXCommentCustomView(const AppSeams &seams, QWidget *parent = nullptr);
    void setupLayout() override;

    // Set before prepareForHeader; the bar keeps its own copy.
    void setListComment(const RecordList<JXCommentObject> &comments) { m_listComment = comments; }
    const RecordList<JXCommentObject> &listComment() const { return m_listComment; }
    JXCommentCustomViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(JXCommentCustomViewDelegate *delegate) { m_delegate = delegate; }

    // Titles, placeholder and the list.
    void prepareForHeader();
    // Enables "Post" when the trimmed text has at least 3 characters.
    void showButtonPost();
    // The player shows the panel alone.
    void setTitleAndListHidden(bool hidden);
    // While a post is under way the field and the button wait.
    void setPosting(bool posting);
    bool isPosting() const { return m_posting; }

    // Return and "Post": validates the trimmed text (a toast names a length
    // error) and hands it to the delegate. True when handed over.
    bool submit();
    void pressBack();
    bool goBack() override;
    void didSelectedComment(JXCommentObject *comment) override;

    QLineEdit *commentTextField() const { return m_commentTextField; }
    QPushButton *buttonPost() const { return m_buttonPost; }
    QPushButton *btnBack() const { return m_btnBack; }
    QLabel *lbTitle() const { return m_lbTitle; }
    CommentController *controller() const { return m_controller; }
    QWidget *viewContentAll() const { return m_viewContentAll; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppSeams m_seams;
    RecordList<JXCommentObject> m_listComment;
    JXCommentCustomViewDelegate *m_delegate = nullptr;
    QWidget *m_titleBar = nullptr;
    QPushButton *m_btnBack = nullptr;
    QLabel *m_lbTitle = nullptr;
    CommentController *m_controller = nullptr;
    QWidget *m_viewContentAll = nullptr;
    JXCommentAvatarView *m_imageAvatarUser = nullptr;
    QLineEdit *m_commentTextField = nullptr;
    QPushButton *m_buttonPost = nullptr;
    bool m_posting = false;
};
