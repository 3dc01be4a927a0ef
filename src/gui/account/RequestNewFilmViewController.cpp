/*
 * Collects a title and a description for a film request, checks them and sends them through the
 * API seam. The navigation bar's send button reaches submit() through the delegate, and submit()
 * takes the texts through its checks in order before one call goes out. A single flag,
 * m_startSubmit, covers the whole course from press to outcome, so every path that leaves the form
 * usable has to clear it. The answers arrive later through callbacks that hold the screen weakly,
 * and an accepted request closes the screen once its alert is answered.
 */
#include "gui/account/RequestNewFilmViewController.h"

#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "gui/account/AccountRows.h"
#include "gui/comments/JXTextBudget.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/screens/ScreenPresenter.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

RequestNewFilmViewController::RequestNewFilmViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
{
    // Called from this constructor's body, where virtual calls already reach this class's own
    // overrides; from the base constructor they would not.
    loadViewIfNeeded();
}

void RequestNewFilmViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    QVBoxLayout *column = AccountRows::formColumn(this);
    m_textTitle = new QLineEdit(this);
    m_textTitle->setPlaceholderText(JXLocalizedString(QStringLiteral("Film title")));
    // The local keeps the derived type for budget->watch() below, while the member exposes it as a
    // plain QPlainTextEdit.
    auto *content = new JXBudgetTextEdit(this);
    m_textView = content;
    m_textView->setPlaceholderText(
        JXLocalizedString(QStringLiteral("Tell us about the film (at least 6 characters)")));
    m_textView->setMinimumHeight(120);
    // Tab moves on (to the bar's send button), as in every form; it is never text.
    m_textView->setTabChangesFocus(true);
    AccountRows::styleFormField(m_textTitle);
    AccountRows::styleFormField(m_textView);
    column->addWidget(m_textTitle);
    column->addWidget(m_textView, 1);
    connect(m_textTitle, &QLineEdit::returnPressed, m_textView, qOverload<>(&QWidget::setFocus));
    // Together the boxes stop at the size a request may have, so a paste of millions
    // costs that much.
    auto *budget = new JXTextBudget(
        kMaxEncodedBytes,
        [this] {
            JXPopUpInfo::popInfoViewInsideView(JXLocalizedString(kTooLongMessage), this,
                                               JXPopUpInfo::kPhoneDistance);
        },
        this);
    budget->watch(m_textTitle);
    budget->watch(content);
}

// Typing starts at once: the form opens with its first field focused.
void RequestNewFilmViewController::viewDidAppear(bool animated)
{
    JXBaseViewController::viewDidAppear(animated);
    m_textTitle->setFocus(Qt::OtherFocusReason);
}

void RequestNewFilmViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(DeviceHelper::isDeviceIPad() ? JXNavigationBar::LeftKind::None
                                                         : JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::Send);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("Request")));
    // As delegate, this screen gets the bar's send press in didPressSend(), which calls submit().
    bar->setDelegate(this);
}

int RequestNewFilmViewController::characterCount(const QString &text)
{
    // QString::size() counts UTF-16 units, so an emoji outside the BMP would count as two. "ab"
    // plus one such emoji has size 4 but gives 3 here.
    return int(text.toUcs4().size());
}

void RequestNewFilmViewController::alert(const QString &message, const std::function<void()> &done)
{
    // The handler keeps its own copy of done, so a caller may pass a temporary lambda that is gone
    // long before OK is pressed. An empty done just lets the alert close.
    JXAlertView::showAlertViewWithTitle(
        JXLocalizedString(QStringLiteral("Tevra")), message, QString(),
        { JXLocalizedString(QStringLiteral("OK")) },
        [done](int) {
            if (done)
                done();
        },
        {}, window());
}

void RequestNewFilmViewController::submit()
{
    if (m_startSubmit)
        return;
    // Set before the checks, so each refusal below clears it again before its alert; a return that
    // forgot to would leave the send button dead.
    m_startSubmit = true;
    const QString title = m_textTitle->text().trimmed();
    const QString content = m_textView->toPlainText();
    if (title.isEmpty()) {
        m_startSubmit = false;
        alert(JXLocalizedString(QStringLiteral("Please enter the title of your request")));
        return;
    }
    // Only the count ignores outer spaces: "  film  " counts as 4 and is refused. The text itself
    // is sent untrimmed.
    if (characterCount(content.trimmed()) < kMinimumLength) {
        m_startSubmit = false;
        alert(JXLocalizedString(
            QStringLiteral("Please describe your request in at least 6 characters")));
        return;
    }
    // Measured in UTF-8 bytes on exactly the strings that are sent. A total of 8192 bytes still
    // passes; with letters of three bytes each, 2730 of them (8190) fit and 2731 (8193) do not.
    if (title.toUtf8().size() + content.toUtf8().size() > kMaxEncodedBytes) {
        m_startSubmit = false;
        alert(JXLocalizedString(kTooLongMessage));
        return;
    }
    // The answer may come after the screen is gone; the pointer is then null and the callbacks
    // return without touching anything.
    QPointer<RequestNewFilmViewController> self(this);
    m_seams.api.requestNewFilm(
        title, content,
        [self](const QJsonValue &value) {
            const ApiAnswer answer(value);
            if (!self)
                return;
            self->m_startSubmit = false;
            if (!answer.isAccepted()) {
                // A refusal: the service's message; the form stays for another try.
                const QString &message = answer.message();
                JXAlertView::showAlertViewWithTitle(
                    JXLocalizedString(QStringLiteral("Notice")),
                    message.isEmpty() ? JXLocalizedString(
                        QStringLiteral("Connection error, please try again later"))
                                      : message,
                    QString(), { JXLocalizedString(QStringLiteral("OK")) }, {}, {}, self->window());
                return;
            }
            self->m_startSubmit = true; // no second request while the thanks show
            self->alert(JXLocalizedString(QStringLiteral("Your request has been received.")),
                        [self] {
                            if (!self)
                                return;
                            self->m_startSubmit = false;
                            ScreenPresenter::dismissScreen(self);
                        });
        },
        [self](const ApiError &) {
            if (!self)
                return;
            // Both texts stay in the form, so clearing the flag is all that another try needs.
            self->m_startSubmit = false;
            self->alert(
                JXLocalizedString(QStringLiteral("Connection error, please try again later")));
        });
}
