// Keyboard only, on the phone and on the tablet: Tab, Shift+Tab, the arrows, Return,
// Space and Escape, each sent to the window, never a click once the journey starts.
// Every control a user needs is reached and used; and a round of Tab over each
// screen finds no stop without a visible mark and none outside the topmost thing
// (covered, hidden or out of sight).
#include "core/base/LocalizationSystem.h"
#include "core/downloads/DLManager.h"
#include "gui/browse/JXCategoryFilmView.h"
#include "gui/downloads/DownloadListController.h"
#include "gui/downloads/JXLibDownloadedView.h"
#include "gui/ui/BaseNavigationController.h"
#include "gui/ui/JXAlertView.h"
#include "gui/ui/JXCustomPopoverViewController.h"
#include "gui/ui/JXNavigationBar.h"
#include "gui/ui/JXSegmentView.h"
#include "journeys/JourneySteps.h"
#include "journeys/KeyboardSteps.h"
#include "support/Settle.h"
#include "support/UrlSink.h"
#include "support/widgets/JourneyDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

using namespace JourneySteps;

namespace {

using KeyboardSteps::FocusTest;
using KeyboardSteps::tab;

QString describe(QWidget *widget)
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
QImage around(QWidget *window, QWidget *widget)
{
    const QRect rect
        = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-3, -3, 3, 3)
        & window->rect();
    return window->grab(rect).toImage();
}

// Whether the focused widget shows a mark: its pixels with the focus differ from
// them without it (what moves by itself is waited out).
bool showsMark(JourneyDriver &app, QWidget *focus)
{
    QWidget *window = app.window();
    settleEvents(3);
    const QImage with = around(window, focus);
    const bool keyed = true;
    focus->clearFocus();
    QImage without;
    for (int attempt = 0; attempt < 20; ++attempt) {
        settleEvents(2);
        without = around(window, focus);
        QTest::qWait(30);
        if (around(window, focus) == without)
            break;
    }
    focus->setFocus(keyed ? Qt::TabFocusReason : Qt::OtherFocusReason);
    settleEvents(3);
    return with != without;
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
Audit auditScreen(JourneyDriver &app, const QString &screen, int most = 60)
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
        if (!QTest::qWaitFor([&app] { return bool(app.focused()); }, 500)) {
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

void merge(Audit &into, const Audit &audit)
{
    into.unmarked += audit.unmarked;
    into.outside += audit.outside;
    into.stops += audit.stops;
}

// A stack takes no push for a second after the last one (a double tap opens one
// screen): a user who presses Return at once would find nothing happens.
bool stacksReady(JourneyDriver &app)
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
bool pressUntil(JourneyDriver &app, Qt::Key key, const FocusTest &landed, int most = 80,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return KeyboardSteps::pressUntil(app, key, landed, most, KeyboardSteps::Stops::LandingShows,
                                     modifiers);
}

bool tabUntil(JourneyDriver &app, const FocusTest &landed, int most = 80)
{
    return pressUntil(app, Qt::Key_Tab, landed, most);
}

// A button (or a painted control) by the text it shows.
FocusTest showing(const JourneyDriver &app, const QString &text)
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

FocusTest ofClass(const char *className)
{
    return [className](QWidget *focus) { return focus && focus->inherits(className); };
}

// Opens a tab of the bar from the keyboard.
QWidget *keyToTab(JourneyDriver &app, const QString &title, const char *screenClass)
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
bool everyPage(JourneyDriver &app, QWidget *screen)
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

JXCategoryFilmView *shownMenu()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *menu = qobject_cast<JXCategoryFilmView *>(widget);
        if (menu && menu->isVisible() && !menu->testAttribute(Qt::WA_TransparentForMouseEvents))
            return menu;
    }
    return nullptr;
}

bool isGenreButton(QWidget *focus)
{
    auto *button = qobject_cast<JXBarButton *>(focus);
    auto *bar = button ? qobject_cast<JXNavigationBar *>(button->parentWidget()) : nullptr;
    return bar && bar->buttonLeft() == button
        && bar->leftNavi() == JXNavigationBar::LeftKind::Genres;
}

QWidget *popoverBox()
{
    return JXCustomPopoverViewController::sharedInstance().popNavigationController();
}

// Tabs `presses` times; every stop must lie inside the layer and show.
bool tabStaysIn(JourneyDriver &app, const std::function<QWidget *()> &layer, int presses,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (int press = 0; press < presses; ++press) {
        app.press(Qt::Key_Tab, modifiers);
        settleEvents(2);
        QWidget *focus = app.focusWidget();
        QWidget *inside = layer();
        if (!focus || !inside || !inside->isAncestorOf(focus)
            || !QTest::qWaitFor([&app] { return bool(app.focused()); }, 2000)) {
            qWarning("Tab left the topmost thing: %s", qPrintable(app.describeFocus()));
            app.saveScreenshot(QStringLiteral("tab-left-the-layer"));
            return false;
        }
    }
    return true;
}

FocusTest isHomeFilmStrip()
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
bool keySignIn(JourneyDriver &app)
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
QWidget *keyOpenFilm(JourneyDriver &app, const QString &name)
{
    if (!keyToTab(app, QStringLiteral("Nổi bật"), "JXFeatureViewController"))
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
    QVERIFY_STACKS_READY(app);
    app.press(Qt::Key_Return);
    QWidget *page = app.waitForScreen("JXFilmDetailViewController");
    return page && app.waitFor(Target::textContaining(name), page) ? page : nullptr;
}

QString auditReport(const Audit &audit)
{
    return QStringLiteral("no mark: %1\nout of reach: %2")
        .arg(audit.unmarked.join(QStringLiteral("; ")), audit.outside.join(QStringLiteral("; ")));
}

// Home and each tab of the bar in turn, opened from the keyboard, into all.
bool auditTabs(JourneyDriver &app, Audit &all)
{
    merge(all, auditScreen(app, QStringLiteral("Home"), 80));
    for (const auto &[title, screen] : { std::pair { "Bảng xếp hạng", "JXTopChartViewController" },
                                         std::pair { "Phim", "JXMovieViewController" },
                                         std::pair { "Thư viện", "JXLibraryViewController" },
                                         std::pair { "Thêm", "JXMoreViewController" } }) {
        if (!keyToTab(app, QString::fromUtf8(title), screen))
            return false;
        merge(all, auditScreen(app, QString::fromUtf8(title)));
    }
    return true;
}

} // namespace

class TestJourneyKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A caret that blinks would come and go between two looks.
        QApplication::setCursorFlashTime(0);
    }

    // The phone's genre menu: the bar's genre button opens it with the keyboard in
    // its list; Escape and Alt+Left close it (nothing chosen, the focus back on the
    // button); Down and Return choose a genre. Then every page of Top Chart, Movies
    // and Library from the keyboard.
    void phoneGenreMenuAndPages()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QWidget *movies = keyToTab(app, QStringLiteral("Phim"), "JXMovieViewController");
        QVERIFY(movies);
        QVERIFY(tabUntil(app, isGenreButton));
        auto *genreButton = qobject_cast<JXBarButton *>(app.focusWidget());
        const QString before = genreButton->text();
        for (const auto &[key, modifiers] : { std::pair { Qt::Key_Escape, Qt::NoModifier },
                                              std::pair { Qt::Key_Left, Qt::AltModifier } }) {
            app.press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(shownMenu(), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(app.focused() && shownMenu()->isAncestorOf(app.focusWidget()),
                                      qPrintable(app.describeFocus()), 10000);
            app.saveScreenshot(QStringLiteral("genre-menu"));
            app.press(key, modifiers);
            QTRY_VERIFY_WITH_TIMEOUT(!shownMenu(), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(app.focusWidget() == genreButton && app.focused(),
                                      qPrintable(app.describeFocus()), 10000);
            QCOMPARE(genreButton->text(), before);
        }
        // Tab stays in the open menu; Down twice and Return choose the second genre.
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownMenu() && shownMenu()->tableView()->count() > 2, 10000);
        JXCategoryFilmView *menu = shownMenu();
        QTRY_VERIFY_WITH_TIMEOUT(menu->tableView()->hasFocus(), 10000);
        app.press(Qt::Key_Tab);
        QVERIFY(menu->tableView()->hasFocus());
        const QString genre = menu->tableView()->item(2)->text();
        app.press(Qt::Key_Down);
        app.press(Qt::Key_Down);
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!shownMenu(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(app.find(Target::textContaining(genre), movies),
                                  qPrintable(app.visibleTexts().join(" | ")), 10000);

        QVERIFY(everyPage(app, movies));
        QWidget *charts
            = keyToTab(app, QStringLiteral("Bảng xếp hạng"), "JXTopChartViewController");
        QVERIFY(charts);
        QVERIFY(everyPage(app, charts));
        QWidget *library = keyToTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController");
        QVERIFY(library);
        QVERIFY(everyPage(app, library));
    }

    // The tablet: a film opens in its popover and Tab stays there (the Home page
    // behind the dim layer is out of reach); Escape closes it and the keyboard is
    // back on the strip it came from. Tab reaches the bar's search box; the request
    // form in its popover keeps Shift+Tab, is sent from the keyboard, and its alert
    // gives the keys back to the form.
    void tabletPopoverSearchAndRequest()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ true, {} }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(tabUntil(app, isHomeFilmStrip(), 120));
        QPointer<QWidget> strip = app.focusWidget();
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::className("JXFilmDetailViewController")));
        QTRY_VERIFY_WITH_TIMEOUT(popoverBox() && popoverBox()->isAncestorOf(app.focusWidget()),
                                 10000);
        QVERIFY(tabStaysIn(app, popoverBox, 25));
        QVERIFY(tabStaysIn(app, popoverBox, 10, Qt::ShiftModifier));
        app.press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!popoverBox(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(app.focusWidget() == strip && app.focused(),
                                  qPrintable(app.describeFocus()), 10000);

        // The search box in the bar, from the keyboard.
        QVERIFY(tabUntil(
            app,
            [](QWidget *focus) {
                return qobject_cast<QLineEdit *>(focus) && focus->parentWidget()
                    && focus->parentWidget()->parentWidget()
                    && focus->parentWidget()->parentWidget()->inherits("JXNavigationBar");
            },
            150));
        app.type(QStringLiteral("Garden"));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("The Hidden Garden"))));
        QVERIFY(app.waitFor(Target::className("JXSearchViewController")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("JXSearchViewController")));

        // The request form, in a popover over Home.
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Yêu cầu phim")), 150));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::className("RequestNewFilmViewController")));
        QTRY_VERIFY_WITH_TIMEOUT(popoverBox() && popoverBox()->isAncestorOf(app.focusWidget()),
                                 10000);
        QVERIFY(tabStaysIn(app, popoverBox, 8, Qt::ShiftModifier));
        QVERIFY(tabStaysIn(app, popoverBox, 8));
        QVERIFY(tabUntil(app, [](QWidget *focus) { return qobject_cast<QLineEdit *>(focus); }));
        app.type(QStringLiteral("Rivers"));
        app.press(Qt::Key_Tab);
        app.type(QStringLiteral("A film about rivers please"));
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Gửi")), 6));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Yêu cầu của bạn đã được ghi nhận."))));
        QCOMPARE(app.demo()
                     .lastRequest(QStringLiteral("/user/feedback"))
                     .value("form")
                     .toObject()
                     .value("content")
                     .toString(),
                 QStringLiteral("A film about rivers please"));
        app.press(Qt::Key_Return);
        QVERIFY(
            app.waitUntilGone(Target::text(QStringLiteral("Yêu cầu của bạn đã được ghi nhận."))));
        QTRY_VERIFY2_WITH_TIMEOUT(!popoverBox() || popoverBox()->isAncestorOf(app.focusWidget()),
                                  qPrintable(app.describeFocus()), 10000);
    }

    // The phone, on a series' page: another season from the keyboard.
    void phoneSeason()
    {
        JourneyDriver app;
        const SeriesPage page = openTheSeries(app);
        QVERIFY(page.detail);
        const QList<QPushButton *> seasons = [&] {
            QList<QPushButton *> found;
            for (QPushButton *button : page.detail->findChildren<QPushButton *>()) {
                if (button->isVisible() && button->isCheckable()
                    && button->text().startsWith(QStringLiteral("Phần")))
                    found.append(button);
            }
            return found;
        }();
        QVERIFY(seasons.size() >= 2);
        QPushButton *other = nullptr;
        for (QPushButton *season : seasons) {
            if (!season->isChecked())
                other = season;
        }
        QVERIFY(other);
        QVERIFY(tabUntil(
            app, [other](QWidget *focus) { return focus == other; }, 120));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(other->isChecked(), 10000);
    }

    // A download managed from the keyboard: started from the episode's button, then
    // on Library › Offline the row's Return pauses it and resumes it to the end, and
    // the edit mode deletes it.
    void phoneDownloadPauseResumeDelete()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(keySignIn(app));
        QWidget *detail = keyOpenFilm(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(detail);
        // Slow enough to pause: the media stalls after its first 300 kB.
        QVERIFY(app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"), 1,
                                    20.0, 300000));
        QVERIFY(tabUntil(
            app,
            [](QWidget *focus) {
                return focus && focus->accessibleName() == QStringLiteral("Download");
            },
            150));
        app.press(Qt::Key_Return);
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(file).size() >= 300000; }, 30000));

        QWidget *library = keyToTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController");
        QVERIFY(library);
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Ngoại tuyến"))));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::text(QStringLiteral("0.3/0.5MB"))));
        const auto episodeRow = [&app] {
            const QList<QVariantMap> rows = app.storeRows(QStringLiteral("Episode"));
            return rows.isEmpty() ? QVariantMap() : rows.first();
        };
        QVERIFY(tabUntil(app,
                         [](QWidget *focus) {
                             return focus && focus->inherits("BaseCollectionView")
                                 && focus->parentWidget()->inherits("JXLibDownloadedView");
                         })
                || tabUntil(app, ofClass("BaseCollectionView")));
        app.saveScreenshot(QStringLiteral("offline-row"));
        const auto running = [] {
            return DLManager::shareInstance().operationsDictionay().contains(
                QStringLiteral("10070201"));
        };
        QVERIFY(running());
        // The row's button takes no press for a moment after the row is shown.
        auto *rows = app.window()->findChild<DownloadListController *>();
        QVERIFY(rows);
        QVERIFY(QTest::qWaitFor(
            [rows] { return !rows->isButtonGuarded(QStringLiteral("10070201")); }, 10000));
        app.press(Qt::Key_Return); // pause
        QTRY_VERIFY_WITH_TIMEOUT(!running(), 5000);
        QVERIFY(QFileInfo(file).size() < 500000);
        QVERIFY(QTest::qWaitFor(
            [rows] { return !rows->isButtonGuarded(QStringLiteral("10070201")); }, 10000));
        app.press(Qt::Key_Return); // resume, to the end
        QTRY_VERIFY_WITH_TIMEOUT(running() || episodeRow().value("isDownloaded").toString() == "1",
                                 5000);
        QTRY_COMPARE_WITH_TIMEOUT(episodeRow().value(QStringLiteral("isDownloaded")).toString(),
                                  QStringLiteral("1"), 30000);

        // I on the finished row opens its film's page; Escape comes back to the row. The
        // finished row is shown anew, so it takes no key for a moment.
        QVERIFY(QTest::qWaitFor(
            [rows] { return !rows->isButtonGuarded(QStringLiteral("10070201")); }, 10000));
        app.press(Qt::Key_I);
        QWidget *page = app.waitForScreen("JXFilmDetailViewController");
        QVERIFY(page);
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("The Hidden Garden")), page));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXLibraryViewController"));
        QTRY_VERIFY2_WITH_TIMEOUT(app.focusWidget() == rows->targetCollectionView()
                                      && app.focused(),
                                  qPrintable(app.describeFocus()), 10000);

        // Deleted from the keyboard: "Sửa" keeps the keyboard as it turns into "Xong";
        // Return on the row at once ticks it (it does not play), then "Xoá" and the
        // question's "Đồng ý".
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Sửa"))));
        QPointer<QWidget> editButton = app.focusWidget();
        app.press(Qt::Key_Return);
        QVERIFY2(app.focusWidget() == editButton
                     && showing(app, QStringLiteral("Xong"))(editButton),
                 qPrintable(app.describeFocus()));
        auto *offline = library->findChild<JXLibDownloadedView *>();
        QVERIFY(offline);
        QVERIFY(tabUntil(app,
                         [offline](QWidget *focus) { return focus == offline->collectionView(); }));
        app.press(Qt::Key_Return);
        QCOMPARE(offline->controller()->getListFilmSelected().size(), 1);
        QVERIFY(!app.find(Target::className("JXPlayerViewController")));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Xoá"))));
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Xoá"))));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Bạn có muốn xoá các phim đã chọn?"))));
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Đồng ý")), 6));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app.storeRows(QStringLiteral("Episode")).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(file), 10000);
    }

    // The tablet's screens, and a film's popover over Home: every stop marked and
    // inside what is on top.
    void tabletScreensAudit()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ true, {} }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        Audit all;
        QVERIFY(auditTabs(app, all));
        QVERIFY(keyToTab(app, QStringLiteral("Nổi bật"), "JXFeatureViewController"));
        QVERIFY(tabUntil(app, isHomeFilmStrip(), 120));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(popoverBox() && popoverBox()->isAncestorOf(app.focusWidget()),
                                 10000);
        // Once the film has loaded (its page holds the keyboard until then).
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), popoverBox()));
        merge(all, auditScreen(app, QStringLiteral("Film popover"), 120));
        QVERIFY2(all.unmarked.isEmpty() && all.outside.isEmpty(), qPrintable(auditReport(all)));
    }

    // Every screen of the phone, Tab round each: every stop marked, none outside;
    // also on the smallest phone.
    void phoneScreensAudit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << QSize();
        QTest::newRow("320x480") << QSize(320, 480);
    }
    void phoneScreensAudit()
    {
        QFETCH(QSize, size);
        JourneyDriver app;
        QVERIFY(app.launch({ false, size }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        Audit all;
        QVERIFY(auditTabs(app, all));
        // Settings, from More.
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Cài đặt"))));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        merge(all, auditScreen(app, QStringLiteral("Settings")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXMoreViewController"));
        // The sign-in form over the window.
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Đăng nhập"))));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("LoginView"));
        merge(all, auditScreen(app, QStringLiteral("Sign-in form")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("LoginView")));
        // A film's page, and the sign-in gate over it.
        QVERIFY(keyToTab(app, QStringLiteral("Nổi bật"), "JXFeatureViewController"));
        QVERIFY(tabUntil(
                    app,
                    [](QWidget *focus) {
                        return focus && focus->inherits("BaseCollectionView")
                            && focus->parentWidget()->inherits("JXFeatureTopFilmTableViewCell");
                    },
                    120)
                || tabUntil(app, ofClass("BaseCollectionView"), 120));
        app.press(Qt::Key_Return);
        QWidget *detail = app.waitForScreen("JXFilmDetailViewController");
        QVERIFY(detail);
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), detail));
        merge(all, auditScreen(app, QStringLiteral("Film page"), 120));
        QVERIFY(tabUntil(
            app, [](QWidget *focus) { return focus && focus->accessibleName() == "Play"; }));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Bạn cần đăng nhập để xem phim"))));
        merge(all, auditScreen(app, QStringLiteral("Sign-in gate")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::text(QStringLiteral("Bạn cần đăng nhập để xem phim"))));

        QVERIFY2(all.unmarked.isEmpty() && all.outside.isEmpty(), qPrintable(auditReport(all)));
    }
    // Feedback from the keyboard, on the phone and on the tablet: More › Cài đặt ›
    // Góp ý, the subject, Tab into the message (Tab is no text there), Tab on to
    // "Gửi", Return: the mail is written; Escape closes the form.
    void feedbackFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }
    void feedbackFromTheKeyboard()
    {
        QFETCH(bool, tablet);
        UrlSink mail;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler("mailto"); });
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        QVERIFY(keyToTab(app, QStringLiteral("Thêm"), "JXMoreViewController"));
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Cài đặt"))));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Góp ý"))));
        QPointer<QWidget> row = app.focusWidget();
        QVERIFY(stacksReady(app));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::className("FeedbackViewController")));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(app.focusWidget()), 10000);
        app.type(QStringLiteral("Rivers"));
        app.press(Qt::Key_Tab);
        app.type(QStringLiteral("A film about rivers please"));
        // At once, the form maybe still sliding in: Tab passes over the screen sliding
        // out; on the phone past the tab bar (the form is a screen of the More tab).
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Gửi")), 12));
        app.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(mail.opened.size(), 1, 10000);
        const QUrlQuery sent(mail.opened.first());
        QCOMPARE(sent.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Rivers"));
        QVERIFY(sent.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .contains(QStringLiteral("A film about rivers please\n")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("FeedbackViewController")));
        QTRY_VERIFY2_WITH_TIMEOUT(app.focusWidget() == row && app.focused(),
                                  qPrintable(app.describeFocus()), 10000);
    }

    // A refused comment, from the keyboard: its alert takes the keys (Return closes
    // it, and sends nothing again), then the field has them back with its text.
    void phoneRefusedCommentAlert()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(keySignIn(app));
        QWidget *detail = keyOpenFilm(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(detail);
        QVERIFY(app.demo().setFault(QStringLiteral("/comment/add"), QStringLiteral("code"), -1, 0,
                                    0, 5));
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Viết bình luận...")), 150));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(app.focusWidget()) && app.focused(),
                                 10000);
        QPointer<QWidget> field = app.focusWidget();
        app.type(QStringLiteral("A fine film indeed"));
        app.press(Qt::Key_Return);
        const auto shownAlert = [&app]() -> JXAlertView * {
            for (JXAlertView *alert : app.window()->findChildren<JXAlertView *>()) {
                if (alert->isVisible() && !alert->testAttribute(Qt::WA_TransparentForMouseEvents))
                    return alert;
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownAlert(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(shownAlert()->isAncestorOf(app.focusWidget()) && app.focused(),
                                  qPrintable(app.describeFocus()), 10000);
        QCOMPARE(app.demo().lastRequest(QStringLiteral("/comment/add")).value("count").toInt(), 1);
        app.saveScreenshot(QStringLiteral("refused-comment"));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!shownAlert(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(app.focusWidget() == field && app.focused(),
                                  qPrintable(app.describeFocus()), 10000);
        QCOMPARE(qobject_cast<QLineEdit *>(field.data())->text(),
                 QStringLiteral("A fine film indeed"));
        settleEvents();
        QCOMPARE(app.demo().lastRequest(QStringLiteral("/comment/add")).value("count").toInt(), 1);
    }
};

QTEST_MAIN(TestJourneyKeys)
#include "tst_journey_keys.moc"
