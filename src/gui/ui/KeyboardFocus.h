#pragma once

class QAbstractButton;
class QKeyEvent;
class QPainter;
class QRectF;

// What a keyboard user needs of the app's own drawn controls: a visible mark on the
// focused one, and Return and Enter pressing it as Space does.
namespace KeyboardFocus {

// The app's focus mark: an orange outline just inside rect.
void paintRing(QPainter *painter, const QRectF &rect);
// Presses the button on Return or Enter; true when the key was taken.
bool activates(QAbstractButton *button, QKeyEvent *event);

} // namespace KeyboardFocus
