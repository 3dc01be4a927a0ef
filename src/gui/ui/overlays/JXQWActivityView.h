#pragma once

#include "gui/ui/ground/JXBaseView.h"

#include <QPointer>

#include "gui/ui/overlays/JXActivityIndicatorView.h"

// The busy view of a screen or a card that waits for the service (the film page,
// posting a rating or a comment): a ring of pulsing dots in the accent colour.
// Stopping it removes it for good (it deletes itself), so hold it in a QPointer and
// make a new one for the next wait.
class JXQWActivityView : public JXBaseView
{
    Q_OBJECT
public:
    static constexpr double kMinDot = 2;
    static constexpr double kMaxDot = 7;
    static constexpr double kRadius = 25;

    explicit JXQWActivityView(QWidget *parent = nullptr);

    void startJXQWActivityView();
    // Moves the indicator to that y inside the view first.
    void startJXQWActivityViewAtPosition(double y);
    void stopJXQWActivityView();

    JXDotSpinnerView *activityIndicator() const { return m_activityIndicator; }

    void setupLayout() override;

private:
    QPointer<JXDotSpinnerView> m_activityIndicator;
};
