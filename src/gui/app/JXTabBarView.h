#pragma once

#include "gui/app/JXTabarViewController.h"
#include "gui/ui/ground/JXBaseView.h"

#include <QAbstractButton>
#include <QPointer>

class QLabel;
class QPropertyAnimation;

// One tab of the bar: its icon, grey or in the accent colour when selected.
class JXTabButton : public QAbstractButton
{
    Q_OBJECT
public:
    JXTabButton(const QString &iconName, int tag, QWidget *parent = nullptr);
    int tag() const { return m_tag; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_iconName;
    int m_tag;
    bool m_selected = false;
};

// The bar at the bottom of the window: five tabs with icons and titles. A tap
// on the selected tab takes it back to its first screen; the bar slides out of
// sight when a screen needs the whole height.
class JXTabBarView : public JXBaseView
{
    Q_OBJECT
public:
    static constexpr int kTabCount = 5;
    static constexpr int kSlideMs = 200;

    explicit JXTabBarView(QWidget *parent = nullptr);

    // The tab controller the bar selects in (its parent, normally).
    void setTabbar(JXTabarViewController *tabbar) { m_tabbar = tabbar; }

    // The tap handler: selects the button's tab, or pops it to its first screen
    // when it is already selected.
    void pressTab(QAbstractButton *button);
    // Selecting in code behaves exactly like a tap.
    void setTabSellected(int index);
    int getCurrentTabarIndex() const { return m_currentTab; }

    void setHiddenTabbar(bool hidden);
    void setHiddenTabbarWithoutAnimation(bool hidden);
    // 1 shown, 0 hidden.
    int status() const { return m_status; }

    void setTextForTabar();
    void setNameAtIndex(int index, const QString &name);

    QList<JXTabButton *> collectionTabbar() const { return m_collectionTabbar; }
    QList<QLabel *> collectionLabel() const { return m_collectionLabel; }
    // Where the bar sits when shown and when hidden, in its parent.
    QPoint shownPosition() const;
    QPoint hiddenPosition() const;

    static int barHeight();

    void setupLayout() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pressTabWithTag(int tag, QAbstractButton *button);
    void slideTo(const QPoint &position, bool animated);

    QList<JXTabButton *> m_collectionTabbar;
    QList<QLabel *> m_collectionLabel;
    int m_currentTab = 0;
    int m_status = 1;
    QPointer<JXTabarViewController> m_tabbar;
    QPointer<QPropertyAnimation> m_slide;
};
