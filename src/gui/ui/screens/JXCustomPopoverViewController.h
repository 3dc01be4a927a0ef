#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/screens/BaseNavigationController.h"
class JXDimView;
class QWidget;

// The tablet's centred popover: screens that a phone pushes open here instead, in
// a box of a given size centred over a dimmed window, with a navigation stack of
// their own. One shared instance; the views live in the key window while a
// popover is open.
class JXCustomPopoverViewController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCreateMs = 260;
    static constexpr int kBackgroundFadeMs = 150;
    static constexpr int kBoxFadeMs = 500;
    static constexpr int kCardMs = 260;
    static constexpr double kBackgroundOpacity = 0.5;
    static constexpr int kBoxCornerRadius = 5;

    static JXCustomPopoverViewController &sharedInstance();

    // Opens a popover of that size with the screen as the root of its stack (the
    // popover takes the screen). Ignored for 0.26 s after the previous request; a
    // request while a popover is open only replays the fade-in.
    void createPopViewControllerCenterWithViewController(QWidget *viewController,
                                                         const QSize &size);
    // Pushes inside the open popover on the next turn of the event loop, then runs
    // complete. While a push is pending (countControllerQueue above 0) further
    // pushes are dropped without their completion; the caller's completion resets
    // the counter, and without one the push resets it itself.
    void pushViewController(QWidget *viewController, bool animated, std::function<void()> complete);
    // A card inside the box: style 1 an inset card over a dimmed backdrop (taps on
    // the background then leave the popover open), style 0 a sheet over the whole
    // box. Both grow up from the bottom edge. The popover takes the card.
    void presentViewController(QWidget *viewController, int style, bool animated,
                               const std::function<void()> &completion);
    // Slides the card out and removes it.
    void dismissViewController(QWidget *viewController, bool animated,
                               const std::function<void()> &completion);
    // A view the screen in the popover puts on the window outside the box (the
    // detail screen's comment bars on the tablet); popView() closes it too.
    void addViewOutsideBox(QWidget *view);
    // Closes the popover, with the keyboard and the views outside the box.
    void popView();
    // Closes the popover, nothing more.
    void removePopNavigationAndBackground();
    // Hides or shows the box and its background together (the player takes the screen).
    void hiddenViewAndBackground(bool hidden);

    // Callers test this to know whether a popover is open.
    BaseNavigationController *popNavigationController() const { return m_popNavigationController; }
    QWidget *backgroundView() const;
    QWidget *backgroundChildView() const;
    QWidget *customPopSuperView() const { return m_customPopSuperView; }
    bool isCreating() const { return m_isCreating; }
    bool isPresent() const { return m_isPresent; }
    int countControllerQueue() const { return m_countControllerQueue; }
    void setCountControllerQueue(int count) { m_countControllerQueue = count; }

private:
    JXCustomPopoverViewController() = default;
    void createBackgroundInView(QWidget *container);
    void createPopNavigationWithViewController(QWidget *container, QWidget *viewController,
                                               const QSize &size, std::function<void()> complete);
    void createAnimation();
    void removeSubView();
    void close(bool cleanUpScreens);

    bool m_isCreating = false;
    QPointer<JXDimView> m_backgroundView;
    QPointer<QWidget> m_customPopSuperView;
    QList<QPointer<QWidget>> m_viewsOutsideBox;
    QPointer<BaseNavigationController> m_popNavigationController;
    QPointer<JXDimView> m_backgroundChildView;
    // Where the keyboard was when the popover opened; it goes back there.
    QPointer<QWidget> m_previousFocus;
    // A popover closed to be opened anew (after a sign-in) hands the next one, opened
    // before the user's next key or click, where its keys came from and where they
    // were in its first screen.
    struct HandOver
    {
        LayerStack::WayBack back;
        QPointer<QWidget> previousFocus;
        QByteArray screenClass;
        QStringList place;
        bool placeKeyed = false;
        quint64 inputs = 0;
    };
    HandOver m_handOver;
    bool m_isPresent = false;
    int m_popStyle = 0;
    int m_countControllerQueue = 0;
};

// The tablet's arrow popover: one view in a box under the top-left corner of the
// window, with a small arrow above it pointing at the bar button, over a grey
// dimmed window. A tap on the background closes it.
class JXCustomPopoverView : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 7;
    static constexpr int kFadeMs = 360;
    static constexpr double kBackgroundOpacity = 0.7;
    static constexpr int kBoxTop = 70;
    static constexpr int kBoxLeft = 10;
    static constexpr int kArrowTop = 64;
    static constexpr int kArrowLeft = 30;
    static constexpr QSize kArrowSize { 15, 12 };

    static JXCustomPopoverView &sharedInstance();

    // Shows the view (the popover takes it) at that size. The rectangle is the
    // button the arrow points at; the box sits at the same place whatever it is.
    // While a popover is open another request only replays the fade-in.
    void createPopViewWithView(QWidget *view, const QSize &size, const QRect &presentFromRect);
    void removePopNavigationAndBackground();

    BaseNavigationController *popNavigationController() const { return m_popNavigationController; }
    QWidget *backgroundView() const;
    QWidget *arrow() const { return m_arrow; }

private:
    JXCustomPopoverView() = default;
    void createBackgroundInView(QWidget *container);
    void createPopNavigationWithView(QWidget *container, QWidget *view, const QSize &size,
                                     const QRect &rect);
    void createAnimation();
    QWidget *drawArrowUpFromPoint(const QPoint &point, QWidget *container);

    QPointer<JXDimView> m_backgroundView;
    QPointer<BaseNavigationController> m_popNavigationController;
    QPointer<QWidget> m_arrow;
};
