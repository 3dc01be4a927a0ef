#include "gui/ui/ground/LayerStack.h"

#include "gui/ui/ground/BackTarget.h"
#include "gui/ui/ground/KeyboardFocus.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

namespace LayerStack {

namespace {

struct Entry
{
    QPointer<QWidget> layer;
    // Its screen's first stop takes the keys once the opener is gone; a screen that
    // rebuilt its rows meanwhile (Home once signed in) has them back on the control
    // in the opener's place.
    WayBack back;
    QPointer<QWidget> window;
    std::function<void()> close;
};

bool holds(const QWidget *layer, const QWidget *widget)
{
    return layer && widget && (layer == widget || layer->isAncestorOf(widget));
}

// Shown and not on its way out (a layer sliding or fading away takes no click).
bool isUp(const QWidget *layer)
{
    return layer && layer->isVisible() && !layer->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// The focus may go back to a control a click also reaches (a text field).
bool canTakeBack(const QWidget *widget)
{
    // Seen from the window: a child of a layer that is hiding still counts itself shown.
    return widget && widget->isVisible() && widget->isVisibleTo(widget->window())
        && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus
        && !KeyboardFocus::isCovered(widget);
}

// The screen a widget lies on (the innermost one, a page of a stack or a popover).
QWidget *screenOf(QWidget *widget)
{
    for (QWidget *up = widget; up && !up->isWindow(); up = up->parentWidget()) {
        if (up->inherits("BaseViewController"))
            return up;
    }
    return nullptr;
}

class Stack : public QObject
{
public:
    using QObject::QObject;

    static Stack &shared()
    {
        static QPointer<Stack> stack;
        if (!stack)
            stack = new Stack(qApp);
        return *stack;
    }

    QList<Entry> entries;

    void leave(const QWidget *layer)
    {
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            if (entries.at(i).layer == layer) {
                const Entry entry = entries.takeAt(i);
                giveBack(entry);
                return;
            }
        }
    }

    void prune()
    {
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            if (!entries.at(i).layer) {
                const Entry entry = entries.takeAt(i);
                giveBack(entry);
            }
        }
    }

    // A layer opens: what the last one gave the keys back to is no longer watched.
    void stopWatching()
    {
        if (!m_watching)
            return;
        m_watching = false;
        if (m_watched.target)
            m_watched.target->removeEventFilter(this);
        disconnect(m_lost);
        qApp->removeEventFilter(this);
        m_watched = {};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // The user goes on from where the keys came back: they are where the
            // user put them from now on.
            if (watched == qApp || watched->isWidgetType())
                stopWatching();
            return false;
        case QEvent::Hide:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (m_watched.target == widget) {
            // What the keys came back to went away with them (the sign-in button
            // that the signed-in header replaced): on to the screen's first stop.
            QMetaObject::invokeMethod(
                this, [this] { replaceLost(); }, Qt::QueuedConnection);
            return false;
        }
        // Hidden itself, not with its window or a parent (another tab), a layer gives
        // the keys back but stays in its place: shown again (the popover after a
        // sign-in), it gives them back to the same opener when it goes.
        if (!widget->isHidden())
            return false;
        for (const Entry &entry : std::as_const(entries)) {
            if (entry.layer == widget) {
                giveBack(entry);
                break;
            }
        }
        return false;
    }

private:
    struct Watch
    {
        QPointer<QWidget> target;
        QPointer<QWidget> screen;
        QPointer<QWidget> window;
        bool keyed = false;
    };
    Watch m_watched;
    bool m_watching = false;
    QMetaObject::Connection m_lost;

    // The keys go back where they were, unless they went elsewhere meanwhile (a
    // click, another layer).
    void giveBack(const Entry &entry)
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus && !holds(entry.layer, focus) && focus->isVisible()
            && !KeyboardFocus::isCovered(focus)) {
            // Qt moved them on its own as the opener hid under the layer (the sign-in
            // button that the signed-in header replaced): the keyboard's still.
            if (entry.back.keyed && KeyboardFocus::cameUnbidden(focus)
                && !canTakeBack(entry.back.opener))
                KeyboardFocus::markAsKeyed(focus);
            return;
        }
        // The layer's window now (it may have been put in place after it opened).
        QWidget *window = entry.layer ? entry.layer->window() : entry.window.data();
        if (window && !window->isWindow())
            window = window->window();
        QWidget *target = nullptr;
        QWidget *opener = entry.back.opener;
        if (!opener && entry.back.screen)
            opener = KeyboardFocus::atPlace(entry.back.screen, entry.back.place);
        if (opener && window && !canTakeBack(opener) && handOn(entry, opener, window, focus))
            return;
        if (canTakeBack(opener)) {
            target = opener;
            KeyboardFocus::restore(target);
            if (entry.back.keyed)
                KeyboardFocus::markAsKeyed(target);
        } else {
            // The next stop on from the opener where it stays (the stars a rating
            // locked), else the first stop of the screen under the layer.
            if (window && entry.back.opener && window->isAncestorOf(entry.back.opener))
                target = KeyboardFocus::nextReachable(window, entry.back.opener, true, entry.layer);
            if (!target)
                target = firstStopUnder(entry.back.screen, window, entry.layer);
            if (focus)
                focus->clearFocus(); // a move out of a hidden layer would show no mark
            if (target)
                moveKeys(target, entry.back.keyed);
        }
        watch(target, entry.back.screen, window, entry.back.keyed);
    }

    // The opener lies under another layer still up (the sign-in's spinner under the
    // film's popover that went): that one gives the keys back to it when it goes.
    bool handOn(const Entry &entry, QWidget *opener, QWidget *window, QWidget *focus)
    {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->layer == entry.layer || !isUp(it->layer) || it->layer->window() != window
                || holds(it->layer, opener))
                continue;
            it->back = entry.back;
            it->back.opener = opener;
            it->window = window;
            if (focus && holds(entry.layer, focus))
                focus->clearFocus();
            return true;
        }
        return false;
    }

    // Until the user's next key or click, the control the keys came back to is
    // watched: a screen that changes as the layer goes (signed in, signed out) may
    // take it away.
    void watch(QWidget *target, QWidget *screen, QWidget *window, bool keyed)
    {
        stopWatching();
        if (!target)
            return;
        m_watched = { target, screen, window, keyed };
        m_watching = true;
        target->installEventFilter(this);
        m_lost = connect(
            target, &QObject::destroyed, this, [this] { replaceLost(); }, Qt::QueuedConnection);
        qApp->installEventFilter(this);
    }

    void replaceLost()
    {
        const Watch watched = m_watched;
        if (!m_watching || !watched.window)
            return;
        QWidget *focus = QApplication::focusWidget();
        if (watched.target && focus == watched.target && KeyboardFocus::isReachable(focus))
            return;
        // Another layer took the keys meanwhile.
        if (focus && LayerStack::topmost(watched.window)
            && holds(LayerStack::topmost(watched.window), focus))
            return;
        QWidget *target = firstStopUnder(watched.screen, watched.window, nullptr);
        if (!target)
            return;
        if (target == focus) {
            // Qt moved the keys there itself as the target hid, and a move out of a
            // hidden widget shows no mark: the keyboard's are marked still.
            if (watched.keyed)
                KeyboardFocus::markAsKeyed(target);
            watch(target, watched.screen, watched.window, watched.keyed);
            return;
        }
        if (focus)
            focus->clearFocus();
        moveKeys(target, watched.keyed);
        watch(target, watched.screen, watched.window, watched.keyed);
    }

    // The keys given back to another stop. A widget that hid with the focus and found no
    // stop to pass it to leaves "out of a hidden widget" pending for the next focus-in,
    // which would then show no mark: the keyboard's are marked as such.
    static void moveKeys(QWidget *target, bool keyed)
    {
        target->setFocus(keyed ? Qt::TabFocusReason : Qt::OtherFocusReason);
        if (keyed)
            KeyboardFocus::markAsKeyed(target);
    }

    // The first stop of the screen under a layer, else of what is on top in the window.
    static QWidget *firstStopUnder(QWidget *screen, QWidget *window, const QWidget *skip)
    {
        if (screen && screen->isVisible() && !KeyboardFocus::isCovered(screen)) {
            if (QWidget *first = KeyboardFocus::firstStop(screen))
                return first;
        }
        return window ? KeyboardFocus::nextReachable(window, nullptr, true, skip) : nullptr;
    }
};

} // namespace

void open(QWidget *layer, std::function<void()> close)
{
    if (!layer)
        return;
    Stack &stack = Stack::shared();
    Entry entry;
    for (qsizetype i = stack.entries.size() - 1; i >= 0; --i) {
        if (stack.entries.at(i).layer == layer) {
            entry = stack.entries.takeAt(i);
            break;
        }
    }
    const bool fresh = !entry.layer;
    if (fresh) {
        entry.layer = layer;
        layer->installEventFilter(&stack);
        QObject::connect(layer, &QObject::destroyed, &stack, [] { Stack::shared().prune(); });
    }
    stack.stopWatching();
    // What had the keys, also a control of the layer itself that opens it (the bar's
    // search button), unless the layer is already up (shown again).
    QWidget *focus = KeyboardFocus::origin();
    if (focus && (!holds(layer, focus) || (fresh && focus != layer))) {
        entry.back.opener = focus;
        entry.window = focus->window();
        entry.back.screen = screenOf(focus);
        entry.back.place = KeyboardFocus::placeOf(focus, entry.back.screen);
        // A field typed into is the keyboard's too.
        entry.back.keyed = KeyboardFocus::byKeyboard(focus) || qobject_cast<QLineEdit *>(focus)
            || qobject_cast<QPlainTextEdit *>(focus);
    } else if (!entry.window) {
        entry.window = layer->window();
        entry.back.screen = screenOf(layer->parentWidget());
    }
    entry.close = std::move(close);
    stack.entries.append(entry);
}

void close(QWidget *layer)
{
    if (layer)
        Stack::shared().leave(layer);
}

QWidget *topmost(const QWidget *window)
{
    if (!window || !qApp)
        return nullptr;
    const QList<Entry> &entries = Stack::shared().entries;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (isUp(it->layer) && it->layer->window() == window)
            return it->layer;
    }
    return nullptr;
}

WayBack wayBackOf(const QWidget *layer)
{
    if (!layer || !qApp)
        return {};
    const QList<Entry> &entries = Stack::shared().entries;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->layer == layer)
            return it->back;
    }
    return {};
}

void comeFrom(QWidget *layer, const WayBack &back)
{
    if (!layer || (!back.opener && !back.screen))
        return;
    QList<Entry> &entries = Stack::shared().entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->layer == layer) {
            WayBack &to = it->back;
            to = back;
            if (back.opener) {
                to.screen = screenOf(back.opener);
                to.place = KeyboardFocus::placeOf(back.opener, to.screen);
            }
            it->window
                = back.opener ? back.opener->window() : (to.screen ? to.screen->window() : nullptr);
            return;
        }
    }
}

QWidget *keysWithin(const QWidget *layer)
{
    if (!layer)
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (holds(layer, focus) && focus != layer)
        return focus;
    const QList<Entry> &entries = Stack::shared().entries;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->layer != layer && it->back.opener != layer && holds(layer, it->back.opener))
            return it->back.opener;
    }
    return nullptr;
}

bool isKeyed(const QWidget *layer)
{
    if (!layer || !qApp)
        return false;
    const QList<Entry> &entries = Stack::shared().entries;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->layer == layer)
            return it->back.keyed;
    }
    return false;
}

bool isBelowTopmost(const QWidget *widget)
{
    if (!widget)
        return false;
    const QWidget *top = topmost(widget->window());
    return top && !holds(top, widget);
}

bool goBack(QWidget *window)
{
    QWidget *top = topmost(window);
    if (!top)
        return false;
    // A thing of its own inside it closes first (an alert over a popover's page).
    if (BackTarget *inner = BackTarget::topmostIn(top)) {
        inner->goBack();
        return true;
    }
    const QList<Entry> &entries = Stack::shared().entries;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->layer == top && it->close) {
            const std::function<void()> close = it->close;
            close();
            return true;
        }
    }
    // A form answers the keys itself, as they reach it.
    auto *target = dynamic_cast<BackTarget *>(top);
    return target && (target->goBack(), true);
}

} // namespace LayerStack
