#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QParallelAnimationGroup;

// A stack of screens, one shown at a time, with a slide for pushes and pops.
// It drops a push that comes within one second of the previous accepted one
// (a second tap, or one search started by several bars at once). Going back lifts
// that guard: what the user opens next is a new choice, not a repeated tap.
// The keyboard's focus follows the screens: a pushed screen takes it from the one it
// covers, and a pop gives it back to where it was on the screen shown again.
class BaseNavigationController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPushGuardMs = 1000;
    static constexpr int kSlideMs = 300;

    explicit BaseNavigationController(QWidget *rootViewController, QWidget *parent = nullptr);

    // Pushes the screen and takes ownership of it. Returns false when the push was
    // dropped; a dropped screen without a parent is deleted.
    bool pushViewController(QWidget *viewController, bool animated);
    // Pops the top screen (never the root) and deletes it.
    void popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);

    QWidget *topViewController() const;
    QWidget *rootViewController() const;
    QList<QWidget *> viewControllers() const;

    // A push happened less than a second ago.
    bool delay() const { return m_delay; }
    void setDelay(bool delay) { m_delay = delay; }
    void delayView() { m_delay = false; }

Q_SIGNALS:
    void topViewControllerChanged(QWidget *top);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void finishTransition();
    void slide(QWidget *incoming, QWidget *outgoing, bool forward);
    void removeAbove(int index, bool animated);
    // Whether the window's focus lies in the screen (or is nowhere).
    bool holdsFocus(const QWidget *screen) const;

    QList<QPointer<QWidget>> m_stack;
    QList<QPointer<QWidget>> m_leaving; // popped screens still sliding out
    QPointer<QParallelAnimationGroup> m_transition;
    bool m_delay = false;
    // Which push the scheduled lifting belongs to: an older one's must not lift a
    // newer guard.
    quint64 m_guard = 0;
    // Where the focus was on each covered screen.
    QHash<const QWidget *, QPointer<QWidget>> m_focusOf;
};
