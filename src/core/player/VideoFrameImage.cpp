#include "core/player/VideoFrameImage.h"

#include <QList>
#include <QVideoFrame>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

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

constexpr int Shift = 16;

// Fixed-point factors from Y'CbCr to R'G'B' (scaled by 1 << Shift).
struct Coefficients
{
    int yOffset, y, crR, cbG, crG, cbB;
};

Coefficients coefficients(const QVideoFrameFormat &format)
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
    double kr = 0.299, kb = 0.114;
    if (space == QVideoFrameFormat::ColorSpace_BT709) {
        kr = 0.2126;
        kb = 0.0722;
    } else if (space == QVideoFrameFormat::ColorSpace_BT2020) {
        kr = 0.2627;
        kb = 0.0593;
    }
    const double kg = 1 - kr - kb;
    const bool full = range == QVideoFrameFormat::ColorRange_Full;
    const double yScale = full ? 1.0 : 255.0 / 219.0;
    const double cScale = full ? 1.0 : 255.0 / 224.0;
    const auto fixed = [](double v) { return int(std::lround(v * (1 << Shift))); };
    return { full ? 0 : 16,
             fixed(yScale),
             fixed(cScale * 2 * (1 - kr)),
             fixed(cScale * 2 * kb * (1 - kb) / kg),
             fixed(cScale * 2 * kr * (1 - kr) / kg),
             fixed(cScale * 2 * (1 - kb)) };
}

inline QRgb rgb(int luma, int r, int g, int b)
{
    return 0xff000000u | (uint(std::clamp((luma + r) >> Shift, 0, 255)) << 16)
        | (uint(std::clamp((luma + g) >> Shift, 0, 255)) << 8)
        | uint(std::clamp((luma + b) >> Shift, 0, 255));
}

// 32-bit multiplies are slow on the baseline x86-64 vector unit; an AVX2 copy,
// picked at load time where the processor has it, is several times faster.
// (Clang cannot clone templates yet.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VOD_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VOD_ROW_CLONES
#endif

// One output row of a format with a chroma sample per two pixels; the steps are
// constants so the compiler can unroll the common layouts.
template<int YStep, int CStep>
VOD_ROW_CLONES void yuvRow(const uchar *y, const uchar *u, const uchar *v, QRgb *out, int width,
                           const Coefficients &k)
{
    const auto luma = [&](int x) {
        return (int(y[ptrdiff_t(x) * YStep]) - k.yOffset) * k.y + (1 << (Shift - 1));
    };
    const int pairs = width / 2;
    for (int c = 0; c < pairs; ++c) {
        const int cb = int(u[ptrdiff_t(c) * CStep]) - 128;
        const int cr = int(v[ptrdiff_t(c) * CStep]) - 128;
        const int r = k.crR * cr;
        const int g = -k.cbG * cb - k.crG * cr;
        const int b = k.cbB * cb;
        out[2 * ptrdiff_t(c)] = rgb(luma(2 * c), r, g, b);
        out[2 * c + 1] = rgb(luma(2 * c + 1), r, g, b);
    }
    if (width % 2) {
        const int cb = int(u[ptrdiff_t(pairs) * CStep]) - 128;
        const int cr = int(v[ptrdiff_t(pairs) * CStep]) - 128;
        out[width - 1] = rgb(luma(width - 1), k.crR * cr, -k.cbG * cb - k.crG * cr, k.cbB * cb);
    }
}

using RowFunction
    = void (*)(const uchar *, const uchar *, const uchar *, QRgb *, int, const Coefficients &);

RowFunction rowFunction(const Layout &layout)
{
    if (layout.hShift != 1)
        return nullptr;
    if (layout.yStep == 1 && layout.cStep == 1)
        return yuvRow<1, 1>;
    if (layout.yStep == 1 && layout.cStep == 2)
        return yuvRow<1, 2>;
    if (layout.yStep == 2 && layout.cStep == 4)
        return yuvRow<2, 4>;
    return nullptr;
}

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

// Where a target pixel's centre falls in the source, in 1/256 of a source
// pixel, for bilinear sampling.
struct Tap
{
    int first, second, weight;
};

QList<Tap> taps(int source, int target)
{
    QList<Tap> result(target);
    for (int i = 0; i < target; ++i) {
        const qint64 centre = ((2 * qint64(i) + 1) * source * 128) / target - 128;
        const int at = int(std::clamp<qint64>(centre, 0, qint64(source - 1) * 256));
        result[i] = { at >> 8, std::min(source - 1, (at >> 8) + 1), at & 0xff };
    }
    return result;
}

QImage convertYuv(const Planes &planes, const QVideoFrameFormat &format, const Layout &layout,
                  QImage into, QSize size)
{
    const int width = format.frameWidth();
    const int height = format.frameHeight();
    const int chromaWidth = (width + (1 << layout.hShift) - 1) >> layout.hShift;
    const int chromaHeight = (height + (1 << layout.vShift) - 1) >> layout.vShift;
    const RowFunction row = rowFunction(layout);
    // The last sample of a row: packed formats keep luma and chroma side by side.
    const qsizetype lumaBytes = qsizetype(width - 1) * layout.yStep + layout.yOffset + 1;
    const qsizetype uBytes = qsizetype(chromaWidth - 1) * layout.cStep + layout.uOffset + 1;
    const qsizetype vBytes = qsizetype(chromaWidth - 1) * layout.cStep + layout.vOffset + 1;
    if (!row || !planeHolds(planes, layout.yPlane, height, lumaBytes)
        || !planeHolds(planes, layout.uPlane, chromaHeight, uBytes)
        || !planeHolds(planes, layout.vPlane, chromaHeight, vBytes))
        return {};

    QImage image = target(size, QImage::Format_RGB32, std::move(into));
    if (image.isNull())
        return {};
    const Coefficients k = coefficients(format);
    const bool flip = format.scanLineDirection() == QVideoFrameFormat::BottomToTop;
    const auto lumaRow = [&](int sy) {
        return planes.bits[layout.yPlane] + qsizetype(sy) * planes.bytesPerLine[layout.yPlane]
            + layout.yOffset;
    };
    const auto chromaRow = [&](int plane, int offset, int sy) {
        return planes.bits[plane] + qsizetype(sy >> layout.vShift) * planes.bytesPerLine[plane]
            + offset;
    };
    if (size == format.frameSize()) {
        for (int y = 0; y < height; ++y) {
            const int sy = flip ? height - 1 - y : y;
            row(lumaRow(sy), chromaRow(layout.uPlane, layout.uOffset, sy),
                chromaRow(layout.vPlane, layout.vOffset, sy),
                reinterpret_cast<QRgb *>(image.scanLine(y)), width, k);
        }
        return image;
    }

    // Smaller: luma sampled bilinearly (as a smooth painter would scale the
    // picture), chroma from the nearest sample, so the full-size picture never
    // has to exist.
    const QList<Tap> columns = taps(width, size.width());
    const QList<Tap> rows = taps(height, size.height());
    for (int y = 0; y < size.height(); ++y) {
        Tap tap = rows[y];
        if (flip)
            tap = { height - 1 - tap.first, height - 1 - tap.second, tap.weight };
        const uchar *top = lumaRow(tap.first);
        const uchar *bottom = lumaRow(tap.second);
        const int nearest = tap.weight < 128 ? tap.first : tap.second;
        const uchar *u = chromaRow(layout.uPlane, layout.uOffset, nearest);
        const uchar *v = chromaRow(layout.vPlane, layout.vOffset, nearest);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Tap &col = columns[x];
            const int a = top[ptrdiff_t(col.first) * layout.yStep];
            const int b = top[ptrdiff_t(col.second) * layout.yStep];
            const int c = bottom[ptrdiff_t(col.first) * layout.yStep];
            const int d = bottom[ptrdiff_t(col.second) * layout.yStep];
            const int upper = a * 256 + (b - a) * col.weight;
            const int lower = c * 256 + (d - c) * col.weight;
            const int sample = (upper * 256 + (lower - upper) * tap.weight + (1 << 15)) >> 16;
            const int cx = (col.weight < 128 ? col.first : col.second) >> layout.hShift;
            const int cb = int(u[ptrdiff_t(cx) * layout.cStep]) - 128;
            const int cr = int(v[ptrdiff_t(cx) * layout.cStep]) - 128;
            out[x] = rgb((sample - k.yOffset) * k.y + (1 << (Shift - 1)), k.crR * cr,
                         -k.cbG * cb - k.crG * cr, k.cbB * cb);
        }
    }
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
