#pragma once

#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QLabel>
#include <QTest>

#include <algorithm>
#include <functional>

// Steps of the keyboard journeys: keys pressed until the focus lands, and where.
namespace KeyboardSteps {

using FocusTest = std::function<bool(QWidget *focus)>;

// Whether the focus shows where the user looks: on a visible, uncovered widget
// (once a fade or slide under way has ended).
inline bool focusShown(const JourneyDriver &app, const char *after, int ceilingMs = 5000)
{
    if (TestTime::waitFor([&app] { return bool(app.focused()); }, ceilingMs))
        return true;
    qWarning("after %s the focus is not visible: %s", after, qPrintable(app.describeFocus()));
    app.saveScreenshot(QStringLiteral("focus-hidden"));
    return false;
}

// Whether every stop on the way must show its mark, or only the one landed on.
enum class Stops { EveryOneShows, LandingShows };

// Presses the key (if need be) until the focus lands on a widget that passes the test.
inline bool pressUntil(JourneyDriver &app, Qt::Key key, const FocusTest &landed, int most,
                       Stops stops, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (landed(app.focusWidget()) && app.focused())
        return true;
    for (int press = 0; press < most; ++press) {
        app.press(key, modifiers);
        settleEvents(2);
        if (stops == Stops::EveryOneShows && !focusShown(app, "a key"))
            return false;
        if (landed(app.focusWidget())
            && (stops == Stops::EveryOneShows
                || TestTime::waitFor([&app] { return bool(app.focused()); }, 5000)))
            return true;
    }
    qWarning("the focus never landed; it is on %s", qPrintable(app.describeFocus()));
    app.saveScreenshot(QStringLiteral("focus-never-landed"));
    return false;
}

// A tab of the bar, by the title shown with it (a label laid over the button).
inline FocusTest tab(const QString &title)
{
    return [title](QWidget *focus) {
        if (!focus || !focus->inherits("JXTabButton"))
            return false;
        const QList<QLabel *> labels
            = focus->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        return std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
            return label->text() == title && label->geometry().intersects(focus->geometry());
        });
    };
}

} // namespace KeyboardSteps
