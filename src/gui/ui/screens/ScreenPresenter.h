#pragma once

class QSize;
class QWidget;

// Opening a screen from another, the same way from every area.
namespace ScreenPresenter {

// Pushed on the phone; on the tablet inside the open popover, else in a new centred
// popover of the given size. Without a stack to push on the screen is deleted.
void presentScreen(QWidget *from, QWidget *screen, const QSize &padSize);
// Goes back from a screen that presentScreen opened.
void dismissScreen(QWidget *screen);

} // namespace ScreenPresenter
