// Where the keyboard's mark is after the user's action, on the phone (375x667) and the
// tablet, in both languages: the app's ring is the only mark, a click leaves none, and
// the keys come back to the control that asked for a sign-in.
#include "gui/comments/JXCommentListView.h"
#include "gui/comments/JXReplyCells.h"
#include "journeys/LayerCrawl.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/widgets/WidgetSettle.h"

#include <QLineEdit>

using namespace JourneySteps;
using namespace KeyboardJourney;
using namespace LayerCrawl;

namespace {

void deviceAndLanguageRows(std::initializer_list<std::pair<bool, const char *>> rows)
{
    QTest::addColumn<bool>("tablet");
    QTest::addColumn<QString>("language");
    for (const auto &[tablet, language] : rows)
        QTest::addRow("%s, %s", tablet ? "tablet" : "phone", language)
            << tablet << QString::fromLatin1(language);
}

// Launched (signed in with the keys when asked), then in the language.
bool launchIn(JourneyDriver &app, bool tablet, const QString &language, bool signedIn = false)
{
    return app.launch({ tablet, tablet ? QSize() : QSize(375, 667) })
        && (!signedIn || keySignIn(app)) && keyToLanguage(app, language);
}

// The film page's header button that shows the text (in the language shown).
FocusTest headerButton(const char *key)
{
    return [key](QWidget *focus) {
        auto *button = qobject_cast<QAbstractButton *>(focus);
        return button && button->inherits("DetailIconButton") && button->text() == shown(key);
    };
}

// What is wrong with the focus once it has settled (empty when nothing): it must
// show, on an enabled control, with the ring.
QString markedStopFault(JourneyDriver &app)
{
    waitForAnimations(app.window(), 10000);
    if (!TestTime::waitFor([&app] { return bool(app.focused()); }, 10000))
        return QStringLiteral("the focus is not in sight: ") + app.describeFocus();
    QWidget *focus = app.focusWidget();
    if (!focus->isEnabled())
        return QStringLiteral("the focus is on a disabled control: ") + app.describeFocus();
    if (const QString mark = markFault(app, focus); !mark.isEmpty())
        return QStringLiteral("%1: %2").arg(app.describeFocus(), mark);
    return {};
}

} // namespace

class TestJourneyMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setCursorFlashTime(0); }
    void init() { CommentCoolDown::sharedInstance().enableComment(); }

    // Signed out, a film opened from Home's strip with the keys; its "Tải về" asks for
    // a sign-in, done with the keys. The page (the tablet's popover, opened anew) has
    // the keys on that button again, marked; Escape closes it, and the keys are back
    // on the strip the film came from (or the one in its place), marked.
    void signInFromTheFilmPageKeepsTheKeys_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("spinnerOver");
        QTest::newRow("phone, vi") << false << QStringLiteral("vi") << false;
        QTest::newRow("tablet, vi") << true << QStringLiteral("vi") << false;
        QTest::newRow("tablet, en") << true << QStringLiteral("en") << false;
        // The account's details come after the popover opened anew, so the sign-in's
        // spinner comes over it, and its page comes whole under the spinner.
        QTest::newRow("tablet, spinner over the page") << true << QStringLiteral("vi") << true;
    }
    void signInFromTheFilmPageKeepsTheKeys()
    {
        QFETCH(bool, tablet);
        QFETCH(QString, language);
        QFETCH(bool, spinnerOver);
        JourneyDriver app;
        QVERIFY(launchIn(app, tablet, language));
        QVERIFY(tabUntil(app, isHomeFilmStrip(), 120));
        QPointer<QWidget> strip = app.focusWidget();
        // Home may rebuild its rows once signed in: the strip in the same place.
        const KeyboardFocus::Place stripPlace = KeyboardFocus::placeOf(strip, app.window());
        QVERIFY(stacksReady(app));
        app.press(Qt::Key_Return);
        QWidget *detail = app.waitFor(Target::className("JXFilmDetailViewController")).widget;
        QVERIFY(detail);
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), detail));
        QVERIFY(tabUntil(app, headerButton("Download"), 60));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownAlert(app) && !shownAlert(app)->graphicsEffect(), 10000);
        QVERIFY(tabUntil(app, showing(app, shown("Login")), 5));
        app.press(Qt::Key_Return);
        QWidget *login = app.waitForScreen("LoginView");
        QVERIFY(login);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(app.focusWidget()), 10000);
        app.type(kUser);
        app.press(Qt::Key_Tab);
        app.type(kPassword);
        if (spinnerOver) {
            QVERIFY(app.demo().setFault(QStringLiteral("/user/get_info"), QStringLiteral("stall"),
                                        1, 0.6));
            QVERIFY(app.demo().setFault(QStringLiteral("/content/detail"), QStringLiteral("stall"),
                                        1, 2.0));
        }
        app.press(Qt::Key_Return);
        QVERIFY(app.waitUntilGone(Target::className("LoginView")));

        QStringList faults = focusBack(app, headerButton("Download"), QStringLiteral("sign-in"));
        app.saveScreenshot(QStringLiteral("signed-in"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(!tablet || popoverBox()->isAncestorOf(app.focusWidget()));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("JXFilmDetailViewController")));
        faults = focusBack(
            app,
            [&](QWidget *focus) {
                return focus == strip
                    || (!strip && KeyboardFocus::placeOf(focus, app.window()) == stripPlace);
            },
            QStringLiteral("the film page"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Signed in, "Tải về" pressed on a film page with the keys: the download takes
    // the button's place, and the keys go on to the next control, with the ring (no
    // frame of its own).
    void downloadLeavesTheRingOnTheNextStop_data()
    {
        deviceAndLanguageRows({ { false, "vi" }, { true, "en" } });
    }
    void downloadLeavesTheRingOnTheNextStop()
    {
        QFETCH(bool, tablet);
        QFETCH(QString, language);
        JourneyDriver app;
        QVERIFY(launchIn(app, tablet, language, true));
        QWidget *detail = keyOpenFilm(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(detail);
        QVERIFY(tabUntil(app, headerButton("Download"), 60));
        QPointer<QWidget> download = app.focusWidget();
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app.focusWidget() != download, 10000);
        const QString fault = markedStopFault(app);
        app.saveScreenshot(QStringLiteral("download-started"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The keys at work, then a click: a like clicked after a reply posted with the keys,
    // the Home tab clicked while the sign-in's spinner shows. Once things settle no
    // mark shows where the focus is.
    void aClickLeavesNoMark_data()
    {
        QTest::addColumn<bool>("like");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("language");
        QTest::newRow("like, phone, vi") << true << false << QStringLiteral("vi");
        QTest::newRow("like, tablet, en") << true << true << QStringLiteral("en");
        QTest::newRow("spinner, phone, en") << false << false << QStringLiteral("en");
        QTest::newRow("spinner, tablet, vi") << false << true << QStringLiteral("vi");
    }
    void aClickLeavesNoMark()
    {
        QFETCH(bool, like);
        QFETCH(bool, tablet);
        QFETCH(QString, language);
        JourneyDriver app;
        QVERIFY(launchIn(app, tablet, language, like));
        if (like) {
            QVERIFY(keyOpenFilm(app, QStringLiteral("The Hidden Garden")));
            QVERIFY(tabUntil(
                app,
                [](QWidget *focus) {
                    auto *list = qobject_cast<JXCommentListView *>(focus);
                    return list && list->focusRow() >= 0
                        && list->focusPart() == JXCommentListView::Part::Replies;
                },
                200));
            QPointer<JXCommentListView> list = qobject_cast<JXCommentListView *>(app.focusWidget());
            const int row = list->focusRow();
            app.press(Qt::Key_Return);
            QPointer<JXCommentReplyPanel> panel;
            QTRY_VERIFY_WITH_TIMEOUT((panel = list->replyPanel(row)) && panel->isVisible()
                                         && !panel->graphicsEffect() && panel->replyInput(),
                                     10000);
            const QPointer<QLineEdit> field = panel->replyInput()->textComment();
            QVERIFY(tabUntil(
                app, [field](QWidget *focus) { return focus && focus == field; }, 5));
            const int sent = app.demo().lastRequest("/comment/add").value("count").toInt();
            app.type(QStringLiteral("A reply typed with keys"));
            app.press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(app.demo().lastRequest("/comment/add").value("count").toInt()
                                             > sent
                                         && panel && panel->shownReplies() > 0,
                                     15000);
            QTRY_VERIFY_WITH_TIMEOUT(app.focusWidget() == list && list->focusRow() == row
                                         && KeyboardFocus::shows(list),
                                     10000);
            waitForAnimations(app.window(), 10000);
            app.click(
                Sighting { list.data(), list->partRect(row, JXCommentListView::Part::Like), {} });
        } else {
            QVERIFY(keyToTab(app, shown("More"), "JXMoreViewController"));
            QVERIFY(tabUntil(app, showing(app, shown("Login"))));
            app.press(Qt::Key_Return);
            QVERIFY(app.waitForScreen("LoginView"));
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(app.focusWidget()), 10000);
            app.type(kUser);
            app.press(Qt::Key_Tab);
            app.type(kPassword);
            app.press(Qt::Key_Return);
            const Target spinner = Target::objectName(QStringLiteral("alertLoadingLogin"));
            QVERIFY(app.waitFor(spinner));
            QWidget *home = nullptr;
            for (QWidget *widget : app.window()->findChildren<QWidget *>()) {
                if (widget->isVisible() && KeyboardSteps::tab(shown("Feature"))(widget))
                    home = widget;
            }
            QVERIFY(home);
            app.click(Sighting { home, home->rect(), {} });
            QVERIFY(app.waitUntilGone(spinner, nullptr, 20000));
        }
        waitForAnimations(app.window(), 10000);
        settleEvents(5);
        app.saveScreenshot(QStringLiteral("after-click"));
        QWidget *focus = app.focusWidget();
        if (focus && app.focused()) {
            const QString mark = markFault(app, focus);
            QVERIFY2(mark == QStringLiteral("no mark"),
                     qPrintable(QStringLiteral("%1 shows a mark").arg(app.describeFocus())));
        }
    }
};

QTEST_MAIN(TestJourneyMarks)
#include "tst_journey_marks.moc"
