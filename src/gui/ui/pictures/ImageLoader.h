#pragma once

#include "gui/ui/pictures/ImageFetch.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

class QAbstractNetworkCache;
class QNetworkAccessManager;
class QThreadPool;

// Pictures by address for cells and views: a bounded memory cache of decoded
// images, an HTTP disk cache under the data root's Caches, decoding off the GUI
// thread (a picture declaring more than kMaxPixels is refused unread, as a failure),
// and one request per address however many views wait for it. Network
// addresses go through the installed ImageFetch (the app's network rules: http and
// https only); of local paths only the app's own screenshots (Documents/<id>.jpg) are
// read. Callbacks run on the GUI thread and only while their context object lives. A
// failed address is not asked again at once: it waits out a back-off (doubling up to
// kMaxRetryMs), or until the network comes back or retryFailed() (a pull to refresh).
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const QImage &image)>;

    static constexpr qint64 kDefaultMemoryBytes = 48ll * 1024 * 1024;
    static constexpr qint64 kDiskBytes = 100ll * 1024 * 1024;
    // Posters are never shown larger than kMaxDecodedSide. A picture up to
    // kMaxWholeSide is decoded as it is: scaling it on decode costs more than its
    // extra pixels, and it is scaled to its box all the same. A bigger one is scaled
    // to kMaxDecodedSide on decode.
    static constexpr int kMaxDecodedSide = 800;
    static constexpr int kMaxWholeSide = 1200;
    // A picture whose header declares more pixels than this is refused before it is
    // decoded, as a failure: a file of a few hundred KiB may declare gigabytes.
    static constexpr qint64 kMaxPixels = 4096ll * 4096;
    // A failed address is asked again after this, twice as long after each further
    // failure, up to the most.
    static constexpr int kFirstRetryMs = 30 * 1000;
    static constexpr int kMaxRetryMs = 10 * 60 * 1000;

    static ImageLoader &sharedInstance();
    // Loads the decoders' plug-ins, on any thread, so that the first picture's
    // decode does not wait for them.
    static void loadDecodersAhead();

    // The decoded image when it is in memory, else a null image.
    QImage cachedImage(const QString &address) const;
    // The picture for a box of that many device pixels, scaled once to cover it (never
    // enlarged), when it is in memory; else a null image, and load() brings it. Once
    // scaled, the full decode is let go when the screen has settled: a view that shows
    // it larger later loads it again.
    QImage cachedImage(const QString &address, const QSize &shown);
    // Calls done with the image once it is loaded (at once when cached); a failed
    // load calls it with a null image. An empty or unusable address fails at once.
    // While a failed address waits out its back-off, load neither asks again nor
    // calls back: done waits for the next attempt and is called when that brings the
    // picture (one waiter per context and address; a view's later ask replaces its own).
    void load(const QString &address, QObject *context, Done done);
    // Starts a load nobody waits for yet; a view asks again when it repaints. With
    // forFirstPaint, a picture of at most kMaxWholeSide a side is decoded on the GUI
    // thread as soon as it arrives, ahead of a paint that is about to show it.
    void prefetch(const QString &address, bool forFirstPaint = false);
    bool isLoading(const QString &address) const { return m_waiting.contains(address); }
    // Whether no picture is being fetched or decoded.
    bool isIdle() const { return m_waiting.isEmpty(); }
    // Forgets one picture in memory and on disk (a local screenshot that was rewritten).
    void removeImage(const QString &address);
    // Forgets every failure and asks again at once for those still awaited (a pull
    // to refresh).
    void retryFailed();
    // Whether the address failed and waits out its back-off.
    bool isBackingOff(const QString &address) const;

    qint64 memoryLimit() const { return m_memory.maxCost(); }
    // The decoded pictures; those scaled to their boxes have half as much again.
    void setMemoryLimit(qint64 bytes)
    {
        m_memory.setMaxCost(bytes);
        m_shown.setMaxCost(bytes / 2);
    }
    qint64 memoryUsed() const { return m_memory.totalCost() + m_shown.totalCost(); }
    int requestsStarted() const { return m_requestsStarted; }
    // Pictures refused for the pixels their header declares.
    int picturesRefused() const { return m_picturesRefused; }
    // How often a view got a picture for its box: the pictures drawn.
    int picturesHandedOut() const { return m_picturesHandedOut; }
    void clearMemory()
    {
        m_memory.clear();
        m_shown.clear();
    }

    // Whether a local path is one of the app's screenshots, the only files read.
    static bool isOwnScreenshot(const QString &path);

    // The pictures' disk cache (Caches/images); null while no fetch is installed.
    QAbstractNetworkCache *diskCache();
    // Where pictures are decoded: a pool of its own, at most half the cores, at low
    // priority, so that decodes never take the GUI thread's core nor wait for other work.
    QThreadPool *decodePool() const { return m_decoders; }

    // The picture shown while a poster loads or when it failed.
    static QImage placeholder(const QSize &size);

private:
    explicit ImageLoader(QObject *parent = nullptr);
    void fetch(const QString &address, QNetworkRequest::CacheLoadControl control);
    void start(const QString &address);
    void finish(const QString &address, const QImage &image, bool unreachable = false);
    void remember(const QString &address, bool unreachable);
    void retryDue();
    void armRetry(qint64 dueMs);
    void networkReturned();
    void watchNetwork();
    void decode(const QString &address, const QByteArray &bytes, const QString &file);
    bool decodeNow(const QString &address, const QByteArray &bytes);
    void decoded(const QString &address, const QImage &image, const QSize &refused);
    // The fetch's manager with the disk cache; null while none is installed.
    QNetworkAccessManager *network();

    struct Waiter
    {
        QPointer<QObject> context;
        bool hasContext = false;
        Done done;
        // Already told of a failure: a further failure does not call it again.
        bool told = false;
    };
    struct Failed
    {
        qint64 dueMs = 0;
        int failures = 0;
        bool unreachable = false;
    };
    QCache<QString, QImage> m_memory;
    // Pictures scaled to the boxes they are shown in, by address and box.
    QCache<QString, QImage> m_shown;
    // Full decodes scaled since the screen last settled.
    QSet<QString> m_scaledFrom;
    QHash<QString, QList<Waiter>> m_waiting;
    // Addresses decoded on the GUI thread when they arrive.
    QSet<QString> m_decodeOnArrival;
    QHash<QString, Failed> m_failed;
    // Waiters of failed addresses, for their next attempt.
    QHash<QString, QList<Waiter>> m_parked;
    bool m_anyUnreachable = false;
    qint64 m_retryArmedMs = -1;
    QNetworkAccessManager *m_network = nullptr;
    int m_requestsStarted = 0;
    int m_picturesRefused = 0;
    QThreadPool *m_decoders = nullptr;
    int m_picturesHandedOut = 0;
    // Started when the last picture asked for is in, or one was scaled: once it runs out
    // the full decodes that were scaled go, and what decoding let go of goes back to
    // the system.
    QTimer *m_settled = nullptr;
};
