/*
 * Runs named and unnamed delayed calls on the shared clock. Shots already handed to the clock are
 * not taken back: each carries the generation it was made with and does nothing when that no
 * longer matches.
 */
#include "core/player/PlayerScheduler.h"

#include "core/base/Clock.h"

void PlayerScheduler::start(const QString &name, int intervalMs, bool repeats,
                            std::function<void()> fire)
{
    // Starting "a" twice gives generations 1 and 2; the shot of 1 finds 2 stored and returns.
    const quint64 generation = ++m_generation;
    m_timers.insert(name, Timer { generation, intervalMs, repeats, std::move(fire) });
    arm(name, generation, intervalMs);
}

void PlayerScheduler::arm(const QString &name, quint64 generation, int ms)
{
    Clock::shared().singleShot(ms, this, [this, name, generation] {
        auto found = m_timers.find(name);
        if (found == m_timers.end() || found->generation != generation)
            return;
        // Copied and rearmed or erased before the call, so fire may stop or restart its own name.
        std::function<void()> fire = found->fire;
        if (found->repeats)
            arm(name, generation, found->intervalMs);
        else
            m_timers.erase(found);
        fire();
    });
}

void PlayerScheduler::stop(const QString &name)
{
    m_timers.remove(name);
}

void PlayerScheduler::stopAll()
{
    m_timers.clear();
    ++m_delayGeneration;
}

void PlayerScheduler::after(int ms, std::function<void()> fire)
{
    const quint64 generation = m_delayGeneration;
    Clock::shared().singleShot(ms, this, [this, generation, fire = std::move(fire)] {
        if (generation == m_delayGeneration)
            fire();
    });
}
