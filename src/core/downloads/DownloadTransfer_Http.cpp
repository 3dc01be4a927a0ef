#include "core/downloads/DownloadTransfer.h"

#include "core/base/Logging.h"
#include "core/net/NetworkPolicy.h"
#include "core/net/RequestLog.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace {

// A head or chunk line longer than this is no answer we take.
constexpr qint64 kMaxLineBytes = qint64(16) * 1024;
constexpr qint64 kMaxHeadBytes = qint64(64) * 1024;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307
        || status == 308;
}

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

QByteArray hostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port();
    if (port != -1 && port != (isHttps(url) ? 443 : 80))
        host += ':' + QByteArray::number(port);
    return host;
}

} // namespace

int DownloadTransfer::transferTimeoutMs() const
{
    return m_setup.transferTimeoutMs >= 0
        ? m_setup.transferTimeoutMs
        : NetworkPolicy::transferTimeoutMs(NetworkPolicy::Kind::Downloads);
}

QByteArray DownloadTransfer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Opens m_url and sends the GET of the bytes from m_startPosition on.
void DownloadTransfer::connectAndAsk()
{
    dropConnection();
    m_phase = Phase::Head;
    m_framing = Framing::UntilClose;
    m_status = 0;
    m_headers.clear();
    m_headBytes = 0;
    m_bodyLeft = 0;
    m_bodyReceived = 0;
    m_peerClosed = false;
    m_socketError.clear();
    m_held = 0;
    m_contentLength = -1;
    m_writing = false;
    m_validatorPending = false;
    m_expectedTotal = -1;

    if (!NetworkPolicy::isAllowedScheme(m_url)) {
        const QString scheme = m_url.scheme().isEmpty() ? QStringLiteral("none") : m_url.scheme();
        fail(QStringLiteral("refused: only http and https addresses are fetched (scheme %1)")
                 .arg(scheme));
        return;
    }
    const bool tls = isHttps(m_url);
    if (tls && !QSslSocket::supportsSsl()) {
        fail(QStringLiteral("no TLS on this system for %1").arg(m_url.host()));
        return;
    }

    // The headers the network policy gives a download's request (byte offsets are the
    // file's: no encoding), and the range.
    const QNetworkRequest policy = NetworkPolicy::request(NetworkPolicy::Kind::Downloads, m_url);
    QList<QPair<QByteArray, QByteArray>> headers { { "Host", hostHeader(m_url) } };
    const auto names = policy.rawHeaderList();
    for (const QByteArray &name : names)
        headers.append({ name, policy.rawHeader(name) });
    headers.append({ QByteArray("Range"), "bytes=" + QByteArray::number(m_startPosition) + '-' });
    // The part on disk may only be continued from the same version of the file.
    if (m_startPosition > 0 && !m_setup.resumeValidator.isEmpty())
        headers.append({ QByteArray("If-Range"), m_setup.resumeValidator });
    headers.append({ QByteArray("User-Agent"), QByteArray("Mozilla/5.0") });
    headers.append({ QByteArray("Connection"), QByteArray("close") });
    RequestLog::write("GET", m_url, headers, {});

    QByteArray target
        = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray request = "GET " + target + " HTTP/1.1\r\n";
    for (const auto &[name, value] : std::as_const(headers))
        request += name + ": " + value + "\r\n";
    request += "\r\n";

    QTcpSocket *socket = tls ? new QSslSocket : new QTcpSocket;
    m_socket = socket;
    socket->setReadBufferSize(kSocketBufferSize);
    const auto send = [socket, request] { socket->write(request); };
    connect(socket, &QIODevice::readyRead, this, &DownloadTransfer::onSocketReadable);
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        m_peerClosed = true;
        onSocketReadable();
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, &DownloadTransfer::onSocketError);
    const quint16 port = quint16(m_url.port(tls ? 443 : 80));
    if (tls) {
        auto *secure = static_cast<QSslSocket *>(socket);
        connect(secure, &QSslSocket::encrypted, this, send);
        secure->connectToHostEncrypted(m_url.host(), port);
    } else {
        connect(socket, &QAbstractSocket::connected, this, send);
        socket->connectToHost(m_url.host(), port);
    }
    if (m_finished || m_socket != socket)
        return; // refused at once
    m_sinceData.start();
    if (transferTimeoutMs() > 0)
        m_idle.start(transferTimeoutMs());
}

// Reads all the socket holds: the head, then the body into the buffer, written
// once enough is in hand (or a moment later), and the end when the answer is whole
// or the connection closed.
void DownloadTransfer::onSocketReadable()
{
    QTcpSocket *const socket = m_socket;
    if (m_finished || !socket)
        return;
    if (socket->bytesAvailable() > 0)
        m_sinceData.start();
    for (;;) {
        if (m_finished || m_socket != socket)
            return; // ended, or replaced by a redirect or a new request
        if (m_phase == Phase::Done) {
            endOfBody();
            return;
        }
        if (m_phase == Phase::Body || m_phase == Phase::ChunkData) {
            if (m_held == kReadBufferSize && !writeHeld())
                return;
            qint64 want = kReadBufferSize - m_held;
            if (m_framing != Framing::UntilClose)
                want = std::min(want, m_bodyLeft);
            const qint64 n = socket->read(m_buffer.get() + m_held, want);
            if (n <= 0)
                break;
            m_held += n;
            m_bodyReceived += n;
            if (m_framing != Framing::UntilClose) {
                m_bodyLeft -= n;
                if (m_bodyLeft == 0)
                    m_phase = m_framing == Framing::Chunked ? Phase::ChunkEnd : Phase::Done;
            }
            if (m_maxBody > 0 && m_bodyReceived > m_maxBody) {
                fail(QStringLiteral("the answer is larger than %1 bytes (%2 seen)")
                         .arg(m_maxBody)
                         .arg(m_bodyReceived));
                return;
            }
            continue;
        }
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxLineBytes) {
                fail(QStringLiteral("the answer of %1 has a line longer than %2 bytes")
                         .arg(m_url.host())
                         .arg(kMaxLineBytes));
                return;
            }
            break;
        }
        if (!takeLine(socket->readLine()))
            return;
    }
    if (m_peerClosed && socket->bytesAvailable() == 0) {
        onPeerClosed();
        return;
    }
    if (m_held >= kGatherBytes)
        writeHeld();
    else if (m_held > 0 && !m_gather.isActive())
        m_gather.start();
}

// A line of the head or of the chunked framing; false when it ended the answer.
bool DownloadTransfer::takeLine(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    switch (m_phase) {
    case Phase::Head:
        return takeHeadLine(text);
    case Phase::ChunkSize: {
        bool ok = false;
        const qsizetype extension = text.indexOf(';');
        const qint64 size
            = (extension < 0 ? text : text.first(extension)).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            fail(QStringLiteral("the answer of %1 has a broken chunk").arg(m_url.host()));
            return false;
        }
        m_bodyLeft = size;
        m_phase = size > 0 ? Phase::ChunkData : Phase::Trailers;
        return true;
    }
    case Phase::ChunkEnd:
        m_phase = Phase::ChunkSize;
        return true;
    case Phase::Trailers:
        if (text.isEmpty())
            m_phase = Phase::Done;
        return true;
    default:
        return true;
    }
}

bool DownloadTransfer::takeHeadLine(const QByteArray &line)
{
    m_headBytes += line.size() + 2;
    if (m_headBytes > kMaxHeadBytes) {
        fail(QStringLiteral("the answer of %1 has a head larger than %2 bytes")
                 .arg(m_url.host())
                 .arg(kMaxHeadBytes));
        return false;
    }
    if (m_status == 0) {
        if (line.isEmpty())
            return true;
        bool ok = false;
        const int status = line.mid(9, 3).toInt(&ok);
        if (!line.startsWith("HTTP/1.") || !ok || status < 100) {
            fail(QStringLiteral("%1 did not answer in HTTP").arg(m_url.host()));
            return false;
        }
        m_status = status;
        return true;
    }
    if (!line.isEmpty()) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            m_headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        return true;
    }
    // An interim answer ("100 Continue") is followed by the real one.
    if (m_status < 200 && m_status != 101) {
        m_status = 0;
        m_headers.clear();
        return true;
    }
    onHead();
    return !m_finished && m_phase != Phase::Head;
}

// The head is whole: what the body is for, and how its end is told.
void DownloadTransfer::onHead()
{
    if (isRedirect(m_status)) {
        const QByteArray location = header("Location");
        if (!location.isEmpty()) {
            followRedirect(location);
            return;
        }
    }
    bool known = false;
    const qint64 length = header("Content-Length").toLongLong(&known);
    if (header("Transfer-Encoding").toLower().contains("chunked")) {
        m_framing = Framing::Chunked;
    } else if (known && length >= 0) {
        m_framing = Framing::Length;
        m_contentLength = length;
        m_bodyLeft = length;
    }
    if (!acceptAnswer())
        return;
    if (m_status == 416) {
        succeed();
        return;
    }
    if (m_status < 200 || m_status >= 300) {
        // An error answer's body is never read, let alone written.
        fail(QStringLiteral("HTTP status %1").arg(m_status));
        return;
    }
    // Read once: the settings are not looked up for every read of the body.
    m_maxBody = NetworkPolicy::maxBodyBytes(NetworkPolicy::Kind::Downloads);
    if (m_maxBody > 0 && m_contentLength > m_maxBody) {
        fail(QStringLiteral("the answer is larger than %1 bytes (%2 seen)")
                 .arg(m_maxBody)
                 .arg(m_contentLength));
        return;
    }
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kReadBufferSize);
    if (m_status == 204 || (m_framing == Framing::Length && m_bodyLeft == 0))
        m_phase = Phase::Done;
    else
        m_phase = m_framing == Framing::Chunked ? Phase::ChunkSize : Phase::Body;
}

// The same request at the new address, as the program's other requests follow one:
// never from https down to http.
void DownloadTransfer::followRedirect(const QByteArray &location)
{
    const QUrl next = m_url.resolved(QUrl::fromEncoded(location.trimmed()));
    if (++m_redirects > kMaxRedirects) {
        fail(QStringLiteral("more than %1 redirects").arg(kMaxRedirects));
        return;
    }
    if (isHttps(m_url) && !isHttps(next)) {
        fail(QStringLiteral("refused: a redirect from https to %1")
                 .arg(next.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return;
    }
    qCInfo(lcDownloads).noquote() << "redirected (" << m_status << ") to"
                                  << next.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    m_url = next;
    connectAndAsk();
}

void DownloadTransfer::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_finished || !m_socket)
        return;
    if (error != QAbstractSocket::RemoteHostClosedError && m_socketError.isEmpty())
        m_socketError = m_socket->errorString();
    m_peerClosed = true;
    onSocketReadable();
}

// The connection ended and all it brought is read.
void DownloadTransfer::onPeerClosed()
{
    // A body told by the end of the connection ends here; trailers cut off lose nothing.
    if (m_socketError.isEmpty()
        && ((m_phase == Phase::Body && m_framing == Framing::UntilClose)
            || m_phase == Phase::Trailers)) {
        endOfBody();
        return;
    }
    // What came before the end is on disk.
    if (m_writing && !writeHeld())
        return;
    if (!m_socketError.isEmpty())
        fail(m_socketError);
    else if (m_phase == Phase::Head)
        fail(QStringLiteral("%1 closed the connection before answering").arg(m_url.host()));
    else if (m_framing == Framing::Length)
        fail(QStringLiteral("the connection closed after %1 of %2 bytes")
                 .arg(m_bodyReceived)
                 .arg(m_contentLength));
    else
        fail(QStringLiteral("the connection closed inside a chunked answer after %1 bytes")
                 .arg(m_bodyReceived));
}

// No byte for the transfer timeout ends the transfer, once what came is on disk.
void DownloadTransfer::onIdleCheck()
{
    if (m_finished || !m_socket)
        return;
    const int timeout = transferTimeoutMs();
    const qint64 quiet = m_sinceData.elapsed();
    if (quiet < timeout) {
        m_idle.start(int(timeout - quiet));
        return;
    }
    if (m_writing && !writeHeld())
        return;
    fail(QStringLiteral("no data for %1 ms").arg(timeout));
}

// `now`: outside the socket's signals; otherwise its deletion waits for the loop.
void DownloadTransfer::dropConnection(bool now)
{
    m_gather.stop();
    m_idle.stop();
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    if (now)
        delete socket;
    else
        socket->deleteLater(); // the thread's last deferred deletes run as it ends
}
