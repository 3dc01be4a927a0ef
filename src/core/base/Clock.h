#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

// Time and delayed calls. Everything that waits goes through the shared clock, so
// tests can swap in a clock they advance by hand instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic scale.
    virtual qint64 nowMs() const = 0;
    // Runs fn on the context's thread after ms milliseconds; never after the
    // context is destroyed.
    virtual void singleShot(int ms, QObject *context, std::function<void()> fn) = 0;

    // The clock in use: the real one unless a test set another.
    static Clock &shared();
    // Replaces the shared clock; null restores the real one. The caller keeps ownership.
    static void setShared(Clock *clock);
};
