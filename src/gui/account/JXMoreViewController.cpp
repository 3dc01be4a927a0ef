/*
 * Builds the account tab and keeps its header in step with the session. Login and logout notices
 * run reloadDataUserInfor, which copies the name and e-mail, repaints through
 * notificationChangeLanguage and, for a signed-in user, asks for the package. The answer comes
 * back in a callback that stores two dates and repaints again. m_packageRequest ties an answer to
 * the latest request, so one that was overtaken, or that belongs to a forgotten package, is
 * dropped. Data may come before viewDidLoad has made the widgets; it is then kept in the members
 * until they exist.
 */
#include "gui/account/JXMoreViewController.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/JXDateFormater.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "gui/account/AccountRows.h"
#include "gui/account/JXAboutViewController.h"
#include "gui/account/JXSettingViewController.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

JXMoreViewController::JXMoreViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
    setScreenName(QStringLiteral("More View"));
    // The screen is built when it first shows; the account it shows is followed, and
    // its package asked, from the launch on, so it opens with what came.
    auto reload = [this](const QVariant &) { reloadDataUserInfor(); };
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(this, reload);
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(this, reload);
    // Loads once by hand, so a session already open at this point shows without waiting for a
    // notice.
    reloadDataUserInfor();
}

JXMoreViewController::~JXMoreViewController() = default;

void JXMoreViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    QVBoxLayout *column = AccountRows::screenColumn(this);
    // The bottom margin leaves room for the tab bar, plus 12 pixels of air under the last row.
    column->setContentsMargins(0, 0, 0, Shell::tabBarHeight() + 12);

    auto *header = new QWidget(this);
    header->setFixedHeight(92);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 10, 14, 10);
    headerRow->setSpacing(12);
    m_avatar = AccountRows::avatarButton(m_seams, 64, header);
    connect(m_avatar, &QPushButton::clicked, this, &JXMoreViewController::pressLogin);
    headerRow->addWidget(m_avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    // A long name ends with an ellipsis instead of being cut.
    m_labelName = new JXElidedLabel(header);
    m_labelName->setFont(JXFontFormat::boldFontWithSize(16));
    JXStyleSheet::setLook(m_labelName, "whiteText");
    m_labelEmail = AccountRows::greyLabel(12, header);
    m_labelDate = AccountRows::greyLabel(12, header);
    // With no minimum width and an ignored width hint, a long name or address cannot widen the
    // header; each label takes what the layout gives it.
    for (QLabel *label : { m_labelName, m_labelEmail, m_labelDate }) {
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(label);
    }
    m_buttonLogin = AccountRows::actionButton({}, header);
    connect(m_buttonLogin, &QPushButton::clicked, this, &JXMoreViewController::pressLogin);
    texts->addWidget(m_buttonLogin, 0, Qt::AlignLeft);
    headerRow->addLayout(texts, 1);
    column->addWidget(header);

    // The cells start at RowAbout, which is 2, so m_rows[0] is About, m_rows[1] Setting and
    // m_rows[2] Login or Logout. RowHeader and RowExpired have no cell. The lambda copies row, so
    // each cell keeps its own number.
    for (int row = RowAbout; row <= RowLogin; ++row) {
        auto *cell = new AccountRow({}, this);
        connect(cell, &AccountRow::clicked, this, [this, row] { selectRowAtIndex(row); });
        column->addWidget(cell);
        m_rows << cell;
    }
    m_rows[0]->setIconName(QStringLiteral("icon_more_about.png"));
    m_rows[1]->setIconName(QStringLiteral("icon_more_setting.png"));
    m_rows[2]->setIconName(QStringLiteral("icon_more_logout.png"));
    column->addStretch(1);

    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { notificationChangeLanguage(); });
    // Fills the texts left empty above and picks what is visible. It has to come after the labels,
    // the button and the rows are made.
    notificationChangeLanguage();
}

void JXMoreViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    // The base call comes first, because navigationBar() is used right after it without a null
    // check.
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::None);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->line()->show();
    bar->title()->setText(JXLocalizedString(QStringLiteral("Profile")));
}

void JXMoreViewController::viewDidAppear(bool animated)
{
    JXBaseViewController::viewDidAppear(animated);
    navigationBar()->title()->setText(JXLocalizedString(QStringLiteral("Profile")));
}

AccountRow *JXMoreViewController::rowAt(int row) const
{
    // Takes the enum's numbers, not list positions: rowAt(3) reads m_rows[1], the Setting row.
    // Before the screen is built the list is empty and value() gives null, as a number outside the
    // range does.
    return row >= RowAbout && row <= RowLogin ? m_rows.value(row - RowAbout) : nullptr;
}

QString JXMoreViewController::dateText(double secondsSince1970)
{
    // Zero, which is what forgetPackage leaves, and negative numbers count as no date.
    return secondsSince1970 > 0 ? JXDateFormater::dateFormat(0, secondsSince1970)
                                : QStringLiteral("0");
}

void JXMoreViewController::reloadDataUserInfor()
{
    JXUserObject &user = m_seams.user;
    m_nameUser = user.getNameOfUser();
    m_email = user.getEmailOfUser();
    // Repaints before the request goes out, so the name shows at once and the date follows with
    // the answer. After a logout this repaint is all that happens.
    notificationChangeLanguage();
    if (user.checkIsLogin())
        callAPIGesUserInfo();
}

void JXMoreViewController::notificationChangeLanguage()
{
    // m_labelName stands for the whole built screen. The other labels and the buttons are used
    // unchecked below, so nothing may call this between the creation of m_labelName and the end of
    // viewDidLoad.
    if (!m_labelName)
        return; // not built yet: it shows the account when it is
    const bool signedIn = m_seams.user.checkIsLogin();
    // The titles must keep the order of m_rows, since the loop below pairs them by index.
    m_listNameCell
        = { JXLocalizedString(QStringLiteral("About")),
            JXLocalizedString(QStringLiteral("Setting")),
            JXLocalizedString(signedIn ? QStringLiteral("Logout") : QStringLiteral("Login")) };
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setText(m_listNameCell[i]);
    navigationBar()->title()->setText(JXLocalizedString(QStringLiteral("Profile")));

    m_labelName->setText(m_nameUser);
    m_labelEmail->setText(m_email);
    m_labelDate->setText(QStringLiteral("%1: %2").arg(
        JXLocalizedString(QStringLiteral("Created Date")), dateText(m_fromDate)));
    // The login button takes the place of the three labels: either they show or it does, by the
    // same flag.
    m_labelName->setVisible(signedIn);
    m_labelEmail->setVisible(signedIn);
    m_labelDate->setVisible(signedIn);
    m_buttonLogin->setVisible(!signedIn);
    m_buttonLogin->setText(JXLocalizedString(QStringLiteral("Login")));
    AccountRows::showUserAvatar(m_seams, m_avatar);
}

void JXMoreViewController::callAPIGesUserInfo()
{
    // Each request takes the next number. If requests 1 and 2 are both under way, answer 1 finds
    // the counter at 2 and is dropped, whichever arrives first.
    const int request = ++m_packageRequest;
    // Turns null when the screen is destroyed, so a late answer finds no screen instead of a
    // dangling pointer.
    QPointer<JXMoreViewController> self(this);
    m_seams.api.getUserPackage(
        m_seams.user.getIdOfUser(),
        [self, request](const QJsonValue &value) {
            const ApiAnswer answer(value);
            // The null test must stay first, as the other two read through self. The login test
            // drops an answer that arrives after the user has signed out.
            if (!self || request != self->m_packageRequest || !self->m_seams.user.checkIsLogin())
                return;
            // A refused answer leaves the dates as they were.
            if (!answer.isAccepted())
                return;
            const QJsonObject data = answer.data().toObject();
            // Going through QVariant accepts the seconds both as a JSON number and as a string of
            // digits. A field that is absent gives 0, which the header shows as "0".
            self->m_fromDate = data.value(QLatin1String("from_date")).toVariant().toDouble();
            self->m_toDate = data.value(QLatin1String("to_date")).toVariant().toDouble();
            self->notificationChangeLanguage();
        },
        {});
}

void JXMoreViewController::selectRowAtIndex(int row)
{
    BaseNavigationController *navigation = navigationController();
    switch (row) {
    case RowLogin: {
        // The callback may outlive this screen, so it holds a guarded pointer.
        QPointer<JXMoreViewController> self(this);
        AccountRows::loginOrLogout(m_seams, this, [self] {
            if (self)
                self->forgetPackage();
        });
        return;
    }
    case RowSetting:
        // Without a navigation controller the tap does nothing, and no screen is created that
        // would have no owner.
        if (navigation)
            navigation->pushViewController(new JXSettingViewController(m_seams), true);
        return;
    case RowAbout:
        if (navigation)
            navigation->pushViewController(new JXAboutViewController(m_seams), true);
        return;
    default:
        return;
    }
}

void JXMoreViewController::pressLogin()
{
    AccountRows::openProfileOrLogin(m_seams, this);
}

void JXMoreViewController::forgetPackage()
{
    // Another user never sees this user's package.
    m_fromDate = 0;
    m_toDate = 0;
    // Moves the counter on, so an answer still under way no longer matches and cannot write the
    // old dates back.
    ++m_packageRequest;
}

void JXMoreViewController::logout()
{
    // The dates go first, so a repaint set off by the logout already reads zeros.
    forgetPackage();
    AccountRows::logout(m_seams);
}
