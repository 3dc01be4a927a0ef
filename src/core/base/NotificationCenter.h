#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <list>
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
    using EntryList = std::list<std::shared_ptr<Entry>>;
    struct Place
    {
        std::shared_ptr<Entry> entry;
        EntryList::iterator inName; // its place in m_byName[entry->name]
    };
    void unlink(const Place &place);
    void dropDeadObservers();

    QMutex m_mutex;
    // Registrations by name, in the order they were made (the delivery order), and
    // by observer: adding and removing cost the same at any number of observers.
    QHash<QString, EntryList> m_byName;
    QHash<QObject *, std::vector<Place>> m_byObserver;
    qsizetype m_count = 0;
    qsizetype m_countAtLastSweep = 0;
};
