#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

// The layers open over a window (a sheet, a panel, the phone's search, a popover, a
// picker, an alert, the player's lists and comment bar, a form), newest on top. The
// topmost shown one alone takes the keyboard: Tab and Shift+Tab stay inside it,
// nothing outside it takes a key, and the back keys (Escape, Alt+Left, the mouse's
// back button) reach only it. When it goes (hidden, deleted or closed here), the focus
// goes back to the control it was opened from (marked when the keyboard opened it), or,
// when that one is gone, to the first stop of the screen it lay over; until the next
// key or click, the focus is kept there also when that control goes a moment later
// (the sign-in button that the signed-in header replaces).
namespace LayerStack {

// Puts the layer on top (again, if it was already open). `close` is what the back
// keys do to it, its own way out; without one they go to a back target inside it,
// else to the layer itself when it is one, else on to the focused widget in it.
void open(QWidget *layer, std::function<void()> close = {});
// The layer leaves the stack now (it may still slide or fade away); the focus goes
// back as above when the keyboard was inside it or nowhere.
void close(QWidget *layer);
// Whether the keyboard opened the layer (from a control it had marked, or a field).
bool isKeyed(const QWidget *layer);
// Where the keys go back to when a layer goes: the control it was opened from, or,
// once that is gone, the control in its place in its screen (Home rebuilds its rows
// after a sign-in).
struct WayBack
{
    QPointer<QWidget> opener;
    QPointer<QWidget> screen;
    QStringList place;
    bool keyed = false; // the keyboard opened the layer
};
WayBack wayBackOf(const QWidget *layer);
// The layer stands in for one that went (the film's popover opened anew after a
// sign-in): the keys go back where that one's would have.
void comeFrom(QWidget *layer, const WayBack &back);
// Where the keys are in the layer: the focus when it is there, else the control in
// it that opened a layer over it (the button that asked for the sign-in form).
QWidget *keysWithin(const QWidget *layer);
// The topmost layer shown in the window, if any.
QWidget *topmost(const QWidget *window);
// Whether the widget lies outside the window's topmost layer: out of the keyboard's reach.
bool isBelowTopmost(const QWidget *widget);
// Hands the back keys to the window's topmost layer; false when none is open or it
// answers them itself (a form).
bool goBack(QWidget *window);

} // namespace LayerStack
