// The keyboard crawler: each layer the program opens over a screen, opened from the
// keyboard in turn, Tab round it and Shift+Tab back; every stop lies in the layer, in
// sight and clear of the bars, with a mark; the back keys close only the layer, and
// the focus goes back to what opened it.
#include "core/account/CommentCoolDown.h"
#include "gui/browse/JXSearchViewController.h"
#include "gui/browse/SuggestSearchView.h"
#include "gui/comments/JXCommendViewController.h"
#include "gui/comments/JXCommentCustomView.h"
#include "gui/comments/JXCommentListView.h"
#include "gui/comments/JXReplyCells.h"
#include "journeys/LayerCrawl.h"
#include "support/TestTime.h"

using namespace JourneySteps;
using namespace KeyboardJourney;
using namespace LayerCrawl;

namespace {

QWidget *showing(const char *className)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits(className) && widget->isVisible()
            && !widget->testAttribute(Qt::WA_TransparentForMouseEvents))
            return widget;
    }
    return nullptr;
}

FocusTest starOf(QWidget *within, int stars)
{
    return [within, stars](QWidget *focus) {
        return focus && focus->accessibleName() == QStringLiteral("star %1").arg(stars)
            && within->isAncestorOf(focus);
    };
}

FocusTest barButton(QWidget *within, bool right)
{
    return [within, right](QWidget *focus) {
        auto *bar = focus ? qobject_cast<JXNavigationBar *>(focus->parentWidget()) : nullptr;
        return bar && within->isAncestorOf(bar)
            && (right ? bar->buttonRight() : bar->buttonLeft()) == focus;
    };
}

// An alert the keyboard opened shows where Return goes at once, before any Tab.
QStringList markedAtOnce(JourneyDriver &app, const QString &name)
{
    if (!TestTime::waitFor(
            [&app] {
                JXAlertView *alert = shownAlert(app);
                return alert && !alert->graphicsEffect() && alert->isAncestorOf(app.focusWidget());
            },
            10000))
        return { QStringLiteral("%1: the keys are on %2").arg(name, app.describeFocus()) };
    if (const QString mark = markFault(app, app.focusWidget()); !mark.isEmpty()) {
        app.saveScreenshot(QStringLiteral("alert-unmarked"));
        return { QStringLiteral("%1: %2 (%3)").arg(name, app.describeFocus(), mark) };
    }
    return {};
}

// Where the keys are now, for the check after a close.
QPointer<QWidget> opener(JourneyDriver &app)
{
    return app.focusWidget();
}

} // namespace

class TestJourneyLayers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setCursorFlashTime(0); }
    void init() { CommentCoolDown::sharedInstance().enableComment(); }

    void everyLayerByKeyboard_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("language");
        for (const bool tablet : { false, true }) {
            for (const char *language : { "vi", "en" }) {
                QTest::addRow("%s, %s", tablet ? "tablet" : "phone", language)
                    << tablet << QString::fromLatin1(language);
            }
        }
    }
    void everyLayerByKeyboard()
    {
        QFETCH(bool, tablet);
        QFETCH(QString, language);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, tablet ? QSize() : QSize(375, 667) }));
        QStringList faults;

        // The sign-in form, closed with Escape.
        QVERIFY(keyToTab(app, QStringLiteral("Thêm"), "JXMoreViewController"));
        QVERIFY(tabUntil(app, showing(app, QStringLiteral("Đăng nhập"))));
        QPointer<QWidget> from = opener(app);
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("LoginView"));
        faults += crawl(app, QStringLiteral("sign-in"), [] { return showing("LoginView"); });
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("LoginView")));
        faults += focusBack(app, on(from), QStringLiteral("the sign-in form"));
        QVERIFY(keySignIn(app));
        // The sign-in button it came from has made way for the account's header.
        faults += focusKept(app, QStringLiteral("the sign-in form, signed in"));
        QVERIFY(keyToLanguage(app, language));

        // The feedback form: a screen of More on the phone, a popover on the tablet.
        QVERIFY(keyToTab(app, KeyboardJourney::shown("More"), "JXMoreViewController"));
        QVERIFY(tabUntil(app, showing(app, KeyboardJourney::shown("Setting"))));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        QVERIFY(tabUntil(app, showing(app, KeyboardJourney::shown("Feed back"))));
        from = opener(app);
        QVERIFY(stacksReady(app));
        app.press(Qt::Key_Return);
        QWidget *form = app.waitFor(Target::className("FeedbackViewController")).widget;
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(app.focusWidget())
                                     && form->isAncestorOf(app.focusWidget()),
                                 10000);
        faults += crawl(app, QStringLiteral("feedback form"),
                        [&app, tablet] { return tablet ? popoverBox() : app.window(); });
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("FeedbackViewController")));
        faults += focusBack(app, on(from), QStringLiteral("the feedback form"));
        QVERIFY(keyToTab(app, KeyboardJourney::shown("Feature"), "JXFeatureViewController"));

        // The phone's search.
        if (!tablet) {
            from = opener(app);
            app.press(Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(app.focusWidget()), 10000);
            QPointer<QWidget> bar = app.focusWidget()->parentWidget();
            while (bar && !qobject_cast<JXNavigationBar *>(bar))
                bar = bar->parentWidget();
            faults += crawl(app, QStringLiteral("search"), [bar] { return bar.data(); });
            app.press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<QLineEdit *>(app.focusWidget()), 10000);
            faults += focusBack(app, on(from), QStringLiteral("the search"));
        }

        // The tablet's search box in the bar: Escape leaves it with the keys in sight.
        if (tablet) {
            QVERIFY(tabUntil(
                app,
                [](QWidget *focus) {
                    return qobject_cast<QLineEdit *>(focus)
                        && qobject_cast<JXNavigationBar *>(focus->parentWidget()->parentWidget());
                },
                150));
            app.type(QStringLiteral("Gar"));
            app.press(Qt::Key_Escape);
            faults += focusKept(app, QStringLiteral("the search box"));
        }

        // The genre menu.
        QVERIFY(keyToTab(app, KeyboardJourney::shown("Movies"), "JXMovieViewController"));
        QVERIFY(tabUntil(app, isGenreButton, 120));
        from = opener(app);
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownMenu(), 10000);
        // Once it has dropped down.
        QRect menuAt;
        QTRY_VERIFY_WITH_TIMEOUT(shownMenu() && shownMenu()->height() > 100
                                     && std::exchange(menuAt, shownMenu()->geometry())
                                         == shownMenu()->geometry()
                                     && KeyboardFocus::shows(shownMenu()->tableView()),
                                 10000);
        faults += crawl(app, QStringLiteral("genres"), [] { return shownMenu(); });
        app.press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shownMenu(), 10000);
        faults += focusBack(app, on(from), QStringLiteral("the genre menu"));

        // The film page (the tablet's popover) and what opens over it.
        QWidget *detail = keyOpenFilm(app, QStringLiteral("Lost Island"));
        QVERIFY(detail);
        if (tablet)
            faults += crawl(
                app, QStringLiteral("film popover"), [] { return popoverBox(); }, 20);

        // The rate sheet: a comment typed, Tab five times, Escape: Close's work (the
        // rating goes), the page stays.
        QVERIFY(tabUntil(app, starOf(detail, 4), 150));
        QPointer<QWidget> row = app.focusWidget()->parentWidget();
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QPlainTextEdit *>(app.focusWidget()), 10000);
        app.type(QStringLiteral("Lovely islands"));
        for (int press = 0; press < 5; ++press)
            app.press(Qt::Key_Tab);
        faults += crawl(app, QStringLiteral("rate sheet"),
                        [] { return showing("JXCommendViewController"); });
        app.press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(
            app.demo().lastRequest(QStringLiteral("/content/rate")).value("count").toInt(), 1,
            10000);
        QVERIFY(app.waitUntilGone(Target::className("JXCommendViewController"), nullptr, 10000));
        QVERIFY2(app.find(Target::className("JXFilmDetailViewController")),
                 "Escape closed the film page too");
        faults += focusBack(
            app,
            [detail, row](QWidget *focus) {
                return focus && detail->isAncestorOf(focus) && row && !row->isAncestorOf(focus);
            },
            QStringLiteral("the rate sheet"));

        // The comment panel: closed with Escape, then a comment posted.
        const FocusTest writeComment = showing(app, KeyboardJourney::shown("Write a comment..."));
        QVERIFY(tabUntil(app, writeComment, 150));
        from = opener(app);
        for (const bool post : { false, true }) {
            app.press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(app.focusWidget())
                                         && showing("JXCommentCustomView"),
                                     10000);
            if (post) {
                app.type(QStringLiteral("A fine film indeed"));
                app.press(Qt::Key_Return);
                QTRY_COMPARE_WITH_TIMEOUT(
                    app.demo().lastRequest(QStringLiteral("/comment/add")).value("count").toInt(),
                    1, 10000);
            } else {
                faults += crawl(app, QStringLiteral("comment panel"),
                                [] { return showing("JXCommentCustomView"); });
                app.press(Qt::Key_Escape);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!showing("JXCommentCustomView"), 10000);
            faults += focusBack(
                app,
                [&](QWidget *focus) {
                    return (from && focus == from) || (!from && writeComment(focus));
                },
                QStringLiteral("the comment panel"));
        }
        // The share sheet, from the page's bar.
        QVERIFY(tabUntil(app, barButton(tablet ? popoverBox() : detail, true), 150));
        from = opener(app);
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(showing("JXShareSheet"), 10000);
        faults += crawl(app, QStringLiteral("share sheet"), [] { return showing("JXShareSheet"); });
        app.press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!showing("JXShareSheet"), 10000);
        faults += focusBack(app, on(from), QStringLiteral("the share sheet"));

        // A film with many comments: through them and back; then its player's comment bar.
        app.press(Qt::Key_Escape);
        if (tablet) {
            QTRY_VERIFY_WITH_TIMEOUT(!popoverBox(), 10000);
            // The bar's box offers what was searched: Down reaches it, Return takes it.
            app.press(Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(
                JXSearchField::currentSuggestView()
                    && JXSearchField::currentSuggestView()->collectionView()->count() > 0,
                10000);
            app.press(Qt::Key_Down);
            QListWidget *suggestions = JXSearchField::currentSuggestView()->collectionView();
            QVERIFY(suggestions->currentItem() && suggestions->currentItem()->isSelected());
            const QString keyword = suggestions->currentItem()->text();
            const int searches
                = app.demo().lastRequest(QStringLiteral("/search")).value("count").toInt();
            app.press(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(
                app.demo().lastRequest(QStringLiteral("/search")).value("count").toInt(),
                searches + 1, 10000);
            const QJsonObject search = app.demo().lastRequest(QStringLiteral("/search"));
            QCOMPARE(search.value("form").toObject().value("keyword").toString()
                         + search.value("query").toObject().value("keyword").toString(),
                     keyword);
        }
        // Back to Home, each Escape once the stacks take it (a pop under way holds
        // them).
        for (int back = 0; back < 3 && !app.waitForScreen("JXFeatureViewController", 3000);
             ++back) {
            QVERIFY(stacksReady(app));
            app.press(Qt::Key_Escape);
        }
        QVERIFY(keyOpenFilm(app, QStringLiteral("The Hidden Garden")));
        // Through the page's comments and back: each like and reply count marked, whole
        // in sight, clear of both bars.
        QWidget *page = tablet ? popoverBox() : app.window();
        QVERIFY(tabUntil(app, ofClass("JXCommentListView"), 150));
        faults += walk(
            app, QStringLiteral("comments"), [page] { return page; }, 8, 0, Marks::Checked);

        // Two comments in a row here (the earlier cool-down over): the second one's
        // Send opens the cool-down's alert, marked at once, and the keys go back to
        // Send, not to the panel's comments that the waiting Send let them go to.
        CommentCoolDown::sharedInstance().enableComment();
        for (const bool second : { false, true }) {
            QVERIFY(tabUntil(app, writeComment, 150));
            app.press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(app.focusWidget())
                                         && showing("JXCommentCustomView"),
                                     10000);
            app.type(second ? QStringLiteral("Another fine film") : QStringLiteral("A fine film"));
            QVERIFY(tabUntil(app, showing(app, KeyboardJourney::shown("Post")), 4));
            QPointer<QWidget> send = opener(app);
            // The way back to Send may take longer than the cool-down on a busy
            // machine: it starts again here, as the first comment started it.
            if (second)
                CommentCoolDown::sharedInstance().startDisableComment();
            app.press(Qt::Key_Return);
            if (!second) {
                QTRY_VERIFY_WITH_TIMEOUT(!showing("JXCommentCustomView"), 10000);
                continue;
            }
            faults += markedAtOnce(app, QStringLiteral("the cool-down's alert"));
            app.press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!shownAlert(app), 10000);
            faults += focusBack(app, on(send), QStringLiteral("the cool-down's alert"));
            app.press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!showing("JXCommentCustomView"), 10000);
        }

        auto *player = keyPlay(app);
        QVERIFY(player);
        // Its controls in reading order (their marks over the moving picture are
        // judged by the player's own journeys).
        faults += crawl(
            app, QStringLiteral("player"), [player] { return player; }, 30, Marks::NotLooked);
        QVERIFY(tabUntil(
            app,
            [](QWidget *focus) {
                return focus && focus->objectName() == QStringLiteral("playerComment");
            },
            30));
        from = opener(app);
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(player->commentView() && player->commentView()->isVisible(),
                                 10000);
        faults += crawl(app, QStringLiteral("player's comment bar"),
                        [player] { return player->commentView(); });
        app.press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!player->commentView()->isVisible(), 10000);
        QVERIFY(app.find(Target::className("JXPlayerViewController")));
        faults
            += focusBackOnControls(app, player, from, QStringLiteral("the player's comment bar"));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("JXPlayerViewController")));
        if (tablet) {
            app.press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!popoverBox(), 10000);
        }

        // Library edit mode, and its delete question.
        QWidget *library
            = keyToTab(app, KeyboardJourney::shown("Library"), "JXLibraryViewController");
        QVERIFY(library);
        QVERIFY(tabUntil(app, showing(app, KeyboardJourney::shown("Edit"))));
        QPointer<QWidget> edit = opener(app);
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::text(KeyboardJourney::shown("Delete"))));
        QWidget *window = app.window();
        faults += crawl(
            app, QStringLiteral("edit mode"), [window] { return window; }, 20);
        QVERIFY(tabUntil(app, [library](QWidget *focus) {
            return focus && focus->inherits("BaseCollectionView") && library->isAncestorOf(focus);
        }));
        app.press(Qt::Key_Return);
        QVERIFY(tabUntil(app, showing(app, KeyboardJourney::shown("Delete"))));
        from = opener(app);
        app.press(Qt::Key_Return);
        faults += markedAtOnce(app, QStringLiteral("the delete question"));
        faults += crawl(app, QStringLiteral("delete question"), [&app] { return shownAlert(app); });
        app.press(Qt::Key_Escape);
        QTRY_VERIFY2_WITH_TIMEOUT(!shownAlert(app), "Escape left the delete question open", 10000);
        faults += focusBack(app, on(from), QStringLiteral("the delete question"));
        QVERIFY(!app.storeRows(QStringLiteral("MyRecent")).isEmpty());
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitFor(Target::text(KeyboardJourney::shown("Edit"))));
        faults += focusBack(app, on(edit), QStringLiteral("edit mode"));

        // The logout question: dismissed, the keys are back on its row; answered, on
        // the screen the row now signs in from. The More tab still shows Settings.
        QVERIFY(keyToTab(app, KeyboardJourney::shown("More"), "JXSettingViewController"));
        QVERIFY(stacksReady(app));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXMoreViewController"));
        for (const bool answer : { false, true }) {
            QVERIFY(tabUntil(app, showing(app, KeyboardJourney::shown("Logout"))));
            from = opener(app);
            app.press(Qt::Key_Return);
            faults += markedAtOnce(app, QStringLiteral("the logout question"));
            if (answer)
                QVERIFY(tabUntil(app, showing(app, KeyboardJourney::shown("OK")), 3));
            app.press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!shownAlert(app), 10000);
            faults += answer ? focusKept(app, QStringLiteral("the logout question, answered"))
                             : focusBack(app, on(from), QStringLiteral("the logout question"));
        }
        QVERIFY(app.waitFor(Target::text(KeyboardJourney::shown("Login"))));

        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Signed out, Return on a comment's like opens the sign-in question: its first
    // button is marked at once, and Escape gives the keys back to the comments.
    void signInQuestionFromTheComments()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ false, QSize(375, 667) }));
        QVERIFY(keyOpenFilm(app, QStringLiteral("The Hidden Garden")));
        QVERIFY(tabUntil(app, ofClass("JXCommentListView"), 150));
        QPointer<QWidget> comments = opener(app);
        app.press(Qt::Key_Return);
        QStringList faults = markedAtOnce(app, QStringLiteral("the sign-in question"));
        app.press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shownAlert(app), 10000);
        faults += focusBack(app, on(comments), QStringLiteral("the sign-in question"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A reply by keyboard alone: Return on a comment's reply count opens its replies,
    // Tab reaches the reply field, the words and Return post the reply.
    void replyByKeyboard_data() { phoneAndTabletRows(); }
    void replyByKeyboard()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, tablet ? QSize() : QSize(375, 667) }));
        QVERIFY(keySignIn(app));
        QWidget *detail = keyOpenFilm(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(detail);
        const auto onReplies = [](QWidget *focus) {
            auto *list = qobject_cast<JXCommentListView *>(focus);
            return list && list->focusRow() >= 0
                && list->focusPart() == JXCommentListView::Part::Replies
                && list->partText(list->focusRow(), JXCommentListView::Part::Replies)
                       .section(QLatin1Char(' '), 0, 0)
                       .toInt()
                > 0;
        };
        QVERIFY(tabUntil(app, onReplies, 200));
        auto *list = qobject_cast<JXCommentListView *>(app.focusWidget());
        const int row = list->focusRow();
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(list->replyPanel(row) && list->replyPanel(row)->isVisible(),
                                 10000);
        QPointer<JXCommentReplyPanel> panel = list->replyPanel(row);
        // Its field in place (the replies come from the service first).
        QTRY_VERIFY_WITH_TIMEOUT(
            panel && panel->replyInput()
                && KeyboardFocus::isReachable(panel->replyInput()->textComment())
                && !panel->graphicsEffect(),
            10000);
        const FocusTest replyField = [panel](QWidget *focus) {
            return panel && qobject_cast<QLineEdit *>(focus) && panel->isAncestorOf(focus);
        };
        // Next after the count.
        QVERIFY(tabUntil(app, replyField, 1));
        // On through the reply's Post to the next comment and back, each stop marked,
        // in sight and clear of the bars.
        QWidget *page = tablet ? popoverBox() : app.window();
        const QStringList faults = walk(
            app, QStringLiteral("replies"), [page] { return page; }, 2, 0, Marks::Checked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(replyField(app.focusWidget()));
        app.type(QStringLiteral("Thanks for this"));
        app.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(lastComment(app), QStringLiteral("Thanks for this"), 10000);
        QVERIFY(!lastForm(app, QStringLiteral("/comment/add"))
                     .value("replyCmtId")
                     .toString()
                     .isEmpty());
    }
};

QTEST_MAIN(TestJourneyLayers)
#include "tst_journey_layers.moc"
