#pragma once

#include <QString>

// The persistent device identifier: a UUID made once and kept under the data root.
class JX_Kelpid
{
public:
    // The kept identifier; when it cannot be kept, the machine's own id.
    static QString getDeviceID();
    // Forgets the identifier read into memory (tests switch data roots).
    static void reload();
};
