#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class JXMyRecentObject;

// Sends the recents saved on this device while the service could not take them,
// oldest first, once it answers again (a launch online, the network coming back, the
// service answering after a call could not reach it or after a position was stored
// unsent, the Library's refresh). A film
// whose recent on the service was saved later keeps that one, and the device takes
// it; a row is marked sent only on a "code" 0 answer. A request that fails ends the
// round: the rest wait for the next one (copies taken at a sign-out have no next one,
// so each of them is tried).
class UnsentRecents : public QObject
{
    Q_OBJECT
public:
    static UnsentRecents &shared();

    // Starts a round (signed in only); one asked for during a round runs after it.
    void send();
    // The user signs out and the store is about to be wiped: what is unsent now is
    // sent with the user's id and token, from copies, each tried once, and nothing of
    // it is written back. Does not wait.
    void sendBeforeSignOut();
    // From now on a round starts whenever the network comes back or the service
    // answers again after a call could not reach it or a position was stored unsent,
    // unless one is running.
    void follow();
    bool isSending() const { return m_sending; }

Q_SIGNALS:
    // A round ended (every row tried, or a request failed).
    void roundEnded();

private:
    // One film to send, for the user who saved it.
    struct Pending
    {
        QString filmId;
        QString userId;
        QString accessToken;
        // The row as it was at a sign-out; null: read from the store when its turn comes.
        std::shared_ptr<JXMyRecentObject> copy;
    };

    using QObject::QObject;
    // The signed-in user's unsent films, oldest first; with copies of their rows.
    static QList<Pending> unsentOfUser(bool copied);
    // Whether the store's row is still the item's user's to read and write.
    static bool owns(const Pending &item);
    void start(QList<Pending> queue);
    void next();
    void sendOne(const Pending &item, const std::shared_ptr<JXMyRecentObject> &ours);
    void failed();
    void endRound();

    QList<Pending> m_queue;
    Pending m_current; // the film whose requests are out
    bool m_sending = false;
    bool m_again = false;
    bool m_following = false;
};
