/*
 * Opens the login overlay, directly or after an alert, and never while m_showLoginView is set. The
 * flag is raised here and lowered through closeLoginView or setShowLoginView; until then further
 * requests do nothing.
 */
#include "gui/account/JXShowLoginViewHelper.h"

#include "core/base/LocalizationSystem.h"
#include "gui/account/LoginView.h"
#include "gui/ui/overlays/JXAlertView.h"

JXShowLoginViewHelper &JXShowLoginViewHelper::shareInstance()
{
    static JXShowLoginViewHelper instance;
    return instance;
}

void JXShowLoginViewHelper::showLoginViewOnView(const AppSeams &seams, QWidget *view)
{
    if (m_showLoginView)
        return;
    // Set before the overlay is made, so a second request during its creation already stops above.
    m_showLoginView = true;
    LoginView::showLoginView(seams, view);
}

void JXShowLoginViewHelper::showLoginAlertWithMessage(const AppSeams &seams, const QString &message,
                                                      QWidget *owner)
{
    JXAlertView::showAlertViewWithTitle(
        JXLocalizedString(QStringLiteral("Login")), message, QString(),
        { JXLocalizedString(QStringLiteral("Login")), JXLocalizedString(QStringLiteral("Cancel")) },
        [this, seams](int button) {
            // Index 0 is "Login", the first title in the list.
            if (button == 0)
                showLoginViewOnView(seams, nullptr);
        },
        {}, owner ? owner->window() : nullptr);
}
