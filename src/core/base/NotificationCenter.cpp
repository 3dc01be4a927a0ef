#include "core/base/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    if (!observer || !handler)
        return;
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->name = name;
    entry->handler = std::move(handler);
    QMutexLocker lock(&m_mutex);
    // Drop registrations of observers that are gone.
    std::erase_if(m_entries,
                  [](const auto &e) { return e->removed.load() || e->observer.isNull(); });
    m_entries.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    for (auto &entry : m_entries) {
        if (entry->observer == observer && (name.isEmpty() || entry->name == name))
            entry->removed = true;
    }
    std::erase_if(m_entries, [](const auto &e) { return e->removed.load(); });
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    std::vector<std::shared_ptr<Entry>> targets;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &entry : m_entries) {
            if (entry->name == name)
                targets.push_back(entry);
        }
    }
    for (const auto &entry : targets) {
        // Checked again for each call: an earlier handler may have removed or
        // destroyed a later observer.
        if (entry->removed || entry->observer.isNull())
            continue;
        entry->handler(object);
    }
}
