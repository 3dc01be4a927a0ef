#pragma once

#include <QImage>
#include <QVideoFrameFormat>

class QVideoFrame;

// Decoded video frames as images, converted on the CPU by libswscale's vector
// code. QVideoFrame::toImage() converts through a GPU context, which on a
// machine without a GPU loads a software renderer of some 90 MiB for it.
namespace VideoFrameImage {

// The mapped planes of a frame (unused planes null, sizes in bytes).
struct Planes
{
    const uchar *bits[3] = {};
    int bytesPerLine[3] = {};
    qsizetype size[3] = {};
};

// Whether convert() handles frames of this pixel format: 8-bit YUV (planar,
// semi-planar, packed 4:2:2) and 32-bit RGB.
bool supports(QVideoFrameFormat::PixelFormat pixelFormat);

// The picture of the planes as an image: Format_RGB32 for YUV (in the format's
// colour space and range; unknown ones are taken as video range, BT.709 above
// 576 lines, BT.601 up to it), the matching image format for RGB. Reuses `into`
// when it has the size and format and nothing else shares it, so a player
// converting frame after frame does not allocate each time. Null for a format
// it does not support or planes too small for the frame's size. A smaller
// `size` scales YUV frames down to it before converting (bilinear, as a smooth
// painter would; chroma at its own resolution), so a picture shown small never
// exists at full size; an empty or larger one keeps the frame's size.
// Thread-safe: each thread keeps its own scalers.
QImage convert(const Planes &planes, const QVideoFrameFormat &format, QImage into = {},
               QSize size = {});

// The frame as an image: mapped read-only and converted by convert(), or by
// QVideoFrame::toImage() for the formats convert() does not support.
QImage fromFrame(const QVideoFrame &frame, QImage into = {}, QSize size = {});

} // namespace VideoFrameImage
