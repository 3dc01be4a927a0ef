#pragma once

#include "support/TestTime.h"

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QtGlobal>

class QElapsedTimer;

// Waits on conditions instead of sleeping. Waits for screens to settle are in
// support/widgets/WidgetSettle.h.

// Lets the events already posted run, and the ones they post in turn, `rounds` deep.
// A check that something did NOT happen comes after this, once a positive sign shows
// the thing would have been set off (a reply finished, a request reached the service).
// False when a round did not end within the ceiling.
bool settleEvents(int rounds = 5, int ceilingMs = 15000);

// For a real timer of ms started after `since` began: waits until it is surely due
// (coarse timers may fire 5 % early or late), then lets the events it sets off run.
bool waitPastTimer(const QElapsedTimer &since, int ms, int ceilingMs = 30000);

// Waits until the wall clock reads later than msSinceEpoch, for records stamped with it.
bool waitForWallClockPast(qint64 msSinceEpoch, int ceilingMs = 5000);

// Counts the replies the shared network policy finishes, by address path, from its
// construction on.
class ReplyWatch
{
public:
    ReplyWatch();
    ~ReplyWatch();
    ReplyWatch(const ReplyWatch &) = delete;
    ReplyWatch &operator=(const ReplyWatch &) = delete;

    int count(const QString &path) const { return m_finished.value(path); }
    // Waits for n finished replies on the path, then lets their handlers run.
    bool waitFor(const QString &path, int n = 1, int ceilingMs = 30000);

private:
    QHash<QString, int> m_finished;
    QMetaObject::Connection m_connection;
};
