/*
 * Drives the comment list, reply threads, posting bar and rate screen against a demo service with
 * simulated clicks, keys and drags. Most page tests open a CommentsHost, wait for its loads
 * counter, act on the widgets and then judge by the section's state, by grabbed pixels and by the
 * last form and request count the service recorded. The bar's delay and the stars' steps run on a
 * shared ManualClock, so they move when a test advances it. initTestCase picks films whose
 * comments have the needed shape, and init puts service, login, cool-down, network and language
 * back before each test.
 */
#include "CommentsHost.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/StubAppState.h"
#include "support/TestUtil.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"
#include "ui/UiTestUtil.h"

#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/widgets/WidgetSettle.h"

#include "core/account/CommentCoolDown.h"
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/BackgroundWork.h"
#include "core/base/NotificationCenter.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "gui/app/AppNavigator.h"
#include "gui/comments/CommentController.h"
#include "gui/comments/JXCommendViewController.h"
#include "gui/comments/JXCommentCustomView.h"
#include "gui/comments/JXCommentListModel.h"
#include "gui/comments/JXCommentListView.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXDetailCommendCell.h"
#include "gui/comments/JXRateView.h"
#include "gui/comments/JXReplyCells.h"
#include "gui/comments/JXReplyListModel.h"
#include "gui/comments/JXReplyListView.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "support/TestTime.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThreadPool>
#include <QWindow>

namespace {

// A bar host that records what the bar hands over.
struct BarRecorder : JXCommentCustomViewDelegate
{
    // An entry without a value means the bar was left with nothing to send, so the size counts
    // hand-overs and not posts.
    QList<std::optional<QString>> posts;
    void didPressPostCommentWithComment(const std::optional<QString> &comment) override
    {
        posts.append(comment);
    }
};

struct RateRecorder : JXRateDelegate
{
    // One entry per report, so a count told twice shows as a second entry.
    QList<int> stars;
    void didRateStar(int count) override { stars.append(count); }
};

QStringList toastTexts()
{
    QStringList texts;
    // findChildren searches below each top-level window at any depth but does not return the
    // window itself, so a toast is found as long as it lives inside one. A toast counts until it
    // is deleted, even when it is hidden.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (JXPopUpInfo *toast : top->findChildren<JXPopUpInfo *>())
            texts << toast->labelInfo()->text();
    }
    return texts;
}

QString formOf(DemoService &demo, const QString &path, const QString &key)
{
    // A path that was not asked for, or a key that was not sent, gives an empty string, because an
    // undefined JSON value converts to an empty object and an empty text. An isEmpty() check on
    // the result therefore cannot tell an absent key from an empty one.
    return demo.lastRequest(path).value(QLatin1String("form")).toObject().value(key).toString();
}

int countOf(DemoService &demo, const QString &path)
{
    // Gives 0 when the path has not been asked for. The count starts again at m_demo.reset(), so
    // values are comparable only between two resets.
    return demo.lastRequest(path).value(QLatin1String("count")).toInt();
}

std::shared_ptr<JXCommentObject> commentRecord(const QJsonObject &object)
{
    auto record = JXCommentObject::getJXCommentFromObject(object);
    // The parsed record also keeps the object it came from, so both ways of reading it agree.
    record->setObjectDict(object);
    return record;
}

using Part = JXDetailCommendCell::Part;
using ReplyPart = SubCommentCell::Part;
using ModelTester = QAbstractItemModelTester;
// In this mode a broken model contract fails the running test instead of only printing a warning.
constexpr auto kFailInTest = QAbstractItemModelTester::FailureReportingMode::QtTest;

// Puts a list of comments, and each reply list it opens, under the model tester: a
// wrong signal or index fails whichever test drove the list there.
class ListsUnderTester : public QObject
{
public:
    // This object belongs to the view and each tester to the model it watches, so nothing has to
    // be deleted by hand. Install it before rows are added, or the first insertion goes unchecked.
    explicit ListsUnderTester(JXCommentListView *view)
        : QObject(view)
    {
        new ModelTester(view->model(), kFailInTest, view->model());
        view->installEventFilter(this);
    }

protected:
    // A reply panel is polished as it first shows, its replies already set.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends ChildPolished when a child is complete, unlike ChildAdded, which can arrive
        // while the child's constructor still runs. By now the reply list inside the panel can be
        // found.
        if (event->type() == QEvent::ChildPolished) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            for (JXReplyListView *replies : child->findChildren<JXReplyListView *>()) {
                // A child may be seen more than once; the check keeps a model from gathering
                // several testers.
                if (!replies->model()->findChild<ModelTester *>())
                    new ModelTester(replies->model(), kFailInTest, replies->model());
            }
        }
        // The event is passed on untouched, so the view behaves as it does without the filter.
        return QObject::eventFilter(watched, event);
    }
};

// A list holding the one comment, shown alone in a window as a user would see it.
struct LoneList
{
    // Owns the view through the Qt parent link. The arrow and get() hand out a raw pointer that
    // dies with this struct, and assigning a new LoneList destroys the earlier window and its
    // list.
    std::unique_ptr<QWidget> window;
    JXCommentListView *view = nullptr;
    JXCommentListView *operator->() const { return view; }
    JXCommentListView *get() const { return view; }
};

LoneList listOf(const QJsonObject &object)
{
    LoneList list { std::make_unique<QWidget>(), nullptr };
    list.window->resize(768, 400);
    list.view = new JXCommentListView(installedSeams(), list.window.get());
    // Attached before the append below, so that the insertion is tested too.
    new ListsUnderTester(list.view);
    list.window->show();
    // Rows are laid out for the width of 375. The height of 10 is only a start, as row and part
    // rectangles are read from the list and not from its visible area.
    list.view->resize(375, 10);
    list.view->model()->append({ commentRecord(object) });
    return list;
}

void clickPart(JXCommentListView *view, int row, Part part)
{
    // The parts are rectangles inside one painted list and not widgets, so the click goes to the
    // list at the part's centre. The row must exist and the part must have an area; a comment
    // without an id, for one, has an empty like rectangle.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->partRect(row, part).center());
}

// Whether the picture has anything but the background inside area.
bool hasInk(const QImage &shot, const QRect &area)
{
    // The comparison is exact, so one pixel of another colour is enough. The area is in the
    // picture's pixels and must lie inside it. An empty rectangle has its bottom above its top,
    // the loops do not run and the answer is false.
    const QRgb background = JXColor::backgroundColor().rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}

// The first comment not liked yet, -1 when every one is.
int firstUnliked(const JXCommentListView *view)
{
    // Tests of the like control need a row whose like is still on offer, since a press on a liked
    // comment sends nothing.
    for (int row = 0; row < view->count(); ++row) {
        if (!view->isLikeShown(row))
            return row;
    }
    return -1;
}

} // namespace

// One instance serves all the tests, so whatever a test changes in the process-wide objects lasts
// until init or cleanupTestCase puts it back. The films and the thread comment are chosen once and
// then only read.
class TestComments : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    QTemporaryDir m_home;
    // Shared with the program by initTestCase and taken back in cleanupTestCase, before this
    // member is destroyed. It is not set back between tests, so tests advance it by spans and do
    // not rely on an absolute time.
    ManualClock m_clock;
    StubShell m_shell;
    StubAppState m_state;
    RecordingNavigator m_navigator;
    QString m_pagingFilm; // three top comments apart from the first ten new ones
    QString m_shortFilm; // fewer than ten comments
    QString m_emptyFilm; // no comment at all
    QJsonObject m_threadComment; // a comment of the paging film with two or more replies

    // Returns while the first page is still on its way: callers wait for loads to reach 1 before
    // they read the list. The window owns the host. A rate of "0" leaves the film unrated, so its
    // stars can be pressed.
    CommentsHost *openHost(QWidget *window, const QString &filmId, const QString &rate = "0")
    {
        auto *host = new CommentsHost(window);
        // The tester is in place before setFilm, so the first page's insertion is covered as well.
        new ListsUnderTester(host->section->listView());
        host->setGeometry(window->rect());
        host->description->setText(QStringLiteral("Một bộ phim về tình bạn và những chuyến đi."));
        host->show();
        host->section->setFilm(filmId, rate, 0);
        return host;
    }

    // The short film's comments in the window, loaded: the host, and in row the first
    // comment not liked yet (-1 when every one is, or the page never came).
    CommentsHost *openUnliked(QWidget *window, int &row)
    {
        CommentsHost *host = openHost(window, m_shortFilm);
        // Both a page that did not come within the wait and a page with everything liked give -1,
        // so callers check the row before using it.
        row = TestTime::waitFor([host] { return host->loads == 1; }, 20000)
            ? firstUnliked(host->section->listView())
            : -1;
        return host;
    }

    // The first of the "new" comments (top comments come before them).
    static QString newestText(JXCommentsSection *section)
    {
        // With three top comments at indexes 0 to 2, the newest is at index 3. A list that holds
        // nothing past the top ones gives an empty text, which lets a waiting comparison try again
        // instead of reading out of range.
        const int index = section->totalTopComment();
        return index < section->listComment().size()
            ? section->listComment().at(index)->getComment()
            : QString();
    }

    static void logIn(bool in)
    {
        // Works on the shared user object, so it affects widgets that are already open as well as
        // those opened later.
        if (in)
            JXUserObject::sharedInstance().setUserIsLoginWithDict(
                QJsonObject { { "access_token", "tok-demo-101" },
                              { "userId", "101" },
                              { "username", "demo" },
                              { "fullname", "Demo User" } });
        else
            JXUserObject::sharedInstance().logoutUser();
    }

    // As the user would: the rows added last are in place, then the list is dragged down.
    static void scrollToEnd(CommentsHost *host)
    {
        QScrollBar *bar = host->scroll->verticalScrollBar();
        // Layout passes may come in turns before the range is final.
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            bar->setValue(bar->maximum());
        }
    }

    // The user keeps dragging to the end until the next page shows, and stops
    // then: one drag more would already ask for the page after.
    static bool draggedToNextPage(CommentsHost *host, int loadsBefore)
    {
        // Made for QTRY_VERIFY, which calls it again and again with the event loop running in
        // between. The counter is read before the drag, so the call that notices the new page does
        // not drag once more.
        if (host->loads > loadsBefore)
            return true;
        scrollToEnd(host);
        return false;
    }

    void savePicture(QWidget *widget, const QString &name)
    {
        // A failure here returns from this helper only and marks the test failed; the caller goes
        // on.
        QVERIFY(widget->grab().save(uiOutputDir() + QLatin1Char('/') + name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The service must run first: its home path is what the widget setup below is given, and
        // the API engine reads its settings again only after both are in place.
        QVERIFY(m_demo.start());
        prepareWidgetTest(m_demo.homePath(), &m_clock);
        // The keyboard's layer, as the program runs with it: it notes how the focus came.
        KeyboardFocus::ensureInstalled();
        JXAPIEngineer::sharedInstance().reloadSettings();
        Reachability::setShared(std::make_unique<FakeReachability>());

        // Asks the service about each film from 1001 on and stops as soon as the three kinds are
        // found. One film can fill one role only, since the conditions on its total exclude each
        // other.
        for (int film = 1001; film <= 1060
             && (m_pagingFilm.isEmpty() || m_shortFilm.isEmpty() || m_emptyFilm.isEmpty());
             ++film) {
            const QJsonObject page
                = signedAnswer(QStringLiteral("comment/getComments"),
                               { { "movie_id", QString::number(film) }, { "limit", "10" } });
            const QJsonObject data = page.value("data").toObject();
            const int total = data.value("total").toInt();
            // Between 1 and 9 comments fit in one page of 10, so the first page of this film is
            // also its last.
            if (total > 0 && total < 10 && m_shortFilm.isEmpty())
                m_shortFilm = QString::number(film);
            if (total == 0 && m_emptyFilm.isEmpty())
                m_emptyFilm = QString::number(film);
            QSet<QString> fresh;
            // Ids are compared in their text form, because the service may send one as a number
            // and another as a string.
            for (const QJsonValue &item : data.value("new").toArray())
                fresh.insert(JsonValue::textForm(item["id"]));
            const QJsonArray top = data.value("top").toArray();
            // Three top and ten new comments make 13 rows on the first page. With 22 or more in
            // total, the new ones fill pages of 10, 10 and at least 2, which gives the paging
            // tests two more pages to load.
            bool apart = top.size() == 3 && total >= 22;
            // A top comment that is also among the first ten new ones would be dropped as a repeat
            // and the first page would hold fewer than 13 rows, so such a film is passed over.
            for (const QJsonValue &item : top)
                apart = apart && !fresh.contains(JsonValue::textForm(item["id"]));
            if (apart && m_pagingFilm.isEmpty())
                m_pagingFilm = QString::number(film);
        }
        // Checked here with a reason of its own, so a change in the demo data is reported once and
        // not as a puzzle in each test.
        QVERIFY2(!m_pagingFilm.isEmpty(), "no film pages as the tests need");
        QVERIFY(!m_shortFilm.isEmpty());
        QVERIFY(!m_emptyFilm.isEmpty());
        // The larger limit brings the comments in one answer, so a thread can be looked for
        // without paging.
        const QJsonObject all = signedAnswer(QStringLiteral("comment/getComments"),
                                             { { "movie_id", m_pagingFilm }, { "limit", "100" } });
        for (const QJsonValue &item : all.value("data")["new"].toArray()) {
            if (item["total_reply"].toInt() >= 2 && m_threadComment.isEmpty())
                m_threadComment = item.toObject();
        }
        QVERIFY(!m_threadComment.isEmpty());
    }

    void cleanupTestCase()
    {
        Reachability::setShared(nullptr);
        // The shared clock points at a member of this object, so it is taken back before the
        // object goes. The device kind and window size are process-wide too, and tablet tests
        // change them.
        Clock::setShared(nullptr);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({});
    }

    void init()
    {
        // Clears forced errors and request counts, which is why tests can expect a count of
        // exactly 1 for their own first request.
        m_demo.reset();
        m_navigator.clear();
        logIn(true);
        // A cool-down case leaves the wait running; without this the next test's post would be
        // refused.
        CommentCoolDown::sharedInstance().enableComment();
        // rateScreenPostsTheComment ends offline, so the network has to be put back here. The cast
        // holds because initTestCase installed a FakeReachability.
        static_cast<FakeReachability &>(Reachability::shared())
            .setStatus(Reachability::ReachableViaWiFi);
        // hostsRateRowAndFollowsLanguage leaves English behind, while several tests compare
        // Vietnamese texts.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    }

    // Pages follow the last "new" comment; top comments come once, first; a repeat
    // is dropped; the count follows "total"; the last page stops the paging.
    void pagingLoadsEveryCommentOnce()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_pagingFilm);
        JXCommentsSection *section = host->section;
        QTRY_COMPARE(host->loads, 1);
        QCOMPARE(section->totalTopComment(), 3);
        // 3 top and 10 new comments. nextStart counts the new ones alone, hence 10 and not 13.
        QCOMPARE(section->listComment().size(), 13);
        QCOMPARE(section->nextStart(), 10);
        QVERIFY(!section->noloadmorecomment());
        QCOMPARE(formOf(m_demo, "/comment/getComments", "limit"), QStringLiteral("10"));
        // The first request has no comment to continue from, so its cursor is empty.
        QVERIFY(formOf(m_demo, "/comment/getComments", "lastCmtId").isEmpty());
        const int total = section->totalComment();
        QVERIFY(total >= 22);
        QCOMPARE(section->header()->labelComment()->text(),
                 QStringLiteral("%1 (%2)").arg(JXLocalizedString("Comment")).arg(total));

        // Taken before the drag, because the next request must carry the id of the row that was
        // last at that moment.
        const QString lastShown = *section->listComment().last()->getCommentID();
        // The bound of ten pages ends the loop if the section never declares the last page; the
        // check after it then fails.
        for (int page = 0; page < 10 && !section->noloadmorecomment(); ++page) {
            const int loads = host->loads;
            QTRY_VERIFY(draggedToNextPage(host, loads));
            // lastShown belongs to the first page, so it can be compared with the second request
            // only.
            if (page == 0)
                QCOMPARE(formOf(m_demo, "/comment/getComments", "lastCmtId"), lastShown);
        }
        QVERIFY(section->noloadmorecomment());
        QSet<QString> ids;
        for (const auto &comment : section->listComment())
            ids.insert(*comment->getCommentID());
        QCOMPARE(ids.size(), section->listComment().size()); // repeats dropped
        // The service's total includes the top three, which come again among the new ones on later
        // pages. Had they been added twice, the list would be longer than the set of ids; had they
        // been lost, the set would be smaller than the total.
        QCOMPARE(ids.size(), total); // the top three were not added twice
        QCOMPARE(section->listView()->count(), total);
        // The rating row keeps a list of its own, which has to follow the section's.
        QCOMPARE(section->rateCell()->listComment().size(), total);

        // Absence of a request is shown in three steps: note the count, drag to the end and let
        // the events settle, then find no load running and the count unchanged.
        const int asked = countOf(m_demo, "/comment/getComments");
        scrollToEnd(host);
        QVERIFY(settleEvents());
        QVERIFY(!host->section->isLoading()); // no request was started
        QCOMPARE(countOf(m_demo, "/comment/getComments"), asked);
    }

    // A page is added under the rows already shown: they keep their place, the new
    // rows follow without a gap, and the rows in sight are painted where they lie.
    void pagesAppendUnderTheShownRows()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_pagingFilm);
        JXCommentsSection *section = host->section;
        JXCommentListView *view = section->listView();
        QTRY_COMPARE(host->loads, 1);
        for (int page = 0; page < 2; ++page) {
            QVERIFY(settleEvents()); // the rows are laid out at the list's final width
            // The rectangles are copied, since the list will have changed when they are compared.
            QList<QRect> before;
            for (int row = 0; row < view->count(); ++row)
                before.append(view->rowRect(row));
            const int loads = host->loads;
            QTRY_VERIFY(draggedToNextPage(host, loads));
            QVERIFY(view->count() > before.size());
            // A shown row that moved or changed height would make the page jump under the reader.
            for (int row = 0; row < before.size(); ++row)
                QCOMPARE(view->rowRect(row), before.at(row));
            // QRect::bottom() is the last row of pixels inside, so touching neighbours differ by
            // one: a row from 0 to 79 is followed by one whose top is 80.
            for (int row = 1; row < view->count(); ++row)
                QCOMPARE(view->rowRect(row).top(), view->rowRect(row - 1).bottom() + 1);
            // The section lays the list out at its new height on its next pass.
            QTRY_COMPARE(view->height(), view->rowRect(view->count() - 1).bottom() + 1);
        }
        // The last rows, dragged into sight: each shows its name and its text.
        scrollToEnd(host);
        QVERIFY(waitForAnimations(window.get()));
        const QImage shot = window->grab().toImage();
        const QRgb background = JXColor::backgroundColor().rgb();
        int checked = 0;
        for (int row = view->count() - 1; row >= 0; --row) {
            for (const Part part : { Part::Name, Part::Text }) {
                // Part rectangles are in the list's coordinates while the picture is the window's,
                // so the origin is mapped and the size kept.
                const QRect area(view->mapTo(window.get(), view->partRect(row, part).topLeft()),
                                 view->partRect(row, part).size());
                // A part that is cut by the window's edge is skipped, as its pixels are not all in
                // the picture.
                if (!window->rect().contains(area))
                    continue;
                int ink = 0;
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    for (int x = area.left(); x <= area.right(); ++x)
                        ink += shot.pixel(x, y) != background;
                }
                // Saved before the check, because a failing QVERIFY2 leaves the function at once.
                if (!ink)
                    savePicture(window.get(), QStringLiteral("comments-unpainted-row.png"));
                QVERIFY2(ink > 0, qPrintable(QStringLiteral("row %1 is blank").arg(row)));
                ++checked;
            }
        }
        // Name and text of two rows at least; without a minimum the loop could pass having skipped
        // everything.
        QVERIFY(checked >= 4);
        savePicture(window.get(), QStringLiteral("comments-list-end-phone.png"));
    }

    // A row is as tall as its text at the list's width: narrower, it grows, and the
    // text never runs into the like row or the next comment.
    void rowsFitTheirTextAtEveryWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("Hay quá");
        QTest::newRow("many words")
            << QString(QStringLiteral("Phim rất hay, diễn viên tuyệt. ")).repeated(12);
        QTest::newRow("one long word") << QString(QLatin1Char('x')).repeated(300);
    }
    void rowsFitTheirTextAtEveryWidth()
    {
        QFETCH(QString, text);
        auto view = listOf(QJsonObject { { "id", "w1" }, { "comment", text } });
        int previous = 0;
        // The widths go from wide to narrow, so the height may only stay or grow from one turn to
        // the next. Starting at 0 lets the first width pass.
        for (const int width : { 768, 375, 320, 200 }) {
            view->resize(width, 10);
            const QRect body = view->bodyRect(0);
            QVERIFY(body.height() >= previous);
            previous = body.height();
            // Measures the text a second time, independently of the list, with the same font and
            // the width of the list's own text box.
            QTextLayout layout(text, JXFontFormat::textNormalFont());
            QTextOption option;
            // The word of 300 letters has no space to break at; plain word wrapping would leave it
            // on one line and give too small a height to compare with.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            qreal height = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(view->partRect(0, Part::Text).width());
                height += line.height();
            }
            layout.endLayout();
            const QRect textBox = view->partRect(0, Part::Text);
            QVERIFY2(
                textBox.height() >= qFloor(height),
                qPrintable(
                    QStringLiteral("at %1: %2 < %3").arg(width).arg(textBox.height()).arg(height)));
            // The replies control must begin below the last line of text and still lie inside the
            // body.
            QVERIFY(textBox.bottom() < view->partRect(0, Part::Replies).top());
            QVERIFY(body.contains(view->partRect(0, Part::Replies)));
        }
    }

    // The like and reply controls answer the keyboard: Tab reaches them, the focus
    // shows, Space and Return act; a click beside them does nothing.
    void keyboardAndClicksReachTheControls()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        int row = -1;
        CommentsHost *host = openUnliked(window.get(), row);
        JXCommentListView *view = host->section->listView();
        QVERIFY(row >= 0);
        // Text and avatar belong to the row but are not controls: neither a like nor an opened
        // thread may come of these clicks.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->partRect(row, Part::Text).center());
        QTest::mouseClick(view, Qt::LeftButton, {}, view->partRect(row, Part::Avatar).center());
        QVERIFY(settleEvents());
        QCOMPARE(countOf(m_demo, "/comment/like"), 0);
        QVERIFY(!view->replyPanel(row));

        window->activateWindow();
        // After the clicks, a key: the mark waits for the keyboard.
        QTest::keyClick(window.get(), Qt::Key_Shift);
        view->setFocus(Qt::TabFocusReason);
        QVERIFY(view->hasFocus());
        QVERIFY(view->focusRow() >= 0);
        // Rows are visited in order and the like comes before the replies within a row, so the
        // loop ends on the wanted row's like.
        while (view->focusRow() < row || view->focusPart() != Part::Like) {
            const int at = view->focusRow();
            const Part part = view->focusPart();
            QTest::keyClick(view, Qt::Key_Tab);
            // A Tab that moved nothing would make this loop endless; the check ends the test
            // instead.
            QVERIFY(view->focusRow() != at || view->focusPart() != part);
        }
        const QImage focused = view->grab(view->partRect(row, Part::Like)).toImage();
        int ring = 0; // nothing of the row is black: the focus mark's inner ring is
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                const QColor pixel = focused.pixelColor(x, y);
                // A pixel counts when its brightest channel is below 12, which allows for
                // smoothing at the edge of the mark. More than ten such pixels rule out a stray
                // dark one.
                ring += qMax(pixel.red(), qMax(pixel.green(), pixel.blue())) < 12;
            }
        }
        QVERIFY(ring > 10);
        QTest::keyClick(view, Qt::Key_Space);
        // The like shows at once, before the service has answered; only the request itself has to
        // be waited for.
        QVERIFY(view->isLikeShown(row));
        QTRY_COMPARE(countOf(m_demo, "/comment/like"), 1);
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(view->focusPart(), Part::Replies);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(view->replyPanel(row));
        // With the thread open, Shift+Tab from the replies control goes back to the like of the
        // same comment and not into the panel.
        QTest::keyClick(view, Qt::Key_Backtab);
        QCOMPARE(view->focusRow(), row);
        QCOMPARE(view->focusPart(), Part::Like);
    }

    // A reload of the comments (the rate screen's notice) keeps the keyboard on the
    // comment it was on, with its mark: on a heart, or, from an open reply field (which
    // goes with the reload), on the count that opened it.
    void keyboardPlaceSurvivesAReload_data()
    {
        QTest::addColumn<bool>("inReplies");
        QTest::newRow("heart") << false;
        QTest::newRow("reply field") << true;
    }
    void keyboardPlaceSurvivesAReload()
    {
        QFETCH(bool, inReplies);
        auto window = makeDeviceWindow({ 375, 667 });
        int row = -1;
        CommentsHost *host = openUnliked(window.get(), row);
        JXCommentListView *view = host->section->listView();
        QVERIFY(row >= 0);
        window->activateWindow();
        // Laid out: a list still without its height is no stop, and Tab would pass on.
        QTRY_VERIFY(KeyboardFocus::isReachable(view));
        view->setFocus(Qt::TabFocusReason);
        const Part part = inReplies ? Part::Replies : Part::Like;
        while (view->focusRow() < row || view->focusPart() != part)
            QTest::keyClick(view, Qt::Key_Tab);
        if (inReplies) {
            QTest::keyClick(view, Qt::Key_Return);
            // The panel exists before its field is laid out. Tab pressed earlier would pass over
            // the field, so the wait includes its being reachable.
            QTRY_VERIFY(
                view->replyPanel(row)
                && KeyboardFocus::isReachable(view->replyPanel(row)->replyInput()->textComment()));
            QTest::keyClick(view, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(),
                     view->replyPanel(row)->replyInput()->textComment());
        }
        // The id is kept because a reload may put the comment on another row; rowOf finds it again
        // afterwards.
        const QString id = *view->model()->comment(row)->getCommentID();

        NotificationCenter::defaultCenter().post(JXNotification::Comment,
                                                 JXCommendViewController::notice(m_shortFilm, 3));
        QTRY_COMPARE_WITH_TIMEOUT(host->loads, 2, 20000);
        QVERIFY(view->hasFocus());
        QCOMPARE(view->focusRow(), view->model()->rowOf(id));
        // For the reply field case this is the replies control: the field is gone with the reload
        // and the focus returns to the control that opened it.
        QCOMPARE(view->focusPart(), part);
        // The ring: the part looks otherwise once the list lets the keys go. Judged once
        // the reloaded list has its height again (a busy machine lays it out late).
        QTRY_VERIFY(view->height() >= view->partRect(view->focusRow(), part).bottom());
        QVERIFY2(KeyboardFocus::shows(view),
                 qPrintable(QStringLiteral("focus %1 keyed %2 enabled %3")
                                .arg(view->hasFocus())
                                .arg(KeyboardFocus::byKeyboard(view))
                                .arg(view->isEnabled())));
        // Two pixels more on each side, so that a mark drawn around the edge of the part falls
        // inside the picture.
        const QRect at = view->partRect(view->focusRow(), part).adjusted(-2, -2, 2, 2);
        const QImage marked = view->grab(at).toImage();
        view->clearFocus();
        // The same area is grabbed with and without focus; equal pictures would mean that no mark
        // was drawn.
        QVERIFY(view->grab(at).toImage() != marked);
    }

    void shortOrRefusedPageStops_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("short page") << false;
        QTest::newRow("non-zero code") << true;
    }

    void shortOrRefusedPageStops()
    {
        QFETCH(bool, refused);
        auto window = makeDeviceWindow({ 375, 667 });
        // The refused case needs a film with more pages, since the short film has stopped paging
        // after its first page and would not ask again.
        CommentsHost *host = openHost(window.get(), refused ? m_pagingFilm : m_shortFilm);
        QTRY_COMPARE(host->loads, 1);
        const int rows = host->section->listView()->count();
        if (refused) {
            QVERIFY(!host->section->noloadmorecomment());
            // Set after the first page has arrived, so it is the second request that is refused.
            QVERIFY(m_demo.setFault("/comment/getComments", "code", -1, 0, 0, 5));
            scrollToEnd(host);
            QTRY_COMPARE(host->loads, 2); // still reported
        }
        QVERIFY(host->section->noloadmorecomment());
        // A refused page neither adds rows nor takes away those already shown.
        QCOMPARE(host->section->listView()->count(), rows);
        const int asked = countOf(m_demo, "/comment/getComments");
        scrollToEnd(host);
        QVERIFY(settleEvents());
        QVERIFY(!host->section->isLoading()); // no request was started
        QCOMPARE(countOf(m_demo, "/comment/getComments"), asked);
    }

    // The rate screen's notice for this film locks the rating and reloads; another
    // film's notice changes nothing.
    void postNoticeReloadsOnlyItsFilm()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_shortFilm);
        QTRY_COMPARE(host->loads, 1);
        JXDetailRateCell *rate = host->section->rateCell();
        QVERIFY(!rate->isLocked());

        NotificationCenter::defaultCenter().post(
            JXNotification::Comment, JXCommendViewController::notice(QStringLiteral("999999"), 4));
        // Time for a wrongly started reload to show itself before the counter is judged.
        QVERIFY(settleEvents());
        QCOMPARE(host->loads, 1);
        QVERIFY(!rate->isLocked());

        NotificationCenter::defaultCenter().post(JXNotification::Comment,
                                                 JXCommendViewController::notice(m_shortFilm, 3));
        // The rating is compared without waiting: stars, lock and text change while the notice is
        // being delivered, and the reload finishes later.
        QCOMPARE(host->section->numberOfRate(), QStringLiteral("3"));
        QVERIFY(rate->isLocked());
        QCOMPARE(rate->labelHeader()->text(), JXLocalizedString("It's good"));
        QCOMPARE(rate->rateView()->litStars(), 3);
        QTRY_COMPARE(host->loads, 2);
        QCOMPARE(countOf(m_demo, "/comment/getComments"), 2);

        // Called directly, without a notice and so without a number of stars: it reloads for the
        // same film.
        host->section->receiveNotificationPostCommentFromFilmWithFilmId(m_shortFilm);
        QTRY_COMPARE(host->loads, 3);
    }

    // A rating row made by the host takes the section's place; texts follow the language.
    void hostsRateRowAndFollowsLanguage()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        auto *ownRow = new JXDetailRateCell(installedSeams(m_shell), window.get());
        // Opened with two stars, to show that a row handed over later receives the rating already
        // known.
        CommentsHost *host = openHost(window.get(), m_shortFilm, "2");
        QTRY_COMPARE(host->loads, 1);
        host->section->setRateCell(ownRow);
        QCOMPARE(host->section->rateCell(), ownRow);
        // The new row gets the current stars and the comments at the moment of the exchange and
        // does not have to wait for the next load.
        QCOMPARE(ownRow->rateView()->litStars(), 2);
        QCOMPARE(ownRow->listComment().size(), host->section->listComment().size());
        NotificationCenter::defaultCenter().post(JXNotification::Comment,
                                                 JXCommendViewController::notice(m_shortFilm, 4));
        // Notices now reach the row of the host.
        QCOMPARE(ownRow->rateView()->litStars(), 4);
        QTRY_COMPARE(host->loads, 2);

        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("en"));
        NotificationManager::postWhenDidChangeLanguageWithObject(QVariant());
        QCOMPARE(ownRow->labelHeader()->text(), QStringLiteral("I like it"));
        QVERIFY(host->section->header()->labelComment()->text().startsWith("Comment ("));
        QVERIFY(host->section->listView()->partText(0, Part::Replies).endsWith(" replies"));
    }

    // From the header through the bar: the trimmed text goes out and the list
    // reloads with it; a refusal, a failure or the cool-down keeps the bar and the text.
    void postFromTheBar_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // An empty fault is the accepted case. "code" and "http500" are forced on the service,
        // while "cooldown" is no service error: the test starts the wait in the program itself,
        // and then compares the alert with the text of the wait.
        QTest::newRow("sent") << QString() << QString();
        QTest::newRow("refused") << "code"
                                 << "forced";
        QTest::newRow("transport failure") << "http500"
                                           << "Can not comment in this time.";
        QTest::newRow("cool-down") << "cooldown"
                                   << "Bình luận quá nhanh. Vui lòng đợi sau 30s";
    }

    void postFromTheBar()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_shortFilm);
        QTRY_COMPARE(host->loads, 1);
        QTest::mouseClick(host->section->header()->buttonComment(), Qt::LeftButton);
        // The overlay and the hidden tab bar come with the click, whereas the bar itself appears
        // after kBarDelayMs of the manual clock.
        QVERIFY(host->tabBarHidden);
        QVERIFY(host->section->overlayView());
        m_clock.advance(JXCommentsSection::kBarDelayMs);
        JXCommentCustomView *bar = host->section->commentCustomView();
        QVERIFY(bar);
        QVERIFY(settleEvents()); // the open bar may ask for a page more
        QTRY_VERIFY(!host->section->isLoading());
        // Noted after the section has come to rest, because a page requested by the opening bar
        // would otherwise be taken for the reload after a post.
        const int loads = host->loads;
        QCOMPARE(bar->controller()->listItem().size(), host->section->listComment().size());
        if (fault == "cooldown")
            CommentCoolDown::sharedInstance().startDisableComment();
        else if (!fault.isEmpty())
            QVERIFY(m_demo.setFault("/comment/add", fault, -1, 0, 0, 5));

        const QString typed = QStringLiteral("   Phim này hay thật   ");
        bar->commentTextField()->setText(typed);
        // QLineEdit emits textEdited for the user's edits and not for setText, so the signal is
        // sent by hand; the post button is enabled through it.
        Q_EMIT bar->commentTextField()->textEdited(typed);
        QVERIFY(bar->buttonPost()->isEnabled());
        QTest::mouseClick(bar->buttonPost(), Qt::LeftButton);
        if (fault.isEmpty()) {
            QTRY_VERIFY(!host->section->commentCustomView());
            // The spaces typed around the sentence are gone from the form, though they are still
            // in the field of a refused post below.
            QCOMPARE(formOf(m_demo, "/comment/add", "comment"),
                     QStringLiteral("Phim này hay thật"));
            // More than before, and not exactly one more, as the list may load more than once
            // after a post.
            QTRY_VERIFY(host->loads > loads);
            QTRY_COMPARE(newestText(host->section), QStringLiteral("Phim này hay thật"));
            QTRY_VERIFY(toastTexts().contains(JXLocalizedString("Your comment had been sent")));
            QVERIFY(!host->tabBarHidden);
            return;
        }
        // One alert for each kind of failure, after which the bar must be ready to post again with
        // the text untouched and the list not reloaded.
        QTRY_COMPARE(m_navigator.alerts().size(), 1);
        QCOMPARE(m_navigator.alerts().first().message, JXLocalizedString(message));
        QTRY_VERIFY(!bar->isPosting());
        QCOMPARE(host->section->commentCustomView(), bar);
        QCOMPARE(bar->commentTextField()->text(), typed);
        QCOMPARE(host->loads, loads);
        // Escape closes the bar without posting.
        QTest::keyClick(bar->commentTextField(), Qt::Key_Escape);
        QVERIFY(!host->section->commentCustomView());
        QVERIFY(!host->section->isAddCommentView());
    }

    // The prompt pressed from the keyboard (or typed on) and a sentence typed at once,
    // before the bar is there: the bar's field holds the whole sentence, in order, and
    // nothing is sent until the user posts it.
    void promptKeepsWhatIsTyped_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("press"); // the key that presses the prompt; 0: none
        for (const bool tablet : { false, true }) {
            const char *device = tablet ? "tablet" : "phone";
            // Six cases: three ways to start on each of two devices. The key travels as an int
            // because the test's column is one, and 0 stands for typing without a press.
            QTest::addRow("%s, Space", device) << tablet << int(Qt::Key_Space);
            QTest::addRow("%s, Return", device) << tablet << int(Qt::Key_Return);
            QTest::addRow("%s, typed on the prompt", device) << tablet << 0;
        }
    }
    void promptKeepsWhatIsTyped()
    {
        QFETCH(bool, tablet);
        QFETCH(int, press);
        auto window = makeDeviceWindow(tablet ? QSize(768, 1024) : QSize(375, 667), tablet);
        CommentsHost *host = openHost(window.get(), m_shortFilm);
        QTRY_COMPARE(host->loads, 1);
        QPushButton *prompt = host->section->header()->buttonComment();
        prompt->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), prompt);
        // Keys go to the native window, so Qt hands each one to whichever widget has the focus
        // then. This matters because the focus moves from the prompt to the bar's field during the
        // test.
        QWindow *keys = window->windowHandle();
        if (press)
            QTest::keyClick(keys, Qt::Key(press));
        // The sentence contains spaces, and a space would normally press a focused button. Here
        // they have to arrive in the field as text.
        const QString sentence = QStringLiteral("Keyboard test comment");
        for (const QChar letter : sentence)
            QTest::keyClick(keys, letter.toLatin1());
        // The manual clock has not moved, so the whole sentence is typed while the bar is still
        // waiting to appear.
        QVERIFY(!host->section->commentCustomView()); // still on its way
        m_clock.advance(JXCommentsSection::kBarDelayMs);
        JXCommentCustomView *bar = host->section->commentCustomView();
        QVERIFY(bar);
        // The first key pressed the prompt and is not part of the text; the letters after it are
        // there in order.
        QCOMPARE(bar->commentTextField()->text(), sentence);
        QTRY_COMPARE(QApplication::focusWidget(), bar->commentTextField());
        QVERIFY(bar->buttonPost()->isEnabled());
        // Keys from now on go straight in.
        QTest::keyClick(keys, '!');
        QCOMPARE(bar->commentTextField()->text(), sentence + QLatin1Char('!'));
        QVERIFY(settleEvents());
        // Neither Return on the prompt nor the keys held back may have posted anything.
        QCOMPARE(countOf(m_demo, "/comment/add"), 0);
        QVERIFY(m_navigator.alerts().isEmpty());
        QTest::keyClick(keys, Qt::Key_Escape);
        QTRY_VERIFY(!host->section->commentCustomView());
    }

    // Keyboard only: a refused post's alert takes the keys while it shows (Return
    // answers it and sends nothing more, however often pressed), and the keys go
    // back to the field, text kept, when it closes.
    void refusedPostAlertTakesTheKeys_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("refused") << "code";
        QTest::newRow("cool-down") << "cooldown";
    }
    void refusedPostAlertTakesTheKeys()
    {
        QFETCH(QString, fault);
        // Shows real alert widgets, where the recording navigator would only note them. It is
        // declared before the window, so it is still there while the window and its alerts are
        // destroyed.
        AppNavigator real; // the real alert over the window
        ScopedNavigator installed(&real);
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_shortFilm);
        QTRY_COMPARE(host->loads, 1);
        QTest::mouseClick(host->section->header()->buttonComment(), Qt::LeftButton);
        m_clock.advance(JXCommentsSection::kBarDelayMs);
        JXCommentCustomView *bar = host->section->commentCustomView();
        QVERIFY(bar);
        QTRY_COMPARE(QApplication::focusWidget(), bar->commentTextField());
        if (fault == "cooldown")
            CommentCoolDown::sharedInstance().startDisableComment();
        else
            QVERIFY(m_demo.setFault("/comment/add", fault, -1, 0, 0, 5));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A fine film indeed"));
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        const auto shownAlert = [&window]() -> JXAlertView * {
            for (JXAlertView *alert : window->findChildren<JXAlertView *>()) {
                // An alert that lets the mouse through is treated as already on its way out, so it
                // does not count as shown even though it may still be visible.
                if (alert->isVisible() && !alert->testAttribute(Qt::WA_TransparentForMouseEvents))
                    return alert;
            }
            return nullptr;
        };
        QTRY_VERIFY(shownAlert());
        QTRY_VERIFY(!bar->isPosting());
        JXAlertView *alert = shownAlert();
        // The keys must be inside the alert; on failure the message names the class that has the
        // focus instead, or says that none has.
        QVERIFY2(alert->isAncestorOf(QApplication::focusWidget()),
                 QApplication::focusWidget()
                     ? QApplication::focusWidget()->metaObject()->className()
                     : "no focus");
        const int sent = m_demo.lastRequest("/comment/add").value("count").toInt();
        // The cool-down refuses before a request is made, hence 0. The forced refusal comes from
        // the service, which has then counted one request.
        QCOMPARE(sent, fault == "cooldown" ? 0 : 1);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!shownAlert());
        // The alert just answered may still exist while it fades, so one is allowed; two would
        // mean that Return had posted again.
        QCOMPARE(window->findChildren<JXAlertView *>().size() <= 1, true); // none stacked
        QTRY_COMPARE(QApplication::focusWidget(), bar->commentTextField());
        QCOMPARE(bar->commentTextField()->text(), QStringLiteral("A fine film indeed"));
        // The Return that closed the alert must not have reached the field behind it, where it
        // would have sent the comment a second time.
        QCOMPARE(m_demo.lastRequest("/comment/add").value("count").toInt(), sent);
    }

    // One rule for the button and Return: 3 to 250 user-perceived characters after
    // trimming, and at most 8 KiB once encoded; the trimmed text is what goes out.
    void barValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Kept apart from valid, because the button is disabled below the lower limit only. A text
        // of 251 characters leaves it enabled and is refused when it is posted.
        QTest::addColumn<bool>("buttonEnabled");
        QTest::addColumn<QString>("refusal");
        const QString tooShort = JXLocalizedString("Comment must be equal to 3 characters");
        const QString tooLong = JXLocalizedString("Comment must be less than 250 characters");
        QTest::newRow("2 after trimming") << "  ab  " << false << false << tooShort;
        QTest::newRow("3 after trimming") << "  abc  " << true << true << "";
        // Each letter is an e followed by the combining mark U+0301: four code units, but two
        // characters to the reader, so the text is too short.
        QTest::newRow("2 combined letters")
            << QString::fromUtf8("e\u0301e\u0301") << false << false << tooShort;
        QTest::newRow("250") << QString(250, QLatin1Char('x')) << true << true << "";
        QTest::newRow("251") << QString(251, QLatin1Char('x')) << false << true << tooLong;
        // 252 characters in the field and 250 after trimming: the limit applies to what would be
        // sent.
        QTest::newRow("250 between spaces")
            << " " + QString(250, QLatin1Char('y')) + " " << true << true << "";
        // Past 8 KiB the field takes nothing (boxesStopAtTheSizeTheyRefuse, and
        // commentSizeCap for the rule itself).
    }

    void barValidation()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, buttonEnabled);
        QFETCH(QString, refusal);
        auto window = makeDeviceWindow({ 375, 667 });
        // A fresh bar and recorder for each way of posting, so neither posts nor toasts of the
        // first round are counted in the second.
        for (const bool byReturn : { false, true }) {
            BarRecorder recorder;
            auto *bar = JXBaseView::drawJXView<JXCommentCustomView>(installedSeams(), window.get());
            bar->setDelegate(&recorder);
            bar->prepareForHeader();
            bar->setGeometry(window->rect());
            bar->show();
            bar->showButtonPost();
            QVERIFY(!bar->buttonPost()->isEnabled()); // empty field
            bar->commentTextField()->setText(text);
            // setText alone does not emit textEdited, and the button's state follows that signal.
            Q_EMIT bar->commentTextField()->textEdited(text);
            QCOMPARE(bar->buttonPost()->isEnabled(), buttonEnabled);
            if (byReturn)
                QTest::keyClick(bar->commentTextField(), Qt::Key_Return);
            else
                QTest::mouseClick(bar->buttonPost(), Qt::LeftButton);
            if (valid) {
                QCOMPARE(recorder.posts.size(), 1);
                // The recorder receives the text already trimmed; the field itself is not compared
                // in this case.
                QCOMPARE(*recorder.posts.first(), text.trimmed());
            } else {
                QVERIFY(recorder.posts.isEmpty());
                QCOMPARE(bar->commentTextField()->text(), text);
                // A click on a disabled button does nothing, so no reason is shown. Return is not
                // held back by the button and has to explain the refusal in each invalid case.
                if (byReturn || buttonEnabled) {
                    QTRY_VERIFY(!bar->findChildren<JXPopUpInfo *>().isEmpty());
                    QCOMPARE(bar->findChildren<JXPopUpInfo *>().last()->labelInfo()->text(),
                             refusal);
                }
            }
            delete bar;
        }
    }

    // A text box of a comment or a reply takes no more than a post may have, however
    // the text comes: a paste of 4,000,000 characters is cut to the 8 KiB before it
    // goes in, and a key past it is refused; the box says so once.
    void boxesStopAtTheSizeTheyRefuse_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("unit"); // the pasted text is made of it
        const QList<std::pair<const char *, QString>> shapes
            = { { "letters", QStringLiteral("x") },
                { "Vietnamese", QString(QChar(0x1EC7)) },
                { "combining marks", QString(QChar(0x0301)) },
                { "emoji", QString::fromUtf8("😀") } };
        for (const char *box : { "comment bar", "reply box", "rate screen" }) {
            for (const auto &[name, unit] : shapes)
                QTest::addRow("%s, %s", box, name) << QString::fromLatin1(box) << unit;
        }
    }
    void boxesStopAtTheSizeTheyRefuse()
    {
        QFETCH(QString, box);
        QFETCH(QString, unit);
        auto window = makeDeviceWindow({ 375, 667 });
        QWidget *field = nullptr;
        // Holds the bar or the reply box. Declared after the window, it deletes the box first, and
        // the window does not delete it again. The rate screen is made by the rating row and is
        // removed separately at the end.
        std::unique_ptr<QWidget> owner;
        QPointer<JXCommendViewController> screen;
        if (box == "comment bar") {
            auto *bar = JXBaseView::drawJXView<JXCommentCustomView>(installedSeams(), window.get());
            bar->prepareForHeader();
            bar->setGeometry(window->rect());
            field = bar->commentTextField();
            owner.reset(bar);
        } else if (box == "reply box") {
            auto *cell = new ReplyCommentCell(installedSeams(), window.get());
            cell->setGeometry(0, 0, window->width(), ReplyCommentCell::kHeight);
            field = cell->textComment();
            owner.reset(cell);
        } else {
            CommentsHost *host = openHost(window.get(), m_shortFilm);
            QTRY_COMPARE(host->loads, 1);
            host->section->rateCell()->didRateStar(4);
            screen = host->section->rateCell()->commendViewController();
            QVERIFY(screen);
            field = screen->textViewComment();
        }
        window->show();
        field->show();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // The bar and the reply box use a line edit and the rate screen a plain text edit; this
        // reads whichever one is under test.
        const auto text = [field] {
            if (auto *line = qobject_cast<QLineEdit *>(field))
                return line->text();
            return static_cast<QPlainTextEdit *>(field)->toPlainText();
        };
        const QString message = JXLocalizedString(JXCommentText::kTooLargeMessage);
        const auto told = [&message] { return int(toastTexts().count(message)); };
        // A toast with the same message may still be around, so the checks count from here.
        const int toldBefore = told();

        QString huge = QStringLiteral("Phim hay ");
        // QString::size counts UTF-16 units and the emoji takes two, so it is repeated 2,000,000
        // times to reach the same 4,000,000.
        huge += unit.repeated(4'000'000 / unit.size());
        QGuiApplication::clipboard()->setText(huge);
        huge.clear();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        const qsizetype bytes = text().toUtf8().size();
        QVERIFY2(bytes <= JXCommentText::kMaxEncodedBytes, qPrintable(QString::number(bytes)));
        // Less than one four-byte character of room may be left. With U+1EC7, the 9 bytes of "Phim
        // hay " and 2727 letters of 3 bytes make 8190; one more letter would pass 8192.
        QVERIFY2(bytes > JXCommentText::kMaxEncodedBytes - 4, qPrintable(QString::number(bytes)));
        // The beginning of the paste is kept and its end is cut, not the other way round.
        QVERIFY(text().startsWith(QStringLiteral("Phim hay ") + unit));
        QTRY_COMPARE(told(), toldBefore + 1);
        // A key past the limit is refused, and not told again.
        const QString full = text();
        // The letter case fills the box exactly, so one byte more is too much. The others may
        // leave up to three bytes free, where a small key would still fit; an emoji of four bytes
        // cannot.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown,
                            unit == "x" ? unit : QString::fromUtf8("😀"), Qt::NoModifier);
        QCOMPARE(text(), full);
        QVERIFY(settleEvents());
        QCOMPARE(told(), toldBefore + 1);
        // Room made again: the box takes what fits, and tells the next refusal.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        const QString kept = text();
        // Forty characters are more than two deletions can free, so the paste is cut again. In the
        // letter case the box falls from 8192 to 8190 bytes and only "ab" goes in.
        const QString more = QStringLiteral("abcdefghij").repeated(4);
        QGuiApplication::clipboard()->setText(more);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(text().toUtf8().size() <= JXCommentText::kMaxEncodedBytes);
        QVERIFY(text().size() > kept.size() && text().startsWith(kept));
        // What was added is the beginning of the pasted text, with nothing left out or reordered.
        QVERIFY(more.startsWith(text().mid(kept.size())));
        // Making room sets the telling back, so this second refusal is told once more.
        QTRY_COMPARE(told(), toldBefore + 2);
        // The clipboard is shared by the whole process and would carry the text into later tests.
        QGuiApplication::clipboard()->clear();
        // The pointer is a QPointer and is null if the screen has already gone with its parent.
        if (screen)
            delete screen.data();
    }

    // The encoded size is counted on the trimmed text, in UTF-8 bytes: 8 KiB passes,
    // one byte more is refused before any character count can pass it.
    void commentSizeCap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // 4094 marks of two bytes are 8188; "abcd" brings the text to 8192, which passes, and
        // "abcde" to 8193. The marks join the letter before them, so the counts of 4 and 5
        // characters would satisfy the character limits and only the size decides.
        const QString marks(4094, QChar(0x0301)); // two bytes each
        QTest::newRow("8,192 bytes in 4 characters") << "abcd" + marks << false;
        QTest::newRow("8,193 bytes in 5 characters") << "abcde" + marks << true;
        // 250 letters of 3 bytes are 750 bytes, far below the cap.
        QTest::newRow("250 Vietnamese letters") << QString(250, QChar(0x1EC7)) << false;
    }
    void commentSizeCap()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        const std::optional<QString> error = JXCommentText::lengthError(text);
        QCOMPARE(error.has_value(), refused);
        // The error is returned as the key of the message, before translation.
        if (refused)
            QCOMPARE(*error, JXCommentText::kTooLargeMessage);
    }

    void barBackAndListTapSendNothing()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        BarRecorder recorder;
        auto *bar = JXBaseView::drawJXView<JXCommentCustomView>(installedSeams(), window.get());
        // The quotation marks come as HTML entities; the row's text must show them decoded.
        auto comment
            = commentRecord(QJsonObject { { "id", "x1" }, { "comment", "&#34;Hay&#39;" } });
        bar->setListComment({ comment });
        bar->setDelegate(&recorder);
        bar->prepareForHeader();
        bar->setGeometry(window->rect());
        bar->show();
        CommentCollectionList *rows = bar->controller()->rows();
        QCOMPARE(CommentCollectionCell::partText(*bar->controller()->listItem().first(),
                                                 CommentCollectionCell::Part::Text),
                 QStringLiteral("\"Hay'"));
        // The three ways out are the back button, a tap on the list and Alt+Left. Each hands over
        // an empty optional, which makes three entries.
        QTest::mouseClick(bar->btnBack(), Qt::LeftButton);
        // The tap needs a row that is visible and laid out, otherwise the centre of its rectangle
        // means nothing.
        QTRY_VERIFY(rows->isVisible() && rows->rowRect(0).height() > 0);
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(0).center());
        QTest::keyClick(bar->commentTextField(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(recorder.posts.size(), 3);
        for (const auto &post : recorder.posts)
            QVERIFY(!post.has_value());
        QVERIFY(rows->rowRect(0).height() >= CommentCollectionCell::kMinHeight);
        delete bar;
    }

    // Offline and logged out nothing lights; online the stars light 50 ms apart and
    // the count is told once, 0.2 s after the last, with taps ignored meanwhile.
    void starTap()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        RateRecorder recorder;
        auto *stars = JXBaseView::drawJXView<JXRateView>(installedSeams(), window.get());
        stars->setDelegate(&recorder);
        stars->show();

        static_cast<FakeReachability &>(Reachability::shared())
            .setStatus(Reachability::NotReachable);
        // Offline is judged before login and before the first star lights, so the stars stay dark
        // and can be pressed again at once.
        QTest::mouseClick(stars->listButtonRate().at(4), Qt::LeftButton);
        QCOMPARE(m_navigator.alerts().size(), 1);
        QCOMPARE(m_navigator.alerts().last().message,
                 JXLocalizedString("Can not post your comment. Please check your network"));
        QCOMPARE(stars->litStars(), 0);
        QVERIFY(stars->isUserInteractionEnabled());

        static_cast<FakeReachability &>(Reachability::shared())
            .setStatus(Reachability::ReachableViaWiFi);
        logIn(false);
        // Called directly, as a tap on the third star would do.
        stars->pressRate(3);
        QCOMPARE(m_navigator.alerts().size(), 2);
        QCOMPARE(m_navigator.alerts().last().message,
                 JXLocalizedString("You need login to rate this film"));
        // Answer 0 of the alert leads on to the login screen, which the navigator records as
        // "login". The stars remain unlit, so the user has to tap again after logging in.
        QVERIFY(m_navigator.answerAlert(m_navigator.alerts().size() - 1, 0));
        QCOMPARE(m_navigator.requests().count(QStringLiteral("login")), 1);
        QCOMPARE(stars->litStars(), 0);
        QVERIFY(stars->isUserInteractionEnabled());

        logIn(true);
        QTest::mouseClick(stars->listButtonRate().at(4), Qt::LeftButton);
        // The tap lights nothing yet: the first star comes with the first step. Input is blocked
        // from the tap on and not from the first star.
        QCOMPARE(stars->litStars(), 0);
        QVERIFY(!stars->isUserInteractionEnabled());
        for (int step = 1; step <= 5; ++step) {
            m_clock.advance(JXRateView::kStepMs);
            QCOMPARE(stars->litStars(), step);
            // If a second tap were accepted during the run, the next step would no longer show one
            // star more.
            stars->pressRate(1); // ignored
        }
        QVERIFY(recorder.stars.isEmpty());
        // Five steps of 50 ms end at 250 ms and the report follows 200 ms later, at 450 ms. One
        // millisecond earlier nothing may have been told.
        m_clock.advance(JXRateView::kReportMs - 1);
        QVERIFY(recorder.stars.isEmpty());
        m_clock.advance(1);
        QCOMPARE(recorder.stars, QList<int> { 5 });
        // Another second passes to show that the report is not repeated.
        m_clock.advance(1000);
        QCOMPARE(recorder.stars, QList<int> { 5 });
        // Still the two alerts from above: neither the accepted tap nor the ignored ones added
        // any.
        QCOMPARE(m_navigator.alerts().size(), 2);
    }

    void rateRowClamps_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<int>("lit");
        QTest::addColumn<bool>("locked");
        QTest::newRow("none") << "0" << 0 << false;
        QTest::newRow("3") << "3" << 3 << true;
        // Ratings are held between 0 and 5, so "7" lights five stars. The row locks when at least
        // one star is lit, which leaves "-1" and "abc", both 0, open for rating.
        QTest::newRow("7") << "7" << 5 << true;
        QTest::newRow("-1") << "-1" << 0 << false;
        QTest::newRow("not a number") << "abc" << 0 << false;
    }

    void rateRowClamps()
    {
        QFETCH(QString, rating);
        QFETCH(int, lit);
        QFETCH(bool, locked);
        JXDetailRateCell row(installedSeams(m_shell));
        row.setDataForRate(rating);
        QCOMPARE(row.rateView()->litStars(), lit);
        QCOMPARE(row.isLocked(), locked);
        QCOMPARE(row.labelHeader()->text(), JXCommentText::starText(lit));
        // No rating at all is not the same as a rating of "0": the row keeps its stars and its
        // lock.
        row.setDataForRate(std::nullopt);
        QCOMPARE(row.rateView()->litStars(), lit);
        QCOMPARE(row.isLocked(), locked);
    }

    // Keyboard only: Tab reaches the rating row's stars (a locked row's are no stops),
    // Return on the fourth opens the rate screen with four stars.
    void starsFromTheKeyboard()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_shortFilm);
        QTRY_COMPARE(host->loads, 1);
        JXDetailRateCell *row = host->section->rateCell();
        QWidget *fourth = nullptr;
        // The number of stops before the stars is not fixed here, so Tab is pressed up to 30 times
        // and the star is recognised by its accessible name inside the rating row.
        for (int press = 0; press < 30 && !fourth; ++press) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            if (focus && focus->accessibleName() == QStringLiteral("star 4")
                && row->isAncestorOf(focus))
                fourth = focus;
        }
        QVERIFY(fourth);
        QVERIFY(KeyboardFocus::shows(fourth));
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!row->rateView()->isUserInteractionEnabled()); // taken as a tap
        // Each round moves the clock by the longer of the two delays and lets events through
        // first. Four stars and the report are five timers at the most, so six rounds suffice even
        // if each round fires one.
        for (int step = 0; step < 6; ++step) {
            QCoreApplication::processEvents();
            m_clock.advance(JXRateView::kReportMs);
        }
        QTRY_VERIFY(row->commendViewController());
        QCOMPARE(row->commendViewController()->statusComment()->text(),
                 JXLocalizedString("I like it"));

        row->setDataForRate(QStringLiteral("3")); // rated: locked
        // Enough presses to go through the stops of the page; none of them may land inside the
        // locked row.
        for (int press = 0; press < 30; ++press) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(!(focus && row->isAncestorOf(focus)));
        }
    }

    // A rating goes out once per screen unless the count changes; the notice (and
    // the locked row) follow a confirmed rating only.
    void rateScreenSendsTheRatingOnce_data()
    {
        QTest::addColumn<bool>("refusedFirst");
        QTest::newRow("confirmed, then Close") << false;
        QTest::newRow("refused Post, then Close") << true;
    }

    void rateScreenSendsTheRatingOnce()
    {
        QFETCH(bool, refusedFirst);
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_shortFilm);
        QTRY_COMPARE(host->loads, 1);
        // Declared before the observer, so the list is still there when the observer goes and its
        // subscription with it.
        QList<QVariantMap> notices;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(
            &observer, JXNotification::Comment,
            [&notices](const QVariant &object) { notices.append(object.toMap()); });
        if (refusedFirst) {
            // Rating and comment are separate requests and each one is made to fail, which gives
            // two alerts for one Post.
            QVERIFY(m_demo.setFault("/content/rate", "code", -1, 0, 0, 5));
            QVERIFY(m_demo.setFault("/comment/add", "code", -1, 0, 0, 5));
        }

        // Opens the screen directly with four stars, without the timed lighting that starTap
        // covers.
        host->section->rateCell()->didRateStar(4);
        QPointer<JXCommendViewController> screen
            = host->section->rateCell()->commendViewController();
        QVERIFY(screen);
        QCOMPARE(screen->statusComment()->text(), JXLocalizedString("I like it"));
        QCOMPARE(screen->nameUser()->text(),
                 JXLocalizedString("Comment by %@").replace("%@", "Demo User"));
        // " ab " is two characters after trimming: the comment is refused before it is sent, yet
        // the rating goes out. The other text is long enough, so both requests are made.
        screen->textViewComment()->setPlainText(refusedFirst ? "  Rất đáng xem  " : " ab ");
        QTest::mouseClick(screen->buttonPost(), Qt::LeftButton);
        QTRY_COMPARE(countOf(m_demo, "/content/rate"), 1);
        QCOMPARE(formOf(m_demo, "/content/rate", "mark"), QStringLiteral("4"));
        if (refusedFirst) {
            QTRY_COMPARE(m_navigator.alerts().size(), 2); // the rating's and the comment's refusals
            QTRY_VERIFY(!screen->isPosting());
            // An unconfirmed rating must be sent again on Close, so it may not be noted as posted,
            // and no notice may lock the row yet.
            QVERIFY(!screen->isPostRate());
            QVERIFY(notices.isEmpty());
            QVERIFY(!screen->isClosing());
            QCOMPARE(screen->textViewComment()->toPlainText(), QStringLiteral("  Rất đáng xem  "));
            // Lifts the forced refusals and sets the counts back to 0, so the rating sent by Close
            // is again number 1.
            m_demo.reset();
            QTest::mouseClick(screen->buttonClose(), Qt::LeftButton);
            QTRY_COMPARE(countOf(m_demo, "/content/rate"), 1); // sent again after the reset
            QTRY_COMPARE(notices.size(), 1);
        } else {
            QTRY_VERIFY(screen->isPostRate());
            QCOMPARE(m_navigator.alerts().size(), 1);
            QCOMPARE(m_navigator.alerts().first().message,
                     JXLocalizedString("Comment must be equal to 3 characters"));
            QCOMPARE(notices.size(), 1);
            // The rating is already confirmed with the same number of stars, so neither a second
            // Post nor Close may send it again.
            QTest::mouseClick(screen->buttonPost(), Qt::LeftButton); // still too short
            QTest::mouseClick(screen->buttonClose(), Qt::LeftButton);
            QVERIFY(settleEvents());
            QCOMPARE(countOf(m_demo, "/content/rate"), 1);
        }
        QCOMPARE(notices.last().value("numberOfStar").toString(), QStringLiteral("4"));
        QVERIFY(host->section->rateCell()->isLocked());
        // The screen may have been deleted by the time it has closed, which makes the QPointer
        // null; both states count as closed.
        QVERIFY(screen.isNull() || screen->isClosing());
    }

    void rateScreenPostsTheComment()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_shortFilm);
        QTRY_COMPARE(host->loads, 1);
        host->section->rateCell()->didRateStar(2);
        QPointer<JXCommendViewController> screen
            = host->section->rateCell()->commendViewController();
        // Replaces the two stars the screen was opened with, so the service must receive the mark
        // 5.
        screen->didRateStar(5); // a new tap on the screen's own stars
        QCOMPARE(screen->statusComment()->text(), JXLocalizedString("I love it"));
        screen->textViewComment()->setPlainText("  Tuyệt vời  ");
        screen->pressPost();
        QTRY_VERIFY(screen.isNull() || screen->isClosing());
        QCOMPARE(formOf(m_demo, "/content/rate", "mark"), QStringLiteral("5"));
        QCOMPARE(formOf(m_demo, "/comment/add", "comment"), QStringLiteral("Tuyệt vời"));
        QTRY_VERIFY(host->section->rateCell()->isLocked());
        QTRY_COMPARE(newestText(host->section), QStringLiteral("Tuyệt vời"));

        // Offline: the screen closes first, then the alert; nothing is sent.
        host->section->rateCell()->didRateStar(3);
        screen = host->section->rateCell()->commendViewController();
        static_cast<FakeReachability &>(Reachability::shared())
            .setStatus(Reachability::NotReachable);
        // Compared with the later count to show that closing offline sends no rating.
        const int rated = countOf(m_demo, "/content/rate");
        screen->pressClose();
        // Checked without waiting: the screen closes within pressClose and does not stay open for
        // an answer that cannot come.
        QVERIFY(screen->isClosing());
        QCOMPARE(m_navigator.alerts().last().message,
                 JXLocalizedString("Can not post your comment. Please check your network"));
        QVERIFY(settleEvents());
        QCOMPARE(countOf(m_demo, "/content/rate"), rated);
    }

    // A like goes out once; a refusal puts the look and the count back; a comment
    // without an id offers no like.
    void likes_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }

    void likes()
    {
        QFETCH(bool, refused);
        auto window = makeDeviceWindow({ 375, 667 });
        int row = -1;
        CommentsHost *host = openUnliked(window.get(), row);
        JXCommentListView *view = host->section->listView();
        QVERIFY(row >= 0);
        // Read before the click, because the shown count changes with the like.
        const int before = view->model()->comment(row)->getLikes().toInt();
        if (refused)
            QVERIFY(m_demo.setFault("/comment/like", "code", -1, 0, 0, 5));
        clickPart(view, row, Part::Like);
        // The row shows the like before the service answers, and the second click falls into that
        // time. The count of 1 shows that it was not sent.
        QVERIFY(view->isLikeShown(row)); // at once
        clickPart(view, row, Part::Like); // ignored
        QTRY_COMPARE(countOf(m_demo, "/comment/like"), 1);
        if (refused) {
            // The refusal arrives later, so taking the like back has to be waited for. Look, shown
            // count and the model's "0" must agree again.
            QTRY_VERIFY(!view->isLikeShown(row));
            QCOMPARE(view->partText(row, Part::LikeCount), QString::number(before));
            QCOMPARE(view->model()->comment(row)->getisLike(), QStringLiteral("0"));
        } else {
            QTRY_COMPARE(view->partText(row, Part::LikeCount), QString::number(before + 1));
            QVERIFY(view->isLikeShown(row));
            QCOMPARE(view->model()->comment(row)->getisLike(), QStringLiteral("1"));
            // An accepted like cannot be withdrawn: a click on the liked row sends nothing and
            // leaves the look alone.
            clickPart(view, row, Part::Like);
            QVERIFY(settleEvents());
            QCOMPARE(countOf(m_demo, "/comment/like"), 1);
        }
        // Refused or not, a like raises no alert.
        QVERIFY(m_navigator.alerts().isEmpty());

        auto lonely = listOf(QJsonObject { { "comment", "no id" } });
        QVERIFY(lonely->partRect(0, Part::Like).isEmpty());
        // There is no rectangle to click without an id, so the action is called directly to show
        // that it also refuses by itself.
        lonely->pressLikeComment(0);
        QVERIFY(!lonely->isLikeShown(0));
    }

    // A comment with thousands of replies opens with one page of rows; "See more"
    // adds the next page. Filled again (a reply sent, a new fetch) the list keeps
    // the pages shown, and a list shown to its end shows the new reply.
    void repliesShowAPageAtATime()
    {
        const int replies = 10000;
        auto view = listOf(QJsonObject { { "id", "t1" }, { "comment", "Hay" } });
        const std::shared_ptr<JXCommentObject> record = view->model()->comment(0);
        // Gives the comment a new thread of count replies and has the row read it. The first item
        // is no reply: it is the plain object that belongs to the reply field, so the list holds
        // count + 1 items.
        const auto fill = [&](int count) {
            auto list = std::make_shared<JXSubCommentList>();
            list->append(QJsonObject { { "title", "Reply Comment" }, { "ownerId", "t1" } });
            for (int i = 0; i < count; ++i)
                list->append(commentRecord(QJsonObject {
                    { "id", QString::number(i) }, { "comment", QStringLiteral("r%1").arg(i) } }));
            record->setListSubComment(list);
            view->refreshRow(0);
        };
        // Set before the first fill, so the refresh finds the row open and makes its panel.
        record->setIsExpanding(true);
        fill(replies);
        JXCommentReplyPanel *panel = view->replyPanel(0);
        QVERIFY(panel);
        JXReplyListView *list = panel->replyList();
        const int page = JXCommentReplyPanel::kPageSize;
        QCOMPARE(panel->shownReplies(), page);
        QCOMPARE(panel->hiddenReplies(), replies - page);
        QVERIFY(panel->buttonMore()->isVisibleTo(panel));
        // The number is written with the locale's digit grouping, so it is formatted the same way
        // here.
        QVERIFY(panel->buttonMore()->text().contains(QLocale().toString(replies - page)));
        // The row is as tall as what it shows, not as all the replies.
        QVERIFY(view->rowRect(0).height() < 4 * page * 60);
        // Replies are rows of one list: pages more add no widget.
        const qsizetype widgets = panel->findChildren<QWidget *>().size();
        // The first page is shown already, so the count starts at 2 and the fourth press shows
        // page five.
        for (int press = 2; press <= 5; ++press) {
            QTest::mouseClick(panel->buttonMore(), Qt::LeftButton);
            QCOMPARE(panel->shownReplies(), press * page);
        }
        QCOMPARE(panel->findChildren<QWidget *>().size(), widgets);
        // Replies are named by their index, so the last shown row must read "r" and its own
        // number; a page added twice or skipped would shift it.
        QCOMPARE(list->partText(5 * page - 1, ReplyPart::Text),
                 QStringLiteral("r%1").arg(5 * page - 1));
        // List, panel and row get their new heights on later layout passes, so these are waited
        // for.
        QTRY_COMPARE(list->height(), list->rowRect(5 * page - 1).bottom() + 1);
        QTRY_VERIFY(panel->rect().contains(list->geometry()));
        QTRY_COMPARE(view->rowRect(0).height(), view->bodyRect(0).height() + panel->height());
        fill(replies + 1);
        // The same panel object has to survive a refill, or the pages opened so far and the text
        // in the reply field would go with it.
        QCOMPARE(view->replyPanel(0), panel);
        QCOMPARE(panel->shownReplies(), 5 * page);

        // A thread shown whole shows the reply just sent.
        fill(3);
        QCOMPARE(panel->shownReplies(), 3);
        QVERIFY(!panel->buttonMore()->isVisibleTo(panel));
        fill(4);
        QCOMPARE(panel->shownReplies(), 4);
        QCOMPARE(list->partText(3, ReplyPart::Text), QStringLiteral("r3"));
    }

    // A comment with a thousand replies in the film's list, as the service answers:
    // each "See more" adds its page as rows of the one painted list, measuring no more
    // of them than it adds however many are shown, and the rows lie one under another
    // inside the open list. The reply field, its post button and "See more" stay on
    // the keyboard's path.
    void seeMoreAddsAPageOfRows()
    {
        const int replies = 1000;
        // Changes the demo data for this test; init calls reset() before the next one.
        QVERIFY(m_demo.setComments(m_pagingFilm.toInt(), 30, replies));
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_pagingFilm);
        // The service builds a thousand replies: slow on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(host->loads, 1, 30000);
        JXCommentListView *view = host->section->listView();
        int row = 0;
        // The thread is found by its total, because its place in the list is not known here.
        while (row < view->count()
               && view->model()->comment(row)->getTotalReplyComment() != QString::number(replies))
            ++row;
        QVERIFY(row < view->count());
        clickPart(view, row, Part::Replies);
        // The panel may be there before its replies, so the wait asks for both.
        QTRY_VERIFY_WITH_TIMEOUT(view->replyPanel(row) && view->replyPanel(row)->shownReplies() > 0,
                                 30000);
        JXCommentReplyPanel *panel = view->replyPanel(row);
        JXReplyListView *list = panel->replyList();
        const int page = JXCommentReplyPanel::kPageSize;
        const qsizetype widgets = panel->findChildren<QWidget *>().size();
        for (int press = 2; press <= 11; ++press) {
            // Without scrolling, the button would move below the window as the thread grows.
            host->scroll->ensureWidgetVisible(panel->buttonMore());
            QVERIFY(settleEvents());
            // Read after the events have settled, so measurements left from the step before are
            // not charged to this press.
            const qint64 measured = list->measurements();
            QTest::mouseClick(panel->buttonMore(), Qt::LeftButton);
            QVERIFY(settleEvents());
            QCOMPARE(panel->shownReplies(), press * page);
            // The cost of a press stays at one page whether 2 or 11 pages are shown; measuring the
            // earlier rows again would exceed it at once.
            QVERIFY2(list->measurements() - measured <= page,
                     qPrintable(QStringLiteral("%1 rows measured for a page")
                                    .arg(list->measurements() - measured)));
        }
        QCOMPARE(panel->findChildren<QWidget *>().size(), widgets);
        const int shown = panel->shownReplies();
        for (int reply = 1; reply < shown; ++reply)
            QCOMPARE(list->rowRect(reply).top(), list->rowRect(reply - 1).bottom() + 1);
        QTRY_COMPARE(list->height(), list->rowRect(shown - 1).bottom() + 1);
        // "See more" touches the last row: its top is one past the list's inclusive bottom.
        QTRY_COMPARE(panel->buttonMore()->geometry().top(), list->geometry().bottom() + 1);
        QTRY_VERIFY(panel->rect().contains(panel->buttonMore()->geometry()));
        QTRY_COMPARE(view->rowRect(row).height(), view->bodyRect(row).height() + panel->height());
        // The rows in sight show their names and texts, "See more" under them.
        host->scroll->ensureWidgetVisible(panel->buttonMore());
        QVERIFY(waitForAnimations(window.get()));
        const QImage shot = window->grab().toImage();
        int inked = 0;
        for (int reply = 0; reply < shown; ++reply) {
            for (const ReplyPart part : { ReplyPart::Name, ReplyPart::Text }) {
                const QRect area = list->partRect(reply, part);
                const QRect inWindow(list->mapTo(window.get(), area.topLeft()), area.size());
                // Rows outside the window are skipped; the minimum after the loop makes sure that
                // some were judged.
                if (!window->rect().contains(inWindow))
                    continue;
                QVERIFY2(hasInk(shot, inWindow), qPrintable(QStringLiteral("reply %1").arg(reply)));
                ++inked;
            }
        }
        QVERIFY(inked >= 4);
        savePicture(window.get(), QStringLiteral("comments-thread-more-phone.png"));

        window->activateWindow();
        panel->replyInput()->textComment()->setFocus(Qt::TabFocusReason);
        // The order is field, post button, "See more". The long list between them in the layout is
        // passed over.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), panel->replyInput()->buttonPost());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), panel->buttonMore());
        QTest::keyClick(panel->buttonMore(), Qt::Key_Space);
        // Space on the focused button adds a page just as the click did.
        QCOMPARE(panel->shownReplies(), shown + page);
    }

    // A page of thousands of comments (a service that ignores the limit) comes in as
    // estimated rows: only the rows in sight are measured, when the page arrives and as
    // the list is dragged, and they show their names and texts where they lie.
    void aHugePageMeasuresTheRowsInSight()
    {
        const int comments = 2000;
        QVERIFY(m_demo.setComments(m_pagingFilm.toInt(), comments, 0, comments));
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_pagingFilm);
        JXCommentListView *view = host->section->listView();
        // Thousands of records made on a worker: a while on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(host->loads, 1, 30000);
        QVERIFY(view->count() >= comments);
        QVERIFY(settleEvents());
        // For a window of 667 this is 16 rows, so at most 32 of the 2000 may be measured at a
        // time. The factor of two leaves room for rows just beyond the edges.
        const int screenful = window->height() / 40; // a comment row is taller than 40
        QVERIFY2(view->measurements() <= 2 * screenful,
                 qPrintable(QStringLiteral("%1 rows measured").arg(view->measurements())));
        QScrollBar *bar = host->scroll->verticalScrollBar();
        // A jump to the middle and one to the end: the rows passed over in between must not be
        // measured either.
        for (const double share : { 0.5, 1.0 }) {
            const qint64 before = view->measurements();
            bar->setValue(int(bar->maximum() * share));
            QVERIFY(settleEvents());
            QVERIFY(view->measurements() - before <= 2 * screenful);
            // The rows in sight were measured before they showed.
            const QRect sight(view->mapFrom(host->scroll->viewport(), QPoint(0, 0)),
                              host->scroll->viewport()->size());
            const qint64 measured = view->measurements();
            const QImage shot = window->grab().toImage();
            int inked = 0;
            const int last = view->rowAt(sight.bottom());
            // rowAt gives a negative number where no row lies. At the top this becomes row 0, at
            // the bottom the last row.
            for (int row = qMax(0, view->rowAt(sight.top()));
                 row <= (last < 0 ? view->count() - 1 : last); ++row) {
                const QRect text = view->partRect(row, Part::Text);
                const QRect inWindow(view->mapTo(window.get(), text.topLeft()), text.size());
                if (window->rect().contains(inWindow)) {
                    QVERIFY2(hasInk(shot, inWindow), qPrintable(QStringLiteral("row %1").arg(row)));
                    ++inked;
                }
            }
            // The grab painted the rows without measuring any, so their heights were settled
            // before and nothing shifts during a paint.
            QCOMPARE(view->measurements(), measured);
            QVERIFY(inked >= 3);
        }
        // Estimated heights are replaced as rows are measured; the list's height has to follow the
        // sum as it now is.
        QTRY_COMPARE(view->height(), view->rowRect(view->count() - 1).bottom() + 1);
    }

    // A page made ready against the list as it was: repeats of listed comments and
    // within the page are dropped; made against a list that changed since, it is made
    // again against the list as it is.
    void preparedPagesDropRepeats()
    {
        JXCommentListModel model;
        ModelTester tester(&model, kFailInTest);
        const auto records = [](const QStringList &ids) {
            RecordList<JXCommentObject> list;
            for (const QString &id : ids)
                list.append(commentRecord(QJsonObject { { "id", id }, { "comment", id } }));
            return list;
        };
        const auto listed = [&model] {
            QStringList ids;
            for (const auto &record : model.comments())
                ids << *record->getCommentID();
            return ids;
        };
        // append returns the number of rows really added: the second "a" is dropped.
        QCOMPARE(model.append(records({ "a", "b", "a" })), 2);
        // prepare works on copies of the ids, the row count and the revision, and not on the
        // model. Against a and b, the records b, c, d, c leave c and d.
        const JXCommentListModel::Page page = JXCommentListModel::prepare(
            records({ "b", "c", "d", "c" }), model.ids(), model.rowCount(), model.revision());
        QCOMPARE(page.records.size(), 2);
        // Changes the revision, so the page prepared above no longer fits: its d is now listed.
        QCOMPARE(model.append(records({ "d" })), 1); // the list moved on
        // The page is sorted out again when it is added and only c is left, which gives the order
        // a, b, d, c.
        QCOMPARE(model.append(page), 1);
        QCOMPARE(listed(), QStringList({ "a", "b", "d", "c" }));
        QCOMPARE(model.rowOf(QStringLiteral("c")), 3);
        // Rows can be found by the record itself as well as by its id.
        QCOMPARE(model.rowOf(model.comment(2).get()), 2);
        // Clearing must also empty the lookup by id, or x and y would get wrong rows.
        model.clear();
        const JXCommentListModel::Page first = JXCommentListModel::prepare(
            records({ "x", "y", "x" }), model.ids(), model.rowCount(), model.revision());
        QCOMPARE(model.append(first), 2);
        QCOMPARE(model.rowOf(QStringLiteral("y")), 1);
    }

    // A page's records are made on a worker: the answer is read (its total shows)
    // while the rows wait for the records, which the list takes on a later turn; a
    // section closed in the meantime takes nothing.
    void pageRecordsAreMadeOffTheGuiThread()
    {
        // Asked before the workers are held, so that the number to wait for is known.
        const int total = signedAnswer(QStringLiteral("comment/getComments"),
                                       { { "movie_id", m_pagingFilm }, { "limit", "10" } })
                              .value("data")["total"]
                              .toInt();
        QThreadPool *pool = &BackgroundWork::pool();
        const int threads = pool->maxThreadCount();
        QSemaphore entered;
        QSemaphore gate;
        // If a check fails while the workers are held, the function returns early; this lets them
        // go. It is declared after the semaphores and so runs before they are destroyed.
        auto open = qScopeGuard([&] { gate.release(threads); });
        for (const bool closed : { false, true }) {
            // One blocked task for each thread fills the pool, so the section's own work has to
            // queue behind them.
            for (int i = 0; i < threads; ++i)
                pool->start([&] {
                    entered.release();
                    gate.acquire();
                });
            QVERIFY(entered.tryAcquire(threads, 10000)); // every worker is held
            auto window = makeDeviceWindow({ 375, 667 });
            CommentsHost *host = openHost(window.get(), m_pagingFilm);
            // The total is read from the answer on the GUI thread and shows while no worker is
            // free; the rows have to wait for their records.
            QTRY_COMPARE(host->section->totalComment(), total);
            QVERIFY(host->section->isLoading());
            QCOMPARE(host->section->listComment().size(), 0);
            QCOMPARE(host->loads, 0);
            if (closed)
                window.reset();
            // Exactly one permit for each held task. A surplus would let the tasks of the next
            // round through without holding their threads.
            gate.release(threads);
            if (closed) {
                // With nothing left to look at, the pool becoming idle is the sign that the work
                // is over; settling then delivers what it may have posted.
                QTRY_COMPARE(pool->activeThreadCount(), 0);
                QVERIFY(settleEvents());
            } else {
                QTRY_COMPARE(host->loads, 1);
                QVERIFY(!host->section->isLoading());
                QVERIFY(host->section->listComment().size() >= JXCommentsSection::kPageLimit);
            }
        }
        // Both rounds have released their tasks, so the guard has nothing left to do.
        open.dismiss();
    }

    // Texts of millions of characters are cut before a row lays them out: the
    // comment's row, a reply's row and the names.
    void hugeTextsAreCutBeforeLayout()
    {
        // The phrase has 9 characters and is repeated 111,111 times, which makes 999,999.
        const QString text = QStringLiteral("Phim hay ").repeated(1000000 / 9);
        const QString name(1000000, QLatin1Char('n'));
        auto view
            = listOf(QJsonObject { { "id", "h1" }, { "comment", text }, { "user_name", name } });
        const QString shown = view->partText(0, Part::Text);
        // One more than the limit, for the ellipsis U+2026 that takes the place of the rest.
        // Without it the text must be the unchanged beginning, which the next line checks.
        QVERIFY(shown.size() <= JXCommentText::kMaxShownChars + 1);
        QVERIFY(text.startsWith(shown.chopped(1)));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(view->bodyRect(0).height() < 2000);
        // The grab paints the row, so drawing has to cope with the cut text too and not just the
        // measuring.
        view.window->grab();

        // Made on its own, without a list, so width and height are set by hand before it is
        // painted.
        JXCommentReplyPanel panel(installedSeams());
        const std::shared_ptr<JXCommentObject> record = view->model()->comment(0);
        auto list = std::make_shared<JXSubCommentList>();
        list->append(commentRecord(
            QJsonObject { { "id", "h2" }, { "comment", text }, { "user_name", name } }));
        record->setListSubComment(list);
        panel.setComment(record);
        panel.resize(375, panel.heightAt(375));
        panel.grab();
        QCOMPARE(panel.shownReplies(), 1);
        QVERIFY(panel.replyList()->partText(0, ReplyPart::Text).size()
                <= JXCommentText::kMaxShownChars + 1);
        QVERIFY(panel.replyList()->partText(0, ReplyPart::Name).size() <= 1000);
        QVERIFY(panel.replyList()->rowRect(0).height() < 2000);
    }

    void likeNeedsLogin()
    {
        logIn(false);
        auto row = listOf(QJsonObject { { "id", "c1-1" }, { "comment", "x" } });
        // Two clicks, two alerts in this order: the first is about liking and the last about
        // posting.
        clickPart(row.get(), 0, Part::Like);
        clickPart(row.get(), 0, Part::Replies);
        QCOMPARE(m_navigator.alerts().size(), 2);
        QCOMPARE(m_navigator.alerts().first().message,
                 JXLocalizedString("Please login to like this comment"));
        QCOMPARE(m_navigator.alerts().last().message,
                 JXLocalizedString("Please login to post comment"));
        // A refused click leaves no trace: no like shown, the thread not marked as open and no
        // panel made.
        QVERIFY(!row->isLikeShown(0));
        QVERIFY(!row->model()->comment(0)->isExpanding());
        QVERIFY(!row->replyPanel(0));
    }

    void replyCount_data()
    {
        QTest::addColumn<int>("totalReply");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("shown");
        // The first loaded item belongs to the reply field, so 4 items are 3 replies, more than
        // the 2 the service counted, and 3 is shown. With the field alone there are 0 loaded
        // replies and the service's 5 stands. The larger number is shown.
        QTest::newRow("2 replied, 4 items loaded") << 2 << 4 << 3;
        QTest::newRow("5 replied, the field alone") << 5 << 1 << 5;
        QTest::newRow("none, not loaded") << 0 << 0 << 0;
        QTest::newRow("1 replied, 2 items") << 1 << 2 << 1;
    }

    void replyCount()
    {
        QFETCH(int, totalReply);
        QFETCH(int, items);
        QFETCH(int, shown);
        auto record = commentRecord(QJsonObject { { "id", "c9" }, { "total_reply", totalReply } });
        if (items > 0) {
            JXSubCommentList list { QJsonObject { { "title", "Reply Comment" } } };
            // Starts at 1 because the item for the reply field is already in the list.
            for (int i = 1; i < items; ++i)
                list.append(commentRecord(QJsonObject { { "id", QString::number(i) } }));
            record->setListSubComment(std::make_shared<JXSubCommentList>(list));
        }
        QCOMPARE(JXDetailCommendCell::replyCount(*record), shown);
    }

    // Opening fetches the replies and the section shows them; a posted reply
    // (trimmed) makes the comment fetch again and the new reply shows.
    void replyThread()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_pagingFilm);
        QTRY_COMPARE(host->loads, 1);
        const QString id = JsonValue::textForm(m_threadComment.value("id"));
        const int replies = m_threadComment.value("total_reply").toInt();
        JXCommentListView *view = host->section->listView();
        // The comment may lie on a later page, so pages are loaded until it is listed or none is
        // left.
        while (view->model()->rowOf(id) < 0 && !host->section->noloadmorecomment()) {
            const int loads = host->loads;
            QTRY_VERIFY(draggedToNextPage(host, loads));
        }
        const int row = view->model()->rowOf(id);
        QVERIFY(row >= 0);
        QCOMPARE(view->partText(row, Part::Replies),
                 QStringLiteral("%1 %2").arg(replies).arg(JXLocalizedString("Replied")));
        QVERIFY(!view->replyPanel(row));
        const int closedHeight = view->rowRect(row).height();
        // Invalid when the comment is the last row; the check of the following row is then left
        // out.
        const QRect nextRow = view->rowRect(row + 1);
        clickPart(view, row, Part::Replies);
        // The id of the opened comment is remembered in the user defaults, at the click and before
        // the replies arrive.
        QCOMPARE(UserDefaults::string(JXDetailCommendCell::kExpandedKey), id);
        QTRY_VERIFY(view->replyPanel(row));
        JXCommentReplyPanel *panel = view->replyPanel(row);
        JXReplyListView *list = panel->replyList();
        QTRY_COMPARE(panel->shownReplies(), replies);
        QVERIFY(panel->isVisible());
        QCOMPARE(formOf(m_demo, "/comment/get_detail", "commentId"), id);
        // The open list lies under its comment and pushes the rows after it down.
        QCOMPARE(panel->geometry().top(), view->bodyRect(row).bottom() + 1);
        // A lower bound: the reply field and at least 20 pixels for each reply.
        QVERIFY(panel->height() >= ReplyCommentCell::kHeight + replies * 20);
        QVERIFY(view->rowRect(row).height() >= closedHeight + panel->height());
        // Reply rectangles are relative to the reply list, so the list's position is added before
        // they are compared with the panel.
        for (int reply = 0; reply < replies; ++reply)
            QVERIFY(panel->rect().contains(list->rowRect(reply).translated(list->pos())));
        if (nextRow.isValid())
            QCOMPARE(view->rowRect(row + 1).top(), view->rowRect(row).bottom() + 1);

        ReplyCommentCell *input = panel->replyInput();
        // Two characters after trimming are below the minimum of three. The field keeps the spaces
        // as they were typed.
        QTest::keyClicks(input->textComment(), "  ok  ");
        QTest::keyClick(input->textComment(), Qt::Key_Return);
        QCOMPARE(m_navigator.alerts().size(), 1); // too short: an alert, the text stays
        QCOMPARE(input->textComment()->text(), QStringLiteral("  ok  "));
        // The alert just seen must not be mixed up with one from the post that follows.
        m_navigator.clear();
        input->textComment()->setText(QStringLiteral("  Đúng vậy  "));
        QTest::mouseClick(input->buttonPost(), Qt::LeftButton);
        // The posted reply appears through a new fetch of the thread, so its row is waited for and
        // not expected at once.
        QTRY_COMPARE(panel->shownReplies(), replies + 1);
        QCOMPARE(formOf(m_demo, "/comment/add", "replyCmtId"), id);
        QCOMPARE(formOf(m_demo, "/comment/add", "comment"), QStringLiteral("Đúng vậy"));
        QCOMPARE(list->partText(replies, ReplyPart::Text), QStringLiteral("Đúng vậy"));
        QTRY_VERIFY(panel->rect().contains(list->rowRect(replies).translated(list->pos())));
        // The field is emptied after an accepted reply, while a refused one leaves its text.
        QVERIFY(input->textComment()->text().isEmpty());
        QCOMPARE(view->partText(row, Part::Replies),
                 QStringLiteral("%1 %2").arg(replies + 1).arg(JXLocalizedString("Replied")));
        host->scroll->ensureWidgetVisible(panel);
        QVERIFY(waitForAnimations(window.get()));
        savePicture(window.get(), QStringLiteral("comments-thread-phone.png"));

        clickPart(view, row, Part::Replies);
        QVERIFY(!view->replyPanel(row));
        // Closing gives back exactly the height from before: nothing of the panel stays reserved
        // in the row.
        QCOMPARE(view->rowRect(row).height(), closedHeight);
    }

    // Texts as written unless absent or null; an id sent as a number still likes.
    void textsAndNumericIds()
    {
        auto window = makeDeviceWindow({ 375, 667 });
        CommentsHost *host = openHost(window.get(), m_pagingFilm);
        QTRY_COMPARE(host->loads, 1);
        // Loads the pages to the last one, because the wanted comments may be on any of them.
        while (!host->section->noloadmorecomment()) {
            const int loads = host->loads;
            QTRY_VERIFY(draggedToNextPage(host, loads));
        }
        // For film 1001 this is 901001, the comment whose id the service sends as a number.
        const QString numeric = QString::number(900000 + m_pagingFilm.toInt());
        JXCommentListView *view = host->section->listView();
        const int row = view->model()->rowOf(numeric);
        QVERIFY(row >= 0);
        QVERIFY(!view->partRect(row, Part::Like).isEmpty());
        bool annulled = false;
        // A text that merely contains the letters "null" has to be shown as written and not be
        // replaced as if it were absent.
        for (int candidate = 0; candidate < view->count(); ++candidate)
            annulled = annulled || view->partText(candidate, Part::Text).contains("annulled");
        QVERIFY(annulled);
        view->pressLikeComment(row);
        QTRY_COMPARE(countOf(m_demo, "/comment/like"), 1);
        QCOMPARE(formOf(m_demo, "/comment/like", "commentId"), numeric);
        QTRY_COMPARE(view->model()->comment(row)->getisLike(), QStringLiteral("1"));

        // A JSON null counts as no text and shows the placeholder.
        auto absent = listOf(QJsonObject { { "id", "a" }, { "comment", QJsonValue::Null } });
        QCOMPARE(absent->partText(0, Part::Text), JXLocalizedString(JXCommentText::kPlaceholder));
        // Markup is shown literally, and the model's display text must be the same as the painted
        // one. The assignment also destroys the window of the list before.
        absent = listOf(QJsonObject { { "id", "b" }, { "comment", "<b>null</b>" } });
        QCOMPARE(absent->partText(0, Part::Text), QStringLiteral("<b>null</b>"));
        QCOMPARE(absent->model()->data(absent->model()->index(0)).toString(),
                 QStringLiteral("<b>null</b>"));
    }

    // A film without comments: the list's area on the rate screen and under the
    // comment bar is the background, not the page or the panel's old pixels.
    void emptyListIsPainted_data()
    {
        QTest::addColumn<bool>("rateScreen");
        QTest::addColumn<bool>("tablet");
        QTest::newRow("rate screen, phone") << true << false;
        QTest::newRow("rate screen, tablet") << true << true;
        QTest::newRow("comment bar, phone") << false << false;
    }
    void emptyListIsPainted()
    {
        QFETCH(bool, rateScreen);
        QFETCH(bool, tablet);
        auto window = makeDeviceWindow(tablet ? QSize(768, 1024) : QSize(375, 667), tablet);
        CommentsHost *host = openHost(window.get(), m_emptyFilm);
        QTRY_COMPARE(host->loads, 1);
        QVERIFY(host->section->listComment().isEmpty());
        CommentController *list = nullptr;
        if (rateScreen) {
            host->section->rateCell()->didRateStar(4);
            QTRY_VERIFY(window->findChild<JXCommendViewController *>());
            // The rate screen and the bar have the same kind of list inside, so one check serves
            // both.
            list = window->findChild<JXCommendViewController *>()->commentController();
        } else {
            QTest::mouseClick(host->section->header()->buttonComment(), Qt::LeftButton);
            m_clock.advance(JXCommentsSection::kBarDelayMs);
            QTRY_VERIFY(host->section->commentCustomView());
            list = host->section->commentCustomView()->controller();
        }
        QVERIFY(waitForAnimations(window.get()));
        // The area must be shown and more than 40 high, or the pixel check would pass with nothing
        // to look at.
        QVERIFY(list && list->isVisible());
        QVERIFY(list->height() > 40);
        const QImage shot = window->grab().toImage();
        const QRect area(list->mapTo(window.get(), QPoint(0, 0)), list->size());
        const QRgb background = JXColor::backgroundColor().rgb();
        int wrong = 0;
        // Looks at each third pixel in both directions, which is dense enough for leftovers the
        // size of a line of text.
        for (int y = area.top(); y <= area.bottom(); y += 3) {
            for (int x = area.left(); x <= area.right(); x += 3)
                wrong += shot.pixel(x, y) != background;
        }
        if (wrong)
            savePicture(window.get(), QStringLiteral("empty-list-unpainted.png"));
        QCOMPARE(wrong, 0);
    }

    // On the tablet the rate screen paints all of its area, in the film's popover and
    // over a film page shown outside one: nothing of the page under it shows through.
    // Its list has the app's thin scroll indicator.
    void rateScreenCoversThePage_data()
    {
        QTest::addColumn<bool>("inPopover");
        QTest::newRow("in the popover") << true;
        QTest::newRow("over the page") << false;
    }
    void rateScreenCoversThePage()
    {
        QFETCH(bool, inPopover);
        auto window = makeDeviceWindow({ 768, 1024 }, true);
        QPalette loud;
        loud.setColor(QPalette::Window, QColor(0, 255, 0)); // the page under, a loud colour
        JXCustomPopoverViewController &popover = JXCustomPopoverViewController::sharedInstance();
        // The popover is a shared instance and would stay open for the next test. The guard also
        // runs when a check fails, and delivers the deferred deletions while the window still
        // exists.
        const auto closePopover = qScopeGuard([&popover] {
            popover.removePopNavigationAndBackground();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        if (inPopover) {
            auto *page = new BaseViewController;
            page->setAutoFillBackground(true);
            page->setPalette(loud);
            popover.createPopViewControllerCenterWithViewController(page, QSize(600, 600));
            QTRY_VERIFY(popover.popNavigationController());
        }
        CommentsHost *host = openHost(window.get(), m_emptyFilm);
        if (inPopover) {
            // The host is created after the popover and would cover it, so it is put underneath.
            host->lower();
        } else {
            // Each of these layers paints a background of its own, so all three are coloured;
            // otherwise the page would hide the colour that is looked for.
            for (QWidget *part : { static_cast<QWidget *>(host), host->scroll->viewport(),
                                   host->scroll->widget() }) {
                part->setAutoFillBackground(true);
                part->setPalette(loud);
            }
        }
        QTRY_COMPARE(host->loads, 1);
        host->section->rateCell()->didRateStar(4);
        QPointer<JXCommendViewController> screen
            = host->section->rateCell()->commendViewController();
        QVERIFY(screen);
        // On a device with the popover open, the screen is placed inside the popover and not over
        // the whole page.
        if (inPopover)
            QTRY_VERIFY(screen->parentWidget() == popover.popNavigationController());
        QVERIFY(waitForAnimations(window.get()));
        QVERIFY(screen->isVisible() && screen->width() > 300);
        const QImage shot = window->grab().toImage();
        const QRect area(screen->mapTo(window.get(), QPoint(0, 0)), screen->size());
        int through = 0;
        for (int y = area.top(); y <= area.bottom(); y += 2) {
            for (int x = area.left(); x <= area.right(); x += 2) {
                const QColor pixel = shot.pixelColor(x, y);
                // A pixel counts as showing through when green leads red and blue by more than 20,
                // which also finds the page's colour under a half transparent veil.
                through += pixel.green() > pixel.red() + 20 && pixel.green() > pixel.blue() + 20;
            }
        }
        if (through)
            savePicture(window.get(), QStringLiteral("rate-screen-through.png"));
        QCOMPARE(through, 0);
        if (!inPopover) {
            // Beside its centred column the screen shows its own colour, not a veil over
            // what lies under it.
            for (int y = area.top() + 10; y < area.bottom(); y += 50) {
                // Four pixels in from the edge is beside the column; the points lie 50 apart over
                // the height.
                const QColor side = shot.pixelColor(area.left() + 4, y);
                QVERIFY2(side == JXColor::backgroundColor(),
                         qPrintable(QStringLiteral("%1 at y %2").arg(side.name()).arg(y)));
            }
        }
        if (inPopover) {
            // The card shows its edge over the dimmed page: grey at its side, its own
            // colour just inside.
            const QPoint side(area.left(), area.center().y());
            const QColor edge = shot.pixelColor(side);
            const QColor inside = shot.pixelColor(side + QPoint(4, 0));
            // Compared as grey values, so the edge has to be clearly lighter than the card and not
            // merely different.
            QVERIFY2(
                qGray(edge.rgb()) > qGray(inside.rgb()) + 40,
                qPrintable(QStringLiteral("edge %1, inside %2").arg(edge.name(), inside.name())));
        }

        QScrollBar *bar = screen->commentController()->verticalScrollBar();
        // The style sets the width when the bar is polished; before that the size hint could be
        // that of the default style.
        bar->ensurePolished();
        QVERIFY2(bar->sizeHint().width() <= 8,
                 qPrintable(QString::number(bar->sizeHint().width())));
        savePicture(
            window.get(),
            QStringLiteral("rate-screen-%1-tablet.png").arg(inPopover ? "popover" : "page"));
    }

    // A long name on the rate screen ends with an ellipsis inside the panel, in both
    // languages at the smallest phone; the whole line stays its accessible name.
    void rateScreenCutsALongName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("vi") << "vi";
        QTest::newRow("en") << "en";
    }
    void rateScreenCutsALongName()
    {
        QFETCH(QString, language);
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        const QString name = QStringLiteral("Nguyễn Hoàng Phương Thảo Trần Thị Minh Châu Lê");
        JXUserObject::sharedInstance().setUserIsLoginWithDict(
            QJsonObject { { "access_token", "tok-demo-101" },
                          { "userId", "101" },
                          { "username", "demo" },
                          { "fullname", name } });
        // The shared user would keep the long name; the guard restores the usual login even when a
        // check fails.
        const auto restore = qScopeGuard([] { logIn(true); });
        // The narrowest of the sizes used here, so the line is sure not to fit.
        auto window = makeDeviceWindow({ 320, 480 });
        CommentsHost *host = openHost(window.get(), m_emptyFilm);
        QTRY_COMPARE(host->loads, 1);
        host->section->rateCell()->didRateStar(3);
        QPointer<JXCommendViewController> screen
            = host->section->rateCell()->commendViewController();
        QVERIFY(screen);
        QVERIFY(waitForAnimations(window.get()));
        const QString full = JXLocalizedString("Comment by %@").replace("%@", name);
        QLabel *label = screen->nameUser();
        QCOMPARE(screen->byline(), full);
        QCOMPARE(label->accessibleName(), full);
        QVERIFY(label->width() > 100);
        // The label's rectangle is mapped to the screen, as its own coordinates begin at 0.
        QVERIFY(screen->rect().contains(QRect(label->mapTo(screen, QPoint(0, 0)), label->size())));
        QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
        // The part of the translated pattern before the placeholder must survive: the cut falls in
        // the name and not in the words before it.
        QVERIFY(label->text().startsWith(JXLocalizedString("Comment by %@").section("%@", 0, 0)));
        // The shortened text has to fit by its measured width; an ellipsis alone would not prove
        // that.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        savePicture(window.get(), QStringLiteral("rate-screen-long-name-%1.png").arg(language));
    }

    // The Facebook choice on the rate screen reads as a check box: a drawn box that a
    // click ticks and a second click clears.
    void rateScreenFacebookIsACheckBox()
    {
        auto window = makeDeviceWindow({ 320, 480 });
        CommentsHost *host = openHost(window.get(), m_emptyFilm);
        QTRY_COMPARE(host->loads, 1);
        host->section->rateCell()->didRateStar(5);
        QPointer<JXCommendViewController> screen
            = host->section->rateCell()->commendViewController();
        QVERIFY(screen);
        QVERIFY(waitForAnimations(window.get()));
        QPushButton *facebook = screen->buttonCheckFacebook();
        QVERIFY(facebook->isVisible() && !facebook->isChecked());
        // Asks the icon for its default state, so a difference means that the button was given
        // another icon when it was ticked.
        const auto mark
            = [facebook] { return facebook->icon().pixmap(facebook->iconSize()).toImage(); };
        const QImage empty = mark();
        QVERIFY(!empty.isNull());
        QTest::mouseClick(facebook, Qt::LeftButton);
        QVERIFY(facebook->isChecked());
        const QImage ticked = mark();
        QVERIFY(!ticked.isNull() && ticked != empty);
        QTest::mouseClick(facebook, Qt::LeftButton);
        QVERIFY(!facebook->isChecked());
        // The second click must bring back the very same picture and not just a third look.
        QCOMPARE(mark(), empty);
    }

    // Saves pictures for a person to look at; nothing compares them.
    void savePicturesToLookAt()
    {
        // The list at both phone sizes and on the tablet, in both languages, a reply
        // list open and the keyboard on the row in sight.
        const QList<QSize> sizes { { 320, 480 }, { 375, 667 }, { 768, 1024 } };
        for (const QSize &size : sizes) {
            for (const char *language : { "en", "vi" }) {
                LocalizationSystem::sharedLocalSystem().setLanguage(language);
                const bool tablet = size.width() > 700;
                auto window = makeDeviceWindow(size, tablet);
                CommentsHost *host = openHost(window.get(), m_pagingFilm);
                QTRY_COMPARE(host->loads, 1);
                JXCommentListView *view = host->section->listView();
                int open = 0;
                // Looks for the first comment whose count does not begin with 0, that is, one with
                // replies to open.
                while (open < view->count() && view->partText(open, Part::Replies).startsWith('0'))
                    ++open;
                QVERIFY(open < view->count());
                clickPart(view, open, Part::Replies);
                QTRY_VERIFY(view->replyPanel(open) && view->replyPanel(open)->shownReplies() > 0);
                // Puts the opened comment 120 pixels below the top, so that a part of the row
                // before it is in the picture too.
                host->scroll->verticalScrollBar()->setValue(
                    view->mapTo(host->scroll->widget(), view->rowRect(open).topLeft()).y() - 120);
                view->setFocus(Qt::TabFocusReason);
                QVERIFY(waitForAnimations(window.get()));
                savePicture(window.get(),
                            QStringLiteral("comments-list-%1x%2-%3.png")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(QLatin1String(language)));
            }
        }
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        {
            auto window = makeDeviceWindow({ 375, 667 });
            CommentsHost *host = openHost(window.get(), m_shortFilm);
            QTRY_COMPARE(host->loads, 1);
            QTest::mouseClick(host->section->header()->buttonComment(), Qt::LeftButton);
            m_clock.advance(JXCommentsSection::kBarDelayMs);
            QLineEdit *field = host->section->commentCustomView()->commentTextField();
            field->setText(QStringLiteral("Hay quá"));
            // setText does not emit textEdited, and without the signal the picture would show the
            // post button as for an empty field.
            Q_EMIT field->textEdited(field->text());
            QVERIFY(waitForAnimations(window.get()));
            savePicture(window.get(), QStringLiteral("comment-bar-phone.png"));
        }
        // A paste past the limit: the bar full, and what it says about it.
        for (const QSize &size : sizes) {
            for (const char *language : { "en", "vi" }) {
                LocalizationSystem::sharedLocalSystem().setLanguage(language);
                auto window = makeDeviceWindow(size, size.width() > 700);
                CommentsHost *host = openHost(window.get(), m_shortFilm);
                QTRY_COMPARE(host->loads, 1);
                QTest::mouseClick(host->section->header()->buttonComment(), Qt::LeftButton);
                m_clock.advance(JXCommentsSection::kBarDelayMs);
                QLineEdit *field = host->section->commentCustomView()->commentTextField();
                // 2000 repeats of 9 one-byte characters are 18,000 bytes, more than twice the
                // limit, so the bar is full and its message shows.
                QGuiApplication::clipboard()->setText(QStringLiteral("Phim hay ").repeated(2000));
                field->paste();
                QVERIFY(waitForAnimations(window.get()));
                savePicture(window.get(),
                            QStringLiteral("comment-bar-full-%1x%2-%3.png")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(QLatin1String(language)));
            }
        }
        // Clipboard and language outlive this block, and the pictures of the rate screen below are
        // taken in Vietnamese.
        QGuiApplication::clipboard()->clear();
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
        // The rate screen looks different on the two devices, so each gets a picture.
        for (const bool tablet : { false, true }) {
            auto window = makeDeviceWindow(tablet ? QSize(768, 1024) : QSize(375, 667), tablet);
            CommentsHost *host = openHost(window.get(), m_shortFilm);
            QTRY_COMPARE(host->loads, 1);
            host->section->rateCell()->didRateStar(4);
            QVERIFY(waitForAnimations(window.get()));
            savePicture(window.get(),
                        tablet ? QStringLiteral("rate-screen-tablet.png")
                               : QStringLiteral("rate-screen-phone.png"));
        }
    }
};

QTEST_MAIN(TestComments)
#include "tst_comments.moc"
