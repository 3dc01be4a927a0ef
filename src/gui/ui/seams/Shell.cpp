#include "gui/ui/seams/Shell.h"

#include "core/base/FormFactor.h"

#include <QtGlobal>

namespace {
Shell *g_shell = nullptr;
}

Shell &Shell::current()
{
    if (!g_shell)
        qFatal("no shell installed: the application or the test installs one first");
    return *g_shell;
}

bool Shell::isInstalled()
{
    return g_shell != nullptr;
}

Shell *Shell::install(Shell *shell)
{
    Shell *previous = g_shell;
    g_shell = shell;
    return previous;
}

int Shell::tabBarHeight()
{
    return FormFactor::isDeviceIPad() ? 56 : 49;
}
