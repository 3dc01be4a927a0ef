#pragma once

#include <QHash>
#include <QObject>

#include <functional>

// The player's named timers on the shared clock (Clock::shared()), so tests drive
// them with a clock they advance by hand. Starting a timer replaces the one of the
// same name; a stopped or replaced timer never fires again.
class PlayerScheduler : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void start(const QString &name, int intervalMs, bool repeats, std::function<void()> fire);
    void stop(const QString &name);
    void stopAll();
    bool isActive(const QString &name) const { return m_timers.contains(name); }
    // A one-off delayed call that stopAll() also cancels.
    void after(int ms, std::function<void()> fire);

private:
    struct Timer
    {
        quint64 generation = 0;
        int intervalMs = 0;
        bool repeats = false;
        std::function<void()> fire;
    };
    void arm(const QString &name, quint64 generation, int ms);

    QHash<QString, Timer> m_timers;
    quint64 m_generation = 0;
    quint64 m_delayGeneration = 0;
};
