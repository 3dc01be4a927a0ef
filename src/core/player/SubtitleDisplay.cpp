#include "core/player/SubtitleDisplay.h"

#include "core/base/BackgroundWork.h"
#include "core/player/MoviePlayer.h"
#include "core/player/PlayerScheduler.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString kTick = QStringLiteral("subtitle");
}

SubtitleDisplay::SubtitleDisplay(MoviePlayer *player, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_scheduler(new PlayerScheduler(this))
{
    if (player) {
        connect(player, &MoviePlayer::playbackStateDidChange, this,
                &SubtitleDisplay::followPlaybackState);
        // Paused too: a seek shows the line of the time sought.
        connect(player, &MoviePlayer::currentPlaybackTimeDidChange, this,
                &SubtitleDisplay::refresh);
    }
}

bool SubtitleDisplay::loadFile(const QString &path)
{
    setTrack({}); // the track of another file must not show meanwhile
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable() || info.size() > kMaxFileBytes)
        return false;
    const quint64 load = m_load;
    // Read and parsed on a pool thread: a large or hostile file must not hold the
    // screen. The watcher goes with this display, so a late result finds no one.
    auto *watcher = new QFutureWatcher<SubtitleTrack>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, load] {
        watcher->deleteLater();
        if (load == m_load) {
            showTrack(watcher->result());
            Q_EMIT trackLoaded();
        }
    });
    watcher->setFuture(QtConcurrent::run(&BackgroundWork::pool(), [path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return SubtitleTrack();
        return SubtitleTrack(SrtParser::parse(file.read(kMaxFileBytes)));
    }));
    return true;
}

void SubtitleDisplay::setTrack(SubtitleTrack track)
{
    ++m_load;
    showTrack(std::move(track));
}

void SubtitleDisplay::showTrack(SubtitleTrack track)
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
