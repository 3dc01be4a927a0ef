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
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXCustomPopoverViewController.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/JXSegmentView.h"
#include "gui/ui/screens/KeyboardFocus.h"
#include "journeys/JourneySteps.h"
#include "journeys/KeyboardSteps.h"
#include "support/Settle.h"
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
#include <QTest>
#include <QUrlQuery>
#include <algorithm>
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

// Whether the focused widget shows a mark: enough of its pixels with the focus
// differ clearly from them without it, on whatever colour it has (what moves by
// itself is waited out).
inline bool showsMark(JourneyDriver &app, QWidget *stop)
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
    const QImage with = steadyLook();
    if (focus)
        focus->clearFocus();
    const QImage without = steadyLook();
    if (!focus)
        return true;
    focus->setFocus(Qt::TabFocusReason);
    settleEvents(3);
    // A ring round even a small button changes well over this many.
    return clearlyChanged(with, without) >= 24;
}

struct Audit
{
    QStringList unmarked;
    QStringList outside;
    int stops = 0;
};

// Tabs round what the screen offers (until the first stop comes back, or `most`
// presses) and notes each stop that shows no mark and each that is not where the
// user looks (hidden, covered by the topmost thing, out of sight).
inline Audit auditScreen(JourneyDriver &app, const QString &screen, int most = 60)
{
    Audit audit;
    QList<QPointer<QWidget>> seen;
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
        if (!seen.isEmpty() && focus == seen.first())
            break;
        if (seen.contains(focus))
            continue;
        seen.append(focus);
        ++audit.stops;
        // Let a scroll into view or a slide end.
        if (!QTest::qWaitFor([&app] { return bool(app.focused()); }, 5000)) {
            audit.outside << QStringLiteral("%1: %2").arg(screen, describe(focus));
            continue;
        }
        if (!showsMark(app, focus))
            audit.unmarked << QStringLiteral("%1: %2").arg(screen, describe(focus));
    }
    qInfo("%s: %d stops, %lld unmarked, %lld outside", qPrintable(screen), audit.stops,
          qsizetype(audit.unmarked.size()), qsizetype(audit.outside.size()));
    return audit;
}

inline void merge(Audit &into, const Audit &audit)
{
    into.unmarked += audit.unmarked;
    into.outside += audit.outside;
    into.stops += audit.stops;
}

// A stack takes no push for a second after the last one (a double tap opens one
// screen): a user who presses Return at once would find nothing happens.
inline bool stacksReady(JourneyDriver &app)
{
    return QTest::qWaitFor(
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
    const bool shown = QTest::qWaitFor(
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
        if (!QTest::qWaitFor([button] { return button && button->isSelected(); }, 10000)) {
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
            || !QTest::qWaitFor([&app] { return bool(app.focused()); }, 5000)) {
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
    if (!login || !QTest::qWaitFor([&] { return login->isAncestorOf(app.focusWidget()); }, 10000))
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
    if (!QTest::qWaitFor([&app] { return qobject_cast<QLineEdit *>(app.focusWidget()); }, 10000))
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
    if (!QTest::qWaitFor([list] { return list && list->currentIndex().isValid(); }, 10000))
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

inline QString auditReport(const Audit &audit)
{
    return QStringLiteral("no mark: %1\nout of reach: %2")
        .arg(audit.unmarked.join(QStringLiteral("; ")), audit.outside.join(QStringLiteral("; ")));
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
    if (!QTest::qWaitFor(
            [&] { return LocalizationSystem::sharedLocalSystem().getLanguage() == language; },
            10000)
        || !app.waitFor(Target::text(shown("Language"))))
        return false;
    app.press(Qt::Key_Escape);
    return app.waitForScreen("JXMoreViewController")
        && keyToTab(app, shown("Feature"), "JXFeatureViewController");
}

} // namespace KeyboardJourney
