/*
 * Runs one DownloadTransfer on a worker thread and brings its callbacks back to the operation's
 * own thread. start() copies the settings into a Setup and wires three event lambdas; the worker
 * calls them, and they queue onProgress, onValidator and onEnd here. Both threads share the
 * TransferControl, which carries a cancel across. m_finished is the gate on this side: once an end
 * or a cancel sets it, queued progress and end calls drop out and start() does nothing.
 */
#include "core/downloads/ZRDownloadOperation.h"

#include "core/downloads/DownloadTransfer.h"

#include <QPointer>
#include <QThread>

namespace {

// Runs one transfer and its event loop; ends when the transfer ends or on quit().
class TransferThread : public QThread
{
public:
    TransferThread(DownloadTransfer::Setup setup, std::shared_ptr<TransferControl> control,
                   DownloadTransfer::Events events)
        : m_setup(std::move(setup))
        , m_control(std::move(control))
        , m_events(std::move(events))
    {
        setObjectName(QStringLiteral("download"));
    }

protected:
    void run() override
    {
        DownloadTransfer::Events events = m_events;
        // The given end runs before quit(), so the result is already queued to the operation when
        // exec() returns. The copy in events is replaced while m_events keeps the original for
        // this capture.
        events.end = [this, end = m_events.end](bool success, const QString &error,
                                                const DownloadTransfer::Failure &failure) {
            end(success, error, failure);
            quit();
        };
        // Built inside run() so that it is created, started, shut down and destroyed on the worker
        // thread; the constructor above runs on the thread that made this object.
        DownloadTransfer transfer(m_setup, m_control, std::move(events));
        transfer.start();
        exec(); // returns at once when quit() came first
        transfer.shutdown();
    }

private:
    DownloadTransfer::Setup m_setup;
    std::shared_ptr<TransferControl> m_control;
    DownloadTransfer::Events m_events;
};

} // namespace

ZRDownloadOperation::ZRDownloadOperation(const QString &urlString, QObject *parent)
    : QObject(parent)
    , m_urlString(urlString)
{
}

ZRDownloadOperation::~ZRDownloadOperation()
{
    // Cancel and quit come before the wait, or the wait would last as long as the download. The
    // wait is needed because the event lambdas hold a plain this, and because destroying a QThread
    // that still runs is fatal.
    stopWorker();
    // Nothing is posted to this object once its worker has ended.
    if (m_thread)
        m_thread->wait();
}

ZRDownloadOperation *ZRDownloadOperation::downloadingOperationWithURL(
    const QUrl &url, const QString &epId, const QString &downloadPath, ProgressBlock progress,
    SizeBlock size, CompletionBlock completion)
{
    // Made without a parent, so the caller owns it.
    auto *operation = new ZRDownloadOperation(url.toString(QUrl::FullyEncoded));
    operation->setPatchFile(downloadPath);
    operation->m_completion = std::move(completion);
    // The handler is stored inside the operation itself and reaches it through a weak pointer, so
    // it can tell when the operation has been deleted.
    QPointer<ZRDownloadOperation> guard(operation);
    operation->onDownloadProgressChangedWithFileSize(
        [guard, epId, progress = std::move(progress),
         size = std::move(size)](double fraction, double received, double total) {
            if (!guard)
                return;
            // True for the first report only. The total and the flag are set before size() runs,
            // so that callback can already read them from the operation.
            if (!guard->m_isFileSizeUpdated) {
                guard->m_expectedFileSize = total;
                guard->m_isFileSizeUpdated = true;
                if (size)
                    size(received, total);
            }
            if (progress)
                progress(epId, float(fraction));
        });
    return operation;
}

void ZRDownloadOperation::onDownloadProgressChangedWithFileSize(ProgressHandler handler)
{
    // Handlers add up and run in the order they were added; for an operation from the factory, the
    // progress and size wrapper is first.
    m_progressHandlers.append(std::move(handler));
}

void ZRDownloadOperation::start()
{
    // One operation makes one run: m_thread is not reset after an end, and a cancel() before
    // start() sets m_finished, so in both cases this returns. Another try needs a new operation.
    if (m_thread || m_finished)
        return;
    m_control = std::make_shared<TransferControl>();
    // A snapshot of the settings: a setter called after this point does not reach the running
    // transfer.
    DownloadTransfer::Setup setup;
    setup.url = m_urlString;
    setup.path = m_pathFile;
    setup.transferTimeoutMs = m_transferTimeoutMs;
    setup.resumeValidator = m_resumeValidator;
    setup.declaredSize = m_declaredSize;
    setup.progressIntervalMs = kProgressIntervalMs;
    // The worker hands every event to this object's thread; this object outlives the
    // worker (the destructor waits for it).
    DownloadTransfer::Events events;
    // This lambda runs on the worker thread, so it only copies its values into a queued call.
    // Calls queued from one thread to one object keep their order, so the last progress is handled
    // before the end.
    events.progress = [this](qint64 received, qint64 total) {
        QMetaObject::invokeMethod(
            this, [this, received, total] { onProgress(received, total); }, Qt::QueuedConnection);
    };
    events.validator = [this](const QByteArray &validator) {
        QMetaObject::invokeMethod(
            this, [this, validator] { onValidator(validator); }, Qt::QueuedConnection);
    };
    events.end
        = [this](bool success, const QString &error, const DownloadTransfer::Failure &failure) {
              QMetaObject::invokeMethod(
                  this, [this, success, error, failure] { onEnd(success, error, failure); },
                  Qt::QueuedConnection);
          };
    m_thread = std::make_unique<TransferThread>(std::move(setup), m_control, std::move(events));
    m_thread->start();
}

void ZRDownloadOperation::onProgress(qint64 received, qint64 total)
{
    // Reports queued before a cancel() can still arrive after it; they stop here.
    if (m_finished)
        return;
    // Iterates over a copy, because a handler may add another handler or delete the operation, and
    // either would upset a loop over the member.
    const QList<ProgressHandler> handlers = m_progressHandlers;
    QPointer<ZRDownloadOperation> guard(this);
    for (const ProgressHandler &handler : handlers) {
        // Tested before each handler, since the one before may have cancelled or deleted the
        // operation. If the first of two calls cancel(), the second does not run.
        if (!guard || m_finished)
            return;
        handler(double(received) / double(total), double(received), double(total));
    }
}

// Kept even after a cancel: it names the version of bytes already on disk.
void ZRDownloadOperation::onValidator(const QByteArray &validator)
{
    // Stored before the block runs, so resumeValidator() already gives the new value inside it.
    m_resumeValidator = validator;
    if (m_validatorBlock)
        m_validatorBlock(validator);
}

void ZRDownloadOperation::onEnd(bool success, const QString &error,
                                const DownloadTransfer::Failure &failure)
{
    if (m_finished)
        return;
    // The result is recorded before the completion runs, so that callback can ask for the error
    // text or the space needed.
    m_finished = true;
    m_errorString = error;
    m_failure = failure;
    // Moved out of the member first: it can run only once, and it stays alive even if it deletes
    // this operation. Nothing touches the members afterwards for that reason.
    if (auto completion = std::exchange(m_completion, {}))
        completion(success);
}

void ZRDownloadOperation::cancel()
{
    // Set first, so events already queued are ignored. Dropping the completion also releases what
    // it captured. This does not wait for the thread to end; the destructor does.
    m_finished = true;
    m_completion = {};
    stopWorker();
}

void ZRDownloadOperation::stopWorker()
{
    // The control reaches the transfer itself, while quit() only ends the thread's event loop.
    // Both pointers are null before start(), so there is then nothing to stop.
    if (m_control)
        m_control->cancel();
    if (m_thread)
        m_thread->quit();
}
