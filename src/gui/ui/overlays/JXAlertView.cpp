#include "gui/ui/overlays/JXAlertView.h"

#include "core/base/FormFactor.h"
#include "core/base/LocalizationSystem.h"
#include "gui/ui/ground/JXLayoutHelper.h"
#include "gui/ui/ground/JXWindowController.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/style/JXBorder.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kCardMargin = 24;
constexpr int kButtonHeight = 38;

} // namespace

JXAlertView::JXAlertView(QWidget *container)
    : QWidget(container)
    , m_container(container)
{
    setFocusPolicy(Qt::StrongFocus);
    // Return presses the focused button at once, as on every other control.
    KeyboardFocus::ensureInstalled();
}

JXAlertView *JXAlertView::showAlertViewWithTitle(const QString &title, const QString &message,
                                                 const QString &cancelButtonTitle,
                                                 const QStringList &otherButtonTitles,
                                                 DismissBlock onDismiss, CancelBlock onCancel,
                                                 QWidget *container)
{
    if (!container)
        container = JXWindowController::getKeyWindows();
    if (!container)
        return nullptr;
    QString cancelTitle = cancelButtonTitle;
    // An alert without any button could never be closed.
    if (cancelTitle.isEmpty() && otherButtonTitles.isEmpty())
        cancelTitle = JXLocalizedString(QStringLiteral("OK"));
    auto *alert = new JXAlertView(container);
    alert->m_onDismiss = std::move(onDismiss);
    alert->m_onCancel = std::move(onCancel);
    alert->build(title, message, cancelTitle, otherButtonTitles);
    JXLayoutHelper::alightTopBotLeftRight(alert, container);
    LayerStack::open(alert);
    alert->show();
    alert->raise();
    JXPopUpInfo::keepAboveToasts(alert);
    JXFade::fade(alert, 0.0, 1.0, kFadeMs);
    // The mark shows at once where Return goes when the keyboard opened it; after a
    // click it waits for Tab, as everywhere.
    if (QPushButton *button = alert->defaultButton()) {
        button->setFocus(Qt::OtherFocusReason);
        if (LayerStack::isKeyed(alert))
            KeyboardFocus::markAsKeyed(button);
    }
    return alert;
}

void JXAlertView::build(const QString &title, const QString &message, const QString &cancelTitle,
                        const QStringList &otherTitles)
{
    m_dim = new JXDimView(JXColor::blackColor(), 0.55, this);
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("alertCard"));
    JXStyleSheet::setLook(m_card, "alertCard");
    m_card->setAttribute(Qt::WA_StyledBackground);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);
    m_title = new QLabel(title, m_card);
    m_message = new QLabel(message, m_card);
    for (QLabel *label : { m_title, m_message }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    m_title->setFont(JXFontFormat::boldFontWithSize(16));
    JXStyleSheet::setLook(m_title, "whiteText");
    m_message->setFont(JXFontFormat::bodyFont());
    JXStyleSheet::setLook(m_message, "bodyText");
    m_title->setVisible(!title.isEmpty());
    m_message->setVisible(!message.isEmpty());
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addSpacing(8);

    for (int i = 0; i < otherTitles.size(); ++i) {
        auto *button = new QPushButton(otherTitles.at(i), m_card);
        connect(button, &QPushButton::clicked, this, [this, i] { pressButtonAtIndex(i); });
        m_buttons.append(button);
    }
    if (!cancelTitle.isEmpty()) {
        m_cancelButton = new QPushButton(cancelTitle, m_card);
        connect(m_cancelButton, &QPushButton::clicked, this, [this] { pressButtonAtIndex(-1); });
        m_buttons.append(m_cancelButton);
    }
    // The one drawn as the default is the one Return presses.
    QPushButton *const primary = defaultButton();
    for (QPushButton *button : std::as_const(m_buttons)) {
        JXStyleSheet::setLook(button, button == primary ? "alertPrimary" : "alertButton");
        button->setFont(JXFontFormat::bodyFont());
        button->setFixedHeight(kButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        // The app's own focus mark, not one of the alert's.
        KeyboardFocus::markFocus(button);
    }
    // Two buttons side by side (cancel on the left), more in a column.
    if (m_buttons.size() <= 2) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        if (m_cancelButton)
            row->addWidget(m_cancelButton);
        for (QPushButton *button : std::as_const(m_buttons)) {
            if (button != m_cancelButton)
                row->addWidget(button);
        }
        column->addLayout(row);
    } else {
        for (QPushButton *button : std::as_const(m_buttons))
            column->addWidget(button);
    }
}

void JXAlertView::layoutCard()
{
    m_dim->setGeometry(rect());
    const int widest = FormFactor::isDeviceIPad() ? 360 : 300;
    const int width = qMin(widest, this->width() - 2 * kCardMargin);
    m_card->setFixedWidth(width);
    m_card->adjustSize();
    const int height = m_card->heightForWidth(width) > 0 ? m_card->heightForWidth(width)
                                                         : m_card->sizeHint().height();
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    JXBorder::addBorderForImage(m_card, 14, JXColor::white(24));
}

QString JXAlertView::title() const
{
    return m_title->text();
}

QString JXAlertView::message() const
{
    return m_message->text();
}

void JXAlertView::pressButtonAtIndex(int index)
{
    if (index == -1) {
        if (!m_cancelButton)
            return;
        CancelBlock cancel = m_onCancel;
        close([cancel] {
            if (cancel)
                cancel();
        });
        return;
    }
    const int others = int(m_buttons.size()) - (m_cancelButton ? 1 : 0);
    if (index < 0 || index >= others)
        return;
    DismissBlock dismiss = m_onDismiss;
    close([dismiss, index] {
        if (dismiss)
            dismiss(index);
    });
}

// The safe answer: cancel when there is one (a question that deletes or signs out
// offers it as its cancel), else the only (or first) answer.
QPushButton *JXAlertView::defaultButton() const
{
    if (m_cancelButton)
        return m_cancelButton;
    return m_buttons.isEmpty() ? nullptr : m_buttons.first();
}

// A lone answer is also the way out; between several, only a cancel is: the cancel
// button, else the answer that reads "Cancel" or "Dismiss" in the interface's
// language (the sign-in gates keep "Cancel" in its place beside "Login", the
// Library's delete question "Dismiss" beside "Delete").
bool JXAlertView::goBack()
{
    if (m_cancelButton) {
        pressButtonAtIndex(-1);
        return true;
    }
    if (m_buttons.size() == 1) {
        pressButtonAtIndex(0);
        return true;
    }
    const QStringList cancels = { JXLocalizedString(QStringLiteral("Cancel")),
                                  JXLocalizedString(QStringLiteral("Dismiss")) };
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (cancels.contains(m_buttons.at(i)->text())) {
            pressButtonAtIndex(i);
            return true;
        }
    }
    return false;
}

void JXAlertView::close(const std::function<void()> &callback)
{
    if (m_closing)
        return; // one answer per alert
    m_closing = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fading out, its buttons are no stops: a Tab at once after the answer passes them.
    KeyboardFocus::setLeaving(this, true);
    // The keys go back where the alert came from, kept there if the answer takes
    // that away.
    LayerStack::close(this);
    QPointer<JXAlertView> self(this);
    JXFade::fade(this, 1.0, 0.0, kFadeMs, [self] {
        if (self)
            self->deleteLater();
    });
    callback();
}

void JXAlertView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

bool JXAlertView::focusNextPrevChild(bool next)
{
    if (!isVisible()) // going: the focus may leave
        return QWidget::focusNextPrevChild(next);
    KeyboardFocus::cycleWithin(this, next);
    return true;
}

void JXAlertView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        goBack();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget());
            focused && m_buttons.contains(focused))
            focused->click();
        else if (QPushButton *button = defaultButton())
            button->click();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
