/*
 * Builds the interface's fonts from one family list, with sizes in pixels; two of them also depend
 * on whether the device is a tablet.
 */
#include "gui/ui/JXFontFormat.h"

#include "core/base/FormFactor.h"

#include <QtMath>

namespace {

QFont fontOfSize(double size)
{
    QFont font;
    font.setFamilies(JXFontFormat::families());
    // QFont accepts only pixel sizes above zero, so 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QStringList JXFontFormat::families()
{
    // Order matters: the second family is used when the first is not installed.
    return { QStringLiteral("Roboto"), QStringLiteral("DejaVu Sans") };
}

QFont JXFontFormat::textNormalFont()
{
    return fontOfSize(FormFactor::isTablet() ? 15 : 12);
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
    return fontOfSize(FormFactor::isTablet() ? 13 : 12);
}

QFont JXFontFormat::boldFontWithSize(double size)
{
    QFont font = fontOfSize(size);
    font.setWeight(QFont::Bold);
    return font;
}
