#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The profile screen of a signed-in user: shows the account and lets the user
// change the display name and the phone number.
class UserInfoViewController : public JXBaseViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    static constexpr int kCloseDelayMs = 1000;

    explicit UserInfoViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didPressSend() override { submit(); }
    void submit();
    void updateCurrentUserInfo();

    QLineEdit *txtUsername() const { return m_txtUsername; }
    QLineEdit *txtDisplayname() const { return m_txtDisplayname; }
    QLineEdit *txtEmail() const { return m_txtEmail; }
    QLineEdit *txtMobile() const { return m_txtMobile; }
    QPushButton *btnUpdate() const { return m_btnUpdate; }
    bool isSubmitting() const { return m_submitting; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AppSeams m_seams;
    void layoutContent();
    // Scrolls the form so that the widget, when it is one of the form's, shows whole.
    void keepInView(QWidget *widget);
    // besideAlert: an alert of the service says why, and the toast keeps clear of it.
    void toast(const QString &key, bool besideAlert = false);
    void leave();

    QWidget *m_content = nullptr;
    QLabel *m_imageAvatar = nullptr;
    QLineEdit *m_txtUsername = nullptr;
    QLineEdit *m_txtDisplayname = nullptr;
    QLineEdit *m_txtEmail = nullptr;
    QLineEdit *m_txtMobile = nullptr;
    QPushButton *m_btnUpdate = nullptr;
    bool m_submitting = false;
};
