#pragma once

#include <QByteArray>
#include <QHash>
#include <QOAuthOobReplyHandler>

class QTcpServer;
class QTcpSocket;

// The loopback end of a sign-in: the browser comes back to it on 127.0.0.1 (a free
// port) with the provider's answer in the address. Any local process can reach it,
// so it holds little for anyone: a request is read only up to the end of its head,
// at most kMaxRequestBytes, within kRequestTimeoutMs, by at most kMaxClients
// connections at a time; anything else is answered with an error (or dropped) and
// closed. At the cap a new connection takes the place of the unanswered one that
// has sent least, for longest, so connections held open cannot shut out the
// browser's. Each GET of the callback path is answered with a page sending the user
// back to the app, then its query goes out through callbackReceived(); which of
// them is the real one is the flow's to decide. Tokens are read from the exchange's
// answer as QOAuthOobReplyHandler does.
class LoopbackReplyHandler : public QOAuthOobReplyHandler
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxRequestBytes = qsizetype(8) * 1024;
    static constexpr int kRequestTimeoutMs = 10 * 1000;
    static constexpr int kMaxClients = 32;
    // What the browser shows: the exchange is still to come.
    static constexpr char kPageText[] = "Return to the app to finish signing in";

    // Starts listening at once; see isListening().
    explicit LoopbackReplyHandler(const QString &callbackPath, QObject *parent = nullptr);
    ~LoopbackReplyHandler() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>/<path>"
    QString callback() const override;
    // Stops listening and drops connections that have no answer yet; answers on
    // their way still go out.
    void close();

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &page);
    // Drops the unanswered connection that has sent least, for longest; false when
    // every connection has its answer.
    bool dropQuietest();

    struct Unanswered
    {
        QByteArray head; // what it has sent so far
        quint64 lastHeard = 0; // m_heard when it connected or last sent
    };

    QTcpServer *m_server = nullptr;
    QString m_path;
    int m_clients = 0;
    quint64 m_heard = 0;
    QHash<QTcpSocket *, Unanswered> m_unanswered;
};
