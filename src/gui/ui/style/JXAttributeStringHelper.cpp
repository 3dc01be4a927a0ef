#include "gui/ui/style/JXAttributeStringHelper.h"

#include "gui/ui/style/JXFontFormat.h"

#include <QTextDocument>
#include <QTextOption>

#include <cmath>

int JXAttributeStringHelper::heightOfString(const QString &text, const QFont &font, double width)
{
    Q_UNUSED(font)
    if (text.isNull() || width < 1)
        return 0;
    // A plain-text document wraps at word boundaries like a label and breaks a word
    // longer than the line, so the measure matches what a wrapped label shows.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(JXFontFormat::textNormalFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(width);
    return int(std::ceil(document.size().height()));
}
