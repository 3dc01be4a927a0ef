#include "gui/ui/pictures/ImageLoader.h"

#include "gui/ui/style/JXColor.h"

#include "core/base/Clock.h"
#include "core/base/DataRoot.h"
#include "core/base/DownloadPath.h"
#include "core/base/HeapRelease.h"
#include "core/base/Logging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Bounds on what failures keep: views waiting per address, addresses remembered.
constexpr int kMaxParked = 16;
constexpr int kMaxFailed = 4096;
// Quiet this long after the last picture came in, the freed memory goes back.
constexpr int kSettledMs = 1000;

// Placeholders by size; cells of a grid share one size.
QHash<quint64, QImage> &placeholders()
{
    static QHash<quint64, QImage> made;
    return made;
}

// Decodes yield to the GUI thread: Qt's thread priorities change nothing for
// ordinary threads on Linux, where a thread's nice value does.
constexpr int kDecodeNice = 10;

void lowerThisThread()
{
#ifdef Q_OS_LINUX
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const auto thread = static_cast<id_t>(gettid());
    setpriority(PRIO_PROCESS, thread, qMax(kDecodeNice, getpriority(PRIO_PROCESS, thread)));
#endif
}

struct Decoded
{
    QImage image;
    // The size the header declared, when the picture was refused for it.
    QSize refused;
};

Decoded decodeImage(const QByteArray &bytes, const QString &file)
{
    QBuffer buffer;
    QImageReader reader;
    if (file.isEmpty()) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    } else {
        reader.setFileName(file);
    }
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > ImageLoader::kMaxPixels)
        return { {}, size };
    const int side = ImageLoader::kMaxDecodedSide;
    const int whole = ImageLoader::kMaxWholeSide;
    if (size.isValid() && (size.width() > whole || size.height() > whole))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied
        && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    return { image, {} };
}

} // namespace

void ImageLoader::loadDecodersAhead()
{
    // PNG is built in; banners and covers are JPEG, from a plug-in, which a reader
    // asked for that format loads (nothing is read).
    QBuffer none;
    none.open(QIODevice::ReadOnly);
    QImageReader(&none, "jpeg").canRead();
}

bool ImageLoader::isOwnScreenshot(const QString &path)
{
    // Documents/<id>.jpg, written by the player; nothing else on disk is read,
    // whatever a poster, banner or category field names.
    const QFileInfo file(path);
    if (!file.isAbsolute() || file.isSymLink() || file.suffix() != QLatin1String("jpg")
        || !DownloadPath::isSafeFileId(file.completeBaseName()))
        return false;
    return QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(DataRoot::documentsPath());
}

ImageLoader &ImageLoader::sharedInstance()
{
    static ImageLoader *instance = new ImageLoader;
    return *instance;
}

ImageLoader::ImageLoader(QObject *parent)
    : QObject(parent)
{
    m_memory.setMaxCost(kDefaultMemoryBytes);
    m_shown.setMaxCost(kDefaultMemoryBytes / 2);
    m_decoders = new QThreadPool(this);
    m_decoders->setMaxThreadCount(qMax(1, QThread::idealThreadCount() / 2));
    m_decoders->setThreadPriority(QThread::LowPriority);
    // The loader outlives the application: its decodes end before the application does,
    // as those of the global pool do.
    qAddPostRoutine([] {
        sharedInstance().m_decoders->clear();
        sharedInstance().m_decoders->waitForDone();
    });
    // A backstop for a header the size check could not read: no decode allocates more
    // than the largest picture let through, at 16 bits a channel.
    QImageReader::setAllocationLimit(int(kMaxPixels * 8 / (1024ll * 1024)));
    m_settled = new QTimer(this);
    m_settled->setSingleShot(true);
    m_settled->setInterval(kSettledMs);
    connect(m_settled, &QTimer::timeout, this, [this] {
        for (const QString &address : std::as_const(m_scaledFrom))
            m_memory.remove(address);
        m_scaledFrom.clear();
        // Drawn again in a moment when a box still waits for its picture.
        placeholders().clear();
        HeapRelease::trim();
    });
}

QNetworkAccessManager *ImageLoader::network()
{
    if (!m_network) {
        ImageFetch *fetch = ImageFetch::installed();
        if (!fetch)
            return nullptr;
        m_network = fetch->createManager(this);
        auto *disk = new QNetworkDiskCache(m_network);
        const QString folder = DataRoot::cachesPath() + QStringLiteral("/images");
        QDir().mkpath(folder);
        disk->setCacheDirectory(folder);
        disk->setMaximumCacheSize(kDiskBytes);
        m_network->setCache(disk);
    }
    return m_network;
}

QAbstractNetworkCache *ImageLoader::diskCache()
{
    QNetworkAccessManager *manager = network();
    return manager ? manager->cache() : nullptr;
}

QImage ImageLoader::cachedImage(const QString &address) const
{
    if (const QImage *image = m_memory.object(address))
        return *image;
    return {};
}

QImage ImageLoader::cachedImage(const QString &address, const QSize &shown)
{
    const QString key = address + QLatin1Char('\n') + QString::number(shown.width())
        + QLatin1Char('x') + QString::number(shown.height());
    if (const QImage *image = m_shown.object(key)) {
        ++m_picturesHandedOut;
        return *image;
    }
    const QImage *full = m_memory.object(address);
    if (!full)
        return {};
    ++m_picturesHandedOut;
    if (shown.isEmpty())
        return *full;
    const QSize size = full->size().scaled(shown, Qt::KeepAspectRatioByExpanding);
    if (size.width() >= full->width() || size.height() >= full->height())
        return *full;
    // A banner decoded 800 wide and shown 375 wide holds five times the pixels it shows.
    QImage scaled = full->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_shown.insert(key, new QImage(scaled), qMax<qsizetype>(1, scaled.sizeInBytes()));
    // The full decode goes once the screen has settled: while it lays out, its boxes
    // change size and scale it again.
    m_scaledFrom.insert(address);
    m_settled->start();
    return scaled;
}

void ImageLoader::prefetch(const QString &address, bool forFirstPaint)
{
    if (forFirstPaint && !address.isEmpty() && !m_memory.contains(address)
        && !m_waiting.contains(address) && !isBackingOff(address))
        m_decodeOnArrival.insert(address);
    load(address, nullptr, {});
}

void ImageLoader::load(const QString &address, QObject *context, Done done)
{
    if (const QImage *image = m_memory.object(address)) {
        if (done)
            done(*image);
        return;
    }
    if (!m_waiting.contains(address) && isBackingOff(address)) {
        // The view shows its placeholder already; it hears of the next attempt only
        // when that brings the picture, so a failure costs no repaint and no ask.
        if (done) {
            QList<Waiter> &parked = m_parked[address];
            parked.removeIf([context](const Waiter &waiter) {
                return waiter.hasContext && (!waiter.context || waiter.context == context);
            });
            if (parked.size() >= kMaxParked)
                parked.removeFirst();
            parked.append({ context, context != nullptr, std::move(done), true });
        }
        return;
    }
    const bool first = !m_waiting.contains(address);
    if (done)
        m_waiting[address].append({ context, context != nullptr, std::move(done) });
    else if (first)
        m_waiting.insert(address, {});
    if (first)
        start(address);
}

void ImageLoader::start(const QString &address)
{
    if (address.isEmpty()) {
        finish(address, {});
        return;
    }
    ++m_requestsStarted;
    if (!address.contains(QLatin1Char(':')) || QDir::isAbsolutePath(address)) {
        if (!isOwnScreenshot(address)) {
            qCWarning(lcApi).noquote()
                << "refused a local picture outside the screenshots:" << address.left(120);
            finish(address, {});
            return;
        }
        decode(address, {}, address);
        return;
    }
    fetch(address, QNetworkRequest::PreferCache);
}

bool ImageLoader::isBackingOff(const QString &address) const
{
    const auto failed = m_failed.constFind(address);
    return failed != m_failed.cend() && failed->dueMs > Clock::shared().nowMs();
}

void ImageLoader::fetch(const QString &address, QNetworkRequest::CacheLoadControl control)
{
    ImageFetch *source = ImageFetch::installed();
    if (!source || !network()) {
        static bool told = false;
        if (!told)
            qCWarning(lcApi) << "no picture fetch installed: network pictures fail";
        told = true;
        finish(address, {});
        return;
    }
    // The fetch's rules refuse any other scheme than http(s).
    QNetworkRequest request = source->request(QUrl(address));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, control);
    QNetworkReply *reply = network()->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, control] {
        reply->deleteLater();
        ImageFetch *installed = ImageFetch::installed();
        const ImageFetch::Failure failure
            = installed ? installed->failureOf(reply) : ImageFetch::Failure::Other;
        // Offline, a stored picture of any age beats none: ask the disk cache alone.
        const bool unreachable = failure == ImageFetch::Failure::Unreachable;
        if (unreachable && control != QNetworkRequest::AlwaysCache && network()->cache()) {
            fetch(address, QNetworkRequest::AlwaysCache);
            return;
        }
        if (failure != ImageFetch::Failure::None) {
            // A cache-only ask runs only when the network could not be reached.
            finish(address, {}, unreachable || control == QNetworkRequest::AlwaysCache);
            return;
        }
        // An answer from the network while pictures wait for it: it is back.
        if (m_anyUnreachable
            && !reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool())
            networkReturned();
        const QByteArray bytes = reply->readAll();
        if (!m_decodeOnArrival.remove(address) || !decodeNow(address, bytes))
            decode(address, bytes, {});
    });
}

void ImageLoader::decode(const QString &address, const QByteArray &bytes, const QString &file)
{
    QPointer<ImageLoader> self(this);
    m_decoders->start([self, address, bytes, file] {
        lowerThisThread();
        const Decoded decoded = decodeImage(bytes, file);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, address, decoded] {
                if (self)
                    self->decoded(address, decoded.image, decoded.refused);
            },
            Qt::QueuedConnection);
    });
}

bool ImageLoader::decodeNow(const QString &address, const QByteArray &bytes)
{
    // A picture the header says is large still goes to the decoders: only a small one
    // is worth the GUI thread's few milliseconds.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxWholeSide || size.height() > kMaxWholeSide)
        return false;
    const Decoded picture = decodeImage(bytes, {});
    decoded(address, picture.image, picture.refused);
    return true;
}

void ImageLoader::decoded(const QString &address, const QImage &image, const QSize &refused)
{
    if (refused.isValid()) {
        ++m_picturesRefused;
        qCWarning(lcApi).noquote().nospace()
            << "refused a picture of " << refused.width() << "x" << refused.height()
            << " pixels: " << address.left(120);
    }
    finish(address, image);
}

void ImageLoader::finish(const QString &address, const QImage &image, bool unreachable)
{
    m_decodeOnArrival.remove(address);
    QList<Waiter> waiters = m_waiting.take(address);
    if (!image.isNull()) {
        m_memory.insert(address, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
        m_failed.remove(address);
        waiters += m_parked.take(address);
    } else if (!address.isEmpty()) {
        remember(address, unreachable);
        // Views told of a failure before wait quietly for the next attempt.
        QList<Waiter> again = m_parked.take(address);
        QList<Waiter> tell;
        for (Waiter &waiter : waiters) {
            if (!waiter.told)
                tell.append(std::move(waiter));
            else if (!waiter.hasContext || waiter.context)
                again.append(std::move(waiter));
        }
        waiters = std::move(tell);
        if (!again.isEmpty())
            m_parked.insert(address, again);
    }
    for (const Waiter &waiter : std::as_const(waiters)) {
        if (waiter.hasContext && !waiter.context)
            continue;
        if (waiter.done)
            waiter.done(image);
    }
    // A screen's pictures come in a burst; each decode reads the whole file and the
    // full picture, and most of that is let go once the views have scaled it.
    if (m_waiting.isEmpty())
        m_settled->start();
}

void ImageLoader::remember(const QString &address, bool unreachable)
{
    if (m_failed.size() >= kMaxFailed && !m_failed.contains(address))
        m_failed.clear();
    Failed &failed = m_failed[address];
    failed.failures = qMin(failed.failures + 1, 16);
    failed.unreachable = unreachable;
    const qint64 wait = qMin<qint64>(qint64(kFirstRetryMs) << (failed.failures - 1), kMaxRetryMs);
    failed.dueMs = Clock::shared().nowMs() + wait;
    if (unreachable) {
        m_anyUnreachable = true;
        watchNetwork();
    }
    armRetry(failed.dueMs);
}

void ImageLoader::armRetry(qint64 dueMs)
{
    // One timer for the earliest due attempt; a timer of a clock since replaced is
    // not waited for.
    const qint64 now = Clock::shared().nowMs();
    if (m_retryArmedMs > now && m_retryArmedMs <= dueMs)
        return;
    m_retryArmedMs = dueMs;
    Clock::shared().singleShot(int(qMax<qint64>(0, dueMs - now)), this, [this] { retryDue(); });
}

void ImageLoader::retryDue()
{
    m_retryArmedMs = -1;
    const qint64 now = Clock::shared().nowMs();
    qint64 next = -1;
    // Only addresses a view still waits for are asked again; the others wait for
    // their next paint.
    const QStringList addresses = m_parked.keys();
    for (const QString &address : addresses) {
        const auto failed = m_failed.constFind(address);
        if (failed != m_failed.cend() && failed->dueMs > now) {
            next = next < 0 ? failed->dueMs : qMin(next, failed->dueMs);
            continue;
        }
        QList<Waiter> parked = m_parked.take(address);
        parked.removeIf([](const Waiter &waiter) { return waiter.hasContext && !waiter.context; });
        if (parked.isEmpty())
            continue;
        const bool first = !m_waiting.contains(address);
        m_waiting[address] += parked;
        if (first)
            start(address);
    }
    if (next >= 0)
        armRetry(next);
}

void ImageLoader::networkReturned()
{
    m_anyUnreachable = false;
    const qint64 now = Clock::shared().nowMs();
    for (Failed &failed : m_failed) {
        if (failed.unreachable) {
            failed.dueMs = now;
            failed.failures = 0;
        }
    }
    retryDue();
}

void ImageLoader::retryFailed()
{
    m_failed.clear();
    m_anyUnreachable = false;
    retryDue();
}

void ImageLoader::watchNetwork()
{
    if (ImageFetch *source = ImageFetch::installed())
        source->watchNetwork(this, [this] { networkReturned(); });
}

void ImageLoader::removeImage(const QString &address)
{
    m_memory.remove(address);
    const QString shownPrefix = address + QLatin1Char('\n');
    const QList<QString> shownKeys = m_shown.keys();
    for (const QString &key : shownKeys) {
        if (key.startsWith(shownPrefix))
            m_shown.remove(key);
    }
    m_failed.remove(address);
    const QUrl url(address);
    if (m_network && m_network->cache()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        m_network->cache()->remove(url);
}

QImage ImageLoader::placeholder(const QSize &size)
{
    QHash<quint64, QImage> &made = placeholders();
    const quint64 key = (quint64(size.width()) << 32) | quint32(size.height());
    auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(JXColor::clearColor());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, image.height());
    shade.setColorAt(0, JXColor::placeholderTopColor());
    shade.setColorAt(1, JXColor::placeholderBottomColor());
    painter.fillRect(image.rect(), shade);
    // A film-frame mark in the middle.
    const qreal side = qMin(image.width(), image.height()) * 0.32;
    const QRectF mark(QPointF((image.width() - side) / 2, (image.height() - side * 0.75) / 2),
                      QSizeF(side, side * 0.75));
    painter.setPen(QPen(JXColor::white(50), qMax<qreal>(1.5, side / 18)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(mark, side / 10, side / 10);
    QPainterPath play;
    const QPointF c = mark.center();
    play.moveTo(c + QPointF(-side * 0.12, -side * 0.16));
    play.lineTo(c + QPointF(side * 0.16, 0));
    play.lineTo(c + QPointF(-side * 0.12, side * 0.16));
    play.closeSubpath();
    painter.fillPath(play, JXColor::white(60));
    painter.end();
    if (made.size() > 32)
        made.clear();
    made.insert(key, image);
    return image;
}
