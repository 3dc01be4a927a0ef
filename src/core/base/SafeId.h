#pragma once

#include <QStringView>

// The one rule for ids from outside (links, pushes, answers) that pick a screen,
// go into a request or name a file: 1 to 64 letters, digits, '_' or '-'. No dots,
// so ".." and "a/../b" never pass.
namespace SafeId {

bool isValid(QStringView id);

} // namespace SafeId
