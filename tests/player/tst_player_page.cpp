// The player page on offscreen widgets, with the fake movie player, a clock advanced
// by hand and the demo service: what a user sees and presses over the picture (the
// spinner, the drawn icons, full screen, the disconnected state, the comment bar,
// the episode list's ribbon, the toasts, the mouse).
#include "player/PlayerTestUtil.h"
#include "support/DemoService.h"
#include "support/FakeMoviePlayer.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/StubAppState.h"
#include "support/TestTime.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetSettle.h"

#include "core/application/PlayerLifecycle.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/player/PlayerSession.h"
#include "core/player/SubtitleDisplay.h"
#include "gui/app/JXShareSheet.h"
#include "gui/comments/JXCommentCustomView.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/player/JXPlayerListView.h"
#include "gui/player/JXPlayerQualityView.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/SubtitleLabel.h"
#include "gui/player/VideoSurface.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/overlays/JXActivityIndicatorView.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/overlays/JXQWActivityView.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

FakeReachability *g_reach = nullptr;

// Characters a font may not have: symbols, arrows, emoji, private use (an elided
// text's ellipsis is punctuation every font has).
bool hasSymbolGlyph(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Symbol_Math || category == QChar::Symbol_Other
            || category == QChar::Symbol_Modifier || category == QChar::Other_PrivateUse
            || category == QChar::Other_Surrogate
            || (c.unicode() >= 0x2100 && !c.isLetterOrNumber()))
            return true;
    }
    return false;
}

QStringList toastsIn(QWidget *root)
{
    QStringList texts;
    const auto toasts = root->findChildren<JXPopUpInfo *>();
    for (JXPopUpInfo *toast : toasts)
        texts << toast->labelInfo()->text();
    return texts;
}

// Alerts shown as the program shows them, over the window.
class WindowAlerts : public Navigator
{
public:
    void showAlert(const QString &title, const QString &message, const QStringList &buttons,
                   Dismissed dismissed) override
    {
        JXAlertView::showAlertViewWithTitle(title, message, QString(), buttons,
                                            std::move(dismissed), {});
    }
};

} // namespace

class TestPlayerPage : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    ManualClock m_clock;
    StubShell m_shell;
    StubAppState m_state;
    RecordingNavigator m_navigator;
    std::unique_ptr<QWidget> m_host;
    QPointer<JXPlayerViewController> m_page;
    FakeMoviePlayer *m_fake = nullptr;

    // The page over a phone-sized window for the film's episode, its link taken.
    bool open(const QString &filmId, int season = 0, int episode = 0)
    {
        auto record = PlayerTest::film(filmId, season, episode);
        if (!record)
            return false;
        m_host = std::make_unique<QWidget>();
        m_host->resize(320, 480);
        m_host->show();
        m_fake = new FakeMoviePlayer;
        m_page = new JXPlayerViewController(installedSeams(), m_fake, m_host.get());
        m_page->session()->openWithDetailFilm(record);
        return TestTime::waitFor([this] { return !m_fake->contentURL().isEmpty(); }, 15000);
    }

    // Playing, as the backend says it, its first picture shown and its first state
    // re-check passed.
    void playing(double position = 5, double length = 600)
    {
        m_fake->setDuration(length);
        m_fake->setCurrentTime(position);
        m_fake->setPlayableDuration(length);
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
        m_clock.advance(0);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        m_fake->setReadyForDisplay(true);
        m_clock.advance(PlayerSession::kRecheckMs);
    }

    // The page for the keys: its window active, the film playing from the position, the
    // controls ready and shown or hidden.
    bool openForKeys(const QString &filmId, int season, int episode, double position, bool shown)
    {
        if (!open(filmId, season, episode) || !QTest::qWaitForWindowExposed(m_host.get()))
            return false;
        QApplication::setActiveWindow(m_host.get());
        playing(position);
        controls()->readyForPlay(true);
        controls()->showAllControl(shown);
        return true;
    }

    // The episode list, opened from the controls' button: null when it did not show.
    JXPlayerListView *openList()
    {
        controls()->showAllControl(true);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, inWindow(controls()->listButton()));
        JXPlayerListView *list = m_page->episodeList();
        return list && list->isVisible() ? list : nullptr;
    }
    JXPlayerToolBarView *controls() const { return m_page->controls(); }
    QWindow *windowHandle() const { return m_host->windowHandle(); }
    QPoint inWindow(QWidget *widget, QPoint at = {}) const
    {
        return widget->mapTo(m_host.get(), at.isNull() ? widget->rect().center() : at);
    }

private Q_SLOTS:
    void initTestCase()
    {
        g_reach = PlayerTest::startPageTest<FakeReachability>(m_demo, &m_clock);
        QVERIFY(g_reach);
        UserDefaults::setValue(QStringLiteral("is_play_enable_gesture_new"), true);
    }

    void cleanupTestCase() { PlayerTest::endPageTest(); }

    void init()
    {
        QVERIFY(m_demo.reset());
        g_reach->setStatus(Reachability::ReachableViaWiFi);
        PlayerTest::logIn(true);
        m_navigator.clear();
    }

    void cleanup()
    {
        delete m_page.data();
        m_host.reset();
        m_fake = nullptr;
        m_clock.advance(10000); // every timer of the page gone
    }

    // While the link loads the spinner is up, drawn and turning, also through the
    // re-check of a content that loaded but shows no picture yet; playing with a
    // picture takes it away.
    void spinnerShowsAndTurns()
    {
        QVERIFY(open("1001"));
        QVERIFY(m_page->isSpinnerShown());
        JXQWActivityView *spinner = m_page->spinner();
        QVERIFY(spinner && spinner->activityIndicator());
        QVERIFY(spinner->activityIndicator()->isAnimating());
        // Over the picture and its controls, in the middle.
        QVERIFY(m_page->rect().contains(spinner->geometry()));
        QCOMPARE(spinner->geometry().center(), m_page->rect().center());
        const QImage first = spinner->grab().toImage();
        QVERIFY(accentPixels(first) > 20);
        QTRY_VERIFY_WITH_TIMEOUT(spinner->grab().toImage() != first, 5000);
        PlayerTest::savePicture(m_host.get(), QStringLiteral("page-spinner"));
        m_fake->setDuration(600);
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
        m_clock.advance(0);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
        m_clock.advance(2 * PlayerSession::kRecheckMs);
        QVERIFY(m_page->isSpinnerShown());
        playing();
        QVERIFY(!m_page->isSpinnerShown());
    }

    // No control of the player depends on a font's symbols: every button without
    // words draws its picture, and the gesture hint and the seek read-out too.
    void iconsAreDrawn()
    {
        UserDefaults::setValue(QStringLiteral("show_intro_count"), QStringLiteral("0"));
        QVERIFY(open("1006"));
        playing();
        controls()->updateViewWithFilmType(1);
        controls()->enableButtonChooseListFilm(true);
        controls()->enableChooseServer(true);
        controls()->disconnectFromServerState(true);
        controls()->showAllControl(true);
        QVERIFY(controls()->introView()->isVisible());
        const auto buttons = m_page->findChildren<QAbstractButton *>();
        QVERIFY(buttons.size() > 10);
        for (QAbstractButton *button : buttons) {
            QVERIFY2(!hasSymbolGlyph(button->text()), qPrintable(button->objectName()));
            if (button->text().isEmpty() && button->isVisible()
                && button->objectName().startsWith(QLatin1String("player"))) {
                const QString icon = JXPlayerToolBarView::iconNameOf(button);
                QVERIFY2(JXImage::exists(icon), qPrintable(button->objectName() + ": " + icon));
                QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
            }
        }
        for (QLabel *label : m_page->findChildren<QLabel *>())
            QVERIFY2(!hasSymbolGlyph(label->text()), qPrintable(label->text()));
        // Next is a picture a user can see.
        QImage next = controls()->nextButton()->grab().toImage();
        QVERIFY(PlayerTest::hasPicture(next.scaled(next.size() * 4)));
        PlayerTest::savePicture(m_host.get(), QStringLiteral("page-icons"));

        // The seek read-out draws its direction.
        controls()->updateCurrentTime(QStringLiteral("0:00:05"), 600);
        controls()->showAllControl(false);
        controls()->handlePan(JXPlayerToolBarView::PanState::Began, {});
        controls()->handlePan(JXPlayerToolBarView::PanState::Changed, QPointF(-60, 2));
        QVERIFY(controls()->seekReadout()->isVisible());
        QVERIFY(!controls()->isSeekForward());
        QVERIFY(!hasSymbolGlyph(controls()->seekReadoutText()->text()));
        const auto hints = controls()->seekReadout()->findChildren<QLabel *>();
        QVERIFY(std::any_of(hints.begin(), hints.end(), [](QLabel *label) {
            return JXPlayerToolBarView::iconNameOf(label) == QLatin1String("ic_seek_backward.png")
                && !label->pixmap().isNull();
        }));
        m_clock.advance(JXPlayerToolBarView::kSeekCommitMs);
    }

    // The bottom bar's full-screen button, F and a double click on the picture put
    // the window into full screen and back; the bar keeps every button either way.
    void fullScreenKeepsTheBar()
    {
        QVERIFY(open("1006"));
        playing();
        controls()->updateViewWithFilmType(1);
        controls()->enableChooseHQ(true);
        controls()->enableChooseSubtitle(true);
        const QSize windowed = m_host->size();
        const auto wholeBar = [this] {
            controls()->showAllControl(true);
            for (QWidget *part : std::initializer_list<QWidget *> {
                     controls()->playButton(), controls()->nextButton(), controls()->timeSlider(),
                     controls()->qualityButton(), controls()->subtitleButton(),
                     controls()->fullScreenButton() }) {
                if (!part->isVisible())
                    return false;
            }
            return true;
        };
        QVERIFY(wholeBar());
        QVERIFY(!controls()->isShowFull());

        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->fullScreenButton()));
        QVERIFY(m_host->isFullScreen());
        QVERIFY(controls()->isShowFull());
        QVERIFY(!controls()->isShowing()); // the press hides the controls
        QVERIFY(wholeBar());
        QCOMPARE(JXPlayerToolBarView::iconNameOf(controls()->fullScreenButton()),
                 QStringLiteral("btn_exit_full_screen.png"));
        PlayerTest::savePicture(m_host.get(), QStringLiteral("page-full-screen"));

        QTest::keyClick(m_page, Qt::Key_F);
        QVERIFY(!m_host->isFullScreen());
        QVERIFY(!controls()->isShowFull());
        QTRY_COMPARE(m_host->size(), windowed);
        QVERIFY(wholeBar());

        controls()->showAllControl(false);
        QTest::mouseDClick(windowHandle(), Qt::LeftButton, {}, inWindow(m_page, QPoint(100, 100)));
        QVERIFY(m_host->isFullScreen());
        QVERIFY(controls()->isShowFull());

        // Escape leaves full screen first, as the button does; then the player, which
        // gives the window back as it was.
        QTest::keyClick(m_page, Qt::Key_Escape);
        QVERIFY(m_page && !m_host->isFullScreen());
        QVERIFY(!controls()->isShowFull());
        QTest::keyClick(m_page, Qt::Key_Escape);
        QTRY_VERIFY(!m_page);
        QVERIFY(!m_host->isFullScreen());
        QTRY_COMPARE(m_host->size(), QSize(320, 480));
    }

    // The window may turn while a link plays, not while the rotation lock holds it,
    // nor once the player is leaving.
    void rotationLock()
    {
        QVERIFY(open("1001"));
        playing();
        m_state.setPlayer(m_page);
        PlayerLifecycle *live = m_state.player();
        QVERIFY(live && live->shouldAutorotate());
        m_page->didPressClockRotation(controls(), true);
        QVERIFY(!live->shouldAutorotate());
        m_page->didPressClockRotation(controls(), false);
        QVERIFY(live->shouldAutorotate());
        m_page->session()->backView();
        QVERIFY(m_page && !m_page->shouldAutorotate());
    }

    // A share leaves the film playing: the sheet lies over the player, so nothing is
    // left to resume when it closes.
    void sharePlaysOnUnderTheSheet()
    {
        QVERIFY(open("1001"));
        playing();
        m_fake->clearCalls();
        m_page->didPressShare(controls());
        const QStringList requests = m_navigator.requests();
        QVERIFY2(requests.size() == 1 && requests.first().startsWith("share:"),
                 qPrintable(requests.join(' ')));
        QPointer<JXShareSheet> sheet = JXShareSheet::present(
            { QUrl(requests.first().mid(6)), QStringLiteral("Film"), QUrl() }, m_host.get());
        QVERIFY(sheet && sheet->isVisible());
        m_clock.advance(PlayerSession::kRecheckMs);
        sheet->dismiss();
        QTRY_VERIFY(!sheet || !sheet->isVisible());
        m_clock.advance(PlayerSession::kRecheckMs);
        QCOMPARE(m_fake->callCount("pause"), 0);
        QCOMPARE(m_page->session()->viewState().phase, PlayerViewState::Phase::Playing);
    }

    // A stall that could not be recovered shows the disconnected state; its retry
    // plays again.
    void disconnectedRetry()
    {
        QVERIFY(open("1001"));
        playing();
        // The data stops for good: after the eleventh tick a film is not restarted.
        m_fake->setLoadState(MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStateStalled);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        m_clock.advance((PlayerSession::kStallTicks + 1) * PlayerSession::kStallTickMs);
        QVERIFY(controls()->isDisconnectedShown());
        QVERIFY(controls()->retryButton()->isVisible());
        PlayerTest::savePicture(m_host.get(), QStringLiteral("page-disconnected"));
        m_fake->clearCalls();
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, inWindow(controls()->retryButton()));
        QCOMPARE(m_fake->callCount("play"), 1);
        QVERIFY(!controls()->isDisconnectedShown());
    }

    // Without a network the server button goes whenever the controls show.
    void serverButtonOffline()
    {
        QVERIFY(open("1001"));
        controls()->enableChooseServer(true);
        controls()->showAllControl(true);
        QVERIFY(controls()->serverButton()->isVisible());
        g_reach->setStatus(Reachability::NotReachable);
        controls()->showAllControl(false);
        controls()->showAllControl(true);
        QVERIFY(!controls()->serverButton()->isVisible());
        g_reach->setStatus(Reachability::ReachableViaWiFi);
        controls()->showAllControl(true);
        QVERIFY(controls()->serverButton()->isVisible());
    }

    // The comment button pauses and brings up the entry panel of the comment bar;
    // a post reaches the service, closes the bar, plays on and says so.
    void commentFromThePlayer()
    {
        QVERIFY(open("1001"));
        playing();
        QVariantList notices;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(
            &observer, JXNotification::CommentFromPlayer,
            [&notices](const QVariant &object) { notices << object; });
        controls()->showAllControl(true);
        m_fake->clearCalls();
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->commentButton()));
        QCOMPARE(m_fake->callCount("pause"), 1);
        JXCommentCustomView *bar = m_page->commentView();
        QVERIFY(bar && bar->isVisible() && m_page->isCommentShown());
        QVERIFY(!bar->lbTitle()->isVisible()); // the entry panel alone
        QVERIFY(!bar->controller()->isVisible());
        QVERIFY(m_page->rect().contains(bar->geometry()));
        QCOMPARE(bar->geometry().bottom(), m_page->videoSurface()->rect().bottom());
        QVERIFY(bar->commentTextField()->hasFocus() || !QApplication::focusWindow());
        QVERIFY(m_page->commentDimming() && m_page->commentDimming()->isVisible());
        QVERIFY(!controls()->isShowing());
        PlayerTest::savePicture(m_host.get(), QStringLiteral("page-comment"));

        QTest::keyClicks(bar->commentTextField(), QStringLiteral("Phim hay lam"));
        m_fake->clearCalls();
        QTest::mouseClick(bar->buttonPost(), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QVERIFY(!m_page->isCommentShown());
        QCOMPARE(m_fake->callCount("play"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            toastsIn(m_page).contains(JXLocalizedString("Your comment had been sent")), 15000);
        const QJsonObject sent = m_demo.lastRequest("/comment/add");
        QCOMPARE(sent.value("form").toObject().value("comment").toString(),
                 QStringLiteral("Phim hay lam"));
        QCOMPARE(sent.value("form").toObject().value("movie_id").toString(),
                 QStringLiteral("1001"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().toMap().value("id_film").toString(), QStringLiteral("1001"));

        // Escape in the bar closes the bar alone, and does not play.
        m_clock.advance(31000); // past the comment cool-down
        controls()->showAllControl(true);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->commentButton()));
        QVERIFY(bar->isVisible());
        m_fake->clearCalls();
        QTest::keyClick(bar->commentTextField(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(m_page);
        QCOMPARE(m_fake->callCount("play"), 0);
        // A click on the dimming closes it too, and plays.
        controls()->showAllControl(true);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->commentButton()));
        QVERIFY(bar->isVisible());
        QTest::mouseClick(m_page->commentDimming(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!bar->isVisible());
        QCOMPARE(m_fake->callCount("play"), 1);
    }

    // After the end there is nothing to resume: a comment opened and posted leaves
    // the player on its last frame (no play), and the Left key puts the clock at
    // the new time at once.
    void afterTheEndNothingResumes()
    {
        QVERIFY(open("1001"));
        playing(19.5, 20);
        m_fake->setCurrentTime(20);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStateStopped);
        m_fake->finishPlayback(MoviePlayer::FinishReasonPlaybackEnded, {});
        QVERIFY(controls()->isShowing());
        QCOMPARE(controls()->currentTimeLabel()->text(), QStringLiteral("0:00:20"));
        m_fake->clearCalls();
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->commentButton()));
        JXCommentCustomView *bar = m_page->commentView();
        QVERIFY(bar && bar->isVisible());
        QTest::keyClicks(bar->commentTextField(), QStringLiteral("Hay lam"));
        QTest::mouseClick(bar->buttonPost(), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(
            toastsIn(m_page).contains(JXLocalizedString("Your comment had been sent")), 15000);
        QCOMPARE(m_fake->callCount("play"), 0);
        QCOMPARE(controls()->currentTimeLabel()->text(), QStringLiteral("0:00:20"));

        m_fake->clearCalls();
        QTest::keyClick(m_page, Qt::Key_Left);
        QCOMPARE(m_fake->calls(), QStringList { QStringLiteral("setCurrentPlaybackTime 10") });
        QCOMPARE(controls()->currentTimeLabel()->text(), QStringLiteral("0:00:10"));
        // Sought back, a click beside the bar plays on from there.
        m_fake->setCurrentTime(10);
        m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
        m_clock.advance(31000); // past the comment cool-down
        controls()->showAllControl(true);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->commentButton()));
        QVERIFY(bar->isVisible());
        m_fake->clearCalls();
        QTest::mouseClick(m_page->commentDimming(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(m_fake->callCount("play"), 1);
    }

    // Signed out, the comment button asks to sign in and brings up no bar.
    void commentNeedsLogin()
    {
        QVERIFY(open("1001"));
        playing();
        PlayerTest::logIn(false);
        controls()->showAllControl(true);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->commentButton()));
        QCOMPARE(m_navigator.alertTitles(), QStringList { JXLocalizedString("You are not login") });
        QCOMPARE(m_navigator.alertMessages(),
                 QStringList { JXLocalizedString("Please login to post comment") });
        QVERIFY(m_navigator.answerAlert(0, 0)); // "Login"
        QCOMPARE(m_navigator.requests(), QStringList { "login" });
        QVERIFY(!m_page->commentView()->isVisible());
        QVERIFY(!m_page->isCommentShown());
    }

    // The sign-in gate of play: its "Login" button (the alert the program shows)
    // opens the sign-in, "Cancel" does not.
    void playGateLoginButton()
    {
        QVERIFY(open("1001"));
        WindowAlerts onScreen;
        ScopedNavigator scoped(&onScreen);
        PlayerTest::logIn(false);
        QSignalSpy login(m_page->session(), &PlayerSession::loginRequested);
        for (const QString &press : { QStringLiteral("Cancel"), QStringLiteral("Login") }) {
            m_page->session()->play();
            JXAlertView *alert = m_host->findChild<JXAlertView *>();
            QVERIFY(alert);
            QCOMPARE(alert->message(), JXLocalizedString("You need login to play"));
            QPushButton *button = nullptr;
            for (QPushButton *candidate : alert->buttons()) {
                if (candidate->text() == JXLocalizedString(press))
                    button = candidate;
            }
            QVERIFY(button);
            button->click();
            QTRY_VERIFY(!m_host->findChild<JXAlertView *>());
        }
        QCOMPARE(login.size(), 1);
        PlayerTest::logIn(true);
    }

    // The episode that plays wears the ribbon in the in-player list.
    void listRibbonOnThePlayingEpisode()
    {
        QVERIFY(open("1006", 0, 2));
        playing();
        JXPlayerListView *list = openList();
        QVERIFY(list);
        QVERIFY(list->episodeCount() > 3);
        for (int row = 0; row < list->episodeCount(); ++row) {
            auto *cell = qobject_cast<JXDetailEpisodeCell *>(list->rowAt(row));
            QVERIFY(cell);
            QCOMPARE(cell->isRibbonShown(), row == 2);
        }
        PlayerTest::savePicture(m_host.get(), QStringLiteral("page-list-ribbon"));
    }

    // The list stays on top and usable whatever shows after it: the episode ends
    // with the list open, the next one starts on its own with its spinner and a
    // status line, and the list still takes the clicks, wears its ribbon on the
    // new episode, and Escape closes it alone.
    void listStaysOnTopAcrossTheNextEpisode()
    {
        QVERIFY(open("1006", 0, 2));
        playing();
        JXPlayerListView *list = openList();
        QVERIFY(list);
        const QString first = m_page->session()->currentEpisode()->getID();
        const int loads = m_fake->callCount("setContentURL");
        m_fake->setPlaybackState(MoviePlayer::PlaybackStateStopped);
        m_fake->finishPlayback(MoviePlayer::FinishReasonPlaybackEnded, {});
        QTRY_VERIFY_WITH_TIMEOUT(m_fake->callCount("setContentURL") > loads, 15000);
        const QString next = m_page->session()->currentEpisode()->getID();
        QVERIFY(next != first);
        QVERIFY(m_page->isSpinnerShown());
        PlayerViewState saying = m_page->session()->viewState();
        saying.message = QStringLiteral("Đang tải");
        Q_EMIT m_page->session()->viewStateChanged(saying);
        controls()->showAllControl(true);
        QVERIFY(list->isVisible());

        // On top: the window hands a click on a row to the row.
        const auto film = m_page->session()->film();
        for (int row = 0; row < list->episodeCount(); ++row) {
            auto *cell = qobject_cast<JXDetailEpisodeCell *>(list->rowAt(row));
            QVERIFY(cell);
            QCOMPARE(cell->isRibbonShown(), film->episodeAt(0, row)->getID() == next);
            if (!cell->visibleRegion().contains(cell->rect().center()))
                continue; // scrolled out of sight
            QWidget *hit = m_host->childAt(inWindow(cell));
            QVERIFY2(hit && (hit == cell || cell->isAncestorOf(hit)),
                     hit ? hit->metaObject()->className() : "nothing");
        }
        PlayerTest::savePicture(m_host.get(), QStringLiteral("page-list-next-episode"));
        QTest::keyClick(m_page, Qt::Key_Escape);
        QVERIFY(m_page && m_page->isVisible());
        QVERIFY(!list->isVisible());

        // Opened again over a spinner, a row clicked starts its episode.
        controls()->showAllControl(true);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, inWindow(controls()->listButton()));
        QVERIFY(list->isVisible());
        // The spinner made anew over the open list.
        PlayerViewState spinning = m_page->session()->viewState();
        spinning.spinner = false;
        Q_EMIT m_page->session()->viewStateChanged(spinning);
        spinning.spinner = true;
        Q_EMIT m_page->session()->viewStateChanged(spinning);
        const int before = m_fake->callCount("setContentURL");
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, inWindow(list->rowAt(0)));
        QVERIFY(!list->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_fake->callCount("setContentURL") > before, 15000);
        QCOMPARE(m_page->session()->currentEpisode()->getID(), film->episodeAt(0, 0)->getID());
    }

    // By the keyboard alone: Return on the quality or list button opens it with the
    // focus inside, Tab goes round in it, the arrows and Return choose a row, and
    // Escape closes it alone; either way the focus comes back to its button.
    void listAndPickerByKeyboard()
    {
        QVERIFY(openForKeys(QStringLiteral("1006"), 0, 2, 5, false));
        QVERIFY(m_page->session()->listQualities().size() >= 2);
        const auto press = [this](Qt::Key key) { QTest::keyClick(windowHandle(), key); };
        const auto focused = [] { return QApplication::focusWidget(); };
        const auto tabTo = [&](QWidget *target) {
            for (int i = 0; i < 30 && focused() != target; ++i)
                press(Qt::Key_Tab);
            return focused() == target;
        };
        const auto inside
            = [&](QWidget *layer) { return focused() && layer->isAncestorOf(focused()); };

        press(Qt::Key_Tab);
        QVERIFY(tabTo(controls()->qualityButton()));
        press(Qt::Key_Return);
        QTRY_VERIFY(m_page->qualityPicker() && m_page->qualityPicker()->isVisible());
        JXPlayerQualityView *picker = m_page->qualityPicker();
        QVERIFY2(inside(picker), "the picker has not the keys");
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_Tab);
            QVERIFY2(inside(picker), "Tab left the open picker");
        }
        press(Qt::Key_Escape);
        QVERIFY(m_page && m_page->isVisible());
        QVERIFY(!picker->isVisible());
        QCOMPARE(focused(), controls()->qualityButton());
        press(Qt::Key_Return);
        QTRY_VERIFY(picker->isVisible());
        QVERIFY(inside(picker));
        const int loads = m_fake->callCount("setContentURL");
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QVERIFY(!picker->isVisible());
        QCOMPARE(picker->selectedRow(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_fake->callCount("setContentURL") > loads, 15000);
        QCOMPARE(focused(), controls()->qualityButton());

        // The next episode starting by itself closes an open picker (its rows were
        // the old episode's) and keeps an open list: the keys stay with the player.
        const auto nextEpisode = [&] {
            playing();
            const QString was = m_page->session()->currentEpisode()->getID();
            m_fake->setPlaybackState(MoviePlayer::PlaybackStateStopped);
            m_fake->finishPlayback(MoviePlayer::FinishReasonPlaybackEnded, {});
            return TestTime::waitFor(
                [&] { return m_page->session()->currentEpisode()->getID() != was; }, 15000);
        };
        playing();
        press(Qt::Key_Return);
        QTRY_VERIFY(picker->isVisible());
        QVERIFY(nextEpisode());
        QTRY_VERIFY(!picker->isVisible());
        QVERIFY2(focused() && (focused() == m_page || m_page->isAncestorOf(focused())),
                 "the keys left the player");

        playing();
        controls()->showAllControl(true);
        QVERIFY(tabTo(controls()->listButton()));
        press(Qt::Key_Return);
        QTRY_VERIFY(m_page->episodeList() && m_page->episodeList()->isVisible());
        JXPlayerListView *list = m_page->episodeList();
        QVERIFY2(inside(list), "the list has not the keys");
        for (int i = 0; i < 6; ++i) {
            press(Qt::Key_Tab);
            QVERIFY2(inside(list), "Tab left the open list");
        }
        QVERIFY(nextEpisode());
        QTRY_VERIFY(list->isVisible() && inside(list));
        press(Qt::Key_Escape);
        QVERIFY(m_page && m_page->isVisible());
        QVERIFY(!list->isVisible());
        QCOMPARE(focused(), controls()->listButton());
        press(Qt::Key_Return);
        QTRY_VERIFY(list->isVisible());
        QVERIFY(inside(list));
        // Return on the first row's play starts that episode.
        auto *first = qobject_cast<JXDetailEpisodeCell *>(list->rowAt(0));
        QVERIFY(first);
        QVERIFY(tabTo(first->buttonPlay()));
        const int before = m_fake->callCount("setContentURL");
        press(Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_fake->callCount("setContentURL") > before, 15000);
        QCOMPARE(m_page->session()->currentEpisode()->getID(),
                 m_page->session()->film()->episodeAt(0, 0)->getID());
    }

    // Each picker opened by Return lies on top of the window's layers, over the page:
    // Tab stays in it, Escape closes it alone, and the keys are back on its button
    // with the controls (the phone hid them as it opened).
    void pickersByKeyboard_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("quality") << QStringLiteral("playerQuality");
        QTest::newRow("subtitles") << QStringLiteral("playerSubtitles");
        QTest::newRow("server") << QStringLiteral("playerServer");
    }
    void pickersByKeyboard()
    {
        QFETCH(QString, button);
        KeyboardFocus::ensureInstalled();
        QVERIFY(openForKeys(QStringLiteral("1006"), 0, 0, 5, true));
        auto *opener = controls()->findChild<QPushButton *>(button);
        QVERIFY(opener && opener->isEnabled());
        opener->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(opener->hasFocus());
        QTest::keyClick(windowHandle(), Qt::Key_Return);
        QWidget *picker = LayerStack::topmost(m_host.get());
        QVERIFY2(qobject_cast<JXPlayerQualityView *>(picker), "the picker is not the top layer");
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(windowHandle(), Qt::Key_Tab);
            QVERIFY(picker->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(windowHandle(), Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QCOMPARE(LayerStack::topmost(m_host.get()), m_page.data());
        QVERIFY(controls()->isShowing());
        QCOMPARE(QApplication::focusWidget(), opener);
        QVERIFY(KeyboardFocus::shows(opener));
    }

    // The comment bar opened from the keyboard keeps it: keys its field lets pass
    // (the arrows up and down, page keys) leave the focus in the field, and what
    // is typed next lands there.
    void commentFieldKeepsTheKeys()
    {
        QVERIFY(openForKeys(QStringLiteral("1001"), 0, 0, 5, false));
        const auto press = [this](Qt::Key key) { QTest::keyClick(windowHandle(), key); };
        press(Qt::Key_Tab);
        for (int i = 0; i < 30 && QApplication::focusWidget() != controls()->commentButton(); ++i)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), controls()->commentButton());
        press(Qt::Key_Return);
        JXCommentCustomView *bar = m_page->commentView();
        QTRY_VERIFY(bar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), bar->commentTextField());
        for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp }) {
            press(key);
            QVERIFY2(QApplication::focusWidget() == bar->commentTextField(),
                     qPrintable(QApplication::focusWidget()
                                    ? QApplication::focusWidget()->objectName()
                                    : QStringLiteral("no focus")));
        }
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hay"));
        QCOMPARE(bar->commentTextField()->text(), QStringLiteral("Hay"));
        QVERIFY(bar->isVisible());
    }

    // The mouse moving over the picture shows the controls; a click while they are
    // hidden only shows them and presses nothing under the pointer.
    void mouseOverThePicture()
    {
        QVERIFY(open("1001"));
        playing();
        controls()->readyForPlay(true);
        controls()->showAllControl(false);
        QTest::mouseMove(windowHandle(), inWindow(m_page, QPoint(60, 60)));
        QVERIFY(controls()->isShowing());
        // Moving on keeps them up.
        m_clock.advance(JXPlayerToolBarView::kAutoHideMs - 500);
        QTest::mouseMove(windowHandle(), inWindow(m_page, QPoint(80, 70)));
        m_clock.advance(1000);
        QVERIFY(controls()->isShowing());
        m_clock.advance(JXPlayerToolBarView::kAutoHideMs);
        QVERIFY(!controls()->isShowing());

        // The pointer rests on the play button while they hide; a click there then
        // only shows them.
        const QPoint play = inWindow(controls()->playMidButton());
        QTest::mouseMove(windowHandle(), play);
        QVERIFY(controls()->isShowing());
        m_clock.advance(JXPlayerToolBarView::kAutoHideMs);
        QVERIFY(!controls()->isShowing());
        m_fake->clearCalls();
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, play);
        QVERIFY(controls()->isShowing());
        QCOMPARE(m_fake->callCount("pause"), 0);
        QCOMPARE(m_fake->callCount("play"), 0);
        // Shown, the same click presses the button.
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, play);
        QCOMPARE(m_fake->callCount("pause"), 1);
    }

    // From the keyboard: Tab brings the controls up and goes round them and nothing
    // under the page, each marked; Return presses the focused one; Space and the
    // arrows stay the player's own keys; controls going leave the focus on the page,
    // and closing gives it back to where it was before the player.
    void keysOverThePicture()
    {
        auto record = PlayerTest::film(QStringLiteral("1001"));
        QVERIFY(record);
        m_host = std::make_unique<QWidget>();
        m_host->resize(320, 480);
        auto *under = new QPushButton(QStringLiteral("under"), m_host.get());
        under->setFocusPolicy(Qt::TabFocus);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QApplication::setActiveWindow(m_host.get());
        under->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(under->hasFocus());
        m_fake = new FakeMoviePlayer;
        m_page = new JXPlayerViewController(installedSeams(), m_fake, m_host.get());
        m_page->session()->openWithDetailFilm(record);
        QTRY_VERIFY_WITH_TIMEOUT(!m_fake->contentURL().isEmpty(), 15000);
        playing(100, 600);
        controls()->readyForPlay(true);
        controls()->showAllControl(false);
        QVERIFY(m_page->hasFocus());

        const auto press = [this](Qt::Key key) { QTest::keyClick(windowHandle(), key); };
        const auto focused = [] { return QApplication::focusWidget(); };
        // Tab until the control of that name holds the focus.
        const auto tabTo = [&](const QString &name) {
            for (int i = 0; i < 20 && focused()->objectName() != name; ++i)
                press(Qt::Key_Tab);
            return focused()->objectName() == name;
        };

        press(Qt::Key_Tab);
        QVERIFY(controls()->isShowing());
        QSet<QString> visited;
        QWidget *previous = nullptr;
        for (int i = 0; i < 30; ++i) {
            QWidget *focus = focused();
            QVERIFY2(focus && m_page->isAncestorOf(focus),
                     focus ? focus->metaObject()->className() : "no focus");
            if (!visited.contains(focus->objectName()))
                QVERIFY2(markPixels(focus->grab().toImage()) > focus->width(),
                         qPrintable(focus->objectName()));
            visited << focus->objectName();
            previous = focus;
            press(Qt::Key_Tab);
        }
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), previous);
        const QStringList expected { "playerControlsBack", "playerShare",   "playerPlay",
                                     "playerTimeLine",     "playerQuality", "playerFullScreen",
                                     "playerMidPlay",      "playerBack30",  "playerComment" };
        for (const QString &name : expected)
            QVERIFY2(visited.contains(name), qPrintable(name));

        // Return presses the focused control: the bottom play button pauses.
        QVERIFY(tabTo(QStringLiteral("playerPlay")));
        m_fake->clearCalls();
        press(Qt::Key_Return);
        QTRY_COMPARE(m_fake->calls(), QStringList { QStringLiteral("pause") });

        // Space plays again whatever control holds the focus, and presses none.
        QVERIFY(tabTo(QStringLiteral("playerFullScreen")));
        m_fake->clearCalls();
        press(Qt::Key_Space);
        QCOMPARE(m_fake->callCount(QStringLiteral("play")), 1);
        QVERIFY(!controls()->isShowFull());

        // On the time line the arrows seek as everywhere in the player: the knob goes
        // to the new time, not one step of the slider's own.
        QVERIFY(tabTo(QStringLiteral("playerTimeLine")));
        m_fake->clearCalls();
        press(Qt::Key_Left);
        QCOMPARE(m_fake->calls(), QStringList { QStringLiteral("setCurrentPlaybackTime 90") });
        QCOMPARE(controls()->timeSlider()->value(), qRound(90.0 / 600 * 1000));

        // The controls hide by themselves: the page keeps the focus, not what is under it.
        m_clock.advance(JXPlayerToolBarView::kAutoHideMs);
        QVERIFY(!controls()->isShowing());
        QCOMPARE(focused(), m_page.data());

        // Leaving gives the focus back, marked as the keyboard left it.
        press(Qt::Key_Escape);
        QTRY_VERIFY(!m_page || !m_page->isVisible());
        QCOMPARE(focused(), under);
    }

    // The controls hiding take the focus from the control that had it (the page
    // keeps it); the key that brings them back also acts from there: Tab and
    // Shift+Tab move one stop on from that control, marked, and Return presses it.
    // However they come back (Space's pause brings them too), the mark is on the
    // control that Return presses.
    void keysBringTheControlsBackAndAct()
    {
        KeyboardFocus::ensureInstalled();
        QVERIFY(openForKeys(QStringLiteral("1001"), 0, 0, 100, true));
        m_fake->setFollowsCommands(true);
        const auto press = [this](Qt::Key key) { QTest::keyClick(windowHandle(), key); };
        const auto focused = [] { return QApplication::focusWidget(); };
        // The controls that show the keyboard's mark now.
        const auto marked = [this] {
            QList<QWidget *> shown;
            for (QWidget *control : controls()->findChildren<QWidget *>()) {
                if (control->isVisible() && KeyboardFocus::shows(control))
                    shown << control;
            }
            return shown;
        };
        const auto hideByTimer = [&] {
            m_clock.advance(JXPlayerToolBarView::kAutoHideMs);
            return !controls()->isShowing() && focused() == m_page.data();
        };
        QPushButton *play = controls()->playButton();
        // The stops on either side of the play button, as Tab goes while they show.
        play->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(play->hasFocus());
        press(Qt::Key_Backtab);
        const QPointer<QWidget> before = focused();
        press(Qt::Key_Tab);
        QCOMPARE(focused(), play);
        press(Qt::Key_Tab);
        const QPointer<QWidget> after = focused();
        QVERIFY(before && after && before != play && after != play);

        // Tab from the stop before play, Shift+Tab from the one after: each lands on
        // play, marked, as the key shows the controls.
        for (const auto &[from, key] :
             { std::pair { before, Qt::Key_Tab }, std::pair { after, Qt::Key_Backtab } }) {
            from->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(from->hasFocus());
            QVERIFY(hideByTimer());
            m_fake->clearCalls();
            press(key);
            QVERIFY(controls()->isShowing());
            QCOMPARE(focused(), play);
            QCOMPARE(marked(), QList<QWidget *> { play });
            QCOMPARE(m_fake->calls(), QStringList());
        }

        // Space (a pause, which brings the controls) then Tab: the mark goes one stop
        // on from the control that had the focus, and Return presses that one.
        before->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before->hasFocus());
        QVERIFY(hideByTimer());
        m_fake->clearCalls();
        press(Qt::Key_Space);
        QCOMPARE(m_fake->calls(), QStringList { QStringLiteral("pause") });
        QVERIFY(controls()->isShowing());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), play);
        QCOMPARE(marked(), QList<QWidget *> { play });
        m_fake->clearCalls();
        press(Qt::Key_Return);
        QTRY_COMPARE(m_fake->calls(), QStringList { QStringLiteral("play") });
        QCOMPARE(marked(), QList<QWidget *> { play });

        // Return while hidden presses the control that had the focus.
        QTRY_COMPARE(m_fake->playbackState(), MoviePlayer::PlaybackStatePlaying);
        // (The play button's press stops the timer: the focus coming starts it again.)
        before->setFocus(Qt::TabFocusReason);
        play->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(play->hasFocus());
        QVERIFY(hideByTimer());
        m_fake->clearCalls();
        press(Qt::Key_Return);
        QVERIFY(controls()->isShowing());
        QCOMPARE(focused(), play);
        QTRY_COMPARE(m_fake->calls(), QStringList { QStringLiteral("pause") });
    }

    // A key on the controls, or on the page while they show, counts as a touch: they
    // stay their full 3 s from it, Return pressing a button included (the program's
    // keyboard filters take that one before the button sees it).
    void keysKeepTheControlsUp_data()
    {
        QTest::addColumn<QString>("control"); // empty: the page itself
        QTest::addColumn<int>("key");
        QTest::newRow("Return on back 30 s")
            << QStringLiteral("playerBack30") << int(Qt::Key_Return);
        QTest::newRow("Left on the time line")
            << QStringLiteral("playerTimeLine") << int(Qt::Key_Left);
        QTest::newRow("Right on the page") << QString() << int(Qt::Key_Right);
        QTest::newRow("Space on the page") << QString() << int(Qt::Key_Space);
    }
    void keysKeepTheControlsUp()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        KeyboardFocus::ensureInstalled(); // as every screen of the program has it
        QVERIFY(openForKeys(QStringLiteral("1001"), 0, 0, 100, true));
        QWidget *target = control.isEmpty() ? static_cast<QWidget *>(m_page)
                                            : controls()->findChild<QWidget *>(control);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        m_clock.advance(JXPlayerToolBarView::kAutoHideMs - 1000);
        QVERIFY(controls()->isShowing());
        QTest::keyClick(windowHandle(), Qt::Key(key));
        m_clock.advance(JXPlayerToolBarView::kAutoHideMs - 1000);
        QVERIFY2(controls()->isShowing(), "the controls hid under the keys");
        m_clock.advance(1000);
        QVERIFY(!controls()->isShowing());
    }

    // Space while the controls are hidden pauses with a sign: they come up as for
    // any pause, the first one after the start too, and hide again by themselves.
    void spacePauseShowsTheControls()
    {
        KeyboardFocus::ensureInstalled();
        QVERIFY(openForKeys(QStringLiteral("1001"), 0, 0, 100, false));
        m_fake->setFollowsCommands(true);
        m_page->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(m_page->hasFocus());
        for (int pause = 1; pause <= 2; ++pause) {
            QVERIFY(!controls()->isShowing());
            QTest::keyClick(windowHandle(), Qt::Key_Space);
            QCOMPARE(m_fake->playbackState(), MoviePlayer::PlaybackStatePaused);
            QVERIFY2(controls()->isShowing(), qPrintable(QStringLiteral("pause %1").arg(pause)));
            QTRY_VERIFY(controls()->playMidButton()->property("paused").toBool());
            m_clock.advance(JXPlayerToolBarView::kAutoHideMs);
            QVERIFY(!controls()->isShowing());
            QTest::keyClick(windowHandle(), Qt::Key_Space);
            QCOMPARE(m_fake->playbackState(), MoviePlayer::PlaybackStatePlaying);
            m_clock.advance(JXPlayerToolBarView::kAutoHideMs);
        }
    }

    // A link that fails to load (the dead-link check, a playback error) leaves no
    // page with words alone: the controls show with the message, and stay.
    void errorShowsTheControls_data()
    {
        QTest::addColumn<bool>("deadLink");
        QTest::newRow("dead link") << true;
        QTest::newRow("playback error") << false;
    }
    void errorShowsTheControls()
    {
        QFETCH(bool, deadLink);
        QVERIFY(open(deadLink ? "1015" : "1001"));
        m_clock.advance(JXPlayerToolBarView::kAutoHideMs);
        QVERIFY(!controls()->isShowing());
        if (deadLink)
            m_clock.advance(PlayerSession::kDeadLinkMs);
        else
            m_fake->finishPlayback(MoviePlayer::FinishReasonPlaybackError,
                                   { MoviePlayerError::ResourceError, QStringLiteral("gone") });
        // The dead link says it once, by its toast; an error on the status line.
        QCOMPARE(m_page->messageLabel()->isVisible(), !deadLink);
        if (deadLink)
            QTRY_VERIFY(toastsIn(m_page).contains(JXLocalizedString(
                "Can not connect to server. Please check your network or change other server")));
        QVERIFY(controls()->isShowing());
        m_clock.advance(3 * JXPlayerToolBarView::kAutoHideMs);
        QVERIFY(controls()->isShowing());
        QVERIFY(controls()->backButton()->isVisible());
        QVERIFY(controls()->playMidButton()->isVisible());
        PlayerTest::savePicture(m_host.get(),
                                deadLink ? QStringLiteral("page-dead-link")
                                         : QStringLiteral("page-playback-error"));
    }

    // The page at each size in both languages, for the eye: the controls, the
    // episode list, the comment bar and the disconnected state over a picture.
    void screens_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("language");
        QTest::newRow("320x480 vi") << QSize(320, 480) << false << "vi";
        QTest::newRow("320x480 en") << QSize(320, 480) << false << "en";
        QTest::newRow("375x667 vi") << QSize(375, 667) << false << "vi";
        QTest::newRow("375x667 en") << QSize(375, 667) << false << "en";
        QTest::newRow("tablet vi") << QSize(768, 1024) << true << "vi";
        QTest::newRow("tablet en") << QSize(768, 1024) << true << "en";
    }

    void screens()
    {
        QFETCH(QSize, size);
        QFETCH(bool, tablet);
        QFETCH(QString, language);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        LocalizationSystem::sharedLocalSystem().setLanguage(language);
        const QString name
            = QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(language);
        auto record = PlayerTest::film("1006", 0, 1);
        QVERIFY(record);
        m_host = std::make_unique<QWidget>();
        m_host->resize(size);
        m_host->show();
        m_fake = new FakeMoviePlayer;
        m_page = new JXPlayerViewController(installedSeams(), m_fake, m_host.get());
        m_page->session()->openWithDetailFilm(record);
        QVERIFY(TestTime::waitFor([this] { return !m_fake->contentURL().isEmpty(); }, 15000));
        playing(754, 2700);
        QImage picture(DemoService::mediaPath() + QStringLiteral("/posters/banner-01.jpg"));
        QVERIFY(!picture.isNull());
        m_fake->presentFrame(picture);
        m_clock.advance(PlayerSession::kClockPhoneMs * 5);
        QTRY_VERIFY(PlayerTest::hasPicture(m_page->videoSurface()->grab().toImage()));
        // Only the phone turns.
        QCOMPARE(m_host->width() > m_host->height(), !tablet || size.width() > size.height());

        controls()->showAllControl(true);
        // Everything of the bars inside the window, nothing on top of another.
        for (QWidget *bar : { controls()->topBar(), controls()->bottomBar() }) {
            QVERIFY(m_page->rect().contains(bar->geometry()));
            QList<QWidget *> parts;
            for (QWidget *part : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (part->isVisible())
                    parts << part;
            }
            for (QWidget *part : parts) {
                QVERIFY2(bar->rect().contains(part->geometry()), qPrintable(part->objectName()));
                for (QWidget *other : parts)
                    QVERIFY(part == other || !part->geometry().intersects(other->geometry()));
            }
        }
        PlayerTest::savePicture(m_host.get(), QStringLiteral("screen-controls-") + name);

        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, inWindow(controls()->listButton()));
        QVERIFY(m_page->episodeList()->isVisible());
        PlayerTest::savePicture(m_host.get(), QStringLiteral("screen-list-") + name);
        QTest::keyClick(m_page, Qt::Key_Escape); // the list alone
        QVERIFY(!m_page->episodeList()->isVisible());
        QVERIFY(m_page);

        for (QPushButton *button : { controls()->qualityButton(), controls()->subtitleButton(),
                                     controls()->serverButton() }) {
            controls()->showAllControl(true);
            if (!button->isVisible())
                continue;
            QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, inWindow(button));
            PlayerTest::savePicture(m_host.get(),
                                    QStringLiteral("screen-%1-").arg(button->objectName()) + name);
            QTest::keyClick(m_page, Qt::Key_Escape); // the picker alone
            QVERIFY(m_page);
        }

        controls()->showAllControl(true);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->commentButton()));
        QVERIFY(m_page->commentView()->isVisible());
        QTest::keyClicks(m_page->commentView()->commentTextField(), QStringLiteral("Hay lam"));
        QVERIFY(waitForAnimations(m_page));
        PlayerTest::savePicture(m_host.get(), QStringLiteral("screen-comment-") + name);
        QTest::keyClick(m_page->commentView()->commentTextField(), Qt::Key_Escape);

        PlayerViewState lost = m_page->session()->viewState();
        lost.disconnected = true;
        Q_EMIT m_page->session()->viewStateChanged(lost);
        controls()->showAllControl(true);
        PlayerTest::savePicture(m_host.get(), QStringLiteral("screen-disconnected-") + name);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
    }

    // Nothing of the player drawn over another: the gesture hint clear of the
    // subtitle line, the subtitle clear of the comment bar, and on the tablet (its
    // bars stay up with the list; the phone's hide) the list clear of the top bar's
    // icons.
    void nothingDrawnOverAnother_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }
    void nothingDrawnOverAnother()
    {
        QFETCH(bool, tablet);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        UserDefaults::setValue(QStringLiteral("show_intro_count"), QStringLiteral("0"));
        auto record = PlayerTest::film("1006", 0, 1);
        QVERIFY(record);
        m_host = std::make_unique<QWidget>();
        m_host->resize(tablet ? QSize(768, 1024) : QSize(320, 480));
        m_host->show();
        m_fake = new FakeMoviePlayer;
        m_page = new JXPlayerViewController(installedSeams(), m_fake, m_host.get());
        m_page->session()->openWithDetailFilm(record);
        QVERIFY(TestTime::waitFor([this] { return !m_fake->contentURL().isEmpty(); }, 15000));
        playing(754, 2700);
        controls()->updateViewWithFilmType(1); // the hint shows 2 s from each set-up
        QVERIFY(controls()->introView()->isVisible());
        SubtitleLabel *subtitle = m_page->subtitleLabel();
        subtitle->showText(QStringLiteral("Anh ấy đã đến Hà Nội\nvào mùa thu năm ấy."));
        const auto inPage = [this](QWidget *widget) {
            return QRect(widget->mapTo(m_page, QPoint(0, 0)), widget->size());
        };
        for (const bool shown : { true, false }) {
            controls()->showAllControl(shown);
            QVERIFY2(!inPage(controls()->introView()).intersects(inPage(subtitle)),
                     shown ? "controls shown" : "controls hidden");
        }

        controls()->showAllControl(true);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {},
                          inWindow(controls()->commentButton()));
        JXCommentCustomView *bar = m_page->commentView();
        QVERIFY(bar->isVisible());
        QVERIFY(subtitle->isVisible());
        QVERIFY(!inPage(subtitle).intersects(inPage(bar)));
        PlayerTest::savePicture(m_host.get(),
                                tablet ? QStringLiteral("page-comment-subtitle-tablet")
                                       : QStringLiteral("page-comment-subtitle-phone"));
        QTest::keyClick(bar->commentTextField(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());

        JXPlayerListView *list = openList();
        QVERIFY(list);
        // A new subtitle line comes up under the open list, and stays under it as
        // the bars hide and show (its ceiling moves) and the picture changes size.
        const auto listOverSubtitle = [&] {
            const QObjectList layers = list->parentWidget()->children();
            return layers.indexOf(list) > layers.indexOf(subtitle);
        };
        Q_EMIT m_page->subtitleDisplay()->textChanged(QStringLiteral("Một dòng mới"));
        QVERIFY(listOverSubtitle());
        controls()->showAllControl(false);
        QVERIFY2(listOverSubtitle(), "bars hidden");
        controls()->showAllControl(true);
        QVERIFY2(listOverSubtitle(), "bars shown");
        Q_EMIT m_page->videoSurface()->videoRectChanged();
        QVERIFY2(listOverSubtitle(), "picture resized");
        controls()->showAllControl(true);
        for (QWidget *icon : { static_cast<QWidget *>(controls()->backButton()),
                               static_cast<QWidget *>(controls()->listButton()),
                               static_cast<QWidget *>(controls()->serverButton()) }) {
            if (tablet && icon->isVisible())
                QVERIFY2(!inPage(icon).intersects(inPage(list->panel())),
                         qPrintable(icon->objectName()));
        }
        PlayerTest::savePicture(m_host.get(),
                                tablet ? QStringLiteral("page-list-bars-tablet")
                                       : QStringLiteral("page-list-bars-phone"));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        UserDefaults::setValue(QStringLiteral("show_intro_count"), QStringLiteral("4"));
    }

    // The episode list lies over the subtitle line as the window draws it: what
    // the window holds over the list's panel is the same with a line under it and
    // without one (grabbed from the window's own buffer, as painted bit by bit).
    void listPanelHidesTheSubtitle_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }
    void listPanelHidesTheSubtitle()
    {
        QFETCH(bool, tablet);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        auto restore = qScopeGuard([] { DeviceProfile::setKind(DeviceProfile::Kind::Phone); });
        auto record = PlayerTest::film("1006", 0, 1);
        QVERIFY(record);
        m_host = std::make_unique<QWidget>();
        m_host->resize(tablet ? QSize(768, 1024) : QSize(320, 480));
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        m_fake = new FakeMoviePlayer;
        m_page = new JXPlayerViewController(installedSeams(), m_fake, m_host.get());
        m_page->session()->openWithDetailFilm(record);
        QVERIFY(TestTime::waitFor([this] { return !m_fake->contentURL().isEmpty(); }, 15000));
        playing(754, 2700);
        JXPlayerListView *list = openList();
        QVERIFY(list);
        const QRect panel(list->panel()->mapTo(m_host.get(), QPoint(0, 0)), list->panel()->size());
        const auto windowHolds = [this, &panel] {
            settleEvents();
            return m_host->screen()->grabWindow(m_host->winId()).toImage().copy(panel);
        };
        const QImage bare = windowHolds();
        QVERIFY(!bare.isNull());
        // A long white line, wide across the middle of the picture, comes as the list
        // is open.
        SubtitleLabel *subtitle = m_page->subtitleLabel();
        subtitle->showText(
            QStringLiteral("Anh ấy đã đến Hà Nội vào mùa thu năm ấy, khi lá vàng rơi khắp phố"));
        QVERIFY(subtitle->isVisible());
        const QRect line(subtitle->mapTo(m_host.get(), QPoint(0, 0)), subtitle->size());
        QVERIFY2(line.intersects(panel), "the line does not reach under the panel");
        const QImage over = windowHolds();
        PlayerTest::savePicture(m_host.get(),
                                tablet ? QStringLiteral("page-list-over-subtitle-tablet")
                                       : QStringLiteral("page-list-over-subtitle-phone"));
        int differ = 0;
        for (int y = 0; y < bare.height(); ++y) {
            for (int x = 0; x < bare.width(); ++x)
                differ += bare.pixel(x, y) != over.pixel(x, y);
        }
        QVERIFY2(differ == 0,
                 qPrintable(QStringLiteral("%1 pixels of the panel show the line").arg(differ)));
    }

    // The player's toasts are its own: they go when it closes.
    void toastsCloseWithThePlayer()
    {
        const auto probe = PlayerTest::film("1006");
        QVERIFY(probe);
        const int last = int(probe->seasonAt(3)->size()) - 1;
        QVERIFY(open("1006", 3, last));
        playing();
        m_page->session()->upOneEp(); // the last of all
        const QString newest = JXLocalizedString("This is the newest episode");
        QTRY_VERIFY(toastsIn(m_page).contains(newest));
        QTest::keyClick(m_page, Qt::Key_Escape);
        QTRY_VERIFY(!m_page);
        QVERIFY(!toastsIn(m_host.get()).contains(newest));
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!toastsIn(top).contains(newest));
    }
};

QTEST_MAIN(TestPlayerPage)
#include "tst_player_page.moc"
