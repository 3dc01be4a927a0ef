/*
 * Gives the application the Fusion style, a dark palette built from the named colours, and a
 * default font. It needs an existing QApplication and affects widgets throughout the program.
 */
#include "gui/ui/JXColor.h"

#include "gui/ui/JXFontFormat.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void JXColor::applyApplicationAppearance()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    const QColor text(236, 238, 241);
    palette.setColor(QPalette::Window, backgroundColor());
    palette.setColor(QPalette::WindowText, text);
    // A factor of 115 divides the brightness by 1.15, so input fields are slightly darker than the
    // window: 39 becomes about 34.
    palette.setColor(QPalette::Base, backgroundColor().darker(115));
    palette.setColor(QPalette::AlternateBase, selectionColor());
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, selectionColor());
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, orangeColor());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, orangeColor());
    palette.setColor(QPalette::PlaceholderText, grayColor());
    palette.setColor(QPalette::ToolTipBase, selectionColor());
    palette.setColor(QPalette::ToolTipText, text);
    // These must follow the calls without a group, since those set the role for all groups and
    // would overwrite the disabled colours.
    palette.setColor(QPalette::Disabled, QPalette::Text, grayColor());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, grayColor());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grayColor());
    QApplication::setPalette(palette);
    QApplication::setFont(JXFontFormat::normalFontWithSize(14));
}
