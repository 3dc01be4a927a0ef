#pragma once

#include <QHash>
#include <QString>

#include <memory>

class LinkDownloadObject;
class ZRDownloadOperation;

// The download manager: one per process. For now it holds what the store and the
// shell rely on: the file rule of downloaded episodes, the set of running
// transfers, and the background save of their progress.
class DLManager
{
public:
    static DLManager &shareInstance();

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

    // Writes every running transfer's progress to its episode row as paused ("0");
    // the transfers keep running. Called when the application goes to the background.
    void forceSaveDownload();
    // Writes a transfer's state to its episode row: its fraction and size, idle ("0"),
    // the file by the file rule, and the downloaded flag ("0" or "1").
    static bool saveProgressOfLink(LinkDownloadObject &link, const QString &downloadedState);

    // Running transfers by episode id; not empty exactly while downloads run.
    const QHash<QString, ZRDownloadOperation *> &operationsDictionay() const
    {
        return m_operationsDictionay;
    }

    // The link record of each running transfer by episode id.
    const QHash<QString, std::shared_ptr<LinkDownloadObject>> &linkDownloadsDictionay() const
    {
        return m_linkDownloadsDictionay;
    }

private:
    DLManager() = default;

    QHash<QString, ZRDownloadOperation *> m_operationsDictionay;
    QHash<QString, std::shared_ptr<LinkDownloadObject>> m_linkDownloadsDictionay;
};
