#include "gui/comments/JXCommentViews.h"

#include "gui/ui/JXFontFormat.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

namespace JXCommentViews {

namespace {

// The text colour through the palette: a style sheet of its own would make every
// reply row's labels polish through the style-sheet style, the most of a row's cost.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

QLabel *nameLabel(QWidget *parent, double size)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(JXFontFormat::normalFontWithSize(size));
    setTextColor(label, Qt::white);
    return label;
}

QLabel *dateLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(JXFontFormat::normalFontWithSize(10));
    setTextColor(label, QColor(146, 146, 148));
    return label;
}

QLabel *textLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(JXFontFormat::textNormalFont());
    setTextColor(label, QColor(133, 136, 141));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

bool isBackEvent(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back
            || (key->key() == Qt::Key_Left && key->modifiers() & Qt::AltModifier);
    }
    return event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton;
}

} // namespace JXCommentViews
