/*
 * Covers the window with a dimmed layer and a centred spinner box, then fades out and leaves a
 * toast. showViewWithTitle creates the overlay and starts a timer that calls hiddenAlert, which a
 * caller may also call earlier. The m_hiding flag lets the first of these calls win.
 */
#include "gui/account/AlertLoadingLogin.h"

#include "core/base/LocalizationSystem.h"
#include "gui/ui/ground/JXWindowController.h"
#include "gui/ui/overlays/JXActivityIndicatorView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/style/JXBorder.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

AlertLoadingLogin *AlertLoadingLogin::showViewWithTitle(const QString &title)
{
    Q_UNUSED(title)
    auto *box = new AlertLoadingLogin(JXWindowController::getKeyWindows());
    box->show();
    box->raise();
    QPointer<AlertLoadingLogin> guard(box);
    // Left alone, the box starts to fade after 6000 ms and the toast follows about 500 ms later.
    // The box is also the timer's context, so destroying it cancels the call.
    QTimer::singleShot(kShowMs, box, [guard] {
        if (guard)
            guard->hiddenAlert();
    });
    return box;
}

AlertLoadingLogin::AlertLoadingLogin(QWidget *window)
    : JXWindowOverlay(window)
{
    setObjectName(QStringLiteral("alertLoadingLogin"));
    m_contentAlertView = new QWidget(this);
    m_contentAlertView->setObjectName(QStringLiteral("contentAlertView"));
    JXStyleSheet::setLook(m_contentAlertView, "contentAlertView");
    m_contentAlertView->setAttribute(Qt::WA_StyledBackground);
    m_contentAlertView->setFixedSize(90, 90);
    m_contentAlertView->move((width() - 90) / 2, (height() - 90) / 2);
    m_indicator = new JXActivityIndicatorView(m_contentAlertView);
    m_indicator->resize(32, 32);
    // Centres the spinner in the box: (90 - 32) / 2 is 29.
    m_indicator->move(29, 29);
    m_indicator->startAnimating();
}

void AlertLoadingLogin::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), JXColor::black(60));
}

void AlertLoadingLogin::hiddenAlert()
{
    // Without this check the timer firing after an early call would start a second fade and show
    // the toast twice.
    if (m_hiding)
        return;
    m_hiding = true;
    JXBorder::fadeOutView(this, kFadeMs, [this] {
        m_indicator->stopAnimating();
        // Taken before close(), so that the toast does not need the box once it is closed.
        QWidget *window = parentWidget();
        close();
        JXPopUpInfo::popInfoViewWithTextOnView(JXLocalizedString(QStringLiteral("Login success")),
                                               window, kToastDistance);
    });
}
