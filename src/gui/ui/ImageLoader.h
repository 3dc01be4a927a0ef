#pragma once

#include "core/net/NetworkPolicy.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

#include <functional>

// Pictures by address for cells and views: a bounded memory cache of decoded
// images, an HTTP disk cache under the data root's Caches, decoding off the GUI
// thread, and one request per address however many views wait for it. Addresses go
// through the network policy (http and https only); of local paths only the app's
// own screenshots (Documents/<film id>.jpg) are read. Callbacks run on the GUI
// thread and only while their context object lives.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const QImage &image)>;

    static constexpr qint64 kDefaultMemoryBytes = 48ll * 1024 * 1024;
    static constexpr qint64 kDiskBytes = 100ll * 1024 * 1024;
    // Posters are never shown larger than this; bigger pictures are scaled on decode.
    static constexpr int kMaxDecodedSide = 800;

    static ImageLoader &sharedInstance();

    // The decoded image when it is in memory, else a null image.
    QImage cachedImage(const QString &address) const;
    // Calls done with the image once it is loaded (at once when cached); a failed
    // load calls it with a null image. An empty or unusable address fails at once.
    void load(const QString &address, QObject *context, Done done);
    // Starts a load nobody waits for yet; a view asks again when it repaints.
    void prefetch(const QString &address);
    bool isLoading(const QString &address) const { return m_waiting.contains(address); }
    // Forgets one picture in memory and on disk (a local screenshot that was rewritten).
    void removeImage(const QString &address);

    qint64 memoryLimit() const { return m_memory.maxCost(); }
    void setMemoryLimit(qint64 bytes) { m_memory.setMaxCost(bytes); }
    qint64 memoryUsed() const { return m_memory.totalCost(); }
    int requestsStarted() const { return m_requestsStarted; }
    void clearMemory() { m_memory.clear(); }

    // Why the last network load failed (None after a success).
    NetworkPolicy::Failure lastFailure() const { return m_lastFailure; }
    // Whether a local path is one of the app's screenshots, the only files read.
    static bool isOwnScreenshot(const QString &path);

    // The pictures' disk cache (Caches/images).
    QAbstractNetworkCache *diskCache() { return network()->cache(); }

    // The picture shown while a poster loads or when it failed.
    static QImage placeholder(const QSize &size);

private:
    explicit ImageLoader(QObject *parent = nullptr);
    void fetch(const QString &address, QNetworkRequest::CacheLoadControl control);
    void finish(const QString &address, const QImage &image);
    void decode(const QString &address, const QByteArray &bytes, const QString &file);
    NetworkPolicy *network();

    struct Waiter
    {
        QPointer<QObject> context;
        bool hasContext = false;
        Done done;
    };
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
    NetworkPolicy *m_network = nullptr;
    NetworkPolicy::Failure m_lastFailure = NetworkPolicy::Failure::None;
    int m_requestsStarted = 0;
};
