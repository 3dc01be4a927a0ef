#pragma once

#include "core/downloads/DownloadTransfer.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QThread;

// One resumable GET of a video file: asks for the bytes not yet on disk
// (Range: bytes=N-) and appends them, reporting the fraction of the whole file,
// the whole size once, and exactly one end (success or failure) unless cancelled.
// Integrity: only a 206 that starts at N is appended; a 200 replaces the file; an
// error answer's body never reaches the file. A resume carries If-Range with the
// first answer's validator, so a file that changed on the server comes whole (and
// replaces the part) instead of being spliced. The expected size is Content-Range's
// total, else the announced length, else the declared size; a body that ends short
// of it is a failure at once. One transfer at a time writes a file (an flock, so
// across programs too), and a write that would leave less than a few MiB free on
// the disk ends it as a failure that says how much space is missing; a failed
// write is a failure too, never a silent stop.
// The transfer runs on a worker thread of its own; every handler runs on the thread
// that owns the operation. Progress comes at most every kProgressIntervalMs, except
// the first report and the last one before the end, which come at once.
class ZRDownloadOperation : public QObject
{
    Q_OBJECT
public:
    using ProgressBlock = std::function<void(const QString &episodeId, float fraction)>;
    using SizeBlock = std::function<void(double receivedBytes, double totalBytes)>;
    using CompletionBlock = std::function<void(bool success)>;
    using ProgressHandler = std::function<void(double fraction, double received, double total)>;
    using ValidatorBlock = std::function<void(const QByteArray &validator)>;

    ZRDownloadOperation(const QString &urlString, QObject *parent = nullptr);
    // Stops a running transfer and waits for its thread; bytes written stay.
    ~ZRDownloadOperation() override;

    // A new operation, not started, writing to downloadPath.
    static ZRDownloadOperation *downloadingOperationWithURL(const QUrl &url, const QString &epId,
                                                            const QString &downloadPath,
                                                            ProgressBlock progress, SizeBlock size,
                                                            CompletionBlock completion);

    // Sends the request from the file's current size.
    void start();
    // Stops the transfer; no handler runs afterwards and no byte is written after
    // it returns. The bytes written stay.
    void cancel();

    void onDownloadProgressChangedWithFileSize(ProgressHandler handler);

    const QString &urlString() const { return m_urlString; }
    const QString &patchFile() const { return m_pathFile; }
    void setPatchFile(const QString &path) { m_pathFile = path; }
    bool isFileSizeUpdated() const { return m_isFileSizeUpdated; }
    double expectedFileSize() const { return m_expectedFileSize; }
    // Why the operation failed; empty otherwise.
    const QString &errorString() const { return m_errorString; }
    // When it failed for a full disk: how many bytes more must be free to finish the
    // file. 0 otherwise.
    qint64 spaceNeeded() const { return m_failure.spaceNeeded; }
    // It failed because the file reached the largest size the system allows.
    bool isFileTooLarge() const { return m_failure.fileTooLarge; }
    // It failed because its file cannot be made or written (a read-only folder).
    bool isFileUnwritable() const { return m_failure.cannotWrite; }
    bool isFinished() const { return m_finished; }

    // A stall longer than this ends the transfer as a failure (0: never; default:
    // the network policy's setting for downloads).
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    // The validator (strong ETag, else Last-Modified) of the file the bytes on disk
    // came from; sent as If-Range when resuming.
    void setResumeValidator(const QByteArray &validator) { m_resumeValidator = validator; }
    const QByteArray &resumeValidator() const { return m_resumeValidator; }
    // Called when an answer names a validator other than the one set, to store it.
    void onValidatorChanged(ValidatorBlock block) { m_validatorBlock = std::move(block); }
    // The whole file's size as the service declared it; used only when the answer
    // gives none.
    void setDeclaredSize(qint64 bytes) { m_declaredSize = bytes; }

    static constexpr int kProgressIntervalMs = 100;

private:
    void onProgress(qint64 received, qint64 total);
    void onValidator(const QByteArray &validator);
    void onEnd(bool success, const QString &error, const DownloadTransfer::Failure &failure);
    void stopWorker();

    QString m_urlString;
    QString m_pathFile; // patchFile
    bool m_isFileSizeUpdated = false;
    double m_expectedFileSize = 0;
    QString m_errorString;
    DownloadTransfer::Failure m_failure;

    std::function<void(bool)> m_completion;
    QList<ProgressHandler> m_progressHandlers;

    std::shared_ptr<TransferControl> m_control;
    std::unique_ptr<QThread> m_thread;
    qint64 m_declaredSize = -1;
    QByteArray m_resumeValidator;
    ValidatorBlock m_validatorBlock;
    bool m_finished = false;
    int m_transferTimeoutMs = -1; // -1: the policy's setting
};
