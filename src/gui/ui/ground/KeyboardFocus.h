#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

class QAbstractButton;
class QFocusEvent;
class QKeyEvent;
class QPainter;

class QRectF;
class QWidget;

// What a keyboard user needs of the app's own drawn controls: a visible mark on the
// focused one, and Return and Enter pressing it as Space does.
namespace KeyboardFocus {

// Notes how the focus came (call from focusInEvent): the mark shows for the keyboard's
// Tab, not for a click or for the focus moving on when a screen goes.
void noteFocusIn(QWidget *widget, const QFocusEvent *event);
// Whether the widget should show the focus mark now.
bool shows(const QWidget *widget);
// Whether the keyboard put the focus on the widget when it last had it.
bool byKeyboard(const QWidget *widget);
// Whether Qt put the focus on the widget on its own, out of one that hid (and on past
// what Tab passes over), with no key or click since.
bool cameUnbidden(const QWidget *widget);
// The control the user is acting on: the focused one, or the one that let the focus
// go as it turned disabled (a button that waits for its answer) since the last key
// or click. A layer that opens now comes from it.
QWidget *origin();
// Counts the user's keys and clicks: what was noted at one count holds for the
// user's same move only.
quint64 inputs();
// The app's focus mark: an orange outline just inside rect.
void paintRing(QPainter *painter, const QRectF &rect);
// Presses the button on Return or Enter; true when the key was taken.
bool activates(QAbstractButton *button, QKeyEvent *event);

// Gives a stock widget (a push button, a slider) the same: Tab reaches it, the mark
// shows while the keyboard's focus is on it, and Return presses a button.
void enable(QWidget *widget);
// The mark alone, for a widget that keeps its own focus policy (a text field that a
// click also focuses).
void markFocus(QWidget *widget);
// Gives the focus back to a widget that had it before something covered it; the
// mark shows again if the keyboard had put the focus there.
void restore(QWidget *widget);
// Shows the mark on the focused widget as if the keyboard had put the focus there.
void markAsKeyed(QWidget *widget);
// Moves the focus to the next (or previous) Tab stop inside scope, going round at
// its ends, so Tab stays in a layer over the window. False when scope has none.
bool cycleWithin(QWidget *scope, bool next);
// Puts the Tab stops inside the parts one after another, in the parts' order (the
// order a screen draws them in, top to bottom), each part keeping its own order.
// A part may be null; its stops need not show yet.
void chainInOrder(const QList<QWidget *> &parts);
// Once for the application: a widget Tab reaches inside a scrolled list is scrolled
// into view, and Tab and Shift+Tab reach only what is not covered by something
// over it (a dim layer, a page, an overlay), so they stay in the topmost popover,
// sheet or alert; keys never reach a covered widget.
void ensureInstalled();

// The bars around a screen's page. Tab goes through them as one rule for the whole
// program: the page, then the navigation bar, then the tab bar, then the page again
// (Shift+Tab the other way); each keeps its own order inside.
enum class Bar { Navigation, Tabs };
// Marks a bar laid over the lists' edge (the navigation bar, the tab bar): while
// it shows, what Tab reaches is brought into view clear of it, and Tab goes through
// it as the rule above says.
void coverListEdge(QWidget *bar, Bar kind);
// Scrolls every list around the widget so that the part of it (its own coordinates;
// the whole of it when empty) shows whole, clear of the bars laid over the lists'
// edges (the navigation bar, the tab bar).
void bringIntoView(QWidget *widget, const QRect &part = {});
// Whether something shown lies over the whole of one of the widget's parents,
// above it: the widget is out of sight and out of the keyboard's reach.
bool isCovered(const QWidget *widget);
// A screen sliding out of its stack: Tab passes over its controls until it has gone.
void setLeaving(QWidget *screen, bool leaving);
// Whether Tab may stop there: shown, enabled, taking Tab, not covered and not on a
// screen that slides out.
bool isReachable(const QWidget *widget);
// The next (or previous) stop Tab reaches in the window from `from` (or from the
// window's start), going round, none inside `skip`; null when there is none.
QWidget *nextReachable(QWidget *window, QWidget *from, bool next, const QWidget *skip = nullptr);
// The first stop Tab reaches inside scope (a screen), null when it has none.
QWidget *firstStop(QWidget *scope);
// A screen pushed or shown in a popover takes the keyboard. Opened from a control the
// keyboard had (no click since), the focus goes to the first stop of its page, not
// its bars, marked: now, or once one shows while the screen still holds it. Opened by
// a click, the screen holds it, unmarked.
void enterScreen(QWidget *screen);
// Where a control lies inside a screen, to find it again in another build of the
// same screen (the film's page opened anew after a sign-in); empty when the control
// is not inside it.
using Place = QStringList;
Place placeOf(const QWidget *widget, const QWidget *screen);
QWidget *atPlace(QWidget *screen, const Place &place);
// As enterScreen, for a screen that stands in for one that went: the keys go to the
// control at that place once it can take them (its page's first stop holds them
// until then, or until the next key or click), marked when `keyed`; not keyed, the
// screen holds them unmarked.
void enterScreenAt(QWidget *screen, const Place &place, bool keyed);
// A layer that opened over the window takes the keyboard: the focus moves to its
// first stop (marked when `keyed`), or leaves the covered widget where it has none.
void enterLayer(QWidget *layer, bool keyed);

} // namespace KeyboardFocus
