#include "gui/comments/JXDetailCommentHeader.h"

#include "gui/comments/JXCommentAvatarView.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXTextBudget.h"

#include "core/account/JXUserObject.h"
#include "core/base/LocalizationSystem.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

JXDetailCommentHeader::JXDetailCommentHeader(const AppSeams &seams, QWidget *parent)
    : JXBaseView(parent)
    , m_seams(seams)
{
}

void JXDetailCommentHeader::setupLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 8);
    column->setSpacing(8);
    m_labelComment = new QLabel(this);
    m_labelComment->setTextFormat(Qt::PlainText);
    m_labelComment->setFont(JXFontFormat::bodyBoldFont());
    JXStyleSheet::setLook(m_labelComment, "whiteText");
    column->addWidget(m_labelComment);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_imageAvatarUser = new JXCommentAvatarView(m_seams.images, 30, this);
    m_buttonComment = new QPushButton(this);
    m_buttonComment->setCursor(Qt::PointingHandCursor);
    m_buttonComment->setMinimumHeight(34);
    KeyboardFocus::enable(m_buttonComment); // the app's mark when Tab reaches it
    JXStyleSheet::setLook(m_buttonComment, "commentPrompt");
    connect(m_buttonComment, &QPushButton::clicked, this,
            &JXDetailCommentHeader::pressButtonComment);
    m_buttonComment->installEventFilter(this);
    row->addWidget(m_imageAvatarUser);
    row->addWidget(m_buttonComment, 1);
    column->addLayout(row);
}

void JXDetailCommentHeader::prepareForHeader()
{
    m_buttonComment->setText(JXLocalizedString(QStringLiteral("Write a comment...")));
    JXUserObject &user = m_seams.user;
    m_imageAvatarUser->setAvatar(user.checkIsLogin() ? user.getAvatar() : QString(),
                                 user.checkIsLogin() ? user.getNameOfUser() : QString());
}

void JXDetailCommentHeader::setTotalComment(int total)
{
    m_labelComment->setText(
        QStringLiteral("%1 (%2)").arg(JXLocalizedString(QStringLiteral("Comment"))).arg(total));
}

void JXDetailCommentHeader::pressButtonComment()
{
    if (!m_seams.user.checkIsLogin()) {
        JXCommentText::showLoginAlert(m_seams.navigator, QStringLiteral("You are not login"),
                                      QStringLiteral("Please login to post comment"));
        return;
    }
    if (m_delegate)
        m_delegate->didClickComment();
}

bool JXDetailCommentHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_buttonComment || event->type() != QEvent::KeyPress || m_forwarding)
        return JXBaseView::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return JXBaseView::eventFilter(watched, event);
    // Space, Return and Enter press the prompt as they go down, not as a button
    // does (on the release, or after a pressed look): whatever follows them is
    // typed into the bar from the first key on.
    const int code = key->key();
    if (code == Qt::Key_Space || code == Qt::Key_Return || code == Qt::Key_Enter) {
        if (!key->isAutoRepeat())
            pressButtonComment();
        return true;
    }
    // The prompt reads as a field: a letter typed on it opens the bar and goes into
    // it, as the keys after it do.
    if (!JXTextBudget::isTyping(key->text()))
        return JXBaseView::eventFilter(watched, event);
    pressButtonComment();
    // Once more, for the bar's field: held from the press on when the bar comes.
    const std::unique_ptr<QEvent> again(key->clone());
    m_forwarding = true;
    QCoreApplication::sendEvent(m_buttonComment, again.get());
    m_forwarding = false;
    return true;
}

void JXDetailCommentHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
}
