/*
 * Builds the interface's fonts, all through fontOfSize(), which sets the families and a whole
 * pixel size. Sizes that depend on the device are looked up at each call.
 */
#include "gui/ui/style/JXFontFormat.h"

#include "core/base/FormFactor.h"

#include <QFontMetricsF>
#include <QtMath>

namespace {

QFont fontOfSize(double size)
{
    QFont font;
    font.setFamilies(JXFontFormat::families());
    // Qt takes only pixel sizes above 0, so anything smaller becomes 1; 12.5 rounds to 13.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QStringList JXFontFormat::families()
{
    return { QStringLiteral("Roboto"), QStringLiteral("DejaVu Sans") };
}

QString JXFontFormat::css(int size)
{
    // No semicolon at the end: the sheet's text adds its own.
    return QStringLiteral("font-size: %1px").arg(size);
}

void JXFontFormat::loadAhead()
{
    // Latin and Vietnamese marks, in the regular and the bold cut.
    const QString sample = QStringLiteral("Nổi bật Phim mới");
    // The width is thrown away. Measuring makes Qt find and load the font, and the bold cut needs
    // its own pass.
    QFontMetricsF(bodyFont()).horizontalAdvance(sample);
    QFontMetricsF(bodyBoldFont()).horizontalAdvance(sample);
}

QFont JXFontFormat::textNormalFont()
{
    return fontOfSize(FormFactor::isDeviceIPad() ? 15 : 12);
}

QFont JXFontFormat::normalFontWithSize(double size)
{
    return fontOfSize(size);
}

QFont JXFontFormat::italicFontWithSize(double size)
{
    QFont font = fontOfSize(size);
    font.setItalic(true);
    return font;
}

QFont JXFontFormat::descriptionFont()
{
    return fontOfSize(FormFactor::isDeviceIPad() ? 13 : 12);
}

QFont JXFontFormat::boldFontWithSize(double size)
{
    QFont font = fontOfSize(size);
    font.setWeight(QFont::Bold);
    return font;
}
