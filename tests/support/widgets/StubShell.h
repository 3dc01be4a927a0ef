#pragma once

#include "gui/ui/Shell.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// The shell a widget test installs for as long as it lives (it wires the kit as the
// application does, KitSeams): a window and a root the
// test may set, review mode to switch, and a record of what the screens asked
// (tab bar, tab choices, pushes, update checks, the registered player).
class StubShell : public Shell
{
public:
    StubShell();
    ~StubShell() override;
    StubShell(const StubShell &) = delete;
    StubShell &operator=(const StubShell &) = delete;

    // What the test sets.
    void setWindow(QWidget *window) { m_window = window; }
    void setRootWidget(QWidget *root) { m_root = root; }
    void setVisibleController(QWidget *screen) { m_visible = screen; }
    void setIsReview(bool review) { m_review = review; }
    void setLoginBackground(const QString &address) { m_loginBackground = address; }

    // What the screens asked.
    bool tabBarHidden() const { return m_tabBarHidden; }
    bool tabBarCanTouch() const { return m_tabBarCanTouch; }
    QList<int> selectedTabs() const { return m_selectedTabs; }
    // The screens pushed through the push guard (a pushed screen is kept alive by
    // the stub until it goes).
    QList<QPointer<QWidget>> pushed() const { return m_pushed; }
    int updateChecks() const { return m_updateChecks; }
    bool playerIsShowing() const { return m_playerIsShowing; }
    void reset();

    // Shell.
    QWidget *window() const override { return m_window; }
    QWidget *rootWidget() const override { return m_root; }
    QWidget *currentVisibleController() const override { return m_visible; }
    void setTabBarHidden(bool hidden, bool animated = true) override;
    void setTabBarCanTouch(bool canTouch) override { m_tabBarCanTouch = canTouch; }
    void selectTab(int index) override { m_selectedTabs.append(index); }
    void pushScreen(QWidget *screen) override;
    bool isReview() const override { return m_review; }
    void checkUpdate() override { ++m_updateChecks; }
    bool showlibraryWithRecent() const override { return m_showlibraryWithRecent; }
    void setShowlibraryWithRecent(bool show) override { m_showlibraryWithRecent = show; }
    PlayerLifecycle *player() const override;
    void setPlayer(QObject *player) override { m_player = player; }
    void setPlayerIsShowing(bool showing) override { m_playerIsShowing = showing; }
    QString loginBackgroundURL(bool) const override { return m_loginBackground; }

private:
    Shell *m_previous = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_root;
    QPointer<QWidget> m_visible;
    QPointer<QObject> m_player;
    QList<QPointer<QWidget>> m_pushed;
    QList<int> m_selectedTabs;
    QString m_loginBackground;
    int m_updateChecks = 0;
    bool m_review = false;
    bool m_tabBarHidden = false;
    bool m_tabBarCanTouch = true;
    bool m_showlibraryWithRecent = false;
    bool m_playerIsShowing = false;
};
