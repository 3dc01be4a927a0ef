#pragma once

#include <QString>
#include <QtGlobal>

// The speed shown on a running download: real bytes per second over windows of at
// least a second, each new window's rate averaged half and half with the last one
// so the figure does not jump with every burst.
class DownloadSpeedMeter
{
public:
    static constexpr qint64 kWindowMs = 1000;

    void reset();
    // A progress report: the bytes received so far at a time in milliseconds.
    // True when a window closed and the rate changed.
    bool addSample(qint64 ms, qint64 bytes);
    bool hasRate() const { return m_hasRate; }
    double bytesPerSecond() const { return m_rate; }
    QString text() const { return m_hasRate ? text(m_rate) : QString(); }

    // "512.00B/s", "20.00KB/s", "1.95MB/s" (units of 1,024).
    static QString text(double bytesPerSecond);

private:
    qint64 m_windowStartMs = -1;
    qint64 m_windowBytes = 0;
    double m_rate = 0;
    bool m_hasRate = false;
};
