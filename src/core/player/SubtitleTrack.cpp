/*
 * Keeps three lists in step, index for index: the sorted cues, their starts and the latest end so
 * far, which lets a lookup stop early.
 */
#include "core/player/SubtitleTrack.h"

#include <algorithm>

SubtitleTrack::SubtitleTrack(QList<SubtitleCue> cues)
    : m_cues(std::move(cues))
{
    std::stable_sort(m_cues.begin(), m_cues.end(),
                     [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
    m_starts.reserve(m_cues.size());
    m_maxEnd.reserve(m_cues.size());
    double maxEnd = -1;
    for (const SubtitleCue &cue : m_cues) {
        m_starts.append(cue.start);
        maxEnd = std::max(maxEnd, cue.end);
        m_maxEnd.append(maxEnd);
    }
}

int SubtitleTrack::indexAt(double seconds) const
{
    // The cues starting at or before the time are [0, last].
    auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), seconds);
    // With cues 0-10 and 2-3, time 5 begins at i = 1, which ended at 3, and steps back to 0; time
    // 12 stops at once, as 10 < 12. Before the first start, i is -1.
    for (qsizetype i = (after - m_starts.cbegin()) - 1; i >= 0; --i) {
        if (m_maxEnd.at(i) < seconds)
            return -1; // nothing at or before i reaches the time
        if (m_cues.at(i).end >= seconds)
            return int(i);
    }
    return -1;
}

QString SubtitleTrack::textAt(double seconds) const
{
    const int index = indexAt(seconds);
    return index < 0 ? QString() : m_cues.at(index).text;
}
