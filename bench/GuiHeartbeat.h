#pragma once

#include "BenchMeters.h"

#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

// Beats every few milliseconds on the thread it lives on (the GUI thread): the
// longest time between two beats is the longest the thread did not turn, a pause
// the user sees as a window that does not answer. Also the thread's own CPU within
// that longest gap and its time waiting for a core (the scheduler's count), which
// tell the program's own work, and its waits on its other threads, from a busy
// machine's.
class GuiHeartbeat : public QObject
{
public:
    static constexpr int kBeatMs = 2;

    GuiHeartbeat()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(kBeatMs);
        connect(&m_beat, &QTimer::timeout, this, &GuiHeartbeat::beat);
    }

    // Starts a new watch: the longest pause from now.
    void start()
    {
        longestMs = 0;
        cpuInLongestMs = 0;
        queuedInLongestMs = 0;
        m_from = monotonicMs();
        m_last = m_from;
        m_lastCpu = clockMs(CLOCK_THREAD_CPUTIME_ID);
        m_lastQueued = queuedMs();
        m_beat.start();
    }

    // Ends the watch, the pause up to now counted.
    void stop()
    {
        beat();
        m_beat.stop();
    }

    // With trace set, every pause over it is printed on the error output, from the
    // watch's start (for finding what paused).
    double traceOverMs = 0;
    double longestMs = 0;
    double cpuInLongestMs = 0;
    double queuedInLongestMs = 0;

private:
    // This thread's time runnable but waiting for a core, so far.
    static double queuedMs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toDouble() / 1e6 : 0;
    }

    void beat()
    {
        const double now = monotonicMs();
        const double cpu = clockMs(CLOCK_THREAD_CPUTIME_ID);
        const double queued = queuedMs();
        const double gap = now - m_last;
        if (gap > longestMs) {
            longestMs = gap;
            cpuInLongestMs = cpu - m_lastCpu;
            queuedInLongestMs = queued - m_lastQueued;
        }
        if (traceOverMs > 0 && gap > traceOverMs)
            fprintf(stderr, "pause %.1f ms (cpu %.1f, queued %.1f) at %.1f ms\n", gap,
                    cpu - m_lastCpu, queued - m_lastQueued, m_last - m_from);
        m_last = now;
        m_lastCpu = cpu;
        m_lastQueued = queued;
    }

    QTimer m_beat;
    double m_from = 0;
    double m_last = 0;
    double m_lastCpu = 0;
    double m_lastQueued = 0;
};
