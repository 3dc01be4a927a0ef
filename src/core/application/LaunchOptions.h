#pragma once

#include "core/device/DeviceProfile.h"

#include <QSize>
#include <QString>

#include <optional>

// The program's command line, read before the window system is started, so that
// `--help` and a bad option are answered where there is no display (a terminal, a
// script). The window system's own options (-platform, -style, ...) are left to it.
struct LaunchOptions
{
    DeviceProfile::Kind device = DeviceProfile::Kind::Phone;
    std::optional<QSize> phoneSize;
    std::optional<QString> pushFile;

    // Reads the options into this; the exit status when the command line has been
    // answered on the terminal instead: 0 after the help, 1 for an unknown option or a
    // missing value, 2 for a value the program does not take.
    std::optional<int> read(int argc, char *argv[]);
};
