#pragma once

#include <QString>

class QWidget;
struct AppSeams;

// The one way into the login overlay, and its shared state as the shell reads it:
// whether the overlay shows (the tablet then keeps its orientation) and whether
// the update screen shows.
class JXShowLoginViewHelper
{
public:
    static JXShowLoginViewHelper &shareInstance();

    // Opens the overlay over the whole window; nothing while one is open. The view
    // is the caller's own and is not used.
    void showLoginViewOnView(const AppSeams &seams, QWidget *view);
    // The login gate of an action that needs an account: an alert titled "Login"
    // with the message, whose "Login" opens the overlay and "Cancel" does nothing.
    void showLoginAlertWithMessage(const AppSeams &seams, const QString &message,
                                   QWidget *owner = nullptr);
    void closeLoginView() { m_showLoginView = false; }
    // The packages screen is not reachable from here.
    void showPaymentView() { }

    bool isShowLoginView() const { return m_showLoginView; }
    void setShowLoginView(bool show) { m_showLoginView = show; }
    bool showForceUpdateView() const { return m_showForceUpdateView; }
    void setShowForceUpdateView(bool show) { m_showForceUpdateView = show; }

private:
    JXShowLoginViewHelper() = default;
    bool m_showLoginView = false;
    bool m_showForceUpdateView = false;
};
