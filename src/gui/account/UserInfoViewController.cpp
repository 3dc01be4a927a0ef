/*
 * Shows the signed-in user's profile and lets the display name and phone number be changed; user
 * name and e-mail are shown locked. viewDidLoad() builds the form, fills it from the login state
 * and then sets it in a scrolling column under the navigation bar. submit() sends the two editable
 * values, and on acceptance renews the login state, posts the login notification, shows a toast
 * and leaves after a short delay. Size changes and focus moves both end in keepInView(), which
 * scrolls the field in use into sight.
 */
#include "gui/account/UserInfoViewController.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "gui/account/AccountRows.h"
#include "gui/account/UpdateUserInfoView.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLineEdit *profileField(QWidget *parent, const QString &name, bool editable)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(!editable);
    // A read-only field would still take focus by Tab or click; with NoFocus, Tab goes straight to
    // the fields that can be edited.
    if (!editable)
        edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumHeight(36);
    edit->setFont(JXFontFormat::bodyFont());
    JXStyleSheet::setLook(edit, editable ? "profileEditable" : "profileLocked");
    return edit;
}

} // namespace

UserInfoViewController::UserInfoViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
{
    setScreenName(QStringLiteral("Thông tin user"));
    // m_seams is set by now, which viewDidLoad() needs to fill the form from the login state.
    loadViewIfNeeded();
}

void UserInfoViewController::viewDidLoad()
{
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_imageAvatar = new QLabel(m_content);
    m_imageAvatar->setObjectName(QStringLiteral("imageAvatar"));
    m_imageAvatar->setFixedSize(72, 72);
    m_imageAvatar->setAlignment(Qt::AlignCenter);
    column->addWidget(m_imageAvatar, 0, Qt::AlignHCenter);

    auto *form = new QFormLayout;
    // Each label sits above its field, so the field gets the form's full width on a narrow phone.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(4);
    const auto label = [this](const QString &key) {
        auto *l = new QLabel(JXLocalizedString(key), m_content);
        l->setFont(JXFontFormat::captionFont());
        JXStyleSheet::setLook(l, "grayText");
        return l;
    };
    m_txtUsername = profileField(m_content, QStringLiteral("txtUsername"), false);
    m_txtDisplayname = profileField(m_content, QStringLiteral("txtDisplayname"), true);
    m_txtEmail = profileField(m_content, QStringLiteral("txtEmail"), false);
    m_txtMobile = profileField(m_content, QStringLiteral("txtMobile"), true);
    // Only steers an on-screen keyboard; letters typed or pasted are not blocked.
    m_txtMobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    form->addRow(label(QStringLiteral(JX_LOCALIZABLE("Username"))), m_txtUsername);
    form->addRow(label(QStringLiteral(JX_LOCALIZABLE("Display name"))), m_txtDisplayname);
    form->addRow(label(QStringLiteral(JX_LOCALIZABLE("Email"))), m_txtEmail);
    form->addRow(label(QStringLiteral(JX_LOCALIZABLE("Phone number"))), m_txtMobile);
    column->addLayout(form);
    connect(m_txtDisplayname, &QLineEdit::returnPressed, m_txtMobile,
            qOverload<>(&QWidget::setFocus));
    connect(m_txtMobile, &QLineEdit::returnPressed, this, &UserInfoViewController::submit);

    m_btnUpdate = new QPushButton(JXLocalizedString(QStringLiteral("Update")), m_content);
    m_btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    m_btnUpdate->setCursor(Qt::PointingHandCursor);
    // Tab reaches it with the mark; a click leaves the focus where it was, so that
    // disabling it while the update goes out moves nothing.
    KeyboardFocus::enable(m_btnUpdate);
    m_btnUpdate->setMinimumHeight(JXMetrics::buttonHeight);
    m_btnUpdate->setFont(JXFontFormat::bodyBoldFont());
    JXStyleSheet::setLook(m_btnUpdate, "profileUpdate");
    column->addSpacing(6);
    column->addWidget(m_btnUpdate);
    connect(m_btnUpdate, &QPushButton::clicked, this, &UserInfoViewController::submit);

    updateCurrentUserInfo();
    JXBaseViewController::viewDidLoad();
    // The form scrolls under the bar where the window is too short for it (the
    // smallest phone), and its foot clears the tab bar laid over the screen's.
    QVBoxLayout *page = AccountRows::scrollColumn(this, JXNavigationBar::kBarHeight);
    // On a phone the tab bar covers the foot of the screen, so its height is added to the margin:
    // a bar 50 high would give 66. Without it the update button could not be scrolled clear of the
    // bar.
    const int foot = DeviceHelper::isDeviceIPad() ? 16 : 16 + Shell::tabBarHeight();
    page->setContentsMargins(0, 16, 0, foot);
    // The layout takes m_content over from the screen, so from here on it scrolls with the column.
    page->addWidget(m_content, 0, Qt::AlignHCenter);
    page->addStretch(1);
    // The field being typed in stays in sight, however the focus came there.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { keepInView(now); });
    // Gives the form its first width; later ones come from resizeEvent().
    layoutContent();
}

void UserInfoViewController::keepInView(QWidget *widget)
{
    // focusChanged speaks for the whole application, so the widget may belong to another screen,
    // or be null when nothing has focus. Only widgets inside this form are scrolled to.
    if (widget && m_content && m_content->isAncestorOf(widget))
        KeyboardFocus::bringIntoView(widget);
}

void UserInfoViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    // The bar is fetched and drawn after the base has done its part. On a tablet it gets no back
    // button, and as delegate this screen receives the bar's presses.
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(DeviceHelper::isDeviceIPad() ? JXNavigationBar::LeftKind::None
                                                         : JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::Done);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("Profile")));
    bar->setDelegate(this);
}

void UserInfoViewController::updateCurrentUserInfo()
{
    // Overwrites all four fields, so calling it again would drop edits that were not sent.
    const JXUserObject &user = m_seams.user;
    m_txtDisplayname->setText(user.getNameOfUser());
    m_txtUsername->setText(user.getUserName());
    m_txtEmail->setText(user.getEmailOfUser());
    m_txtMobile->setText(user.getNumberPhone());
    m_imageAvatar->setPixmap(JXImage::circled(
        JXImage::named(QStringLiteral("ic_user_default.png"), QSize(72, 72), JXColor::orangeColor())
            .toImage(),
        72));
    // The default picture set above stays until a usable avatar arrives. The weak label covers a
    // load that ends after the screen is gone.
    const QString avatar = user.getAvatar();
    if (!avatar.isEmpty()) {
        QPointer<QLabel> label(m_imageAvatar);
        m_seams.images.load(avatar, this, [label](const QImage &image) {
            if (label && !image.isNull())
                label->setPixmap(JXImage::circled(image, 72));
        });
    }
}

void UserInfoViewController::submit()
{
    // Disabling the button is not enough, as Return in the phone field also leads here.
    if (m_submitting)
        return;
    // Only leading spaces go from the name, while the phone number is trimmed at both ends: "
    // Anna " is sent as "Anna ".
    const QString displayName = UpdateUserInfoView::checkString(m_txtDisplayname->text());
    // An empty phone is left out rather than sent as an empty number.
    const QString typed = m_txtMobile->text().trimmed();
    const QString phone = typed.isEmpty() ? QString() : typed;
    // Ends editing in whichever field has the focus. With no widget focused afterwards,
    // keepInView() gets null and scrolls nothing.
    m_txtDisplayname->clearFocus();
    m_txtMobile->clearFocus();
    // Both values go as they are: the service judges them, and a short name from a
    // social sign-in must not keep the user from changing the phone number.
    m_submitting = true;
    m_btnUpdate->setEnabled(false);
    QPointer<UserInfoViewController> self(this);
    // User name, password and e-mail go out empty, since this form does not change them.
    m_seams.api.updateUserInfoWithDisplayName(
        displayName, QString(), QString(), QString(), phone,
        [self](const QJsonValue &answer) {
            if (!self)
                return;
            self->m_submitting = false;
            self->m_btnUpdate->setEnabled(true);
            const ApiAnswer reply(answer);
            if (!reply.isAccepted()) {
                // toast() looks the text up itself, so it is given the key and not a translated
                // string.
                self->toast(QStringLiteral("Update user info fail!"));
                return;
            }
            const QJsonValue &data = reply.data();
            // Stored before the notification is posted, so that listeners find the new name and
            // phone number in the login state.
            if (data.isObject())
                self->m_seams.user.setUserIsLoginWithDict(data.toObject());
            NotificationManager::postNotificationWhenUserDidLoginWithObject({});
            self->toast(QStringLiteral("Update user info success!"));
            // The delay leaves the toast in sight before the screen goes. With the screen as the
            // timer's context, the call is dropped if the user has left in the meantime.
            QTimer::singleShot(kCloseDelayMs, self, [self] {
                if (self)
                    self->leave();
            });
        },
        [self](const ApiError &) {
            if (!self)
                return;
            self->m_submitting = false;
            self->m_btnUpdate->setEnabled(true);
            // The service's alert says why, in the middle of the window: the toast
            // goes to the foot, clear of its text.
            self->toast(QStringLiteral("Update user info fail!"), true);
        });
}

void UserInfoViewController::toast(const QString &key, bool besideAlert)
{
    // A phone uses its one distance in both cases. A tablet puts the toast at half the window's
    // height, 384 for a height of 768, unless an alert already stands there.
    const double distance = !DeviceHelper::isDeviceIPad() ? JXPopUpInfo::kPhoneDistance
        : besideAlert                                     ? JXPopUpInfo::kPadDistance
                      : DeviceHelper::getWinSize().height() / 2.0;
    JXPopUpInfo::popInfoViewWithTextOnView(JXLocalizedString(key), this, distance);
}

void UserInfoViewController::leave()
{
    // On a tablet the screen may sit in the popover, which then has to do the pop. A phone, or a
    // tablet without a popover stack, uses the screen's own navigation controller; with neither,
    // nothing happens.
    if (DeviceHelper::isDeviceIPad() && m_seams.popover.popNavigationController())
        m_seams.popover.popView();
    else if (BaseNavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void UserInfoViewController::layoutContent()
{
    // There is nothing to size until viewDidLoad() has made the form.
    if (!m_content)
        return;
    // Keeps 16 free on each side up to the limit: a phone width of 320 gives 288, and 400 gives
    // 360 instead of 368. Below 32 the result would be negative, so it is held at 0.
    const int side = qMin(DeviceHelper::isDeviceIPad() ? 460 : 360, width() - 32);
    m_content->setFixedWidth(qMax(0, side));
}

void UserInfoViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    layoutContent();
    // A shorter window keeps the focused field in sight, once the form is laid out.
    QPointer<UserInfoViewController> self(this);
    // A zero timer waits for the event loop, so the scroll works with the new positions and not
    // those from before the resize. The focus is read at that moment, as it may have moved.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->keepInView(QApplication::focusWidget());
    });
}

void UserInfoViewController::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), JXColor::backgroundColor());
}
