/*
 * Takes the current shell's place on construction, records what screens ask of it, and on
 * destruction deletes leftover screens before restoring the previous shell.
 */
#include "support/widgets/StubShell.h"

#include "gui/app/KitSeams.h"

StubShell::StubShell()
    : m_previous(Shell::install(this))
{
    // What the application's shell wires into the kit: its reports and pictures.
    KitSeams::install();
}

StubShell::~StubShell()
{
    reset();
    // A shell installed after this one stays in place.
    if (Shell::isInstalled() && &Shell::current() == this)
        Shell::install(m_previous);
}

// The window, root and visible screen the test set are kept.
void StubShell::reset()
{
    for (const QPointer<QWidget> &screen : std::as_const(m_pushed)) {
        // A screen with a parent is left to that parent; one already destroyed reads as null.
        if (screen && !screen->parent())
            delete screen.data();
    }
    m_pushed.clear();
    m_selectedTabs.clear();
    m_tabBarHidden = false;
    m_tabBarCanTouch = true;
}

void StubShell::setTabBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated)
    m_tabBarHidden = hidden;
}

void StubShell::pushScreen(QWidget *screen)
{
    if (screen)
        m_pushed.append(screen);
}
