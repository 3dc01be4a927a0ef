// Replies opened from the keyboard on a comment that has none yet ("0 trả lời"),
// on the phone and the tablet: once the page has moved, the count that the keys are
// on and the reply box under it show whole, clear of the navigation bar. A reply
// posted from the keyboard gives the keys back to that count, marked.
#include "gui/comments/JXCommentListView.h"
#include "gui/comments/JXReplyCells.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "journeys/LayerCrawl.h"
#include "support/TestTime.h"

#include <QElapsedTimer>
#include <QLineEdit>

using namespace JourneySteps;
using namespace KeyboardJourney;
using namespace LayerCrawl;

namespace {

// What hides part of the widget: a parent it sticks out of, or a bar drawn over it.
QString hiddenPart(QWidget *window, QWidget *widget)
{
    const QRect rect = inWindow(widget, window);
    QRect room = window->rect();
    for (QWidget *parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        room &= inWindow(parent, window);
    if ((rect & room) != rect)
        return QStringLiteral("partly out of sight");
    for (QWidget *bar : window->findChildren<QWidget *>()) {
        if ((bar->inherits("JXNavigationBar") || bar->inherits("JXTabBarView")) && bar->isVisible()
            && !bar->isAncestorOf(widget) && drawnOver(bar, widget)
            && rect.intersects(inWindow(bar, window)))
            return QStringLiteral("under the %1")
                .arg(QString::fromLatin1(bar->metaObject()->className()));
    }
    return {};
}

// Return on the comment's reply count: its reply box, once it has faded in.
JXCommentReplyPanel *openReplies(JourneyDriver &app, JXCommentListView *list, int row)
{
    app.press(Qt::Key_Return);
    QPointer<JXCommentReplyPanel> panel;
    const bool shown = TestTime::waitFor(
        [&] {
            return (panel = list->replyPanel(row)) && panel->isVisible() && !panel->graphicsEffect()
                && panel->replyInput();
        },
        10000);
    return shown ? panel.data() : nullptr;
}

} // namespace

class TestJourneyReplyFocus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setCursorFlashTime(0); }

    void openingRepliesKeepsTheFocusInView_data() { phoneAndTabletRows(); }
    void openingRepliesKeepsTheFocusInView()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, tablet ? QSize() : QSize(375, 667) }));
        QVERIFY(keySignIn(app));
        QVERIFY(keyOpenFilm(app, QStringLiteral("The Hidden Garden")));
        const auto onNoReplies = [](QWidget *focus) {
            auto *list = qobject_cast<JXCommentListView *>(focus);
            return list && list->focusRow() >= 0
                && list->focusPart() == JXCommentListView::Part::Replies
                && list->partText(list->focusRow(), JXCommentListView::Part::Replies)
                       .startsWith(QStringLiteral("0 "));
        };
        QVERIFY(tabUntil(app, onNoReplies, 200));
        auto *list = qobject_cast<JXCommentListView *>(app.focusWidget());
        const int row = list->focusRow();
        QPointer<JXCommentReplyPanel> panel = openReplies(app, list, row);
        QVERIFY(panel);
        // The page moves a little after the box has opened: wait until it has been
        // still for a second.
        QRect placed;
        QElapsedTimer still;
        still.start();
        QVERIFY(TestTime::waitFor(
            [&] {
                if (!panel)
                    return false;
                const QRect now = inWindow(panel, app.window());
                if (std::exchange(placed, now) != now)
                    still.restart();
                return still.elapsed() > 1000;
            },
            15000));
        QWidget *page = tablet ? popoverBox() : app.window();
        QVERIFY2(onNoReplies(app.focusWidget()), qPrintable(app.describeFocus()));
        const QString focus = stopFault(app, page);
        const QString box = hiddenPart(app.window(), panel->replyInput());
        app.saveScreenshot(
            QStringLiteral("replies-opened-%1").arg(QLatin1String(QTest::currentDataTag())));
        QVERIFY2(focus.isEmpty(), qPrintable(QStringLiteral("the count: ") + focus));
        QVERIFY2(box.isEmpty(), qPrintable(QStringLiteral("the reply box: ") + box));
    }

    // On the phone: replies opened by keys, a reply typed and posted with Return. The
    // box empties, and the keys are back on the comment's reply count, marked; the
    // next Tab stays on the film's page.
    void postedReplyGivesTheKeysBackToTheCount()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ false, QSize(375, 667) }));
        QVERIFY(keySignIn(app));
        QWidget *film = keyOpenFilm(app, QStringLiteral("The Hidden Garden"));
        QVERIFY(film);
        const auto onReplies = [](QWidget *focus) {
            auto *list = qobject_cast<JXCommentListView *>(focus);
            return list && list->focusRow() >= 0
                && list->focusPart() == JXCommentListView::Part::Replies;
        };
        QVERIFY(tabUntil(app, onReplies, 200));
        QPointer<JXCommentListView> list = qobject_cast<JXCommentListView *>(app.focusWidget());
        const int row = list->focusRow();
        QPointer<JXCommentReplyPanel> panel = openReplies(app, list, row);
        QVERIFY(panel);
        const QPointer<QLineEdit> field = panel->replyInput()->textComment();
        app.press(Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(app.focusWidget(), field, 10000);
        const int sent = app.demo().lastRequest("/comment/add").value("count").toInt();
        app.type(QStringLiteral("A reply typed with keys"));
        app.press(Qt::Key_Return);
        // Sent, and taken back by the list (the reply shows under the comment).
        const bool taken = TestTime::waitFor(
            [&] {
                return app.demo().lastRequest("/comment/add").value("count").toInt() > sent && panel
                    && panel->shownReplies() > 0;
            },
            15000);
        QVERIFY2(taken,
                 qPrintable(QStringLiteral("sent %1, panel %2, replies %3, field \"%4\", focus %5")
                                .arg(app.demo().lastRequest("/comment/add").value("count").toInt())
                                .arg(panel ? 1 : 0)
                                .arg(panel ? panel->shownReplies() : -1)
                                .arg(field ? field->text() : QStringLiteral("gone"))
                                .arg(app.describeFocus())));
        QVERIFY(field && field->text().isEmpty());
        QVERIFY(TestTime::waitFor(
            [&] {
                return list && app.focusWidget() == list && list->focusRow() == row
                    && list->focusPart() == JXCommentListView::Part::Replies;
            },
            5000));
        QVERIFY2(KeyboardFocus::shows(list), qPrintable(app.describeFocus()));
        QVERIFY2(onReplies(app.focusWidget()), qPrintable(app.describeFocus()));
        app.saveScreenshot(QStringLiteral("reply-posted-phone"));
        app.press(Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(app.focusWidget() && film->isAncestorOf(app.focusWidget()), 10000);
        QVERIFY2(film->isAncestorOf(app.focusWidget()), qPrintable(app.describeFocus()));
    }
};

QTEST_MAIN(TestJourneyReplyFocus)
#include "tst_journey_reply_focus.moc"
