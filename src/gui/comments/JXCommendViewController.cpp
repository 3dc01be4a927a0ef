/*
 * Runs the card on which a film is rated and commented, from its slide or popover in to its way
 * out. presentOver builds the contents and shows them; star taps only change the rating held here,
 * and Post or Close sends it. Post also sends the text and keeps the card open until that
 * succeeds. Requests can be answered after the card is gone, so their callbacks carry their own
 * film id and notification centre and reach the card through a guarded pointer. m_posting and
 * m_closing keep a second press from starting either course again.
 */
#include "gui/comments/JXCommendViewController.h"

#include "gui/comments/CommentController.h"
#include "gui/comments/JXCommentAvatarView.h"
#include "gui/comments/JXCommentPosting.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXCommentViews.h"
#include "gui/comments/JXTextBudget.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/base/AlertPresenter.h"
#include "core/base/Clock.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationCenter.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "core/device/Reachability.h"
#include "gui/ui/ground/JXLayoutHelper.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/overlays/JXQWActivityView.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFacebookCheckSide = 18;

} // namespace

JXCommendViewController::JXCommendViewController(const AppSeams &seams, QWidget *parent)
    : BaseViewController(parent)
    , m_seams(seams)
    , m_shell(seams.shell)
{
    // The screen itself can hold the keyboard focus, so keys reach event() even when no control on
    // the card has it.
    setFocusPolicy(Qt::StrongFocus);
}

// Without a rating the star key is left out altogether: 0 stars gives only the film id, 4 stars
// adds the text "4". Receivers must expect the key to be absent.
QVariantMap JXCommendViewController::notice(const QString &filmId, int stars)
{
    QVariantMap object { { QStringLiteral("id_film"), filmId } };
    if (stars > 0)
        object.insert(QStringLiteral("numberOfStar"), QString::number(stars));
    return object;
}

void JXCommendViewController::viewDidLoad()
{
    m_viewContentAll = new QWidget(this);
    auto *column = new QVBoxLayout(m_viewContentAll);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(8);

    m_rateView = JXBaseView::drawJXView<JXRateView>(m_seams, m_viewContentAll);
    m_rateView->setFixedHeight(40);
    // The stars show the rating already held when the view is loaded.
    m_rateView->setRateStar(m_numberOfStar);
    m_rateView->setDelegate(this);
    column->addWidget(m_rateView);
    m_statusComment = new QLabel(m_viewContentAll);
    m_statusComment->setTextFormat(Qt::PlainText);
    m_statusComment->setAlignment(Qt::AlignCenter);
    m_statusComment->setFont(JXFontFormat::bodyBoldFont());
    JXStyleSheet::setLook(m_statusComment, "orangeText");
    column->addWidget(m_statusComment);

    auto *byline = new QHBoxLayout;
    m_avatarUser = new JXCommentAvatarView(m_seams.images, 30, m_viewContentAll);
    m_nameUser = new QLabel(m_viewContentAll);
    // The line contains the user's name; a label left to detect the format could take markup in it
    // as rich text.
    m_nameUser->setTextFormat(Qt::PlainText);
    // A long name ends with an ellipsis in the room there is; the label never asks
    // for the width of the whole line.
    m_nameUser->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Showing and resizing the label are the moments when its text must be cut anew; eventFilter
    // waits for them.
    m_nameUser->installEventFilter(this);
    JXStyleSheet::setLook(m_nameUser, "whiteText");
    m_nameUser->setFont(JXFontFormat::smallFont());
    byline->addWidget(m_avatarUser);
    byline->addWidget(m_nameUser, 1);
    column->addLayout(byline);

    auto *box = new JXBudgetTextEdit(m_viewContentAll);
    m_textViewComment = box;
    // The box stops at the size a post may have; a paste of millions costs that much.
    auto *budget = new JXTextBudget(
        JXCommentText::kMaxEncodedBytes,
        [this] {
            JXPopUpInfo::popInfoViewInsideView(JXLocalizedString(JXCommentText::kTooLargeMessage),
                                               this, JXPopUpInfo::kPhoneDistance);
        },
        this);
    budget->watch(box);
    m_textViewComment->setFixedHeight(DeviceHelper::isDeviceIPad() ? 120 : 84);
    // Otherwise Tab would be typed into the comment and the keyboard could not move on to the
    // buttons.
    m_textViewComment->setTabChangesFocus(true);
    JXStyleSheet::setLook(m_textViewComment, "commentBox");
    // The box sees its keys before this screen does, so the back keys must be caught at the box.
    m_textViewComment->installEventFilter(this);
    column->addWidget(m_textViewComment);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_buttonCheckFacebook = new QPushButton(QStringLiteral("Facebook"), m_viewContentAll);
    m_buttonCheckFacebook->setCheckable(true);
    m_buttonCheckFacebook->setFlat(true);
    m_buttonCheckFacebook->setCursor(Qt::PointingHandCursor);
    JXStyleSheet::setLook(m_buttonCheckFacebook, "checkText");
    connect(m_buttonCheckFacebook, &QPushButton::clicked, this, [this] {
        // A checkable button has already flipped itself when clicked arrives. This undoes that
        // flip and pressPostFacebook makes it again: off, on, off, on. Without this line a click
        // would leave the box as it was.
        m_buttonCheckFacebook->setChecked(!m_buttonCheckFacebook->isChecked());
        pressPostFacebook();
    });
    // A drawn box before the word, ticked when checked: it reads as a check box.
    const auto showCheck = [this](bool checked) {
        m_buttonCheckFacebook->setIcon(
            QIcon(JXImage::named(checked ? QStringLiteral("btn_library_select.png")
                                         : QStringLiteral("btn_library_unselect.png"),
                                 QSize(kFacebookCheckSide, kFacebookCheckSide))));
    };
    m_buttonCheckFacebook->setIconSize(QSize(kFacebookCheckSide, kFacebookCheckSide));
    // Following toggled rather than clicked keeps the icon right for changes made in code as well.
    connect(m_buttonCheckFacebook, &QPushButton::toggled, this, showCheck);
    // toggled is not emitted for the state the button starts in, so the first icon is set by hand.
    showCheck(false);
    m_buttonClose = new QPushButton(m_viewContentAll);
    m_buttonClose->setCursor(Qt::PointingHandCursor);
    JXStyleSheet::setLook(m_buttonClose, "commentClose");
    connect(m_buttonClose, &QPushButton::clicked, this, &JXCommendViewController::pressClose);
    m_buttonPost = new QPushButton(m_viewContentAll);
    m_buttonPost->setCursor(Qt::PointingHandCursor);
    JXStyleSheet::setLook(m_buttonPost, "commentPost");
    connect(m_buttonPost, &QPushButton::clicked, this, &JXCommendViewController::pressPost);
    // The app's mark on each: their own looks barely change with the focus.
    for (QWidget *control : std::initializer_list<QWidget *> {
             m_textViewComment, m_buttonCheckFacebook, m_buttonClose, m_buttonPost })
        KeyboardFocus::markFocus(control);
    buttons->addWidget(m_buttonCheckFacebook, 1);
    buttons->addWidget(m_buttonClose);
    buttons->addWidget(m_buttonPost);
    column->addLayout(buttons);

    m_commentController = new CommentController(m_seams.images, m_viewContentAll);
    // Comments handed over before the view existed were kept in m_listComments and are shown now.
    m_commentController->setListItem(m_listComments);
    column->addWidget(m_commentController, 1);

    JXUserObject &user = m_seams.user;
    m_avatarUser->setAvatar(user.getAvatar(), user.getNameOfUser());
    // The placeholder is replaced after translation, so a language may put the name anywhere in
    // the line.
    m_byline = JXLocalizedString(QStringLiteral("Comment by %@"))
                   .replace(QLatin1String("%@"), user.getNameOfUser());
    // The visible line may be cut, so the tooltip and the accessible name carry it whole.
    m_nameUser->setToolTip(m_byline);
    m_nameUser->setAccessibleName(m_byline);
    elideByline();
    m_statusComment->setText(JXCommentText::starText(m_numberOfStar));
    m_buttonClose->setText(JXLocalizedString(QStringLiteral("Close")));
    m_buttonPost->setText(JXLocalizedString(QStringLiteral("Post")));
    layoutPanel();

    QPointer<JXCommendViewController> self(this);
    // By the time this fires the card may be gone or hidden, hence both tests before the box takes
    // the focus.
    m_seams.clock.singleShot(kFocusDelayMs, this, [self] {
        if (self && self->m_textViewComment->isVisible())
            self->m_textViewComment->setFocus();
    });
}

void JXCommendViewController::elideByline()
{
    // Until it is laid out the label has no width of its own to cut to.
    if (!m_nameUser->isVisible()) {
        // The whole line stands in until the Show event comes through eventFilter and it is cut to
        // size.
        m_nameUser->setText(m_byline);
        return;
    }
    // Cut from m_byline, not from the label's current text, so a wider label gets back what was
    // cut before.
    m_nameUser->setText(
        m_nameUser->fontMetrics().elidedText(m_byline, Qt::ElideRight, m_nameUser->width()));
}

void JXCommendViewController::layoutPanel()
{
    // A resize can come before viewDidLoad has made the contents.
    if (!m_viewContentAll)
        return;
    // A card: the full width on phones, a centred column on the tablet.
    const int width
        = DeviceHelper::isDeviceIPad() && !m_inPopover ? qMin(600, this->width()) : this->width();
    // On a tablet 1024 wide the column is 600 wide and starts at (1024 - 600) / 2 = 212. On phones
    // and in the popover the width is the full one and the start is 0.
    m_viewContentAll->setGeometry((this->width() - width) / 2, 0, width, height());
}

void JXCommendViewController::resizeEvent(QResizeEvent *event)
{
    BaseViewController::resizeEvent(event);
    layoutPanel();
}

void JXCommendViewController::paintEvent(QPaintEvent *)
{
    // The whole area, also beside the tablet's centred column: the film page under
    // the screen never shows through.
    QPainter(this).fillRect(rect(), JXColor::backgroundColor());
}

void JXCommendViewController::presentOver(QWidget *host)
{
    // The contents must exist before either way of showing them, as both resize the card and lay
    // it out.
    loadViewIfNeeded();
    // Tab stays on the card, and the back keys do what Close does: the rating goes.
    LayerStack::open(this, [this] { pressClose(); });
    JXCustomPopoverViewController &popover = m_seams.popover;
    // A tablet without a popover to present in falls through to the slide that phones use.
    if (DeviceHelper::isDeviceIPad() && popover.popNavigationController()) {
        // Set before presenting, because layoutPanel then drops the 600 limit;
        // dismissViewController later reads it to choose the matching way out.
        m_inPopover = true;
        popover.presentViewController(this, 1, true, [] {});
        return;
    }
    // The card covers the page to the window's foot: the tab bar would lie over its
    // list and take Tab's stops there.
    m_shell.setTabBarHidden(true);
    // Changing the parent hides a widget, so show() has to come after it.
    setParent(host);
    // Starts just below the host's lower edge, at the point where the slide begins, so the card
    // does not flash in its final place.
    setGeometry(0, host->height(), host->width(), host->height());
    show();
    raise();
    auto *slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(kSlideMs);
    slide->setStartValue(QPoint(0, host->height()));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> target(host);
    connect(slide, &QPropertyAnimation::finished, this, [this, target] {
        if (target)
            JXLayoutHelper::alightTopBotLeftRight(this, target);
    });
    // The animation deletes itself when it ends; nobody keeps a pointer to it.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void JXCommendViewController::didRateStar(int stars)
{
    // Values outside the scale are pulled in: 0 becomes 1 and 7 becomes 5. Nothing is sent yet, so
    // the user can change the rating freely until Post or Close.
    m_numberOfStar = qBound(1, stars, 5);
    m_statusComment->setText(JXCommentText::starText(m_numberOfStar));
    JXFade::fade(m_statusComment, 0.0, 1.0, kStatusFadeMs);
    m_rateView->setUserInteractionEnabled(true);
}

// The label goes to the first tracker only, the star count to the second only.
void JXCommendViewController::trackEvent(const QString &label)
{
    m_seams.tracker.trackEventWithView(QStringLiteral("Commet-View"), QStringLiteral("Comment"),
                                       label);
    m_seams.facebook.trackEventRateWithContentType(
        QStringLiteral("Comment"), QStringLiteral("Commet-View"), QString::number(m_numberOfStar));
}

void JXCommendViewController::sendRate(int stars)
{
    // Nothing goes out without a film, without a rating, or when the server already has this one.
    // After a confirmed 4, closing with 4 sends nothing and closing with 5 sends 5.
    if (m_filmId.isEmpty() || stars <= 0 || stars == m_confirmedStar)
        return;
    // pressClose has begun to dismiss the card before it calls this, so the answer may find it
    // deleted. The callback must use these copies and not the members; the notification centre is
    // held by reference and has to outlive the request.
    const QString filmId = m_filmId;
    QPointer<JXCommendViewController> self(this);
    NotificationCenter &notifications = m_seams.notifications;
    JXCommentPosting::postRate(
        m_seams, filmId, stars,
        [self, filmId, stars, &notifications](const JXCommentPosting::Outcome &outcome) {
            // m_confirmedStar stays as it was after a failure, so the next Post or Close tries the
            // same rating again.
            if (!outcome.sent)
                return;
            if (self)
                self->m_confirmedStar = stars;
            // Posted even if the card is gone, since other screens may show the rating.
            notifications.post(JXNotification::Comment, notice(filmId, stars));
        });
}

void JXCommendViewController::setPosting(bool posting)
{
    m_posting = posting;
    m_buttonPost->setEnabled(!posting);
    // Read-only, not cleared: the text survives a failed post, and it cannot change while it is
    // being sent.
    m_textViewComment->setReadOnly(posting);
    if (posting) {
        m_jxQWActivityView = JXBaseView::drawJXView<JXQWActivityView>(m_viewContentAll);
        m_jxQWActivityView->setGeometry(m_viewContentAll->rect());
        m_jxQWActivityView->raise();
        m_jxQWActivityView->show();
        m_jxQWActivityView->startJXQWActivityViewAtPosition(100);
    } else if (m_jxQWActivityView) {
        m_jxQWActivityView->stopJXQWActivityView();
    }
}

void JXCommendViewController::pressPost()
{
    // Also covers the time the card is sliding away, when a press could otherwise start a post.
    if (m_posting || m_closing)
        return;
    trackEvent(QStringLiteral("post-comment"));
    if (!JXNetworkHelper::detectInternet()) {
        // Offline neither the rating nor the text is sent; the card starts to leave before the
        // alert is shown.
        dismissViewController();
        JXCommentText::showOfflineAlert();
        return;
    }
    // The rating goes before the text is checked, so it is sent even when the comment is refused
    // for its length.
    sendRate(m_numberOfStar);
    const QString text = JXCommentText::trimmed(m_textViewComment->toPlainText());
    // The card stays open with the text as typed. Nothing has been locked yet, so nothing needs
    // unlocking on this way out.
    if (const std::optional<QString> error = JXCommentText::lengthError(text)) {
        AlertPresenter::show(QString(), JXLocalizedString(*error),
                             { JXLocalizedString(QStringLiteral("Dismiss")) });
        return;
    }
    // Locked before the request is made, so the answer finds the lock in place however soon it
    // comes.
    setPosting(true);
    const QString filmId = m_filmId;
    QPointer<JXCommendViewController> self(this);
    NotificationCenter &notifications = m_seams.notifications;
    JXCommentPosting::postComment(
        m_seams, filmId, text,
        [self, filmId, &notifications](const JXCommentPosting::Outcome &outcome) {
            // Unlocks after success and failure alike, before the outcome is looked at.
            if (self)
                self->setPosting(false);
            if (!outcome.sent)
                return; // the text stays for another try
            // The rating travels in a request of its own and may still be unanswered. Then this
            // notice carries the last confirmed value, or no star key at 0, and sendRate posts the
            // new one when its answer comes.
            notifications.post(JXNotification::Comment,
                               notice(filmId, self ? self->m_confirmedStar : 0));
            JXPopUpInfo::popInfoViewWithText(
                JXLocalizedString(QStringLiteral("Your comment had been sent")));
            if (self)
                self->dismissViewController();
        });
}

void JXCommendViewController::pressClose()
{
    if (m_closing)
        return;
    trackEvent(QStringLiteral("cancel-comment"));
    // The card leaves at once without waiting for the server. Sliding, it is deleted only when the
    // animation ends, so sendRate below can still read its members.
    dismissViewController();
    if (!JXNetworkHelper::detectInternet()) {
        // Shown whether or not a star was chosen, as the connection is tested before the rating.
        JXCommentText::showOfflineAlert();
        return;
    }
    sendRate(m_numberOfStar);
}

void JXCommendViewController::pressPostFacebook()
{
    // One flip per call; the icon follows through toggled.
    m_buttonCheckFacebook->setChecked(!m_buttonCheckFacebook->isChecked());
}

void JXCommendViewController::dismissViewController()
{
    // A key, a button and the answer to a post can each ask for this; the first one wins and the
    // rest return here.
    if (m_closing)
        return;
    m_closing = true;
    // Sliding away it takes no click and no key, and covers nothing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_inPopover) {
        // Nor does the dim under the card: the keyboard goes back to the page now,
        // not to wherever the window sends it once the card hides.
        JXCustomPopoverViewController &popover = m_seams.popover;
        if (QWidget *dim = popover.backgroundChildView())
            dim->setAttribute(Qt::WA_TransparentForMouseEvents);
        LayerStack::close(this);
        // The popover takes the card away itself, so neither the slide nor the deletion below
        // applies. The tab bar is left alone too, as this way in did not hide it.
        popover.dismissViewController(this, true, {});
        return;
    }
    // Matches the hiding in presentOver, which happens on the slide path only.
    m_shell.setTabBarHidden(false);
    LayerStack::close(this);
    QWidget *host = parentWidget();
    auto *slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(kSlideMs);
    // Starts from where the card is, so closing during the opening slide does not make it jump to
    // the top first.
    slide->setStartValue(pos());
    // Without a parent the card's own height is far enough to go.
    slide->setEndValue(QPoint(x(), host ? host->height() : height()));
    slide->setEasingCurve(QEasingCurve::InCubic);
    connect(slide, &QPropertyAnimation::finished, this, [this] {
        hide();
        // The card deletes itself here, so whoever keeps a pointer to it needs a guarded one.
        deleteLater();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

bool JXCommendViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed: the label still gets its own Show or Resize after the text is
    // cut.
    if (watched == m_nameUser && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        elideByline();
    if (watched == m_textViewComment && JXCommentViews::isBackEvent(event)) {
        pressClose();
        // Consumed, so the box does not act on the same key after the card has begun to close.
        return true;
    }
    return BaseViewController::eventFilter(watched, event);
}

bool JXCommendViewController::event(QEvent *event)
{
    // Takes the back keys that arrive at the screen itself, including those a focused child left
    // unhandled and Qt passed up to its parent.
    if (JXCommentViews::isBackEvent(event)) {
        pressClose();
        return true;
    }
    return BaseViewController::event(event);
}
