#include "gui/ui/seams/Shell.h"

#include "core/base/FormFactor.h"

int Shell::tabBarHeight()
{
    return FormFactor::isTablet() ? 56 : 49;
}
