/*
 * Shows a form with a subject and a message and hands both to the system's mail program as a
 * mailto address; nothing is sent from here. didPressSend checks the message, mailBody wraps it
 * with the user name, device and version, mailUrl encodes the result, and the navigator opens it.
 * The recipient comes from the application's configuration.
 */
#include "gui/account/FeedbackViewController.h"

#include "core/account/JXUserObject.h"
#include "core/base/AppConfig.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/device/DeviceHelper.h"
#include "core/device/SUHardware.h"
#include "gui/account/AccountRows.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/style/JXColor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

FeedbackViewController::FeedbackViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
    // Called from the constructor's body, when m_seams and m_navigator are already set. Virtual
    // calls made from here reach this class's overrides, but not those of a class derived from it.
    loadViewIfNeeded();
}

void FeedbackViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    // Comes first because it installs the screen's layout, which the fields below are added to.
    QVBoxLayout *column = AccountRows::formColumn(this);
    column->addWidget(AccountRows::textLabel(QStringLiteral("Subject:"), 13, this));
    m_textSubject = new QLineEdit(this);
    m_textSubject->setPlaceholderText(QStringLiteral("[%1]").arg(QStringLiteral("Feedback")));
    AccountRows::styleFormField(m_textSubject);
    column->addWidget(m_textSubject);
    m_textComment = new QPlainTextEdit(this);
    m_textComment->setPlaceholderText(
        JXLocalizedString(QStringLiteral("Write your feedback here")));
    AccountRows::styleFormField(m_textComment);
    m_textComment->setMinimumHeight(160);
    // Tab moves on (to the bar's send button), as in every form; it is never text.
    m_textComment->setTabChangesFocus(true);
    column->addWidget(m_textComment, 1);
    // Return in the subject moves on to the message. The empty qOverload picks the setFocus that
    // takes no reason, since the function is overloaded.
    connect(m_textSubject, &QLineEdit::returnPressed, m_textComment,
            qOverload<>(&QWidget::setFocus));
}

// Typing starts at once: the form opens with its first field focused.
void FeedbackViewController::viewDidAppear(bool animated)
{
    JXBaseViewController::viewDidAppear(animated);
    m_textSubject->setFocus(Qt::OtherFocusReason);
}

void FeedbackViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(DeviceHelper::isDeviceIPad() ? JXNavigationBar::LeftKind::None
                                                         : JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::Send);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("Feedback")));
    bar->setDelegate(this);
}

// The wording is fixed Vietnamese and does not pass through JXLocalizedString, so it stays the
// same whatever language the app shows.
QString FeedbackViewController::mailBody(const QString &userName, const QString &device,
                                         const QString &systemVersion, const QString &message)
{
    return QStringLiteral("Gửi BQT Tevra, Tên tài khoản của tôi là: %1, thiết bị tôi đang dùng "
                          "là: Tên thiết bị %2 (%3), tôi gặp vấn đề như sau:\n%4\nPhiên bản "
                          "Tevra: %5 (%6)")
        .arg(userName.isEmpty() ? QStringLiteral("Guest") : userName, device, systemVersion,
             message, QStringLiteral(VOD_SHORT_VERSION))
        .arg(VOD_BUILD_INDEX);
}

// A recipient that does not look like one plain address, for example one holding a "?" or a comma,
// is left out: the result starts with "mailto:?subject=" and the user fills in the address in the
// mail program.
QUrl FeedbackViewController::mailUrl(const QString &recipient, const QString &subject,
                                     const QString &body)
{
    static const QRegularExpression plainAddress(
        QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    const QByteArray to
        = plainAddress.match(recipient).hasMatch() ? recipient.toLatin1() : QByteArray();
    // Both texts are percent-encoded because a bare "&" would end the field: "A & B" becomes
    // "A%20%26%20B", and a line break becomes "%0A". fromEncoded takes these escapes as they are
    // instead of encoding them again.
    const QByteArray text = "mailto:" + to + "?subject=" + QUrl::toPercentEncoding(subject)
        + "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

void FeedbackViewController::didPressSend()
{
    const QString message = m_textComment->toPlainText();
    // Trimming serves this test alone: a message of blanks is refused, but any other goes out with
    // its spaces and line breaks as typed.
    if (message.trimmed().isEmpty()) {
        JXAlertView::showAlertViewWithTitle(JXLocalizedString(QStringLiteral("Result")),
                                            JXLocalizedString(QStringLiteral("Mail body null")),
                                            QString(), { JXLocalizedString(QStringLiteral("OK")) },
                                            {}, {}, window());
        return;
    }
    // The placeholder does not count as text, so an untouched field is empty here. The default is
    // written into the field itself and stays there for a second try.
    if (m_textSubject->text().isEmpty())
        m_textSubject->setText(QStringLiteral("Tevra Feedback!"));
    const QString body = mailBody(m_seams.user.getUserName(), SUHardware::platformType(),
                                  SUHardware::systemVersion(), message);
    const QUrl url = mailUrl(AppConfig::value(QStringLiteral("app/feedback_email")).toString(),
                             m_textSubject->text(), body);
    // The form keeps its text whatever the outcome, so the user can press send again after a
    // failure.
    if (!m_navigator.openMail(url)) {
        JXAlertView::showAlertViewWithTitle(
            JXLocalizedString(QStringLiteral("Error")),
            JXLocalizedString(
                QStringLiteral("You have not set up any email account to send email.")),
            QString(), { JXLocalizedString(QStringLiteral("OK")) }, {}, {}, window());
    }
}
