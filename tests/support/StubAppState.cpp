/*
 * Stands in as the application state, putting the previously installed one back when destroyed.
 */
#include "support/StubAppState.h"

#include "core/application/PlayerLifecycle.h"

StubAppState::StubAppState()
    : m_previous(AppState::install(this))
{
}

StubAppState::~StubAppState()
{
    // If another state has been installed since, it stays in place.
    if (AppState::isInstalled() && &AppState::current() == this)
        AppState::install(m_previous);
}

void StubAppState::reset()
{
    m_updateChecks = 0;
    m_showlibraryWithRecent = false;
}

PlayerLifecycle *StubAppState::player() const
{
    return qobject_cast<PlayerLifecycle *>(m_player.data());
}
