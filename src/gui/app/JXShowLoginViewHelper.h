#pragma once

class QWidget;

// The login overlay's shared state as the shell reads it: whether the overlay
// shows (the tablet then keeps its orientation) and whether the update screen shows.
class JXShowLoginViewHelper
{
public:
    static JXShowLoginViewHelper &shareInstance();

    // Opens the login overlay; nothing while one is open. The view is the caller's.
    void showLoginViewOnView(QWidget *view);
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
