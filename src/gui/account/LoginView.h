#pragma once

#include "core/account/OAuthSignIn.h"
#include "core/application/AccountSession.h"
#include "gui/seams/AppSeams.h"

#include "gui/ui/overlays/JXWindowOverlay.h"

#include <QPointer>

#include <functional>

class JXActivityIndicatorView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The full-window login overlay: user name and password against the service, or
// Facebook or Google through the system browser. Whatever the way, the service's
// user record finishes the sign-in (didLoginSuccess). Opened only through
// JXShowLoginViewHelper, which keeps it to one at a time.
class LoginView : public JXWindowOverlay
{
    Q_OBJECT
public:
    static constexpr int kFadeInMs = 500;
    static constexpr int kFadeOutMs = 250;
    static constexpr int kProfileFormDelayMs = 2000;
    static constexpr int kUpdatedAlertDelayMs = 100;

    // Puts a new overlay over the whole window and returns it.
    static LoginView *showLoginView(const AppSeams &seams, QWidget *view);
    // The overlay on screen, if any.
    static LoginView *current();

    // Signs the user out and opens a fresh overlay.
    static void logout(const AppSeams &seams);

    QLineEdit *textUserName() const { return m_textUserName; }
    QLineEdit *textPassword() const { return m_textPassword; }
    QPushButton *btnLogin() const { return m_btnLogin; }
    QPushButton *loginFacebook() const { return m_loginFacebook; }
    QPushButton *loginGamil() const { return m_loginGmail; }
    QPushButton *btnClose() const { return m_btnClose; }
    QLabel *lbLogin() const { return m_lbLogin; }
    QLabel *status() const { return m_status; }
    bool isLoging() const { return m_isLogging; }
    // The social sign-in waiting for the browser, if any.
    OAuthSignIn *socialSignIn() const { return m_social; }

    // The user name and password path.
    void submit();
    void clickLoginFacebook();
    void clickLoginGmail();
    void closeView();
    // Reads any sign-in answer of the service: a user record finishes the sign-in,
    // anything else is shown and stores nothing.
    void handleLoginAnswer(const QJsonValue &answer);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AppSeams m_seams;
    explicit LoginView(const AppSeams &seams, QWidget *window);
    void initView();
    void retranslate();
    void setupBG();
    void layoutContent();
    void setBusy(bool busy, const QString &message = {});
    bool canStartSignIn();
    void loginSocial(const QString &provider);
    void didLoginSuccess(const QJsonObject &user);
    void hiddenLoginView();
    void showTransportError();

    static void finishWithUserInfo(const AppSeams &seams, AccountSession::UserInfo info);

    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_contentView = nullptr;
    QWidget *m_iconView = nullptr;
    QLabel *m_lbLogin = nullptr;
    QLineEdit *m_textUserName = nullptr;
    QLineEdit *m_textPassword = nullptr;
    QPushButton *m_btnLogin = nullptr;
    QPushButton *m_loginFacebook = nullptr;
    QPushButton *m_loginGmail = nullptr; // loginGamil
    QPushButton *m_btnClose = nullptr;
    QLabel *m_status = nullptr;
    JXActivityIndicatorView *m_spinner = nullptr;
    QImage m_background;
    QPointer<OAuthSignIn> m_social;
    bool m_isLogging = false; // isLoging
    bool m_closing = false;
    std::function<void()> m_afterFade; // what comes once the overlay has faded out
};
