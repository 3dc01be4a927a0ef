#pragma once

#include <QStringList>

// The OpenGL implementations this process has loaded (Mesa's drivers, among
// them its software renderer and the LLVM it compiles with), from
// /proc/self/maps; Qt links only the small dispatch libraries, which load these
// when a context is made. Empty where that file is missing.
QStringList loadedGlDrivers();
