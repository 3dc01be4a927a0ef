// Keyboard only, on the phone and on the tablet: Tab, Shift+Tab, the arrows, Return,
// Space and Escape, each sent to the window, never a click once the journey starts.
// Every control a user needs is reached and used (the rounds of Tab over every
// screen are in tst_journey_keys_screens).
#include "core/account/CommentCoolDown.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/browse/SuggestSearchView.h"
#include "journeys/KeyboardJourney.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/widgets/WidgetSettle.h"

#include <QElapsedTimer>

#include <utility>

using namespace JourneySteps;
using namespace KeyboardJourney;

class TestJourneyKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A caret that blinks would come and go between two looks.
        QApplication::setCursorFlashTime(0);
    }

    // Each journey is a program started afresh: no comment cool-down is left from
    // the one before (it lasts as long as the process, which runs them all).
    void init() { CommentCoolDown::sharedInstance().enableComment(); }

    // The genre menu (the phone's drop-down, the tablet's popover): the bar's genre
    // button opens it with the keyboard in its list; Escape and Alt+Left close it
    // (nothing chosen, the focus back on the button); Down and Return choose a
    // genre. Then every page of Top Chart, Movies and Library from the keyboard.
    void genreMenuAndPages_data() { phoneAndTabletRows(); }
    void genreMenuAndPages()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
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
        // What was searched for is offered again as the field's suggestion.
        QVERIFY(SuggestSearchView::suggestionsFor(QStringLiteral("gar"))
                    .contains(QStringLiteral("Garden")));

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

    // On a series' page, phone and tablet: another season from the keyboard.
    void seasonFromTheKeyboard_data() { phoneAndTabletRows(); }
    void seasonFromTheKeyboard()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        QWidget *detail = keyOpenFilm(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(detail);
        QVERIFY(app.waitFor(Target::className("JXDetailEpisodeCell"), detail));
        const QList<QPushButton *> seasons = [&] {
            QList<QPushButton *> found;
            for (QPushButton *button : detail->findChildren<QPushButton *>()) {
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

    // A download managed from the keyboard, phone and tablet: started from the
    // episode's button, then on Library › Offline the row's Return pauses it and
    // resumes it to the end, and the edit mode deletes it.
    void downloadPauseResumeDelete_data() { phoneAndTabletRows(); }
    void downloadPauseResumeDelete()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        QVERIFY(keySignIn(app));
        QWidget *detail = keyOpenFilm(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(detail);
        // Slow enough to pause: the media stalls after its first 300 kB, for longer than
        // the keys take to reach the Offline row on a busy machine (the pause cancels
        // the stalled answer; the resume's is not stalled).
        QVERIFY(app.demo().setFault(QStringLiteral("/media/sample.mp4"), QStringLiteral("stall"), 1,
                                    TestTime::ms(60000) / 1000.0, 300000));
        QVERIFY(tabUntil(
            app,
            [](QWidget *focus) {
                return focus && focus->accessibleName() == QStringLiteral("Download");
            },
            150));
        app.press(Qt::Key_Return);
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        QVERIFY(TestTime::waitFor([&] { return QFileInfo(file).size() >= 300000; }, 30000));
        // The tablet's film popover closes first: the tab bar lies under it.
        if (tablet) {
            app.press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!popoverBox(), 10000);
        }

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
        QVERIFY(TestTime::waitFor(
            [rows] { return !rows->isButtonGuarded(QStringLiteral("10070201")); }, 10000));
        app.press(Qt::Key_Return); // pause
        QTRY_VERIFY_WITH_TIMEOUT(!running(), 5000);
        QVERIFY(QFileInfo(file).size() < 500000);
        QVERIFY(TestTime::waitFor(
            [rows] { return !rows->isButtonGuarded(QStringLiteral("10070201")); }, 10000));
        app.press(Qt::Key_Return); // resume, to the end
        QTRY_VERIFY_WITH_TIMEOUT(running() || episodeRow().value("isDownloaded").toString() == "1",
                                 5000);
        QTRY_COMPARE_WITH_TIMEOUT(episodeRow().value(QStringLiteral("isDownloaded")).toString(),
                                  QStringLiteral("1"), 30000);

        // I on the finished row opens its film's page; Escape comes back to the row. The
        // finished row is shown anew, so it takes no key for a moment.
        QVERIFY(TestTime::waitFor(
            [rows] { return !rows->isButtonGuarded(QStringLiteral("10070201")); }, 10000));
        app.press(Qt::Key_I);
        QWidget *page = app.waitFor(Target::className("JXFilmDetailViewController")).widget;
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

    // Feedback from the keyboard, on the phone and on the tablet: More › Cài đặt ›
    // Góp ý, the subject, Tab into the message (Tab is no text there), Tab on to
    // "Gửi", Return: the mail is written; Escape closes the form.
    void feedbackFromTheKeyboard_data() { phoneAndTabletRows(); }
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

    // A rating from the keyboard, on the phone and on the tablet: Tab to the fourth
    // star on a film's page the user has not rated, Return; the rate screen opens
    // with four stars and the keys in its text box; Shift+Tab to its fifth star,
    // Return; a few words, Tab on to "Gửi", Return (or "Đóng" at once, which sends
    // the rating alone): the service has five stars (and the words), the page's row
    // shows the rating, and the keyboard is back on the page, on the stop after the
    // stars that the rating locked.
    void ratingFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("withWords");
        QTest::newRow("phone") << false << true;
        QTest::newRow("tablet") << true << true;
        QTest::newRow("phone, closed") << false << false;
    }
    void ratingFromTheKeyboard()
    {
        QFETCH(bool, tablet);
        QFETCH(bool, withWords);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        QVERIFY(keySignIn(app));
        // The demo user has not rated this one.
        QWidget *detail = keyOpenFilm(app, QStringLiteral("Lost Island"));
        QVERIFY(detail);
        const auto star = [](QWidget *within, int stars) -> FocusTest {
            return [within, stars](QWidget *focus) {
                return focus && focus->accessibleName() == QStringLiteral("star %1").arg(stars)
                    && within->isAncestorOf(focus);
            };
        };
        QVERIFY(tabUntil(app, star(detail, 4), 150));
        QPointer<QWidget> fourth = app.focusWidget();
        QPointer<QWidget> row = fourth->parentWidget();
        app.press(Qt::Key_Return);
        QWidget *screen = app.waitFor(Target::className("JXCommendViewController")).widget;
        QVERIFY(screen);
        QTRY_VERIFY2_WITH_TIMEOUT(qobject_cast<QPlainTextEdit *>(app.focusWidget())
                                      && screen->isAncestorOf(app.focusWidget()) && app.focused(),
                                  qPrintable(app.describeFocus()), 10000);
        QVERIFY(app.find(Target::text(JXCommentText::starText(4)), screen));
        QVERIFY(pressUntil(app, Qt::Key_Tab, star(screen, 5), 8, Qt::ShiftModifier));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::text(JXCommentText::starText(5)), screen, 10000));
        QVERIFY(tabUntil(
            app, [](QWidget *focus) { return qobject_cast<QPlainTextEdit *>(focus); }, 8));
        if (withWords)
            app.type(QStringLiteral("Lovely islands"));
        QVERIFY(tabUntil(app, showing(app, shown(withWords ? "Post" : "Close")), 6));
        // From here the keyboard stays on the rate screen or the page: the tablet's
        // card hid with the focus in it, which fell to the tab bar under the popover.
        QStringList strayed;
        QObject watch;
        const QPointer<QWidget> card(screen);
        QObject::connect(qApp, &QApplication::focusChanged, &watch, [&](QWidget *, QWidget *now) {
            if (now && !detail->isAncestorOf(now) && !(card && card->isAncestorOf(now)))
                strayed << app.describeFocus();
        });
        app.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(
            app.demo().lastRequest(QStringLiteral("/content/rate")).value("count").toInt(), 1,
            10000);
        const QJsonObject rated
            = app.demo().lastRequest(QStringLiteral("/content/rate")).value("form").toObject();
        QCOMPARE(rated.value("mark").toString(), QStringLiteral("5"));
        QTRY_COMPARE_WITH_TIMEOUT(lastComment(app),
                                  withWords ? QStringLiteral("Lovely islands") : QString(), 10000);
        QVERIFY(app.waitUntilGone(Target::className("JXCommendViewController"), nullptr, 10000));
        // The row shows the five stars, and the keyboard is on the page again, past
        // the locked stars.
        QVERIFY(app.waitFor(Target::text(JXCommentText::starText(5)), detail));
        QTRY_VERIFY2_WITH_TIMEOUT(app.focused() && detail->isAncestorOf(app.focusWidget())
                                      && !row->isAncestorOf(app.focusWidget())
                                      && KeyboardFocus::shows(app.focusWidget()),
                                  qPrintable(app.describeFocus()), 10000);
        // The first stop past the stars, once the rate screen's own stars are gone.
        QTRY_VERIFY_WITH_TIMEOUT(!card, 10000);
        QCOMPARE(app.focusWidget(), KeyboardFocus::nextReachable(app.window(), fourth, true, row));
        QVERIFY2(strayed.isEmpty(), qPrintable(strayed.join(QStringLiteral("; "))));
    }

    // Signed in from the keyboard while the account's details come late, after the form
    // has gone: the sign-in button the keys came back to hides under the loading box
    // as the account's header replaces it, and the keys end on a stop of More that
    // shows them once the box goes.
    void signInWithLateAccountDetails_data() { phoneAndTabletRows(); }
    void signInWithLateAccountDetails()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
        QVERIFY(
            app.demo().setFault(QStringLiteral("/user/get_info"), QStringLiteral("stall"), 1, 2.0));
        QVERIFY(keySignIn(app));
        QVERIFY(app.waitUntilGone(Target::objectName(QStringLiteral("alertLoadingLogin")), nullptr,
                                  20000));
        QTRY_VERIFY2_WITH_TIMEOUT(app.focused() && KeyboardFocus::isReachable(app.focusWidget())
                                      && KeyboardFocus::shows(app.focusWidget()),
                                  qPrintable(app.describeFocus()), 10000);
    }

    // The tablet: an alert over a film's popover (the sign-in gate of "Tải về") goes
    // alone, by Escape or by its "Hủy": the popover's dim stays and still dims the page
    // beside the box; closing the popover then takes it away.
    void alertOverTheFilmPopoverLeavesItsDim_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Hủy") << false;
    }
    void alertOverTheFilmPopoverLeavesItsDim()
    {
        QFETCH(bool, escape);
        JourneyDriver app;
        QVERIFY(app.launch({ true, {} }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(tabUntil(app, isHomeFilmStrip(), 120));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(popoverBox() && popoverBox()->isAncestorOf(app.focusWidget()),
                                 10000);
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), popoverBox()));
        QTRY_VERIFY_WITH_TIMEOUT(!popoverBox()->graphicsEffect(), 10000);
        QPointer<QWidget> dim = JXCustomPopoverViewController::sharedInstance().backgroundView();
        QVERIFY(dim);
        QWidget *window = app.window();
        // Under Home's banners, which slide on by themselves every few seconds.
        int top = 0;
        for (QWidget *banners : window->findChildren<QWidget *>()) {
            if (banners->inherits("JXICarouseView") && banners->isVisible())
                top = qMax(top, banners->mapTo(window, QPoint(0, banners->height())).y());
        }
        const QRect beside(0, top, popoverBox()->mapTo(window, QPoint(0, 0)).x(),
                           window->height() - top);
        QVERIFY(beside.height() > 200);
        // The page at rest: its posters in, their fades and the strip's scroll over
        // (a busy machine ends them late), the same twice a fade's length apart.
        const auto look = [window, beside] {
            waitForNetworkIdle();
            QImage before;
            QImage now = window->grab(beside).toImage();
            const bool still = TestTime::waitFor(
                [&] {
                    waitForAnimations(window);
                    QElapsedTimer since;
                    since.start();
                    waitPastTimer(since, JXFilmCollectionViewCell::kFadeMs);
                    before = std::exchange(now, window->grab(beside).toImage());
                    return now == before;
                },
                JourneyDriver::kCeilingMs);
            return still ? now : QImage();
        };
        const QImage dimmed = look();
        QVERIFY(!dimmed.isNull());

        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Tải về")), 60));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownAlert(app) && !shownAlert(app)->graphicsEffect(), 10000);
        if (escape) {
            app.press(Qt::Key_Escape);
        } else {
            QVERIFY(tabUntil(app, showing(app, QStringLiteral("Hủy")), 5));
            app.press(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<JXAlertView *>().isEmpty(), 10000);
        QVERIFY(popoverBox());
        QCOMPARE(JXCustomPopoverViewController::sharedInstance().backgroundView(), dim.data());
        QVERIFY(dim && dim->isVisible());
        const QImage after = look();
        if (clearlyChanged(after, dimmed) != 0) {
            // The two pictures compared, beside the window's.
            const QString path = app.saveScreenshot(QStringLiteral("alert-over-popover"));
            dimmed.save(
                QString(path).replace(QStringLiteral(".png"), QStringLiteral("-before.png")));
            after.save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-after.png")));
            QFAIL(qPrintable(QStringLiteral("the page beside the box changed in %1 pixels")
                                 .arg(clearlyChanged(after, dimmed))));
        }

        app.press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!popoverBox() && !dim, 10000);
        QVERIFY(clearlyChanged(look(), dimmed) > 0);
    }

    // Every question that deletes or signs out (the Offline page's delete, the
    // cache's, the logout), opened with the keys and with the mouse: one button is
    // drawn as the default, the safe answer, and Return presses it.
    void questionsReturnPressesTheDrawnDefault_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("keys") << true;
        QTest::newRow("mouse") << false;
    }
    void questionsReturnPressesTheDrawnDefault()
    {
        QFETCH(bool, keys);
        JourneyDriver app;
        QVERIFY(downloadTheSeries(app));
        const QString file = app.demo().homePath() + QStringLiteral("/Documents/10070201.mp4");
        QVERIFY(QFileInfo::exists(file));
        // A control by its text, pressed as the row says.
        const auto use = [&app, keys](const QString &text) {
            if (!keys)
                return app.click(Target::text(text));
            if (!tabUntil(app, showing(app, text)))
                return false;
            app.press(Qt::Key_Return);
            return true;
        };
        // The question asked, its drawn default the safe answer, and what Return
        // presses.
        const auto returnPressesTheSafeAnswer
            = [&app](const QString &message, const QString &safe) {
                  if (!TestTime::waitFor(
                          [&] { return shownAlert(app) && shownAlert(app)->message() == message; },
                          10000)) {
                      qWarning("no question \"%s\"", qPrintable(message));
                      return false;
                  }
                  QPointer<JXAlertView> alert = shownAlert(app);
                  QStringList drawn;
                  QString pressed;
                  for (QPushButton *button : alert->buttons()) {
                      if (button->property("look").toString() == QLatin1String("alertPrimary"))
                          drawn << button->text();
                      QObject::connect(button, &QPushButton::clicked, alert,
                                       [&pressed, button] { pressed = button->text(); });
                  }
                  app.saveScreenshot(QStringLiteral("question"));
                  if (drawn != QStringList { safe }) {
                      qWarning("\"%s\" draws as its default: %s", qPrintable(message),
                               qPrintable(drawn.join(QStringLiteral(", "))));
                      return false;
                  }
                  app.press(Qt::Key_Return);
                  // Gone once its fade has ended.
                  if (!TestTime::waitFor([&] { return !alert; }, 10000) || pressed != safe) {
                      qWarning("Return on \"%s\" pressed \"%s\"", qPrintable(message),
                               qPrintable(pressed));
                      return false;
                  }
                  return true;
              };

        // Library › Ngoại tuyến › Sửa, the row ticked, Xoá.
        if (keys)
            QVERIFY(keyToTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        else
            QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));
        QVERIFY(use(QStringLiteral("Ngoại tuyến")));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("0.5MB"))));
        auto *offline = app.window()->findChild<JXLibDownloadedView *>();
        QVERIFY(offline);
        QVERIFY(use(QStringLiteral("Sửa")));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Xong"))));
        if (keys) {
            QVERIFY(tabUntil(
                app, [offline](QWidget *focus) { return focus == offline->collectionView(); }));
            app.press(Qt::Key_Return);
        } else {
            QVERIFY(app.click(Target::text(QStringLiteral("0.5MB")), offline));
        }
        QTRY_COMPARE_WITH_TIMEOUT(offline->controller()->getListFilmSelected().size(), 1, 10000);
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Xoá"))));
        QVERIFY(use(QStringLiteral("Xoá")));
        QVERIFY(returnPressesTheSafeAnswer(QStringLiteral("Bạn có muốn xoá các phim đã chọn?"),
                                           QStringLiteral("Bỏ qua")));
        settleEvents();
        QCOMPARE(app.storeRows(QStringLiteral("Episode")).size(), 1);
        QVERIFY(use(QStringLiteral("Xong")));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Thêm"))));

        // More › Cài đặt › Xóa bộ nhớ đệm.
        if (keys)
            QVERIFY(keyToTab(app, QStringLiteral("Thêm"), "JXMoreViewController"));
        else
            QVERIFY(openTab(app, QStringLiteral("Thêm"), "JXMoreViewController"));
        QVERIFY(stacksReady(app));
        QVERIFY(use(QStringLiteral("Cài đặt")));
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        QVERIFY(use(QStringLiteral("Xóa bộ nhớ đệm")));
        QVERIFY(returnPressesTheSafeAnswer(
            QStringLiteral("Xóa cache sẽ xóa toàn bộ phim đã tãi. Bạn có muốn xóa cache?"),
            QStringLiteral("Hủy")));
        settleEvents();
        QVERIFY(QFileInfo::exists(file));

        // More › Đăng xuất.
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXMoreViewController"));
        QVERIFY(stacksReady(app));
        QVERIFY(use(QStringLiteral("Đăng xuất")));
        QVERIFY(returnPressesTheSafeAnswer(QStringLiteral("Bạn có muốn đăng xuất?"),
                                           QStringLiteral("Bỏ qua")));
        settleEvents();
        QVERIFY(app.find(Target::text(kUserName)));
    }

    // A refused comment, from the keyboard, phone and tablet: its alert takes the
    // keys (Return closes it, and sends nothing again), then the field has them back
    // with its text.
    void refusedCommentAlert_data() { phoneAndTabletRows(); }
    void refusedCommentAlert()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, {} }));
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
        QTRY_VERIFY_WITH_TIMEOUT(shownAlert(app), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(shownAlert(app)->isAncestorOf(app.focusWidget()) && app.focused(),
                                  qPrintable(app.describeFocus()), 10000);
        QVERIFY2(app.demo().lastRequest(QStringLiteral("/comment/add")).value("count").toInt() == 1,
                 qPrintable(app.visibleTexts(shownAlert(app)).join(QStringLiteral(" | "))));
        app.saveScreenshot(QStringLiteral("refused-comment"));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!shownAlert(app), 10000);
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
