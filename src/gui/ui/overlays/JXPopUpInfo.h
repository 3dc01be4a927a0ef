#pragma once

#include "gui/ui/ground/JXBaseView.h"

class QLabel;

// The short message that rises near the bottom of a view and goes by itself:
// 0.2 s fade in, shown until 2.0 s after the call, 0.2 s fade out, removed. Each
// call makes its own toast (two calls overlap). Callable from any thread; the
// toast appears on the next turn of the GUI thread. The text is shown as plain
// text. On the tablet every toast goes to the application's window.
class JXPopUpInfo : public JXBaseView
{
    Q_OBJECT
public:
    static constexpr int kHeight = 47;
    static constexpr int kWidthPerCharacter = 10;
    static constexpr int kCornerRadius = 20;
    static constexpr int kFadeMs = 200;
    static constexpr int kShowMs = 2000;
    // The toast never reaches closer than this to the sides of its container.
    static constexpr int kSideMargin = 16;
    static constexpr int kPhoneDistance = 50;
    static constexpr int kPadDistance = 100;

    explicit JXPopUpInfo(QWidget *parent = nullptr);

    // In the view (the application's window on the tablet), its bottom edge the
    // distance above the container's bottom.
    static void popInfoViewWithTextOnView(const QString &text, QWidget *onView,
                                          double distanceFromBottom);
    // In the view on every device: a toast of a page that covers the window, so
    // it goes when the page goes.
    static void popInfoViewInsideView(const QString &text, QWidget *view,
                                      double distanceFromBottom);
    // In the application's window, 50 points above the bottom (100 on the tablet).
    static void popInfoViewWithText(const QString &text);
    static void popInfoViewWithTextWithDistanceFromBottom(const QString &text,
                                                          double distanceFromBottom,
                                                          QWidget *fromView);

    // Alerts and the update screen: their text is never under a toast. Toasts of the
    // same window, shown before or after, are stacked under it; a toast shown inside
    // it stays on top of it.
    static void keepAboveToasts(QWidget *widget);

    QLabel *labelInfo() const { return m_labelInfo; }

    void setupLayout() override;

private:
    static void show(const QString &text, QWidget *container, double distance);
    void present(const QString &text, QWidget *container, double distance);
    void stackUnderKeepers();

    QLabel *m_labelInfo = nullptr;
};
