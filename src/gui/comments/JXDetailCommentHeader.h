#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/ground/JXBaseView.h"

class JXCommentAvatarView;
class QLabel;
class QPushButton;

class JXDetailCommentDelegate
{
public:
    virtual ~JXDetailCommentDelegate() = default;
    virtual void didClickComment() = 0;
};

// The head of the film's comment list: "Comment (n)" and a field-like button that
// opens the comment bar (after the login check), pressed, or typed on: what is
// typed from then on goes into the bar's field.
class JXDetailCommentHeader : public JXBaseView
{
    Q_OBJECT
public:
    explicit JXDetailCommentHeader(const AppSeams &seams, QWidget *parent = nullptr);
    void setupLayout() override;

    void prepareForHeader();
    // "Comment (n)".
    void setTotalComment(int total);
    void pressButtonComment();

    JXDetailCommentDelegate *delegate() const { return m_delegate; }
    void setDelegate(JXDetailCommentDelegate *delegate) { m_delegate = delegate; }
    QLabel *labelComment() const { return m_labelComment; }
    QPushButton *buttonComment() const { return m_buttonComment; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppSeams m_seams;
    JXDetailCommentDelegate *m_delegate = nullptr;
    QLabel *m_labelComment = nullptr;
    QPushButton *m_buttonComment = nullptr;
    JXCommentAvatarView *m_imageAvatarUser = nullptr;
    bool m_forwarding = false; // a typed letter sent again, for the bar
};
