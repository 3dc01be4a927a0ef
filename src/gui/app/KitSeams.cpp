/*
 * Plugs the program's services into the hooks of the widget kit. install() hands over objects and
 * functions that the kit calls later: events go on to the trackers, and picture loads take their
 * manager, request and failure reading from NetworkPolicy. The picture hook also remembers the
 * last failure, which lastImageFailure() reads from the same object.
 */
#include "gui/app/KitSeams.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/application/AppState.h"
#include "core/device/Reachability.h"
#include "gui/ui/pictures/ImageFetch.h"
#include "gui/ui/screens/JXSegmentView.h"
#include "gui/ui/seams/UiEvents.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"

#include <QNetworkReply>
#include <QPointer>

namespace {

class TrackedEvents : public UiEvents
{
public:
    void screenShown(const QString &screenName) override
    {
        GaiTrackManager::sharedTracker().sendScreenView(screenName);
    }

    void controlUsed(const QString &view, const QString &action, const QString &label,
                     const QString &socialEvent) override
    {
        GaiTrackManager::sharedTracker().trackEventWithView(view, action, label);
        // An event without a social name goes to the tracker alone.
        if (!socialEvent.isEmpty())
            JXFacebookHelper::sharedInstance().trackEventActionInView(socialEvent);
    }
};

class PolicyImageFetch : public ImageFetch
{
public:
    QNetworkAccessManager *createManager(QObject *parent) override
    {
        return new NetworkPolicy(parent);
    }

    QNetworkRequest request(const QUrl &url) const override
    {
        return NetworkPolicy::request(NetworkPolicy::Kind::Images, url);
    }

    // Reduces the policy's failures to the kit's three and, on the way, records the finer one for
    // lastFailure().
    Failure failureOf(const QNetworkReply *reply) override
    {
        const NetworkPolicy::Failure failure = NetworkPolicy::failureOf(reply);
        // A request without this attribute reads as 0, which is AlwaysNetwork, so it counts as a
        // network load.
        const bool cacheOnly
            = reply->request().attribute(QNetworkRequest::CacheLoadControlAttribute).toInt()
            == QNetworkRequest::AlwaysCache;
        // After a Transport failure, a cache-only miss leaves Transport in place, while a cache
        // hit clears it to None.
        if (!cacheOnly || failure == NetworkPolicy::Failure::None)
            m_lastFailure = failure;
        // There is no default case, so a compiler that warns about switches can point out a newly
        // added failure.
        switch (failure) {
        case NetworkPolicy::Failure::None:
            return Failure::None;
        case NetworkPolicy::Failure::Transport:
        case NetworkPolicy::Failure::TimedOut:
            return Failure::Unreachable;
        case NetworkPolicy::Failure::Refused:
        case NetworkPolicy::Failure::TooLarge:
        case NetworkPolicy::Failure::Http:
            break;
        }
        return Failure::Other;
    }

    void watchNetwork(QObject *context, std::function<void()> back) override
    {
        // The monitor may be replaced (tests put in their own): the new one is watched.
        Reachability &monitor = Reachability::shared();
        // A repeated call for the same monitor adds no second connection, so one status change
        // does not run the callback twice.
        if (m_watched == &monitor)
            return;
        m_watched = &monitor;
        QObject::connect(&monitor, &Reachability::statusChanged, context,
                         [back = std::move(back)](Reachability::Status status) {
                             // Runs on a change to any status but NotReachable, whatever the
                             // status was before.
                             if (status != Reachability::NotReachable)
                                 back();
                         });
    }

    NetworkPolicy::Failure lastFailure() const { return m_lastFailure; }

private:
    // Turns null when the monitor is destroyed, so a new one at the same address is not taken for
    // the old.
    QPointer<Reachability> m_watched;
    NetworkPolicy::Failure m_lastFailure = NetworkPolicy::Failure::None;
};

bool isReview()
{
    // The installed check comes first so that current() is not asked without a state; until there
    // is one, the answer is no review.
    return AppState::isInstalled() && AppState::current().isReview();
}

PolicyImageFetch &imageFetch()
{
    static PolicyImageFetch fetch;
    return fetch;
}

} // namespace

void KitSeams::install()
{
    // Static because the kit is given its address, which has to stay valid after install()
    // returns.
    static TrackedEvents events;
    UiEvents::install(&events);
    ImageFetch::install(&imageFetch());
    // Review mode hides the recents and keeps the catalogue to its two film kinds.
    JXGetSizeItemHelper::sharedInstance().setRecentRowShown([] { return !isReview(); });
    // The function is passed, not its result, so the kit can ask for the state as it is at that
    // time.
    JXSegmentView::setPairShowsFilmKinds(isReview);
}

NetworkPolicy::Failure KitSeams::lastImageFailure()
{
    return imageFetch().lastFailure();
}
