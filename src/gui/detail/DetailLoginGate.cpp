/*
 * Asks for a login through an alert and opens the login overlay on the first button.
 */
#include "gui/detail/DetailLoginGate.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "gui/ui/overlays/JXAlertView.h"

#include <QPointer>
#include <QWidget>

void DetailLoginGate::ask(Navigator &navigator, const QString &message, QWidget *owner)
{
    // The owner may be destroyed while the alert is up: openLogin() then gets null, not a dangling
    // pointer.
    QPointer<QWidget> guard(owner);
    JXAlertView::showAlertViewWithTitle(
        JXLocalizedString(QStringLiteral("Login")), message, QString(),
        { JXLocalizedString(QStringLiteral("Login")), JXLocalizedString(QStringLiteral("Cancel")) },
        [guard, &navigator](int button) {
            if (button == 0)
                navigator.openLogin(guard.data());
        },
        {});
}
