/*
 * Checks the conversion of planar, semi-planar and packed YUV frames and of 32-bit RGB frames into
 * QImage, pixel by pixel and without a GUI. Fixture writes a frame as a diagonal pattern of three
 * colours, paintBands() can repaint it in horizontal bands, and the planes then go to
 * VideoFrameImage::convert() with a format naming size, colour space and range. Results are
 * compared per pixel with near(), or as a mean over the picture with Blend where chroma filtering
 * mixes neighbours. Planes hold bare pointers, so the vectors or image behind them must stay alive
 * and in place until convert() returns.
 */
#include "core/playback/VideoFrameImage.h"

#include <QTest>
#include <QVideoFrame>

#include <cmath>
#include <vector>

using PF = QVideoFrameFormat::PixelFormat;
// QTest::addColumn and QFETCH carry values through Qt's metatype system, so the enums used as
// columns are declared to it.
Q_DECLARE_METATYPE(QVideoFrameFormat::PixelFormat)
Q_DECLARE_METATYPE(QVideoFrameFormat::ColorSpace)
Q_DECLARE_METATYPE(QVideoFrameFormat::ColorRange)

namespace {

// One sample of each component. The brace lists in this file rely on the order y, u, v.
struct Yuv
{
    uchar y, u, v;
};

// Full-intensity primaries in BT.601 video range and the colours they stand for.
const Yuv kRed { 81, 90, 240 };
// Worked through with the BT.601 factors: luma gives 1.164 * (145 - 16) = 150, and the chroma
// offsets are -74 and -94. Red is 150 - 1.596 * 94 = 0, green 150 + 0.392 * 74 + 0.813 * 94 = 255
// and blue 150 - 2.017 * 74 = 1.
const Yuv kGreen { 145, 54, 34 };
const Yuv kBlue { 41, 240, 110 };
// Pairs the samples written into a frame with the colour expected back. The patterns pick entry
// (column + row) % 3, so chroma samples next to each other in a row or column always differ and an
// offset of one is noticed.
const QList<QPair<Yuv, QColor>> kPalette { { kRed, Qt::red },
                                           { kGreen, Qt::green },
                                           { kBlue, Qt::blue } };

// Compares channel by channel and ignores alpha. The small tolerance leaves room for samples and
// matrix results being rounded to whole numbers.
bool near(const QColor &a, const QColor &b, int tolerance = 4)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Where chroma is filtered with its neighbours' (an odd size, a scaled picture)
// a pixel of this palette blends with the next, so only the whole is compared:
// the mean colour of the picture against the mean of the colours expected (a
// wrong plane or order moves it by 60 or more), and none of the filler
// (bright pink) anywhere.
struct Blend
{
    // Running totals per channel, of the actual pixels here and of the wanted ones below;
    // matches() divides their difference by count.
    double sum[3] = {};
    double expected[3] = {};
    int count = 0;
    bool filler = false;

    void add(const QColor &actual, const QColor &wanted)
    {
        const int a[3] = { actual.red(), actual.green(), actual.blue() };
        const int w[3] = { wanted.red(), wanted.green(), wanted.blue() };
        for (int i = 0; i < 3; ++i) {
            sum[i] += a[i];
            expected[i] += w[i];
        }
        ++count;
        // Filler bytes of 0xee in all three components convert to about (255, 126, 255). No
        // palette colour has both red and blue high, and an even mix of red and blue reaches only
        // about 128 in each, so passing 200 in both points to padding that was read as picture.
        filler = filler || (actual.red() > 200 && actual.blue() > 200);
    }
    // At least one pixel must have been added. With a count of 0 the division gives NaN, which is
    // not greater than 20, so an empty picture would match.
    bool matches() const
    {
        for (int i = 0; i < 3; ++i) {
            if (qAbs(sum[i] - expected[i]) / count > 20)
                return false;
        }
        return !filler;
    }
};

QString describe(const QColor &c)
{
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// A frame written byte by byte as each format lays its samples out, every row
// followed by `padding` bytes of filler, every chroma sample (and the luma
// under it) coloured by the palette entry (column + row of the sample) % 3.
struct Fixture
{
    // Owns the bytes that planes points into. Tests may overwrite the contents but must not resize
    // the vectors, and a copy of a Fixture would still point at the original's memory.
    std::vector<uchar> plane[3];
    VideoFrameImage::Planes planes;

    // Fills each plane with filler first and then writes the real samples over it, so that only
    // the padding at the end of each row keeps the filler.
    Fixture(PF format, int width, int height, int padding)
    {
        const bool packed = format == PF::Format_YUYV || format == PF::Format_UYVY;
        const bool semiPlanar = format == PF::Format_NV12 || format == PF::Format_NV21;
        // Rows of luma per row of chroma: 1 for I422 and the packed formats, 2 for the others.
        const int vSub = format == PF::Format_YUV422P || packed ? 1 : 2;
        // Chroma sizes round up so that an odd last column or row still has a sample. A 7x5 frame
        // gets 4 samples across and, with vSub at 2, (5 + 1) / 2 = 3 rows.
        const int cw = (width + 1) / 2;
        const int ch = (height + vSub - 1) / vSub;
        // Looks up the entry of the chroma sample that covers the pixel, so luma and chroma agree.
        // With vSub at 2, pixel (5, 3) lies under sample (2, 1), and both give (2 + 1) % 3 = 0,
        // red.
        const auto colour = [&](int x, int y) { return kPalette[(x / 2 + y / vSub) % 3].first; };
        const auto chroma = [&](int cx, int cy) { return kPalette[(cx + cy) % 3].first; };

        if (packed) {
            // Each group of 4 bytes holds two pixels, so a row 7 pixels wide takes 4 groups: 16
            // bytes plus the padding.
            const int stride = cw * 4 + padding;
            plane[0].assign(size_t(stride * height), 0xee);
            for (int y = 0; y < height; ++y)
                for (int cx = 0; cx < cw; ++cx) {
                    uchar *p = plane[0].data() + y * stride + cx * 4;
                    const Yuv c = chroma(cx, y);
                    const uchar y0 = colour(2 * cx, y).y;
                    // In an odd width the last group has one real pixel only. Its second luma
                    // sample repeats the first, as there is no pixel to take it from.
                    const uchar y1 = 2 * cx + 1 < width ? colour(2 * cx + 1, y).y : y0;
                    const uchar bytes[4] = { y0, c.u, y1, c.v }; // YUYV
                    const uchar uyvy[4] = { c.u, y0, c.v, y1 };
                    memcpy(p, format == PF::Format_YUYV ? bytes : uyvy, 4);
                }
            set(0, stride);
            return;
        }
        const int lumaStride = width + padding;
        plane[0].assign(size_t(lumaStride * height), 0xee);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                plane[0][size_t(y * lumaStride + x)] = colour(x, y).y;
        set(0, lumaStride);
        // One plane holds both chroma components in turn, so a row is cw * 2 bytes long. NV12 and
        // NV21 differ only in which of the two comes first.
        if (semiPlanar) {
            const int stride = cw * 2 + padding;
            plane[1].assign(size_t(stride * ch), 0xee);
            for (int cy = 0; cy < ch; ++cy)
                for (int cx = 0; cx < cw; ++cx) {
                    const Yuv c = chroma(cx, cy);
                    const bool uFirst = format == PF::Format_NV12;
                    plane[1][size_t(cy * stride + cx * 2)] = uFirst ? c.u : c.v;
                    plane[1][size_t(cy * stride + cx * 2 + 1)] = uFirst ? c.v : c.u;
                }
            set(1, stride);
            return;
        }
        const int stride = cw + padding;
        // YV12 stores V before U, so U sits in plane 2. Subtracting from 3 turns 1 into 2 and 2
        // into 1, which gives V the other plane.
        const int uPlane = format == PF::Format_YV12 ? 2 : 1;
        const int vPlane = 3 - uPlane;
        plane[uPlane].assign(size_t(stride * ch), 0xee);
        plane[vPlane].assign(size_t(stride * ch), 0xee);
        for (int cy = 0; cy < ch; ++cy)
            for (int cx = 0; cx < cw; ++cx) {
                plane[uPlane][size_t(cy * stride + cx)] = chroma(cx, cy).u;
                plane[vPlane][size_t(cy * stride + cx)] = chroma(cx, cy).v;
            }
        set(1, stride);
        set(2, stride);
    }

    // Has to follow the assign() of the plane, because that call can move the vector's memory. The
    // size counts the padding of the last row too.
    void set(int index, int stride)
    {
        planes.bits[index] = plane[index].data();
        planes.bytesPerLine[index] = stride;
        planes.size[index] = qsizetype(plane[index].size());
    }
};

// The palette's samples are BT.601 in video range, so frames made from it must carry these tags to
// come out as pure colours.
QVideoFrameFormat videoFormat(PF pixelFormat, QSize size)
{
    QVideoFrameFormat format(size, pixelFormat);
    format.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    format.setColorRange(QVideoFrameFormat::ColorRange_Video);
    return format;
}

// Paints the fixture's frame in horizontal bands of equal height, top to bottom.
void paintBands(Fixture &fixture, PF format, QSize size, const QList<Yuv> &bands)
{
    // Whole-number division maps a row to its band and stays below the number of bands. With 3
    // bands in 60 rows, row 19 gives 57 / 60 = 0, row 20 gives 1 and row 59 gives 2. Chroma passes
    // its own row count: in 30 rows the first edge is at row 10, the same place in the picture.
    const auto band = [&](int row, int rows) { return bands[row * bands.size() / rows]; };
    const VideoFrameImage::Planes &p = fixture.planes;
    // The fixture must have been built with this same format and size, since strides and buffer
    // sizes are taken from it unchecked.
    const int height = size.height();
    if (format == PF::Format_YUYV || format == PF::Format_UYVY) {
        const bool yFirst = format == PF::Format_YUYV;
        for (int y = 0; y < height; ++y)
            for (int cx = 0; cx < (size.width() + 1) / 2; ++cx) {
                uchar *at = fixture.plane[0].data() + y * p.bytesPerLine[0] + cx * 4;
                const Yuv c = band(y, height);
                const uchar yuyv[4] = { c.y, c.u, c.y, c.v };
                const uchar uyvy[4] = { c.u, c.y, c.v, c.y };
                memcpy(at, yFirst ? yuyv : uyvy, 4);
            }
        return;
    }
    // Only the visible width is written, so the filler between the rows survives.
    for (int y = 0; y < height; ++y)
        memset(fixture.plane[0].data() + y * p.bytesPerLine[0], band(y, height).y,
               size_t(size.width()));
    // I422 halves chroma across but not down, so it has a chroma row for every luma row.
    const int chromaHeight = format == PF::Format_YUV422P ? height : (height + 1) / 2;
    const int chromaWidth = (size.width() + 1) / 2;
    for (int cy = 0; cy < chromaHeight; ++cy) {
        const Yuv c = band(cy, chromaHeight);
        if (format == PF::Format_NV12 || format == PF::Format_NV21) {
            uchar *row = fixture.plane[1].data() + cy * p.bytesPerLine[1];
            for (int cx = 0; cx < chromaWidth; ++cx) {
                row[2 * cx] = format == PF::Format_NV12 ? c.u : c.v;
                row[2 * cx + 1] = format == PF::Format_NV12 ? c.v : c.u;
            }
            continue;
        }
        const int uPlane = format == PF::Format_YV12 ? 2 : 1;
        memset(fixture.plane[uPlane].data() + cy * p.bytesPerLine[uPlane], c.u,
               size_t(chromaWidth));
        memset(fixture.plane[3 - uPlane].data() + cy * p.bytesPerLine[3 - uPlane], c.v,
               size_t(chromaWidth));
    }
}

} // namespace

// The tests share no state: each builds its own planes, so they can run alone or in any order.
class TestVideoFrameImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reference colours in each colour space and range come out as those colours.
    void knownColours_data()
    {
        QTest::addColumn<QVideoFrameFormat::ColorSpace>("space");
        QTest::addColumn<QVideoFrameFormat::ColorRange>("range");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<QColor>("expected");
        const auto bt601 = QVideoFrameFormat::ColorSpace_BT601;
        const auto bt709 = QVideoFrameFormat::ColorSpace_BT709;
        const auto video = QVideoFrameFormat::ColorRange_Video;
        const auto full = QVideoFrameFormat::ColorRange_Full;
        QTest::newRow("601 black") << bt601 << video << 2 << 16 << 128 << 128 << QColor(0, 0, 0);
        QTest::newRow("601 white")
            << bt601 << video << 2 << 235 << 128 << 128 << QColor(255, 255, 255);
        // Video range runs from 16 to 235, so 126 becomes (126 - 16) * 255 / 219 = 128.
        QTest::newRow("601 grey") << bt601 << video << 2 << 126 << 128 << 128
                                  << QColor(128, 128, 128);
        // A luma of 0 works out at about -19 and must stop at 0 instead of wrapping round to a
        // bright value.
        QTest::newRow("601 below black clamps")
            << bt601 << video << 2 << 0 << 128 << 128 << QColor(0, 0, 0);
        QTest::newRow("601 red") << bt601 << video << 2 << 81 << 90 << 240 << QColor(Qt::red);
        QTest::newRow("601 green") << bt601 << video << 2 << 145 << 54 << 34 << QColor(Qt::green);
        // With the BT.709 matrix red is 1.164 * 47 + 1.793 * 112 = 255. The BT.601 factor 1.596
        // would give about 233, well outside the tolerance, so a wrong matrix cannot pass.
        QTest::newRow("709 red") << bt709 << video << 2 << 63 << 102 << 240 << QColor(Qt::red);
        QTest::newRow("709 blue") << bt709 << video << 2 << 32 << 240 << 118 << QColor(Qt::blue);
        // Full range has no offset and no stretch: red is 76 + 1.402 * 127 = 254.
        QTest::newRow("601 full red") << bt601 << full << 2 << 76 << 85 << 255 << QColor(Qt::red);
        QTest::newRow("601 full blue")
            << bt601 << full << 2 << 29 << 255 << 107 << QColor(Qt::blue);
        QTest::newRow("2020 red") << QVideoFrameFormat::ColorSpace_BT2020 << video << 2 << 74 << 97
                                  << 240 << QColor(Qt::red);
        // Untagged video: HD is taken as BT.709, SD as BT.601, both video range.
        QTest::newRow("untagged HD red")
            << QVideoFrameFormat::ColorSpace_Undefined << QVideoFrameFormat::ColorRange_Unknown
            << 720 << 63 << 102 << 240 << QColor(Qt::red);
        QTest::newRow("untagged SD red")
            << QVideoFrameFormat::ColorSpace_Undefined << QVideoFrameFormat::ColorRange_Unknown
            << 480 << 81 << 90 << 240 << QColor(Qt::red);
    }
    void knownColours()
    {
        QFETCH(QVideoFrameFormat::ColorSpace, space);
        QFETCH(QVideoFrameFormat::ColorRange, range);
        QFETCH(int, height);
        QFETCH(int, y);
        QFETCH(int, u);
        QFETCH(int, v);
        QFETCH(QColor, expected);
        // The picture is two pixels wide, so a chroma row is a single byte. At height 720 that
        // makes 1440 bytes of luma and 360 of each chroma component, all of one colour, which
        // chroma filtering cannot change.
        const int chromaHeight = height / 2;
        const std::vector<uchar> luma(size_t(2 * height), static_cast<uchar>(y));
        const std::vector<uchar> cb(size_t(chromaHeight), static_cast<uchar>(u));
        const std::vector<uchar> cr(size_t(chromaHeight), static_cast<uchar>(v));
        VideoFrameImage::Planes planes;
        planes.bits[0] = luma.data();
        planes.bits[1] = cb.data();
        planes.bits[2] = cr.data();
        planes.bytesPerLine[0] = 2;
        planes.bytesPerLine[1] = planes.bytesPerLine[2] = 1;
        planes.size[0] = qsizetype(luma.size());
        planes.size[1] = planes.size[2] = chromaHeight;
        QVideoFrameFormat format(QSize(2, height), PF::Format_YUV420P);
        format.setColorSpace(space);
        format.setColorRange(range);

        const QImage image = VideoFrameImage::convert(planes, format);
        QCOMPARE(image.size(), QSize(2, height));
        // Opposite corners, so the last row and column are known to be converted as well as the
        // first.
        for (const QPoint &at : { QPoint(0, 0), QPoint(1, height - 1) })
            QVERIFY2(near(image.pixelColor(at), expected),
                     qPrintable(describe(image.pixelColor(at))));
    }

    // Every supported YUV layout, with odd sizes and padded rows: each pixel
    // gets the colour of its own chroma sample, none of the filler.
    void layouts_data()
    {
        QTest::addColumn<PF>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("padding");
        const QList<QPair<const char *, PF>> formats {
            { "I420", PF::Format_YUV420P }, { "YV12", PF::Format_YV12 },
            { "I422", PF::Format_YUV422P }, { "NV12", PF::Format_NV12 },
            { "NV21", PF::Format_NV21 },    { "YUYV", PF::Format_YUYV },
            { "UYVY", PF::Format_UYVY },
        };
        for (const auto &[name, format] : formats) {
            // Even and without padding, so every pixel is compared exactly.
            QTest::addRow("%s 6x4", name) << format << QSize(6, 4) << 0;
            // An odd width and height bring in the rounded-up chroma sizes, and 13 bytes of
            // padding make the strides differ from the row lengths. A converter that confuses the
            // two picks up filler.
            QTest::addRow("%s 7x5 padded", name) << format << QSize(7, 5) << 13;
            // The smallest frame: a single chroma sample, or a single packed group, serves the one
            // pixel.
            QTest::addRow("%s 1x1", name) << format << QSize(1, 1) << 3;
        }
    }
    void layouts()
    {
        QFETCH(PF, format);
        QFETCH(QSize, size);
        QFETCH(int, padding);
        const Fixture fixture(format, size.width(), size.height(), padding);
        QVERIFY(VideoFrameImage::supports(format));

        const QImage image = VideoFrameImage::convert(fixture.planes, videoFormat(format, size));
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        // Has to follow the same rule as vSub in Fixture, because the expected colours are worked
        // out from it.
        const int vSub = format == PF::Format_YUV420P || format == PF::Format_YV12
                || format == PF::Format_NV12 || format == PF::Format_NV21
            ? 2
            : 1;
        // An odd size has chroma filtered; an even one gives each pixel its own.
        const bool filtered = (size.width() % 2 || size.height() % 2) && size.width() > 1;
        Blend blend;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QColor expected = kPalette[(x / 2 + y / vSub) % 3].second;
                const QColor actual = image.pixelColor(x, y);
                blend.add(actual, expected);
                // For filtered sizes this passes whatever the pixel is, and the judgement is left
                // to blend.matches() below, which also looks for filler in the unfiltered ones.
                QVERIFY2(
                    filtered || near(actual, expected),
                    qPrintable(QStringLiteral("at %1,%2: %3").arg(x).arg(y).arg(describe(actual))));
            }
        QVERIFY(blend.matches());
    }

    // Asked for a smaller picture, the pixels come from the source pixels under
    // them (chroma filtered with its neighbours', as scaled video is); a larger
    // one gives the frame's own size (the painter scales up).
    void scalesDown_data()
    {
        QTest::addColumn<PF>("format");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("I420 halved") << PF::Format_YUV420P << QSize(6, 4) << QSize(6, 4);
        QTest::newRow("NV12 halved") << PF::Format_NV12 << QSize(6, 4) << QSize(6, 4);
        QTest::newRow("YV12 halved") << PF::Format_YV12 << QSize(6, 4) << QSize(6, 4);
        // Being larger in one direction is enough: the request is 24 wide but only 4 high, and the
        // frame's own 12x8 comes back.
        QTest::newRow("wider than the frame") << PF::Format_YUV420P << QSize(24, 4) << QSize(12, 8);
    }
    void scalesDown()
    {
        QFETCH(PF, format);
        QFETCH(QSize, asked);
        QFETCH(QSize, expected);
        const Fixture fixture(format, 12, 8, 5);

        // The empty third argument means that there is no earlier image to reuse; the size asked
        // for comes after it.
        const QImage image = VideoFrameImage::convert(
            fixture.planes, videoFormat(format, QSize(12, 8)), QImage(), asked);
        QCOMPARE(image.size(), expected);
        // Halved, a pixel covers exactly one chroma block of the fixture.
        const int blockSize = expected.width() == 6 ? 1 : 2;
        // True for the halved rows, where single pixels may blend, and false for the row that
        // comes back at full size, which is compared exactly.
        const bool filtered = expected == asked;
        Blend blend;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QColor wanted = kPalette[(x / blockSize + y / blockSize) % 3].second;
                const QColor actual = image.pixelColor(x, y);
                blend.add(actual, wanted);
                QVERIFY2(
                    filtered || near(actual, wanted),
                    qPrintable(QStringLiteral("at %1,%2: %3").arg(x).arg(y).arg(describe(actual))));
            }
        QVERIFY(blend.matches());
    }

    // Shrunk to the sizes a window shows (odd ones too, wider than the vector
    // code's blocks), every row comes out in the frame's colours, the last one
    // included: horizontal bands keep their order, matrix and range.
    void shrinksBandsToAnySize_data()
    {
        // A bandCount of 1 is for pictures of one or three rows, where every row would lie too
        // close to an edge between bands to be checked.
        QTest::addColumn<PF>("format");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QVideoFrameFormat::ColorSpace>("space");
        QTest::addColumn<int>("bandCount");
        const auto bt601 = QVideoFrameFormat::ColorSpace_BT601;
        const auto bt709 = QVideoFrameFormat::ColorSpace_BT709;
        QTest::newRow("I420 phone sideways")
            << PF::Format_YUV420P << QSize(1280, 720) << QSize(666, 375) << bt709 << 3;
        QTest::newRow("NV12 tablet")
            << PF::Format_NV12 << QSize(1280, 720) << QSize(768, 432) << bt709 << 3;
        QTest::newRow("YV12 odd") << PF::Format_YV12 << QSize(96, 60) << QSize(37, 23) << bt601
                                  << 3;
        QTest::newRow("UYVY odd") << PF::Format_UYVY << QSize(96, 60) << QSize(45, 29) << bt601
                                  << 3;
        QTest::newRow("YUYV one row")
            << PF::Format_YUYV << QSize(64, 6) << QSize(31, 1) << bt601 << 1;
        QTest::newRow("I422 three rows")
            << PF::Format_YUV422P << QSize(64, 6) << QSize(33, 3) << bt709 << 1;
    }
    void shrinksBandsToAnySize()
    {
        QFETCH(PF, format);
        QFETCH(QSize, frame);
        QFETCH(QSize, asked);
        QFETCH(QVideoFrameFormat::ColorSpace, space);
        QFETCH(int, bandCount);
        // Top to bottom red, green, blue; or green alone.
        const bool hd = space == QVideoFrameFormat::ColorSpace_BT709;
        // The BT.709 samples of the same three colours. They must stay in the order of the colours
        // list below, because both are indexed by band.
        const QList<Yuv> all = hd
            ? QList<Yuv> { { 63, 102, 240 }, { 173, 42, 26 }, { 32, 240, 118 } }
            : QList<Yuv> { kRed, kGreen, kBlue };
        const QList<QColor> colours = { Qt::red, Qt::green, Qt::blue };
        const QList<Yuv> bands = bandCount == 3 ? all : QList<Yuv> { all[1] };
        // The constructor supplies the sizes, strides and filler; paintBands() then replaces the
        // pattern but leaves the 8 bytes of padding in each row.
        Fixture fixture(format, frame.width(), frame.height(), 8);
        paintBands(fixture, format, frame, bands);
        QVideoFrameFormat videoFormat(frame, format);
        videoFormat.setColorSpace(space);
        videoFormat.setColorRange(QVideoFrameFormat::ColorRange_Video);

        const QImage image = VideoFrameImage::convert(fixture.planes, videoFormat, QImage(), asked);
        QCOMPARE(image.size(), asked);
        for (int y = 0; y < asked.height(); ++y) {
            // Away from the bands' edges, where the filter blends them (chroma,
            // at half the picture's resolution, over two rows more).
            const double at = (y + 0.5) * bandCount / asked.height();
            // The nearest band edge, in units of bands. For 23 rows and 3 bands, row 7 is at 7.5 *
            // 3 / 23 = 0.98, a fraction of a row from edge 1, and is skipped. Row 4 is at 0.59,
            // just over 3 rows away, and is checked. Edges 0 and bandCount are the picture's own
            // borders, so the first and last rows are not skipped.
            const double edge = std::round(at);
            if (edge > 0 && edge < bandCount && qAbs(at - edge) * asked.height() / bandCount < 3)
                continue;
            const QColor wanted = bandCount == 3 ? colours[int(at)] : colours[1];
            // The last column matters most at odd widths, where pixels are left over after whole
            // blocks have been handled.
            for (int x : { 0, asked.width() / 2, asked.width() - 1 })
                QVERIFY2(near(image.pixelColor(x, y), wanted, 8),
                         qPrintable(QStringLiteral("at %1,%2: %3")
                                        .arg(x)
                                        .arg(y)
                                        .arg(describe(image.pixelColor(x, y)))));
        }
    }

    // 32-bit RGB frames come back as the picture they were made from.
    void rgbFrames_data()
    {
        QTest::addColumn<int>("imageFormat");
        QTest::newRow("RGB32") << int(QImage::Format_RGB32);
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("RGBA8888") << int(QImage::Format_RGBA8888);
        QTest::newRow("RGBX8888") << int(QImage::Format_RGBX8888);
    }
    void rgbFrames()
    {
        QFETCH(int, imageFormat);
        // Two opposite corners differ from the blue fill, so a flipped picture, a wrong stride or
        // swapped red and blue channels cannot compare equal.
        QImage picture(5, 3, QImage::Format(imageFormat));
        picture.fill(Qt::blue);
        picture.setPixelColor(0, 0, Qt::red);
        picture.setPixelColor(4, 2, Qt::green);
        const PF format = QVideoFrameFormat::pixelFormatFromImageFormat(picture.format());
        QVERIFY(VideoFrameImage::supports(format));
        VideoFrameImage::Planes planes;
        // Points straight into the picture's memory, so the picture must not change before
        // convert() has run. RGB frames use this one plane only.
        planes.bits[0] = picture.constBits();
        planes.bytesPerLine[0] = int(picture.bytesPerLine());
        planes.size[0] = picture.sizeInBytes();

        const QImage image
            = VideoFrameImage::convert(planes, QVideoFrameFormat(picture.size(), format));
        // Both sides are brought to one format, so the comparison is about the pixels and not
        // about how they are stored.
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
                 picture.convertToFormat(QImage::Format_RGB32));
    }

    // Planes that cannot hold the frame give no picture rather than a read past
    // their end; formats without a converter here are said so.
    void rejectsWhatItCannotRead_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("luma plane one byte short") << 0;
        QTest::newRow("chroma rows shorter than the picture") << 1;
        QTest::newRow("no chroma plane") << 2;
    }
    void rejectsWhatItCannotRead()
    {
        QFETCH(int, damage);
        // At 7x5 without padding the luma plane is exactly 35 bytes and a chroma row is 4 bytes.
        Fixture fixture(PF::Format_YUV420P, 7, 5, 0);
        // Only the description is changed; the vectors keep their full length. It now claims 34
        // bytes of luma, one short of 5 rows of 7.
        if (damage == 0)
            fixture.planes.size[0] -= 1;
        else if (damage == 1)
            fixture.planes.bytesPerLine[1] = 3;
        else
            fixture.planes.bits[2] = nullptr;
        QVERIFY(VideoFrameImage::convert(fixture.planes, videoFormat(PF::Format_YUV420P, { 7, 5 }))
                    .isNull());
    }
    void unsupportedFormats()
    {
        // Callers can ask before converting; convert() itself answers such a format with a null
        // image, as it does for planes it cannot read.
        QVERIFY(!VideoFrameImage::supports(PF::Format_P010));
        QVERIFY(!VideoFrameImage::supports(PF::Format_Jpeg));
        QVERIFY(
            VideoFrameImage::convert({}, QVideoFrameFormat(QSize(4, 4), PF::Format_P010)).isNull());
    }

    // Converting into the last frame's image reuses its memory, yet a copy
    // someone kept of that image keeps its picture.
    void reusesTheLastImageWithoutTouchingCopies()
    {
        const QSize size(8, 4);
        const QVideoFrameFormat format = videoFormat(PF::Format_NV12, size);
        Fixture red(PF::Format_NV12, 8, 4, 0);
        // Overwrites the pattern in place with plain red. The length stays the same, so the
        // pointers in red.planes remain valid.
        std::fill(red.plane[0].begin(), red.plane[0].end(), kRed.y);
        // NV12 chroma comes in U, V pairs, hence the step of 2. There is no padding, so every byte
        // belongs to a pair.
        for (size_t i = 0; i < red.plane[1].size(); i += 2) {
            red.plane[1][i] = kRed.u;
            red.plane[1][i + 1] = kRed.v;
        }
        const Fixture pattern(PF::Format_NV12, 8, 4, 0);

        QImage first = VideoFrameImage::convert(red.planes, format);
        const uchar *memory = first.constBits();
        // Moving hands over the only reference to the pixels, so convert() may write into them;
        // the equal address checked next shows that it did. A plain copy would leave two owners.
        QImage second = VideoFrameImage::convert(pattern.planes, format, std::move(first));
        QCOMPARE(second.constBits(), memory);
        // Pixel (2, 0) lies under chroma sample (1, 0), palette entry 1, which is green. The
        // memory held red before, so this also shows that it was rewritten.
        QVERIFY2(near(second.pixelColor(2, 0), Qt::green),
                 qPrintable(describe(second.pixelColor(2, 0))));

        // Shares its pixels with second, so they now have two owners and the next conversion has
        // to write elsewhere.
        const QImage kept = second;
        const QImage third = VideoFrameImage::convert(red.planes, format, std::move(second));
        // Had the shared memory been reused, this pixel would now be red like the one in third.
        QVERIFY(near(kept.pixelColor(2, 0), Qt::green));
        QVERIFY(near(third.pixelColor(2, 0), Qt::red));
    }

    // A frame in Qt's own memory, mapped and converted.
    void convertsAMappedFrame()
    {
        QVideoFrame frame(videoFormat(PF::Format_YUV420P, QSize(4, 2)));
        QVERIFY(frame.map(QVideoFrame::WriteOnly));
        // mappedBytes() covers any row padding that Qt chose, so the whole plane is filled without
        // having to know the stride.
        memset(frame.bits(0), kBlue.y, size_t(frame.mappedBytes(0)));
        memset(frame.bits(1), kBlue.u, size_t(frame.mappedBytes(1)));
        memset(frame.bits(2), kBlue.v, size_t(frame.mappedBytes(2)));
        // The write mapping ends here, so that fromFrame() can map the frame for itself to read
        // it.
        frame.unmap();

        const QImage image = VideoFrameImage::fromFrame(frame);
        QCOMPARE(image.size(), QSize(4, 2));
        QVERIFY2(near(image.pixelColor(3, 1), Qt::blue),
                 qPrintable(describe(image.pixelColor(3, 1))));
        // fromFrame() must undo its own mapping, so the frame is left as it was handed in.
        QVERIFY(!frame.isMapped());
        // A frame without content gives a null image, which callers can test for.
        QVERIFY(VideoFrameImage::fromFrame(QVideoFrame()).isNull());
    }
};

// QImage and QVideoFrame work here without a window system, so a core application is enough. The
// moc file below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestVideoFrameImage)
#include "tst_videoframeimage.moc"
