#pragma once

#include "core/downloads/AppDLHandle.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LinkDownloadObject;
class ZRDownloadOperation;

// The download manager: one per process, on the main thread. Checks the login,
// asks for the episode's link, refuses links it cannot download, runs at most two
// transfers (link requests in flight included) and queues the rest first in,
// first out; keeps each episode's state on its stored row and announces changes.
class DLManager
{
public:
    // A queued episode: the three arguments of the download call.
    struct QueueEntry
    {
        QString filmId;
        QString epid;
        QString seasonId;
    };

    static constexpr int kMaxRunning = 2;

    static DLManager &shareInstance();

    // Whether a link can be downloaded here: an http(s) address, not an HLS playlist.
    static bool isDownloadableLink(const QString &link);

    // The download entry: login gate, link request, then start or queue.
    void downloadWithFilmID(const QString &filmId, const QString &episodeId,
                            const QString &seasonId);
    // Stops a running transfer or takes the episode out of the queue.
    void pauseDownloadEpisodeWithID(const QString &episodeId);

    // Takes every queued episode out of the queue, its row idle ("0") again; nothing
    // resumes by itself. Runs at logout.
    void dropQueue();

    // Writes every running transfer's progress to its episode row as paused ("0");
    // the transfers keep running. Called when the application goes to the background.
    void forceSaveDownload();
    // Writes a transfer's state to its episode row: its fraction and size, idle ("0"),
    // the file by the file rule, and the downloaded flag ("0" or "1").
    static bool saveProgressOfLink(LinkDownloadObject &link, const QString &downloadedState);

    // One listener per episode, the latest; dropped when its transfer ends or pauses.
    static void attachListenerWithObject(AppDLHandle::ProgressBlock progressBlock,
                                         AppDLHandle::CompletionBlock completionBlock,
                                         const QString &episodeId);
    void attachNewHandlerWithProgressBlock(AppDLHandle::ProgressBlock progressBlock,
                                           AppDLHandle::CompletionBlock completionBlock,
                                           const QString &episodeId);
    void removeHandlerWithEpID(const QString &episodeId);

    // The link call for a download: data of a "code" 0 answer, else the error block
    // (with the answer's message when the service refused).
    static void
    getLinkFilmDownloadWithFilmId(const QString &filmId, const QString &episodeId,
                                  const std::function<void(const QJsonObject &data)> &complete,
                                  const std::function<void(const QString &serviceMessage)> &error);

    // A stall longer than this fails a transfer (tests shorten it; default: the
    // network policy's setting).
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    // Running transfers by episode id; not empty exactly while downloads run.
    const QHash<QString, ZRDownloadOperation *> &operationsDictionay() const
    {
        return m_operationsDictionary;
    }
    // The link record of each running transfer by episode id.
    const QHash<QString, std::shared_ptr<LinkDownloadObject>> &linkDownloadsDictionay() const
    {
        return m_linkDownloadsDictionary;
    }
    const QStringList &listKeyOFQueues() const { return m_listKeyOfQueues; }
    const QHash<QString, QueueEntry> &queuesDictionary() const { return m_queuesDictionary; }
    const QHash<QString, std::shared_ptr<AppDLHandle>> &downloadHandlersDictionary() const
    {
        return m_downloadHandlersDictionary;
    }
    // Link requests in flight.
    int linkRequestsInFlight() const { return int(m_linkRequests.size()); }

    // Cancels everything and empties every collection, rows untouched (tests).
    void resetForTests();

    ~DLManager();

private:
    DLManager() = default;
    // Stops every running transfer and waits for its thread; rows untouched.
    void stopTransfers();

    void onLinkData(const QString &filmId, const QString &episodeId, const QString &seasonId,
                    const QJsonObject &data, bool heldSlot);
    void dlZRVideoWithLinkObject(const std::shared_ptr<LinkDownloadObject> &link, bool heldSlot);
    void addFilmToQueue(const LinkDownloadObject &link);
    void startTransfer(const std::shared_ptr<LinkDownloadObject> &link);
    void onTransferEnd(const QString &episodeId, bool success);
    // saveProgressOfLink, written again later when the store refuses it.
    bool keepProgressOfLink(const std::shared_ptr<LinkDownloadObject> &link,
                            const QString &downloadedState);
    void releaseQueuedRow(const QString &filmId, const QString &episodeId);
    // The row's isDownloading to "0" (idle), the lists told when written late.
    bool writeIdle(const QString &filmId, const QString &episodeId);
    bool dropUnlistedFile(LinkDownloadObject &link);
    void postPause(const QString &filmId, const QString &episodeId);
    int usedSlots() const;
    // Starts the first queued episode when a slot is free.
    void advanceQueue();
    // Writes a row's download state. One the store refuses is written again later,
    // until it takes it or a later state write of the row replaces it; `announce`
    // runs once it has been written late.
    bool writeState(const QString &episodeId, std::function<bool()> write,
                    std::function<void()> announce = {});
    // One write of an episode's row. A refusal of the store is told to the user
    // unless a full disk explains it: the transfer that finds the disk full says that.
    bool storeWrite(const QString &episodeId, const std::function<bool()> &write);
    // Tells the refusal held for the episode's transfer, if any.
    void tellHeldRefusal(const QString &episodeId);
    void scheduleStateRetry(int delayMs);
    void retryUnsavedStates();

    QHash<QString, QueueEntry> m_queuesDictionary;
    QStringList m_listKeyOfQueues; // listKeyOFQueues
    QHash<QString, ZRDownloadOperation *> m_operationsDictionary; // operationsDictionay
    // linkDownloadsDictionay
    QHash<QString, std::shared_ptr<LinkDownloadObject>> m_linkDownloadsDictionary;
    QHash<QString, std::shared_ptr<AppDLHandle>> m_downloadHandlersDictionary;
    struct LinkRequest
    {
        quint64 id = 0;
        bool heldSlot = false; // counted against the running slots
        QString filmId;
    };
    // Link requests in flight by episode id; an answer whose id is gone is dropped.
    QHash<QString, LinkRequest> m_linkRequests;
    quint64 m_nextRequestId = 1;
    struct UnsavedState
    {
        std::function<bool()> write;
        std::function<void()> announce;
    };
    // State writes the store refused, by episode id.
    QHash<QString, UnsavedState> m_unsavedStates;
    // Running transfers whose row writes the store refused while their disk was full:
    // told when the transfer ends for another reason than the full disk.
    QSet<QString> m_heldRefusals;
    // While a transfer that stopped for a full disk writes its end.
    bool m_fullDiskEnd = false;
    // Refused state writes are tried again after a while, doubling up to the longest.
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLongestRetryMs = 5000;
    int m_retryDelayMs = kFirstRetryMs;
    bool m_retryPending = false;
    quint64 m_retryTicket = 0;
    int m_transferTimeoutMs = -1; // -1: the network policy's setting for downloads
};
