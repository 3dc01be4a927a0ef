#pragma once

#include "gui/seams/AppSeams.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BaseNavigationController;
class JXTabBarView;
class QStackedWidget;

// The window's root: five tabs, each a navigation stack, under the custom tab
// bar. The content takes the whole window; the bar lies over its bottom edge.
class JXTabarViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTabCount = 5;
    // Makes the root screen of a tab, handing it the seams; null leaves the tab its
    // stand-in screen.
    using RootFactory = std::function<QWidget *(int index, const AppSeams &seams)>;

    explicit JXTabarViewController(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXTabarViewController() override;

    // The screens later areas put at the tab roots. Set before the controller is made.
    static void setRootFactory(RootFactory factory);
    static bool hasRootFactory();

    JXTabBarView *tabbarView() const { return m_tabbarView; }
    // Nothing sets it; the film detail's keyboard handling reads it.
    bool isShowFull() const { return false; }

    void setHiddenTabbar(bool hidden);
    void setHiddenTabbarWithoutAnimation(bool hidden);
    void setTabSelected(int index);
    void setUpTextForTabbar();
    int getCurrentTabSelected() const;
    void setTabbarCanTouch(bool canTouch);
    // The first launch's default settings.
    static void setUpSomeDefaultValue();

    bool shouldAutorotate() const;
    Qt::ScreenOrientations supportedInterfaceOrientations() const;

    int selectedIndex() const;
    void setSelectedIndex(int index);
    BaseNavigationController *navigationControllerAt(int index) const;
    BaseNavigationController *selectedNavigationController() const;

Q_SIGNALS:
    void selectedIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setTabForTabbar();
    void drawTabbar();

    AppSeams m_seams;
    QStackedWidget *m_stack = nullptr;
    QList<BaseNavigationController *> m_navigationControllers;
    JXTabBarView *m_tabbarView = nullptr;
};
