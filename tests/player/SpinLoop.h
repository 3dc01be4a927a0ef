#pragma once

#include "support/TestTime.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs a real event loop for a fixed time, or until cond holds.
inline bool spinLoop(const std::function<bool()> &cond, int timeoutMs, int pollMs)
{
    if (cond())
        return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cond() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(pollMs);
    loop.exec();
    return cond();
}

// Runs a real event loop until cond holds or timeoutMs (a quiet machine's ceiling,
// scaled for this one) passes; true when it held. QTest::qWaitFor's poll-and-sleep
// loop starves the media backend, which then takes three times as long to load and
// may freeze mid-play.
inline bool spinUntil(const std::function<bool()> &cond, int timeoutMs = 5000, int pollMs = 5)
{
    return spinLoop(cond, TestTime::ms(timeoutMs), pollMs);
}

// Lets the event loop run for ms milliseconds.
inline void spinFor(int ms)
{
    spinLoop([] { return false; }, ms, 5);
}
