#pragma once

#include "gui/comments/JXRateView.h"

#include "core/api/JXCommentObject.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/BaseViewController.h"

#include <QPointer>

class CommentController;
class JXCommentAvatarView;
class JXQWActivityView;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Shell;

// The "Rate and Comment" screen: the stars set to the chosen count with its text,
// "Comment by <name>", a comment box, a Facebook check box, "Close" and "Post",
// and the film's comments under them. Post sends the rating (unless the service
// already confirmed this count) and the trimmed comment; the screen closes once
// the comment went through and stays with the text when it did not. Close sends
// the rating alone. A confirmed rating is announced with
// "JX_NOTIFICATION_POST_COMMENT" ({"id_film", "numberOfStar"}); a posted comment
// is announced the same way (with "numberOfStar" only once one was confirmed).
class JXCommendViewController : public BaseViewController, public JXRateDelegate
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 360;
    static constexpr int kStatusFadeMs = 260;
    static constexpr int kFocusDelayMs = 100;

    explicit JXCommendViewController(const AppSeams &seams, QWidget *parent = nullptr);

    // Set by the opener before the screen shows.
    int numberOfStar() const { return m_numberOfStar; }
    void setNumberOfStar(int stars) { m_numberOfStar = qBound(0, stars, 5); }
    QString filmId() const { return m_filmId; }
    void setFilmId(const QString &filmId) { m_filmId = filmId; }
    const RecordList<JXCommentObject> &listComments() const { return m_listComments; }
    void setListComments(const RecordList<JXCommentObject> &comments) { m_listComments = comments; }

    // Opens the screen over the host screen: it slides up from the bottom, or on
    // the tablet opens in the centred popover when one is open.
    void presentOver(QWidget *host);

    void didRateStar(int stars) override;
    void pressPost();
    void pressClose();
    void pressPostFacebook();
    bool isPostRate() const { return m_confirmedStar > 0; }
    bool isPosting() const { return m_posting; }
    bool isClosing() const { return m_closing; }

    JXRateView *rateView() const { return m_rateView; }
    QPlainTextEdit *textViewComment() const { return m_textViewComment; }
    QLabel *statusComment() const { return m_statusComment; }
    // "Comment by" and the user's name, cut with an ellipsis where it does not fit.
    QLabel *nameUser() const { return m_nameUser; }
    QString byline() const { return m_byline; }
    QPushButton *buttonClose() const { return m_buttonClose; }
    QPushButton *buttonPost() const { return m_buttonPost; }
    QPushButton *buttonCheckFacebook() const { return m_buttonCheckFacebook; }
    CommentController *commentController() const { return m_commentController; }
    QWidget *viewContentAll() const { return m_viewContentAll; }

    // The notice's object.
    static QVariantMap notice(const QString &filmId, int stars);

protected:
    void viewDidLoad() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sendRate(int stars);
    void trackEvent(const QString &label);
    void setPosting(bool posting);
    void dismissViewController();
    void layoutPanel();
    void elideByline();

    AppSeams m_seams;
    Shell &m_shell;
    int m_numberOfStar = 0;
    int m_confirmedStar = 0;
    QString m_filmId;
    QString m_byline;
    RecordList<JXCommentObject> m_listComments;
    bool m_posting = false;
    bool m_closing = false;
    bool m_inPopover = false;

    QWidget *m_viewContentAll = nullptr;
    JXRateView *m_rateView = nullptr;
    QLabel *m_statusComment = nullptr;
    JXCommentAvatarView *m_avatarUser = nullptr;
    QLabel *m_nameUser = nullptr;
    QPlainTextEdit *m_textViewComment = nullptr;
    QPushButton *m_buttonCheckFacebook = nullptr;
    QPushButton *m_buttonClose = nullptr;
    QPushButton *m_buttonPost = nullptr;
    CommentController *m_commentController = nullptr;
    QPointer<JXQWActivityView> m_jxQWActivityView;
};
