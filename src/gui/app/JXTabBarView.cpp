/*
 * Draws the row of tabs at the window's foot and turns a tap into a selection in the tab
 * controller. setupLayout() fills two parallel lists, buttons and title labels, in the order of
 * kTabs, and a button's tag is its index in both; it has to run before a tab is selected. Taps and
 * setTabSellected() meet in pressTabWithTag(), which moves the controller first and the highlight
 * after it. Hiding and showing store m_status before calling slideTo(), which reads the direction
 * from it.
 */
#include "gui/app/JXTabBarView.h"

#include "core/account/LoginState.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "gui/app/JXTabarViewController.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

struct TabInfo
{
    const char *title;
    const char *icon;
};

// The order here sets the tags, and so the index each tab selects in the controller. The titles
// are lookup keys, translated only when setNameAtIndex() puts them on a label.
const TabInfo kTabs[JXTabBarView::kTabCount] = {
    { JX_LOCALIZABLE("Feature"), "tabbar_feature.png" },
    { JX_LOCALIZABLE("Top Chart"), "tabbar_topchart.png" },
    { JX_LOCALIZABLE("Movies"), "tabbar_movies.png" },
    { JX_LOCALIZABLE("Library"), "tabbar_library.png" },
    { JX_LOCALIZABLE("More"), "tabbar_more.png" },
};

// The place of Library in kTabs; reordering the table means changing this too.
constexpr int kLibraryTab = 3;

int tabIconSize()
{
    return DeviceHelper::isDeviceIPad() ? 26 : 24;
}

double titleSize()
{
    return DeviceHelper::isDeviceIPad() ? 12 : 10.5;
}

// A long title on a narrow phone gets a smaller font rather than losing letters.
void fitTitle(QLabel *label)
{
    const int room = label->width() - 4;
    // Starts from the full size on each call, so a label that has grown wider gets its larger font
    // back. On a phone the size goes 10.5, 10, 9.5 and so on, and stops at 8 even if the title is
    // still too wide.
    double size = titleSize();
    QFont font = JXFontFormat::normalFontWithSize(size);
    while (size > 8 && QFontMetricsF(font).horizontalAdvance(label->text()) > room) {
        size -= 0.5;
        font = JXFontFormat::normalFontWithSize(size);
    }
    label->setFont(font);
}

} // namespace

JXTabButton::JXTabButton(const QString &iconName, int tag, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_tag(tag)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the tabs; a click does not take the focus from a field.
    setFocusPolicy(Qt::TabFocus);
}

void JXTabButton::focusInEvent(QFocusEvent *event)
{
    KeyboardFocus::noteFocusIn(this, event);
    QAbstractButton::focusInEvent(event);
}

void JXTabButton::keyPressEvent(QKeyEvent *event)
{
    // A key that KeyboardFocus has acted on is not passed on, so one press cannot count twice.
    if (!KeyboardFocus::activates(this, event))
        QAbstractButton::keyPressEvent(event);
}

void JXTabButton::mousePressEvent(QMouseEvent *event)
{
    // The user goes on with the mouse: the keyboard's mark leaves the bar as it does
    // elsewhere when a click moves the focus. A field keeps its caret.
    if (auto *focused = qobject_cast<JXTabButton *>(QApplication::focusWidget())) {
        if (focused == this) {
            // Focusing a widget that already has the focus sends no event, so one with a mouse
            // reason is made by hand and the button repainted. In the other branch setFocus()
            // sends a real one.
            QFocusEvent byMouse(QEvent::FocusIn, Qt::MouseFocusReason);
            KeyboardFocus::noteFocusIn(this, &byMouse);
            update();
        } else {
            setFocus(Qt::MouseFocusReason);
        }
    }
    QAbstractButton::mousePressEvent(event);
}

void JXTabButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void JXTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int size = tabIconSize();
    const QColor tint = m_selected ? JXColor::orangeColor() : JXColor::grayColor();
    const QPixmap icon = JXImage::named(m_iconName, QSize(size, size), tint, devicePixelRatioF());
    // Centres the icon across the button: 78 wide with an icon of 24 puts it at x = 27. The title
    // below is a separate label of the bar.
    const QRect target((width() - size) / 2, DeviceHelper::isDeviceIPad() ? 7 : 6, size, size);
    painter.setOpacity(isDown() ? 0.6 : 1.0);
    painter.drawPixmap(target, icon);
    if (KeyboardFocus::shows(this)) {
        // Full opacity again, or the ring would be dimmed along with the icon while the button is
        // held down.
        painter.setOpacity(1.0);
        KeyboardFocus::paintRing(&painter, rect());
    }
}

int JXTabBarView::barHeight()
{
    return Shell::tabBarHeight();
}

JXTabBarView::JXTabBarView(QWidget *parent)
    : JXBaseView(parent)
{
    KeyboardFocus::coverListEdge(this, KeyboardFocus::Bar::Tabs);
}

void JXTabBarView::setupLayout()
{
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // bar itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < kTabCount; ++i) {
        auto *button = new JXTabButton(QString::fromLatin1(kTabs[i].icon), i, this);
        connect(button, &QAbstractButton::clicked, this, [this, button] { pressTab(button); });
        m_collectionTabbar.append(button);

        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The labels lie above the buttons, so they must let the mouse through or a tap on a title
        // would miss its tab. They stay empty until setTextForTabar() runs.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFont(JXFontFormat::normalFontWithSize(titleSize()));
        JXStyleSheet::setLook(label, "tabLabel");
        m_collectionLabel.append(label);
    }
    // The first tab starts highlighted.
    m_collectionTabbar.first()->setSelected(true);
    JXStyleSheet::setLook(m_collectionLabel.first(), "tabLabelSelected");
    resize(width(), barHeight());
}

void JXTabBarView::resizeEvent(QResizeEvent *event)
{
    JXBaseView::resizeEvent(event);
    const int labelTop = DeviceHelper::isDeviceIPad() ? 36 : 32;
    for (int i = 0; i < m_collectionTabbar.size(); ++i) {
        // Both edges come from the full width, so rounding leaves no gap or overlap. At 392 pixels
        // the edges are 0, 78, 156, 235, 313 and 392, and the odd pixels are spread over the tabs.
        const int left = width() * i / kTabCount;
        const int right = width() * (i + 1) / kTabCount;
        m_collectionTabbar[i]->setGeometry(left, 0, right - left, height());
        m_collectionLabel[i]->setGeometry(left, labelTop, right - left, height() - labelTop);
        fitTitle(m_collectionLabel[i]);
    }
}

void JXTabBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::tabBarColor());
    painter.fillRect(QRect(0, 0, width(), 1), JXColor::dividerColor());
}

void JXTabBarView::pressTab(QAbstractButton *button)
{
    if (!button)
        return;
    const auto *tab = qobject_cast<JXTabButton *>(button);
    // A button of another class gives its tab in a "tag" property; without one toInt() yields 0,
    // the first tab.
    pressTabWithTag(tab ? tab->tag() : button->property("tag").toInt(), button);
}

void JXTabBarView::setTabSellected(int index)
{
    JXTabButton button(QString(), index);
    pressTabWithTag(index, &button);
}

void JXTabBarView::pressTabWithTag(int tag, QAbstractButton *button)
{
    if (tag < 0 || tag >= kTabCount)
        return; // only five tabs have titles to light
    for (JXTabButton *tab : std::as_const(m_collectionTabbar))
        tab->setSelected(false);
    for (QLabel *label : std::as_const(m_collectionLabel))
        JXStyleSheet::setLook(label, "tabLabel");
    if (!m_tabbar)
        return;

    if (m_tabbar->selectedIndex() == tag) {
        if (BaseNavigationController *nav = m_tabbar->selectedNavigationController())
            nav->popToRootViewControllerAnimated(true);
    } else {
        // The selection changes first, so that selectedNavigationController() below returns the
        // stack of the tab just chosen and not the one being left.
        m_tabbar->setSelectedIndex(tag);
        // A library left deeper belongs to whoever was logged in.
        if (tag == kLibraryTab && !LoginState::shared().checkIsLogin()) {
            if (BaseNavigationController *nav = m_tabbar->selectedNavigationController())
                nav->popToRootViewControllerAnimated(true);
        }
    }

    JXTabButton *selected = nullptr;
    for (JXTabButton *tab : std::as_const(m_collectionTabbar)) {
        if (tab->tag() == tag)
            selected = tab;
    }
    if (selected)
        selected->setSelected(true);
    else if (auto *tab = qobject_cast<JXTabButton *>(button))
        tab->setSelected(true);
    JXStyleSheet::setLook(m_collectionLabel[tag], "tabLabelSelected");
    // Read back from the controller instead of copied from tag, so it records what the controller
    // reports as selected.
    m_currentTab = m_tabbar->selectedIndex();
}

QPoint JXTabBarView::shownPosition() const
{
    const int parentHeight
        = parentWidget() ? parentWidget()->height() : DeviceHelper::getWinSize().height();
    return QPoint(0, parentHeight - height());
}

QPoint JXTabBarView::hiddenPosition() const
{
    const int parentHeight
        = parentWidget() ? parentWidget()->height() : DeviceHelper::getWinSize().height();
    // A whole bar height below the edge: with a parent 800 high and a bar of 50, it is shown at y
    // = 750 and hidden at y = 850.
    return QPoint(0, parentHeight + height());
}

// Hidden once out of the window, so that Tab never reaches it there; shown before it
// slides back in.
void JXTabBarView::slideTo(const QPoint &position, bool animated)
{
    // Two slides must not drive the position together. One stopped midway does not emit
    // finished(), so an interrupted hide cannot later hide a bar that is being shown again.
    if (m_slide)
        m_slide->stop();
    const bool hiding = m_status == 0;
    if (!hiding)
        setVisible(true);
    // Still not visible here means that the bar is already hidden or its parent is not on screen.
    // A slide would go unseen, so the bar is placed at once.
    if (!animated || !isVisible()) {
        move(position);
        setVisible(!hiding);
        return;
    }
    auto *slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(kSlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // Starts from where the bar is now, so a change of direction midway goes on without a jump.
    slide->setStartValue(pos());
    slide->setEndValue(position);
    m_slide = slide;
    // Only a slide that runs to its end hides the bar, which keeps it visible on the way out.
    if (hiding)
        connect(slide, &QPropertyAnimation::finished, this, &QWidget::hide);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void JXTabBarView::setHiddenTabbar(bool hidden)
{
    m_status = hidden ? 0 : 1;
    slideTo(hidden ? hiddenPosition() : shownPosition(), true);
}

void JXTabBarView::setHiddenTabbarWithoutAnimation(bool hidden)
{
    m_status = hidden ? 0 : 1;
    slideTo(hidden ? hiddenPosition() : shownPosition(), false);
}

void JXTabBarView::setTextForTabar()
{
    for (int i = 0; i < kTabCount; ++i)
        setNameAtIndex(i, QString::fromLatin1(kTabs[i].title));
}

void JXTabBarView::setNameAtIndex(int index, const QString &name)
{
    if (index < 0 || index >= m_collectionLabel.size())
        return;
    // The name is a key, looked up in the current language, so calling setTextForTabar() again
    // after a language change renews the titles. The fit comes after the text because it measures
    // what the label holds.
    m_collectionLabel[index]->setText(JXLocalizedString(name));
    fitTitle(m_collectionLabel[index]);
}
