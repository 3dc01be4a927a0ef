#pragma once

#include <QString>

// The device facts the feedback mail carries.
class SUHardware
{
public:
    // The machine identifier's model name; an identifier the table lacks comes back
    // unchanged.
    static QString platformType(const QString &machine);
    // This machine's: the kernel's machine name (uname -m).
    static QString platformType();
    // The operating system and its version.
    static QString systemVersion();
};
