#pragma once

#include <QString>

class QEvent;
class QLabel;
class QWidget;

// The pieces every comment row is made of, and the keys that close a comment view.
namespace JXCommentViews {

// The author's name, white, in plain text.
QLabel *nameLabel(QWidget *parent, double size);
// The publish time, small and grey.
QLabel *dateLabel(QWidget *parent);
// The comment, wrapped, in the comment colour, in plain text.
QLabel *textLabel(QWidget *parent);
// Escape, Alt+Left, the back key or the mouse's back button.
bool isBackEvent(QEvent *event);

} // namespace JXCommentViews
