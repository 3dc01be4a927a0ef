/*
 * Listens on a free loopback port and turns the browser's return into callbackReceived(). accept()
 * enters each connection it keeps in m_unanswered with a deadline, read() gathers bytes there
 * until the blank line that ends the head, and answer() sends one page and takes the entry out.
 * m_clients also counts answered sockets that are still closing, while m_unanswered holds just
 * those that dropQuietest() or close() may drop.
 */
#include "core/account/LoopbackReplyHandler.h"

#include "core/base/Logging.h"
#include "core/base/Quietest.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

LoopbackReplyHandler::LoopbackReplyHandler(const QString &callbackPath, QObject *parent)
    : QOAuthOobReplyHandler(parent)
    , m_server(new QTcpServer(this))
    , m_path(callbackPath)
{
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackReplyHandler::accept);
    // Bound to the loopback address only: nothing off this machine can reach it.
    m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

LoopbackReplyHandler::~LoopbackReplyHandler()
{
    close();
}

bool LoopbackReplyHandler::isListening() const
{
    return m_server->isListening();
}

quint16 LoopbackReplyHandler::port() const
{
    return m_server->serverPort();
}

QString LoopbackReplyHandler::callback() const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port()).arg(m_path);
}

void LoopbackReplyHandler::close()
{
    m_server->close();
    const QList<QTcpSocket *> pending = m_unanswered.keys();
    m_unanswered.clear();
    for (QTcpSocket *socket : pending) {
        socket->abort();
        socket->deleteLater();
    }
}

void LoopbackReplyHandler::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // With 32 connections held, the next one gets in only if an unanswered one can be dropped;
        // when all are answered and still closing, the newcomer goes instead.
        if (m_clients >= kMaxClients && !dropQuietest()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_clients;
        socket->setParent(this);
        // Qt stops reading from the system once this much waits unread.
        socket->setReadBufferSize(kMaxRequestBytes);
        m_unanswered.insert(socket, Unanswered { {}, ++m_heard });
        // The deadline runs from the connect and is not restarted by read(), so sending a byte now
        // and then gains no time. As a child of the socket it ends with it.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        deadline->start(kRequestTimeoutMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_unanswered.remove(socket);
            --m_clients;
        });
        // Bytes that came in before readyRead was connected may raise no further signal, so they
        // are picked up here.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void LoopbackReplyHandler::read(QTcpSocket *socket)
{
    const auto found = m_unanswered.find(socket);
    if (found == m_unanswered.end()) {
        socket->skip(socket->bytesAvailable()); // answered: the rest is not read
        return;
    }
    QByteArray &head = found->head;
    // Reads at most one byte past the limit: with 8000 bytes held it asks for 193, and 8193 bytes
    // without an end mark are known to be too many.
    const QByteArray more = socket->read(kMaxRequestBytes + 1 - head.size());
    if (more.isEmpty())
        return;
    head += more;
    found->lastHeard = ++m_heard;
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxRequestBytes) {
            qCInfo(lcServices) << "sign-in listener: request too large, closed";
            answer(socket, "431 Request Header Fields Too Large", "Request too large");
        }
        return;
    }
    // "GET /path?query HTTP/1.1"
    const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
    if (parts.size() != 3 || !parts.at(1).startsWith('/') || !parts.at(2).startsWith("HTTP/"))
        return answer(socket, "400 Bad Request", "Bad request");
    if (parts.at(0) != "GET")
        return answer(socket, "405 Method Not Allowed", "Method not allowed");
    const QUrl url = QUrl::fromEncoded(parts.at(1));
    if (!url.isValid() || url.path() != QLatin1Char('/') + m_path)
        return answer(socket, "404 Not Found", "Not found");

    QVariantMap values;
    const QList<std::pair<QString, QString>> items = QUrlQuery(url.query()).queryItems();
    // A repeated key keeps only its last value, as insert() replaces.
    for (const auto &[key, value] : items)
        values.insert(key, value);
    // The page goes out first: whoever hears of the callback may close the listener.
    answer(socket, "200 OK", kPageText);
    Q_EMIT callbackReceived(values);
}

bool LoopbackReplyHandler::dropQuietest()
{
    QTcpSocket *quietest
        = quietestOf(m_unanswered, [](const Unanswered &held) { return held.head.size(); });
    if (!quietest)
        return false;
    qCInfo(lcServices) << "sign-in listener: at its connection cap, dropped the quietest";
    dropHeld(m_unanswered, quietest, this, m_clients);
    return true;
}

void LoopbackReplyHandler::answer(QTcpSocket *socket, const QByteArray &status,
                                  const QByteArray &page)
{
    // Taking the entry out marks the socket as answered: read() skips its later bytes and close()
    // leaves it alone. References into the entry end here, so read() must not touch them
    // afterwards.
    m_unanswered.remove(socket);
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + page
        + "</title></head><body><p>" + page + "</p></body></html>";
    socket->write("HTTP/1.1 " + status
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store"
                    "\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes once the written page has gone out; abort() would throw away what is still queued.
    socket->disconnectFromHost();
}
