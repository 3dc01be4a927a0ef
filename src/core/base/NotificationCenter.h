#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Named in-app events. Posting is synchronous: every observer's handler runs on
// the posting thread before post() returns. An observer that has been destroyed,
// or that removed itself, is never called.
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariant &object)>;

    static NotificationCenter &defaultCenter();

    // Adds a registration; registering twice delivers twice.
    void addObserver(QObject *observer, const QString &name, Handler handler);
    // Removes the observer's registrations for one name, or for every name.
    void removeObserver(QObject *observer, const QString &name = {});
    void post(const QString &name, const QVariant &object = {});

private:
    struct Entry
    {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
        std::atomic<bool> removed { false };
    };
    QMutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
};
