/*
 * Writes colours as style-sheet text and gives the whole application its style, palette and font.
 * css() takes care that the alpha survives Qt's reading of the text, and the palette is built from
 * the named colours of the class.
 */
#include "gui/ui/style/JXColor.h"

#include "gui/ui/style/JXFontFormat.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

QString JXColor::css(const QColor &color)
{
    // QColor::name() leaves the alpha out, so it serves opaque colours only. Alpha 242 is written
    // as 242, while alpha 1 becomes 1.5 / 255 = 0.0059, which times 255 cuts back to 1.
    if (color.alpha() == 255)
        return color.name();
    // Style sheets read an alpha of 0 or 1 as a fraction of one: those go as fractions
    // that come back to the same alpha.
    const QString alpha = color.alpha() > 1 ? QString::number(color.alpha())
                                            : QString::number((color.alpha() + 0.5) / 255, 'f', 4);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha);
}

void JXColor::applyApplicationAppearance()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The palette goes on after the style, since changing the style can bring its own colours.
    QPalette palette;
    const QColor text = textColor();
    palette.setColor(QPalette::Window, backgroundColor());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, backgroundColor().darker(115));
    palette.setColor(QPalette::AlternateBase, selectionColor());
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, selectionColor());
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, whiteColor());
    palette.setColor(QPalette::Highlight, orangeColor());
    palette.setColor(QPalette::HighlightedText, whiteColor());
    palette.setColor(QPalette::Link, orangeColor());
    palette.setColor(QPalette::PlaceholderText, grayColor());
    palette.setColor(QPalette::ToolTipBase, selectionColor());
    palette.setColor(QPalette::ToolTipText, text);
    // setColor() without a group fills all groups, the disabled one included, so these three lines
    // must follow the general ones.
    palette.setColor(QPalette::Disabled, QPalette::Text, grayColor());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, grayColor());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grayColor());
    QApplication::setPalette(palette);
    QApplication::setFont(JXFontFormat::bodyFont());
}
