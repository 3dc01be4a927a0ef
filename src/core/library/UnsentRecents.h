#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

// Sends the recents saved on this device while the service could not take them,
// oldest first, once it answers again (a launch online, the network coming back, the
// Library's refresh). A film whose recent on the service was saved later keeps that
// one, and the device takes it; a row is marked sent only on a "code" 0 answer. A
// request that fails ends the round: the rest wait for the next one.
class UnsentRecents : public QObject
{
    Q_OBJECT
public:
    static UnsentRecents &shared();

    // Starts a round (signed in only); one asked for during a round runs after it.
    void send();
    // From now on a round starts whenever the network comes back.
    void followReachability();
    bool isSending() const { return m_sending; }

Q_SIGNALS:
    // A round ended (every row tried, or a request failed).
    void roundEnded();

private:
    using QObject::QObject;
    void next();
    void endRound();

    QString m_userId;
    QStringList m_queue;
    bool m_sending = false;
    bool m_again = false;
    bool m_following = false;
};
