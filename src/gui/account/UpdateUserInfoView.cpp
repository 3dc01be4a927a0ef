/*
 * Shows a popup over the key window that asks a signed-in user to complete the profile, and
 * reports the outcome through one handle. The form is built hidden; show() fills it from the login
 * state, sizes it and brings it to the front. submit() trims and validates the fields, sends them,
 * and on acceptance updates the login state, posts the login notification, starts the close and
 * calls the handle with true. The close button and Escape start the same close and report false.
 * m_startSubmit guards the running request and m_closing the fade.
 */
#include "gui/account/UpdateUserInfoView.h"

#include "gui/account/AccountField.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/application/AccountSession.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "gui/ui/ground/JXWindowController.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXBorder.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// In the interface's language, as the message it carries.
void notice(const QString &message)
{
    JXAlertView::showAlertViewWithTitle(JXLocalizedString(QStringLiteral("Notice")), message,
                                        QString(), { JXLocalizedString(QStringLiteral("OK")) }, {},
                                        {});
}

QLineEdit *formField(QWidget *parent, const QString &name, const QString &placeholder)
{
    QLineEdit *edit = accountField(parent, name, 36, "popupField");
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

// The constructor is private, so callers come through here. The form returned is a hidden child of
// the key window; nothing appears until show() is called on it.
UpdateUserInfoView *UpdateUserInfoView::initWithHandle(const AppSeams &seams, Handle handle)
{
    auto *form = new UpdateUserInfoView(seams, JXWindowController::getKeyWindows());
    form->m_handle = std::move(handle);
    return form;
}

UpdateUserInfoView::UpdateUserInfoView(const AppSeams &seams, QWidget *window)
    : JXWindowOverlay(window)
    , m_seams(seams)
{
    setObjectName(QStringLiteral("updateUserInfoView"));
    // An explicit hide keeps the form hidden even if its parent window is shown later, since Qt
    // shows a parent's children along with it unless they were hidden on purpose.
    QWidget::hide();

    m_popupView = new QWidget(this);
    m_popupView->setObjectName(QStringLiteral("popupView"));
    JXStyleSheet::setLook(m_popupView, "popupView");
    // Has Qt paint the style sheet's background on this bare container.
    m_popupView->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(m_popupView);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(10);
    m_avatar = new QLabel(m_popupView);
    m_avatar->setFixedSize(56, 56);
    m_avatar->setAlignment(Qt::AlignCenter);
    JXStyleSheet::setLook(m_avatar, "popupAvatar");
    column->addWidget(m_avatar, 0, Qt::AlignHCenter);
    m_title = new QLabel(m_popupView);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setFont(JXFontFormat::boldFontWithSize(15));
    JXStyleSheet::setLook(m_title, "whiteText");
    m_title->setText(JXLocalizedString(QStringLiteral("Complete your profile")));
    column->addWidget(m_title);

    // Placeholders as the service's own form has them, not translated.
    m_textUserDisplayName = formField(m_popupView, QStringLiteral("textUserDisplayName"),
                                      QStringLiteral("Display Name"));
    m_textUserUserName = formField(m_popupView, QStringLiteral("textUserUserName"),
                                   QStringLiteral("Username/Email"));
    m_textPassword
        = formField(m_popupView, QStringLiteral("textPassword"), QStringLiteral("Password"));
    m_textPassword->setEchoMode(QLineEdit::Password);
    m_textEmail = formField(m_popupView, QStringLiteral("textEmail"), QStringLiteral("Email"));
    for (QLineEdit *edit :
         { m_textUserDisplayName, m_textUserUserName, m_textPassword, m_textEmail })
        column->addWidget(edit);
    connect(m_textUserDisplayName, &QLineEdit::returnPressed, m_textUserUserName,
            qOverload<>(&QWidget::setFocus));
    connect(m_textUserUserName, &QLineEdit::returnPressed, m_textPassword,
            qOverload<>(&QWidget::setFocus));
    // Return sends from the password as well as from the e-mail, because the e-mail field may be
    // hidden. If it is showing and still empty, submit() refuses with a request for it.
    connect(m_textPassword, &QLineEdit::returnPressed, this, &UpdateUserInfoView::submit);
    connect(m_textEmail, &QLineEdit::returnPressed, this, &UpdateUserInfoView::submit);
    // Leading spaces go when a field is left.
    for (QLineEdit *edit :
         { m_textUserDisplayName, m_textUserUserName, m_textPassword, m_textEmail }) {
        // setText() does not emit editingFinished, so this cannot loop. submit() trims the values
        // again itself and does not depend on this having run.
        connect(edit, &QLineEdit::editingFinished, edit,
                [edit] { edit->setText(checkString(edit->text())); });
    }

    m_btnSubmit = new QPushButton(m_popupView);
    m_btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    m_btnSubmit->setCursor(Qt::PointingHandCursor);
    KeyboardFocus::enable(m_btnSubmit);
    m_btnSubmit->setMinimumHeight(JXMetrics::buttonHeight);
    m_btnSubmit->setFont(JXFontFormat::bodyBoldFont());
    m_btnSubmit->setText(JXLocalizedString(QStringLiteral("Update")));
    JXStyleSheet::setLook(m_btnSubmit, "popupSubmit");
    column->addSpacing(4);
    column->addWidget(m_btnSubmit);
    connect(m_btnSubmit, &QPushButton::clicked, this, &UpdateUserInfoView::submit);

    // The cross is drawn, not a character: symbol glyphs are missing from many fonts.
    m_btnClose = new QPushButton(m_popupView);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setCursor(Qt::PointingHandCursor);
    m_btnClose->setFixedSize(36, 36);
    KeyboardFocus::enable(m_btnClose);
    m_btnClose->setIcon(
        QIcon(JXImage::named(QStringLiteral("btn_close_white.png"), QSize(18, 18))));
    m_btnClose->setIconSize(QSize(18, 18));
    m_btnClose->setAccessibleName(JXLocalizedString(QStringLiteral("Close")));
    JXStyleSheet::setLook(m_btnClose, "bareButton");
    connect(m_btnClose, &QPushButton::clicked, this, &UpdateUserInfoView::closeButtonAction);
}

void UpdateUserInfoView::show()
{
    if (QWidget *window = parentWidget())
        setGeometry(window->rect());
    // Comes before layoutPopup(), because showing or hiding the e-mail field changes the height
    // that is measured there.
    updateUser();
    layoutPopup();
    QWidget::show();
    raise();
    m_textUserDisplayName->setFocus();
}

void UpdateUserInfoView::updateUser()
{
    const JXUserObject &user = m_seams.user;
    const bool askEmail = user.getEmailOfUser().size() < 7;
    m_textEmail->setVisible(askEmail);
    // Stored values are filled in only above a minimum length; otherwise the field keeps what it
    // has. A name of three to five characters is filled in but still has to be lengthened to pass
    // validationMessage().
    if (user.getNameOfUser().size() > 2)
        m_textUserDisplayName->setText(user.getNameOfUser());
    if (user.getUserName().size() > 6)
        m_textUserUserName->setText(user.getUserName());
    // The default picture goes in first, so the label is never empty while the avatar loads, and
    // it stays if the load gives a null image.
    m_avatar->setPixmap(
        JXImage::named(QStringLiteral("ic_user_default.png"), QSize(30, 30), JXColor::white(230)));
    const QString avatar = user.getAvatar();
    if (!avatar.isEmpty()) {
        QPointer<QLabel> label(m_avatar);
        m_seams.images.load(avatar, this, [label](const QImage &image) {
            if (label && !image.isNull())
                label->setPixmap(JXImage::circled(image, 52));
        });
    }
}

void UpdateUserInfoView::layoutPopup()
{
    // At most 320 wide, with 12 left free on each side in a narrow window: a width of 300 gives
    // 276. The width is fixed before the height is read, since the wrapped title's height depends
    // on it.
    const int side = qMin(320, width() - 24);
    m_popupView->setFixedWidth(side);
    m_popupView->adjustSize();
    const int h = m_popupView->sizeHint().height();
    // Centred, but never higher than 12 from the top. With a window 400 high and a popup of 420,
    // centring would give -10, so 12 is used and the title and close button stay in sight.
    m_popupView->setGeometry((width() - side) / 2, qMax(12, (height() - h) / 2), side, h);
    // The close button is in no layout and is placed by hand in the top right corner: at a width
    // of 320 its x is 320 - 36 - 4 = 280. It has to move whenever the width changes.
    m_btnClose->move(side - m_btnClose->width() - 4, 4);
}

void UpdateUserInfoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPopup();
}

void UpdateUserInfoView::keyPressEvent(QKeyEvent *event)
{
    // Escape counts as closing the form, so the handle hears false just as with the button.
    if (event->key() == Qt::Key_Escape) {
        closeButtonAction();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UpdateUserInfoView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), JXColor::black(170));
}

QString UpdateUserInfoView::checkString(const QString &text)
{
    // Only plain spaces at the front are dropped; tabs and trailing spaces stay, so "  An na "
    // becomes "An na ". A text of nothing but spaces gives an empty string.
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

QString UpdateUserInfoView::validationMessage(const QString &displayName, const QString &userName,
                                              const QString &password, const QString &email,
                                              bool askEmail)
{
    // Checks run in field order and the first failure is returned. The placeholder texts are
    // refused by name because some are long enough to pass: "Display Name" has 12 characters.
    // Lengths are in UTF-16 units.
    if (displayName.size() < 6 || displayName == QLatin1String("Display Name"))
        return JXLocalizedString(QStringLiteral("The display name needs at least 6 characters"));
    if (userName.size() < 6 || userName == QLatin1String("Username/Email"))
        return JXLocalizedString(QStringLiteral("The user name \"%1\" needs at least 6 characters"))
            .arg(userName);
    if (password.size() < 6 || password == QLatin1String("Password"))
        return JXLocalizedString(
            QStringLiteral("The password needs at least 6 characters and no special characters"));
    // With no e-mail asked for, the hidden field's content must not hold up the form.
    if (!askEmail)
        return {};
    if (email.isEmpty() || email == QLatin1String("Email"))
        return JXLocalizedString(QStringLiteral("Please enter your email"));
    if (!email.contains(QLatin1Char('@')))
        return JXLocalizedString(QStringLiteral("The email address is not valid"));
    return {};
}

void UpdateUserInfoView::submit()
{
    // The disabled button cannot get here during a request, but Return in the password or e-mail
    // field still can.
    if (m_startSubmit) {
        notice(JXLocalizedString(QStringLiteral("Updating, please wait")));
        return;
    }
    const QString displayName = checkString(m_textUserDisplayName->text());
    const QString userName = checkString(m_textUserUserName->text());
    const QString password = checkString(m_textPassword->text());
    // isHidden() tells whether this field itself was hidden by updateUser(). isVisible() would
    // also be false whenever the form or its window is not on screen.
    const bool askEmail = !m_textEmail->isHidden();
    const QString email = checkString(m_textEmail->text());
    const QString refusal = validationMessage(displayName, userName, password, email, askEmail);
    // Refused before the flag is set and the button disabled, so there is no state to undo.
    if (!refusal.isEmpty()) {
        notice(refusal);
        return;
    }
    m_startSubmit = true;
    m_btnSubmit->setEnabled(false);
    QPointer<UpdateUserInfoView> self(this);
    // An e-mail that was not asked for goes out as an empty string whatever the hidden field
    // holds. The last value is the phone number, which this form does not ask for.
    m_seams.api.updateUserInfoWithDisplayName(
        displayName, userName, password, askEmail ? email : QString(), QString(),
        [self](const QJsonValue &answer) {
            if (!self)
                return;
            // Unlocked before the answer is read, so that a refusal leaves the form ready for
            // another try.
            self->m_startSubmit = false;
            self->m_btnSubmit->setEnabled(true);
            const ApiAnswer reply(answer);
            if (!reply.isAccepted()) {
                const QString &message = reply.message();
                notice(message.isEmpty()
                           ? JXLocalizedString(QStringLiteral("Update user info fail!"))
                           : message);
                return;
            }
            const QJsonValue &data = reply.data();
            // The login state is renewed before the notification goes out, so its listeners read
            // the new profile. An answer without an object leaves the state as it was, but the
            // notification is still posted.
            if (data.isObject())
                self->m_seams.user.setUserIsLoginWithDict(data.toObject());
            NotificationManager::postNotificationWhenUserDidLoginWithObject({});
            // Copied out first, so that calling it after close() does not rely on the form's
            // member.
            const Handle handle = self->m_handle;
            self->close();
            if (handle)
                handle(true);
        },
        [self](const ApiError &) {
            // The call has shown the reason; the user may correct and send again.
            if (!self)
                return;
            self->m_startSubmit = false;
            self->m_btnSubmit->setEnabled(true);
        });
}

void UpdateUserInfoView::closeButtonAction()
{
    const Handle handle = m_handle;
    close();
    if (handle)
        handle(false);
}

void UpdateUserInfoView::close()
{
    // A second call while the fade runs, such as Escape after a click on the button, must not
    // start another fade.
    if (m_closing)
        return;
    m_closing = true;
    // The qualified QWidget::close() does the real closing when the fade ends. A plain close()
    // would come back to this method and stop at m_closing.
    JXBorder::fadeOutView(this, kCloseFadeMs, [this] { QWidget::close(); });
}
