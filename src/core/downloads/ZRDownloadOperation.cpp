#include "ZRDownloadOperation.h"

#include "base/Logging.h"
#include "net/NetworkPolicy.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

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

// What If-Range may carry: a strong entity tag, else the modification date.
QByteArray validatorOf(const QNetworkReply *reply)
{
    const QByteArray etag = reply->rawHeader("ETag").trimmed();
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return etag;
    return reply->rawHeader("Last-Modified").trimmed();
}

} // namespace

ZRDownloadOperation::ZRDownloadOperation(const QString &urlString, QObject *parent)
    : QObject(parent)
    , m_urlString(urlString)
{
}

ZRDownloadOperation::~ZRDownloadOperation()
{
    dropReply();
}

ZRDownloadOperation *ZRDownloadOperation::downloadingOperationWithURL(
    const QUrl &url, const QString &epId, const QString &downloadPath, ProgressBlock progress,
    SizeBlock size, CompletionBlock completion)
{
    auto *operation = new ZRDownloadOperation(url.toString(QUrl::FullyEncoded));
    operation->setPatchFile(downloadPath);
    operation->m_completion = std::move(completion);
    QPointer<ZRDownloadOperation> guard(operation);
    operation->onDownloadProgressChangedWithFileSize(
        [guard, epId, progress = std::move(progress),
         size = std::move(size)](double fraction, double received, double total) {
            if (!guard)
                return;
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
    m_progressHandlers.append(std::move(handler));
}

void ZRDownloadOperation::start()
{
    if (m_patchFile.isEmpty()) {
        fail(QStringLiteral("no target file"));
        return;
    }
    m_file.setFileName(m_patchFile);
    // O_APPEND: every write lands after what is on disk, also after a truncation.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        fail(QStringLiteral("cannot open %1: %2").arg(m_patchFile, m_file.errorString()));
        return;
    }
    sendRequest(m_file.size());
}

void ZRDownloadOperation::sendRequest(qint64 from)
{
    m_startPosition = from;
    m_downloaded = from;
    m_contentLength = -1;
    m_answerChecked = false;
    m_writing = false;
    m_truncatePending = false;

    m_expectedTotal = -1;

    QNetworkRequest request
        = NetworkPolicy::request(NetworkPolicy::Kind::Downloads, QUrl(m_urlString));
    request.setRawHeader("Range", "bytes=" + QByteArray::number(from) + '-');
    // The part on disk may only be continued from the same version of the file.
    if (from > 0 && !m_resumeValidator.isEmpty())
        request.setRawHeader("If-Range", m_resumeValidator);
    if (m_transferTimeoutMs >= 0)
        request.setTransferTimeout(m_transferTimeoutMs);

    NetworkPolicy *network = m_network ? m_network.data() : &NetworkPolicy::shared();
    m_reply = network->get(request);
    // Bounded read buffer: memory stays flat whatever the file's size.
    m_reply->setReadBufferSize(kReadBufferSize);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ZRDownloadOperation::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &ZRDownloadOperation::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ZRDownloadOperation::onFinished);
}

void ZRDownloadOperation::onMetaData()
{
    if (!m_answerChecked && m_reply
        && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        acceptAnswer();
}

// Decides what the answer's body is for. False when the request was replaced.
bool ZRDownloadOperation::acceptAnswer()
{
    m_answerChecked = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_contentLength = length.isValid() ? length.toLongLong() : -1;
    const ContentRange range = parseContentRange(m_reply->rawHeader("Content-Range"));

    if (status == 206) {
        if (range.first != m_startPosition) {
            restartFromZero(QStringLiteral("partial answer starts at %1, not %2")
                                .arg(range.first)
                                .arg(m_startPosition));
            return false;
        }
        m_expectedTotal = range.total >= 0 ? range.total
            : m_contentLength >= 0         ? m_startPosition + m_contentLength
                                           : m_declaredSize;
        noteValidator();
        m_writing = true;
        return true;
    }
    if (status == 416) {
        if (range.total >= 0 && range.total == m_startPosition)
            return true; // already complete; onFinished reports success
        restartFromZero(QStringLiteral("range not satisfiable"));
        return false;
    }
    if (status >= 200 && status < 300) {
        if (m_startPosition > 0) {
            // The range was ignored: the body is the whole file. The file is emptied
            // at the first byte, so an answer that brings nothing keeps the part.
            qCInfo(lcDownloads).noquote() << "range ignored, starting again from 0:" << m_urlString;
            m_truncatePending = true;
            m_startPosition = 0;
            m_downloaded = 0;
        }
        m_expectedTotal = m_contentLength >= 0 ? m_contentLength : m_declaredSize;
        noteValidator();
        m_writing = true;
        return true;
    }
    return true; // an error answer: its body is discarded, the end is a failure
}

void ZRDownloadOperation::noteValidator()
{
    const QByteArray validator = validatorOf(m_reply);
    if (validator == m_resumeValidator)
        return;
    m_resumeValidator = validator;
    if (m_validatorBlock)
        m_validatorBlock(validator);
}

void ZRDownloadOperation::restartFromZero(const QString &why)
{
    if (m_restarts >= 1) {
        fail(why);
        return;
    }
    ++m_restarts;
    qCInfo(lcDownloads).noquote() << why << "- starting again from 0:" << m_urlString;
    dropReply();
    sendRequest(0);
    m_truncatePending = true;
}

void ZRDownloadOperation::onReadyRead()
{
    if (m_finished || !m_reply)
        return;
    if (!m_answerChecked && !acceptAnswer())
        return;
    if (m_finished || !m_reply)
        return;
    if (!m_writing) {
        m_reply->readAll();
        return;
    }
    bool wrote = false;
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(256 * 1024);
        if (chunk.isEmpty())
            break;
        if (std::exchange(m_truncatePending, false) && !m_file.resize(0)) {
            fail(QStringLiteral("cannot truncate %1").arg(m_patchFile));
            return;
        }
        if (m_file.write(chunk) != chunk.size()) {
            qCWarning(lcDownloads).noquote() << "NOT WITE DATA TO SYSTEM :" << m_urlString;
            fail(QStringLiteral("could not write %1: %2").arg(m_patchFile, m_file.errorString()));
            return;
        }
        m_downloaded += chunk.size();
        wrote = true;
    }
    if (wrote)
        reportProgress();
}

void ZRDownloadOperation::reportProgress()
{
    if (m_expectedTotal < 1)
        return;
    const double total = double(m_expectedTotal);
    const double received = double(m_downloaded);
    const QList<ProgressHandler> handlers = m_progressHandlers;
    QPointer<ZRDownloadOperation> guard(this);
    for (const ProgressHandler &handler : handlers) {
        if (!guard || m_finished)
            return;
        handler(received / total, received, total);
    }
}

void ZRDownloadOperation::onFinished()
{
    if (m_finished || !m_reply)
        return;
    if (!m_answerChecked && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        && !acceptAnswer())
        return;
    onReadyRead();
    if (m_finished || !m_reply)
        return;

    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = m_reply->error();
    if (status == 416) {
        succeed();
        return;
    }
    if (status < 200 || status >= 300) {
        fail(status ? QStringLiteral("HTTP status %1").arg(status) : m_reply->errorString());
        return;
    }
    if (error != QNetworkReply::NoError) {
        fail(NetworkPolicy::failureText(m_reply));
        return;
    }
    if (m_expectedTotal >= 0 && m_downloaded != m_expectedTotal) {
        fail(QStringLiteral("answer ended after %1 of %2 bytes")
                 .arg(m_downloaded)
                 .arg(m_expectedTotal));
        return;
    }
    succeed();
}

void ZRDownloadOperation::succeed()
{
    dropReply();
    m_file.close();
    if (!m_isFileSizeUpdated) {
        // No length was announced (or nothing was left): the size is what is on disk.
        const qint64 onDisk = QFileInfo(m_patchFile).size();
        if (onDisk > 0) {
            const QList<ProgressHandler> handlers = m_progressHandlers;
            for (const ProgressHandler &handler : handlers)
                handler(1.0, double(onDisk), double(onDisk));
        }
    }
    m_finished = true;
    if (auto completion = std::exchange(m_completion, {}))
        completion(true);
}

void ZRDownloadOperation::fail(const QString &message)
{
    if (m_finished)
        return;
    m_errorString = message;
    qCWarning(lcDownloads).noquote() << "download failed:" << message;
    dropReply();
    m_file.close();
    m_finished = true;
    if (auto completion = std::exchange(m_completion, {}))
        completion(false);
}

void ZRDownloadOperation::cancel()
{
    m_finished = true;
    m_completion = {};
    dropReply();
    m_file.close();
}

void ZRDownloadOperation::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    disconnect(reply, nullptr, this, nullptr);
    // Deferred: this may run inside one of the reply's own signals.
    QTimer::singleShot(0, reply, [reply] {
        reply->abort();
        reply->deleteLater();
    });
}
