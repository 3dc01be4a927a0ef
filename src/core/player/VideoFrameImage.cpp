#include "core/player/VideoFrameImage.h"

#include <QVideoFrame>

extern "C" {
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

// One scaler per thread, kept while frames keep their size and format (making
// one costs far more than a frame).
class Scaler
{
public:
    Scaler() = default;
    Scaler(const Scaler &) = delete;
    Scaler &operator=(const Scaler &) = delete;
    ~Scaler() { sws_freeContext(m_context); }

    SwsContext *get(AVPixelFormat source, QSize from, QSize to, const Matrix &matrix)
    {
        // A new context is told by what it is made for, never by its address: the
        // allocator often gives the next context the address of the one freed, and
        // a new context has libswscale's default matrix (BT.601) until it is set.
        const Shape shape { source, from, to };
        if (!m_context || !(m_shape == shape)) {
            sws_freeContext(m_context);
            m_matrix.reset();
            // Bilinear (widened when shrinking), as a smooth painter would scale.
            // Chroma is filtered at its own resolution, as video scalers do
            // (chroma for every pixel takes libswscale's unvectorised path, four
            // times slower).
            m_context = sws_getContext(from.width(), from.height(), source, to.width(), to.height(),
                                       AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!m_context)
                return nullptr;
            m_shape = shape;
        }
        if (!m_matrix || !(*m_matrix == matrix)) {
            if (sws_setColorspaceDetails(m_context, sws_getCoefficients(matrix.colorspace),
                                         matrix.full ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT),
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

// An RGB32 image whose rows have that slack after them; `into` when it has.
QImage slackTarget(const QSize &size, QImage into)
{
    const qsizetype rowBytes = qsizetype(size.width()) * 4 + RowSlack;
    if (into.size() == size && into.format() == QImage::Format_RGB32
        && into.bytesPerLine() >= rowBytes)
        return into;
    const qsizetype stride = (rowBytes + 63) & ~qsizetype(63);
    auto *bits = static_cast<uchar *>(std::aligned_alloc(64, size_t(stride * size.height())));
    if (!bits)
        return {};
    return QImage(bits, size.width(), size.height(), stride, QImage::Format_RGB32, std::free, bits);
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

    static thread_local Scaler scaler;
    SwsContext *context = scaler.get(source->format, format.frameSize(), size, matrix(format));
    if (!context)
        return {};
    QImage image = slackTarget(size, std::move(into));
    if (image.isNull())
        return {};

    // The rows up to `split` are read in place: reading past the end of one of
    // them reads the next row. The last rows (a small frame or one read upwards:
    // every row) are read from copies with slack after each.
    const bool flip = format.scanLineDirection() == QVideoFrameFormat::BottomToTop;
    const int split = flip || width < 64 ? 0 : height - (height % 2 ? 3 : 2);
    const int chromaSplit = split >> layout.vShift;
    const uint8_t *inPlace[4] = {};
    int inPlaceStrides[4] = {};
    const uint8_t *copied[4] = {};
    int copiedStrides[4] = {};
    std::vector<uint8_t> copies[3];
    for (int i = 0; i < source->count; ++i) {
        const int plane = source->planes[i];
        const int stride = planes.bytesPerLine[plane];
        const int first = i == 0 ? split : chromaSplit;
        const int rows = (i == 0 ? height : chromaHeight) - first;
        // The bytes of a row that hold this plane's samples (packed formats
        // keep them all in one).
        qsizetype bytes = 0;
        if (plane == layout.yPlane)
            bytes = lumaBytes;
        if (plane == layout.uPlane)
            bytes = std::max(bytes, uBytes);
        if (plane == layout.vPlane)
            bytes = std::max(bytes, vBytes);
        const int copyStride = int((bytes + RowSlack + 15) & ~qsizetype(15));
        std::vector<uint8_t> &copy = copies[i];
        copy.assign(size_t(copyStride) * size_t(rows), 0);
        const uchar *from = planes.bits[plane] + qsizetype(first) * stride;
        for (int row = 0; row < rows; ++row)
            memcpy(copy.data() + qsizetype(row) * copyStride, from + qsizetype(row) * stride,
                   size_t(bytes));
        inPlace[i] = planes.bits[plane];
        inPlaceStrides[i] = stride;
        copied[i] = copy.data();
        copiedStrides[i] = copyStride;
        if (flip) {
            // Read upwards: from the last row, with a negative stride.
            copied[i] += qsizetype(rows - 1) * copyStride;
            copiedStrides[i] = -copyStride;
        }
    }
    uint8_t *const out[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int outStrides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    int written = 0;
    if (split > 0)
        written += sws_scale(context, inPlace, inPlaceStrides, 0, split, out, outStrides);
    written += sws_scale(context, copied, copiedStrides, split, height - split, out, outStrides);
    if (written != size.height())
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
