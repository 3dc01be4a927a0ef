#pragma once

#include "BenchMeters.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

// About 512 KB of JSON shaped like a home answer, with nulls sprinkled through it.
inline QJsonObject homeAnswer()
{
    QJsonArray collections;
    for (int c = 0; c < 103; ++c) {
        QJsonArray films;
        for (int f = 0; f < 30; ++f) {
            films.append(QJsonObject { { "id", QString::number(c * 100 + f) },
                                       { "name_en", QStringLiteral("Film number %1").arg(f) },
                                       { "name_vi", QStringLiteral("Phim số %1").arg(f) },
                                       { "year", 2015 },
                                       { "poster",
                                         QJsonObject { { "w185", "http://127.0.0.1/p.png" },
                                                       { "w342", QJsonValue::Null } } },
                                       { "type", "movie" },
                                       { "episode_count", QJsonValue::Null } });
        }
        collections.append(QJsonObject { { "id", QString::number(c) },
                                         { "name", "Collection" },
                                         { "style", 1 },
                                         { "cover", QJsonValue::Null },
                                         { "contents", films } });
    }
    return QJsonObject { { "code", 0 }, { "message", "" }, { "data", collections } };
}

// Starts gst-launch's playbin on the URL, logging its state changes (merged into
// its standard output). The sinks run in sync with the clock; the video sink is
// given as a bin description, a fakesink by default.
inline void startPlaybin(QProcess &gst, const QUrl &url, const QStringList &extra = {},
                         const QString &videoSink = QStringLiteral("fakesink sync=true"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GST_DEBUG"), QStringLiteral("GST_STATES:4"));
    env.insert(QStringLiteral("GST_DEBUG_NO_COLOR"), QStringLiteral("1"));
    gst.setProcessEnvironment(env);
    gst.setProcessChannelMode(QProcess::MergedChannels);
    gst.start(QStringLiteral("gst-launch-1.0"),
              QStringList { QStringLiteral("playbin"), QStringLiteral("uri=") + url.toString() }
                  + extra
                  + QStringList { QStringLiteral("video-sink=") + videoSink,
                                  QStringLiteral("audio-sink=fakesink sync=true") });
}

// What playbin used while it played: its resident memory at the end of the window
// and its CPU seconds per second of the window; -1 when it did not play.
struct PlaybinUse
{
    double rssMiB = -1;
    double cpuShare = -1;
};

// Plays the URL in gst-launch's playbin: from its switch to PLAYING it plays for
// settleMs, then its CPU is read over windowMs and its memory at the end.
inline PlaybinUse playbinWhilePlaying(const QUrl &url, int settleMs, int windowMs,
                                      const QString &videoSink = QStringLiteral("fakesink "
                                                                                "sync=true"))
{
    QProcess gst;
    startPlaybin(gst, url, {}, videoSink);
    static const QRegularExpression playing(
        QStringLiteral("<playbin0> completed state change to PLAYING"));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    qint64 playingAt = -1;
    qint64 windowAt = -1;
    double cpuAtWindow = 0;
    PlaybinUse use;
    while (clock.elapsed() < 30000 && gst.state() != QProcess::NotRunning) {
        gst.waitForReadyRead(10);
        output += gst.readAll();
        if (playingAt < 0 && playing.match(QString::fromLatin1(output)).hasMatch())
            playingAt = clock.elapsed();
        if (playingAt >= 0 && windowAt < 0 && clock.elapsed() - playingAt >= settleMs) {
            windowAt = clock.elapsed();
            cpuAtWindow = processCpuSeconds(gst.processId());
        }
        if (windowAt >= 0 && clock.elapsed() - windowAt >= windowMs) {
            const double seconds = double(clock.elapsed() - windowAt) / 1000.0;
            if (windowMs > 0)
                use.cpuShare = (processCpuSeconds(gst.processId()) - cpuAtWindow) / seconds;
            use.rssMiB = processRssMiB(gst.processId());
            break;
        }
        if (output.size() > (1 << 20))
            output = output.right(4096); // the PLAYING line, if not yet seen, is at the end
    }
    gst.kill();
    gst.waitForFinished(3000);
    return use;
}
