#include "core/base/Clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <atomic>

namespace {

class SystemClock : public Clock
{
public:
    SystemClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override
    {
        // Precise: Qt lets a coarse timer of 2 s or more fire 5 % early or late,
        // which moved the splash's 3 s by up to 150 ms.
        QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(fn));
    }

private:
    QElapsedTimer m_timer;
};

std::atomic<Clock *> g_clock { nullptr };

} // namespace

Clock &Clock::shared()
{
    static SystemClock system;
    Clock *clock = g_clock.load();
    return clock ? *clock : system;
}

void Clock::setShared(Clock *clock)
{
    g_clock.store(clock);
}
