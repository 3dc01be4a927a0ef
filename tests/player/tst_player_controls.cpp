// The player's controls on offscreen widgets with a clock advanced by hand: the
// overlay (showing, auto-hide, taps, drags for volume and seeking, intro) and
// the three pickers.
#include "support/ManualClock.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/player/JXPlayerListView.h"
#include "gui/player/JXPlayerQualityView.h"
#include "gui/player/JXPlayerToolBarDelegate.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/VideoSurface.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/style/JXColor.h"
#include "support/FakeMoviePlayer.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Writes down each call as a short text in the order it arrives, so a test can compare both the
// order and the arguments with one list. The signals the view sends itself are watched separately
// with QSignalSpy.
struct RecordingDelegate : JXPlayerToolBarDelegate
{
    // One delegate serves the whole test object, so init() empties this list for each test. A test
    // that wants to compare only its later calls has to clear it again itself.
    QStringList calls;
    void didPressSlider(QWidget *toolbar) override
    {
        // A null toolbar gets its own text, because seekPan() expects exactly that: a committed
        // drag reports the press with no widget, and the two cases must not look alike.
        calls << (toolbar ? QStringLiteral("slider") : QStringLiteral("slider nil"));
    }
    void sliderDidChangeWithValue(QWidget *, double value) override
    {
        // Three fixed decimals make the text comparable with the strings in seekPan_data(): 0.6
        // becomes "value 0.600" and 0.5167 becomes "value 0.517".
        calls << QStringLiteral("value %1").arg(value, 0, 'f', 3);
    }
    void didPressPlayMid(QWidget *) override { calls << QStringLiteral("play mid"); }
    void didPressListFilm(QWidget *) override { calls << QStringLiteral("list"); }
    void didPressCommentMid(QWidget *) override { calls << QStringLiteral("comment"); }
};

// Collects the texts of the toasts found below any top-level widget, so the caller needn't know
// which window a toast was put on. findChildren() searches descendants only, so a toast that was
// itself a window would not be listed.
QStringList toastTexts()
{
    QStringList texts;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *top : windows) {
        const auto toasts = top->findChildren<JXPopUpInfo *>();
        for (JXPopUpInfo *toast : toasts)
            texts << toast->labelInfo()->text();
    }
    return texts;
}

using Pan = JXPlayerToolBarView::PanState;
using Kind = JXPlayerToolBarView::PanKind;

// A series of that many seasons of three episodes.
std::shared_ptr<DetailFilmObject> series(int count, int perSeason = 3)
{
    // Builds the JSON the film object is parsed from rather than filling the object directly, so
    // the tests run through the real parsing and season list.
    QJsonArray seasons;
    for (int season = 0; season < count; ++season) {
        QJsonArray episodes;
        // The id is 5000000 + season * 10 + e, so the second episode of the third season gets
        // 5000021. The ids stay unique with up to ten episodes a season, or with one season of any
        // length; several longer seasons would share ids.
        for (int e = 0; e < perSeason; ++e)
            episodes.append(QJsonObject { { "id", 5000000 + season * 10 + e },
                                          { "name", QStringLiteral("Tập %1").arg(e + 1) },
                                          { "order", e + 1 } });
        seasons.append(QJsonObject { { "id", 50000 + season },
                                     { "name", QStringLiteral("Phần %1").arg(season + 1) },
                                     { "contents", episodes } });
    }
    const QJsonObject data {
        { "id", 5000 }, { "name", "Long Show" }, { "type", "series" }, { "episodes", seasons }
    };
    auto film = std::make_shared<DetailFilmObject>(QJsonValue(QJsonObject { { "data", data } }));
    // The season list is made here, before the film is handed out, as episodeList() reads
    // listFilm() straight away. No recent film is passed.
    film->createListFilmWithRecent(nullptr, {});
    return film;
}

// The part of the widget its scroll area shows, in the widget's coordinates.
QRect shownPart(QWidget *widget, QAbstractScrollArea *area)
{
    // The widget must lie inside the area's viewport, as mapTo() needs an ancestor. With a button
    // 80 wide at x = -30 in a viewport 200 wide, the viewport moves to x = 30 in the button's
    // coordinates, and the part shown starts at 30 and is 50 wide. A widget scrolled right out
    // gives an empty rectangle.
    const QPoint origin = widget->mapTo(area->viewport(), QPoint(0, 0));
    return widget->rect().intersected(area->viewport()->rect().translated(-origin));
}

// A turn of the mouse wheel (down) over the widget.
void wheelOver(QWidget *widget)
{
    // An angle of -120 is one notch of an ordinary wheel towards the user. sendEvent() returns
    // after the event is handled, so a caller can read the scroll position on its next line.
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

// Each test gets a new host, view and player from init(), while the clock, the delegate and the
// settings live as long as the test object. Whatever a test changes in those, or in the language
// or reachability shared by the whole program, has to be put back by the test or set again in
// init().
class TestPlayerControls : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Time for the controls moves only when a test calls advance(), which lets a test stop one
    // millisecond before a timeout. Waits with QTRY macros or for an exposed window still take
    // real time.
    ManualClock m_clock;
    StubShell m_shell;
    // Parent of the view and of the lists and pickers the tests build. Those built on the stack or
    // held by a unique_ptr must be gone before it is, or they would be deleted twice; they are,
    // because cleanup() runs after the test function has returned.
    std::unique_ptr<QWidget> m_host;
    JXPlayerToolBarView *m_view = nullptr;
    FakeMoviePlayer *m_player = nullptr;
    RecordingDelegate m_delegate;

    // The list of a series of that many seasons over the host at that size, one open.
    std::unique_ptr<JXPlayerListView> listOver(QSize size, int seasons, int open, int perSeason = 3)
    {
        // The host is resized first because the list takes its rectangle from it. The caller owns
        // the list and has to let it go before the host is deleted, which a local variable in a
        // test does.
        m_host->resize(size);
        auto list = std::make_unique<JXPlayerListView>(installedSeams(), m_host.get());
        list->setGeometry(m_host->rect());
        list->createWithFilmObject(series(seasons, perSeason), open);
        list->show();
        return list;
    }

    // The controls hidden and the film ready: where drags count.
    void hideControls()
    {
        // The film has to be ready before a gesture is tried: tapTogglesOnceReady() shows that a
        // tap does nothing otherwise.
        m_view->readyForPlay(true);
        m_view->showAllControl(false);
        QVERIFY(!m_view->isShowing());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        prepareWidgetTest(m_home.path(), &m_clock);
        // The list press in showAndAutoHide() depends on the phone kind, so it is fixed once for
        // all the tests.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    }

    // The shared clock points at m_clock, a member of this object, so it is taken away before the
    // object is destroyed.
    void cleanupTestCase() { Clock::setShared(nullptr); }

    void init()
    {
        // Set again for each test, because dragsNeedThePictureAndTheSetting() leaves it false. It
        // comes before setupViewWithFilmType(), the same order that test uses when it changes the
        // setting.
        UserDefaults::setValue(QStringLiteral("is_play_enable_gesture_new"), true);
        m_host = std::make_unique<QWidget>();
        m_host->resize(600, 320);
        m_view = new JXPlayerToolBarView(m_host.get());
        m_view->setGeometry(m_host->rect());
        m_player = new FakeMoviePlayer(m_host.get());
        m_view->setMoviePlayer(m_player);
        m_view->setDelegate(&m_delegate);
        m_view->setupViewWithFilmType(0);
        // The delegate outlives the views, so entries from the test before, or from this setup,
        // are dropped here.
        m_delegate.calls.clear();
        // isVisible() is true only when all the parents are shown too, so without this the
        // visibility checks on the bars and buttons would fail whatever the view does.
        m_host->show();
    }

    void cleanup()
    {
        // Deleting the host deletes the view with it, so the pointer is cleared to keep it from
        // dangling between tests.
        m_host.reset();
        m_view = nullptr;
    }

    void showAndAutoHide()
    {
        m_view->showAllControl(true);
        QVERIFY(m_view->isShowing() && m_view->bottomBar()->isVisible());
        // Stopping one millisecond short and then adding the last one pins the timeout from both
        // sides: hiding too early fails the first check, hiding too late the second.
        m_clock.advance(JXPlayerToolBarView::kAutoHideMs - 1);
        QVERIFY(m_view->isShowing());
        m_clock.advance(1);
        QVERIFY(!m_view->isShowing());
        QVERIFY(!m_view->topBar()->isVisible() && !m_view->playMidButton()->isVisible());

        // A press of the middle play button restarts the 3 s.
        m_view->showAllControl(true);
        // The press comes at 2000 ms. At 4000 ms the controls would be gone if the count still ran
        // from showing them; counted from the press they go at 5000 ms, which the final 1000 ms
        // reaches.
        m_clock.advance(2000);
        QTest::mouseClick(m_view->playMidButton(), Qt::LeftButton);
        QCOMPARE(m_delegate.calls, QStringList { "play mid" });
        m_clock.advance(2000);
        QVERIFY(m_view->isShowing());
        m_clock.advance(1000);
        QVERIFY(!m_view->isShowing());

        // So does a key on a focused control (Tab on to the next one).
        m_view->showAllControl(true);
        // The button takes the focus first, so that Tab is pressed on a focused control. The same
        // steps of 2000, 2000 and 1000 ms then prove that the key restarted the count.
        m_view->playMidButton()->setFocus(Qt::TabFocusReason);
        m_clock.advance(2000);
        QTest::keyClick(m_view->playMidButton(), Qt::Key_Tab);
        m_clock.advance(2000);
        QVERIFY(m_view->isShowing());
        m_clock.advance(1000);
        QVERIFY(!m_view->isShowing());

        // A single film has no list and no next button; a series has both.
        m_view->updateViewWithFilmType(0);
        // The list button is enabled even for the single film, so that its absence is due to the
        // kind of film and not to its being switched off.
        m_view->enableButtonChooseListFilm(true);
        m_view->showAllControl(true);
        QVERIFY(!m_view->listButton()->isVisible() && !m_view->nextButton()->isVisible());

        // On a phone the list press hides the controls at once and no timer runs.
        m_view->updateViewWithFilmType(1);
        m_view->enableButtonChooseListFilm(true);
        m_view->showAllControl(true);
        QSignalSpy list(m_view, &JXPlayerToolBarView::listPressed);
        QVERIFY(m_view->nextButton()->isVisible());
        QTest::mouseClick(m_view->listButton(), Qt::LeftButton);
        // The clock isn't moved between the click and this check, so it is the press that hides
        // the controls and not the timer.
        QVERIFY(!m_view->isShowing());

        QCOMPARE(list.size(), 1);
        // The press goes out both as a signal and through the delegate. The log still holds "play
        // mid" from the earlier click, hence contains() rather than a comparison of the whole
        // list.
        QVERIFY(m_delegate.calls.contains("list"));
    }

    // The time strip (both times and the slider between them) runs from the play
    // button, or the next button of a series, to the quality button, else the
    // subtitle button, else the full-screen button.
    void stripWidth_data()
    {
        // 0 is a single film, whose strip starts after the play button; any other value is taken
        // as a series, whose strip starts after the next button.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("subtitles");
        QTest::addColumn<bool>("quality");
        QTest::newRow("single film, both buttons") << 0 << true << true;
        QTest::newRow("series, both buttons") << 1 << true << true;
        QTest::newRow("quality hidden: to the subtitle button") << 0 << true << false;
        QTest::newRow("subtitles hidden: to the quality button") << 0 << false << true;
        QTest::newRow("both hidden: to the full-screen button") << 0 << false << false;
        QTest::newRow("series, both hidden") << 1 << false << false;
    }

    void stripWidth()
    {
        QFETCH(int, kind);
        QFETCH(bool, subtitles);
        QFETCH(bool, quality);
        m_view->updateViewWithFilmType(kind);
        m_view->enableChooseSubtitle(subtitles);
        m_view->enableChooseHQ(quality);
        m_view->showAllControl(true);
        QWidget *bar = m_view->bottomBar();
        // The buttons were just shown or hidden, and Qt would lay the bar out again only when a
        // later event is handled. Doing it now makes the geometries read below the final ones.
        bar->layout()->activate();

        const QRect start = (kind ? m_view->nextButton() : m_view->playButton())->geometry();
        // Quality is asked first, so with both buttons shown the strip has to end at the quality
        // button. The subtitle button counts only when quality is hidden.
        const int end = quality ? m_view->qualityButton()->geometry().left()
            : subtitles         ? m_view->subtitleButton()->geometry().left()
                                : m_view->fullScreenButton()->geometry().left();
        const QRect current = m_view->currentTimeLabel()->geometry();
        const QRect slider = m_view->timeSlider()->geometry();
        const QRect total = m_view->totalTimeLabel()->geometry();
        // QRect::right() is left + width - 1, so widgets that touch differ by 1. A button at x =
        // 10 that is 40 wide ends at 49: a neighbour at 50 passes, one at 49 overlaps and fails,
        // and one beyond 61 leaves too wide a gap.
        const auto near = [](int from, int to) { return to > from && to - from <= 12; };
        QVERIFY2(near(start.right(), current.left()), qPrintable(QString::number(current.left())));
        QVERIFY(near(current.right(), slider.left()));
        QVERIFY(near(slider.right(), total.left()));
        QVERIFY2(near(total.right(), end), qPrintable(QString::number(total.right())));
        // Nothing of the strip hides under a button.
        QVERIFY(current.width() >= m_view->currentTimeLabel()->sizeHint().width());
        // The gaps alone could be right with a label squeezed so far that its time is cut, so the
        // widths are checked against the size hints as well.
        QVERIFY(total.width() >= m_view->totalTimeLabel()->sizeHint().width());
    }

    // Offline, the comment button says so and reports nothing; online it reports.
    void commentPressOffline()
    {
        // The fake replaces the shared object before the button is pressed, as the press is what
        // is expected to look at the network state.
        Reachability::setShared(std::make_unique<FakeReachability>(Reachability::NotReachable));
        QApplication::setActiveWindow(m_host.get());
        m_view->showAllControl(true);
        QTest::mouseClick(m_view->commentButton(), Qt::LeftButton);
        const QString offline
            = JXLocalizedString(QStringLiteral("No internet access. Please check your network"));
        // The toast is awaited in real time with the event loop running; the manual clock isn't
        // moved here.
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(offline), 10000);
        QVERIFY(m_delegate.calls.isEmpty());

        // The cast holds because this test itself installed a FakeReachability above. The state of
        // that same object is changed, so no new one needs installing.
        static_cast<FakeReachability &>(Reachability::shared())
            .setStatus(Reachability::ReachableViaWWAN);
        QTest::mouseClick(m_view->commentButton(), Qt::LeftButton);
        QCOMPARE(m_delegate.calls, QStringList { "comment" });
        // The object is shared by the whole program, so the fake is removed before the next test
        // starts.
        Reachability::setShared(nullptr);
    }

    // The tip of a play button the mouse rests on follows the state: Qt leaves a
    // shown tip as it was shown.
    void playTipFollowsTheState_data()
    {
        QTest::addColumn<bool>("middle");
        QTest::newRow("middle") << true;
        QTest::newRow("bar") << false;
    }
    void playTipFollowsTheState()
    {
        QFETCH(bool, middle);
        m_view->showAllControl(true);
        QPushButton *button = middle ? m_view->playMidButton() : m_view->playButton();
        QVERIFY(button->isVisible());
        // Without a position the move goes to the middle of the button. The test then waits until
        // Qt has the button marked as under the mouse, since only the tip of a button being
        // hovered should be refreshed.
        QTest::mouseMove(button);
        QTRY_VERIFY(button->underMouse());
        const QPoint at = button->rect().center();
        // Sending the help event by hand opens the tip without waiting for the hover delay.
        QHelpEvent hover(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), JXLocalizedString("Play"));
        // The tip starts as "Play", so beginning with false makes each of the three steps a real
        // change: to "Pause", to "Play", and to "Pause" again.
        for (const bool paused : { false, true, false }) {
            m_view->setButtonPlayStatus(paused);
            // The tip names what a press will do, not the present state: a paused film offers
            // "Play".
            const QString tip = JXLocalizedString(paused ? "Play" : "Pause");
            QCOMPARE(button->toolTip(), tip);
            QCOMPARE(button->accessibleName(), tip);
            // This reads the tip on the screen, while the checks above read the button's own
            // properties. A button with the right property and an old tip still showing would fail
            // only here.
            QTRY_COMPARE(QToolTip::text(), tip);
        }
        // The tip belongs to the application and not to the button, so it is closed here and can't
        // be mistaken for the tip of the next row or test.
        QToolTip::hideText();
    }

    void tapTogglesOnceReady()
    {
        m_view->readyForPlay(false);
        m_view->showAllControl(false);
        // The same click is made three times, so only the state differs: refused while not ready,
        // then showing the controls, then hiding them.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(150, 160));
        QVERIFY(!m_view->isShowing()); // not ready: nothing
        m_view->readyForPlay(true);
        QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(150, 160));
        QVERIFY(m_view->isShowing());
        QTest::mouseClick(m_view, Qt::LeftButton, {}, QPoint(150, 160));
        QVERIFY(!m_view->isShowing());
    }

    void introCount()
    {
        // init() has already run the setup once for this test, and each setup counts a showing, so
        // the stored count is removed for the loop to begin at 1.
        UserDefaults::remove(QStringLiteral("show_intro_count"));
        for (int i = 1; i <= 5; ++i) {
            // The first four rounds store "1" to "4" and show the intro. The fifth leaves the
            // count at "4" and shows none, so the count stops at the number of showings allowed.
            m_view->setupViewWithFilmType(0);
            QCOMPARE(UserDefaults::string(QStringLiteral("show_intro_count")),
                     QString::number(qMin(i, 4)));
            QCOMPARE(m_view->isIntroShown(), i <= 4);
            // The intro has to be over before the next round, otherwise one left showing could not
            // be told from a new one.
            m_clock.advance(JXPlayerToolBarView::kIntroMs);
            QVERIFY(!m_view->isIntroShown());
        }
    }

    // The rows sit around the limits. With equal movement both ways, 20 and 20 is a volume drag
    // but 40 and 40 is neither kind, and the -40 shows that direction doesn't matter there. The
    // kinds are kept as int so that a failure prints plain numbers.
    void classify_data()
    {
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<int>("kind");
        QTest::newRow("20 up, 5 sideways") << QPointF(5, -20) << int(Kind::Volume);
        QTest::newRow("20 sideways, 5 up") << QPointF(20, -5) << int(Kind::Seek);
        QTest::newRow("20 and 20") << QPointF(20, 20) << int(Kind::Volume);
        QTest::newRow("40 and 40") << QPointF(-40, 40) << int(Kind::None);
        QTest::newRow("under 10 both ways") << QPointF(8, 8) << int(Kind::None);
    }

    void classify()
    {
        QFETCH(QPointF, translation);
        QFETCH(int, kind);
        QCOMPARE(int(JXPlayerToolBarView::classify(translation)), kind);
    }

    // The film stands at 0.5 and the width of 600 is worth 120 s, so the result is 0.5 + x / 600 *
    // 120 / duration, kept within 0 and 1. Only the last x counts, as it is measured from where
    // the drag began.
    void seekPan_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<QList<double>>("moves"); // x of each move, window 600 wide
        QTest::addColumn<QString>("committed"); // empty: no commit
        // 300 of 600 is half of 120 s, so 60 s; on a film of 600 s that is 0.1, and 0.5 + 0.1
        // gives 0.600. Adding up the moves 20 and 300 would give 0.607 instead.
        QTest::newRow("half the width on 600 s") << 600.0 << QList<double> { 20, 300 } << "0.600";
        // 100 of 600 is 20 s back, or 0.0333 of the film, which leaves 0.467.
        QTest::newRow("back a sixth") << 600.0 << QList<double> { -20, -100 } << "0.467";
        // 6000 would be 1200 s forward, twice the film, so the result is held at its end. The next
        // row does the same at the start.
        QTest::newRow("past the end") << 600.0 << QList<double> { 30, 6000 } << "1.000";
        QTest::newRow("before the start") << 600.0 << QList<double> { -30, -6000 } << "0.000";
        // 120 s is only 0.0167 of two hours, which gives 0.517: the width stands for the same time
        // here as on the 600 s film, not for a share of the length.
        QTest::newRow("long film, whole width is 120 s")
            << 7200.0 << QList<double> { 15, 600 } << "0.517";
        // Without a length the seconds dragged can't be turned into a position, so no seek may
        // begin at all.
        QTest::newRow("duration unknown") << 0.0 << QList<double> { 20, 300 } << QString();
    }

    // Exactly one commit per drag, 1.2 s after the last move; the controls stay
    // as they were while it is pending.
    void seekPan()
    {
        QFETCH(double, duration);
        QFETCH(QList<double>, moves);
        QFETCH(QString, committed);
        // The length given here is the one the drag is computed with, and the slider position
        // below is where it starts from.
        m_view->updateCurrentTime(QStringLiteral("0:05:00"), duration);
        m_view->updateTimeSlide(0.5);
        hideControls();
        m_view->handlePan(Pan::Began, {});
        // The 2 down keeps the movement clearly sideways, so the first move already makes it a
        // seek.
        for (double x : moves)
            m_view->handlePan(Pan::Changed, QPointF(x, 2));
        m_view->handlePan(Pan::Ended, QPointF(moves.last(), 2));
        if (committed.isEmpty()) {
            QVERIFY(!m_view->isSpanning());
            // Well past the commit delay, so a commit that was merely late would be caught too.
            m_clock.advance(5000);
            QVERIFY(m_delegate.calls.isEmpty());
            return;
        }
        QVERIFY(m_view->isSpanning());
        QVERIFY(m_view->seekReadout()->isVisible());
        m_view->handleTap(); // refused while the seek is pending
        QVERIFY(!m_view->isShowing());
        m_clock.advance(JXPlayerToolBarView::kSeekCommitMs - 1);
        QVERIFY(m_delegate.calls.isEmpty());
        m_clock.advance(1);
        // A commit is two calls in a fixed order: the press, with no toolbar, and then the value.
        // That is why the count checked after a further ten seconds is 2.
        QCOMPARE(m_delegate.calls, (QStringList { "slider nil", "value " + committed }));
        QVERIFY(!m_view->isSpanning() && !m_view->seekReadout()->isVisible());
        m_clock.advance(10000);
        QCOMPARE(m_delegate.calls.size(), 2);
    }

    void volumePan_data()
    {
        // Negative is up. The full height of 320 stands for the whole range, so -80 is 80 / 320 =
        // 0.25 louder and takes 0.5 to 0.75. The drags of 1000 would go beyond the range and are
        // held at 1 and 0.
        QTest::addColumn<double>("dy"); // window 320 high
        QTest::addColumn<float>("volume");
        QTest::newRow("up a quarter") << -80.0 << 0.75f;
        QTest::newRow("down a quarter") << 80.0 << 0.25f;
        QTest::newRow("far up: 1") << -1000.0 << 1.0f;
        QTest::newRow("far down: 0") << 1000.0 << 0.0f;
    }

    void volumePan()
    {
        QFETCH(double, dy);
        QFETCH(float, volume);
        m_player->setVolume(0.5f);
        hideControls();
        m_view->handlePan(Pan::Began, {});
        // Half the way first shows that the distance is measured from the start of the drag.
        // Adding the moves up would count 40 and then 80, and end at 0.875 instead of 0.75.
        m_view->handlePan(Pan::Changed, QPointF(2, dy / 2));
        m_view->handlePan(Pan::Changed, QPointF(40, dy)); // stays a volume drag
        QCOMPARE(m_view->panKind(), Kind::Volume);
        QVERIFY(qAbs(m_player->volume() - volume) < 0.001f);
        // No end of the drag is sent, so it is the time since the last move that closes it and
        // sets the kind back to None.
        m_clock.advance(JXPlayerToolBarView::kVolumeEndMs);
        QCOMPARE(m_view->panKind(), Kind::None);
        // The volume goes straight to the player, so the delegate must hear nothing of the drag.
        QVERIFY(m_delegate.calls.isEmpty());
    }

    // A mouse drag counts where it begins on the picture, whether the controls show
    // (as the mouse coming over the picture makes them) or not; one that begins on
    // a bar does nothing.
    void dragsNeedThePictureAndTheSetting()
    {
        m_player->setVolume(0.5f);
        m_view->updateCurrentTime(QString(), 600);
        m_view->readyForPlay(true);
        m_view->showAllControl(true);
        const QRect bar = m_view->bottomBar()->geometry();
        const QPoint onBar(bar.left() + 2, bar.center().y()); // its margin, no button
        // Makes sure that the point really lies on a child of the view. If the layout moved the
        // bar, the drag would start on the picture and the test would check something else.
        QVERIFY(m_view->childAt(onBar));
        QTest::mousePress(m_view, Qt::LeftButton, {}, onBar);
        QTest::mouseMove(m_view, onBar + QPoint(2, -100));
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, onBar + QPoint(2, -100));
        QCOMPARE(m_player->volume(), 0.5f);
        QVERIFY(m_view->isShowing());

        // The opposite check: no control lies at the start of this drag, even though the controls
        // are showing.
        QVERIFY(!m_view->childAt(QPoint(300, 200)));
        QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(m_view, QPoint(302, 150));
        QTest::mouseMove(m_view, QPoint(302, 120));
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(302, 120));
        // From y = 200 to 120 is 80 of 320, so the volume should be near 0.75; the limit of 0.7
        // leaves some room.
        QVERIFY(m_player->volume() > 0.7f);
        QVERIFY(m_view->isShowing()); // a drag is no tap
        // Lets the volume drag run out, so that the sideways drag below starts afresh and is
        // classified for itself.
        m_clock.advance(JXPlayerToolBarView::kVolumeEndMs);

        // Sideways, a seek, committed as when they are hidden.
        m_view->updateTimeSlide(0.5);
        // The clock has just moved and the setup for this part needs the controls showing, so they
        // are shown again.
        m_view->showAllControl(true);
        m_delegate.calls.clear();
        // From x = 200 to 500 is half the width, so 60 s of the 600 s set above, and the position
        // goes from 0.5 to about 0.6.
        QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(200, 220));
        QTest::mouseMove(m_view, QPoint(250, 222));
        QTest::mouseMove(m_view, QPoint(500, 222));
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(500, 222));
        QVERIFY(m_view->isSpanning());
        m_clock.advance(JXPlayerToolBarView::kSeekCommitMs);
        QCOMPARE(m_delegate.calls.size(), 2);
        QCOMPARE(m_delegate.calls.first(), QStringLiteral("slider nil"));
        QVERIFY(m_delegate.calls.last().startsWith(QLatin1String("value 0.6")));
        // Back to the middle, or the check after the next drag would already be met by the volume
        // the earlier one left.
        m_player->setVolume(0.5f);

        // A real mouse drag while hidden changes the volume.
        hideControls();
        m_view->setupViewWithFilmType(0);
        // Hidden once more after the setup, so that the drag begins in the hidden state whatever
        // the setup did.
        m_view->showAllControl(false);
        QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(m_view, QPoint(302, 150));
        QTest::mouseMove(m_view, QPoint(302, 120));
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(302, 120));
        QVERIFY(m_player->volume() > 0.7f);

        // The gesture setting off: drags do nothing.
        UserDefaults::setValue(QStringLiteral("is_play_enable_gesture_new"), false);
        m_view->setupViewWithFilmType(0);
        m_view->showAllControl(false);
        // This drag of 100 would bring 0.5 to about 0.81 if gestures still worked, so an unchanged
        // 0.5 shows that it was ignored.
        m_player->setVolume(0.5f);
        QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(m_view, QPoint(302, 100));
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(302, 100));
        QCOMPARE(m_player->volume(), 0.5f);
    }

    void pickerTitles()
    {
        // Qualities come in two shapes. The first row has a "quality" entry whose value is the
        // title; the second has none, and its key, "480", is the title itself.
        const QJsonArray qualities { QJsonObject { { "quality", "720p" }, { "url", "http://a/1" } },
                                     QJsonObject { { "480", "http://a/2" } } };
        JXPlayerQualityView quality(m_host.get());
        quality.setRows(qualities);
        QCOMPARE(quality.titleForIndex(0), QStringLiteral("720p"));
        QCOMPARE(quality.titleForIndex(1), QStringLiteral("480"));
        JXPlayerSubtitleLanguageView subtitles(m_host.get());
        subtitles.setRows({ QJsonObject { { "title", "Việt subtitle" } } });
        QCOMPARE(subtitles.list()->item(0)->text(), QStringLiteral("Việt subtitle"));
        JXPlayerSeverView servers(m_host.get());
        servers.setRows({ QJsonObject { { "id", 1 } }, QJsonObject { { "id", 2 } } });
        QCOMPARE(servers.list()->count(), 2);
        QVERIFY(servers.titleForIndex(0).endsWith(QLatin1String(" 1")));
        QVERIFY(servers.titleForIndex(1).endsWith(QLatin1String(" 2")));
        // The ending " 1" is two characters long, so a longer title proves that a word stands
        // before the number, without tying the test to one language.
        QVERIFY(servers.titleForIndex(0).size() > 2);
    }

    void pickerReports()
    {
        JXPlayerQualityView quality(m_host.get());
        JXPlayerSubtitleLanguageView subtitles(m_host.get());
        JXPlayerSeverView servers(m_host.get());
        QStringList events;
        // The subtitle and server pickers are used through the quality picker's type, so one loop
        // drives all three and the differences show only in the events.
        for (JXPlayerQualityView *picker :
             std::initializer_list<JXPlayerQualityView *> { &quality, &subtitles, &servers }) {
            const QString name = picker == &quality ? "quality"
                : picker == &subtitles              ? "subtitle"
                                                    : "server";
            // The name is captured by value, as it ends with each turn of the loop; the event list
            // is shared by reference and outlives the pickers' signals.
            connect(picker, &JXPlayerQualityView::didSelect, this,
                    [&events, name](const QJsonObject &row) {
                        // "n" is no title but a mark of this test's own. Reading it back shows
                        // that the row object arrives whole, not just its text.
                        events << name + " " + row.value("n").toVariant().toString();
                    });
            connect(picker, &JXPlayerQualityView::hiddenHandle, this, [&events, name](bool hidden) {
                events << name + " hidden " + QString::number(hidden);
            });
            QJsonArray rows { QJsonObject { { "n", 0 }, { "title", "a" } },
                              QJsonObject { { "n", 1 }, { "title", "b" } } };
            picker->setRows(rows);
            rows.removeLast(); // the picker keeps its own copy
            picker->show();
            picker->showOnPosition(QPoint(300, 280));
            // The position asked for is close to the bottom of the host, 280 of 320, and the box
            // still has to lie wholly inside.
            QVERIFY(m_host->rect().contains(picker->box()->geometry()));
            // The rows are drawn in the list's viewport, so the click goes there, in the same
            // coordinates visualItemRect() uses.
            QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {},
                              picker->list()->visualItemRect(picker->list()->item(1)).center());
            QCOMPARE(picker->selectedRow(), 1);
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(2, 2)); // outside the box
            picker->reloadView();
            // Reloading puts the choice back on the first row, after the click had moved it to the
            // second.
            QCOMPARE(picker->selectedRow(), 0);
            picker->hide();
        }
        // The events stand in the order they happened. The quality picker reports being hidden
        // twice and the other two once each, so a change in how one of them closes shows up as an
        // extra or missing entry.
        QCOMPARE(events,
                 (QStringList { "quality 1", "quality hidden 1", "quality hidden 1", "subtitle 1",
                                "subtitle hidden 1", "server 1", "server hidden 1" }));
    }

    // The page's sizes (the phones turned) in both languages.
    void textsFit_data()
    {
        // Qt Test doesn't run slots ending in _data as tests, so this serves only as the shared
        // table of the season strip and picker tests. Three sizes in two languages give six rows,
        // such as "480x320 vi".
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        for (const QSize size : { QSize(480, 320), QSize(667, 375), QSize(768, 1024) }) {
            for (const char *language : { "vi", "en" })
                QTest::addRow("%dx%d %s", size.width(), size.height(), language)
                    << size << QString::fromLatin1(language);
        }
    }

    // The season strip of four seasons, the last one playing: every button whole in
    // the strip from its start, its title whole, and no scroll bar.
    void seasonStripFits_data() { textsFit_data(); }
    void seasonStripFits()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // The language is set before the list is built, so the button titles, and the widths that
        // follow from them, are made in it.
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        const auto list = listOver(size, 4, 3);
        QScrollArea *strip = list->seasonStrip();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QVERIFY(!strip->horizontalScrollBar()->isVisible());
        // The last season is the open one, which could tempt the strip to scroll towards it; as
        // all four fit, it must stay at its start.
        QCOMPARE(strip->horizontalScrollBar()->value(), 0);
        const auto buttons = list->seasonButtons()->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 4);
        for (QPushButton *button : buttons) {
            QVERIFY2(shownPart(button, strip) == button->rect(), qPrintable(button->text()));
            // A button can be wholly in view and still cut its title if the layout squeezed it, so
            // its width is checked against its hint as well.
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        }
        // The language belongs to the whole program, so it is put back for the tests that follow.
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    }

    // More seasons than the strip holds: it starts at a whole button, the playing
    // season's shown; the wheel moves it along whole buttons.
    void seasonStripScrollsByButtons()
    {
        const auto list = listOver(QSize(480, 320), 20, 10);
        QScrollArea *strip = list->seasonStrip();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QVERIFY(!strip->horizontalScrollBar()->isVisible());
        const auto buttons = list->seasonButtons()->findChildren<QPushButton *>();
        // The part shown is in the button's own coordinates, so a left edge above 0 means that its
        // beginning is scrolled away. A button cut at the far end is allowed, and one wholly out
        // of view is skipped.
        const auto noneCutAtTheStart = [&] {
            for (QPushButton *button : buttons) {
                const QRect shown = shownPart(button, strip);
                if (!shown.isEmpty() && shown.left() > 0)
                    return false;
            }
            return true;
        };
        QVERIFY(shownPart(buttons.at(10), strip) == buttons.at(10)->rect());
        QVERIFY(noneCutAtTheStart());
        // The position is compared before and after, since a strip that ignored the wheel would
        // still pass the check for whole buttons.
        const int before = strip->horizontalScrollBar()->value();
        wheelOver(strip->viewport());
        QVERIFY(strip->horizontalScrollBar()->value() > before);
        QVERIFY(noneCutAtTheStart());
    }

    // A season of more episodes than the list shows scrolls with the thin indicator of
    // every list, not a desktop bar with arrows.
    void episodeRowsScrollWithAThinBar()
    {
        const auto list = listOver(QSize(480, 320), 1, 0, 24);
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        auto *rows = list->findChild<QWidget *>(QStringLiteral("playerEpisodeRows"));
        QVERIFY(rows);
        // A scroll area puts its content inside its viewport, so the area is two parents up from
        // the rows. The cast gives null, and the test stops, if that nesting changes.
        auto *area = qobject_cast<QAbstractScrollArea *>(rows->parentWidget()->parentWidget());
        QVERIFY(area);
        QScrollBar *bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY2(bar->width() <= 6, QByteArray::number(bar->width()));
    }

    // The three pickers with their few rows: each title whole, no scroll bar, and
    // the wheel leaves the first row in view.
    void pickersFit_data() { textsFit_data(); }
    void pickersFit()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        // The pickers place their boxes inside the host, so it gets its size before they are made.
        m_host->resize(size);
        JXPlayerQualityView quality(m_host.get());
        quality.setRows({ QJsonObject { { "quality", "1080p" } },
                          QJsonObject { { "quality", "720p" } },
                          QJsonObject { { "quality", "480p" } } });
        JXPlayerSubtitleLanguageView subtitles(m_host.get());
        subtitles.setRows({ QJsonObject { { "title", "Việt subtitle" } },
                            QJsonObject { { "title", "En Subtitle" } } });
        JXPlayerSeverView servers(m_host.get());
        servers.setRows({ QJsonObject { { "id", 1 } }, QJsonObject { { "id", 2 } },
                          QJsonObject { { "id", 3 } } });
        for (JXPlayerQualityView *picker :
             std::initializer_list<JXPlayerQualityView *> { &quality, &subtitles, &servers }) {
            picker->show();
            // Near the lower right corner, such as (440, 290) on 480x320, where a box that merely
            // followed the point would run over the edge.
            picker->showOnPosition(QPoint(size.width() - 40, size.height() - 30));
            QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
            QListWidget *rows = picker->list();
            // The first title goes into the failure messages, to tell which of the three pickers
            // failed.
            const QByteArray what = rows->item(0)->text().toUtf8();
            QVERIFY2(m_host->rect().contains(picker->box()->geometry()), what);
            QVERIFY2(!rows->verticalScrollBar()->isVisible(), what);
            for (int row = 0; row < rows->count(); ++row) {
                QListWidgetItem *item = rows->item(row);
                // The row's own font over the list's (the style sheet's size).
                const QFont font = item->font().resolve(rows->font());
                // A row must hold its text and, on both sides, the padding, the ring and the text
                // margin of the style. If one of these is left out the title could be shortened
                // while the row looked wide enough.
                const int needed = QFontMetrics(font).horizontalAdvance(item->text())
                    + 2
                        * (JXPlayerQualityView::kRowPadding + JXPlayerQualityView::kRingWidth
                           + JXPlayerQualityView::textMargin(rows));
                QVERIFY2(rows->visualItemRect(item).width() >= needed, qPrintable(item->text()));
                QVERIFY2(rows->viewport()->rect().contains(rows->visualItemRect(item)),
                         qPrintable(item->text()));
            }
            wheelOver(rows->viewport());
            // A top of 0 after the wheel means that the list didn't move, as it should not when
            // its rows all fit.
            QCOMPARE(rows->visualItemRect(rows->item(0)).top(), 0);
            picker->hide();
        }
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    }

    // Twenty seasons: the strip scrolls to the last button; a row reports its
    // season and index; a click beside the panel closes the list.
    void episodeList()
    {
        const auto film = series(20);
        // Checked first, so that a mistake in the test's own film isn't taken for one in the list.
        QVERIFY(film->listFilm() && film->listFilm()->size() == 20);

        JXPlayerListView list(installedSeams(), m_host.get());
        list.setGeometry(m_host->rect());
        list.createWithFilmObject(film, 0);
        list.show();
        QSignalSpy chosen(&list, &JXPlayerListView::episodeChosen);
        QSignalSpy hidden(&list, &JXPlayerListView::hideListFilmView);
        QCOMPARE(list.episodeCount(), 3);
        QScrollBar *bar = list.seasonStrip()->horizontalScrollBar();
        bar->setValue(bar->maximum());
        const auto buttons = list.seasonButtons()->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 20);
        QPushButton *last = buttons.last();
        // A scrolled content widget has a negative position, so its negation is where the viewport
        // starts in the content. With the content at -900 and a viewport 400 wide, the visible
        // part runs from 900 to 1299, and the last button must lie in it.
        const QRect visible(-list.seasonButtons()->pos(), list.seasonStrip()->viewport()->size());
        QVERIFY2(visible.contains(last->geometry()), "the last season can be reached");
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(list.currentSeason(), 19);
        QTest::mouseClick(list.rowAt(1), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        // The signal carries the season and then the row, both counted from 0: the twentieth
        // season and its second episode.
        QCOMPARE(chosen.first(), (QVariantList { 19, 1 }));
        QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(5, 100));
        QCOMPARE(hidden.size(), 1);
    }

    // The keys read the list as it is drawn: the season buttons, then each row's
    // play and download; so again after another season is chosen, and when the list
    // is made anew.
    void episodeListTabOrder()
    {
        const auto list = listOver(QSize(600, 320), 4, 0);
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // A widget gets the keyboard focus only in the active window, and the wait for hasFocus()
        // below depends on that.
        QApplication::setActiveWindow(m_host.get());
        // Gives each widget a readable name, its text or else its accessible name, so a wrong
        // order can be read from the failure message.
        const auto names = [](const QList<QWidget *> &widgets) {
            QStringList texts;
            for (QWidget *widget : widgets) {
                auto *button = qobject_cast<QAbstractButton *>(widget);
                texts << (button && !button->text().isEmpty() ? button->text()
                                                              : widget->accessibleName());
            }
            return texts.join(QLatin1Char(','));
        };
        // The first pass checks the list as built, the second after another season was clicked,
        // the third after the list was created again. The widgets are collected anew each time,
        // since the earlier rows may be gone.
        for (int pass = 0; pass < 3; ++pass) {
            QList<QWidget *> drawn;
            for (QPushButton *button : list->seasonButtons()->findChildren<QPushButton *>())
                drawn << button;
            for (int row = 0; row < list->episodeCount(); ++row) {
                auto *cell = qobject_cast<JXDetailEpisodeCell *>(list->rowAt(row));
                drawn << cell->buttonPlay() << cell->buttonDown();
            }
            // On a season button, as the keys put it there.
            drawn.first()->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(drawn.first()->hasFocus());
            QList<QWidget *> chain;
            // Follows Qt's focus chain as Tab would, skipping what Tab skips: widgets outside the
            // list, hidden, disabled or without tab focus. The chain is a ring, so a missing stop
            // doesn't end the walk but brings an earlier widget round again, and the comparison
            // fails.
            for (QWidget *widget = drawn.first(); chain.size() < drawn.size();
                 widget = widget->nextInFocusChain()) {
                if (list->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus)
                    && widget->isVisible() && widget->isEnabled())
                    chain << widget;
            }
            // The names are compared first for a readable message, then the widgets themselves, as
            // two of them could share a name.
            QCOMPARE(names(chain), names(drawn));
            QCOMPARE(chain, drawn);
            if (pass == 0) {
                // The four season buttons come first in the collected widgets, so number 2 is the
                // button of the third season.
                qobject_cast<QPushButton *>(drawn.at(2))->click();
                QCOMPARE(list->currentSeason(), 2);
            } else {
                list->createWithFilmObject(series(4, 3), 1);
            }
        }
    }

    // The chosen quality, the open season and the time played show in the app's one
    // accent, as everywhere else.
    void marksUseTheAppsAccent()
    {
        JXPlayerQualityView quality(m_host.get());
        quality.setRows(
            { QJsonObject { { "quality", "720p" } }, QJsonObject { { "quality", "480p" } } });
        QCOMPARE(quality.list()->item(quality.selectedRow())->foreground().color(),
                 JXColor::orangeColor());

        QSlider *slider = m_view->timeSlider();
        slider->setRange(0, 100);
        slider->setValue(60);
        // With 60 of 100 played, one line of pixels holds about 0.6 of the width in the accent, so
        // asking for more than the full width takes more than a single thin line.
        QVERIFY2(accentPixels(slider->grab().toImage()) > slider->width(), "time played");

        const auto list = listOver(QSize(600, 320), 2, 0);
        const auto seasons = list->seasonButtons()->findChildren<QPushButton *>();
        // The open season is found by its checked state, not by its place, and the result is
        // compared with end() before it is used.
        const auto open = std::find_if(seasons.begin(), seasons.end(),
                                       [](QPushButton *button) { return button->isChecked(); });
        QVERIFY(open != seasons.end());
        QVERIFY2(accentPixels((*open)->grab().toImage()) >= (*open)->width(), "open season");
    }

    // Over a playing picture the controls are drawn once per change of theirs,
    // not under every frame, and what they show is always their latest state:
    // a new time, a time set while they were hidden, the keyboard's focus mark.
    void controlsRedrawOnlyWhenTheyChange()
    {
        QWidget screen;
        screen.resize(600, 320);
        // The controls are children of the video surface here, not of the plain host, so each new
        // frame really is painted beneath them. The fixture's player supplies the frames through
        // its sink.
        auto *surface = new VideoSurface(&screen);
        surface->setGeometry(screen.rect());
        surface->setVideoSink(m_player->videoSink());
        auto *controls = new JXPlayerToolBarView(surface);
        controls->setGeometry(surface->rect());
        controls->setupViewWithFilmType(0);
        controls->readyForPlay(true);
        controls->updateCurrentTime(QStringLiteral("0:00:01"), 100);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QApplication::setActiveWindow(&screen);
        PaintCounter surfacePaints;
        surface->installEventFilter(&surfacePaints);
        PaintCounter playPaints;
        controls->playButton()->installEventFilter(&playPaints);
        // A new frame (of one colour, as the bars let the picture through), painted
        // before this returns.
        const auto nextFrame = [&] {
            // The number of paints is read before the frame is presented, so that only a later
            // paint ends the wait. It returns false if none comes within five seconds.
            QImage picture(160, 90, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            const int paints = surfacePaints.paints;
            m_player->presentFrame(picture);
            return TestTime::waitFor([&] { return surfacePaints.paints > paints; }, 5000);
        };
        const auto timeShown = [&] {
            // The label's geometry is relative to the bottom bar, so the bar's position is added.
            // The controls and the surface both start at the window's corner, so no further offset
            // is needed.
            return screen.grab().toImage().copy(
                controls->currentTimeLabel()->geometry().translated(controls->bottomBar()->pos()));
        };
        controls->showAllControl(true);
        QVERIFY(nextFrame());
        const QImage first = timeShown();

        // Showing the controls painted the button at least for the first frame; from here on any
        // paint would be one caused by a frame alone.
        playPaints.paints = 0;
        for (int i = 0; i < 5; ++i)
            QVERIFY(nextFrame());
        QCOMPARE(playPaints.paints, 0);
        QCOMPARE(timeShown(), first);

        controls->updateCurrentTime(QStringLiteral("0:00:02"), 100);
        QVERIFY(nextFrame());
        const QImage second = timeShown();
        QVERIFY(second != first);
        // Only the time changed, yet the play button is expected to be painted too, which also
        // shows that the counter would have noticed paints during the five frames above.
        QVERIFY(playPaints.paints > 0);

        // Changed while hidden, shown as it is once the bar shows again.
        controls->showAllControl(false);
        // A frame is painted while the bar is hidden and before the time changes, so a drawing
        // kept from earlier would still hold the old time when the bar returns.
        QVERIFY(nextFrame());
        controls->updateCurrentTime(QStringLiteral("0:00:01"), 100);
        controls->showAllControl(true);
        QVERIFY(nextFrame());
        // The time is "0:00:01" again, so the picture must equal the first one exactly; the old
        // drawing would show "0:00:02".
        QCOMPARE(timeShown(), first);
        // Likewise while the whole overlay was hidden.
        controls->hide();
        QVERIFY(nextFrame());
        controls->updateCurrentTime(QStringLiteral("0:00:02"), 100);
        controls->show();
        QVERIFY(nextFrame());
        QCOMPARE(timeShown(), second);

        // The focus mark Tab puts on the play button shows over the picture.
        const QRect play
            = controls->playButton()->geometry().translated(controls->bottomBar()->pos());
        // Taken before the focus is set, so the only difference expected afterwards is the focus
        // mark.
        const QImage unmarked = screen.grab().toImage().copy(play);
        controls->playButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(nextFrame());
        const QImage cached = screen.grab().toImage();
        QVERIFY(cached.copy(play) != unmarked);

        // Drawn as the controls draw themselves, to within rounding.
        const auto overlays = controls->findChildren<QWidget *>();
        // Passing null removes and deletes a widget's graphics effect, so the next grab has the
        // widgets paint themselves directly. That makes it the reference for the image taken while
        // the effects were in place.
        for (QWidget *overlay : overlays)
            overlay->setGraphicsEffect(nullptr);
        const QImage direct = screen.grab().toImage();
        // The loop below reads both images at the same coordinates, so the sizes have to agree
        // first.
        QCOMPARE(direct.size(), cached.size());
        int largest = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                const QRgb a = direct.pixel(x, y);
                const QRgb b = cached.pixel(x, y);
                // Keeps the greatest difference in any one colour channel over the whole window.
                // Red 120 against 122 gives 2 and passes as rounding; 123 gives 3 and fails.
                largest
                    = std::max({ largest, std::abs(qRed(a) - qRed(b)),
                                 std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
            }
        QVERIFY2(largest <= 2, qPrintable(QString::number(largest)));
    }
};

// Supplies a main() with a QApplication, which the widgets need, and runs the private slots. The
// moc file is included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestPlayerControls)
#include "tst_player_controls.moc"
