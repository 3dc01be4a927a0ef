/*
 * Paints the rows and switches of the account screens, builds their columns, labels and buttons,
 * and runs the sign-in, sign-out and avatar actions they share. AccountRow and AccountSwitch keep
 * their text and checked state in QAbstractButton and draw from it. The builders stack: formColumn
 * calls screenColumn, which styles the screen and calls scrollColumn. The actions take their
 * services from AppSeams, and the avatar code checks the user again when a picture arrives,
 * because the account may have changed meanwhile.
 */
#include "gui/account/AccountRows.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/base/UserDefaults.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/account/UserInfoViewController.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/ScreenPresenter.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"
#include "gui/ui/style/ScrollIndicators.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

AccountRow::AccountRow(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFont(JXFontFormat::bodyFont());
    setMinimumHeight(kHeight);
    // The height is held at kHeight through the fixed policy and sizeHint; the hint's width of 200
    // is just a starting point, since the row expands to fill its column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A repaint is enough here and in the setters below: sizeHint does not depend on the contents, so
// the layout has nothing to recompute.
void AccountRow::setDetail(const QString &detail)
{
    m_detail = detail;
    update();
}

void AccountRow::setIconName(const QString &name)
{
    m_iconName = name;
    update();
}

void AccountRow::setDisclosure(bool disclosure)
{
    m_disclosure = disclosure;
    update();
}

// Moves the disclosure mark and the detail to the left by this width when painting. The child
// control itself is not placed here; its owner must do that.
void AccountRow::setTrailingWidth(int width)
{
    m_trailing = width;
    update();
}

QSize AccountRow::sizeHint() const
{
    return { 200, kHeight };
}

void AccountRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRow(&painter, rect(), font(), text(), m_detail, m_iconName, m_disclosure, m_trailing,
             isDown());
    // The ring is painted after the row so that the pressed fill cannot cover it.
    if (KeyboardFocus::shows(this))
        KeyboardFocus::paintRing(&painter, rect());
}

void AccountRow::focusInEvent(QFocusEvent *event)
{
    KeyboardFocus::noteFocusIn(this, event);
    QAbstractButton::focusInEvent(event);
}

// A key that KeyboardFocus does not take goes on to QAbstractButton, which keeps the usual button
// keys working.
void AccountRow::keyPressEvent(QKeyEvent *event)
{
    if (!KeyboardFocus::activates(this, event))
        QAbstractButton::keyPressEvent(event);
}

// Static and fed entirely by its arguments, so that a list can paint a row without creating a
// widget. The edges left and right close in as the icon, trailing room and disclosure mark take
// their space; the detail and the title share what remains. The painter's state is saved and
// restored, so the caller's pen, font and translation survive.
void AccountRow::paintRow(QPainter *painter, const QRect &rect, const QFont &font,
                          const QString &title, const QString &detail, const QString &iconName,
                          bool disclosure, int trailing, bool down)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int height = rect.height();
    painter->translate(rect.topLeft());
    if (down)
        painter->fillRect(QRect(0, 0, rect.width(), height), JXColor::selectionColor());
    // Drawn after the pressed fill, so the divider stays visible on a row held down.
    painter->fillRect(QRect(12, height - 1, rect.width() - 12, 1), JXColor::listDividerColor());
    int left = 14;
    // The left edge moves from 14 to 46 only when the icon's picture exists; a missing picture
    // leaves no gap before the title.
    if (!iconName.isEmpty() && JXImage::exists(iconName)) {
        const QPixmap icon = JXImage::named(iconName, QSize(20, 20), JXColor::white(200));
        painter->drawPixmap(left, (height - 20) / 2, icon);
        left += 32;
    }
    int right = rect.width() - 12 - trailing;
    if (disclosure) {
        painter->setPen(QPen(JXColor::grayColor(), 1.6));
        const int cx = right - 4, cy = height / 2;
        painter->drawPolyline(
            QPolygon({ QPoint(cx - 4, cy - 5), QPoint(cx, cy), QPoint(cx - 4, cy + 5) }));
        right -= 18;
    }
    painter->setFont(font);
    const QFontMetrics metrics(font);
    int detailWidth = 0;
    if (!detail.isEmpty()) {
        // The detail may take what the title leaves, but never less than half.
        const int available = right - left;
        // Names and addresses come from the service: measured only as far as a row
        // could ever show.
        const int titleNeed = metrics.horizontalAdvance(CellText::capped(title)) + 10;
        // With 276 pixels available and a detail needing 182, a title needing 60 leaves 216, so
        // the detail gets its full 182. A title needing 210 leaves 66, so the detail gets half,
        // 138, and both texts may be elided.
        detailWidth = qMin(metrics.horizontalAdvance(CellText::capped(detail)) + 2,
                           qMax(available / 2, available - titleNeed));
        painter->setPen(JXColor::white(150));
        painter->drawText(QRect(right - detailWidth, 0, detailWidth, height),
                          Qt::AlignRight | Qt::AlignVCenter,
                          CellText::elided(detail, font, detailWidth));
        detailWidth += 10;
    }
    painter->setPen(JXColor::white(215));
    // Clamped at zero because a very narrow row can leave no room between the two edges.
    const int titleWidth = qMax(0, right - detailWidth - left);
    painter->drawText(QRect(left, 0, titleWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                      CellText::elided(title, font, titleWidth));
    painter->restore();
}

AccountSwitch::AccountSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    // Being checkable is all the state the switch needs: QAbstractButton flips it on a click,
    // emits toggled and asks for the repaint.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    KeyboardFocus::enable(this); // Tab reaches it with the app's mark
}

void AccountSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? JXColor::orangeColor() : JXColor::switchOffColor());
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.setBrush(JXColor::whiteColor());
    // At the fixed size of 46 by 26 the knob is 22 wide, with its left edge at 2 when off and at
    // 22 when on, which keeps a 2 pixel margin on either side.
    const int d = height() - 4;
    painter.drawEllipse(isChecked() ? width() - d - 2 : 2, 2, d, d);
}

namespace AccountRows {

// The screen must not have a layout yet, because the outer one installs itself on it. The top
// margin keeps the scroll area clear of the navigation bar, and rows added to the returned column
// become children of the scrolled content.
QVBoxLayout *scrollColumn(QWidget *screen, int top, QScrollArea **area)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, top, 0, 0);
    auto *scroll = new QScrollArea(screen);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, so that expanding rows fill the screen;
    // without it the content would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of its own: Tab goes through its rows, each scrolled into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    useThinScrollBars(scroll);
    JXStyleSheet::setLook(scroll, "clearArea");
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    JXStyleSheet::setLook(content, "clearTree");
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 60);
    column->setSpacing(0);
    // The content must already have its layout when it is handed over, or the scroll area would
    // not show it.
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    if (area)
        *area = scroll;
    return column;
}

QLabel *sectionHeader(const QString &text, QWidget *parent)
{
    QLabel *label = textLabel(text, 12, parent, true);
    // Set after textLabel, which gives the label the whiteText look first.
    JXStyleSheet::setLook(label, "sectionHeader");
    return label;
}

QLabel *textLabel(const QString &text, int pixelSize, QWidget *parent, bool bold)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a name that contains markup would be shown as
    // rich text instead of as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(bold ? JXFontFormat::boldFontWithSize(pixelSize)
                        : JXFontFormat::normalFontWithSize(pixelSize));
    JXStyleSheet::setLook(label, "whiteText");
    return label;
}

QLabel *greyLabel(int pixelSize, QWidget *parent)
{
    QLabel *label = textLabel({}, pixelSize, parent);
    JXStyleSheet::setLook(label, "grayText");
    return label;
}

QPushButton *actionButton(const QString &text, QWidget *parent, bool quiet)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    KeyboardFocus::enable(button); // the app's mark, and a click leaves the focus be
    button->setFont(JXFontFormat::bodyBoldFont());
    button->setMinimumHeight(34);
    JXStyleSheet::setLook(button, quiet ? "actionQuiet" : "actionButton");
    return button;
}

// Touches the background alone: the palette's window colour is painted because the screen fills
// its own background.
void styleScreen(QWidget *screen)
{
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
}

// Signed in here means that the JX_LOGIN_KEY setting exists and reads as true; the user object is
// not asked.
void loginOrLogout(const AppSeams &seams, QWidget *owner, const std::function<void()> &beforeLogout)
{
    const QString loginKey = QStringLiteral("JX_LOGIN_KEY");
    if (UserDefaults::contains(loginKey) && UserDefaults::value(loginKey).toBool()) {
        // The owner may be destroyed while the question is open. The callback then does nothing,
        // so neither beforeLogout nor the logout runs. The callback holds its own copy of seams,
        // but the services that it refers to must still be alive.
        QPointer<QWidget> guard(owner);
        JXAlertView::showAlertViewWithTitle(
            JXLocalizedString(QStringLiteral("Logout")),
            JXLocalizedString(QStringLiteral("Do you want to logout?")),
            JXLocalizedString(QStringLiteral("Dismiss")),
            { JXLocalizedString(QStringLiteral("OK")) },
            [guard, beforeLogout, seams](int) {
                if (!guard)
                    return;
                // Runs before the session ends, while the user's data is still there for the
                // caller to use.
                if (beforeLogout)
                    beforeLogout();
                logout(seams);
            },
            {}, owner ? owner->window() : nullptr);
        return;
    }
    if (!UserDefaults::contains(loginKey))
        UserDefaults::setValue(loginKey, QString());
    JXShowLoginViewHelper::shareInstance().showLoginViewOnView(seams, owner);
}

void logout(const AppSeams &seams)
{
    seams.user.logoutSequence();
    JXShowLoginViewHelper::shareInstance().closeLoginView();
    seams.tracker.trackEventWithView(QStringLiteral("User"), QStringLiteral("Logout"),
                                     QStringLiteral("Login"));
}

bool openWebPage(Navigator &navigator, const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return navigator.openBrowser(url);
}

QVBoxLayout *screenColumn(QWidget *screen)
{
    styleScreen(screen);
    return scrollColumn(screen, JXNavigationBar::kBarHeight);
}

QVBoxLayout *formColumn(QWidget *screen)
{
    // The margins set below replace those from scrollColumn, including its foot of 60.
    QVBoxLayout *column = screenColumn(screen);
    // The tab bar lies over the foot of the screen: the last field ends above it.
    column->setContentsMargins(14, 14, 14, 20 + Shell::tabBarHeight());
    column->setSpacing(8);
    return column;
}

void styleFormField(QWidget *field)
{
    JXStyleSheet::setLook(field, "formField");
    field->setFont(JXFontFormat::bodyFont());
    // The app's mark: the border's colour alone hardly shows the focus.
    KeyboardFocus::markFocus(field);
}

QPushButton *avatarButton(const AppSeams &seams, int side, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // The size must be set before showUserAvatar, which takes the picture's size from the button's
    // width.
    button->setFixedSize(side, side);
    KeyboardFocus::enable(button);
    // The sheet rounds the two sides the screens use.
    JXStyleSheet::setLook(button, side > 60 ? "avatarLarge" : "avatarSmall");
    button->setCursor(Qt::PointingHandCursor);
    showUserAvatar(seams, button);
    return button;
}

// Shows the default picture first, then replaces it if the user's own one loads, so a failed load
// or a signed-out user simply leaves the default. It can be called again whenever the user may
// have changed.
void showUserAvatar(const AppSeams &seams, QPushButton *button)
{
    if (!button)
        return;
    const int side = button->width();
    JXUserObject &user = seams.user;
    const QString address = user.checkIsLogin() ? user.getAvatar() : QString();
    // The property is set only when a picture arrives, so a match means that it is already on the
    // button. Returning here avoids a flash of the default picture and a second load; a call made
    // while the first load is still running does load again.
    if (!address.isEmpty() && button->property("avatarAddress").toString() == address)
        return;
    button->setIcon(JXImage::named(QStringLiteral("ic_user_default.png"), QSize(side / 2, side / 2),
                                   JXColor::white(230)));
    button->setIconSize(QSize(side / 2, side / 2));
    button->setProperty("avatarAddress", QString());
    if (address.isEmpty())
        return;
    QPointer<QPushButton> target(button);
    // The button is held by a guarded pointer because it may be destroyed before the picture
    // comes. The user is captured by reference, so the checks read the account as it is on
    // arrival, not as it was at the request.
    seams.images.load(
        address, button, [target, address, side, &now = seams.user](const QImage &image) {
            // A picture that arrives after a logout or a change of user is not shown.
            if (!target || image.isNull() || !now.checkIsLogin() || now.getAvatar() != address)
                return;
            // One pixel is left free on each side: a button of 40 gets a picture of 38, while the
            // default icon is drawn at 20.
            const int inner = side - 2;
            target->setIcon(QIcon(JXImage::circled(image, inner)));
            target->setIconSize(QSize(inner, inner));
            target->setProperty("avatarAddress", address);
        });
}

void openProfileOrLogin(const AppSeams &seams, QWidget *from)
{
    // Asks the user object, unlike loginOrLogout, which reads the saved setting.
    if (seams.user.checkIsLogin()) {
        ScreenPresenter::presentScreen(from, new UserInfoViewController(seams), QSize(600, 600));
        return;
    }
    JXShowLoginViewHelper::shareInstance().showLoginViewOnView(seams,
                                                               from ? from->window() : nullptr);
}

} // namespace AccountRows
