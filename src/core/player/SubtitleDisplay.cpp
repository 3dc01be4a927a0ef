#include "core/player/SubtitleDisplay.h"

#include "core/player/MoviePlayer.h"
#include "core/player/PlayerScheduler.h"

#include <QFile>

namespace {
const QString kTick = QStringLiteral("subtitle");
}

SubtitleDisplay::SubtitleDisplay(MoviePlayer *player, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_scheduler(new PlayerScheduler(this))
{
    if (player)
        connect(player, &MoviePlayer::playbackStateDidChange, this,
                &SubtitleDisplay::followPlaybackState);
}

bool SubtitleDisplay::loadFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        setTrack({});
        return false;
    }
    setTrack(SubtitleTrack(SrtParser::parse(file.read(kMaxFileBytes))));
    return !m_track.isEmpty();
}

void SubtitleDisplay::setTrack(SubtitleTrack track)
{
    m_track = std::move(track);
    followPlaybackState();
}

void SubtitleDisplay::followPlaybackState()
{
    const bool playing = m_player && !m_track.isEmpty()
        && m_player->playbackState() == MoviePlayer::PlaybackStatePlaying;
    if (playing && !m_scheduler->isActive(kTick))
        m_scheduler->start(kTick, kTickMs, true, [this] { refresh(); });
    else if (!playing)
        m_scheduler->stop(kTick);
    refresh();
}

void SubtitleDisplay::refresh()
{
    const QString text = m_player ? m_track.textAt(m_player->currentPlaybackTime()) : QString();
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}
