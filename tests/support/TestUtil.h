#pragma once

#include <QTest>

#include <functional>

// Spins the event loop until cond holds or timeoutMs passes; true when it held.
inline bool waitFor(const std::function<bool()> &cond, int timeoutMs = 5000)
{
    return QTest::qWaitFor(cond, timeoutMs);
}
