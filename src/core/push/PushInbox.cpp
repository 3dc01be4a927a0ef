/*
 * Passes push payloads between processes of one user over a local socket, one frame a connection:
 * a four-byte big-endian length, then JSON. sendPayload() blocks until it has the answer, '1' or
 * '0' followed by an optional note. listen() makes this process the receiver for its data root;
 * accept() then reads connections by events, checks the frame with parsePayload(), answers and
 * emits payloadReceived(). Both sides find each other through socketName(), which derives the name
 * from the data root.
 */
#include "core/push/PushInbox.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"
#include "core/base/Quietest.h"
#include "core/push/OpenURLHelper.h"
#include "core/push/RemoteNotificationObject.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <memory>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr int kHeaderBytes = 4;
constexpr char kAccepted = '1';
constexpr char kRefused = '0';

// The socket folder is private to the user, but a check of the peer costs nothing.
bool peerIsSameUser(const QLocalSocket &socket)
{
#ifdef Q_OS_LINUX
    ucred credentials {};
    socklen_t length = sizeof credentials;
    // The kernel reports the peer's user, not the peer itself. A failed lookup counts as another
    // user.
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length)
        != 0)
        return false;
    return credentials.uid == geteuid();
#else
    Q_UNUSED(socket)
    return true;
#endif
}

// A payload of 5 bytes becomes 00 00 00 05 and the five bytes, nine in all.
QByteArray frame(const QByteArray &payload)
{
    QByteArray bytes(kHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

} // namespace

PushInbox::PushInbox(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
}

PushInbox::~PushInbox()
{
    m_server->close();
}

QString PushInbox::socketName()
{
    // Remembered per data root: the runtime folder lookup may warn on every call.
    static QMutex mutex;
    static QString cachedRoot;
    static QString cachedName;
    const QString root = DataRoot::path();
    // Guards the two cached texts, which have to change together; a new data root replaces both.
    QMutexLocker lock(&mutex);
    if (root == cachedRoot)
        return cachedName;
    // Sender and receiver may spell the same folder differently, for instance through a symbolic
    // link; the canonical path gives them one name. It is empty for a folder that does not exist,
    // and then the path is used as given.
    QString canonical = QFileInfo(root).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = root;
    // Sixteen hex characters are the first 8 bytes of the hash. The name stays short whatever the
    // root's length, which matters because Unix socket paths have a small limit.
    const QByteArray digest
        = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    cachedRoot = root;
    cachedName = folder + QStringLiteral("/vod-push-") + QString::fromLatin1(digest);
    return cachedName;
}

std::optional<QJsonObject> PushInbox::parsePayload(const QByteArray &bytes, QString *why)
{
    auto refuse = [why](const char *reason) -> std::optional<QJsonObject> {
        if (why)
            *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    // The size is tested before parsing, so an oversized payload costs no JSON work. On success
    // why is left untouched.
    if (bytes.size() > kMaxPayloadBytes)
        return refuse("the payload is larger than 64 KiB");
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse("the payload is not JSON");
    if (!document.isObject())
        return refuse("the payload is not a JSON object");
    const QString malformed = RemoteNotificationObject::malformedReason(document.object());
    if (!malformed.isEmpty()) {
        if (why)
            *why = malformed;
        return std::nullopt;
    }
    return document.object();
}

// timeoutMs applies to each wait by itself, so the whole call can take longer than that.
PushInbox::Delivery PushInbox::sendPayload(const QByteArray &bytes, int timeoutMs, QString *note)
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(timeoutMs))
        return Delivery::NoInstance;
    // Checked before the write, so the payload does not reach a process of another user.
    if (!peerIsSameUser(socket)) {
        qCWarning(lcServices) << "push inbox: the socket belongs to another user";
        return Delivery::Refused;
    }
    socket.write(frame(bytes));
    if (!socket.waitForBytesWritten(timeoutMs))
        return Delivery::Refused;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return Delivery::Refused;
    }
    char answer = kRefused;
    socket.getChar(&answer);
    QByteArray text = socket.readAll();
    // Reads on until the receiver closes, the note is full or a wait times out. The verdict is
    // already in answer, so a note cut short does not change it.
    while (text.size() < kMaxNoteBytes && socket.state() == QLocalSocket::ConnectedState
           && socket.waitForReadyRead(timeoutMs))
        text += socket.readAll();
    if (note)
        *note = QString::fromUtf8(text.left(kMaxNoteBytes)).trimmed();
    socket.disconnectFromServer();
    return answer == kAccepted ? Delivery::Delivered : Delivery::Refused;
}

bool PushInbox::listen()
{
    if (m_server->isListening())
        return true;
    const QString name = socketName();
    {
        // A live instance answers on the name and keeps it; a dead one left a stale file.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(300)) {
            probe.abort();
            qCInfo(lcServices) << "push inbox: another instance serves this data root";
            return false;
        }
    }
    // Right only after the probe above failed: it deletes the socket file, which would cut a live
    // instance off from new senders.
    QLocalServer::removeServer(name);
    // Has to be set before listen(), which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        qCWarning(lcServices) << "push inbox: cannot listen:" << m_server->errorString();
        return false;
    }
    return true;
}

bool PushInbox::isListening() const
{
    return m_server->isListening();
}

bool PushInbox::dropQuietest()
{
    // Chooses among unanswered connections; those already answered are closing by themselves. With
    // none unanswered the result is false and the newcomer is turned away.
    QLocalSocket *quietest
        = quietestOf(m_unanswered, [](const Unanswered &held) { return held.received; });
    if (!quietest)
        return false;
    qCInfo(lcServices) << "push inbox: at its connection cap, dropped the quietest sender";
    dropHeld(m_unanswered, quietest, this, m_clients);
    return true;
}

void PushInbox::accept(QLocalSocket *socket)
{
    // Connected before the checks, so a socket is deleted however its connection ends. The further
    // deleteLater() calls below do no harm when both happen.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsSameUser(*socket)) {
        qCWarning(lcServices) << "push inbox: refused a sender of another user";
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (m_clients >= kMaxClients && !dropQuietest()) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_clients;
    // m_heard is a growing counter, not a time: the larger number was heard later.
    m_unanswered.insert(socket, Unanswered { 0, ++m_heard });
    // The one place in this function where m_clients goes down, whichever way the socket ends. By
    // now the socket is only a key and must not be used as an object.
    connect(socket, &QObject::destroyed, this, [this, socket] {
        m_unanswered.remove(socket);
        --m_clients;
    });
    // Limits the whole connection and is not restarted by new bytes, so a sender that trickles is
    // cut off as well. With the socket as context, the timer does nothing once it is gone.
    QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        auto answer = [this, socket](bool accepted, const QString &note = {}) {
            // An answered connection leaves the candidates for dropping, and its handler is
            // disconnected so that later bytes cannot bring a second answer.
            // disconnectFromServer() still lets the written bytes go out before it closes.
            m_unanswered.remove(socket);
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->write(accepted ? &kAccepted : &kRefused, 1);
            socket->write(note.toUtf8().left(kMaxNoteBytes));
            socket->disconnectFromServer();
        };
        // Never more than one frame's worth is kept.
        const QByteArray more = socket->read(kHeaderBytes + kMaxPayloadBytes - buffer->size());
        if (more.isEmpty())
            return;
        buffer->append(more);
        // Progress is noted for dropQuietest(), which compares how much each sender has delivered.
        if (const auto found = m_unanswered.find(socket); found != m_unanswered.end()) {
            found->received = buffer->size();
            found->lastHeard = ++m_heard;
        }
        // A frame may come in pieces. With a 100-byte payload, a first read of 3 bytes stops here;
        // 101 more make 104, which is 4 + 100, and the frame is complete.
        if (buffer->size() < kHeaderBytes)
            return;
        // Held in 64 bits so that a length of FFFFFFFF stays 4294967295 and is refused, where a
        // 32-bit int would make it -1 and pass the test.
        const qint64 length = qFromBigEndian<quint32>(buffer->constData());
        if (length > kMaxPayloadBytes) {
            qCWarning(lcServices) << "push inbox: refused a payload larger than 64 KiB";
            answer(false, QStringLiteral("the payload is larger than 64 KiB"));
            return;
        }
        if (buffer->size() < kHeaderBytes + length)
            return;
        QString why;
        const std::optional<QJsonObject> payload
            = parsePayload(buffer->mid(kHeaderBytes, length), &why);
        if (!payload) {
            answer(false, why);
            qCWarning(lcServices).noquote() << "push inbox: refused:" << why;
            return;
        }
        const bool opensNothing = OpenURLHelper::targetOfPayload(RemoteNotificationObject(*payload))
            == OpenURLHelper::Target::None;
        // A payload that opens nothing is still accepted, with a note that tells the sender. The
        // answer is written before the signal, so it does not depend on what the receivers do with
        // the payload.
        answer(true, opensNothing ? QStringLiteral("it opens nothing") : QString());
        Q_EMIT payloadReceived(*payload);
    });
}
