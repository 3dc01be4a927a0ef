#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QTcpSocket;

// What the owner of a transfer and its worker thread share. Bytes are written only
// under `writeLock` while `cancelled` is false, so once cancel() returns no byte
// reaches the file any more (a new transfer of the same file may start at once).
struct TransferControl
{
    QMutex writeLock;
    bool cancelled = false;

    void cancel()
    {
        QMutexLocker lock(&writeLock);
        cancelled = true;
    }
};

// The body of a resumable GET, run on the thread that creates it (a download's
// worker thread): requests the bytes not yet on disk and writes the answer to the
// file. The socket is read on that same thread (HTTP/1.1 of its own, TLS for https),
// so no byte waits for another thread: beside a busy machine every such hand-over
// waited for a core. It follows redirects as the other requests do (never from https
// to http) and tells `Events` what happened. Progress is passed on at most
// once per `progressIntervalMs`, except the first report and the last one before
// the end, which go at once. The events run on the transfer's thread; the owner
// hands them to its own thread.
class DownloadTransfer : public QObject
{
public:
    struct Setup
    {
        QString url;
        QString path;
        int transferTimeoutMs = -1; // -1: the network policy's setting
        QByteArray resumeValidator;
        qint64 declaredSize = -1; // the whole file's size as stored; -1 or 0: unknown
        int progressIntervalMs = 100;
    };
    // Why a transfer failed, where the user can do something about it.
    struct Failure
    {
        // The disk is full: how many bytes more must be free to finish the file.
        qint64 spaceNeeded = 0;
        // The file has reached the largest size the system lets it have.
        bool fileTooLarge = false;
        // The file cannot be made or opened for writing (a read-only folder or disk).
        bool cannotWrite = false;
    };
    struct Events
    {
        std::function<void(qint64 received, qint64 total)> progress;
        std::function<void(const QByteArray &validator)> validator;
        // Exactly one, unless cancelled.
        std::function<void(bool success, const QString &error, const Failure &failure)> end;
    };

    static constexpr qint64 kReadBufferSize = qint64(512) * 1024; // the body's bytes in hand
    // A server slower than the disk sends little at a time. Written as it comes, each
    // read would cost a write; the bytes wait for this much, or this long, and go out
    // together.
    static constexpr qint64 kGatherBytes = kReadBufferSize / 2;
    static constexpr int kGatherMs = 2;
    // What the socket itself may hold before it is read: memory stays flat whatever
    // the file's size.
    static constexpr qint64 kSocketBufferSize = kReadBufferSize;
    static constexpr int kMaxRedirects = 50; // as many as the other requests follow
    // The disk's last MiB are left to the store and the system: a part stops this far
    // short of a full disk, so the row's last update still fits.
    static constexpr qint64 kDiskReserveBytes = qint64(8) << 20;
    // How long a file another transfer holds is waited for (one just stopped lets go
    // of it at once).
    static constexpr int kFileLockWaitMs = 5000;
    static constexpr int kFileLockRetryMs = 20;

    // Tests: a smaller figure for the free space of the file system holding a path
    // (as a small disk would have it); the real figure still bounds it. Empty: none.
    static void setFreeSpaceBound(std::function<qint64(const QString &path)> bound);
    // Whether the file system that holds (or would hold) a file is down to the
    // reserve; false when that cannot be told.
    static bool isDiskFullAt(const QString &path);

    DownloadTransfer(Setup setup, std::shared_ptr<TransferControl> control, Events events);
    ~DownloadTransfer() override;

    void start();
    // Drops the request and closes the file; no event follows.
    void stop();
    // The same, outside the socket's signals (the thread's loop has ended).
    void shutdown();
    bool isFinished() const { return m_finished; }

private:
    // Where the answer's reading stands.
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };
    // How the body's end is told.
    enum class Framing { Length, Chunked, UntilClose };

    void lockFileThenRequest(const QDeadlineTimer &deadline);
    void sendRequest(qint64 from);
    // DownloadTransfer_Http.cpp: the GET on the wire.
    void connectAndAsk();
    void onSocketReadable();
    bool takeLine(const QByteArray &line);
    bool takeHeadLine(const QByteArray &line);
    void onHead();
    void followRedirect(const QByteArray &location);
    void onSocketError(QAbstractSocket::SocketError error);
    void onPeerClosed();
    void onIdleCheck();
    void dropConnection(bool now = false);
    QByteArray header(const QByteArray &name) const;
    int transferTimeoutMs() const;

    bool writeHeld();
    // Bytes the file's file system still takes from this process; -1 when unknown.
    qint64 freeSpace() const;
    // Whether `pending` more bytes would cut into the reserve.
    bool isDiskFullFor(qint64 pending) const;
    void failDiskFull(qint64 pending);
    void endOfBody();
    bool acceptAnswer();
    bool continuesSentVersion() const;
    void noteValidator();
    void restartFromZero(const QString &why);
    void fail(const QString &message, const Failure &failure);
    void fail(const QString &message) { fail(message, Failure()); }
    void succeed();
    void maybeReport();
    void report();
    bool cancelled();
    // The whole file's size as the download was told it; -1 when not known (0 is
    // no size either).
    qint64 declaredSize() const { return m_setup.declaredSize > 0 ? m_setup.declaredSize : -1; }

    Setup m_setup;
    std::shared_ptr<TransferControl> m_control;
    Events m_events;

    QTcpSocket *m_socket = nullptr;
    QUrl m_url; // where the request now goes (after redirects)
    int m_redirects = 0;
    Phase m_phase = Phase::Head;
    Framing m_framing = Framing::UntilClose;
    int m_status = 0; // 0 until the status line came
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_headBytes = 0;
    qint64 m_bodyLeft = 0; // of the announced length, or of the chunk
    qint64 m_bodyReceived = 0; // of this answer
    qint64 m_maxBody = 0; // the settings' cap of a download's body; 0: none
    bool m_peerClosed = false;
    QString m_socketError; // why the connection failed, when not just closed
    QTimer m_idle;
    QElapsedTimer m_sinceData;
    std::unique_ptr<char[]> m_buffer; // kReadBufferSize
    qint64 m_held = 0; // bytes of the body in m_buffer
    QFile m_file;
    QTimer m_gather;
    QByteArray m_answerValidator;
    QElapsedTimer m_sinceReport;
    qint64 m_startPosition = 0; // N of the request
    qint64 m_downloaded = 0; // bytes of the whole file now on disk
    qint64 m_reported = -1; // m_downloaded at the last report
    qint64 m_contentLength = -1; // the answer's length of the remaining part
    qint64 m_expectedTotal = -1; // the whole file's size, when known
    bool m_writing = false; // the answer's body goes to the file
    bool m_truncatePending = false; // a whole-file answer empties the file at its first byte
    bool m_finished = false;
    bool m_validatorPending = false; // the answer's validator goes out with its first byte
    bool m_trailing = false; // a report is due at the interval's end
    int m_restarts = 0;
};
