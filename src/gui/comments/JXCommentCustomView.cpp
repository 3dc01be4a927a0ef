/*
 * Builds and runs a comment entry bar that validates a text and hands it to its delegate.
 * setupLayout creates the widgets, so it has to run before prepareForHeader, setPosting or a
 * paint, which use them unchecked. Return and the button both lead to submit, while the ways of
 * closing meet in pressBack; both report through the same delegate method, with a text or with
 * nullopt. The bar does not mark itself as posting: setPosting is called from outside, and
 * m_posting then holds back submit and the button until it is cleared.
 */
#include "gui/comments/JXCommentCustomView.h"

#include "gui/comments/JXCommentAvatarView.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXCommentViews.h"
#include "gui/comments/JXTextBudget.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceProfile.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

JXCommentCustomView::JXCommentCustomView(const AppSeams &seams, QWidget *parent)
    : JXBaseView(parent)
    , m_seams(seams)
{
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void JXCommentCustomView::setupLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(kTitleHeight);
    auto *title = new QHBoxLayout(m_titleBar);
    title->setContentsMargins(6, 0, 6, 0);
    // A drawn arrow: the font may have no such character.
    m_btnBack = new QPushButton(m_titleBar);
    m_btnBack->setIcon(QIcon(JXImage::named(QStringLiteral("btn_back_white.png"), QSize(22, 22))));
    m_btnBack->setIconSize(QSize(22, 22));
    m_btnBack->setAccessibleName(JXLocalizedString(QStringLiteral("Back")));
    m_btnBack->setFlat(true);
    m_btnBack->setFixedSize(36, 36);
    m_btnBack->setCursor(Qt::PointingHandCursor);
    JXStyleSheet::setLook(m_btnBack, "borderless");
    connect(m_btnBack, &QPushButton::clicked, this, &JXCommentCustomView::pressBack);
    m_lbTitle = new QLabel(m_titleBar);
    m_lbTitle->setTextFormat(Qt::PlainText);
    m_lbTitle->setAlignment(Qt::AlignCenter);
    m_lbTitle->setFont(JXFontFormat::boldFontWithSize(15));
    JXStyleSheet::setLook(m_lbTitle, "whiteText");
    title->addWidget(m_btnBack);
    title->addWidget(m_lbTitle, 1);
    // As wide as the back button on the other side, so that the title is centred on the bar and
    // not on the space right of the button.
    title->addSpacing(36);
    column->addWidget(m_titleBar);

    // The bar is the list's delegate: a tap on a listed comment comes back through
    // didSelectedComment.
    m_controller = new CommentController(m_seams.images, this);
    m_controller->setDelegate(this);
    column->addWidget(m_controller, 1);

    m_viewContentAll = new QWidget(this);
    m_viewContentAll->setFixedHeight(kPanelHeight);
    auto *panel = new QHBoxLayout(m_viewContentAll);
    panel->setContentsMargins(10, 8, 10, 8);
    panel->setSpacing(8);
    m_imageAvatarUser = new JXCommentAvatarView(m_seams.images, 32, m_viewContentAll);
    m_commentTextField = new QLineEdit(m_viewContentAll);
    m_commentTextField->setMinimumHeight(36);
    JXStyleSheet::setLook(m_commentTextField, "commentLine");
    m_commentTextField->installEventFilter(this);
    // The box stops at the size a post may have; a paste of millions costs that much.
    auto *budget = new JXTextBudget(
        JXCommentText::kMaxEncodedBytes,
        [this] {
            // The toast's distance is capped at half the bar's height, so it stays inside a low
            // bar: a height of 400 gives 200, a height of 900 gives 300.
            JXPopUpInfo::popInfoViewWithTextOnView(
                JXLocalizedString(JXCommentText::kTooLargeMessage), this,
                qMin<double>(kToastDistance, height() / 2.0));
        },
        this);
    budget->watch(m_commentTextField);
    // textEdited reports the user's edits but not setText, so code that sets the text itself has
    // to call showButtonPost afterwards.
    connect(m_commentTextField, &QLineEdit::textEdited, this, &JXCommentCustomView::showButtonPost);
    connect(m_commentTextField, &QLineEdit::returnPressed, this, &JXCommentCustomView::submit);
    m_buttonPost = new QPushButton(m_viewContentAll);
    m_buttonPost->setMinimumHeight(36);
    m_buttonPost->setCursor(Qt::PointingHandCursor);
    connect(m_buttonPost, &QPushButton::clicked, this, &JXCommentCustomView::submit);
    // The app's mark: the flat back arrow, the white field and the button's fill
    // barely change with the focus.
    for (QWidget *control :
         std::initializer_list<QWidget *> { m_btnBack, m_commentTextField, m_buttonPost })
        KeyboardFocus::markFocus(control);
    panel->addWidget(m_imageAvatarUser);
    panel->addWidget(m_commentTextField, 1);
    panel->addWidget(m_buttonPost);
    column->addWidget(m_viewContentAll);
}

// Hands the user's avatar and the stored comments to the widgets as they are now; a list set later
// with setListComment shows after another call.
void JXCommentCustomView::prepareForHeader()
{
    m_lbTitle->setText(JXLocalizedString(QStringLiteral("Comments")));
    m_commentTextField->setPlaceholderText(JXLocalizedString(QStringLiteral("Write a comment...")));
    m_buttonPost->setText(JXLocalizedString(QStringLiteral("Post")));
    JXUserObject &user = m_seams.user;
    m_imageAvatarUser->setAvatar(user.getAvatar(), user.getNameOfUser());
    m_controller->setListItem(m_listComment);
}

// Counts the text as submit would send it, so blanks around it do not help to reach the minimum. A
// post under way keeps the button off whatever the length.
void JXCommentCustomView::showButtonPost()
{
    const bool enabled = !m_posting
        && JXCommentText::characterCount(JXCommentText::trimmed(m_commentTextField->text()))
            >= JXCommentText::kMinLength;
    m_buttonPost->setEnabled(enabled);
    JXStyleSheet::setLook(m_buttonPost, enabled ? "replyPost" : "replyPostOff");
}

void JXCommentCustomView::setTitleAndListHidden(bool hidden)
{
    m_titleBar->setHidden(hidden);
    m_controller->setHidden(hidden);
}

void JXCommentCustomView::setPosting(bool posting)
{
    // Set before showButtonPost, which reads it. The field is made read-only and not disabled,
    // since a disabled widget loses the focus.
    m_posting = posting;
    m_commentTextField->setReadOnly(posting);
    showButtonPost();
    // Back to typing, unless an alert (a refused post) took the keys meanwhile: it
    // gives them back to the field when it closes.
    if (!posting && !KeyboardFocus::isCovered(m_commentTextField))
        m_commentTextField->setFocus();
}

// Return in the field arrives here even while the button is disabled, so the posting state and the
// length are checked again. A refused text stays in the field.
bool JXCommentCustomView::submit()
{
    if (m_posting)
        return false;
    const QString text = JXCommentText::trimmed(m_commentTextField->text());
    if (const std::optional<QString> error = JXCommentText::lengthError(text)) {
        JXPopUpInfo::popInfoViewWithTextOnView(JXLocalizedString(*error), this,
                                               qMin<double>(kToastDistance, height() / 2.0));
        return false;
    }
    // Tracked once the text has passed the checks, so refused attempts are not counted as posts.
    m_seams.tracker.trackEventWithView(QStringLiteral("Comment-Custom-View"),
                                       QStringLiteral("Comment"), QStringLiteral("post-comment"));
    m_seams.facebook.trackEventRateWithContentType(
        QStringLiteral("Comment"), QStringLiteral("Commet-View"), QStringLiteral("0"));
    // The field is neither cleared nor locked here; that is left to the delegate, and no member is
    // read after this call.
    if (m_delegate)
        m_delegate->didPressPostCommentWithComment(text);
    return true;
}

// nullopt tells the delegate that the user closed the bar, which differs from a text.
void JXCommentCustomView::pressBack()
{
    if (m_delegate)
        m_delegate->didPressPostCommentWithComment(std::nullopt);
}

// Answers true in each case: the bar takes the back step itself, by closing.
bool JXCommentCustomView::goBack()
{
    pressBack();
    return true;
}

// Which comment was tapped makes no difference; a tap on the list closes the bar.
void JXCommentCustomView::didSelectedComment(JXCommentObject *comment)
{
    Q_UNUSED(comment)
    pressBack();
}

// The filter sees the field's events before the field does, so a back key closes the bar instead
// of being used up by the text editing.
bool JXCommentCustomView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_commentTextField && JXCommentViews::isBackEvent(event)) {
        pressBack();
        return true;
    }
    return JXBaseView::eventFilter(watched, event);
}

// Covers back events that reach the bar itself, such as those its children leave unhandled.
bool JXCommentCustomView::event(QEvent *event)
{
    if (JXCommentViews::isBackEvent(event)) {
        pressBack();
        return true;
    }
    return JXBaseView::event(event);
}

void JXCommentCustomView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
    // A hidden title bar keeps its last geometry, so without this check its strip would still be
    // painted.
    if (m_titleBar->isVisible())
        painter.fillRect(m_titleBar->geometry(), JXColor::selectionColor());
    painter.fillRect(m_viewContentAll->geometry(), JXColor::selectionColor());
}
