/*
 * Builds a crash report's path and text ahead of time, so that the signal handler has only to add
 * the signal's line and write. start() and setUser() both go through prepare(), which fills the
 * static buffers that onFatalSignal() reads; it also makes the folder, which the handler could not
 * do. The handler then puts the default action back and raises the signal again.
 */
#include "core/application/CrashReporter.h"

#include "core/base/DataRoot.h"
#include "core/base/Logging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Everything the handler touches is prepared beforehand: it may only call
// async-signal-safe functions.
char g_path[4096];
char g_body[512];
// Kept beside the text because g_body is not null-terminated; the handler writes exactly this many
// bytes.
size_t g_bodyLength = 0;
char g_altStack[64 * 1024];

const int kSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Stands in for snprintf, which a signal handler may not call. The digits come out last first, so
// 15 is stored as 5, 1 and copied backwards; a negative value is written as 0. Returns the new end
// of the text, and cuts the number short rather than pass the buffer's size.
size_t appendNumber(char *out, size_t at, size_t size, int value)
{
    char digits[16];
    int n = 0;
    unsigned v = value < 0 ? 0u : unsigned(value);
    // The body runs before the test, so that 0 still gives one digit.
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < int(sizeof digits));
    while (n > 0 && at + 1 < size)
        out[at++] = digits[--n];
    return at;
}

size_t appendText(char *out, size_t at, size_t size, const char *text)
{
    while (*text && at + 1 < size)
        out[at++] = *text++;
    return at;
}

void onFatalSignal(int sig)
{
    char head[64];
    size_t n = appendText(head, 0, sizeof head, "signal ");
    n = appendNumber(head, n, sizeof head, sig);
    n = appendText(head, n, sizeof head, " (");
    n = appendText(head, n, sizeof head, signalName(sig));
    n = appendText(head, n, sizeof head, ")\n");
    // The mode lets only the user read the report. When the file cannot be opened the report is
    // dropped and the process still goes on to die.
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, head, n);
        ignored = ::write(fd, g_body, g_bodyLength);
        (void)ignored;
        ::close(fd);
    }
    // Die of the same signal, with the default action.
    struct sigaction fallback;
    // With the default action back, the parent process sees a death by this signal and not an
    // ordinary exit status.
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);
}

} // namespace

CrashReporter &CrashReporter::sharedInstance()
{
    static CrashReporter instance;
    return instance;
}

QString CrashReporter::reportsPath()
{
    return DataRoot::path() + QStringLiteral("/CrashReports");
}

void CrashReporter::setUser(const QString &name, const QString &identifier)
{
    Q_UNUSED(name)
    m_userId = identifier;
    // Before start() the id is only remembered, as start() prepares the text itself.
    if (m_started)
        prepare();
}

void CrashReporter::prepare()
{
    QDir().mkpath(reportsPath());
    // The time is that of the last preparation, not of the crash; the process id keeps programs
    // started in the same second apart.
    m_file = reportsPath()
        + QStringLiteral("/crash-%1-%2.txt")
              .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
              .arg(QCoreApplication::applicationPid());
    const QByteArray path = QFile::encodeName(m_file);
    const QByteArray body = QStringLiteral("build %1 (%2)\nuser_id %3\n")
                                .arg(QStringLiteral(VOD_SHORT_VERSION))
                                .arg(VOD_BUILD_INDEX)
                                .arg(m_userId.isEmpty() ? QStringLiteral("-") : m_userId)
                                .toUtf8();
    // The handler reads these; keep them whole by blocking the signals meanwhile.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    qstrncpy(g_path, path.constData(), sizeof g_path);
    // A body of 600 bytes is cut to the buffer's 512, and the copy below uses the cut length.
    g_bodyLength = size_t(qMin<qsizetype>(body.size(), qsizetype(sizeof g_body)));
    std::memcpy(g_body, body.constData(), g_bodyLength);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void CrashReporter::start()
{
    // Comes before the handlers are installed, so that they never find empty buffers, and before
    // the started check, so that a repeated call refreshes them.
    prepare();
    if (m_started)
        return;
    m_started = true;

    stack_t stack;
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr); // a stack overflow still gets its report

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK moves the handler to the alternate stack set above. SA_RESETHAND drops the
    // handler on entry, so a second fault of the same kind inside it ends the process instead of
    // entering it again.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
    qCInfo(lcServices).noquote() << "crash reports go to" << reportsPath();
}
