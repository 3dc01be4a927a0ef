#pragma once

#include "core/application/AppState.h"
#include "core/base/Navigator.h"
#include "gui/app/AppServices.h"
#include "gui/ui/seams/Shell.h"

#include <type_traits>

// The seams the test installed (its stub state and shell, its navigator or the
// defaults), handed to a screen it builds alone as the composition root hands the
// application's.
inline AppSeams installedSeams()
{
    return appSeams(AppState::current(), Shell::current(), Navigator::current());
}

// A screen built as its owner builds it: handed the seams, or the one of them its
// constructor takes, or nothing.
template<class Screen> Screen *newScreen()
{
    if constexpr (std::is_constructible_v<Screen, const AppSeams &>)
        return new Screen(installedSeams());
    else if constexpr (std::is_constructible_v<Screen, Navigator &>)
        return new Screen(Navigator::current());
    else if constexpr (std::is_constructible_v<Screen, Shell &>)
        return new Screen(Shell::current());
    else if constexpr (std::is_constructible_v<Screen, AppState &>)
        return new Screen(AppState::current());
    else
        return new Screen;
}
