#pragma once

#include <QByteArray>

// The device token the push registration yields: 32 random bytes, made on first
// use and kept (owner-only) under the data root. It is a secret of the device:
// it never reaches a log line.
class PushDeviceToken
{
public:
    static constexpr int kTokenBytes = 32;

    // The token of this data root, made now when there is none (or it is damaged).
    static QByteArray deviceToken();
    static QString filePath();
};
