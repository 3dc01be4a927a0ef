/*
 * Runs the life of a dot spinner: setupLayout makes it, start configures and shows it, stop hides
 * it and deletes the whole view. Before setupLayout has run, start does nothing, not even show the
 * view.
 */
#include "gui/ui/overlays/JXQWActivityView.h"

#include "gui/ui/overlays/JXActivityIndicatorView.h"
#include "gui/ui/style/JXColor.h"

namespace {
constexpr int kSide = 72;
}

JXQWActivityView::JXQWActivityView(QWidget *parent)
    : JXBaseView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void JXQWActivityView::setupLayout()
{
    resize(kSide, kSide);
    m_activityIndicator = new JXDotSpinnerView(this);
    m_activityIndicator->setGeometry(0, 0, kSide, kSide);
}

void JXQWActivityView::startJXQWActivityView()
{
    if (!m_activityIndicator)
        return;
    m_activityIndicator->configure(kMinDot, kMaxDot, kRadius, JXColor::orangeColor());
    m_activityIndicator->startAnimating();
    show();
    raise();
}

void JXQWActivityView::startJXQWActivityViewAtPosition(double y)
{
    // Only y changes, rounded to a whole pixel: 10.6 gives 11.
    if (m_activityIndicator)
        m_activityIndicator->move(m_activityIndicator->x(), qRound(y));
    startJXQWActivityView();
}

void JXQWActivityView::stopJXQWActivityView()
{
    if (m_activityIndicator) {
        m_activityIndicator->setColor(JXColor::clearColor());
        m_activityIndicator->stopAnimating();
    }
    hide();
    // Deferred to the event loop, so the view outlives the call that stops it.
    deleteLater();
}
