#pragma once

#include "gui/ui/seams/Shell.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// The shell a widget test installs for as long as it lives (it wires the kit as the
// application does, KitSeams): a window and a root the test may set, and a record of
// what the screens asked (tab bar, tab choices, pushes). The application's state is
// StubAppState's.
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

    // What the screens asked.
    bool tabBarHidden() const { return m_tabBarHidden; }
    bool tabBarCanTouch() const { return m_tabBarCanTouch; }
    QList<int> selectedTabs() const { return m_selectedTabs; }
    // The screens pushed through the push guard (a pushed screen is kept alive by
    // the stub until it goes).
    QList<QPointer<QWidget>> pushed() const { return m_pushed; }
    void reset();

    // Shell.
    QWidget *window() const override { return m_window; }
    QWidget *rootWidget() const override { return m_root; }
    QWidget *currentVisibleController() const override { return m_visible; }
    void setTabBarHidden(bool hidden, bool animated = true) override;
    void setTabBarCanTouch(bool canTouch) override { m_tabBarCanTouch = canTouch; }
    void selectTab(int index) override { m_selectedTabs.append(index); }
    void pushScreen(QWidget *screen) override;

private:
    Shell *m_previous = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_root;
    QPointer<QWidget> m_visible;
    QList<QPointer<QWidget>> m_pushed;
    QList<int> m_selectedTabs;
    bool m_tabBarHidden = false;
    bool m_tabBarCanTouch = true;
};
