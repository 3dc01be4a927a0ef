/*
 * Waits for a widget test's screens to come to rest, then counts coloured pixels in pictures of
 * them. Both waits poll a condition up to a ceiling and let pending events run, because a finished
 * request or animation may set off more work from its handlers. The pixel counters hold no state
 * and compare each channel with a colour taken from the application's palette.
 */
#include "support/widgets/WidgetSettle.h"

#include "core/net/NetworkPolicy.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/style/JXColor.h"
#include "support/Settle.h"
#include "support/TestTime.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <algorithm>

bool waitForNetworkIdle(int ceilingMs)
{
    const auto busy = [] {
        // The image loader is idle only once each picture is fetched and decoded (a
        // decode runs on a thread after its answer is in, late on a busy machine).
        const QList<QNetworkReply *> replies
            = NetworkPolicy::shared().findChildren<QNetworkReply *>();
        // A finished reply stays in the list until it is deleted, so each one is asked whether it
        // has finished; an empty list is not required.
        return !ImageLoader::sharedInstance().isIdle()
            || std::any_of(replies.begin(), replies.end(),
                           [](const QNetworkReply *reply) { return !reply->isFinished(); });
    };
    // The handlers get their turns only if the wait succeeded; a timeout returns false at once.
    return TestTime::waitFor([&busy] { return !busy(); }, ceilingMs) && settleEvents();
}

namespace {

bool runsFinitely(const QAbstractAnimation *animation)
{
    // A grouped animation is left to its group, which is found by itself. An endless loop has a
    // total duration of -1 and would never let the wait end.
    return !animation->group() && animation->state() == QAbstractAnimation::Running
        && animation->totalDuration() >= 0;
}

bool anyAnimationRuns(QWidget *root)
{
    // Effects are children of their widgets, so their animations are found too.
    const auto animations = root->findChildren<QAbstractAnimation *>();
    return std::any_of(animations.begin(), animations.end(), runsFinitely);
}

} // namespace

bool waitForAnimations(QWidget *root, int ceilingMs)
{
    if (!root)
        return true;
    // Running events may delete root; the pointer then turns null, which counts as at rest.
    QPointer<QWidget> guard(root);
    const int ceiling = TestTime::ms(ceilingMs);
    QElapsedTimer waited;
    waited.start();
    // One animation may start another when it ends, at once or on a later turn.
    do {
        if (!settleEvents(2, ceilingMs))
            return false;
        if (!guard || !anyAnimationRuns(guard))
            return true;
        // Waits for the time left, at least 1 ms: at 30005 of 30000 ms it passes 1, not -5.
        // Success loops back to settle again.
        if (!QTest::qWaitFor([&guard] { return !guard || !anyAnimationRuns(guard); },
                             int(qMax<qint64>(1, ceiling - waited.elapsed()))))
            return false;
    } while (waited.elapsed() < ceiling);
    return false;
}

int markPixels(const QImage &image)
{
    const QColor light = JXColor::focusRingLightColor();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Leaves only the two outermost pixels on each side: 64 of the 100 in a 10 by 10
            // image.
            if (x > 1 && y > 1 && x < image.width() - 2 && y < image.height() - 2)
                continue;
            const QColor c = image.pixelColor(x, y);
            // A match adds 1. For a channel of 200, values from 161 to 239 are near enough.
            count += qAbs(c.red() - light.red()) < 40 && qAbs(c.green() - light.green()) < 40
                && qAbs(c.blue() - light.blue()) < 40;
        }
    }
    return count;
}

int accentPixels(const QImage &image)
{
    const QColor accent = JXColor::orangeColor();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += qAbs(c.red() - accent.red()) < 40 && qAbs(c.green() - accent.green()) < 40
                && qAbs(c.blue() - accent.blue()) < 40;
        }
    }
    return count;
}
