#pragma once

#include "gui/seams/AppSeams.h"

// The seams the screens are handed: the given state, shell and navigator, and the
// program's services.
AppSeams appSeams(AppState &state, Shell &shell, Navigator &navigator);
