#pragma once

#include <QString>

// Where a downloaded episode lives on disk. Stateless; any thread.
class DownloadPath
{
public:
    // The local file of an episode downloaded from url: Documents/<episode id>.<ext>,
    // the extension taken from the address's path when it is one of the video
    // extensions (else "mp4"). Composes only: reads and creates nothing, and a stored
    // local path gives back the same path. Empty (and logged) when the episode id is
    // not a safe file name.
    static QString getPathWithURL(const QString &url, const QString &episodeId);
    // The same rule in a given documents folder (listings look the folder up once).
    static QString getPathInFolder(const QString &documents, const QString &url,
                                   const QString &episodeId);
    // Whether an id from the service may name a file: [A-Za-z0-9_-]{1,64}.
    static bool isSafeFileId(const QString &id);
};
