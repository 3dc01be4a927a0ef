/*
 * Keeps one program at a time on a data root and carries a push payload to the one that has it.
 * The payload is checked first, then offered to a running program's inbox; only when nobody
 * answers is the lock tried, and while another program holds it the inbox and the lock are tried
 * in turn. Throughout, a status means this process is done, and an empty optional means it should
 * launch itself with the lock object left in the caller's pointer.
 */
#include "core/application/SingleProgram.h"

#include "core/base/DataRoot.h"
#include "core/base/DataRootLock.h"
#include "core/push/PushInbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {

// How long `vod --push` waits for a program that has the data root but is still
// starting (its inbox opens late in the launch).
constexpr int kStartingProgramWaitMs = 30000;
// The pause between two tries: at 100 ms, a wait of 30000 ms allows at most 300 rounds, fewer as
// each try takes time of its own.
constexpr int kRetryMs = 100;

// An owner whose process id is not known is named without a number.
QString ownerText(const DataRootLock &lock)
{
    return lock.ownerPid() > 0 ? QStringLiteral("another vod (process %1)").arg(lock.ownerPid())
                               : QStringLiteral("another vod");
}

// The payload to the program running on this data root: the exit status when it
// answered, nothing when none did.
std::optional<int> handOver(const QByteArray &bytes)
{
    QString note;
    // Only NoInstance leaves the result empty. A refusal gives 1, so a payload the running program
    // turned down does not start a launch here.
    switch (PushInbox::sendPayload(bytes, 3000, &note)) {
    case PushInbox::Delivery::Delivered:
        if (note.isEmpty())
            qInfo("--push: delivered");
        else
            qInfo("--push: delivered, but %s", qPrintable(note));
        return 0;
    case PushInbox::Delivery::Refused:
        if (note.isEmpty())
            qCritical("--push: the running program refused the payload");
        else
            qCritical("--push: the running program refused the payload: %s", qPrintable(note));
        return 1;
    case PushInbox::Delivery::NoInstance:
        break;
    }
    return std::nullopt;
}

// A program that has the data root but no inbox yet is starting: the payload waits
// for its inbox. Ends with the root taken when that program ends meanwhile.
std::optional<int> handOverWhenStarted(const QByteArray &bytes, std::unique_ptr<DataRootLock> *lock)
{
    qInfo("--push: the program using this data folder is still starting; waiting for it");
    const QDeadlineTimer deadline(kStartingProgramWaitMs);
    // Each round asks the inbox before the lock, which covers both ways the wait can end: the
    // other program finishes starting, or it quits. Any state but InUse ends the wait, a failed
    // lock included.
    while (!deadline.hasExpired()) {
        QThread::msleep(kRetryMs);
        if (const std::optional<int> status = handOver(bytes))
            return status;
        *lock = std::make_unique<DataRootLock>();
        if ((*lock)->state() != DataRootLock::State::InUse)
            return std::nullopt;
    }
    // Names the owner from the latest attempt, so the message fits whoever holds the folder at the
    // end of the wait.
    qCritical("--push: %s is using the data folder %s and did not take the payload",
              qPrintable(ownerText(**lock)), qPrintable(DataRoot::path()));
    return 1;
}

void warnUnlocked(const DataRootLock &lock)
{
    // A lock that failed does not stop the program; it runs on without one and says so.
    if (lock.state() == DataRootLock::State::Failed)
        qWarning("vod: running without the data folder's lock: %s", qPrintable(lock.errorString()));
}

} // namespace

// Writes the payload to launchPayload only when it returns nothing, so the caller must not read it
// after a status. The lock stays untouched if the file is bad or a running program answers at the
// first try.
std::optional<int> SingleProgram::deliverPush(int argc, char *argv[], const QString &file,
                                              QJsonObject *launchPayload,
                                              std::unique_ptr<DataRootLock> *lock)
{
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vod"));
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        qCritical("--push: cannot read %s", qPrintable(file));
        return 1;
    }
    // Reads one byte past the limit: a file that is too long shows up as over the limit without
    // being read whole, while one exactly at the limit still fits.
    const QByteArray bytes = input.read(PushInbox::kMaxPayloadBytes + 1);
    QString why;
    const std::optional<QJsonObject> payload = PushInbox::parsePayload(bytes, &why);
    if (!payload) {
        qCritical("--push: %s", qPrintable(why));
        return 1;
    }
    // Sends the file's bytes as they were read; the parsed object serves as the check above and as
    // this process's own launch payload.
    if (const std::optional<int> status = handOver(bytes))
        return status;
    *lock = std::make_unique<DataRootLock>();
    if ((*lock)->state() == DataRootLock::State::InUse) {
        if (const std::optional<int> status = handOverWhenStarted(bytes, lock))
            return status;
    }
    warnUnlocked(**lock);
    *launchPayload = *payload;
    return std::nullopt;
}

bool SingleProgram::takeDataRoot(std::unique_ptr<DataRootLock> *lock)
{
    *lock = std::make_unique<DataRootLock>();
    // Only a lock held by another program stops the launch. The attempt stays in the caller's
    // pointer even then, as the message needs its owner.
    if ((*lock)->state() == DataRootLock::State::InUse) {
        qCritical("vod: %s is using the data folder %s, and only one may use it at a time. "
                  "Quit that one first, or set VOD_HOME to another folder.",
                  qPrintable(ownerText(**lock)), qPrintable(DataRoot::path()));
        return false;
    }
    warnUnlocked(**lock);
    return true;
}
