/*
 * Fills the second More screen and carries out what its rows stand for. viewDidLoad builds the
 * list with its MoreController and subscribes to login, logout and language changes; each of these
 * runs reloadDataUserInfor, which refreshes the account header and rebuilds the rows. A selected
 * row comes back through the controller's callback to didSelectItem, which finds the action from
 * section and row number alone. The table in items() and the switch there must therefore be
 * changed together.
 */
#include "gui/account/MoreViewController.h"

#include "core/account/JXUserObject.h"
#include "core/base/AppConfig.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/base/NotificationManager.h"
#include "gui/account/AccountRows.h"
#include "gui/account/FeedbackViewController.h"
#include "gui/account/JXAboutViewController.h"
#include "gui/account/JXMoreViewController.h"
#include "gui/account/JXSettingViewController.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/account/MoreController.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The title is both the translation key and the text shown where a row is not translated. An empty
// icon means a row without one.
struct Item
{
    const char *title;
    const char *icon;
    // When false, the title appears as written here in every language.
    bool localised;
};

// Sections 0 to 2; section 3 is the login row.
const QList<QList<Item>> &items()
{
    // Built at the first call and then shared. A row's place decides its action: moving "Feedback"
    // up by one would make it open the about screen.
    static const QList<QList<Item>> list = {
        { { JX_LOCALIZABLE("Invite"), "moi-ban.png", true },
          { JX_LOCALIZABLE("Account Infomation"), "icon_more_about.png", true },
          { JX_LOCALIZABLE("Change Password"), "doi-mat-khau-gray.png", true } },
        { { JX_LOCALIZABLE("Setting Application"), "cai-dat.png", false },
          { JX_LOCALIZABLE("Registed Notification Films"), "thong-bao.png", false } },
        { { JX_LOCALIZABLE("Rate Us!"), "rate.png", true },
          { JX_LOCALIZABLE("Infomation & Code"), "dieu-khoan.png", true },
          { JX_LOCALIZABLE("Feedback"), "", true },
          { JX_LOCALIZABLE("Fanpage"), "facebook_more.png", true } },
    };
    return list;
}

} // namespace

MoreViewController::MoreViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
    // Loads the view at once, so that m_controller exists and the accessors below work straight
    // after construction. It has to follow the initialisers, because viewDidLoad uses m_seams.
    // From a constructor the virtual call reaches this class's viewDidLoad, not one of a derived
    // class.
    loadViewIfNeeded();
}

void MoreViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    AccountRows::styleScreen(this);
    m_collectionView = new BaseCollectionView(this);
    auto *layout = new QVBoxLayout(this);
    // The top margin keeps the list clear of the navigation bar.
    layout->setContentsMargins(0, JXNavigationBar::kBarHeight, 0, 0);
    layout->addWidget(m_collectionView);
    m_controller = new MoreController(m_seams, this);
    // The controller is joined to its view before the first reload, which needs the account header
    // to be registered.
    m_controller->initWithTargetCollection(m_collectionView);
    m_controller->setOwnerViewController(this);
    m_controller->setOnSelect(
        [this](const JXIndexPath &path) { didSelectItem(path.section, path.row); });

    // One handler for all three events; what the notification carries is not needed, as everything
    // is read afresh.
    auto reload = [this](const QVariant &) { reloadDataUserInfor(); };
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(this, reload);
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(this, reload);
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, reload);
    // The first filling; until here the list has no rows.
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

// Rebuilds all four sections from scratch, so texts follow the language and the last row follows
// the login state. The fourth title is empty, which leaves only a narrow gap above the login row.
void MoreViewController::setupData()
{
    const QStringList titles = { JXLocalizedString(QStringLiteral("PERSONAL")),
                                 JXLocalizedString(QStringLiteral("SYSTEM")),
                                 JXLocalizedString(QStringLiteral("ABOUT")), QString() };
    BaseCollectionController::Items sections;
    // The table covers sections 0 to 2 only; the login row is added after the loop.
    for (int section = 0; section < 3; ++section) {
        BaseCollectionController::Section rows;
        for (const Item &item : items()[section]) {
            const QString title = item.localised
                ? JXLocalizedString(QString::fromLatin1(item.title))
                : QString::fromLatin1(item.title);
            rows << QVariantMap { { QStringLiteral("title"), title },
                                  { QStringLiteral("icon"), QString::fromLatin1(item.icon) } };
        }
        sections << rows;
    }
    // The invitation dialog of the social network does not exist here.
    QVariantMap invite = sections[0][0].toMap();
    invite.insert(QStringLiteral("detail"), JXLocalizedString(QStringLiteral("Not available")));
    // toMap gave a copy, so the changed map has to be written back for the detail to show.
    sections[0][0] = invite;
    // The word reflects the state at this moment, which is why a login or logout has to lead to a
    // new setupData.
    const QString login = JXLocalizedString(m_seams.user.checkIsLogin() ? QStringLiteral("Logout")
                                                                        : QStringLiteral("Login"));
    sections << BaseCollectionController::Section { QVariantMap {
        { QStringLiteral("title"), login }, { QStringLiteral("icon"), QString() } } };
    m_controller->setupData(sections, titles);
    // Set again here because the bar is not rebuilt on a change of language.
    navigationBar()->title()->setText(JXLocalizedString(QStringLiteral("More")));
}

// Needs m_controller and its registered header, so it must not run before viewDidLoad has set them
// up.
void MoreViewController::reloadDataUserInfor()
{
    m_controller->headerMoreView()->reloadDataUserInfor();
    setupData();
}

QLabel *MoreViewController::labelNameUser() const
{
    return m_controller->headerMoreView()->labelNameUser();
}

QPushButton *MoreViewController::buttonLogin() const
{
    return m_controller->headerMoreView()->buttonLogin();
}

QPushButton *MoreViewController::buttonAvatar() const
{
    return m_controller->headerMoreView()->buttonAvatar();
}

QStringList MoreViewController::sectionTitles() const
{
    return m_controller->listSectionTitle();
}

// Reads the titles back from the controller, one list per section, so they come as shown:
// translated where the row is, with the login row last.
QList<QStringList> MoreViewController::rowTitles() const
{
    QList<QStringList> titles;
    for (const BaseCollectionController::Section &rows : m_controller->items()) {
        QStringList section;
        for (const QVariant &row : rows)
            section << row.toMap().value(QStringLiteral("title")).toString();
        titles << section;
    }
    return titles;
}

void MoreViewController::didSelectItem(int section, int r)
{
    BaseNavigationController *navigation = navigationController();
    // Takes over the new screen: with a navigation controller it is pushed, without one nobody
    // would own it and it is deleted.
    const auto push = [navigation](QWidget *screen) {
        if (navigation)
            navigation->pushViewController(screen, true);
        else
            delete screen;
    };
    // Opens the page whose address stands in the configuration under the key. If openWebPage
    // reports failure, the user gets a short message and not a tap without effect.
    const auto page = [this](const QString &key) {
        if (!AccountRows::openWebPage(m_navigator, AppConfig::value(key).toString()))
            JXPopUpInfo::popInfoViewWithText(JXLocalizedString(QStringLiteral("Not available")));
    };
    // Section and row make one number: row 1 of section 2 gives 21, the about screen. This stays
    // unique only while a section has at most ten rows; row 10 of section 1 would also give 20.
    switch (section * 10 + r) {
    // The invitation row, already marked as not available in the list, says so again when tapped.
    case 0:
        JXPopUpInfo::popInfoViewWithText(JXLocalizedString(QStringLiteral("Not available")));
        return;
    case 10:
        push(new JXSettingViewController(m_seams));
        return;
    case 11:
        m_navigator.openRegisteredFilms(this);
        return;
    case 20:
        page(QStringLiteral("app/store_url"));
        return;
    case 21:
        push(new JXAboutViewController(m_seams));
        return;
    case 22:
        // The mail has a fixed subject and an empty body; the alert appears only if no mail
        // program could be opened.
        if (!m_navigator.openMail(FeedbackViewController::mailUrl(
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
    // The single row of section 3. It has one action for both of its labels, so the choice between
    // login and logout is made at the tap.
    case 30:
        AccountRows::loginOrLogout(m_seams, this);
        return;
    default:
        return;
    }
}
