/*
 * Runs a named thread with an object living on it, and lists the live ones so that a single post
 * routine can stop and join them while the application object is being destroyed.
 */
#include "core/player/WorkerThread.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>

namespace {

QMutex g_liveMutex;
QList<WorkerThread *> g_live;
bool g_haltAtExit = false;

void haltAll()
{
    QMutexLocker lock(&g_liveMutex);
    for (WorkerThread *thread : std::as_const(g_live))
        thread->halt();
    g_haltAtExit = false;
}

} // namespace

WorkerThread::WorkerThread(const QString &name)
{
    m_thread.setObjectName(name);
    m_host.moveToThread(&m_thread);
    m_thread.start();
    QMutexLocker lock(&g_liveMutex);
    g_live.append(this);
    // Registered once for all threads; haltAll() clears the flag, so a thread made after it
    // registers the routine again.
    if (!std::exchange(g_haltAtExit, true))
        qAddPostRoutine(haltAll);
}

WorkerThread::~WorkerThread()
{
    halt();
    QMutexLocker lock(&g_liveMutex);
    g_live.removeOne(this);
}

void WorkerThread::halt()
{
    // Harmless on a thread that has already ended, so the destructor may follow haltAll().
    m_thread.quit();
    m_thread.wait();
}
