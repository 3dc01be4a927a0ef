#pragma once

#include "core/application/AppState.h"
#include "core/base/Navigator.h"
#include "gui/app/AppServices.h"
#include "gui/ui/seams/Shell.h"
#include "support/StubAppState.h"
#include "support/widgets/StubShell.h"

#include <type_traits>

// The installed state and shell; a test of a cell or helper that uses only the
// services installs neither, and its widget gets stand-ins that stay uninstalled.
template<typename Seam, typename StandIn> Seam &installedOrStandIn()
{
    if (Seam *seam = Seam::installed())
        return *seam;
    static Seam *standIn = [] {
        auto *stub = new StandIn;
        Seam::install(nullptr);
        return stub;
    }();
    return *standIn;
}

inline AppState &installedState()
{
    return installedOrStandIn<AppState, StubAppState>();
}

inline Shell &installedShell()
{
    return installedOrStandIn<Shell, StubShell>();
}

// The seams the test installed (its stub state and shell, its navigator or the
// defaults), handed to a screen it builds alone as the composition root hands the
// application's.
inline AppSeams installedSeams()
{
    return appSeams(installedState(), installedShell(), Navigator::current());
}

// The same with the test's own navigator or shell in place of the installed one.
inline AppSeams installedSeams(Navigator &navigator)
{
    return appSeams(installedState(), installedShell(), navigator);
}

inline AppSeams installedSeams(Shell &shell)
{
    return appSeams(installedState(), shell, Navigator::current());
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
