/*
 * Puts a static function into Qt's process-wide message hook and finds the live capture through an
 * atomic pointer, since the hook carries no object of its own. Messages can come from several
 * threads, so one mutex guards the two parallel lists for writer and readers alike.
 */
#include "LogCapture.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<LogCapture *> g_active { nullptr };

} // namespace

LogCapture::LogCapture(Forward forward)
    : m_forward(forward)
{
    Q_ASSERT(!g_active.load());
    g_active.store(this);
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    // The hook goes back first, so later messages no longer look for this capture.
    qInstallMessageHandler(m_previous);
    g_active.store(nullptr);
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogCapture *capture = g_active.load();
    if (!capture)
        return;
    {
        QMutexLocker lock(&capture->m_mutex);
        capture->m_lines << message;
        capture->m_categories << QString::fromLatin1(context.category ? context.category
                                                                      : "default");
    }
    // Forwarded after the lock is released: a previous handler that reads this capture would
    // otherwise deadlock.
    if (capture->m_forward == Forward::Yes && type != QtDebugMsg && capture->m_previous)
        capture->m_previous(type, context, message);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList LogCapture::linesWithCategory() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        out << m_categories.at(i) + QLatin1Char(' ') + m_lines.at(i);
    return out;
}

bool LogCapture::contains(const QString &text) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [&text](const QString &line) { return line.contains(text); });
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    // linesWithCategory() pairs the lists by index, so both are emptied under one lock.
    m_lines.clear();
    m_categories.clear();
}
