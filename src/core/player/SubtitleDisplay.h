#pragma once

#include "core/player/SubtitleTrack.h"

#include <QObject>
#include <QPointer>

class MoviePlayer;
class PlayerScheduler;

// Follows the movie player's time with a subtitle track: it looks the time up
// whenever the position moves, playing or paused (a seek), every tick of the shared
// clock while the player plays, and at once when playing starts or the track
// changes, and reports the text to show when it changes.
class SubtitleDisplay : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 200;
    // A subtitle file larger than this is not read.
    static constexpr qint64 kMaxFileBytes = qint64(8) * 1024 * 1024;

    explicit SubtitleDisplay(MoviePlayer *player, QObject *parent = nullptr);

    // Reads an SRT file off the GUI thread: the track is cleared now and the file's
    // track set (and trackLoaded() emitted) once it is parsed, unless another load
    // or setTrack came first. An empty path, or a file that cannot be read, clears
    // the track and answers false.
    bool loadFile(const QString &path);
    // Replaces the track at once; a load still running is dropped.
    void setTrack(SubtitleTrack track);
    const SubtitleTrack &track() const { return m_track; }

    QString text() const { return m_text; }
    // Looks the player's current time up now.
    void refresh();

Q_SIGNALS:
    void textChanged(const QString &text);
    void trackLoaded();

private:
    void showTrack(SubtitleTrack track);
    void followPlaybackState();

    QPointer<MoviePlayer> m_player;
    PlayerScheduler *m_scheduler = nullptr;
    SubtitleTrack m_track;
    QString m_text;
    quint64 m_load = 0; // the newest load; older results are dropped
};
