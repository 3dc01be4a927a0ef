#include "core/downloads/DownloadTransfer.h"

#include "core/base/Logging.h"

#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <sys/statvfs.h>

namespace {

QMutex g_boundLock;
std::function<qint64(const QString &path)> g_freeSpaceBound;

struct ContentRange
{
    qint64 first = -1; // -1 for "bytes */total"
    qint64 total = -1; // -1 when unknown ("/*") or unreadable
};

ContentRange parseContentRange(const QByteArray &header)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*bytes\\s+(?:(\\d+)-(\\d+)|\\*)/(\\d+|\\*)\\s*$"));
    ContentRange range;
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return range;
    if (match.capturedLength(1) > 0)
        range.first = match.captured(1).toLongLong();
    if (match.captured(3) != QLatin1String("*"))
        range.total = match.captured(3).toLongLong();
    return range;
}

} // namespace

DownloadTransfer::DownloadTransfer(Setup setup, std::shared_ptr<TransferControl> control,
                                   Events events)
    : m_setup(std::move(setup))
    , m_control(std::move(control))
    , m_events(std::move(events))
{
    m_gather.setSingleShot(true);
    m_gather.setTimerType(Qt::PreciseTimer);
    m_gather.setInterval(kGatherMs);
    connect(&m_gather, &QTimer::timeout, this, [this] {
        if (!m_finished && m_socket && m_writing)
            writeHeld();
    });
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &DownloadTransfer::onIdleCheck);
}

DownloadTransfer::~DownloadTransfer()
{
    shutdown();
}

bool DownloadTransfer::cancelled()
{
    QMutexLocker lock(&m_control->writeLock);
    return m_control->cancelled;
}

void DownloadTransfer::start()
{
    if (m_setup.path.isEmpty()) {
        fail(QStringLiteral("no target file"));
        return;
    }
    m_file.setFileName(m_setup.path);
    // O_APPEND: every write lands after what is on disk, also after a truncation.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        Failure failure;
        failure.cannotWrite = true;
        fail(QStringLiteral("cannot open %1: %2").arg(m_setup.path, m_file.errorString()), failure);
        return;
    }
    lockFileThenRequest(QDeadlineTimer(kFileLockWaitMs));
}

// One writer per file, in any process: two appending to one part splice two answers.
// The lock goes when the file is closed (or the process ends).
void DownloadTransfer::lockFileThenRequest(const QDeadlineTimer &deadline)
{
    if (m_finished)
        return;
    // A file system without locks is written as before.
    if (::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        sendRequest(m_file.size());
        return;
    }
    if (deadline.hasExpired()) {
        fail(QStringLiteral("another download is writing to %1").arg(m_setup.path));
        return;
    }
    QTimer::singleShot(kFileLockRetryMs, this, [this, deadline] { lockFileThenRequest(deadline); });
}

void DownloadTransfer::setFreeSpaceBound(std::function<qint64(const QString &path)> bound)
{
    QMutexLocker lock(&g_boundLock);
    g_freeSpaceBound = std::move(bound);
}

namespace {

// What a file system answered takes, -1 when unknown; the tests' bound applies.
qint64 boundFreeSpace(int result, const struct statvfs &info, const QString &path)
{
    // A file system that gives no size (f_blocks 0) is not taken for a full one.
    if (result != 0 || info.f_blocks == 0)
        return -1;
    qint64 free = qint64(info.f_bavail) * qint64(info.f_frsize);
    QMutexLocker lock(&g_boundLock);
    if (g_freeSpaceBound)
        free = std::clamp<qint64>(g_freeSpaceBound(path), 0, free);
    return free;
}

} // namespace

qint64 DownloadTransfer::freeSpace() const
{
    struct statvfs info
    {
    };
    return boundFreeSpace(::fstatvfs(m_file.handle(), &info), info, m_setup.path);
}

bool DownloadTransfer::isDiskFullAt(const QString &path)
{
    struct statvfs info
    {
    };
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const qint64 free = boundFreeSpace(::statvfs(folder.constData(), &info), info, path);
    return free >= 0 && free < kDiskReserveBytes;
}

bool DownloadTransfer::isDiskFullFor(qint64 pending) const
{
    const qint64 free = freeSpace();
    return free >= 0 && free - pending < kDiskReserveBytes;
}

// Says how much more the rest of the file needs (at least the bytes in hand when
// its size is not known).
void DownloadTransfer::failDiskFull(qint64 pending)
{
    const qint64 free = std::max<qint64>(freeSpace(), 0);
    const qint64 rest
        = std::max(pending, m_expectedTotal > m_downloaded ? m_expectedTotal - m_downloaded : 0);
    const qint64 needed = std::max<qint64>(rest + kDiskReserveBytes - free, 1);
    Failure failure;
    failure.spaceNeeded = needed;
    fail(QStringLiteral("could not write %1: the disk is full (%2 bytes free, %3 more needed)")
             .arg(m_setup.path)
             .arg(free)
             .arg(needed),
         failure);
}

void DownloadTransfer::sendRequest(qint64 from)
{
    m_startPosition = from;
    m_downloaded = from;
    m_truncatePending = false;
    m_url = QUrl(m_setup.url);
    m_redirects = 0;
    connectAndAsk();
}

// Decides what the answer's body is for. False when the request was replaced.
bool DownloadTransfer::acceptAnswer()
{
    const int status = m_status;
    const ContentRange range = parseContentRange(header("Content-Range"));

    if (status == 206) {
        if (range.first != m_startPosition) {
            restartFromZero(QStringLiteral("partial answer starts at %1, not %2")
                                .arg(range.first)
                                .arg(m_startPosition));
            return false;
        }
        if (!continuesSentVersion()) {
            restartFromZero(QStringLiteral("partial answer of another version of the file"));
            return false;
        }
        m_expectedTotal = range.total >= 0 ? range.total
            : m_contentLength >= 0         ? m_startPosition + m_contentLength
                                           : declaredSize();
        noteValidator();
        m_writing = true;
        return true;
    }
    if (status == 416) {
        // Complete only when the whole file the download was told of is on disk: a
        // server that calls the part it has the whole file must not end a cut download.
        if (range.total > 0 && range.total == declaredSize() && range.total == m_startPosition) {
            m_expectedTotal = range.total;
            return true; // onHead reports success
        }
        restartFromZero(QStringLiteral("range not satisfiable (total %1, declared %2, on disk %3)")
                            .arg(range.total)
                            .arg(declaredSize())
                            .arg(m_startPosition));
        return false;
    }
    if (status >= 200 && status < 300) {
        if (m_startPosition > 0) {
            // The range was ignored: the body is the whole file. The file is emptied
            // at the first byte, so an answer that brings nothing keeps the part.
            qCInfo(lcDownloads).noquote() << "range ignored, starting again from 0:" << m_setup.url;
            m_truncatePending = true;
            m_startPosition = 0;
            m_downloaded = 0;
        }
        // Unknown stays unknown (-1): then the answer's own framing ends the download.
        m_expectedTotal = m_contentLength >= 0 ? m_contentLength : declaredSize();
        noteValidator();
        m_writing = true;
        return true;
    }
    return true; // an error answer: its body is discarded, the end is a failure
}

// A part asked for with If-Range continues the file on disk only when the answer
// names that same version: a server that ignores If-Range may send another version's
// bytes from the offset (with a new validator, or none at all).
bool DownloadTransfer::continuesSentVersion() const
{
    if (m_startPosition <= 0 || m_setup.resumeValidator.isEmpty())
        return true;
    const QByteArray etag = header("ETag");
    const QByteArray modified = header("Last-Modified");
    return (!etag.isEmpty() && !etag.startsWith("W/") && etag == m_setup.resumeValidator)
        || (!modified.isEmpty() && modified == m_setup.resumeValidator);
}

// Passed on with the answer's first byte on disk: a part cut off before it is still
// the old version's and must keep the old validator.
void DownloadTransfer::noteValidator()
{
    // What If-Range may carry: a strong entity tag, else the modification date.
    const QByteArray etag = header("ETag");
    m_answerValidator = !etag.isEmpty() && !etag.startsWith("W/") ? etag : header("Last-Modified");
    m_validatorPending = m_answerValidator != m_setup.resumeValidator;
}

void DownloadTransfer::restartFromZero(const QString &why)
{
    if (m_restarts >= 1) {
        fail(why);
        return;
    }
    ++m_restarts;
    qCInfo(lcDownloads).noquote() << why << "- starting again from 0:" << m_setup.url;
    dropConnection();
    sendRequest(0);
    m_truncatePending = true;
}

// Writes the body's bytes in hand; false when that ended the transfer.
bool DownloadTransfer::writeHeld()
{
    m_gather.stop();
    const qint64 n = std::exchange(m_held, 0);
    if (n <= 0)
        return true;
    QMutexLocker lock(&m_control->writeLock);
    if (m_control->cancelled) {
        lock.unlock();
        stop();
        return false;
    }
    if (std::exchange(m_truncatePending, false) && !m_file.resize(0)) {
        lock.unlock();
        fail(QStringLiteral("cannot truncate %1").arg(m_setup.path));
        return false;
    }
    // Checked before every write: the store's next update must still fit.
    if (isDiskFullFor(n)) {
        lock.unlock();
        failDiskFull(n);
        return false;
    }
    errno = 0;
    const qint64 written = m_file.write(m_buffer.get(), n);
    const int writeError = errno; // what stopped a short write
    // A short write's bytes are on disk too: the progress counts them.
    m_downloaded += std::max<qint64>(written, 0);
    lock.unlock();
    if (written > 0 && std::exchange(m_validatorPending, false)) {
        m_setup.resumeValidator = m_answerValidator;
        if (m_events.validator)
            m_events.validator(m_answerValidator);
    }
    if (written != n) {
        qCWarning(lcDownloads).noquote() << "NOT WITE DATA TO SYSTEM :" << m_setup.url;
        if (writeError == EFBIG) {
            Failure failure;
            failure.fileTooLarge = true;
            fail(QStringLiteral("could not write %1: the file is larger than this system "
                                "allows (%2 bytes)")
                     .arg(m_setup.path)
                     .arg(m_downloaded),
                 failure);
        } else if (isDiskFullFor(n - std::max<qint64>(written, 0)))
            failDiskFull(n - std::max<qint64>(written, 0));
        else
            fail(QStringLiteral("could not write %1: %2").arg(m_setup.path, m_file.errorString()));
        return false;
    }
    maybeReport();
    return true;
}

void DownloadTransfer::maybeReport()
{
    if (m_expectedTotal < 1 || m_downloaded == m_reported)
        return;
    const qint64 since = m_reported < 0 ? 0 : m_sinceReport.elapsed();
    if (m_reported < 0 || since >= m_setup.progressIntervalMs) {
        report();
        return;
    }
    // Bytes that arrive just after a report are passed on at the interval's end,
    // not only at the next read, which a slow server may hold back.
    if (!m_trailing) {
        m_trailing = true;
        QTimer::singleShot(int(m_setup.progressIntervalMs - since), Qt::PreciseTimer, this, [this] {
            m_trailing = false;
            if (!m_finished)
                maybeReport();
        });
    }
}

void DownloadTransfer::report()
{
    m_reported = m_downloaded;
    m_sinceReport.start();
    if (m_events.progress)
        m_events.progress(m_downloaded, m_expectedTotal);
}

// The answer's framing says its body is whole.
void DownloadTransfer::endOfBody()
{
    if (!writeHeld())
        return;
    if (m_expectedTotal >= 0 && m_downloaded != m_expectedTotal) {
        fail(QStringLiteral("answer ended after %1 of %2 bytes")
                 .arg(m_downloaded)
                 .arg(m_expectedTotal));
        return;
    }
    succeed();
}

void DownloadTransfer::succeed()
{
    dropConnection();
    m_file.close();
    if (m_expectedTotal >= 1 && m_downloaded != m_reported) {
        report();
    } else if (m_reported < 0) {
        // No length was announced (or nothing was left): the size is what is on disk.
        const qint64 onDisk = QFileInfo(m_setup.path).size();
        if (onDisk > 0 && m_events.progress)
            m_events.progress(onDisk, onDisk);
    }
    m_finished = true;
    if (!cancelled() && m_events.end)
        m_events.end(true, QString(), {});
}

void DownloadTransfer::fail(const QString &message, const Failure &failure)
{
    if (m_finished)
        return;
    qCWarning(lcDownloads).noquote() << "download failed:" << message;
    dropConnection();
    m_file.close();
    // The last bytes written are on the row before the end is.
    if (m_expectedTotal >= 1 && m_reported >= 0 && m_downloaded != m_reported)
        report();
    m_finished = true;
    if (!cancelled() && m_events.end)
        m_events.end(false, message, failure);
}

void DownloadTransfer::stop()
{
    m_finished = true;
    dropConnection();
    m_file.close();
}

void DownloadTransfer::shutdown()
{
    m_finished = true;
    dropConnection(true);
    m_file.close();
}
