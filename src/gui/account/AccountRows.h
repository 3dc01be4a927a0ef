#pragma once

#include <QAbstractButton>

#include <functional>

class Navigator;
struct AppSeams;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// A row of the account menus: an optional icon, the title on the left, an optional
// detail on the right and a disclosure mark. Texts are elided, never clipped.
class AccountRow : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit AccountRow(const QString &title = {}, QWidget *parent = nullptr);

    QString detail() const { return m_detail; }
    void setDetail(const QString &detail);
    void setIconName(const QString &name);
    void setDisclosure(bool disclosure);
    // Room kept on the right for a child control such as a switch.
    void setTrailingWidth(int width);

    QSize sizeHint() const override;

    // Draws a row into rect; painted lists share the rows' look this way.
    static void paintRow(QPainter *painter, const QRect &rect, const QFont &font,
                         const QString &title, const QString &detail, const QString &iconName,
                         bool disclosure, int trailing = 0, bool down = false);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_detail;
    QString m_iconName;
    bool m_disclosure = true;
    int m_trailing = 0;
};

// An on-off switch drawn in the application's colours.
class AccountSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AccountSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 46, 26 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

namespace AccountRows {

// A scrolling column that fills the screen below its navigation bar; the rows go
// into the returned layout.
QVBoxLayout *scrollColumn(QWidget *screen, int top, QScrollArea **area = nullptr);
// A small grey section title.
QLabel *sectionHeader(const QString &text, QWidget *parent);
// A plain-text label in the screen's colours.
QLabel *textLabel(const QString &text, int pixelSize, QWidget *parent, bool bold = false);
// A grey plain-text label.
QLabel *greyLabel(int pixelSize, QWidget *parent);
// A filled button with white bold text: the app's orange, or the raised grey when quiet.
QPushButton *actionButton(const QString &text, QWidget *parent, bool quiet = false);
// Gives the screen its background and the bar left back, no right button, a title.
void styleScreen(QWidget *screen);
// Both at once: the screen styled, and its scrolling column under the bar.
QVBoxLayout *screenColumn(QWidget *screen);
// A form's column: the screen column with the forms' margins and spacing.
QVBoxLayout *formColumn(QWidget *screen);
// The dark boxed look of a form's text field.
void styleFormField(QWidget *field);

// The login-or-logout row: signed in, asks "Do you want to logout?" and on "OK"
// runs beforeLogout then the logout; signed out, opens the login overlay.
void loginOrLogout(const AppSeams &seams, QWidget *owner,
                   const std::function<void()> &beforeLogout = {});
// Signs the user out: session, the user's data, observers, the overlay's state.
void logout(const AppSeams &seams);
// Opens a configured page in the system browser; only http and https addresses.
bool openWebPage(Navigator &navigator, const QString &address);

// A round avatar button of that diameter with the default picture.
QPushButton *avatarButton(const AppSeams &seams, int side, QWidget *parent);
// Shows the signed-in user's picture on the button once it loads, the default
// picture otherwise. The button's "avatarAddress" property names the picture shown
// (empty for the default).
void showUserAvatar(const AppSeams &seams, QPushButton *button);
// The header's avatar: signed in, the profile screen; signed out, the login overlay.
void openProfileOrLogin(const AppSeams &seams, QWidget *from);

} // namespace AccountRows
