#pragma once

#include "core/player/SrtParser.h"

#include <QList>
#include <QVector>

// The cues of one subtitle file, ready for lookups by time: a binary search on
// the start times, then a step back over the cues that may still cover the
// time (bounded by the running maximum of the end times). Of the cues covering
// a time (start <= t <= end) the last in order wins.
class SubtitleTrack
{
public:
    SubtitleTrack() = default;
    explicit SubtitleTrack(QList<SubtitleCue> cues); // sorted by start

    bool isEmpty() const { return m_cues.isEmpty(); }
    int size() const { return int(m_cues.size()); }
    const QList<SubtitleCue> &cues() const { return m_cues; }

    // The cue covering the time, or -1.
    int indexAt(double seconds) const;
    QString textAt(double seconds) const;

private:
    QList<SubtitleCue> m_cues;
    QVector<double> m_starts;
    QVector<double> m_maxEnd; // the latest end among cues 0..i
};
