/*
 * Holds the process-wide AppState pointer; asking for it before install ends the program through
 * qFatal.
 */
#include "core/application/AppState.h"

#include <QtGlobal>

namespace {
AppState *g_state = nullptr;
}

AppState &AppState::current()
{
    if (!g_state)
        qFatal("no application state installed: the application or the test installs one first");
    return *g_state;
}

bool AppState::isInstalled()
{
    return g_state != nullptr;
}

AppState *AppState::install(AppState *state)
{
    AppState *previous = g_state;
    g_state = state;
    // Returned so the caller can reinstall it later; nothing is deleted here.
    return previous;
}
