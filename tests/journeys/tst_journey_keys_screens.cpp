// Keyboard only, every screen: a round of Tab over each screen of the phone (two
// sizes) and the tablet, in both languages, finds no stop without a visible mark and
// none outside the topmost thing (covered, hidden or out of sight); and the film
// page's Tab order follows the screen as drawn, each stop with a clear mark.
#include "gui/account/AccountRows.h"
#include "gui/account/JXSettingViewController.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/browse/JXICarouseView.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "journeys/KeyboardJourney.h"
#include "support/TestTime.h"
#include "support/widgets/WidgetSettle.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace JourneySteps;
using namespace KeyboardJourney;

class TestJourneyKeysScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A caret that blinks would come and go between two looks.
        QApplication::setCursorFlashTime(0);
    }

    // The tablet's screens, and a film's popover over Home: every stop marked and
    // inside what is on top.
    void tabletScreensAudit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("vi") << QStringLiteral("vi");
        QTest::newRow("en") << QStringLiteral("en");
    }
    void tabletScreensAudit()
    {
        QFETCH(QString, language);
        JourneyDriver app;
        QVERIFY(app.launch({ true, {} }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(keyToLanguage(app, language));
        Audit all;
        QVERIFY(auditTabs(app, all));
        QVERIFY(keyToTab(app, shown("Feature"), "JXFeatureViewController"));
        QVERIFY(tabUntil(app, isHomeFilmStrip(), 120));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(popoverBox() && popoverBox()->isAncestorOf(app.focusWidget()),
                                 10000);
        // Once the film has loaded (its page holds the keyboard until then).
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), popoverBox()));
        merge(all, auditScreen(app, QStringLiteral("Film popover"), 120));
        QVERIFY2(all.isClean(), qPrintable(auditReport(all)));
    }

    // The tablet turned to landscape, where Top Chart and Movies show their search box
    // right of the pages: a round of Tab reads their bar left to right, as every bar
    // reads, the genre button first and the search box last.
    void tabletBarReadsLeftToRight()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ true, {} }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        const QSize turned = app.window()->size().transposed();
        app.press(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(TestTime::waitFor([&] { return app.window()->size() == turned; }));
        for (const auto &[title, screenClass] :
             { std::pair { "Top Chart", "JXTopChartViewController" },
               std::pair { "Movies", "JXMovieViewController" } }) {
            QWidget *screen = keyToTab(app, shown(title), screenClass);
            QVERIFY(screen);
            auto *bar = screen->findChild<JXNavigationBar *>();
            QVERIFY(bar);
            QTRY_VERIFY(bar->searchText()->isVisible());
            QTRY_VERIFY(bar->searchText()->focusPolicy() & Qt::TabFocus);
            QList<Stop> round;
            bool closed = false;
            for (int press = 0; press < 60 && !closed; ++press) {
                app.press(Qt::Key_Tab);
                settleEvents(3);
                QWidget *focus = app.focusWidget();
                if (!focus || (!round.isEmpty() && round.last().widget == focus))
                    continue;
                closed = !round.isEmpty() && round.first().widget == focus;
                if (!closed)
                    round << stopAt(focus);
            }
            QVERIFY2(closed, title);
            const auto reached = [&round](QWidget *widget) {
                return std::any_of(round.cbegin(), round.cend(),
                                   [widget](const Stop &stop) { return stop.widget == widget; });
            };
            QVERIFY2(reached(bar->buttonLeft()) && reached(bar->searchText()), title);
            const QStringList faults
                = readingOrderFaults(QString::fromLatin1(title), round, closed, app.window());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        app.saveScreenshot(QStringLiteral("tablet-movies-landscape"));
    }

    // Every screen of the phone, Tab round each: every stop marked, none outside;
    // also on the smallest phone, and in English (its longer words).
    void phoneScreensAudit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("default") << QSize() << QStringLiteral("vi");
        QTest::newRow("320x480") << QSize(320, 480) << QStringLiteral("vi");
        QTest::newRow("default, en") << QSize() << QStringLiteral("en");
        QTest::newRow("320x480, en") << QSize(320, 480) << QStringLiteral("en");
    }
    void phoneScreensAudit()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        JourneyDriver app;
        QVERIFY(app.launch({ false, size }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(keyToLanguage(app, language));
        Audit all;
        QVERIFY(auditTabs(app, all));
        // Settings, from More.
        QVERIFY(tabUntil(app, showing(app, shown("Setting"))));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        merge(all, auditScreen(app, QStringLiteral("Settings")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXMoreViewController"));
        // The sign-in form over the window.
        QVERIFY(tabUntil(app, showing(app, shown("Login"))));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("LoginView"));
        merge(all, auditScreen(app, QStringLiteral("Sign-in form")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("LoginView")));
        // A film's page, and the sign-in gate over it.
        QVERIFY(keyToTab(app, shown("Feature"), "JXFeatureViewController"));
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
        QVERIFY(app.waitFor(Target::text(shown("You need login to play"))));
        merge(all, auditScreen(app, QStringLiteral("Sign-in gate")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::text(shown("You need login to play"))));

        QVERIFY2(all.isClean(), qPrintable(auditReport(all)));
    }
    // The film page's Tab order follows the screen, on the phone and on the tablet:
    // the bar first, then the page top to bottom, left to right as it is drawn
    // (Play and the header's buttons, the description, the stars, the seasons and
    // episodes, the suggestions, the comments), each reached once in a round.
    void filmPageTabOrderFollowsTheScreen_data() { phoneAndTabletRows(); }
    void filmPageTabOrderFollowsTheScreen()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        auto *detail = qobject_cast<JXFilmDetailViewController *>(
            keyOpenFilm(app, QStringLiteral("The Hidden Garden")));
        QVERIFY(detail);
        JXDescriptionTableView *table = detail->descriptionTableView();
        // Once all of it is in: the episodes, the suggestions, the comments.
        QVERIFY(app.waitFor(Target::className("JXDetailEpisodeCell"), detail));
        QTRY_VERIFY_WITH_TIMEOUT(table->suggestionRow()->isVisible(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            [detail] {
                for (QWidget *list : detail->findChildren<QWidget *>()) {
                    if (list->inherits("JXCommentListView") && list->isVisible()
                        && (list->focusPolicy() & Qt::TabFocus))
                        return true;
                }
                return false;
            }(),
            20000);
        settleEvents();

        // A round of Tab: the page's stops in the order reached, each with a mark that
        // stands out from it.
        QList<QPointer<QWidget>> round;
        QStringList unmarked;
        QPointer<QWidget> last;
        for (int press = 0; press < 200; ++press) {
            app.press(Qt::Key_Tab);
            settleEvents(2);
            QWidget *focus = app.focusWidget();
            if (!focus || !detail->isAncestorOf(focus) || std::exchange(last, focus) == focus)
                continue;
            if (!round.isEmpty() && focus == round.first())
                break;
            QVERIFY2(!round.contains(focus), qPrintable(describe(focus) + " twice in a round"));
            round.append(focus);
            if (TestTime::waitFor([&app] { return bool(app.focused()); }, 5000)) {
                if (const QString mark = markFault(app, focus); !mark.isEmpty())
                    unmarked << QStringLiteral("%1 (%2)").arg(describe(focus), mark);
            }
        }
        QVERIFY(round.size() > 8);
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QStringLiteral("; "))));
        // Where each stop is drawn: the bar over the top, the rest in the page's
        // scrolled content (the whole length of the page).
        const auto inBar = [](QWidget *stop) {
            for (QWidget *up = stop; up; up = up->parentWidget()) {
                if (up->inherits("JXNavigationBar"))
                    return true;
            }
            return false;
        };
        const auto drawn = [&](QWidget *stop) {
            QWidget *frame = inBar(stop) ? static_cast<QWidget *>(detail) : table->widget();
            return QRect(stop->mapTo(frame, QPoint(0, 0)), stop->size());
        };
        // The round starts at the bar.
        const auto start = std::find_if(round.begin(), round.end(),
                                        [&](const QPointer<QWidget> &stop) { return inBar(stop); });
        QVERIFY(start != round.end());
        std::rotate(round.begin(), start, round.end());
        QStringList order;
        for (const QPointer<QWidget> &stop : std::as_const(round))
            order << describe(stop);
        const QString seen = order.join(QStringLiteral(" → "));
        bool content = false;
        for (qsizetype i = 1; i < round.size(); ++i) {
            QWidget *before = round.at(i - 1);
            QWidget *after = round.at(i);
            QVERIFY2(!(content && inBar(after)), qPrintable(seen));
            content = content || !inBar(after);
            if (inBar(before) != inBar(after))
                continue;
            const QRect a = drawn(before);
            const QRect b = drawn(after);
            // Not above the stop before it, nor left of it on the same line.
            const bool sameLine = b.top() <= a.bottom() && a.top() <= b.bottom();
            QVERIFY2(b.bottom() >= a.top() && !(sameLine && b.center().x() < a.center().x()),
                     qPrintable(QStringLiteral("%1 before %2: %3")
                                    .arg(describe(before), describe(after), seen)));
        }
        // Every part of the page is in the round.
        const auto reached = [&](const std::function<bool(QWidget *)> &test) {
            return std::any_of(round.begin(), round.end(),
                               [&](const QPointer<QWidget> &stop) { return test(stop); });
        };
        QVERIFY2(reached([](QWidget *stop) { return stop->accessibleName() == "Play"; }),
                 qPrintable(seen));
        QVERIFY2(reached([](QWidget *stop) { return stop->accessibleName() == "star 1"; }),
                 qPrintable(seen));
        QVERIFY2(
            reached([table](QWidget *stop) { return table->suggestionRow()->isAncestorOf(stop); }),
            qPrintable(seen));
        QVERIFY2(reached([](QWidget *stop) { return stop->inherits("JXCommentListView"); }),
                 qPrintable(seen));
        QVERIFY2(reached([](QWidget *stop) {
                     auto *button = qobject_cast<QAbstractButton *>(stop);
                     return button && button->isCheckable()
                         && button->text().startsWith(QStringLiteral("Phần"));
                 }),
                 qPrintable(seen));
        QVERIFY2(reached([](QWidget *stop) {
                     return stop->parentWidget()
                         && stop->parentWidget()->inherits("JXDetailEpisodeCell");
                 }),
                 qPrintable(seen));
    }

    // A screen opened from the keyboard starts on its page: the focus on its first
    // stop, marked, so that a film's Play (Settings' first row) is one Tab away at
    // most; the bars come after the page. Opened with the mouse, nothing shows a mark.
    void keyOpenedScreensStartOnTheirPage_data() { phoneAndTabletRows(); }
    void keyOpenedScreensStartOnTheirPage()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        // The focus on the page (no bar) with its mark, then the stop at most a Tab on.
        const auto startsOn = [&app](QWidget *page, const FocusTest &stop) {
            const auto onPage = [&app, page] {
                QWidget *focus = app.focusWidget();
                return focus && page->isAncestorOf(focus) && barRank(focus) == 0
                    && KeyboardFocus::shows(focus) && app.focused();
            };
            if (!TestTime::waitFor(onPage, 10000)) {
                qWarning("the page does not hold a marked focus: %s",
                         qPrintable(app.describeFocus()));
                app.saveScreenshot(QStringLiteral("page-unmarked"));
                return false;
            }
            if (stop(app.focusWidget()))
                return true;
            app.press(Qt::Key_Tab);
            settleEvents(2);
            if (stop(app.focusWidget()) && onPage())
                return true;
            qWarning("a Tab on, the focus is on %s", qPrintable(app.describeFocus()));
            return false;
        };
        const auto unmarked = [&app] {
            settleEvents();
            QWidget *focus = app.focusWidget();
            return !focus || !KeyboardFocus::shows(focus);
        };
        const auto play = [](QWidget *focus) {
            return focus && focus->accessibleName() == QStringLiteral("Play");
        };
        const auto leaveFilm = [&app] {
            app.press(Qt::Key_Escape);
            return app.waitUntilGone(Target::className("JXFilmDetailViewController"))
                && app.waitForScreen("JXFeatureViewController");
        };

        // A film of Home's rows, with Return.
        QVERIFY(tabUntil(app, isHomeFilmStrip(), 120));
        QVERIFY(stacksReady(app));
        app.press(Qt::Key_Return);
        QWidget *film = app.waitFor(Target::className("JXFilmDetailViewController")).widget;
        QVERIFY(film);
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), film));
        QVERIFY(startsOn(film, play));
        app.saveScreenshot(QStringLiteral("film-by-keys"));
        QVERIFY(leaveFilm());
        // And with the mouse.
        film = openFilmFromHome(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(film);
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), film));
        QVERIFY2(unmarked(), qPrintable(app.describeFocus()));
        QVERIFY(leaveFilm());

        // Settings from More, with Return.
        QWidget *more = keyToTab(app, shown("More"), "JXMoreViewController");
        QVERIFY(more);
        QVERIFY(tabUntil(app, showing(app, shown("Setting"))));
        QVERIFY(stacksReady(app));
        app.press(Qt::Key_Return);
        auto *settings
            = qobject_cast<JXSettingViewController *>(app.waitForScreen("JXSettingViewController"));
        QVERIFY(settings);
        QPointer<QWidget> firstRow;
        for (int row = JXSettingViewController::RowVersion;
             row <= JXSettingViewController::RowClearCache && !firstRow; ++row) {
            QWidget *cell = settings->systemRow(row);
            if (cell && cell->isEnabled() && (cell->focusPolicy() & Qt::TabFocus))
                firstRow = cell;
        }
        QVERIFY(firstRow);
        QVERIFY(startsOn(settings, [firstRow](QWidget *focus) { return focus == firstRow; }));
        app.saveScreenshot(QStringLiteral("settings-by-keys"));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXMoreViewController"));
        // And with the mouse.
        QVERIFY(stacksReady(app));
        QVERIFY(app.click(Target::text(shown("Setting"))));
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        QVERIFY2(unmarked(), qPrintable(app.describeFocus()));
    }

    // The service stops answering half-way, phone and tablet: Top Chart and a film's
    // page show "Thử lại"; Tab reaches it with a clear mark, and once the service is
    // back Return loads the screen, and the keyboard stays on it.
    void retryFromTheKeyboard_data() { phoneAndTabletRows(); }
    void retryFromTheKeyboard()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(tabUntil(app, isHomeFilmStrip(), 120));
        QVERIFY(app.demo().setFault(QStringLiteral("/content/*"), QStringLiteral("drop")));
        const QString retry = shown("Retry");
        const auto retryOn = [&](QWidget *screen) {
            if (!app.waitFor(Target::text(retry), screen, 30000)
                || !tabUntil(app, showing(app, retry), 30))
                return false;
            if (!showsMark(app, app.focusWidget())) {
                qWarning("no clear mark on %s", qPrintable(app.describeFocus()));
                app.saveScreenshot(QStringLiteral("retry-unmarked"));
                return false;
            }
            return true;
        };

        // A film's page.
        app.press(Qt::Key_Return);
        QWidget *page = app.waitFor(Target::className("JXFilmDetailViewController")).widget;
        QVERIFY(page);
        QVERIFY(retryOn(page));
        QVERIFY(app.demo().reset());
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), page, 30000));
        QTRY_VERIFY2_WITH_TIMEOUT(app.focused() && page->isAncestorOf(app.focusWidget()),
                                  qPrintable(app.describeFocus()), 10000);
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXFeatureViewController"));

        // Top Chart.
        QVERIFY(app.demo().setFault(QStringLiteral("/content/*"), QStringLiteral("drop")));
        QWidget *charts = keyToTab(app, shown("Top Chart"), "JXTopChartViewController");
        QVERIFY(charts);
        QVERIFY(retryOn(charts));
        QVERIFY(app.demo().reset());
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::className("JXICarouseView"), charts, 30000));
        QTRY_VERIFY2_WITH_TIMEOUT(app.focused() && charts->isAncestorOf(app.focusWidget()),
                                  qPrintable(app.describeFocus()), 10000);
    }

    // Alt+Left is the back key, never an arrow: on a screen with nothing to go back
    // from it moves nothing (Home's banners stay, a page switcher keeps the focus
    // and its page); on a button of the sign-in form it closes the form, as Escape
    // does.
    void altLeftIsNoArrow()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(tabUntil(app, ofClass("JXICarouseView"), 40));
        auto *banners = static_cast<JXICarouseView *>(app.focusWidget());
        const int banner = banners->currentItemIndex();
        const qsizetype count = banners->listItems().size();
        QVERIFY(count > 1);
        app.press(Qt::Key_Left, Qt::AltModifier);
        QVERIFY(waitForAnimations(banners));
        // Not back a banner (it may have turned on by itself, forward).
        QVERIFY(banners->currentItemIndex() != int((banner + count - 1) % count));
        QVERIFY2(app.focusWidget() == banners, qPrintable(app.describeFocus()));

        QWidget *library = keyToTab(app, shown("Library"), "JXLibraryViewController");
        QVERIFY(library);
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Yêu thích"))));
        QPointer<QWidget> page = app.focusWidget();
        app.press(Qt::Key_Left, Qt::AltModifier);
        settleEvents();
        QVERIFY2(app.focusWidget() == page && app.focused(), qPrintable(app.describeFocus()));
        QCOMPARE(app.currentScreen(), library);

        QVERIFY(keyToTab(app, shown("More"), "JXMoreViewController"));
        QVERIFY(tabUntil(app, showing(app, shown("Login"))));
        app.press(Qt::Key_Return);
        QWidget *login = app.waitForScreen("LoginView");
        QVERIFY(login);
        QVERIFY(tabUntil(app, [login](QWidget *focus) {
            return qobject_cast<QPushButton *>(focus) && login->isAncestorOf(focus);
        }));
        app.press(Qt::Key_Left, Qt::AltModifier);
        QVERIFY2(app.waitUntilGone(Target::className("LoginView"), nullptr, 10000),
                 qPrintable(app.describeFocus()));
    }
};

QTEST_MAIN(TestJourneyKeysScreens)
#include "tst_journey_keys_screens.moc"
