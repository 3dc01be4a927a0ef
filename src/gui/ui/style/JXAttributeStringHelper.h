#pragma once

#include <QFont>
#include <QString>

// Measures of text as the screens lay it out.
class JXAttributeStringHelper
{
public:
    // The height of the text wrapped at the width with unlimited height, set in
    // JXFontFormat::textNormalFont() whatever font is given (every caller passes that
    // font), rounded up to a whole point; 0 for a null text or a width below 1.
    static int heightOfString(const QString &text, const QFont &font, double width);
};
