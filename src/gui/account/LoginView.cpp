/*
 * Builds the sign-in form over the window and carries a sign-in from a pressed button to a stored
 * user. The password way (submit) and the browser way (loginSocial) both pass canStartSignIn, lock
 * the buttons through setBusy and hand the service's answer to handleLoginAnswer. A good answer
 * goes on to didLoginSuccess, which stores the user, asks for the profile state and starts the
 * fade-out; finishWithUserInfo then works without the overlay. g_current names the overlay that is
 * up and not yet closing: hiddenLoginView clears it before the fade, so that another overlay can
 * open meanwhile.
 */
#include "gui/account/LoginView.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/AppState.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/Navigator.h"
#include "core/device/DeviceHelper.h"
#include "gui/account/AccountField.h"
#include "gui/account/AlertLoadingLogin.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/account/UpdateUserInfoView.h"
#include "gui/detail/PopoverFilm.h"
#include "gui/ui/ground/JXWindowController.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXActivityIndicatorView.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/style/JXBorder.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// A QPointer, so it turns null by itself if the overlay is destroyed with its window and never
// passes through hiddenLoginView.
QPointer<LoginView> g_current;

// In the interface's language, as the message it carries.
void notice(const QString &message)
{
    JXAlertView::showAlertViewWithTitle(JXLocalizedString(QStringLiteral("Notice")), message,
                                        QString(), { JXLocalizedString(QStringLiteral("OK")) }, {},
                                        {});
}

// The common base of the three sign-in buttons. They get no text here: retranslate sets it once
// all the widgets exist.
QPushButton *roundButton(QWidget *parent, const QString &name, const char *look)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    KeyboardFocus::enable(button); // the app's mark, not a lighter fill
    button->setMinimumHeight(JXMetrics::buttonHeight);
    button->setFont(JXFontFormat::bodyBoldFont());
    JXStyleSheet::setLook(button, look);
    return button;
}

QLineEdit *field(QWidget *parent, const QString &name)
{
    return accountField(parent, name, 38, "loginField");
}

} // namespace

// g_current is set before initView, so current() already answers while the form is being built. An
// overlay that is still up is not closed here; keeping to one is left to the caller.
LoginView *LoginView::showLoginView(const AppSeams &seams, QWidget *view)
{
    Q_UNUSED(view) // the overlay always covers the whole window
    QWidget *window = JXWindowController::getKeyWindows();
    auto *overlay = new LoginView(seams, window);
    g_current = overlay;
    overlay->initView();
    overlay->show();
    overlay->raise();
    // The name field takes the keys even when initView has filled it from the cache; Enter then
    // leads on to the password.
    overlay->m_textUserName->setFocus();
    return overlay;
}

LoginView *LoginView::current()
{
    return g_current;
}

// Leaves the overlay without widgets: initView has to follow before it is shown, as showLoginView
// does.
LoginView::LoginView(const AppSeams &seams, QWidget *window)
    : JXWindowOverlay(window)
    , m_seams(seams)
{
    setObjectName(QStringLiteral("loginView"));
    // Lets the overlay itself hold the focus, so that Escape and Back still reach keyPressEvent
    // after a click beside the form.
    setFocusPolicy(Qt::StrongFocus);
}

void LoginView::initView()
{
    // The logo and the form scroll together where the window is too short for
    // them (a phone turned for the player); the cross stays in its corner.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("loginScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page grows to the size of the viewport, which gives the two stretches around the form
    // some room to share. Without this it would keep its own size and the form would not be
    // centred.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of its own: Tab goes through the form, each stop scrolled into sight.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    JXStyleSheet::setLook(m_scroll, "clearArea");
    m_page = new QWidget(m_scroll);
    JXStyleSheet::setLook(m_page, "clearTree");
    m_scroll->setWidget(m_page);
    // Neither the viewport nor the page may fill its background, or it would hide what paintEvent
    // draws on the overlay beneath them.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_page->setAutoFillBackground(false);
    auto *page = new QVBoxLayout(m_page);
    // Room above for the cross; centred where there is more.
    page->setContentsMargins(0, 48, 0, 16);
    page->setSpacing(0);

    m_iconView = new QLabel(m_page);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setContentsMargins(0, 0, 0, 16);
    // m_iconView is declared as a plain QWidget, hence the casts. Rich text is needed because the
    // two parts differ in colour and size.
    static_cast<QLabel *>(m_iconView)->setTextFormat(Qt::RichText);
    static_cast<QLabel *>(m_iconView)
        ->setText(QStringLiteral("<span style='color:%1;font-size:34px'>&#9654;</span>"
                                 "<span style='color:%2;font-size:30px;font-weight:bold'>"
                                 "&nbsp;VOD</span>")
                      .arg(JXColor::orangeColor().name(), JXColor::whiteColor().name()));

    m_contentView = new QWidget(m_page);
    auto *column = new QVBoxLayout(m_contentView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_lbLogin = new QLabel(m_contentView);
    m_lbLogin->setAlignment(Qt::AlignHCenter);
    m_lbLogin->setFont(JXFontFormat::boldFontWithSize(20));
    JXStyleSheet::setLook(m_lbLogin, "whiteText");
    // A 480-point-high phone has no room for the title.
    const QSize screen = DeviceHelper::getWinSize();
    // The longer side counts, so turning the phone changes nothing: 320 by 480 gives 480 and hides
    // the title, 320 by 568 gives 568 and keeps it. An iPad shows it whatever the size.
    m_lbLogin->setVisible(DeviceHelper::isDeviceIPad()
                          || qMax(screen.width(), screen.height()) > 480);
    column->addWidget(m_lbLogin);

    m_textUserName = field(m_contentView, QStringLiteral("textUserName"));
    m_textPassword = field(m_contentView, QStringLiteral("textPassword"));
    m_textPassword->setEchoMode(QLineEdit::Password);
    column->addWidget(m_textUserName);
    column->addWidget(m_textPassword);
    // Enter walks through the form: from the name to the password, and from there to submit, the
    // same slot as the login button.
    connect(m_textUserName, &QLineEdit::returnPressed, this,
            [this] { m_textPassword->setFocus(); });
    connect(m_textPassword, &QLineEdit::returnPressed, this, &LoginView::submit);

    m_btnLogin = roundButton(m_contentView, QStringLiteral("btnLogin"), "loginOrange");
    column->addWidget(m_btnLogin);
    column->addSpacing(6);
    m_loginFacebook = roundButton(m_contentView, QStringLiteral("loginFacebook"), "loginFacebook");
    m_loginGmail = roundButton(m_contentView, QStringLiteral("loginGamil"), "loginGamil");
    column->addWidget(m_loginFacebook);
    column->addWidget(m_loginGmail);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_spinner = new JXActivityIndicatorView(m_contentView);
    // The spinner and the status line stay hidden until setBusy has something to show.
    m_spinner->hide();
    m_status = new QLabel(m_contentView);
    m_status->setObjectName(QStringLiteral("loginStatus"));
    m_status->setWordWrap(true);
    // Plain text, so that a message with markup characters appears as written and is not
    // interpreted.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(JXFontFormat::captionFont());
    JXStyleSheet::setLook(m_status, "statusText");
    m_status->hide();
    statusRow->addWidget(m_spinner, 0, Qt::AlignTop);
    statusRow->addWidget(m_status, 1);
    column->addLayout(statusRow);

    connect(m_btnLogin, &QPushButton::clicked, this, &LoginView::submit);
    connect(m_loginFacebook, &QPushButton::clicked, this, &LoginView::clickLoginFacebook);
    connect(m_loginGmail, &QPushButton::clicked, this, &LoginView::clickLoginGmail);

    page->addStretch(1);
    page->addWidget(m_iconView, 0, Qt::AlignHCenter);
    page->addWidget(m_contentView, 0, Qt::AlignHCenter);
    page->addStretch(1);

    // The cross is drawn, not a character: symbol glyphs are missing from many fonts.
    m_btnClose = new QPushButton(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setCursor(Qt::PointingHandCursor);
    m_btnClose->setFixedSize(44, 44);
    KeyboardFocus::enable(m_btnClose);
    m_btnClose->setIcon(
        QIcon(JXImage::named(QStringLiteral("btn_close_white.png"), QSize(22, 22))));
    m_btnClose->setIconSize(QSize(22, 22));
    // The button carries only an icon, so this name is what a screen reader has to announce.
    m_btnClose->setAccessibleName(JXLocalizedString(QStringLiteral("Close")));
    JXStyleSheet::setLook(m_btnClose, "bareWhite");
    connect(m_btnClose, &QPushButton::clicked, this, &LoginView::closeView);

    const QString cached = m_seams.user.getUserNameCacheAfterLogout();
    // A cached name is offered from six characters up: one of five leaves the field empty, one of
    // six is filled in. An empty cache falls under the same test.
    if (cached.size() >= 6)
        m_textUserName->setText(cached);

    // These three need the widgets made above: retranslate writes their texts, setupBG may hide
    // the logo and layoutContent sizes the form.
    retranslate();
    setupBG();
    layoutContent();

    // The fade-in is given in seconds: 500 / 1000.0 is 0.5. With an integer 1000 the division
    // would give 0.
    JXBorder::addAnimationFateForView(this, kFadeInMs / 1000.0, {});
}

void LoginView::retranslate()
{
    m_lbLogin->setText(JXLocalizedString(QStringLiteral("LOGIN")));
    m_btnLogin->setText(JXLocalizedString(QStringLiteral("Login")));
    m_loginFacebook->setText(JXLocalizedString(QStringLiteral("Login Facebook")));
    m_loginGmail->setText(JXLocalizedString(QStringLiteral("Login Gmail")));
    m_textUserName->setPlaceholderText(JXLocalizedString(QStringLiteral("Username/Email")));
    m_textPassword->setPlaceholderText(JXLocalizedString(QStringLiteral("Password")));
}

// The picture is asked for once, by the shape of the overlay at the time of this call: 1280 by 720
// passes true, a square or upright one passes false. Later resizes only rescale the picture in
// paintEvent.
void LoginView::setupBG()
{
    const QString address = m_seams.state.loginBackgroundURL(width() > height());
    if (address.isEmpty())
        return;
    m_seams.images.load(address, this, [this](const QImage &image) {
        // A failed load changes nothing: the gradient and the logo stay.
        if (image.isNull())
            return;
        m_background = image;
        // The picture takes the place of the logo. It may arrive after the overlay was first
        // painted, so a repaint has to be asked for.
        m_iconView->hide();
        update();
    });
}

void LoginView::layoutContent()
{
    // A resize may come before initView has built anything; m_contentView stands here for all the
    // widgets used below.
    if (!m_contentView)
        return;
    // On a phone the form is 300 wide, or less where 16 on each side would not be left: a width of
    // 360 gives min(300, 328) = 300, a width of 320 gives min(300, 288) = 288.
    const int side = DeviceHelper::isDeviceIPad() ? 380 : qMin(300, width() - 32);
    m_contentView->setFixedWidth(side);
    m_scroll->setGeometry(rect());
    // Six points from the top and right edges: with the cross 44 wide, an overlay of 360 puts it
    // at x = 310. The scroll area covers the whole overlay, so the cross must be raised above it
    // to be seen and clicked.
    m_btnClose->move(width() - m_btnClose->width() - 6, 6);
    m_btnClose->raise();
}

void LoginView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

// Keys that the focused child leaves unhandled climb up to here, so the overlay can be closed from
// within the form.
void LoginView::keyPressEvent(QKeyEvent *event)
{
    // Left counts as back only with Alt held; alone it goes on to the base class.
    const bool back = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back
        || (event->key() == Qt::Key_Left && event->modifiers() & Qt::AltModifier);
    if (back) {
        closeView();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The back button of a mouse does the same as the cross.
void LoginView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton) {
        closeView();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LoginView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_background.isNull()) {
        // The picture covers the whole overlay and what sticks out is cut off evenly. For 1600 by
        // 900 on an overlay of 1000 by 800 the height decides: it becomes 1422 by 800 and is drawn
        // from x = (1000 - 1422) / 2 = -211, y = 0.
        const QImage scaled
            = m_background.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2),
                          scaled);
        // Drawn after the picture in order to darken it; the form is painted later, as child
        // widgets, and keeps its own colours.
        painter.fillRect(rect(), JXColor::black(120));
        return;
    }
    // Shown until a picture has arrived, and for good where there is none.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, JXColor::selectionColor());
    shade.setColorAt(1, JXColor::loginShadeColor());
    painter.fillRect(rect(), shade);
}

// Locks only the three buttons; the fields and the cross stay usable. Enter in the password field
// therefore still reaches submit, which is why canStartSignIn checks for a running sign-in as
// well. Without a message the status line is hidden, so setBusy(false) puts the form back to rest.
void LoginView::setBusy(bool busy, const QString &message)
{
    for (QWidget *control :
         { static_cast<QWidget *>(m_btnLogin), static_cast<QWidget *>(m_loginFacebook),
           static_cast<QWidget *>(m_loginGmail) })
        control->setEnabled(!busy);
    m_status->setText(message);
    m_status->setVisible(!message.isEmpty());
    m_spinner->setVisible(busy);
    if (busy)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}

void LoginView::showTransportError()
{
    notice(JXLocalizedString(QStringLiteral("Could not reach the service. Please try again")));
}

// Every sign-in button needs the network and no other sign-in running.
bool LoginView::canStartSignIn()
{
    // Tested first, so without a network this alert appears even while a sign-in is running.
    if (!DeviceHelper::detectInternet()) {
        JXAlertView::showAlertViewWithTitle(
            JXLocalizedString(QStringLiteral("Error")),
            JXLocalizedString(QStringLiteral("No internet access. Please check your network")),
            QString(), { JXLocalizedString(QStringLiteral("Dismiss")) }, {}, {});
        return false;
    }
    // One mark for each way in: m_isLogging for the password, m_social for the browser.
    if (m_isLogging || m_social) {
        notice(JXLocalizedString(QStringLiteral("Signing in, please wait")));
        return false;
    }
    return true;
}

void LoginView::submit()
{
    if (!canStartSignIn())
        return;
    const QString userName = m_textUserName->text();
    const QString password = m_textPassword->text();
    // The name is trimmed only for this test: blanks alone are refused, anything else is sent as
    // typed. The English placeholder word counts as nothing entered, here and for the password.
    if (userName.trimmed().isEmpty() || userName == QLatin1String("Username/Email")) {
        notice(JXLocalizedString(QStringLiteral("Please enter your user name")));
        return;
    }
    // Not trimmed, unlike the name, so a password made of blanks goes through.
    if (password.isEmpty() || password == QLatin1String("Password")) {
        notice(JXLocalizedString(QStringLiteral("Please enter your password")));
        return;
    }
    // Set before the request goes out. If the answer came at once, setting it afterwards would
    // leave the form marked as busy with nothing left to clear it.
    m_isLogging = true;
    setBusy(true, JXLocalizedString(QStringLiteral("Signing in...")));
    // The overlay may be destroyed before the answer comes; the callbacks then find a null pointer
    // and drop it.
    QPointer<LoginView> self(this);
    m_seams.api.loginWithUserName(
        userName, password,
        [self](const QJsonValue &answer) {
            if (!self)
                return;
            // The form is released before the answer is read, so that after a refusal it is ready
            // for another try.
            self->m_isLogging = false;
            self->setBusy(false);
            self->handleLoginAnswer(answer);
        },
        [self](const ApiError &) {
            if (!self)
                return;
            self->m_isLogging = false;
            self->setBusy(false);
            self->showTransportError();
        });
}

void LoginView::clickLoginFacebook()
{
    loginSocial(QStringLiteral("facebook"));
}

void LoginView::clickLoginGmail()
{
    loginSocial(QStringLiteral("google"));
}

// Only "google" is told apart; every other provider gets the Facebook text and the Facebook
// request, so callers must pass one of the two names used above.
void LoginView::loginSocial(const QString &provider)
{
    if (!canStartSignIn())
        return;
    const bool google = provider == QLatin1String("google");
    // Owned by the overlay, so it goes at the latest together with it.
    auto *signIn = new OAuthSignIn(OAuthSignIn::provider(provider), this);
    m_social = signIn;
    setBusy(true,
            JXLocalizedString(
                google ? QStringLiteral("Continue in your browser to sign in with Google")
                       : QStringLiteral("Continue in your browser to sign in with Facebook")));
    connect(signIn, &OAuthSignIn::succeeded, this, [this, signIn, google](const QString &token) {
        // Its own signal is still being delivered, so it may not be deleted on the spot.
        signIn->deleteLater();
        // The browser's part is over and the token still has to go to the service: the buttons
        // stay locked and only the message changes.
        setBusy(true, JXLocalizedString(QStringLiteral("Signing in...")));
        QPointer<LoginView> self(this);
        // One pair of callbacks serves both requests, which differ only in the call that takes the
        // token.
        const auto answered = [self](const QJsonValue &answer) {
            if (!self)
                return;
            self->m_social = nullptr;
            self->setBusy(false);
            self->handleLoginAnswer(answer);
        };
        const auto failed = [self](const ApiError &) {
            if (!self)
                return;
            self->m_social = nullptr;
            self->setBusy(false);
            self->showTransportError();
        };
        if (google)
            m_seams.api.loginWithGooglePlusAccessToken(token, answered, failed);
        else
            m_seams.api.loginFacebookWithFacebookAccessToken(token, answered, failed);
    });
    connect(signIn, &OAuthSignIn::failed, this, [this, signIn](OAuthSignIn::Failure failure) {
        signIn->deleteLater();
        m_social = nullptr;
        setBusy(false);
        // Each case returns, so at most one message appears; a cancelled sign-in ends without one.
        switch (failure) {
        case OAuthSignIn::Failure::Cancelled:
            return;
        case OAuthSignIn::Failure::NoBrowser:
            return notice(
                JXLocalizedString(QStringLiteral("No web browser could be opened to sign in")));
        case OAuthSignIn::Failure::Denied:
            return notice(
                JXLocalizedString(QStringLiteral("Sign-in was cancelled in the browser")));
        case OAuthSignIn::Failure::Transport:
            return showTransportError();
        default:
            return notice(JXLocalizedString(QStringLiteral("Sign-in failed. Please try again")));
        }
    });
    // Started last, with both handlers connected, so that a failure reported straight from start
    // is not lost.
    signIn->start();
}

void LoginView::handleLoginAnswer(const QJsonValue &answer)
{
    const AccountSession::LoginAnswer read = AccountSession::readLoginAnswer(answer);
    // The service's own message is preferred; the general one stands in where it is empty. The
    // overlay stays open.
    if (!read.ok) {
        notice(read.message.isEmpty()
                   ? JXLocalizedString(QStringLiteral("Sign-in failed. Please try again"))
                   : read.message);
        return;
    }
    didLoginSuccess(read.user);
}

void LoginView::didLoginSuccess(const QJsonObject &user)
{
    // Stored first, so that everything after it finds a signed-in user.
    AccountSession::storeSignedInUser(user);
    // The callback holds a copy of the seams and not the overlay, which may be gone when the
    // profile answer arrives; this is also why finishWithUserInfo is static.
    AccountSession::fetchUserInfo(
        [seams = m_seams](AccountSession::UserInfo info) { finishWithUserInfo(seams, info); });

    // The film the user was looking at on the tablet comes back, now signed in.
    JXCustomPopoverViewController &popover = m_seams.popover;
    if (DeviceHelper::isDeviceIPad() && popover.popNavigationController()) {
        // Read before the popover is removed, so that the removal cannot change the answer.
        const QString filmId = PopoverFilm::lastFilmId();
        popover.removePopNavigationAndBackground();
        // Once this overlay has faded out: the page opened anew takes the keys, and
        // the overlay's fade, on a busy machine later than the popover's own delay,
        // would take them from it as it closed.
        if (!filmId.isEmpty())
            m_afterFade = [&navigator = m_seams.navigator, filmId] { navigator.openFilm(filmId); };
    }
    // m_afterFade must be set by now, as the end of the fade takes it. The helper is told right
    // away and not after the 250 ms, which lets a next overlay open during the fade.
    hiddenLoginView();
    JXShowLoginViewHelper::shareInstance().closeLoginView();
}

// Announces the login in all three cases; they differ in what the user sees with it.
void LoginView::finishWithUserInfo(const AppSeams &seams, AccountSession::UserInfo info)
{
    switch (info) {
    case AccountSession::UserInfo::Complete:
        AlertLoadingLogin::showViewWithTitle(QString());
        AccountSession::announceLogin();
        return;
    // A profile that could not be fetched does not undo the sign-in.
    case AccountSession::UserInfo::Unavailable:
        AccountSession::announceLogin();
        return;
    case AccountSession::UserInfo::NeedsProfile:
        AccountSession::announceLogin();
        // Tied to qApp and not to the overlay: that fades within 250 ms, long before these 2000 ms
        // are over, and a timer bound to it could end with it.
        QTimer::singleShot(kProfileFormDelayMs, qApp, [seams] {
            // Signed out meanwhile: nothing to complete.
            if (!seams.user.checkIsLogin())
                return;
            UpdateUserInfoView *form
                = UpdateUserInfoView::initWithHandle(seams, [seams](bool updated) {
                      if (updated) {
                          QTimer::singleShot(kUpdatedAlertDelayMs, qApp, [] {
                              notice(JXLocalizedString(QStringLiteral("Profile updated")));
                          });
                      } else {
                          // Leaving the form without an update signs the user out again and brings
                          // back a fresh login overlay.
                          LoginView::logout(seams);
                      }
                  });
            form->show();
        });
        return;
    }
}

void LoginView::closeView()
{
    // Without this the browser sign-in would go on waiting behind an overlay that is closing.
    if (m_social)
        m_social->cancel();
    hiddenLoginView();
    JXShowLoginViewHelper::shareInstance().closeLoginView();
}

void LoginView::hiddenLoginView()
{
    // A second Escape or click during the fade must not start another one. m_closing is never
    // reset, so an overlay serves for one showing only.
    if (m_closing)
        return;
    m_closing = true;
    // A newer overlay may already be registered; closing this one must not wipe it out.
    if (g_current == this)
        g_current = nullptr;
    JXBorder::fadeOutView(this, kFadeOutMs, [this] {
        // A gate may have opened the next overlay meanwhile; that one stays counted.
        if (!g_current)
            JXShowLoginViewHelper::shareInstance().closeLoginView();
        // Moved into a local first, because close may destroy the overlay and m_afterFade with it.
        // The action itself runs after close, when the overlay can no longer take the focus back.
        const std::function<void()> after = std::exchange(m_afterFade, {});
        close();
        if (after)
            after();
    });
}

void LoginView::logout(const AppSeams &seams)
{
    qCInfo(lcServices) << "Log out";
    // The user is signed out before the new overlay is built, since initView reads the cached name
    // and should see the state after the logout.
    seams.user.logoutSequence();
    JXShowLoginViewHelper &helper = JXShowLoginViewHelper::shareInstance();
    // The helper must count no overlay as open, or it would not put up the new one.
    helper.closeLoginView();
    helper.showLoginViewOnView(seams, nullptr);
}
