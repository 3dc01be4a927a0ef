#pragma once

#include <QPointer>
#include <QWidget>

class BaseNavigationController;

// The base of every screen. It is told when it loads and when it appears and
// disappears (following its real visibility), reports a screen view under its
// screen name each time it is shown, and knows the navigation stack it is on.
class BaseViewController : public QWidget
{
    Q_OBJECT
public:
    explicit BaseViewController(QWidget *parent = nullptr);

    // Builds the screen's content once, before it first appears.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // The name the screen is reported under (UiEvents); nothing is reported while empty.
    QString screenName() const { return m_screenName; }
    void setScreenName(const QString &name) { m_screenName = name; }

    // The screen that opened or hosts this one.
    BaseViewController *ownerViewController() const { return m_owner; }
    void setOwnerViewController(BaseViewController *owner) { m_owner = owner; }

    // The navigation stack the screen is on, or null.
    BaseNavigationController *navigationController() const;

protected:
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated);
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_loaded = false;
    bool m_appeared = false;
    QString m_screenName;
    QPointer<BaseViewController> m_owner;
};
