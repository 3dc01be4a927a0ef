/*
 * Gives the tab bar's height: 56 on the tablet, 49 otherwise.
 */
#include "gui/ui/seams/Shell.h"

#include "core/base/FormFactor.h"

int Shell::tabBarHeight()
{
    return FormFactor::isDeviceIPad() ? 56 : 49;
}
