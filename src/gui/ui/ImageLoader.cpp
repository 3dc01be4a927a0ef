/*
 * Loads pictures by address, decodes them on a pool thread and hands them to everyone waiting.
 * load() answers from memory or queues the caller in m_waiting; the first caller for an address
 * starts the work, through fetch() for a URL or straight through decode() for a screenshot file.
 * Each load that gets past the memory cache ends in finish(), which stores a good image and calls
 * the waiters. m_memory and m_waiting have no lock, so they are touched only on the loader's own
 * thread, while decodeImage() works on its arguments alone.
 */
#include "gui/ui/ImageLoader.h"

#include "core/base/DataRoot.h"
#include "core/base/DownloadPath.h"
#include "core/base/Logging.h"
#include "core/downloads/DLManager.h"
#include "core/net/NetworkPolicy.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QUrl>

namespace {

// A non-empty file name wins over the bytes. Unreadable input gives a null image, which the
// waiters receive as a failure.
QImage decodeImage(const QByteArray &bytes, const QString &file)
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
    const int side = ImageLoader::kMaxDecodedSide;
    // The size is set before reading so that a large picture need not be kept at full size: 1600 x
    // 1200 becomes 800 x 600, while 400 x 300 stays as it is. The limit is a square, so it still
    // holds when the automatic transform turns the picture by 90 degrees.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied
        && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    return image;
}

} // namespace

bool ImageLoader::isOwnScreenshot(const QString &path)
{
    // Documents/<film id>.jpg, written by the player; nothing else on disk is read,
    // whatever a poster, banner or category field names.
    const QFileInfo file(path);
    if (!file.isAbsolute() || file.isSymLink() || file.suffix() != QLatin1String("jpg")
        || !DownloadPath::isSafeFileId(file.completeBaseName()))
        return false;
    // Cleaning resolves ".." parts, so a path that passes through Documents but ends in another
    // folder does not match.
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
}

NetworkPolicy *ImageLoader::network()
{
    // Created on first use, with the disk cache attached before any request can go out.
    if (!m_network) {
        m_network = new NetworkPolicy(this);
        auto *disk = new QNetworkDiskCache(m_network);
        const QString folder = DataRoot::cachesPath() + QStringLiteral("/images");
        QDir().mkpath(folder);
        disk->setCacheDirectory(folder);
        disk->setMaximumCacheSize(kDiskBytes);
        m_network->setCache(disk);
    }
    return m_network;
}

QImage ImageLoader::cachedImage(const QString &address) const
{
    if (const QImage *image = m_memory.object(address))
        return *image;
    return {};
}

void ImageLoader::prefetch(const QString &address)
{
    load(address, nullptr, {});
}

void ImageLoader::load(const QString &address, QObject *context, Done done)
{
    // On a hit, done runs before load() returns, so the caller must be ready for it by then.
    if (const QImage *image = m_memory.object(address)) {
        if (done)
            done(*image);
        return;
    }
    // Must be read before the lines below add the entry, or no caller would count as the first and
    // nothing would be requested.
    const bool first = !m_waiting.contains(address);
    // A prefetch leaves an empty list, which marks the address as loading so that later callers
    // join that request.
    if (done)
        m_waiting[address].append({ context, context != nullptr, std::move(done) });
    else if (first)
        m_waiting.insert(address, {});
    if (!first)
        return;

    if (address.isEmpty()) {
        finish(address, {});
        return;
    }
    ++m_requestsStarted;
    // A path with a drive letter contains a colon but is still local, hence the second test.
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

void ImageLoader::fetch(const QString &address, QNetworkRequest::CacheLoadControl control)
{
    // Any other scheme than http(s) is refused by the policy.
    QNetworkRequest request = NetworkPolicy::request(NetworkPolicy::Kind::Images, QUrl(address));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, control);
    QNetworkReply *reply = network()->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, control] {
        reply->deleteLater();
        const NetworkPolicy::Failure failure = NetworkPolicy::failureOf(reply);
        // Offline, a stored picture of any age beats none: ask the disk cache alone.
        const bool unreachable = failure == NetworkPolicy::Failure::Transport
            || failure == NetworkPolicy::Failure::TimedOut;
        // A miss of the cache-only ask keeps the network's failure as the reason.
        if (control != QNetworkRequest::AlwaysCache || failure == NetworkPolicy::Failure::None)
            m_lastFailure = failure;
        // The control test limits this to one retry: a cache-only request that fails goes on to
        // finish() with a null image. If it succeeds, the failure noted above is replaced by None.
        if (unreachable && control != QNetworkRequest::AlwaysCache && network()->cache()) {
            fetch(address, QNetworkRequest::AlwaysCache);
            return;
        }
        if (failure != NetworkPolicy::Failure::None) {
            finish(address, {});
            return;
        }
        decode(address, reply->readAll(), {});
    });
}

// The worker gets copies of its input and never touches the loader's containers. The image travels
// back as a queued call, and the pointer is tested again there because the loader may have gone in
// the meantime.
void ImageLoader::decode(const QString &address, const QByteArray &bytes, const QString &file)
{
    QPointer<ImageLoader> self(this);
    QThreadPool::globalInstance()->start([self, address, bytes, file] {
        const QImage image = decodeImage(bytes, file);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, address, image] {
                if (self)
                    self->finish(address, image);
            },
            Qt::QueuedConnection);
    });
}

void ImageLoader::finish(const QString &address, const QImage &image)
{
    // The cost is the image's size in bytes. An image above the whole limit is dropped by the
    // cache at once, yet the waiters still get it from the argument. Failures are not stored, so
    // the next load() tries again.
    if (!image.isNull())
        m_memory.insert(address, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    // The entry is removed before the callbacks run, so a callback may call load() for the same
    // address without joining a list that is already being served.
    const QList<Waiter> waiters = m_waiting.take(address);
    for (const Waiter &waiter : waiters) {
        // A null context pointer alone is ambiguous; hasContext tells a destroyed context from one
        // that was never given.
        if (waiter.hasContext && !waiter.context)
            continue;
        if (waiter.done)
            waiter.done(image);
    }
}

void ImageLoader::removeImage(const QString &address)
{
    m_memory.remove(address);
    const QUrl url(address);
    // Tests m_network directly, because network() would create the policy and its cache just to
    // remove nothing.
    if (m_network && m_network->cache()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        m_network->cache()->remove(url);
}

QImage ImageLoader::placeholder(const QSize &size)
{
    // One picture per size; cells of a grid share one size.
    static QHash<quint64, QImage> made;
    // Width fills the upper 32 bits and height the lower, so 160 x 90 and 90 x 160 get different
    // keys.
    const quint64 key = (quint64(size.width()) << 32) | quint32(size.height());
    auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, image.height());
    shade.setColorAt(0, QColor(46, 54, 62));
    shade.setColorAt(1, QColor(34, 40, 47));
    painter.fillRect(image.rect(), shade);
    // A film-frame mark in the middle.
    const qreal side = qMin(image.width(), image.height()) * 0.32;
    // For 200 x 100 the side is 32, so the mark is 32 x 24 with its corner at (84, 38).
    const QRectF mark(QPointF((image.width() - side) / 2, (image.height() - side * 0.75) / 2),
                      QSizeF(side, side * 0.75));
    painter.setPen(QPen(QColor(255, 255, 255, 50), qMax<qreal>(1.5, side / 18)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(mark, side / 10, side / 10);
    QPainterPath play;
    const QPointF c = mark.center();
    play.moveTo(c + QPointF(-side * 0.12, -side * 0.16));
    play.lineTo(c + QPointF(side * 0.16, 0));
    play.lineTo(c + QPointF(-side * 0.12, side * 0.16));
    play.closeSubpath();
    painter.fillPath(play, QColor(255, 255, 255, 60));
    painter.end();
    // The whole store is emptied once it holds 33 sizes, which bounds it without tracking use.
    if (made.size() > 32)
        made.clear();
    made.insert(key, image);
    return image;
}
