#pragma once

#include "gui/ui/overlays/JXWindowOverlay.h"

class JXActivityIndicatorView;

// The short box with a spinner shown after a sign-in whose user record is
// complete; it goes by itself and leaves the "Login success" toast.
class AlertLoadingLogin : public JXWindowOverlay
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 6000;
    static constexpr int kFadeMs = 500;
    static constexpr int kToastDistance = 60;

    // Shows the box over the window; the title is not shown.
    static AlertLoadingLogin *showViewWithTitle(const QString &title);
    // Hides the box now, then shows the toast.
    void hiddenAlert();
    QWidget *contentAlertView() const { return m_contentAlertView; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit AlertLoadingLogin(QWidget *window);

    QWidget *m_contentAlertView = nullptr;
    JXActivityIndicatorView *m_indicator = nullptr;
    bool m_hiding = false;
};
