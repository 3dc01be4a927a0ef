#pragma once

class QEvent;

// The keys that close a comment view.
namespace JXCommentViews {

// Escape, Alt+Left, the back key or the mouse's back button.
bool isBackEvent(QEvent *event);

} // namespace JXCommentViews
