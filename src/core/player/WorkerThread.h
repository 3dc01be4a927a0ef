#pragma once

#include <QObject>
#include <QThread>

#include <utility>

// A named thread of the player's that runs until the application's objects go (not
// until static destruction), with a context object for calls onto it.
class WorkerThread
{
public:
    explicit WorkerThread(const QString &name);
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    QThread *thread() { return &m_thread; }
    QObject *host() { return &m_host; }

    // Runs the function on the thread and waits for it.
    template<typename Function> void run(Function &&function)
    {
        if (!m_thread.isRunning() || QThread::currentThread() == &m_thread)
            function();
        else
            QMetaObject::invokeMethod(&m_host, std::forward<Function>(function),
                                      Qt::BlockingQueuedConnection);
    }

    void halt();

private:
    QThread m_thread;
    QObject m_host;
};
