#pragma once

// The login overlay's shared state as the shell reads it: whether the overlay
// shows (the tablet then keeps its orientation) and whether the update screen shows.
class JXShowLoginViewHelper
{
public:
    static JXShowLoginViewHelper &shareInstance();

    bool isShowLoginView() const { return m_showLoginView; }
    void setShowLoginView(bool show) { m_showLoginView = show; }
    bool showForceUpdateView() const { return m_showForceUpdateView; }
    void setShowForceUpdateView(bool show) { m_showForceUpdateView = show; }

private:
    JXShowLoginViewHelper() = default;
    bool m_showLoginView = false;
    bool m_showForceUpdateView = false;
};
