#pragma once

// The keyboard crawler over a layer (a sheet, a panel, a popover, a picker, an alert, a
// form): Tab round it and Shift+Tab back, each stop checked as a user sees it.
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/JXPlayerViewController.h"
#include "journeys/KeyboardJourney.h"
#include "support/TestTime.h"
#include "support/widgets/WidgetSettle.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>

namespace LayerCrawl {

using namespace KeyboardJourney;

// Whether `upper` is drawn over `lower`: under their nearest common parent, the
// branch of `upper` comes later.
inline bool drawnOver(const QWidget *upper, const QWidget *lower)
{
    for (const QWidget *branch = upper; branch && branch->parentWidget();
         branch = branch->parentWidget()) {
        const QWidget *parent = branch->parentWidget();
        if (!parent->isAncestorOf(lower))
            continue;
        const QWidget *other = lower;
        while (other->parentWidget() != parent)
            other = other->parentWidget();
        if (other == branch)
            return false;
        return parent->children().indexOf(const_cast<QWidget *>(branch))
            > parent->children().indexOf(const_cast<QWidget *>(other));
    }
    return false;
}

inline QRect inWindow(const QWidget *widget, const QWidget *window)
{
    return { widget->mapTo(window, QPoint(0, 0)), widget->size() };
}

// What is wrong with the stop the focus is on (empty when nothing): it must lie in
// the layer, show whole inside the window and every parent (a control taller than
// its list shows on most of it), and lie under no bar drawn over it.
inline QString stopFault(JourneyDriver &app, const QWidget *layer)
{
    QWidget *focus = app.focusWidget();
    if (!focus)
        return QStringLiteral("the focus is nowhere");
    if (!layer || !(layer == focus || layer->isAncestorOf(focus)))
        return QStringLiteral("outside the topmost layer");
    // A slide or a scroll under way ends first, also on a busy machine (a pushed
    // screen takes the focus as its slide starts).
    if (!waitForAnimations(app.window(), 10000))
        return QStringLiteral("it never comes to rest");
    if (!TestTime::waitFor([&app] { return bool(app.focused()); }, 5000))
        return QStringLiteral("hidden or covered");
    QWidget *window = app.window();
    QRect rect = inWindow(focus, window);
    // The comment list walks Tab through parts of its own (a comment's like and
    // replies) and tells where the keys are in it.
    const QRect part = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (focus->inherits("JXCommentListView") && !part.isEmpty())
        rect = part.translated(rect.topLeft());
    QRect room = window->rect();
    for (QWidget *parent = focus->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        room &= inWindow(parent, window);
    const QRect shown = rect & room;
    // Each way: whole, or over half the room where it is longer than the room.
    const auto fits = [](int size, int seen, int roomSize, bool whole) {
        return size > roomSize ? seen * 2 >= roomSize : whole;
    };
    if (!fits(rect.height(), shown.height(), room.height(),
              shown.top() == rect.top() && shown.bottom() == rect.bottom())
        || !fits(rect.width(), shown.width(), room.width(),
                 shown.left() == rect.left() && shown.right() == rect.right()))
        return QStringLiteral("partly out of sight");
    for (QWidget *bar : window->findChildren<QWidget *>()) {
        if ((!bar->inherits("JXNavigationBar") && !bar->inherits("JXTabBarView"))
            || !bar->isVisible() || bar->isAncestorOf(focus) || !drawnOver(bar, focus))
            continue;
        if (shown.intersects(inWindow(bar, window)))
            return QStringLiteral("under the %1")
                .arg(QString::fromLatin1(bar->metaObject()->className()));
    }
    return {};
}

enum class Marks { Checked, NotLooked };

// A toast over the window (signed in, sent) comes and goes under the looks: waited out.
inline bool toastsGone()
{
    return TestTime::waitFor(
        [] {
            const auto widgets = QApplication::allWidgets();
            return std::none_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
                return widget->inherits("JXPopUpInfo") && widget->isVisible();
            });
        },
        10000);
}

// Tab `forth` times, then Shift+Tab `forth` + `beyond` times, from where the focus
// is; each stop checked as in crawl, for its mark too when `marks` says so.
inline QStringList walk(JourneyDriver &app, const QString &name,
                        const std::function<QWidget *()> &layer, int forth, int beyond,
                        Marks marks = Marks::NotLooked)
{
    QStringList faults;
    for (int press = 0; press < 2 * forth + beyond && faults.isEmpty(); ++press) {
        const bool back = press >= forth;
        app.press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        settleEvents(3);
        QString fault = stopFault(app, layer());
        if (fault.isEmpty() && marks == Marks::Checked)
            fault = markFault(app, app.focusWidget());
        if (!fault.isEmpty()) {
            faults << QStringLiteral("%1, %2: %3 (%4)")
                          .arg(name, QLatin1String(back ? "Shift+Tab" : "Tab"),
                               describe(app.focusWidget()), fault);
            app.saveScreenshot(QStringLiteral("walk-%1").arg(name));
        }
    }
    return faults;
}

// Tabs round the layer (until its first stop comes back, at most `most` presses), then
// Shift+Tab as many times back; notes each stop that is at fault or shows no mark,
// and stops that come out of reading order.

inline QStringList crawl(JourneyDriver &app, const QString &name,
                         const std::function<QWidget *()> &layer, int most = 30,
                         Marks marks = Marks::Checked)
{
    QStringList faults;
    QList<QPointer<QWidget>> seen;
    QList<Stop> round;
    bool closed = false;
    int presses = 0;
    const auto check = [&](const char *key) {
        settleEvents(3);
        QWidget *focus = app.focusWidget();
        const QString fault = stopFault(app, layer());
        if (!fault.isEmpty()) {
            faults << QStringLiteral("%1, %2: %3 (%4)")
                          .arg(name, QLatin1String(key), describe(focus), fault);
            app.saveScreenshot(QStringLiteral("crawl-%1").arg(faults.size()));
            return;
        }
        if (!seen.contains(focus)) {
            seen.append(focus);
            if (*key == 'T')
                round << stopAt(focus);
            if (marks == Marks::Checked) {
                if (const QString mark = markFault(app, focus); !mark.isEmpty()) {
                    faults << QStringLiteral("%1: %2 (%3)").arg(name, describe(focus), mark);
                    app.saveScreenshot(QStringLiteral("crawl-%1").arg(faults.size()));
                }
            }
        }
    };
    if (!toastsGone())
        faults << QStringLiteral("%1: a toast stays over it").arg(name);
    // A layer still fading in or sliding up is waited out (a busy machine draws its
    // steps late).
    QRect placed;
    const bool atRest = TestTime::waitFor(
        [&] {
            QWidget *top = layer();
            QRect now = top ? inWindow(top, app.window()) : QRect();
            for (QWidget *up = top; up; up = up->parentWidget()) {
                if (up->graphicsEffect())
                    now = QRect();
            }
            return !now.isEmpty() && std::exchange(placed, now) == now;
        },
        10000);
    if (!atRest)
        faults << QStringLiteral("%1: it never comes to rest").arg(name);
    QPointer<QWidget> first;
    for (; presses < most; ++presses) {
        app.press(Qt::Key_Tab);
        check("Tab");
        if (!faults.isEmpty())
            return faults;
        if (!first) {
            first = app.focusWidget();
        } else if (app.focusWidget() == first) {
            closed = true;
            break;
        }
    }
    faults += readingOrderFaults(name, round, closed, app.window());
    for (int back = 0; back <= presses && faults.isEmpty(); ++back) {
        app.press(Qt::Key_Tab, Qt::ShiftModifier);
        check("Shift+Tab");
    }
    qInfo("%s: %lld stops", qPrintable(name), qsizetype(seen.size()));
    return faults;
}

// After a close the focus is back on the opener (or where `back` says), in sight,
// with its mark (the keyboard opened the layer); else what is wrong.
inline QStringList focusBack(JourneyDriver &app, const std::function<bool(QWidget *)> &back,
                             const QString &name)
{
    // Judged once the layer's fold or fade has ended (a busy machine draws it late):
    // where the keys land is settled by then.
    waitForAnimations(app.window(), 10000);
    if (!TestTime::waitFor([&] { return back(app.focusWidget()) && app.focused(); }, 10000)) {
        app.saveScreenshot(QStringLiteral("focus-not-back"));
        return {
            QStringLiteral("after closing %1 the focus is on %2").arg(name, app.describeFocus())
        };
    }
    toastsGone();
    if (const QString mark = markFault(app, app.focusWidget()); !mark.isEmpty()) {
        app.saveScreenshot(QStringLiteral("focus-back-unmarked"));
        return { QStringLiteral("after closing %1, %2: %3").arg(name, app.describeFocus(), mark) };
    }
    return {};
}

// After a close that took the opener away, a control of the window has the focus.
inline QStringList focusKept(JourneyDriver &app, const QString &name)
{
    return focusBack(
        app, [](QWidget *focus) { return focus && KeyboardFocus::isReachable(focus); }, name);
}

inline std::function<bool(QWidget *)> on(const QPointer<QWidget> &opener)
{
    return [opener](QWidget *focus) { return opener && focus == opener; };
}

// The keys back on `from` in the player with its mark, judged while the controls show:
// hidden by their timer meanwhile (a busy machine judges slowly), they come back with
// the focus where it was at a key that presses nothing, as a user's would, and are
// kept up while the mark is judged.
inline QStringList focusBackOnControls(JourneyDriver &app, JXPlayerViewController *player,
                                       const QPointer<QWidget> &from, const QString &name)
{
    JXPlayerToolBarView *controls = player->controls();
    if (!controls->isShowing())
        app.press(Qt::Key_Shift);
    if (!TestTime::waitFor([controls] { return controls->isShowing(); }, 10000))
        return { QStringLiteral("after closing %1 the controls never came back").arg(name) };
    controls->showAndStay();
    const QStringList faults = focusBack(app, on(from), name);
    controls->restartAutoHide();
    return faults;
}

inline FocusTest named(const QString &name)
{
    return [name](QWidget *focus) { return focus && focus->accessibleName() == name; };
}

// From an open film page: Tab to Play, Return, and the player once its picture shows.
inline JXPlayerViewController *keyPlay(JourneyDriver &app)
{
    if (!tabUntil(app, named(QStringLiteral("Play")), 150))
        return nullptr;
    app.press(Qt::Key_Return);
    auto *player
        = qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
    return player && app.waitForVideoPicture() ? player : nullptr;
}

} // namespace LayerCrawl
