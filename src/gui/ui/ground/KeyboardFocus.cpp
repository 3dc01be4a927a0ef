#include "gui/ui/ground/KeyboardFocus.h"

#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/style/JXColor.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <utility>

namespace KeyboardFocus {

namespace {
const char kByKeyboard[] = "keyboardFocus";

// Qt moves the focus "by Tab" also when the focused widget is hidden (a screen pushed
// by a click, an overlay closing): such a move shows no mark.
bool g_leftHidden = false;
bool g_inFromHidden = false;
// Such a move out of a control the keyboard had marked, the user's last move a key:
// the mark goes along.
bool g_leftKeyed = false;
bool g_markCarried = false;
// The control that let the focus go as it turned disabled, until the next key or click.
QPointer<QWidget> g_letGo;
// Where Qt put the focus on its own out of a hidden widget, until the next key or click.
QPointer<QWidget> g_unbidden;
// A stop Tab passes over on its way to the one its rule says: nothing scrolls to it.
QPointer<QWidget> g_passedOver;
// The focus moves as Tab's rule says: that move is not judged again.
bool g_keepingRule = false;
// A Tab key is being answered (or its move passes over what is no stop).
bool g_tabKey = false;
// The last key or click was a click.
bool g_clicked = false;
// Keys and clicks so far: what was noted for the user's last move holds until the next.
quint64 g_inputs = 0;
// A screen the keyboard opened before its page showed a stop: the first to show
// takes the focus from it.
QPointer<QWidget> g_awaitedScreen;
bool g_awaitQueued = false;
// Where in the awaited screen the keys belong (a control that shows once its data
// is in), until the next key or click; the stop that holds them meanwhile.
Place g_awaitedPlace;
QPointer<QWidget> g_awaitedHolder;

// Draws the mark over a stock widget once it has painted itself, notes how the focus
// came and presses a button on Return.
class FocusMark : public QObject
{
public:
    explicit FocusMark(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            noteFocusIn(widget, static_cast<QFocusEvent *>(event));
            widget->update();
            break;
        case QEvent::FocusOut:
            widget->update();
            break;
        case QEvent::KeyPress:
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                return activates(button, static_cast<QKeyEvent *>(event));
            break;
        case QEvent::Paint:
            if (!m_painting && shows(widget)) {
                // The widget paints first (its own event handler, not the filters
                // again), then the mark goes over it.
                m_painting = true;
                static_cast<QObject *>(widget)->event(event);
                m_painting = false;
                QPainter painter(widget);
                paintRing(&painter, widget->rect());
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_painting = false;
};

// Room kept between what Tab reached and a bar laid over the list's edge.
constexpr int kScrollMargin = 8;
// The dynamic property that marks a bar over the lists' edge: 1 + its Bar kind.
constexpr const char *kCoversListEdge = "vodCoversListEdge";

// Scrolls so that the span [first, last] lies inside [low, high] of the viewport,
// a margin from its ends where there is room; the top wins when it is too long.
void bringIn(QScrollBar *bar, int first, int last, int low, int high)
{
    const int margin = qMin(kScrollMargin, qMax(0, ((high - low) - (last - first)) / 2));
    int shift = 0;
    if (last > high - margin)
        shift = last - (high - margin);
    if (first - shift < low + margin)
        shift = first - (low + margin);
    if (shift != 0)
        bar->setValue(bar->value() + shift);
}

// How much of the viewport's head and foot the bars lie over (the phone's lists run
// on under the navigation bar and the tab bar): what Tab reaches is brought in
// between them.
QPair<int, int> coveredByBars(QWidget *viewport)
{
    QWidget *window = viewport->window();
    const QRect port(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    int head = 0;
    int foot = 0;
    for (QWidget *bar : window->findChildren<QWidget *>()) {
        if (!bar->property(kCoversListEdge).toBool() || !bar->isVisible()
            || bar->isAncestorOf(viewport) || LayerStack::isBelowTopmost(bar))
            continue;
        const QRect over = QRect(bar->mapTo(window, QPoint(0, 0)), bar->size()) & port;
        if (over.isEmpty() || over.height() >= port.height())
            continue;
        if (over.center().y() < port.center().y())
            head = qMax(head, over.bottom() + 1 - port.top());
        else
            foot = qMax(foot, port.bottom() + 1 - over.top());
    }
    return { head, foot };
}

// Notes how the focus moves and scrolls every list around a widget that Tab reached
// so that it shows.
void followFocus(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Qt passes the focus on "by Tab" out of a control that hid or turned
        // disabled: the mark goes along only if the keyboard had it there and
        // the user's last move was a key (the download button the download
        // replaces), not a click or a screen going by a click.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const auto *left = static_cast<QWidget *>(watched);
        const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        const bool keyed = left->property(kByKeyboard).toBool() && !g_clicked;
        const bool onItsOwn = moved && (!left->isVisible() || !left->isEnabled());
        g_leftHidden = moved && (!left->isVisible() || (!left->isEnabled() && !keyed));
        g_leftKeyed = onItsOwn && keyed;
        if (moved && left->isVisible() && !left->isEnabled())
            g_letGo = const_cast<QWidget *>(left);
        return;
    }
    if (event->type() != QEvent::FocusIn)
        return;
    // Application filters see the event before the widget notes how it came.
    g_inFromHidden = std::exchange(g_leftHidden, false);
    g_markCarried = std::exchange(g_leftKeyed, false);
    if (g_inFromHidden)
        g_unbidden = static_cast<QWidget *>(watched);
    // Every widget knows whether the keyboard brought the focus (a layer it opens
    // shows its mark at once then), also one that draws no mark of its own.
    noteFocusIn(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event));
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || g_inFromHidden)
        return;
    auto *widget = static_cast<QWidget *>(watched);
    // Passing over what lies under a layer, nothing scrolls.
    if (!isCovered(widget) && widget != std::exchange(g_passedOver, nullptr))
        bringIntoView(widget);
}

// A whole screen may take the focus to hear its own keys, but it shows no mark: Tab
// passes on to its controls.
bool isScreen(const QWidget *widget)
{
    return widget->inherits("BaseViewController");
}

bool isTabStop(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy() && !isScreen(widget);
}

const char kLeaving[] = "keyboardLeaving";

bool isLeaving(const QWidget *widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (widget->property(kLeaving).toBool())
            return true;
    }
    return false;
}

// Slid out of its parent (the tab bar in edit mode): out of sight. What lies in a
// scrolled list's content is not: Tab scrolls it in.
bool isOutside(const QWidget *widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        const QWidget *parent = widget->parentWidget();
        if (!parent || qobject_cast<const QScrollArea *>(parent->parentWidget()))
            continue;
        if (!widget->geometry().intersects(parent->rect()))
            return true;
    }
    return false;
}

bool passesTabOn(const QWidget *widget)
{
    return isCovered(widget) || isScreen(widget) || isLeaving(widget) || isOutside(widget)
        || widget == LayerStack::topmost(widget->window());
}

// Where a stop lies for Tab's rule: in the page (0), the navigation bar (1) or the
// tab bar (2).
int groupOf(const QWidget *widget)
{
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (const int bar = widget->property(kCoversListEdge).toInt(); bar > 0)
            return bar;
    }
    return 0;
}

constexpr int kGroups = 3;

// Where Tab goes from `from` when Qt's focus chain left its group for another one:
// on to the group's next stop further on in the chain, else the first stop of the
// next group that has one (the last of the group before it, going back). Null when
// Qt's move keeps the rule.
QWidget *groupTarget(QWidget *window, QWidget *from, QWidget *reached, bool next)
{
    const int left = groupOf(from);
    if (groupOf(reached) == left)
        return nullptr;
    QList<QWidget *> stops[kGroups];
    bool pastFrom = false;
    QWidget *onInGroup = nullptr;
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if (widget == from)
            pastFrom = true;
        if (!isReachable(widget) || !window->isAncestorOf(widget))
            continue;
        const int group = groupOf(widget);
        stops[group].append(widget);
        if (group == left && widget != from) {
            if (next && pastFrom && !onInGroup)
                onInGroup = widget;
            if (!next && !pastFrom)
                onInGroup = widget;
        }
    }
    QWidget *target = onInGroup;
    for (int step = 1; !target && step < kGroups; ++step) {
        const QList<QWidget *> &group = stops[(left + (next ? step : kGroups - step)) % kGroups];
        if (!group.isEmpty())
            target = next ? group.first() : group.last();
    }
    return target == reached ? nullptr : target;
}

// The first stop of the screen's page, past its bars.
QWidget *firstPageStop(QWidget *screen)
{
    for (QWidget *widget = screen->nextInFocusChain(); widget && widget != screen;
         widget = widget->nextInFocusChain()) {
        if (screen->isAncestorOf(widget) && groupOf(widget) == 0 && isReachable(widget))
            return widget;
    }
    return nullptr;
}

// Also a control that turns enabled (the film page's header once the film is in).
bool isShownOrMoved(QEvent::Type type)
{
    return type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize
        || type == QEvent::EnabledChange;
}

void stopAwaiting()
{
    g_awaitedScreen = nullptr;
    g_awaitedPlace.clear();
    g_awaitedHolder = nullptr;
}

// The mark follows the user's last move: shown again by a key, hidden by a click.
void repaintMark(QWidget *widget)
{
    if (!widget)
        return;
    widget->update();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        area->viewport()->update();
}

// The focused control turned disabled and Qt found no stop to pass the focus to (a
// layer's own Tab that stays where it is): it goes on to the next stop that takes
// it, marked when the keyboard had it there.
void moveOffDisabled(QWidget *widget)
{
    QPointer<QWidget> from(widget);
    QMetaObject::invokeMethod(
        qApp,
        [from] {
            if (!from || from->isEnabled() || QApplication::focusWidget() != from)
                return;
            QWidget *target = nextReachable(from->window(), from, true);
            if (!target || target == from)
                return;
            // "By Tab", so that the mark goes along only as the rule for a control
            // that lets the focus go says.
            target->setFocus(Qt::TabFocusReason);
        },
        Qt::QueuedConnection);
}

// Once the events under way are done: the awaited screen's first stop takes the focus
// if it shows now and the screen still holds it.
void awaitPageStop()
{
    if (std::exchange(g_awaitQueued, true))
        return;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            g_awaitQueued = false;
            QWidget *screen = g_awaitedScreen;
            QWidget *focus = QApplication::focusWidget();
            if (!screen || (focus && focus != screen && focus != g_awaitedHolder.data())) {
                stopAwaiting();
                return;
            }
            // No focus at all is a moment between layers (the sign-in, closing just after
            // the popover opened anew, took it): the wait goes on until it comes back.
            if (!focus)
                return;
            if (!g_awaitedPlace.isEmpty()) {
                QWidget *at = atPlace(screen, g_awaitedPlace);
                if (at && isReachable(at)) {
                    stopAwaiting();
                    at->setFocus(Qt::TabFocusReason);
                    return;
                }
            }
            // A stop holds them already until the place shows.
            if (focus != screen)
                return;
            if (QWidget *stop = firstPageStop(screen)) {
                if (g_awaitedPlace.isEmpty())
                    stopAwaiting();
                else
                    g_awaitedHolder = stop;
                stop->setFocus(Qt::TabFocusReason);
            }
        },
        Qt::QueuedConnection);
}

// Tab and Shift+Tab never stop on what something covers (a page behind a popover's
// dim layer) nor on a whole screen: Qt's own move (or a widget's, a list of parts)
// goes on, and such a stop hops on to the next one in sight. Other keys never reach
// a covered widget.
class LayerKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    // Installed last, this filter sees input first.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (keepLayers(watched, event))
            return true;
        // How the focus moved is noted once the layers had their say about it.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            followFocus(watched, event);
        return false;
    }

private:
    QPointer<QWidget> m_left;

    bool keepLayers(QObject *watched, QEvent *event)
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            g_letGo = nullptr;
            g_unbidden = nullptr;
            ++g_inputs;
            const bool clicked = event->type() == QEvent::MouseButtonPress;
            if (std::exchange(g_clicked, clicked) != clicked)
                repaintMark(QApplication::focusWidget());
            // A key leaves an awaited screen by moving the focus; a click anywhere.
            // Either ends the wait for a place in it.
            g_awaitedPlace.clear();
            g_awaitedHolder = nullptr;
            if (g_clicked)
                g_awaitedScreen = nullptr;
        }
        if (event->type() == QEvent::EnabledChange && watched == QApplication::focusWidget()
            && !static_cast<QWidget *>(watched)->isEnabled())
            moveOffDisabled(static_cast<QWidget *>(watched));
        if (g_awaitedScreen && isShownOrMoved(event->type())
            && (watched == g_awaitedScreen
                || g_awaitedScreen->isAncestorOf(static_cast<QWidget *>(watched))))
            awaitPageStop();
        // The keys come back to the awaited screen after a moment with none.
        if (g_awaitedScreen && event->type() == QEvent::FocusIn && watched == g_awaitedScreen)
            awaitPageStop();
        // A layer that lay over the awaited screen going uncovers its stops: the
        // sign-in's spinner, come over the page as the account's details came in, with
        // the page come whole under it.
        if (g_awaitedScreen && event->type() == QEvent::Hide
            && static_cast<QWidget *>(watched)->window() == g_awaitedScreen->window()
            && !g_awaitedScreen->isAncestorOf(static_cast<QWidget *>(watched)))
            awaitPageStop();
        // Only the Tab keys' own moves are judged by their rule, not a control that
        // puts the focus somewhere as if by Tab to show its mark.
        if (event->type() == QEvent::KeyPress && !g_tabKey) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                g_tabKey = true;
                QMetaObject::invokeMethod(
                    qApp, [] { g_tabKey = false; }, Qt::QueuedConnection);
            }
        }
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
            if (tabbed && passesTabOn(widget)) {
                hopOn(widget, reason == Qt::TabFocusReason);
                return false;
            }
            // The stop Tab leaves: the last one that had the focus, past what Tab
            // passes over (a screen, a covered widget).
            const QPointer<QWidget> from = std::exchange(m_left, widget);
            if (!tabbed)
                return false;
            if (g_tabKey && !g_keepingRule && from && from != widget
                && from->window() == widget->window() && isReachable(from))
                keepRule(from, widget, reason);
            return false;
        }
        if (event->type() != QEvent::KeyPress || widget != QApplication::focusWidget())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isCovered(widget)) {
            // Return and Enter press any focused button as Space does (a stock push
            // button outside a dialog would let them pass).
            auto *button = qobject_cast<QAbstractButton *>(widget);
            if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                || (key->modifiers() & ~Qt::KeypadModifier))
                return false;
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
        const Qt::KeyboardModifiers modifiers
            = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        // The back keys close the topmost thing wherever the focus is.
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back
            || (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier))
            return false;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && modifiers == Qt::NoModifier) {
            const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (QWidget *target = nextReachable(widget->window(), widget, next))
                target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        return true;
    }

    // Qt's chain went from one group to another against Tab's rule: on to the stop
    // the rule says, after the move under way has ended (nothing scrolls to the stop
    // passed over).
    static void keepRule(QWidget *from, QWidget *reached, Qt::FocusReason reason)
    {
        QWidget *target
            = groupTarget(reached->window(), from, reached, reason == Qt::TabFocusReason);
        if (!target)
            return;
        g_passedOver = reached;
        QPointer<QWidget> to(target);
        QPointer<QWidget> over(reached);
        QMetaObject::invokeMethod(
            qApp,
            [to, over, reason] {
                if (to && over && QApplication::focusWidget() == over && isReachable(to)) {
                    g_keepingRule = true;
                    to->setFocus(reason);
                    g_keepingRule = false;
                }
            },
            Qt::QueuedConnection);
    }

    // After the move under way has ended.
    static void hopOn(QWidget *widget, bool next)
    {
        QPointer<QWidget> from(widget);
        QMetaObject::invokeMethod(
            qApp,
            [from, next] {
                if (!from || QApplication::focusWidget() != from || !passesTabOn(from))
                    return;
                QWidget *target = nextReachable(from->window(), from, next);
                // A screen in sight keeps the keyboard until it shows a control.
                if (target && !(isScreen(target) && !isCovered(from))) {
                    const bool unbidden = from == g_unbidden;
                    const bool tabKey = std::exchange(g_tabKey, true);
                    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    g_tabKey = tabKey;
                    if (unbidden)
                        g_unbidden = target;
                }
            },
            Qt::QueuedConnection);
    }
};
} // namespace

void coverListEdge(QWidget *bar, Bar kind)
{
    bar->setProperty(kCoversListEdge, 1 + int(kind));
}

void bringIntoView(QWidget *widget, const QRect &part)
{
    const QRect inWidget = part.isEmpty() ? widget->rect() : part;
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(parent);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        const QRect shown = inWidget.translated(widget->mapTo(area->viewport(), QPoint(0, 0)));
        const QSize room = area->viewport()->size();
        const auto [head, foot] = coveredByBars(area->viewport());
        bringIn(area->verticalScrollBar(), shown.top(), shown.bottom(), head, room.height() - foot);
        bringIn(area->horizontalScrollBar(), shown.left(), shown.right(), 0, room.width());
    }
}

bool isCovered(const QWidget *widget)
{
    if (LayerStack::isBelowTopmost(widget))
        return true;
    for (const QWidget *child = widget; child && !child->isWindow();
         child = child->parentWidget()) {
        const QWidget *parent = child->parentWidget();
        if (!parent)
            break;
        const QObjectList &siblings = parent->children();
        const qsizetype at = siblings.indexOf(const_cast<QWidget *>(child));
        for (qsizetype i = at + 1; i < siblings.size(); ++i) {
            if (!siblings.at(i)->isWidgetType())
                continue;
            const auto *above = static_cast<const QWidget *>(siblings.at(i));
            if (!above->isWindow() && above->isVisible()
                && !above->testAttribute(Qt::WA_TransparentForMouseEvents)
                && above->geometry().contains(parent->rect()))
                return true;
        }
    }
    return false;
}

bool isReachable(const QWidget *widget)
{
    // The topmost layer itself (a panel, an alert) may hold the keys but is no stop.
    return widget && isTabStop(widget) && !isCovered(widget) && !isLeaving(widget)
        && !isOutside(widget) && widget != LayerStack::topmost(widget->window());
}

void setLeaving(QWidget *screen, bool leaving)
{
    if (screen)
        screen->setProperty(kLeaving, leaving ? QVariant(true) : QVariant());
}

QWidget *nextReachable(QWidget *window, QWidget *from, bool next, const QWidget *skip)
{
    if (!window)
        return nullptr;
    QWidget *start = from && window->isAncestorOf(from) ? from : window;
    QWidget *candidate = start;
    // A screen that shows no control yet (still loading) holds the keyboard rather
    // than a covered widget.
    QWidget *screen = nullptr;
    for (;;) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == start)
            break;
        if (candidate == window || !window->isAncestorOf(candidate)
            || (skip && (candidate == skip || skip->isAncestorOf(candidate))))
            continue;
        if (isReachable(candidate))
            return candidate;
        if (!screen && isScreen(candidate) && candidate->isVisible() && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus) && !isCovered(candidate))
            screen = candidate;
    }
    if (start != window && isReachable(start))
        return start;
    return screen;
}

void enterLayer(QWidget *layer, bool keyed)
{
    if (!layer || !layer->isVisible())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == layer || layer->isAncestorOf(focus)))
        return;
    QWidget *candidate = layer;
    for (;;) {
        candidate = candidate->nextInFocusChain();
        if (!candidate || candidate == layer)
            break;
        if (layer->isAncestorOf(candidate) && isReachable(candidate)) {
            candidate->setFocus(keyed ? Qt::TabFocusReason : Qt::OtherFocusReason);
            return;
        }
    }
    if (focus && isCovered(focus))
        focus->clearFocus();
}

void enterScreen(QWidget *screen)
{
    if (!screen)
        return;
    const QWidget *from = origin();
    const bool keyed = !g_clicked && from && from != screen && byKeyboard(from)
        && from->window() == screen->window();
    enterScreenAt(screen, {}, keyed);
}

void enterScreenAt(QWidget *screen, const Place &place, bool keyed)
{
    if (!screen)
        return;
    stopAwaiting();
    if (keyed && !place.isEmpty()) {
        if (QWidget *at = atPlace(screen, place); at && isReachable(at)) {
            at->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    QWidget *stop = keyed ? firstPageStop(screen) : nullptr;
    if (stop) {
        stop->setFocus(Qt::TabFocusReason);
        if (!place.isEmpty() && QApplication::focusWidget() == stop) {
            g_awaitedScreen = screen;
            g_awaitedPlace = place;
            g_awaitedHolder = stop;
        }
        return;
    }
    screen->setFocus(Qt::OtherFocusReason);
    if (keyed && QApplication::focusWidget() == screen) {
        g_awaitedScreen = screen;
        g_awaitedPlace = place;
    }
}

namespace {
// One step of a place: the child's class, its name and how many siblings of both
// come before it.
QString stepOf(const QWidget *child)
{
    const QObject *parent = child->parent();
    int index = 0;
    for (const QObject *sibling : parent->children()) {
        if (sibling == child)
            break;
        if (sibling->isWidgetType() && sibling->metaObject() == child->metaObject()
            && sibling->objectName() == child->objectName())
            ++index;
    }
    return QStringLiteral("%1/%2/%3")
        .arg(QString::fromLatin1(child->metaObject()->className()), child->objectName())
        .arg(index);
}
} // namespace

Place placeOf(const QWidget *widget, const QWidget *screen)
{
    if (!widget || !screen || !screen->isAncestorOf(widget))
        return {};
    Place place;
    for (const QWidget *up = widget; up != screen; up = up->parentWidget())
        place.prepend(stepOf(up));
    return place;
}

QWidget *atPlace(QWidget *screen, const Place &place)
{
    QWidget *at = place.isEmpty() ? nullptr : screen;
    for (const QString &step : place) {
        QWidget *found = nullptr;
        for (QObject *child : at->children()) {
            if (child->isWidgetType() && stepOf(static_cast<QWidget *>(child)) == step) {
                found = static_cast<QWidget *>(child);
                break;
            }
        }
        if (!found)
            return nullptr;
        at = found;
    }
    return at;
}

quint64 inputs()
{
    return g_inputs;
}

void noteFocusIn(QWidget *widget, const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // The window coming to the front again gives the focus back where it was, and the
    // mark as it was.
    if (reason == Qt::ActiveWindowFocusReason)
        return;
    const bool tabbed = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        && (!g_inFromHidden || g_markCarried);
    widget->setProperty(kByKeyboard, tabbed || reason == Qt::ShortcutFocusReason);
}

bool shows(const QWidget *widget)
{
    // One mark, while the keyboard is in use: a click hides it until the next key,
    // and a control that cannot be pressed never shows it.
    return widget->hasFocus() && byKeyboard(widget) && widget->isEnabled() && !g_clicked;
}

bool byKeyboard(const QWidget *widget)
{
    return widget && widget->property(kByKeyboard).toBool();
}

bool cameUnbidden(const QWidget *widget)
{
    return widget && widget == g_unbidden;
}

QWidget *origin()
{
    if (g_letGo && g_letGo->isVisible())
        return g_letGo;
    return QApplication::focusWidget();
}

QWidget *firstStop(QWidget *scope)
{
    if (!scope)
        return nullptr;
    for (QWidget *widget = scope->nextInFocusChain(); widget && widget != scope;
         widget = widget->nextInFocusChain()) {
        if (scope->isAncestorOf(widget) && isReachable(widget))
            return widget;
    }
    return nullptr;
}

void paintRing(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // A light ring outside a dark one: whatever the colour under it (a dark screen,
    // an orange button, a white field, a picture), one of them stands out.
    painter->setPen(QPen(JXColor::focusRingLightColor(), 2));
    painter->drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
    painter->setPen(QPen(JXColor::focusRingDarkColor(), 2));
    painter->drawRoundedRect(rect.adjusted(3, 3, -3, -3), 3, 3);
    painter->restore();
}

bool activates(QAbstractButton *button, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (!event->isAutoRepeat())
        button->animateClick();
    event->accept();
    return true;
}

void ensureInstalled()
{
    static QPointer<LayerKeeper> keeper;
    if (!keeper && qApp) {
        keeper = new LayerKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
}

void enable(QWidget *widget)
{
    widget->setFocusPolicy(Qt::TabFocus);
    new FocusMark(widget);
}

void markFocus(QWidget *widget)
{
    new FocusMark(widget);
}

void restore(QWidget *widget)
{
    const bool byKeyboard = widget->property(kByKeyboard).toBool();
    widget->setFocus(Qt::OtherFocusReason);
    widget->setProperty(kByKeyboard, byKeyboard);
    widget->update();
}

void markAsKeyed(QWidget *widget)
{
    widget->setProperty(kByKeyboard, true);
    widget->update();
}

void chainInOrder(const QList<QWidget *> &parts)
{
    QWidget *window = nullptr;
    QHash<const QWidget *, qsizetype> partAt;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (QWidget *part = parts.at(i)) {
            window = part->window();
            partAt.insert(part, i);
        }
    }
    if (!window)
        return;
    // The stops of each part, as the window's focus chain has them now.
    QList<QList<QWidget *>> stops(parts.size());
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        for (const QWidget *up = widget; up && up != window; up = up->parentWidget()) {
            if (const auto part = partAt.constFind(up); part != partAt.cend()) {
                stops[*part].append(widget);
                break;
            }
        }
    }
    QWidget *previous = nullptr;
    for (const QList<QWidget *> &part : std::as_const(stops)) {
        for (QWidget *stop : part) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

bool cycleWithin(QWidget *scope, bool next)
{
    QWidget *from = scope->window()->focusWidget();
    if (!from || (from != scope && !scope->isAncestorOf(from)))
        from = scope;
    // The focus chain runs through the whole window; only the stops inside scope count.
    QWidget *candidate = from;
    for (;;) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate)
            break;
        if (candidate == from) {
            // The only stop: Tab shows where the keyboard is.
            if (from == scope || !isTabStop(from))
                break;
            from->setProperty(kByKeyboard, true);
            from->update();
            return true;
        }
        if (candidate != scope && scope->isAncestorOf(candidate) && isTabStop(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace KeyboardFocus
