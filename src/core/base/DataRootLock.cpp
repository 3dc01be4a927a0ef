#include "core/base/DataRootLock.h"

#include "core/base/DataRoot.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

qint64 readOwner(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? QByteArray(text, int(n)).trimmed().toLongLong() : 0;
}

} // namespace

DataRootLock::DataRootLock()
{
    const QByteArray path = QFile::encodeName(filePath());
    // Close-on-exec: a program this one starts must not keep the root after it ends.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = QStringLiteral("cannot open %1: %2")
                      .arg(filePath(), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            m_state = State::InUse;
            m_ownerPid = readOwner(m_fd);
        } else {
            m_error = QStringLiteral("cannot lock %1: %2")
                          .arg(filePath(), QString::fromLocal8Bit(std::strerror(error)));
        }
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_state = State::Held;
    // Only for the message another program shows: the lock is the flock, not this.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written
            = ::pwrite(m_fd, pid.constData(), size_t(pid.size()), 0);
    }
}

DataRootLock::~DataRootLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // the flock goes with the last descriptor
}

QString DataRootLock::filePath()
{
    return DataRoot::path() + QStringLiteral("/vod.lock");
}
