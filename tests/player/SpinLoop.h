#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs a real event loop until cond holds or timeoutMs passes; true when it held.
// QTest::qWaitFor's poll-and-sleep loop starves the media backend, which then
// takes three times as long to load and may freeze mid-play.
inline bool spinUntil(const std::function<bool()> &cond, int timeoutMs = 5000, int pollMs = 5)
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

// Lets the event loop run for ms milliseconds.
inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}
