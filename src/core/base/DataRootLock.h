#pragma once

#include <QString>

// One program per data root: two writing one store and one download file corrupt
// both. The lock is an flock on a file in the root, which the system lets go of when
// the process ends, however it ends, so a root left by a killed program is taken by
// the next one; it holds across paths that lead to the same folder. Taken before
// anything under the root is opened and kept for as long as the object lives.
class DataRootLock
{
public:
    enum class State {
        Held, // this process has the root
        InUse, // another process has it
        Failed // no lock could be made (see errorString)
    };

    // Tries once, without waiting.
    DataRootLock();
    ~DataRootLock();
    DataRootLock(const DataRootLock &) = delete;
    DataRootLock &operator=(const DataRootLock &) = delete;

    State state() const { return m_state; }
    bool isHeld() const { return m_state == State::Held; }
    // The process that has the root, as it wrote itself in (0 when not known).
    qint64 ownerPid() const { return m_ownerPid; }
    const QString &errorString() const { return m_error; }

    static QString filePath();

private:
    int m_fd = -1;
    State m_state = State::Failed;
    qint64 m_ownerPid = 0;
    QString m_error;
};
