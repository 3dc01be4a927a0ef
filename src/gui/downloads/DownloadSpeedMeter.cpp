/*
 * Turns growing byte counts into a smoothed rate: addSample opens a window, closes it after at
 * least kWindowMs and blends its rate into the last one, and text writes the result in units of
 * 1,024.
 */
#include "gui/downloads/DownloadSpeedMeter.h"

void DownloadSpeedMeter::reset()
{
    *this = DownloadSpeedMeter();
}

bool DownloadSpeedMeter::addSample(qint64 ms, qint64 bytes)
{
    // A restarted transfer (fewer bytes than before) or a clock step back opens a new window.
    if (m_windowStartMs < 0 || bytes < m_windowBytes || ms < m_windowStartMs) {
        // The last rate is kept, so the shown speed does not vanish on a restart.
        m_windowStartMs = ms;
        m_windowBytes = bytes;
        return false;
    }
    const qint64 elapsed = ms - m_windowStartMs;
    if (elapsed < kWindowMs)
        return false;
    // 2,000,000 more bytes after 2,000 ms give 1,000,000 per second; after an earlier rate of
    // 500,000 the figure becomes 750,000.
    const double sample = double(bytes - m_windowBytes) * 1000.0 / double(elapsed);
    m_rate = m_hasRate ? (m_rate + sample) / 2 : sample;
    m_hasRate = true;
    m_windowStartMs = ms;
    m_windowBytes = bytes;
    return true;
}

QString DownloadSpeedMeter::text(double bytesPerSecond)
{
    if (bytesPerSecond < 1024)
        return QString::asprintf("%0.2fB/s", bytesPerSecond);
    if (bytesPerSecond < 1024.0 * 1024)
        return QString::asprintf("%0.2fKB/s", bytesPerSecond / 1024);
    return QString::asprintf("%0.2fMB/s", bytesPerSecond / (1024.0 * 1024));
}
