#pragma once

class AppState;
class Navigator;
class Shell;

// The application's seams a screen is handed by whoever builds it, from the
// composition root (gui/app) down: the shared state, the shell and the navigator.
// A screen keeps them for its life; they outlive every screen.
struct AppSeams
{
    AppState &state;
    Shell &shell;
    Navigator &navigator;
};
