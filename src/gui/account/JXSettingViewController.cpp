/*
 * Builds the settings list and carries out what a tap on a row asks for. Taps arrive in
 * didSelectRow as a section and a row, while the two switches write to UserDefaults as soon as
 * they change. The row and header texts are set in setLanguage alone, which runs at the end of
 * viewDidLoad and again at each language notice, including the one this screen posts itself.
 * Clearing the cache goes through a confirmation, then tells observers and reports the outcome.
 */
#include "gui/account/JXSettingViewController.h"

#include "core/application/CacheCleaner.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "gui/account/AccountRows.h"
#include "gui/account/FeedbackViewController.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/ScreenPresenter.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// These strings name the stored choices. With a changed key, a choice saved under the old one is
// no longer found.
const QString JXSettingViewController::kPlayWithWifiKey = QStringLiteral("is_play_with_wifi_new");
const QString JXSettingViewController::kGestureKey = QStringLiteral("is_play_enable_gesture_new");

JXSettingViewController::JXSettingViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
    setScreenName(QStringLiteral("SettingView"));
    // Asks for the view here instead of at the first showing, so the rows and switches can be
    // reached through the accessors early.
    loadViewIfNeeded();
}

QString JXSettingViewController::versionText()
{
    // VOD_SHORT_VERSION has to be a string literal for QStringLiteral to accept it. A version
    // "1.2" with build 7 would read "1.2-Build 7".
    return QStringLiteral("%1-Build %2")
        .arg(QStringLiteral(VOD_SHORT_VERSION))
        .arg(VOD_BUILD_INDEX);
}

void JXSettingViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    QVBoxLayout *column = AccountRows::screenColumn(this);
    m_headerSystem = AccountRows::sectionHeader({}, this);
    column->addWidget(m_headerSystem);
    // The rows are made in enum order from 0, so a SystemRow value is also the index into
    // m_systemRows.
    for (int row = RowVersion; row <= RowClearCache; ++row) {
        auto *cell = new AccountRow({}, this);
        cell->setDisclosure(false);
        connect(cell, &AccountRow::clicked, this, [this, row] { didSelectRow(0, row); });
        column->addWidget(cell);
        m_systemRows << cell;
    }
    m_headerFeedback = AccountRows::sectionHeader({}, this);
    column->addWidget(m_headerFeedback);
    m_feedbackRow = new AccountRow({}, this);
    connect(m_feedbackRow, &AccountRow::clicked, this, [this] { didSelectRow(1, 0); });
    column->addWidget(m_feedbackRow);
    column->addStretch(1);

    // The switches sit at the right of their rows and write their key at once.
    const std::pair<AccountSwitch **, int> switches[]
        = { { &m_wifiSwitch, RowWifi }, { &m_gestureSwitch, RowGesture } };
    // slot is the address of the member to fill, which lets one loop set both m_wifiSwitch and
    // m_gestureSwitch.
    for (const auto &[slot, row] : switches) {
        AccountRow *cell = m_systemRows[row];
        auto *control = new AccountSwitch(cell);
        // Tab reaches it right after its row, as it reads.
        QWidget::setTabOrder(cell, control);
        // The layout lies inside the row itself; the stretch pushes the switch to the right, 14
        // pixels from the edge.
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 14, 0);
        layout->addStretch(1);
        layout->addWidget(control);
        // Passes on the room the switch takes with 10 pixels added: a switch 50 wide gives 60.
        cell->setTrailingWidth(control->width() + 10);
        const QString key = row == RowWifi ? kPlayWithWifiKey : kGestureKey;
        // The stored value is set before toggled is connected, so loading it does not write it
        // back.
        control->setChecked(UserDefaults::value(key).toBool());
        // key is captured by copy, because the local ends with this pass of the loop.
        connect(control, &AccountSwitch::toggled, this, [key](bool on) {
            UserDefaults::setValue(key, on);
            UserDefaults::synchronize();
        });
        // A tap on the row flips its switch too.
        connect(cell, &AccountRow::clicked, control, &AccountSwitch::toggle);
        *slot = control;
    }
    // A tap on the version row has no action, so the pointer stays a plain arrow there.
    m_systemRows[RowVersion]->setCursor(Qt::ArrowCursor);
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { setLanguage(); });
    // Has to run after both headers and all the rows exist, since it uses them unchecked.
    setLanguage();
}

void JXSettingViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("Setting")));
}

void JXSettingViewController::setLanguage()
{
    navigationBar()->title()->setText(JXLocalizedString(QStringLiteral("Setting")));
    m_headerSystem->setText(JXLocalizedString(QStringLiteral("System")));
    m_headerFeedback->setText(JXLocalizedString(QStringLiteral("Feed back")));
    // Kept in SystemRow order and read by row number. A new row needs its title at the same place
    // here, or the loop below reads the wrong entry or past the end.
    const char *titles[] = { JX_LOCALIZABLE("Version"), JX_LOCALIZABLE("Language"),
                             JX_LOCALIZABLE("Only play with wifi"), JX_LOCALIZABLE("Gesture"),
                             JX_LOCALIZABLE("Clear cache") };
    for (int row = 0; row < m_systemRows.size(); ++row)
        m_systemRows[row]->setText(JXLocalizedString(QString::fromLatin1(titles[row])));
    m_systemRows[RowVersion]->setDetail(versionText());
    // Shows the same language code that didSelectRow compares, such as "en".
    m_systemRows[RowLanguage]->setDetail(LocalizationSystem::sharedLocalSystem().getLanguage());
    m_feedbackRow->setText(JXLocalizedString(QStringLiteral("Feed back")));
}

void JXSettingViewController::didSelectRow(int section, int row)
{
    if (section == 1) {
        sendEmail();
        return;
    }
    if (row == RowLanguage) {
        LocalizationSystem &localization = LocalizationSystem::sharedLocalSystem();
        // Switches between two languages: "en" becomes "vi", and any other value becomes "en".
        localization.setLanguage(localization.getLanguage() == QLatin1String("en")
                                     ? QStringLiteral("vi")
                                     : QStringLiteral("en"));
        // Every observer, this screen included, retitles.
        NotificationManager::postWhenDidChangeLanguageWithObject({});
        return;
    }
    // The Wi-Fi and gesture rows match nothing in this method; their switches are flipped by the
    // second clicked connection made in viewDidLoad.
    if (row == RowClearCache) {
        // The user answers later, when this screen may already be gone; the guarded pointer then
        // skips the clearing.
        QPointer<JXSettingViewController> self(this);
        JXAlertView::showAlertViewWithTitle(
            JXLocalizedString(QStringLiteral("Tevra")),
            JXLocalizedString(QStringLiteral("Clearing the cache deletes every downloaded film. Do "
                                             "you want to clear the cache?")),
            JXLocalizedString(QStringLiteral("Cancel")),
            { JXLocalizedString(QStringLiteral("Delete")) },
            [self](int) {
                if (self)
                    self->clearCache();
            },
            {}, window());
    }
}

void JXSettingViewController::clearCache()
{
    // The notice below goes out whatever the result, so observers hear of it even when some files
    // stayed. A single failure is enough to change the message.
    const CacheCleaner::Result result = CacheCleaner::clearCache();
    // Every download went with the documents folder.
    NotificationManager::postNotificationWhenDeleteDownloadFilmWithObject(QVariantMap {});
    JXPopUpInfo::popInfoViewWithText(
        result.failed == 0 ? JXLocalizedString(QStringLiteral("Cache cleared"))
                           : JXLocalizedString(QStringLiteral("Some files could not be deleted")));
}

void JXSettingViewController::sendEmail()
{
    ScreenPresenter::presentScreen(this, new FeedbackViewController(m_seams), QSize(600, 600));
}
