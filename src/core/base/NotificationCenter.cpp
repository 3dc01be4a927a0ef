#include "core/base/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::unlink(const Place &place)
{
    place.entry->removed = true;
    const auto list = m_byName.find(place.entry->name);
    if (list == m_byName.end())
        return;
    list->erase(place.inName);
    if (list->empty())
        m_byName.erase(list);
    --m_count;
}

// Registrations of destroyed observers go in one sweep once their number has
// doubled since the last: each add pays a constant share of it.
void NotificationCenter::dropDeadObservers()
{
    if (m_count < 64 || m_count < 2 * m_countAtLastSweep)
        return;
    for (auto it = m_byObserver.begin(); it != m_byObserver.end();) {
        std::vector<Place> &places = it.value();
        std::erase_if(places, [this](const Place &place) {
            if (!place.entry->observer.isNull())
                return false;
            unlink(place);
            return true;
        });
        it = places.empty() ? m_byObserver.erase(it) : std::next(it);
    }
    m_countAtLastSweep = m_count;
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
    dropDeadObservers();
    std::vector<Place> &places = m_byObserver[observer];
    // A new object at the address of a destroyed one does not inherit its entries.
    std::erase_if(places, [this](const Place &place) {
        if (!place.entry->observer.isNull())
            return false;
        unlink(place);
        return true;
    });
    EntryList &list = m_byName[name];
    list.push_back(entry);
    places.push_back(Place { std::move(entry), std::prev(list.end()) });
    ++m_count;
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_byObserver.find(observer);
    if (found == m_byObserver.end())
        return;
    std::vector<Place> &places = found.value();
    std::erase_if(places, [&](const Place &place) {
        if (!name.isEmpty() && place.entry->name != name)
            return false;
        unlink(place);
        return true;
    });
    if (places.empty())
        m_byObserver.erase(found);
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    std::vector<std::shared_ptr<Entry>> targets;
    {
        QMutexLocker lock(&m_mutex);
        const auto list = m_byName.constFind(name);
        if (list != m_byName.cend())
            targets.assign(list->cbegin(), list->cend());
    }
    for (const auto &entry : targets) {
        // Checked again for each call: an earlier handler may have removed or
        // destroyed a later observer.
        if (entry->removed || entry->observer.isNull())
            continue;
        entry->handler(object);
    }
}
