#pragma once

#include "core/api/ApiAnswer.h"
#include "core/store/JXMyFavoriteObject.h"

// A film's favorite ("My List") button without the widget: the tracker events, the
// service call, and on an accepted answer the stored favorite and the
// "library_change" notice. A refusal or a failure changes neither. The screen asks
// for the login before and shows the outcome after. One toggle lives as long as its
// screen: past a few presses it sends nothing more (a flood guard).
class FavoriteToggle
{
public:
    static constexpr int kPressLimit = 3;

    // Adds the film to the signed-in user's favorites (add) or removes it. done runs
    // once, later, on the GUI thread, after the store and the notice; the answer is
    // applied to the store even when the screen is gone by then. False when the
    // guard holds: nothing is sent and done never runs.
    bool toggle(const JXMyFavoriteObject &favorite, bool add, const ApiOutcome::Done &done);

private:
    int m_presses = 0;
};
