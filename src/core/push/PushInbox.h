#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <optional>

class QLocalServer;
class QLocalSocket;

// The local push inbox: `vod --push FILE` hands a JSON payload to the running
// program over a local socket. The socket is per user and per data root, and only
// a process of the same user may deliver; a payload must be a JSON object of at
// most kMaxPayloadBytes.
//
// On the wire: a 4-byte big-endian length, the payload, then one byte back:
// '1' accepted, '0' refused, followed by a short UTF-8 note until the inbox hangs
// up: why a payload was refused, or "it opens nothing" for one that opens nothing.
//
// A payload is refused when it is not a JSON object within the bound, or when a
// field it names has the wrong type. At most kMaxClients senders are held at a time:
// a new one takes the place of the unanswered one that has sent least, for longest.
class PushInbox : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPayloadBytes = qint64(64) * 1024;
    static constexpr int kReadTimeoutMs = 5000;
    static constexpr int kMaxNoteBytes = 1024;
    static constexpr int kMaxClients = 32;

    enum class Delivery { Delivered, NoInstance, Refused };

    explicit PushInbox(QObject *parent = nullptr);
    ~PushInbox() override;

    // The socket's full path, in the user's runtime folder, named after the data root.
    static QString socketName();
    // The payload when the bytes are a JSON object within the size bound; why tells
    // what is wrong otherwise.
    static std::optional<QJsonObject> parsePayload(const QByteArray &bytes, QString *why = nullptr);
    // Hands a payload to the program running on this data root (blocking; for the
    // command line).
    // note receives the inbox's note.
    static Delivery sendPayload(const QByteArray &bytes, int timeoutMs = 3000,
                                QString *note = nullptr);

    // Starts serving, unless another instance already serves this data root.
    bool listen();
    bool isListening() const;

Q_SIGNALS:
    void payloadReceived(const QJsonObject &payload);

private:
    void accept(QLocalSocket *socket);
    // Drops the unanswered sender that has sent least, for longest; false when every
    // sender has its answer.
    bool dropQuietest();

    struct Unanswered
    {
        qint64 received = 0;
        quint64 lastHeard = 0; // m_heard when it connected or last sent
    };

    QLocalServer *m_server = nullptr;
    int m_clients = 0;
    quint64 m_heard = 0;
    QHash<QLocalSocket *, Unanswered> m_unanswered;
};
