/*
 * Builds a screen of cards in code and refills all its wording whenever the language or the login
 * changes. viewDidLoad() creates the widgets, mostly without text, and reloadDataUserInfor() then
 * writes every string from the shared login and language state. The same reload is registered for
 * the language, login and logout notifications, so toggleLanguage() touches no label itself: it
 * stores the language and posts the change. A press on the account card arrives through
 * eventFilter(), because the card is a plain widget without a clicked signal.
 */
#include "JXMoreViewController.h"

#include "JXShowLoginViewHelper.h"
#include "JXTabBarView.h"
#include "BaseNavigationController.h"
#include "account/UserInfoViewController.h"
#include "ui/JXCustomPopoverViewController.h"
#include "PlaceholderTabViewController.h"
#include "account/LoginState.h"
#include "base/LocalizationSystem.h"
#include "base/NotificationManager.h"
#include "device/DeviceHelper.h"
#include "ui/JXColor.h"
#include "ui/JXFontFormat.h"
#include "ui/JXImage.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The rule names the card by its object name, so labels placed inside do not take on the
// background and the rounded corners. WA_StyledBackground has a plain QWidget paint its style
// sheet background. QColor::name() gives #rrggbb, so any transparency in the colour would be lost
// here.
QWidget *card(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("moreCard"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#moreCard{background:%1;border-radius:12px;}")
                           .arg(JXColor::selectionColor().name()));
    return box;
}

} // namespace

JXMoreViewController::JXMoreViewController(QWidget *parent)
    : BaseViewController(parent)
{
    setScreenName(QStringLiteral("More"));
    // Loading starts here and not in the base constructor, where a virtual call would not yet
    // reach this class's viewDidLoad().
    loadViewIfNeeded();
}

void JXMoreViewController::viewDidLoad()
{
    const bool pad = DeviceHelper::isDeviceIPad();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(pad ? 20 : 12, 0, pad ? 20 : 12, JXTabBarView::barHeight() + 12);
    layout->setSpacing(14);

    m_title = new QLabel(this);
    m_title->setFont(JXFontFormat::boldFontWithSize(pad ? 22 : 20));
    m_title->setStyleSheet(QStringLiteral("color:white;"));
    m_title->setFixedHeight(PlaceholderTabViewController::headerHeight());
    layout->addWidget(m_title);

    QWidget *user = card(this);
    user->setCursor(Qt::PointingHandCursor);
    // QLabel ignores mouse events, which then pass up to the card, so this one filter also catches
    // clicks on the avatar and the texts. eventFilter() tells the card by m_userCard.
    user->installEventFilter(this);
    m_userCard = user;
    auto *userRow = new QHBoxLayout(user);
    userRow->setContentsMargins(14, 14, 14, 14);
    userRow->setSpacing(14);
    auto *avatar = new QLabel(user);
    avatar->setFixedSize(52, 52);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setPixmap(JXImage::named(QStringLiteral("ic_user_default.png"), QSize(28, 28),
                                     QColor(255, 255, 255, 230)));
    // A radius of 26 is half of the 52 pixel side, which turns the square label into a circle.
    avatar->setStyleSheet(
        QStringLiteral("background:%1;border-radius:26px;").arg(JXColor::orangeColor().name()));
    userRow->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    m_userName = new QLabel(user);
    // The name is the user's own text: plain format shows characters such as < as typed, where
    // QLabel would otherwise guess at rich text.
    m_userName->setTextFormat(Qt::PlainText);
    m_userName->setFont(JXFontFormat::boldFontWithSize(16));
    m_userName->setStyleSheet(QStringLiteral("color:white;"));
    m_userHint = new QLabel(user);
    m_userHint->setWordWrap(true);
    m_userHint->setFont(JXFontFormat::normalFontWithSize(12));
    m_userHint->setStyleSheet(QStringLiteral("color:%1;").arg(JXColor::grayColor().name()));
    names->addWidget(m_userName);
    names->addWidget(m_userHint);
    userRow->addLayout(names, 1);
    layout->addWidget(user);

    QWidget *settings = card(this);
    auto *languageRow = new QHBoxLayout(settings);
    languageRow->setContentsMargins(14, 6, 8, 6);
    m_languageTitle = new QLabel(settings);
    m_languageTitle->setFont(JXFontFormat::normalFontWithSize(15));
    m_languageTitle->setStyleSheet(QStringLiteral("color:white;"));
    m_languageValue = new QPushButton(settings);
    m_languageValue->setObjectName(QStringLiteral("languageButton"));
    m_languageValue->setCursor(Qt::PointingHandCursor);
    m_languageValue->setFont(JXFontFormat::normalFontWithSize(14));
    m_languageValue->setMinimumHeight(36);
    m_languageValue->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;background:transparent;border:none;"
                       "padding:0 6px;}")
            .arg(JXColor::orangeColor().name()));
    connect(m_languageValue, &QPushButton::clicked, this, &JXMoreViewController::toggleLanguage);
    languageRow->addWidget(m_languageTitle, 1);
    languageRow->addWidget(m_languageValue);
    layout->addWidget(settings);

    // The stretch takes up the spare height and pushes the version line to the bottom.
    layout->addStretch(1);
    m_version = new QLabel(this);
    m_version->setAlignment(Qt::AlignHCenter);
    m_version->setFont(JXFontFormat::normalFontWithSize(11));
    m_version->setStyleSheet(QStringLiteral("color:%1;").arg(JXColor::grayColor().name()));
    layout->addWidget(m_version);

    // Has to come after the last widget is made, since the reload uses every label pointer without
    // a null check. The notifications below cover only later changes, so the first fill is done by
    // hand.
    reloadDataUserInfor();
    auto reload = [this](const QVariant &) { reloadDataUserInfor(); };
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, reload);
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(this, reload);
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(this, reload);
}

// Safe to repeat at any time after viewDidLoad(): it reads the current state afresh and ignores
// whatever a notification carried. A logged-in user whose name is empty gets the word for Login as
// the name, but no hint under it.
void JXMoreViewController::reloadDataUserInfor()
{
    m_title->setText(JXLocalizedString(QStringLiteral("More")));
    LoginState &login = LoginState::shared();
    const bool loggedIn = login.checkIsLogin();
    const QString name = login.getNameOfUser();
    m_userName->setText(loggedIn && !name.isEmpty() ? name
                                                    : JXLocalizedString(QStringLiteral("Login")));
    m_userHint->setText(
        loggedIn ? QString()
                 : JXLocalizedString(QStringLiteral("Sign in to watch, download and rate films")));
    // A hidden label takes no room in the layout, so the name alone is centred beside the avatar.
    m_userHint->setVisible(!loggedIn);
    m_languageTitle->setText(JXLocalizedString(QStringLiteral("Language")));
    const bool english
        = LocalizationSystem::sharedLocalSystem().getLanguage() == QLatin1String("en");
    // Each language is named in its own words and therefore not translated. Any code other than
    // "en" shows as Vietnamese.
    m_languageValue->setText(english ? QStringLiteral("English  \u203A")
                                     : QStringLiteral("Tiếng Việt  \u203A"));
    // The two-argument arg() fills %1 and %2 in one pass, so a percent sign in the translated word
    // is not taken for a placeholder there. The build number then fills %3.
    m_version->setText(
        QStringLiteral("%1 %2 (%3)")
            .arg(JXLocalizedString(QStringLiteral("Version")), QStringLiteral(VOD_SHORT_VERSION))
            .arg(VOD_BUILD_INDEX));
}

void JXMoreViewController::toggleLanguage()
{
    LocalizationSystem &localization = LocalizationSystem::sharedLocalSystem();
    // Any language other than "en" switches to "en", so the button always leaves one of the two
    // known codes. The language is stored before the post because listeners read it back while
    // they reload.
    localization.setLanguage(localization.getLanguage() == QLatin1String("en")
                                 ? QStringLiteral("vi")
                                 : QStringLiteral("en"));
    NotificationManager::postWhenDidChangeLanguageWithObject({});
}

void JXMoreViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
    const int header = PlaceholderTabViewController::headerHeight();
    painter.fillRect(QRect(0, 0, width(), header), QColor(18, 23, 28));
    // The divider is the last pixel row inside the header band, not a row below it: with a header
    // of 50 it would lie at y = 49.
    painter.fillRect(QRect(0, header - 1, width(), 1), QColor(255, 255, 255, 14));
}

// The account header: the profile for a signed-in user, the login overlay otherwise.
void JXMoreViewController::pressUserCard()
{
    if (!LoginState::shared().checkIsLogin()) {
        JXShowLoginViewHelper::shareInstance().showLoginViewOnView(this);
        return;
    }
    // Made without a parent, so the branch that finds neither a tablet nor a navigation controller
    // has to delete it itself.
    auto *profile = new UserInfoViewController;
    if (DeviceHelper::isDeviceIPad()) {
        JXCustomPopoverViewController::sharedInstance().createPopViewControllerCenterWithViewController(
            profile, QSize(600, 600));
    } else if (BaseNavigationController *nav = navigationController()) {
        nav->pushViewController(profile, true);
    } else {
        delete profile;
    }
}

bool JXMoreViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, which is valid only for mouse events. Other
    // buttons and other events go on to the base class; a handled left release stops here.
    if (watched == m_userCard && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        pressUserCard();
        return true;
    }
    return BaseViewController::eventFilter(watched, event);
}
