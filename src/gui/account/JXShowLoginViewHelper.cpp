#include "gui/account/JXShowLoginViewHelper.h"

#include "core/base/LocalizationSystem.h"
#include "gui/account/LoginView.h"
#include "gui/ui/overlays/JXAlertView.h"

JXShowLoginViewHelper &JXShowLoginViewHelper::shareInstance()
{
    static JXShowLoginViewHelper instance;
    return instance;
}

void JXShowLoginViewHelper::showLoginViewOnView(QWidget *view)
{
    if (m_showLoginView)
        return;
    m_showLoginView = true;
    LoginView::showLoginView(view);
}

void JXShowLoginViewHelper::showLoginAlertWithMessage(const QString &message, QWidget *owner)
{
    JXAlertView::showAlertViewWithTitle(
        JXLocalizedString(QStringLiteral("Login")), message, QString(),
        { JXLocalizedString(QStringLiteral("Login")), JXLocalizedString(QStringLiteral("Cancel")) },
        [](int button) {
            if (button == 0)
                JXShowLoginViewHelper::shareInstance().showLoginViewOnView(nullptr);
        },
        {}, owner ? owner->window() : nullptr);
}
