#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Subtitle files of episodes: named by us ("<episode id>.<lang>.srt", kept in the
// subtitles folder under Documents), fetched once, recorded on the episode's
// stored row so a downloaded episode finds its subtitle offline.
class SubtitleFiles
{
public:
    // "<episode id>.<lang>.srt"; empty for an id or language unfit for a file name.
    static QString nameFor(const QString &episodeId, const QString &language);
    // Where the file of that name lives (DeviceHelper's subtitle path).
    static QString pathFor(const QString &episodeId, const QString &language);

    // Makes sure the episode's subtitle of that language is on disk. An empty
    // address changes nothing and gives an empty path. A file already there is not
    // fetched again; otherwise only a 2xx answer with a body is stored. The row's
    // subtitle_vi gets the name whenever the file exists. done gets the path, or
    // an empty text when there is no file; it runs on the context's thread.
    static void download(const QString &address, const QString &episodeId, const QString &language,
                         QObject *context, const std::function<void(const QString &path)> &done);
};
