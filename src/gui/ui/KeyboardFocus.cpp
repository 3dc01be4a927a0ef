#include "gui/ui/KeyboardFocus.h"

#include "gui/ui/JXColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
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

constexpr int kScrollMargin = 50;

// Scrolls so that the span [first, last] of the viewport's length lies inside it,
// a margin from its ends where there is room.
void bringIn(QScrollBar *bar, int first, int last, int length)
{
    const int margin = qMin(kScrollMargin, qMax(0, (length - (last - first)) / 2));
    if (first < margin)
        bar->setValue(bar->value() + first - margin);
    else if (last > length - margin)
        bar->setValue(bar->value() + last - (length - margin));
}

// Scrolls every list around a widget that Tab reached so that it shows.
class ScrollFollower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            g_leftHidden = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                && !static_cast<QWidget *>(watched)->isVisible();
            return false;
        }
        if (event->type() != QEvent::FocusIn)
            return false;
        // Application filters see the event before the widget notes how it came.
        g_inFromHidden = std::exchange(g_leftHidden, false);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || g_inFromHidden)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(parent);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
                continue;
            // A margin keeps it clear of a bar laid over the list's edge (the
            // navigation bar, the tab bar).
            const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
            const QSize room = area->viewport()->size();
            bringIn(area->verticalScrollBar(), shown.top(), shown.bottom(), room.height());
            bringIn(area->horizontalScrollBar(), shown.left(), shown.right(), room.width());
        }
        return false;
    }
};

bool isTabStop(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy();
}
} // namespace

void noteFocusIn(QWidget *widget, const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool tabbed
        = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !g_inFromHidden;
    widget->setProperty(kByKeyboard, tabbed || reason == Qt::ShortcutFocusReason);
}

bool shows(const QWidget *widget)
{
    return widget->hasFocus() && widget->property(kByKeyboard).toBool();
}

void paintRing(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(JXColor::orangeColor(), 2));
    painter->drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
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
    static QPointer<ScrollFollower> follower;
    if (!follower && qApp) {
        follower = new ScrollFollower(qApp);
        qApp->installEventFilter(follower);
    }
}

void enable(QWidget *widget)
{
    widget->setFocusPolicy(Qt::TabFocus);
    new FocusMark(widget);
}

void restore(QWidget *widget)
{
    const bool byKeyboard = widget->property(kByKeyboard).toBool();
    widget->setFocus(Qt::OtherFocusReason);
    widget->setProperty(kByKeyboard, byKeyboard);
    widget->update();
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
        if (!candidate || candidate == from)
            break;
        if (candidate != scope && scope->isAncestorOf(candidate) && isTabStop(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace KeyboardFocus
