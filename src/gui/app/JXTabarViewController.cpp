/*
 * Builds the tab roots once, in the constructor, and keeps them alive in a stack with the bar laid
 * over it. Two parts each hold a selected index: the bar, reached through setTabSelected and
 * getCurrentTabSelected, and m_stack, reached through setSelectedIndex and selectedIndex. A page
 * change in the stack is passed on as selectedIndexChanged. The root factory is shared by the
 * whole program and read during construction, so setting it later leaves an existing controller as
 * it is.
 */
#include "gui/app/JXTabarViewController.h"

#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "gui/account/JXMoreViewController.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/app/JXTabBarView.h"
#include "gui/app/PlaceholderTabViewController.h"
#include "gui/downloads/JXLibraryViewController.h"
#include "gui/ui/screens/BaseNavigationController.h"

#include <QApplication>
#include <QResizeEvent>
#include <QStackedWidget>

namespace {

// The static lives inside the function so that it is made at the first call, whichever code makes
// that call.
JXTabarViewController::RootFactory &rootFactory()
{
    static JXTabarViewController::RootFactory factory;
    return factory;
}

// The factory is asked first for every tab, and a null from it falls through to the built-in
// choice: index 3 gets the library, 4 the more screen, and 0 to 2 a placeholder.
QWidget *makeRootScreen(int index, const AppSeams &seams)
{
    if (rootFactory()) {
        if (QWidget *screen = rootFactory()(index, seams))
            return screen;
    }
    if (index == 3)
        return new JXLibraryViewController(seams);
    if (index == 4)
        return new JXMoreViewController(seams);
    return new PlaceholderTabViewController(index);
}

} // namespace

JXTabarViewController::JXTabarViewController(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
{
    setObjectName(QStringLiteral("tabbar"));
    setAutoFillBackground(false);
    // Comes before the registration below, because the language callback uses m_tabbarView, which
    // this call creates through drawTabbar.
    setTabForTabbar();
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { setUpTextForTabbar(); });
}

JXTabarViewController::~JXTabarViewController()
{
    // The registered callback holds this, so it has to be dropped before the object is gone.
    NotificationManager::removeObserver(this);
}

void JXTabarViewController::setRootFactory(RootFactory factory)
{
    // Replaces the earlier factory; an empty function brings back the built-in screens for
    // controllers made afterwards.
    rootFactory() = std::move(factory);
}

bool JXTabarViewController::hasRootFactory()
{
    return bool(rootFactory());
}

void JXTabarViewController::setTabForTabbar()
{
    m_stack = new QStackedWidget(this);
    for (int i = 0; i < kTabCount; ++i) {
        // Made without a parent: addWidget below hands it to the stack, which then owns it. The
        // list keeps plain pointers in the same order, so a stack index is also a list index.
        auto *nav = new BaseNavigationController(makeRootScreen(i, m_seams));
        m_navigationControllers.append(nav);
        m_stack->addWidget(nav);
    }
    // Connected after the pages are in: adding the first page to an empty stack makes it current
    // and emits currentChanged(0), which is not meant as a tab change.
    connect(m_stack, &QStackedWidget::currentChanged, this,
            &JXTabarViewController::selectedIndexChanged);
    drawTabbar();
}

void JXTabarViewController::drawTabbar()
{
    m_tabbarView = JXTabBarView::drawJXView<JXTabBarView>(this);
    m_tabbarView->setTabbar(this);
    setUpTextForTabbar();
    // Bottom edge on bottom edge: a bar 50 high in a window 667 high starts at y 617.
    m_tabbarView->setGeometry(0, height() - m_tabbarView->height(), width(),
                              m_tabbarView->height());
    // The stack is a sibling that fills the whole window, so the bar has to stay above it to be
    // seen and clicked.
    m_tabbarView->raise();
}

void JXTabarViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_stack->setGeometry(rect());
    // Just the width follows the window; the bar keeps its own height.
    m_tabbarView->resize(width(), m_tabbarView->height());
    // A slide under way (the tab just shown) would end where the old size had the bar:
    // the bar goes straight to its place in the new one.
    m_tabbarView->setHiddenTabbarWithoutAnimation(!m_tabbarView->status());
}

void JXTabarViewController::setHiddenTabbar(bool hidden)
{
    m_tabbarView->setHiddenTabbar(hidden);
}

void JXTabarViewController::setHiddenTabbarWithoutAnimation(bool hidden)
{
    m_tabbarView->setHiddenTabbarWithoutAnimation(hidden);
}

void JXTabarViewController::setTabSelected(int index)
{
    m_tabbarView->setTabSellected(index);
}

void JXTabarViewController::setUpTextForTabbar()
{
    m_tabbarView->setTextForTabar();
}

int JXTabarViewController::getCurrentTabSelected() const
{
    // This is the bar's index; selectedIndex() gives the page the stack shows.
    return m_tabbarView->getCurrentTabarIndex();
}

void JXTabarViewController::setTabbarCanTouch(bool canTouch)
{
    // With touch off, the mouse attribute lets clicks through to the page under the bar, while
    // disabling the bar also keeps keyboard input from it.
    m_tabbarView->setAttribute(Qt::WA_TransparentForMouseEvents, !canTouch);
    m_tabbarView->setEnabled(canTouch);
}

void JXTabarViewController::setUpSomeDefaultValue()
{
    // Written without looking at what is stored, so calling this again would undo settings changed
    // since.
    UserDefaults::setValue(QStringLiteral("is_play_enable_gesture_new"), true);
    UserDefaults::setValue(QStringLiteral("JX_DEFAUTL_IS_ADD_POPUP"), QStringLiteral("0"));
    UserDefaults::setValue(QStringLiteral("JX_KEY_DEFAULT_IS_SAVE_CATEGORY"), QStringLiteral("0"));
    UserDefaults::setValue(QStringLiteral("is_play_with_wifi_new"), true);
    UserDefaults::setValue(QStringLiteral("JX_DEFAULT_IS_SHOW_LOGIN"), QStringLiteral("0"));
}

bool JXTabarViewController::shouldAutorotate() const
{
    return DeviceHelper::isDeviceIPad()
        && !JXShowLoginViewHelper::shareInstance().isShowLoginView();
}

Qt::ScreenOrientations JXTabarViewController::supportedInterfaceOrientations() const
{
    if (!DeviceHelper::isDeviceIPad())
        return Qt::PortraitOrientation;
    const Qt::ScreenOrientations all = Qt::PortraitOrientation | Qt::InvertedPortraitOrientation
        | Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;
    if (!JXShowLoginViewHelper::shareInstance().isShowLoginView())
        return all;
    // While the login overlay shows, only the orientation the window has now.
    const QSize size = DeviceHelper::getWinSize();
    // One orientation without its inverted twin: 1024 by 768 gives landscape, 768 by 1024
    // portrait, and a square window counts as portrait.
    return size.width() > size.height() ? Qt::LandscapeOrientation : Qt::PortraitOrientation;
}

int JXTabarViewController::selectedIndex() const
{
    return m_stack->currentIndex();
}

void JXTabarViewController::setSelectedIndex(int index)
{
    // A bad index returns before the focus is touched, so it has no effect at all.
    if (index < 0 || index >= kTabCount)
        return;
    // Leaving a tab leaves its search: a field focused there would take the focus
    // back when its tab returns and bring its old suggestions with it.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_stack->isAncestorOf(focused))
        focused->clearFocus();
    // Choosing the page already shown emits no signal, though the focus has been cleared by then.
    m_stack->setCurrentIndex(index);
}

BaseNavigationController *JXTabarViewController::navigationControllerAt(int index) const
{
    // Null for an index outside the list, so callers have to check the result.
    return index >= 0 && index < m_navigationControllers.size() ? m_navigationControllers.at(index)
                                                                : nullptr;
}

BaseNavigationController *JXTabarViewController::selectedNavigationController() const
{
    return navigationControllerAt(selectedIndex());
}
