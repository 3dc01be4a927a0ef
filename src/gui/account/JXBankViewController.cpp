/*
 * Builds four small screens from plain widgets: a grid of payment methods, two screens that show a
 * single note, and a form for a code. They share one pattern: the constructor asks for the view to
 * be loaded, viewDidLoad lays out the content, and setCustomNavigationBarInViewController draws
 * the bar. The grid also follows the window's width through resizeEvent. The form alone listens
 * for language changes and sets its texts again; the others look their texts up when they are
 * built.
 */
#include "gui/account/JXBankViewController.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "gui/account/AccountRows.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The title is the untranslated key; it is looked up here, so callers must not translate it first.
void drawStepBar(JXNavigationBar *bar, const QString &title)
{
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(title));
}

// Unlike drawStepBar, this takes text that is already translated. Wrapping lets a long translation
// grow downwards instead of widening the screen.
QLabel *note(const QString &text, QWidget *parent)
{
    QLabel *label = AccountRows::textLabel(text, 14, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(20, 40, 20, 0);
    return label;
}

} // namespace

JXBankViewController::JXBankViewController(QWidget *parent)
    : JXBaseViewController(parent)
{
    setScreenName(QStringLiteral("Choose Bank View"));
    loadViewIfNeeded();
}

void JXBankViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    drawStepBar(navigationBar(), QStringLiteral("Step 2: Choose payment"));
}

void JXBankViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    AccountRows::styleScreen(this);
    // Both lists have to be filled before the loop below, which makes one button for each name.
    // The names are shown as they stand, while the section titles are translated.
    m_listMobileCard
        = { QStringLiteral("Viettel"), QStringLiteral("Mobile"), QStringLiteral("VinaPhone") };
    m_listBanking
        = { QStringLiteral("Đông Á"), QStringLiteral("Vietinbank"), QStringLiteral("Techcombank"),
            QStringLiteral("Agribank"), QStringLiteral("ANZ Bank") };
    QVBoxLayout *column = AccountRows::scrollColumn(this, JXNavigationBar::kBarHeight);
    const int side = DeviceHelper::isDeviceIPad() ? 10 : 8;
    const QStringList titles = { QStringLiteral(JX_LOCALIZABLE("Mobile Card")),
                                 QStringLiteral(JX_LOCALIZABLE("Banking")) };
    // Section 0 is the mobile cards and section 1 the banks; the order of titles must match the
    // choice of names below.
    for (int section = 0; section < 2; ++section) {
        QLabel *header = AccountRows::sectionHeader(JXLocalizedString(titles[section]), this);
        m_headers << header;
        column->addWidget(header);
        auto *grid = new QGridLayout;
        grid->setContentsMargins(side, 8, side, 20);
        grid->setSpacing(5);
        const QStringList &names = section == 0 ? m_listMobileCard : m_listBanking;
        for (int i = 0; i < names.size(); ++i) {
            auto *item = new QPushButton(names[i], this);
            KeyboardFocus::enable(item);
            item->setFont(JXFontFormat::boldFontWithSize(12));
            // Ignored keeps a long name from widening its column, so the equal stretches alone
            // decide the widths. The height is fixed and comes from resizeEvent.
            item->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            JXStyleSheet::setLook(item, "bankItem");
            // Three a row: the five banks fill row 0 with items 0 to 2, and items 3 and 4 go to
            // row 1, columns 0 and 1. The three mobile cards take a single row.
            grid->addWidget(item, i / 3, i % 3);
            // Set again for each item in a column, to the same value. Both lists have at least
            // three names, so all three columns get a stretch and a short last row keeps the same
            // item width.
            grid->setColumnStretch(i % 3, 1);
            // Items of both sections go into one list, so resizeEvent sizes the two grids alike.
            m_items << item;
        }
        column->addLayout(grid);
    }
    // Takes up the spare height, so the sections stay together at the top.
    column->addStretch(1);
}

// A width of 400 gives 400 / 3 - 10 = 123.3, cut to a height of 123. A resize that comes before
// the items are built finds an empty list and changes nothing more.
void JXBankViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    // Square items; the grid shares the width out among the three columns.
    const int size = int(itemSide(event->size().width()));
    // as_const keeps the loop from detaching, and so copying, a shared list.
    for (QPushButton *item : std::as_const(m_items))
        item->setFixedHeight(size);
}

// Read from the labels, so these are the translated texts on screen and not the keys.
QStringList JXBankViewController::headerTitles() const
{
    QStringList titles;
    for (QLabel *header : m_headers)
        titles << header->text();
    return titles;
}

JXPaymentViewController::JXPaymentViewController(QWidget *parent)
    : JXBaseViewController(parent)
{
    setScreenName(QStringLiteral("Payment View"));
    loadViewIfNeeded();
}

void JXPaymentViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    drawStepBar(navigationBar(), QStringLiteral("Step 3: Payment"));
    // Applied after drawStepBar has chosen the title as the centre view and set its text; this
    // step's title differs from the others in its look.
    JXStyleSheet::setLook(navigationBar()->title(), "orangeText");
}

void JXPaymentViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    QVBoxLayout *column = AccountRows::screenColumn(this);
    column->addWidget(
        note(JXLocalizedString(QStringLiteral("Payment is not available here.")), this));
    column->addStretch(1);
}

InviteViewController::InviteViewController(QWidget *parent)
    : JXBaseViewController(parent)
{
    loadViewIfNeeded();
}

void InviteViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    // Drawn here and not through drawStepBar, because this bar has the Clear kind on the right and
    // shows its line.
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::Clear);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->line()->show();
    bar->title()->setText(JXLocalizedString(QStringLiteral("Invite")));
}

void InviteViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    QVBoxLayout *column = AccountRows::screenColumn(this);
    column->addWidget(note(JXLocalizedString(QStringLiteral("Not available")), this));
    column->addStretch(1);
}

JXGiftcodeViewController::JXGiftcodeViewController(QWidget *parent)
    : JXBaseViewController(parent)
{
    setScreenName(QStringLiteral("GiftCode View"));
    loadViewIfNeeded();
}

void JXGiftcodeViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    drawStepBar(navigationBar(), QStringLiteral("Giftcode"));
}

void JXGiftcodeViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    QVBoxLayout *column = AccountRows::screenColumn(this);
    column->setContentsMargins(14, 20, 14, 20);
    column->setSpacing(12);
    m_textFieldGiftCode = new QLineEdit(this);
    m_textFieldGiftCode->setFont(JXFontFormat::bodyFont());
    JXStyleSheet::setLook(m_textFieldGiftCode, "giftCode");
    column->addWidget(m_textFieldGiftCode);
    auto *buttons = new QHBoxLayout;
    // Both buttons start without text; notificationChangeLanguage fills them in at the end of this
    // method.
    m_buttonCancel = AccountRows::actionButton({}, this, true);
    m_buttonSend = AccountRows::actionButton({}, this);
    // Cancel is added first, so it stands before the send button in the row.
    for (QPushButton *button : { m_buttonCancel, m_buttonSend }) {
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    column->addStretch(1);
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { notificationChangeLanguage(); });
    // Gives the first texts by the same path as a later language change. It has to come after the
    // field and both buttons are made, since it uses all three without a null check.
    notificationChangeLanguage();
}

void JXGiftcodeViewController::notificationChangeLanguage()
{
    m_textFieldGiftCode->setPlaceholderText(
        JXLocalizedString(QStringLiteral("Enter your giftcode")));
    m_buttonSend->setText(JXLocalizedString(QStringLiteral("Confirm")));
    m_buttonCancel->setText(JXLocalizedString(QStringLiteral("Cancel")));
    // The bar's own method sets this title only when the bar is drawn, so a language change has to
    // set it again here.
    navigationBar()->title()->setText(JXLocalizedString(QStringLiteral("Giftcode")));
}
