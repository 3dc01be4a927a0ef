#pragma once

#include <QHash>
#include <QObject>

// The held connection a local listener lets go of at its cap, so that idle ones
// cannot lock out a real sender: the one that has sent least (`sent` of its value),
// and of those the one heard from longest ago (its value's `lastHeard`). Null when
// none is held.
template<typename Socket, typename Held, typename Sent>
Socket *quietestOf(const QHash<Socket *, Held> &held, Sent sent)
{
    Socket *quietest = nullptr;
    const Held *least = nullptr;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (!least || sent(it.value()) < sent(*least)
            || (sent(it.value()) == sent(*least) && it->lastHeard < least->lastHeard)) {
            quietest = it.key();
            least = &it.value();
        }
    }
    return quietest;
}

// Lets go of a held connection at once: counted out now, its deletion comes later.
template<typename Socket, typename Held>
void dropHeld(QHash<Socket *, Held> &held, Socket *socket, QObject *listener, int &clients)
{
    held.remove(socket);
    QObject::disconnect(socket, nullptr, listener, nullptr);
    --clients;
    socket->abort();
    socket->deleteLater();
}
