#include "gui/ui/screens/LayerStack.h"

#include "gui/ui/screens/BackTarget.h"
#include "gui/ui/screens/KeyboardFocus.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <limits>

namespace LayerStack {

namespace {

struct Entry
{
    QPointer<QWidget> layer;
    QPointer<QWidget> opener;
    // Where the opener was (window coordinates), for the nearest stop once it is gone.
    QPoint openerAt;
    QPointer<QWidget> window;
    bool keyed = false;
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

// The stop nearest to where the opener was.
QWidget *nearestStop(QWidget *window, const QPoint &at, const QWidget *skip)
{
    QWidget *best = nullptr;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if (!window->isAncestorOf(widget) || !KeyboardFocus::isReachable(widget)
            || holds(skip, widget))
            continue;
        const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        const int dx = at.x() < rect.left() ? rect.left() - at.x() : qMax(0, at.x() - rect.right());
        const int dy = at.y() < rect.top() ? rect.top() - at.y() : qMax(0, at.y() - rect.bottom());
        const qint64 distance = qint64(dx) * dx + qint64(dy) * dy;
        if (distance < bestDistance) {
            best = widget;
            bestDistance = distance;
        }
    }
    return best;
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

protected:
    // Hidden itself, not with its window or a parent (another tab), it gives the keys
    // back but stays in its place: shown again (the popover after a sign-in), it
    // gives them back to the same opener when it goes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType()
            || !static_cast<QWidget *>(watched)->isHidden())
            return false;
        for (const Entry &entry : std::as_const(entries)) {
            if (entry.layer == watched) {
                giveBack(entry);
                break;
            }
        }
        return false;
    }

private:
    // The keys go back where they were, unless they went elsewhere meanwhile (a
    // click, another layer).
    static void giveBack(const Entry &entry)
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus && !holds(entry.layer, focus) && focus->isVisible()
            && !KeyboardFocus::isCovered(focus))
            return;
        if (canTakeBack(entry.opener)) {
            KeyboardFocus::restore(entry.opener);
            return;
        }
        // The next stop on from the opener where it stays (the stars a rating
        // locked), else the one nearest to where it was.
        // The layer's window now (it may have been put in place after it opened).
        QWidget *window = entry.layer ? entry.layer->window() : entry.window.data();
        if (window && !window->isWindow())
            window = window->window();
        QWidget *next = nullptr;
        if (window && entry.opener && window->isAncestorOf(entry.opener))
            next = KeyboardFocus::nextReachable(window, entry.opener, true, entry.layer);
        else if (window)
            next = nearestStop(window, entry.openerAt, entry.layer);
        if (focus)
            focus->clearFocus(); // a move out of a hidden layer would show no mark
        if (next)
            next->setFocus(entry.keyed ? Qt::TabFocusReason : Qt::OtherFocusReason);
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
    // What had the keys, also a control of the layer itself that opens it (the bar's
    // search button), unless the layer is already up (shown again).
    QWidget *focus = QApplication::focusWidget();
    if (focus && (!holds(layer, focus) || (fresh && focus != layer))) {
        entry.opener = focus;
        entry.window = focus->window();
        entry.openerAt = focus->mapTo(focus->window(), focus->rect().center());
        entry.keyed = KeyboardFocus::shows(focus);
    } else if (!entry.window) {
        entry.window = layer->window();
        entry.openerAt = layer->mapTo(layer->window(), layer->rect().center());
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
