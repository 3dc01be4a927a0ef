#include "MoreViewController.h"

#include "AccountRows.h"
#include "FeedbackViewController.h"
#include "JXAboutViewController.h"
#include "JXMoreViewController.h"
#include "JXSettingViewController.h"
#include "account/JXUserObject.h"
#include "app/BaseNavigationController.h"
#include "app/JXShowLoginViewHelper.h"
#include "base/AppConfig.h"
#include "base/LocalizationSystem.h"
#include "base/NotificationManager.h"
#include "ui/JXAlertView.h"
#include "ui/JXColor.h"
#include "ui/JXFontFormat.h"
#include "ui/JXNavigationBar.h"
#include "ui/JXPopUpInfo.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

MoreViewController::Opener &registeredFilmsOpener()
{
    static MoreViewController::Opener opener;
    return opener;
}

struct Item
{
    const char *title;
    const char *icon;
    bool localised;
};

// Sections 0 to 2; section 3 is the login row.
const QList<QList<Item>> &items()
{
    static const QList<QList<Item>> list = {
        { { "Invite", "moi-ban.png", true },
          { "Account Infomation", "icon_more_about.png", true },
          { "Change Password", "doi-mat-khau-gray.png", true } },
        { { "Setting Application", "cai-dat.png", false },
          { "Registed Notification Films", "thong-bao.png", false } },
        { { "Rate Us!", "rate.png", true },
          { "Infomation & Code", "dieu-khoan.png", true },
          { "Feedback", "", true },
          { "Fanpage", "facebook_more.png", true } },
    };
    return list;
}

} // namespace

MoreViewController::MoreViewController(QWidget *parent)
    : JXBaseViewController(parent)
{
    loadViewIfNeeded();
}

void MoreViewController::setRegisteredFilmsOpener(Opener opener)
{
    registeredFilmsOpener() = std::move(opener);
}

void MoreViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    QVBoxLayout *column = AccountRows::screenColumn(this);

    // The large header; section headers are drawn here, one label per section.
    auto *header = new QWidget(this);
    header->setMinimumHeight(150);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setAlignment(Qt::AlignCenter);
    m_labelName = AccountRows::textLabel({}, 18, header, true);
    m_labelEmail = AccountRows::greyLabel(13, header);
    m_buttonLogin = AccountRows::actionButton({}, header);
    connect(m_buttonLogin, &QPushButton::clicked, this,
            [this] { JXShowLoginViewHelper::shareInstance().showLoginViewOnView(window()); });
    for (QWidget *w : { static_cast<QWidget *>(m_labelName), static_cast<QWidget *>(m_labelEmail),
                        static_cast<QWidget *>(m_buttonLogin) })
        headerColumn->addWidget(w, 0, Qt::AlignHCenter);
    column->addWidget(header);

    for (int section = 0; section < 4; ++section) {
        QLabel *title = AccountRows::sectionHeader({}, this);
        m_sectionHeaders << title;
        column->addWidget(title);
        QList<AccountRow *> rows;
        const int count = section < 3 ? int(items()[section].size()) : 1;
        for (int r = 0; r < count; ++r) {
            auto *cell = new AccountRow({}, this);
            if (section < 3)
                cell->setIconName(QString::fromLatin1(items()[section][r].icon));
            connect(cell, &AccountRow::clicked, this,
                    [this, section, r] { didSelectItem(section, r); });
            column->addWidget(cell);
            rows << cell;
        }
        m_rows << rows;
    }
    column->addStretch(1);

    auto reload = [this](const QVariant &) { reloadDataUserInfor(); };
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(this, reload);
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(this, reload);
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, reload);
    reloadDataUserInfor();
}

void MoreViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("More")));
}

void MoreViewController::setupData()
{
    const QStringList titles = { JXLocalizedString(QStringLiteral("PERSONAL")),
                                 JXLocalizedString(QStringLiteral("SYSTEM")),
                                 JXLocalizedString(QStringLiteral("ABOUT")), QString() };
    for (int section = 0; section < 4; ++section) {
        m_sectionHeaders[section]->setText(titles[section]);
        m_sectionHeaders[section]->setVisible(!titles[section].isEmpty());
        for (int r = 0; r < m_rows[section].size(); ++r) {
            QString text;
            if (section < 3) {
                const Item &item = items()[section][r];
                text = item.localised ? JXLocalizedString(QString::fromLatin1(item.title))
                                      : QString::fromLatin1(item.title);
            } else {
                text = JXLocalizedString(JXUserObject::sharedInstance().checkIsLogin()
                                             ? QStringLiteral("Logout")
                                             : QStringLiteral("Login"));
            }
            m_rows[section][r]->setText(text);
        }
    }
    // The invitation dialog of the social network does not exist here.
    m_rows[0][0]->setDetail(JXLocalizedString(QStringLiteral("Not available")));
    navigationBar()->title()->setText(JXLocalizedString(QStringLiteral("More")));
}

void MoreViewController::reloadDataUserInfor()
{
    JXUserObject &user = JXUserObject::sharedInstance();
    const bool signedIn = user.checkIsLogin();
    m_labelName->setText(user.getNameOfUser());
    m_labelEmail->setText(user.getEmailOfUser());
    m_labelName->setVisible(signedIn);
    m_labelEmail->setVisible(signedIn);
    m_buttonLogin->setVisible(!signedIn);
    m_buttonLogin->setText(JXLocalizedString(QStringLiteral("Login")));
    setupData();
}

QStringList MoreViewController::sectionTitles() const
{
    QStringList titles;
    for (QLabel *label : m_sectionHeaders)
        titles << label->text();
    return titles;
}

QList<QStringList> MoreViewController::rowTitles() const
{
    QList<QStringList> titles;
    for (const auto &rows : m_rows) {
        QStringList section;
        for (AccountRow *cell : rows)
            section << cell->text();
        titles << section;
    }
    return titles;
}

AccountRow *MoreViewController::row(int section, int r) const
{
    return section >= 0 && section < m_rows.size() ? m_rows[section].value(r) : nullptr;
}

void MoreViewController::didSelectItem(int section, int r)
{
    BaseNavigationController *navigation = navigationController();
    const auto push = [navigation](QWidget *screen) {
        if (navigation)
            navigation->pushViewController(screen, true);
        else
            delete screen;
    };
    const auto page = [](const QString &key) {
        if (!AccountRows::openWebPage(AppConfig::value(key).toString()))
            JXPopUpInfo::popInfoViewWithText(JXLocalizedString(QStringLiteral("Not available")));
    };
    switch (section * 10 + r) {
    case 0:
        JXPopUpInfo::popInfoViewWithText(JXLocalizedString(QStringLiteral("Not available")));
        return;
    case 10:
        push(new JXSettingViewController);
        return;
    case 11:
        if (registeredFilmsOpener())
            registeredFilmsOpener()(this);
        return;
    case 20:
        page(QStringLiteral("app/store_url"));
        return;
    case 21:
        push(new JXAboutViewController);
        return;
    case 22:
        if (!QDesktopServices::openUrl(FeedbackViewController::mailUrl(
                AppConfig::value(QStringLiteral("app/feedback_email")).toString(),
                QStringLiteral("[Feedback]"), QString()))) {
            JXAlertView::showAlertViewWithTitle(
                QStringLiteral("Error"),
                QStringLiteral("You have not set up any email account to send email."), QString(),
                { QStringLiteral("OK") }, {}, {}, window());
        }
        return;
    case 23:
        page(QStringLiteral("app/fan_page_url"));
        return;
    case 30:
        AccountRows::loginOrLogout(this);
        return;
    default:
        return;
    }
}
