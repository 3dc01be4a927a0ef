#include "core/playback/VideoFrameImage.h"

#include <QMutex>
#include <QVideoFrame>

extern "C" {
#include <libavutil/cpu.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace VideoFrameImage {

namespace {

using PF = QVideoFrameFormat::PixelFormat;

// Where the samples of an 8-bit YUV format lie: the plane, the byte offset of the
// first sample and the bytes from one sample to the next (chroma: from one
// chroma sample to the next), and the chroma subsampling as shifts.
struct Layout
{
    int yPlane, yOffset, yStep;
    int uPlane, uOffset, vPlane, vOffset, cStep;
    int hShift, vShift;
};

std::optional<Layout> yuvLayout(PF format)
{
    switch (format) {
    case PF::Format_YUV420P:
        return Layout { 0, 0, 1, 1, 0, 2, 0, 1, 1, 1 };
    case PF::Format_YV12:
        return Layout { 0, 0, 1, 2, 0, 1, 0, 1, 1, 1 };
    case PF::Format_YUV422P:
        return Layout { 0, 0, 1, 1, 0, 2, 0, 1, 1, 0 };
    case PF::Format_NV12:
        return Layout { 0, 0, 1, 1, 0, 1, 1, 2, 1, 1 };
    case PF::Format_NV21:
        return Layout { 0, 0, 1, 1, 1, 1, 0, 2, 1, 1 };
    case PF::Format_UYVY:
        return Layout { 0, 1, 2, 0, 0, 0, 2, 4, 1, 0 };
    case PF::Format_YUYV:
        return Layout { 0, 0, 2, 0, 1, 0, 3, 4, 1, 0 };
    default:
        return std::nullopt;
    }
}

QImage::Format rgbImageFormat(PF format)
{
    switch (format) {
    case PF::Format_ARGB8888:
    case PF::Format_ARGB8888_Premultiplied:
    case PF::Format_XRGB8888:
    case PF::Format_BGRA8888:
    case PF::Format_BGRA8888_Premultiplied:
    case PF::Format_BGRX8888:
    case PF::Format_ABGR8888:
    case PF::Format_XBGR8888:
    case PF::Format_RGBA8888:
    case PF::Format_RGBX8888:
        return QVideoFrameFormat::imageFormatFromPixelFormat(format);
    default:
        return QImage::Format_Invalid;
    }
}

// libswscale's description of an 8-bit YUV format, with the planes in its order.
struct Source
{
    AVPixelFormat format;
    int planes[3];
    int count;
};

std::optional<Source> swsSource(PF format)
{
    switch (format) {
    case PF::Format_YUV420P:
        return Source { AV_PIX_FMT_YUV420P, { 0, 1, 2 }, 3 };
    case PF::Format_YV12:
        return Source { AV_PIX_FMT_YUV420P, { 0, 2, 1 }, 3 };
    case PF::Format_YUV422P:
        return Source { AV_PIX_FMT_YUV422P, { 0, 1, 2 }, 3 };
    case PF::Format_NV12:
        return Source { AV_PIX_FMT_NV12, { 0, 1, -1 }, 2 };
    case PF::Format_NV21:
        return Source { AV_PIX_FMT_NV21, { 0, 1, -1 }, 2 };
    case PF::Format_UYVY:
        return Source { AV_PIX_FMT_UYVY422, { 0, -1, -1 }, 1 };
    case PF::Format_YUYV:
        return Source { AV_PIX_FMT_YUYV422, { 0, -1, -1 }, 1 };
    default:
        return std::nullopt;
    }
}

// The matrix and range a frame's samples are in: unknown ones are taken as video
// range, BT.709 above 576 lines and BT.601 up to it.
struct Matrix
{
    int colorspace; // SWS_CS_*
    bool full;
    bool operator==(const Matrix &) const = default;
};

Matrix matrix(const QVideoFrameFormat &format)
{
    QVideoFrameFormat::ColorSpace space = format.colorSpace();
    QVideoFrameFormat::ColorRange range = format.colorRange();
    if (space == QVideoFrameFormat::ColorSpace_AdobeRgb) {
        // Pictures (JPEG-like) rather than video: full range, BT.601 weights.
        space = QVideoFrameFormat::ColorSpace_BT601;
        if (range == QVideoFrameFormat::ColorRange_Unknown)
            range = QVideoFrameFormat::ColorRange_Full;
    }
    if (space == QVideoFrameFormat::ColorSpace_Undefined)
        space = format.frameHeight() > 576 ? QVideoFrameFormat::ColorSpace_BT709
                                           : QVideoFrameFormat::ColorSpace_BT601;
    int colorspace = SWS_CS_ITU601;
    if (space == QVideoFrameFormat::ColorSpace_BT709)
        colorspace = SWS_CS_ITU709;
    else if (space == QVideoFrameFormat::ColorSpace_BT2020)
        colorspace = SWS_CS_BT2020;
    return { colorspace, range == QVideoFrameFormat::ColorRange_Full };
}

// libswscale picks its vector code as a context is made. Its AVX2 horizontal
// scaler (taken for widths a multiple of 16, the tablet's among them) gathers
// its samples, which many processors do slowly: it shrank a 720p frame for the
// tablet a quarter slower than the SSSE3 one. libavutil's flag that says so is
// set only while a context is made (no other library here reads it).
SwsContext *makeContext(QSize from, AVPixelFormat source, QSize to, AVPixelFormat target)
{
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const int detected = av_get_cpu_flags();
    av_force_cpu_flags(detected | AV_CPU_FLAG_SLOW_GATHER);
    // Bilinear (widened when shrinking), as a smooth painter would scale. Chroma is
    // filtered at its own resolution, as video scalers do (chroma for every pixel
    // takes libswscale's unvectorised path, four times slower).
    SwsContext *context
        = sws_getContext(from.width(), from.height(), source, to.width(), to.height(), target,
                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    av_force_cpu_flags(detected);
    return context;
}

// A libswscale context kept while frames keep their size and format (making one
// costs far more than a frame); each thread keeps its own.
class Scaler
{
public:
    Scaler() = default;
    Scaler(const Scaler &) = delete;
    Scaler &operator=(const Scaler &) = delete;
    ~Scaler() { sws_freeContext(m_context); }

    // From `source` at `from` to `target` at `to`; a matrix for RGB targets.
    SwsContext *get(AVPixelFormat source, QSize from, AVPixelFormat target, QSize to,
                    const std::optional<Matrix> &matrix)
    {
        // A new context is told by what it is made for, never by its address: the
        // allocator often gives the next context the address of the one freed, and
        // a new context has libswscale's default matrix (BT.601) until it is set.
        const Shape shape { source, from, target, to };
        if (!m_context || !(m_shape == shape)) {
            sws_freeContext(m_context);
            m_matrix.reset();
            m_context = makeContext(from, source, to, target);
            if (!m_context)
                return nullptr;
            m_shape = shape;
        }
        if (matrix && (!m_matrix || !(*m_matrix == *matrix))) {
            if (sws_setColorspaceDetails(m_context, sws_getCoefficients(matrix->colorspace),
                                         matrix->full ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT),
                                         1, 0, 1 << 16, 1 << 16)
                < 0)
                return nullptr;
            m_matrix = matrix;
        }
        return m_context;
    }

private:
    struct Shape
    {
        AVPixelFormat source;
        QSize from;
        AVPixelFormat target;
        QSize to;
        bool operator==(const Shape &) const = default;
    };

    SwsContext *m_context = nullptr;
    Shape m_shape {};
    std::optional<Matrix> m_matrix; // set on m_context
};

// Whether a plane holds `rows` rows of `rowBytes` bytes.
bool planeHolds(const Planes &planes, int plane, int rows, qsizetype rowBytes)
{
    const qsizetype stride = planes.bytesPerLine[plane];
    return planes.bits[plane] && stride >= rowBytes
        && planes.size[plane] >= stride * (rows - 1) + rowBytes;
}

QImage target(const QSize &size, QImage::Format format, QImage into)
{
    if (into.size() == size && into.format() == format)
        return into;
    return QImage(size, format);
}

// libswscale's vector code reads and writes up to a vector's width past the end
// of a row (and so past the end of a picture's last row).
constexpr int RowSlack = 64;

// The bytes from one row to the next for rows of `bytes` and that slack.
int slackStride(int bytes)
{
    return (bytes + RowSlack + 63) & ~63;
}

// An RGB32 image whose rows have that slack after them; `into` when it has.
QImage slackTarget(const QSize &size, QImage into)
{
    if (into.size() == size && into.format() == QImage::Format_RGB32
        && into.bytesPerLine() >= qsizetype(size.width()) * 4 + RowSlack)
        return into;
    const qsizetype stride = slackStride(size.width() * 4);
    auto *bits = static_cast<uchar *>(std::aligned_alloc(64, size_t(stride * size.height())));
    if (!bits)
        return {};
    return QImage(bits, size.width(), size.height(), stride, QImage::Format_RGB32, std::free, bits);
}

// A frame's rows as libswscale reads them. The rows up to `split` are read in
// place: reading past the end of one of them reads the next row. The last rows
// (a small frame or one read upwards: every row) are read from copies with
// slack after each.
struct SourceRows
{
    int height = 0;
    int split = 0;
    const uint8_t *inPlace[4] = {};
    int inPlaceStrides[4] = {};
    const uint8_t *copied[4] = {};
    int copiedStrides[4] = {};
    std::vector<uint8_t> copies[3];

    // The rows libswscale wrote into `out` from all of them through `context`.
    int scale(SwsContext *context, uint8_t *const out[4], const int outStrides[4]) const
    {
        int written = 0;
        if (split > 0)
            written += sws_scale(context, inPlace, inPlaceStrides, 0, split, out, outStrides);
        written
            += sws_scale(context, copied, copiedStrides, split, height - split, out, outStrides);
        return written;
    }
};

// `bytes` of each plane's rows hold its samples (packed formats keep them all in one).
void readRows(SourceRows &rows, const Planes &planes, const QVideoFrameFormat &format,
              const Layout &layout, const Source &source, const qsizetype bytes[3])
{
    const int height = format.frameHeight();
    const int chromaHeight = (height + (1 << layout.vShift) - 1) >> layout.vShift;
    const bool flip = format.scanLineDirection() == QVideoFrameFormat::BottomToTop;
    rows.height = height;
    rows.split = flip || format.frameWidth() < 64 ? 0 : height - (height % 2 ? 3 : 2);
    const int chromaSplit = rows.split >> layout.vShift;
    for (int i = 0; i < source.count; ++i) {
        const int plane = source.planes[i];
        const int stride = planes.bytesPerLine[plane];
        const int first = i == 0 ? rows.split : chromaSplit;
        const int count = (i == 0 ? height : chromaHeight) - first;
        const int copyStride = int((bytes[plane] + RowSlack + 15) & ~qsizetype(15));
        std::vector<uint8_t> &copy = rows.copies[i];
        copy.assign(size_t(copyStride) * size_t(count), 0);
        const uchar *from = planes.bits[plane] + qsizetype(first) * stride;
        for (int row = 0; row < count; ++row)
            memcpy(copy.data() + qsizetype(row) * copyStride, from + qsizetype(row) * stride,
                   size_t(bytes[plane]));
        rows.inPlace[i] = planes.bits[plane];
        rows.inPlaceStrides[i] = stride;
        rows.copied[i] = copy.data();
        rows.copiedStrides[i] = copyStride;
        if (flip) {
            // Read upwards: from the last row, with a negative stride.
            rows.copied[i] += qsizetype(count - 1) * copyStride;
            rows.copiedStrides[i] = -copyStride;
        }
    }
}

// A shrunk frame as planar 4:2:2 at the picture's size (chroma on every row, as
// a picture scaled after conversion has it), with an even number of rows (the
// last one repeated for an odd height) and slack after each.
struct Shrunk
{
    static constexpr AVPixelFormat kFormat = AV_PIX_FMT_YUV422P;
    std::vector<uint8_t> memory;
    uint8_t *planes[4] = {};
    int strides[4] = {};

    void reserve(QSize size)
    {
        const size_t rows = size_t((size.height() + 1) & ~1);
        strides[0] = slackStride(size.width());
        strides[1] = strides[2] = slackStride((size.width() + 1) / 2);
        const size_t luma = size_t(strides[0]) * rows;
        const size_t chroma = size_t(strides[1]) * rows;
        memory.resize(luma + 2 * chroma);
        planes[0] = memory.data();
        planes[1] = planes[0] + luma;
        planes[2] = planes[1] + chroma;
    }
    const uint8_t *row(int plane, int y) const
    {
        return planes[plane] + qsizetype(y) * strides[plane];
    }
};

// The shrunk picture's odd last row into the image's: paired with a copy of
// itself, through a picture of two rows.
bool lastRowToRgb(Shrunk &shrunk, QImage &image, const Matrix &colours)
{
    static thread_local Scaler lastRow;
    static thread_local std::vector<uint8_t> scratch;
    const int width = image.width();
    const int last = image.height() - 1;
    for (int plane = 0; plane < 3; ++plane)
        memcpy(shrunk.planes[plane] + qsizetype(last + 1) * shrunk.strides[plane],
               shrunk.row(plane, last), size_t(shrunk.strides[plane] - RowSlack));
    const uint8_t *const rows[4]
        = { shrunk.row(0, last), shrunk.row(1, last), shrunk.row(2, last), nullptr };
    const int scratchStride = slackStride(width * 4);
    scratch.resize(size_t(scratchStride) * 2);
    uint8_t *const twoRows[4] = { scratch.data(), nullptr, nullptr, nullptr };
    const int twoRowStrides[4] = { scratchStride, 0, 0, 0 };
    SwsContext *toRgb
        = lastRow.get(Shrunk::kFormat, { width, 2 }, AV_PIX_FMT_RGB32, { width, 2 }, colours);
    if (!toRgb || sws_scale(toRgb, rows, shrunk.strides, 0, 2, twoRows, twoRowStrides) != 2)
        return false;
    memcpy(image.scanLine(last), scratch.data(), size_t(width) * 4);
    return true;
}

// The frame shrunk, then turned to RGB: libswscale's vector code turns planar
// YUV of an even height to RGB without scaling at a fraction of what it costs
// to convert and scale in one pass.
QImage shrinkYuv(const SourceRows &rows, AVPixelFormat source, const QVideoFrameFormat &format,
                 QImage image, QSize size)
{
    static thread_local Scaler shrinker;
    static thread_local Scaler colour;
    static thread_local Shrunk shrunk;
    shrunk.reserve(size);
    SwsContext *shrink
        = shrinker.get(source, format.frameSize(), Shrunk::kFormat, size, std::nullopt);
    if (!shrink || rows.scale(shrink, shrunk.planes, shrunk.strides) != size.height())
        return {};

    const Matrix colours = matrix(format);
    const int pairs = size.height() & ~1;
    uint8_t *const out[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int outStrides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    if (pairs > 0) {
        const QSize even(size.width(), pairs);
        SwsContext *toRgb = colour.get(Shrunk::kFormat, even, AV_PIX_FMT_RGB32, even, colours);
        if (!toRgb
            || sws_scale(toRgb, shrunk.planes, shrunk.strides, 0, pairs, out, outStrides) != pairs)
            return {};
    }
    if (pairs < size.height() && !lastRowToRgb(shrunk, image, colours))
        return {};
    return image;
}

QImage convertYuv(const Planes &planes, const QVideoFrameFormat &format, const Layout &layout,
                  QImage into, QSize size)
{
    const std::optional<Source> source = swsSource(format.pixelFormat());
    const int width = format.frameWidth();
    const int height = format.frameHeight();
    const int chromaWidth = (width + (1 << layout.hShift) - 1) >> layout.hShift;
    const int chromaHeight = (height + (1 << layout.vShift) - 1) >> layout.vShift;
    // The last sample of a row: packed formats keep luma and chroma side by side.
    const qsizetype lumaBytes = qsizetype(width - 1) * layout.yStep + layout.yOffset + 1;
    const qsizetype uBytes = qsizetype(chromaWidth - 1) * layout.cStep + layout.uOffset + 1;
    const qsizetype vBytes = qsizetype(chromaWidth - 1) * layout.cStep + layout.vOffset + 1;
    if (!source || !planeHolds(planes, layout.yPlane, height, lumaBytes)
        || !planeHolds(planes, layout.uPlane, chromaHeight, uBytes)
        || !planeHolds(planes, layout.vPlane, chromaHeight, vBytes))
        return {};
    QImage image = slackTarget(size, std::move(into));
    if (image.isNull())
        return {};

    qsizetype bytes[3] = {};
    bytes[layout.yPlane] = lumaBytes;
    bytes[layout.uPlane] = std::max(bytes[layout.uPlane], uBytes);
    bytes[layout.vPlane] = std::max(bytes[layout.vPlane], vBytes);
    SourceRows rows;
    readRows(rows, planes, format, layout, *source, bytes);
    if (size != format.frameSize())
        return shrinkYuv(rows, source->format, format, std::move(image), size);

    static thread_local Scaler scaler;
    SwsContext *context
        = scaler.get(source->format, format.frameSize(), AV_PIX_FMT_RGB32, size, matrix(format));
    uint8_t *const out[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int outStrides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    if (!context || rows.scale(context, out, outStrides) != size.height())
        return {};
    return image;
}

QImage copyRgb(const Planes &planes, const QVideoFrameFormat &format, QImage::Format imageFormat,
               QImage into)
{
    const int height = format.frameHeight();
    const qsizetype rowBytes = qsizetype(format.frameWidth()) * 4;
    if (!planeHolds(planes, 0, height, rowBytes))
        return {};
    QImage image = target(format.frameSize(), imageFormat, std::move(into));
    if (image.isNull())
        return {};
    const bool flip = format.scanLineDirection() == QVideoFrameFormat::BottomToTop;
    for (int y = 0; y < height; ++y) {
        const int sy = flip ? height - 1 - y : y;
        memcpy(image.scanLine(y), planes.bits[0] + qsizetype(sy) * planes.bytesPerLine[0],
               size_t(rowBytes));
    }
    return image;
}

} // namespace

bool supports(QVideoFrameFormat::PixelFormat pixelFormat)
{
    return yuvLayout(pixelFormat).has_value()
        || rgbImageFormat(pixelFormat) != QImage::Format_Invalid;
}

QImage convert(const Planes &planes, const QVideoFrameFormat &format, QImage into, QSize size)
{
    if (format.frameWidth() <= 0 || format.frameHeight() <= 0)
        return {};
    if (size.isEmpty() || size.width() > format.frameWidth()
        || size.height() > format.frameHeight())
        size = format.frameSize();
    if (const auto layout = yuvLayout(format.pixelFormat()))
        return convertYuv(planes, format, *layout, std::move(into), size);
    const QImage::Format rgb = rgbImageFormat(format.pixelFormat());
    if (rgb != QImage::Format_Invalid)
        return copyRgb(planes, format, rgb, std::move(into));
    return {};
}

QImage fromFrame(const QVideoFrame &frame, QImage into, QSize size)
{
    if (!frame.isValid())
        return {};
    if (!supports(frame.pixelFormat()))
        return frame.toImage();
    QVideoFrame mapped = frame; // shares the buffer; map() is not const
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    Planes planes;
    for (int plane = 0; plane < std::min(3, mapped.planeCount()); ++plane) {
        planes.bits[plane] = mapped.bits(plane);
        planes.bytesPerLine[plane] = mapped.bytesPerLine(plane);
        planes.size[plane] = mapped.mappedBytes(plane);
    }
    QImage image = convert(planes, mapped.surfaceFormat(), std::move(into), size);
    mapped.unmap();
    return image;
}

} // namespace VideoFrameImage
