#pragma once

#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QLineEdit>

// A text field of the account screens: white text, grey placeholder, a clear
// button while it holds text, the orange mark of focus in its look.
inline QLineEdit *accountField(QWidget *parent, const QString &name, int minimumHeight,
                               const char *look)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(minimumHeight);
    edit->setClearButtonEnabled(true);
    edit->setFont(JXFontFormat::bodyFont());
    JXStyleSheet::setLook(edit, look);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::PlaceholderText, JXColor::grayColor());
    edit->setPalette(palette);
    // The app's mark: the border's colour alone hardly shows the focus.
    KeyboardFocus::markFocus(edit);
    return edit;
}
