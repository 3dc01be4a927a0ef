#pragma once

// What the keyboard journeys share: keys pressed until the focus lands on a control
// found by its text or kind, tabs and screens opened from the keyboard, and the audit
// of a screen's Tab stops (each marked, each inside the topmost thing).
#include "core/account/CommentCoolDown.h"
#include "core/base/LocalizationSystem.h"
#include "core/downloads/DLManager.h"
#include "gui/browse/JXCategoryFilmView.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/comments/JXCommentText.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "gui/downloads/DownloadListController.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/JXSegmentView.h"
#include "journeys/JourneySteps.h"
#include "journeys/KeyboardSteps.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/UrlSink.h"
#include "support/widgets/JourneyDriver.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <functional>

namespace KeyboardJourney {

using namespace JourneySteps;

using KeyboardSteps::FocusTest;
using KeyboardSteps::tab;

// The device column of a journey run on the phone and on the tablet.
inline void phoneAndTabletRows()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

inline QString describe(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->accessibleName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget->accessibleName());
    else if (auto *button = qobject_cast<QAbstractButton *>(widget);
             button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text().simplified());
    if (QWidget *parent = widget->parentWidget())
        name += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
    return name;
}

// The window's pixels around the widget (its own rectangle and a little more).
inline QImage around(QWidget *window, QWidget *widget)
{
    const QRect rect
        = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-3, -3, 3, 3)
        & window->rect();
    return window->grab(rect).toImage();
}

// How many pixels differ clearly (not a slightly lighter fill) between two looks of
// one place.
inline int clearlyChanged(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return one.width() * one.height();
    int changed = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QColor a = one.pixelColor(x, y);
            const QColor b = other.pixelColor(x, y);
            changed
                += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue())
                >= 120;
        }
    }
    return changed;
}

// The contrast ratio of two colours (relative luminance, as for a screen's text):
// 1 for the same colour, 21 for black on white.
inline double contrastOf(const QColor &one, const QColor &other)
{
    const auto luminance = [](const QColor &colour) {
        const auto channel = [](double value) {
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
            + 0.0722 * channel(colour.blueF());
    };
    const double a = luminance(one);
    const double b = luminance(other);
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

// A mark must stand out from the control's own pixels under it at 3:1 or more, on
// a line as long as its round at least (a 1 px ring all round; the app's is wider).
constexpr double kMarkContrast = 3.0;

// What is wrong with the mark of the focused widget (empty when nothing): enough of
// its pixels with the focus must differ clearly from them without it, on whatever
// colour it has, and contrast with them (what moves by itself is waited out).
inline QString markFault(JourneyDriver &app, QWidget *stop)
{
    QWidget *window = app.window();
    // A screen that rebuilds its rows meanwhile (Home, as its data comes) takes the
    // stop away: there is no mark left to judge.
    const QPointer<QWidget> focus(stop);
    const auto steadyLook = [window, focus] {
        QImage look;
        for (int attempt = 0; attempt < 20 && focus; ++attempt) {
            settleEvents(2);
            if (!focus)
                break;
            look = around(window, focus);
            QTest::qWait(30);
            if (!focus || around(window, focus) == look)
                break;
        }
        return look;
    };
    // Looked at again with the focus back: a screen still changing under it (a dim
    // fading away) is looked at once more.
    QImage with;
    QImage without;
    QImage back;
    for (int attempt = 0; attempt < 3; ++attempt) {
        with = steadyLook();
        if (focus)
            focus->clearFocus();
        without = steadyLook();
        if (!focus)
            return {};
        // Back as it was, marked or not.
        KeyboardFocus::restore(focus);
        settleEvents(3);
        back = steadyLook();
        if (clearlyChanged(back, with) == 0)
            break;
    }
    // A ring round even a small button changes well over this many.
    if (clearlyChanged(with, without) < 24)
        return QStringLiteral("no mark");
    if (with.size() != without.size())
        return {};
    // The mark's place: the pixels that changed at all and came back with the focus
    // (a picture still fading in, slowly on a busy machine, is no mark); its round, that
    // of their box.
    const bool backAlike = back.size() == with.size();
    QRect box;
    int contrasting = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QColor a = with.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            if (a == b || (backAlike && back.pixelColor(x, y) != a))
                continue;
            box |= QRect(x, y, 1, 1);
            contrasting += contrastOf(a, b) >= kMarkContrast;
        }
    }
    const int round = 2 * (box.width() + box.height());
    if (contrasting >= round)
        return {};
    return QStringLiteral("faint mark: %1 pixels at %2:1, a round of %3")
        .arg(contrasting)
        .arg(kMarkContrast)
        .arg(round);
}

inline bool showsMark(JourneyDriver &app, QWidget *stop)
{
    return markFault(app, stop).isEmpty();
}

// The part of a stop its mark goes round (a list's current row, a comment's like), in
// its own coordinates as if it were not scrolled; looked at while it has the focus.
inline QRect markedPart(QWidget *stop)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(stop);
        view && view->currentIndex().isValid()) {
        QRect rect = view->visualRect(view->currentIndex())
                         .translated(view->viewport()->mapTo(stop, QPoint(0, 0)));
        if (view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
            rect.translate(0, view->verticalScrollBar()->value());
        if (view->horizontalScrollMode() == QAbstractItemView::ScrollPerPixel)
            rect.translate(view->horizontalScrollBar()->value(), 0);
        return rect;
    }
    const QRect part = stop->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return stop->inherits("JXCommentListView") && !part.isEmpty() ? part : stop->rect();
}

// Where a part of a stop lies in the window, as if no list around it were scrolled.
inline QRect placeOf(QWidget *stop, const QRect &part, QWidget *window)
{
    QPoint scrolled;
    for (QWidget *up = stop->parentWidget(); up && up != window; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (area && area->viewport()->isAncestorOf(stop))
            scrolled
                += QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    }
    return part.translated(stop->mapTo(window, QPoint(0, 0)) + scrolled);
}

// The bars around a page, one rule for every round of Tab: the page, then the
// navigation bar, then the tab bar, then the page again.
inline int barRank(const QWidget *stop)
{
    for (const QWidget *up = stop; up; up = up->parentWidget()) {
        if (up->inherits("JXNavigationBar"))
            return 1;
        if (up->inherits("JXTabBarView"))
            return 2;
    }
    return 0;
}

struct Stop
{
    QPointer<QWidget> widget;
    QRect part;
    QString name;
    QRect place; // once the round is done, all at rest
};

inline Stop stopAt(QWidget *focus)
{
    return { focus, markedPart(focus), describe(focus), {} };
}

// Whether `after` may come next after `before` as a reader goes: the page, the
// navigation bar, the tab bar; in each, top to bottom, and left to right on a line.
inline bool readsOn(const Stop &before, const Stop &after)
{
    if (!before.widget || !after.widget)
        return true;
    const int from = barRank(before.widget);
    const int to = barRank(after.widget);
    if (from != to)
        return to > from;
    const QRect &a = before.place;
    const QRect &b = after.place;
    const bool sameLine = b.top() <= a.bottom() && a.top() <= b.bottom();
    return b.bottom() >= a.top() && !(sameLine && b.center().x() < a.center().x());
}

// The stops of a round of Tab (closed: the last one leads to the first again) in
// reading order: the round may start anywhere, so it goes back to the start once.
inline QStringList readingOrderFaults(const QString &screen, QList<Stop> round, bool closed,
                                      QWidget *window)
{
    for (Stop &stop : round) {
        if (stop.widget)
            stop.place = placeOf(stop.widget, stop.part, window);
    }
    QStringList breaks;
    const qsizetype pairs = closed && round.size() > 2 ? round.size() : round.size() - 1;
    for (qsizetype i = 0; i < pairs; ++i) {
        const Stop &before = round.at(i);
        const Stop &after = round.at((i + 1) % round.size());
        if (!readsOn(before, after))
            breaks << QStringLiteral("%1 before %2").arg(before.name, after.name);
    }
    if (breaks.size() <= 1)
        return {};
    QStringList order;
    for (const Stop &stop : round)
        order << stop.name;
    qInfo("%s, out of reading order: %s", qPrintable(screen),
          qPrintable(order.join(QStringLiteral(" → "))));
    return { QStringLiteral("%1: %2").arg(screen, breaks.join(QStringLiteral("; "))) };
}

struct Audit
{
    QStringList unmarked;
    QStringList outside;
    QStringList disordered;
    int stops = 0;

    bool isClean() const { return unmarked.isEmpty() && outside.isEmpty() && disordered.isEmpty(); }
};

// Tabs round what the screen offers (until the first stop comes back, or `most`
// presses) and notes each stop that shows no mark and each that is not where the
// user looks (hidden, covered by the topmost thing, out of sight).
inline Audit auditScreen(JourneyDriver &app, const QString &screen, int most = 60)
{
    Audit audit;
    QList<QPointer<QWidget>> seen;
    QList<Stop> round;
    bool closed = false;
    QPointer<QWidget> last;
    for (int press = 0; press < most; ++press) {
        app.press(Qt::Key_Tab);
        settleEvents(3);
        QWidget *focus = app.focusWidget();
        if (!focus)
            continue;
        // Tab walking inside one widget (a label's links) is one stop.
        if (std::exchange(last, focus) == focus)
            continue;
        // Round again.
        if (!seen.isEmpty() && focus == seen.first()) {
            closed = true;
            break;
        }
        if (seen.contains(focus))
            continue;
        seen.append(focus);
        ++audit.stops;
        // Let a scroll into view or a slide end.
        if (!TestTime::waitFor([&app] { return bool(app.focused()); }, 5000)) {
            audit.outside << QStringLiteral("%1: %2").arg(screen, describe(focus));
            continue;
        }
        round << stopAt(focus);
        if (const QString fault = markFault(app, focus); !fault.isEmpty())
            audit.unmarked << QStringLiteral("%1: %2 (%3)").arg(screen, describe(focus), fault);
    }
    audit.disordered = readingOrderFaults(screen, round, closed, app.window());
    qInfo("%s: %d stops, %lld unmarked, %lld outside, %lld out of order", qPrintable(screen),
          audit.stops, qsizetype(audit.unmarked.size()), qsizetype(audit.outside.size()),
          qsizetype(audit.disordered.size()));
    return audit;
}

inline void merge(Audit &into, const Audit &audit)
{
    into.unmarked += audit.unmarked;
    into.outside += audit.outside;
    into.disordered += audit.disordered;
    into.stops += audit.stops;
}

// A stack takes no push for a second after the last one (a double tap opens one
// screen): a user who presses Return at once would find nothing happens.
inline bool stacksReady(JourneyDriver &app)
{
    return TestTime::waitFor(
        [&app] {
            const auto stacks = app.window()->findChildren<BaseNavigationController *>();
            return std::none_of(stacks.begin(), stacks.end(),
                                [](BaseNavigationController *stack) { return stack->delay(); });
        },
        5000);
}
#define QVERIFY_STACKS_READY(app)                                                                  \
    if (!stacksReady(app))                                                                         \
        return nullptr;

// Presses the key until the focus lands on a widget that passes the test.
inline bool pressUntil(JourneyDriver &app, Qt::Key key, const FocusTest &landed, int most = 80,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return KeyboardSteps::pressUntil(app, key, landed, most, KeyboardSteps::Stops::LandingShows,
                                     modifiers);
}

inline bool tabUntil(JourneyDriver &app, const FocusTest &landed, int most = 80)
{
    return pressUntil(app, Qt::Key_Tab, landed, most);
}

// A button (or a painted control) by the text it shows.
inline FocusTest showing(const JourneyDriver &app, const QString &text)
{
    return [&app, text](QWidget *focus) {
        if (!focus)
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(focus))
            return button->text().simplified() == text;
        // Painted by the focused control itself (a row), not somewhere on a screen.
        const Sighting seen = app.find(Target::text(text), focus);
        return seen && seen.widget == focus;
    };
}

inline FocusTest ofClass(const char *className)
{
    return [className](QWidget *focus) { return focus && focus->inherits(className); };
}

// Opens a tab of the bar from the keyboard.
inline QWidget *keyToTab(JourneyDriver &app, const QString &title, const char *screenClass)
{
    if (!tabUntil(app, tab(title), 200))
        return nullptr;
    app.press(Qt::Key_Return);
    // That very class (Movies is a kind of Top Chart).
    QPointer<QWidget> screen;
    const bool shown = TestTime::waitFor(
        [&] {
            screen = app.currentScreen();
            return screen && qstrcmp(screen->metaObject()->className(), screenClass) == 0;
        },
        20000);
    return shown && screen ? screen.data() : app.waitForScreen(screenClass, 1);
}

// Each page of the screen's switcher in turn, from the keyboard: Tab to its title,
// Return, and the page is the one shown.
inline bool everyPage(JourneyDriver &app, QWidget *screen)
{
    QList<QPointer<JXSegmentButton>> buttons;
    for (JXSegmentButton *button : screen->findChildren<JXSegmentButton *>()) {
        if (button->isVisible() && !button->text().trimmed().isEmpty())
            buttons.append(button);
    }
    if (buttons.size() < 2) {
        qWarning("no page switcher on %s", screen->metaObject()->className());
        return false;
    }
    // The first page last, so that each one is chosen once.
    std::rotate(buttons.begin(), buttons.begin() + 1, buttons.end());
    for (const QPointer<JXSegmentButton> &button : buttons) {
        if (!tabUntil(app, [button](QWidget *focus) { return focus && focus == button; })) {
            qWarning("waited for the page %s", qPrintable(button->text()));
            return false;
        }
        app.press(Qt::Key_Return);
        if (!TestTime::waitFor([button] { return button && button->isSelected(); }, 10000)) {
            qWarning("the page %s was not chosen", qPrintable(button->text()));
            return false;
        }
    }
    return true;
}

inline JXCategoryFilmView *shownMenu()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *menu = qobject_cast<JXCategoryFilmView *>(widget);
        if (menu && menu->isVisible() && !menu->testAttribute(Qt::WA_TransparentForMouseEvents))
            return menu;
    }
    return nullptr;
}

inline bool isGenreButton(QWidget *focus)
{
    auto *button = qobject_cast<JXBarButton *>(focus);
    auto *bar = button ? qobject_cast<JXNavigationBar *>(button->parentWidget()) : nullptr;
    return bar && bar->buttonLeft() == button
        && bar->leftNavi() == JXNavigationBar::LeftKind::Genres;
}

inline QWidget *popoverBox()
{
    return JXCustomPopoverViewController::sharedInstance().popNavigationController();
}

// The alert on screen that takes clicks (one fading out does not).
inline JXAlertView *shownAlert(JourneyDriver &app)
{
    for (JXAlertView *alert : app.window()->findChildren<JXAlertView *>()) {
        if (alert->isVisible() && !alert->testAttribute(Qt::WA_TransparentForMouseEvents))
            return alert;
    }
    return nullptr;
}

// Tabs `presses` times; every stop must lie inside the layer and show.
inline bool tabStaysIn(JourneyDriver &app, const std::function<QWidget *()> &layer, int presses,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int press = 0; press < presses; ++press) {
        app.press(Qt::Key_Tab, modifiers);
        settleEvents(2);
        QWidget *focus = app.focusWidget();
        QWidget *inside = layer();
        if (!focus || !inside || !inside->isAncestorOf(focus)
            || !TestTime::waitFor([&app] { return bool(app.focused()); }, 5000)) {
            qWarning("Tab left the topmost thing: %s", qPrintable(app.describeFocus()));
            app.saveScreenshot(QStringLiteral("tab-left-the-layer"));
            return false;
        }
    }
    return true;
}

inline FocusTest isHomeFilmStrip()
{
    return [](QWidget *focus) {
        for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
            if (widget->inherits("JXMyRecentTableViewCell"))
                return false;
        }
        return focus && focus->inherits("BaseCollectionView")
            && focus->parentWidget()->inherits("JXFeatureTopFilmTableViewCell");
    };
}

// More › Đăng nhập from the keyboard: the form's fields, Return, back on More.
inline bool keySignIn(JourneyDriver &app)
{
    if (!keyToTab(app, QStringLiteral("Thêm"), "JXMoreViewController"))
        return false;
    if (!tabUntil(app, showing(app, QStringLiteral("Đăng nhập"))))
        return false;
    app.press(Qt::Key_Return);
    QWidget *login = app.waitForScreen("LoginView");
    if (!login || !TestTime::waitFor([&] { return login->isAncestorOf(app.focusWidget()); }, 10000))
        return false;
    app.type(kUser);
    app.press(Qt::Key_Tab);
    app.type(kPassword);
    app.press(Qt::Key_Return);
    return app.waitUntilGone(Target::className("LoginView"))
        && app.waitFor(Target::text(kUserName));
}

// Home's search from the keyboard (Ctrl+F), the first result opened with Return.
inline QString shown(const char *key);

inline QWidget *keyOpenFilm(JourneyDriver &app, const QString &name)
{
    if (!keyToTab(app, shown("Feature"), "JXFeatureViewController"))
        return nullptr;
    app.press(Qt::Key_F, Qt::ControlModifier);
    if (!TestTime::waitFor([&app] { return qobject_cast<QLineEdit *>(app.focusWidget()); }, 10000))
        return nullptr;
    app.type(name);
    app.press(Qt::Key_Return);
    QWidget *results = app.waitForScreen("JXSearchViewController");
    if (!results || !app.waitFor(Target::textContaining(name), results))
        return nullptr;
    if (!tabUntil(app, [results](QWidget *focus) {
            return focus && focus->inherits("BaseCollectionView") && results->isAncestorOf(focus);
        }))
        return nullptr;
    // The results may come after the keys (the bar's title names the film already):
    // their first becomes current then.
    const QPointer<QAbstractItemView> list = qobject_cast<QAbstractItemView *>(app.focusWidget());
    if (!TestTime::waitFor([list] { return list && list->currentIndex().isValid(); }, 10000))
        return nullptr;
    QVERIFY_STACKS_READY(app);
    app.press(Qt::Key_Return);
    // A screen of its own on the phone, a popover over the window on the tablet.
    QWidget *page = app.waitFor(Target::className("JXFilmDetailViewController")).widget;
    return page && app.waitFor(Target::textContaining(name), page) ? page : nullptr;
}

// The form of the last request the service had on that path.
inline QJsonObject lastForm(JourneyDriver &app, const QString &path)
{
    return app.demo().lastRequest(path).value("form").toObject();
}

// The words of the last comment or reply the service had.
inline QString lastComment(JourneyDriver &app)
{
    return lastForm(app, QStringLiteral("/comment/add")).value("comment").toString();
}

// Each fault on a line of its own (the check's message is cut short).
inline QString auditReport(const Audit &audit)
{
    if (!audit.isClean()) {
        for (const QString &fault : audit.unmarked + audit.outside + audit.disordered)
            qWarning("%s", qPrintable(fault));
    }
    return QStringLiteral("no mark: %1\nout of reach: %2\nout of order: %3")
        .arg(audit.unmarked.join(QStringLiteral("; ")), audit.outside.join(QStringLiteral("; ")),
             audit.disordered.join(QStringLiteral("\n")));
}

// The text the interface shows for the key, in the language chosen now.
inline QString shown(const char *key)
{
    return JXLocalizedString(QString::fromLatin1(key));
}

// Home and each tab of the bar in turn, opened from the keyboard, into all.
inline bool auditTabs(JourneyDriver &app, Audit &all)
{
    merge(all, auditScreen(app, QStringLiteral("Home"), 80));
    for (const auto &[title, screen] : { std::pair { "Top Chart", "JXTopChartViewController" },
                                         std::pair { "Movies", "JXMovieViewController" },
                                         std::pair { "Library", "JXLibraryViewController" },
                                         std::pair { "More", "JXMoreViewController" } }) {
        if (!keyToTab(app, shown(title), screen))
            return false;
        merge(all, auditScreen(app, shown(title)));
    }
    return true;
}

// Settings' language row from the keyboard, when the language is not already the
// one asked for; then back on Home.
inline bool keyToLanguage(JourneyDriver &app, const QString &language)
{
    if (LocalizationSystem::sharedLocalSystem().getLanguage() == language)
        return true;
    if (!keyToTab(app, shown("More"), "JXMoreViewController")
        || !tabUntil(app, showing(app, shown("Setting"))))
        return false;
    app.press(Qt::Key_Return);
    if (!app.waitForScreen("JXSettingViewController")
        || !tabUntil(app, showing(app, shown("Language"))))
        return false;
    app.press(Qt::Key_Return);
    if (!TestTime::waitFor(
            [&] { return LocalizationSystem::sharedLocalSystem().getLanguage() == language; },
            10000)
        || !app.waitFor(Target::text(shown("Language"))))
        return false;
    app.press(Qt::Key_Escape);
    return app.waitForScreen("JXMoreViewController")
        && keyToTab(app, shown("Feature"), "JXFeatureViewController");
}

} // namespace KeyboardJourney
