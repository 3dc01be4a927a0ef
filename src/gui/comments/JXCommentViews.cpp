/*
 * Recognises the key presses and the mouse button that mean going back.
 */
#include "gui/comments/JXCommentViews.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace JXCommentViews {

bool isBackEvent(QEvent *event)
{
    // The type has to be tested before each cast, because static_cast checks nothing itself.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back
            || (key->key() == Qt::Key_Left && key->modifiers() & Qt::AltModifier);
    }
    return event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton;
}

} // namespace JXCommentViews
