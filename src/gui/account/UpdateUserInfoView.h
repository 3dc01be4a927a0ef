#pragma once

#include "core/api/JXAPIEngineer.h"
#include "gui/seams/AppSeams.h"

#include "gui/ui/overlays/JXWindowOverlay.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The profile completion form put over the window after a sign-in whose user
// record lacks a usable user name or e-mail. Its handle hears YES once the
// service took the profile and NO when the user closes the form.
class UpdateUserInfoView : public JXWindowOverlay
{
    Q_OBJECT
public:
    using Handle = std::function<void(bool updated)>;
    static constexpr int kCloseFadeMs = 300;

    static UpdateUserInfoView *initWithHandle(const AppSeams &seams, Handle handle);
    // Puts the form over the window and fills it from the login state.
    void show();
    void close();
    void closeButtonAction();
    void submit();

    // The first refusal of the values, empty when they may be sent. The e-mail is
    // checked only when asked for.
    static QString validationMessage(const QString &displayName, const QString &userName,
                                     const QString &password, const QString &email, bool askEmail);
    // The text without its leading spaces.
    static QString checkString(const QString &text);

    QLineEdit *textUserDisplayName() const { return m_textUserDisplayName; }
    QLineEdit *textUserUserName() const { return m_textUserUserName; }
    QLineEdit *textPassword() const { return m_textPassword; }
    QLineEdit *textEmail() const { return m_textEmail; }
    QPushButton *btnSubmit() const { return m_btnSubmit; }
    QPushButton *btnClose() const { return m_btnClose; }
    bool startSubmit() const { return m_startSubmit; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppSeams m_seams;
    UpdateUserInfoView(const AppSeams &seams, QWidget *window);
    void updateUser();
    void layoutPopup();

    QWidget *m_popupView = nullptr;
    QLabel *m_avatar = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_textUserDisplayName = nullptr;
    QLineEdit *m_textUserUserName = nullptr;
    QLineEdit *m_textPassword = nullptr;
    QLineEdit *m_textEmail = nullptr;
    QPushButton *m_btnSubmit = nullptr;
    QPushButton *m_btnClose = nullptr;
    Handle m_handle;
    bool m_startSubmit = false;
    bool m_closing = false;
};
