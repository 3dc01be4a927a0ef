/*
 * Keeps time as a plain number and scheduled calls in an unsorted list, which advance() searches
 * for the earliest one due.
 */
#pragma once

#include "core/base/Clock.h"

#include <QPointer>

#include <algorithm>
#include <vector>

// A clock that stands still until advanced; due calls run in time order, on the
// calling thread, inside advance().
class ManualClock : public Clock
{
public:
    qint64 nowMs() const override { return m_now; }

    void singleShot(int ms, QObject *context, std::function<void()> fn) override
    {
        // A negative delay counts as zero; the sequence number keeps calls with equal due times in
        // the order they were scheduled.
        m_pending.push_back({ m_now + std::max(ms, 0), m_sequence++, context, std::move(fn) });
    }

    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        for (;;) {
            auto next = std::min_element(
                m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
                    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
                });
            if (next == m_pending.end() || next->due > target)
                break;
            // Taken out before it runs, because the call may schedule another and so move the
            // vector's storage.
            Pending call = std::move(*next);
            m_pending.erase(next);
            // With calls that reschedule themselves every 10 ms, advance(25) from 0 runs them at
            // 10 and 20.
            m_now = call.due;
            if (call.context)
                call.fn();
        }
        m_now = target;
    }

    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending
    {
        qint64 due;
        quint64 sequence;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    qint64 m_now = 0;
    quint64 m_sequence = 0;
    std::vector<Pending> m_pending;
};
