// The player page on real media: open, play, switch quality, leave, and the
// watch position is there on reopening. Waits run a real event loop (the media
// backend starves under QTest's polling wait).
#include "player/PlayerTestUtil.h"
#include "player/SpinLoop.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/StubAppState.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"

#include "core/application/PlayerLifecycle.h"
#include "core/device/DeviceProfile.h"
#include "core/model/JXMyRecentObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/playback/QtMoviePlayer.h"
#include "core/player/PlayerSession.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/player/JXPlayerListView.h"
#include "gui/player/JXPlayerQualityView.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/SubtitleLabel.h"
#include "gui/player/VideoSurface.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Drives the player page with synthetic clicks and key presses against the demo service, checking
// window size, widgets, player state and the stored recents. The set-up slot starts the service,
// logs in and selects a 320x480 phone, a static profile that later tests build on, so the tests
// that switch to a tablet put the phone back at the end. Tests hold the page in a QPointer,
// because the page deletes itself on leaving and a null pointer is how they see that. Playback,
// network answers and closing finish later, so each is awaited with a time limit in milliseconds.
class TestPlayerScreen : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    // No test uses this by name; what it contributes comes from being constructed and staying
    // alive while the tests run.
    StubShell m_shell;
    StubAppState m_state;
    // One recorder serves all tests, so alerts pile up across them; failedStartShowsMessage clears
    // it before it waits for a new one.
    RecordingNavigator m_navigator;

    // The page over host for the film's first episode, once it has played a second.
    static std::shared_ptr<DetailFilmObject> openPlaying(QWidget &host, const QSize &size,
                                                         const QString &filmId,
                                                         QPointer<JXPlayerViewController> &page)
    {
        // The host needs its portrait size before the page exists, since building the page on a
        // phone turns the window at once.
        host.resize(size);
        host.show();
        auto record = PlayerTest::film(filmId, 0, 0);
        // A null record returns before any page is built, so page stays null. On a playback
        // timeout the result is also null, but page is then set and still belongs to host.
        if (!record)
            return nullptr;
        // The host is the parent, so a test that stops early still has its page destroyed along
        // with the window.
        page = new JXPlayerViewController(installedSeams(), new QtMoviePlayer, &host);
        MoviePlayer *player = page->session()->player();
        page->session()->openWithDetailFilm(record);
        // A position past 1.0 shows that time is really advancing, which a "playing" state alone
        // would not.
        if (!spinUntil([&] { return player->currentPlaybackTime() > 1.0; }, 20000))
            return nullptr;
        return record;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the test functions, so they may take a running
        // service for granted.
        QVERIFY(m_demo.start());
        PlayerTest::logIn(true);
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(QSize(320, 480));
    }

    void openPlaySwitchLeaveReopen()
    {
        QWidget host;
        host.resize(320, 480);
        host.show();

        auto record = PlayerTest::film("1001", 0, 0);
        QVERIFY(record);
        QPointer<JXPlayerViewController> page
            = new JXPlayerViewController(installedSeams(), new QtMoviePlayer, &host);
        // The phone turns to landscape while the player shows.
        QCOMPARE(host.size(), QSize(480, 320));
        // The page has to fill the window as it is after the turn, 480x320, not as it was when the
        // host was shown.
        QCOMPARE(page->geometry(), host.rect());
        PlayerSession *session = page->session();
        MoviePlayer *player = session->player();
        session->openWithDetailFilm(record);
        // On a timeout the recorded alerts become the failure message, so the log tells what the
        // page reported.
        QVERIFY2(spinUntil([&] { return player->currentPlaybackTime() > 2.0; }, 20000),
                 qPrintable(m_navigator.alertMessages().join('\n')));
        QVERIFY(!page->titleLabel()->text().isEmpty());
        // The advancing clock does not prove that a frame has reached the surface, so the picture
        // is awaited separately.
        QVERIFY(spinUntil(
            [&] { return PlayerTest::hasPicture(page->videoSurface()->grab().toImage()); }, 5000));
        PlayerTest::savePicture(&host, QStringLiteral("playing-phone"));

        // Another quality keeps the position.
        const double before = player->currentPlaybackTime();
        session->chooseQuality(session->listQualities().at(1).toObject());
        // All three must hold at the same moment. The old stream already satisfies the state and
        // the position, so the address is what ties them to the new quality.
        QVERIFY(spinUntil(
            [&] {
                return player->contentURL().path().endsWith("sample-720p.mp4")
                    && player->playbackState() == MoviePlayer::PlaybackStatePlaying
                    && player->currentPlaybackTime() >= before;
            },
            20000));
        // Plays on for 0.6 s, so the position noted next comes from the new stream after it has
        // settled.
        spinFor(600);
        const double watched = player->currentPlaybackTime();
        QVERIFY(watched >= before);

        // The application reaches the page through its player interface.
        m_state.setPlayer(page);
        // QCOMPARE wants both sides of one type, and the cast also adjusts the address if the
        // interface is not the first base.
        QCOMPARE(m_state.player(), static_cast<PlayerLifecycle *>(page.data()));
        bool synced = false;
        // Saving has two stages: the recent is in the database when this call returns, while the
        // callback may come later and is awaited on its own.
        m_state.player()->saveEpisodeOnCompleteBlock([&] { synced = true; });
        QVERIFY(JXDatabaseHelper::getMyRecentWithRecentId("1001")); // stored before returning
        QVERIFY(spinUntil([&] { return synced; }, 10000));

        // Leaving: the page goes, the window turns back, the position is stored.
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return page.isNull(); }, 5000));
        QCOMPARE(host.size(), QSize(320, 480));
        // The test never resets the player itself; once the page is gone the application must no
        // longer hold a pointer to it.
        QVERIFY(!m_state.player());
        const auto recent = JXDatabaseHelper::getMyRecentWithRecentId("1001");
        QVERIFY(recent && recent->lastDuration());
        const double stored = recent->lastDuration()->toDouble();
        // Only a lower bound, as playback went on after watched was read. Rounding down and one
        // second of slack are allowed: watched 3.7 accepts 2 or more. A stored value below 1 fails
        // in any case.
        QVERIFY2(stored >= std::floor(watched) - 1 && stored >= 1,
                 qPrintable(*recent->lastDuration()));

        // Reopening resumes there.
        auto again = PlayerTest::film("1001");
        // The fetched record must itself carry the stored position, since it is all the new page
        // is given.
        QVERIFY(again && again->lastDuration());
        page = new JXPlayerViewController(installedSeams(), new QtMoviePlayer, &host);
        page->session()->openWithDetailFilm(again);
        MoviePlayer *second = page->session()->player();
        // Half a second of slack allows for landing slightly early: with 3 stored, 2.5 is enough.
        QVERIFY(spinUntil(
            [&] {
                return second->playbackState() == MoviePlayer::PlaybackStatePlaying
                    && second->currentPlaybackTime() >= stored - 0.5;
            },
            20000));
        PlayerTest::savePicture(&host, QStringLiteral("resumed-phone"));
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return page.isNull(); }, 5000));
    }

    // Quitting with a film on screen: the window goes with the page on it, and the
    // player lets its playing pipeline go while events still run, some of them for
    // the page's own handlers (here the controls hiding or showing).
    void windowClosedWhilePlaying()
    {
        // Held by pointer so that the test picks the moment the window is destroyed.
        auto host = std::make_unique<QWidget>();
        QPointer<JXPlayerViewController> page;
        QVERIFY(openPlaying(*host, QSize(320, 480), QStringLiteral("1001"), page));
        JXPlayerToolBarView *controls = page->controls();
        // Nothing runs the event loop between here and the reset, so this toggle can fire only if
        // teardown itself processes events. With controls as context, it is dropped if they are
        // destroyed first.
        QTimer::singleShot(0, controls,
                           [controls] { controls->showAllControl(!controls->isShowing()); });
        host.reset();
        QVERIFY(page.isNull());
    }

    void failedStartShowsMessage_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }

    void failedStartShowsMessage()
    {
        QFETCH(bool, tablet);
        // Set before the page is built, because the kind decides whether the window turns.
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        const QSize size = tablet ? QSize(768, 1024) : QSize(320, 480);
        QWidget host;
        host.resize(size);
        host.show();
        auto record = PlayerTest::film("1005", 0, 0); // the answer has no address
        QVERIFY(record);
        m_navigator.clear();
        QPointer<JXPlayerViewController> page
            = new JXPlayerViewController(installedSeams(), new QtMoviePlayer, &host);
        // Only the phone turns.
        QCOMPARE(host.size(), tablet ? size : size.transposed());
        page->session()->openWithDetailFilm(record);
        QVERIFY(spinUntil([&] { return !m_navigator.alerts().isEmpty(); }, 15000));
        QVERIFY(page->messageLabel()->isVisible());
        QVERIFY(!page->isSpinnerShown());
        // QRect::right() is left + width - 1, so a label filling a 480 wide host ends at 479.
        QVERIFY(page->messageLabel()->geometry().right() <= host.width());
        PlayerTest::savePicture(
            &host, tablet ? QStringLiteral("no-link-tablet") : QStringLiteral("no-link-phone"));
        QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(spinUntil([&] { return page.isNull(); }, 5000));
        QCOMPARE(host.size(), size);
        // The profile outlives this test, and episodeListOverVideo relies on the phone without
        // setting it.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    }

    // A series: the list button opens the seasons and episodes over the video; a
    // row starts that episode, which becomes current once it plays.
    void episodeListOverVideo()
    {
        QWidget host;
        QPointer<JXPlayerViewController> page;
        auto record = openPlaying(host, QSize(320, 480), QStringLiteral("1047"), page);
        QVERIFY(record && page);
        MoviePlayer *player = page->session()->player();
        const QString first = page->session()->currentEpisode()->getID();
        JXPlayerToolBarView *controls = page->controls();
        // Controls may have hidden themselves during playback, and the list button must be visible
        // to be clicked.
        controls->showAllControl(true);
        QVERIFY(controls->listButton()->isVisible());
        QTest::mouseClick(controls->listButton(), Qt::LeftButton);
        JXPlayerListView *list = page->episodeList();
        QVERIFY(list && list->isVisible());
        QVERIFY(list->episodeCount() > 1);
        // Both indexes count from 0, so this is the second episode of the first season, the one
        // that rowAt(1) should start.
        const QString second = record->episodeAt(0, 1)->getID();
        PlayerTest::savePicture(&host, QStringLiteral("episode-list-phone"));
        // Taken before the click, to prove later that the new episode brought new content and not
        // just a new ID.
        const QUrl firstContent = player->contentURL();
        QTest::mouseClick(list->rowAt(1), Qt::LeftButton);
        QVERIFY(!list->isVisible());
        // The episode becomes current as its content is handed to the player, which
        // says "playing" only once that content has loaded.
        QVERIFY(
            spinUntil([&] { return page->session()->currentEpisode()->getID() != first; }, 20000));
        QCOMPARE(page->session()->currentEpisode()->getID(), second);
        QVERIFY(player->contentURL() != firstContent);
        QVERIFY(spinUntil(
            [&] { return player->playbackState() == MoviePlayer::PlaybackStatePlaying; }, 20000));
        QVERIFY(spinUntil([&] { return player->isReadyForDisplay(); }, 10000));
        // Checked again after loading, in case the current episode changed while playback was
        // starting.
        QCOMPARE(page->session()->currentEpisode()->getID(), second);
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return page.isNull(); }, 5000));
    }

    void controlsPickersSubtitles_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }

    // Over real video: a Vietnamese subtitle line, the controls, and each picker
    // the link offers; a quality chosen in its picker reaches the player.
    void controlsPickersSubtitles()
    {
        QFETCH(bool, tablet);
        const QString suffix = tablet ? QStringLiteral("-tablet") : QStringLiteral("-phone");
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        const QSize size = tablet ? QSize(768, 1024) : QSize(320, 480);
        QWidget host;
        QPointer<JXPlayerViewController> page;
        QVERIFY(openPlaying(host, size, QStringLiteral("1001"), page) && page);
        MoviePlayer *player = page->session()->player();

        QTemporaryDir dir;
        const QString srt = dir.filePath(QStringLiteral("vi.srt"));
        QFile file(srt);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The sample has a byte order mark, CRLF line ends and an italic tag, none of which may
        // show in the label. Its ten-hour cue covers whatever position playback has reached.
        file.write("\xEF\xBB\xBF"
                   "1\r\n00:00:00,000 --> 10:00:00,000\r\n"
                   "<i>Anh ấy đã đến Hà Nội</i>\r\nvào mùa thu năm ấy.\r\n");
        file.close();
        // Emitting the session's own signal makes the page load this file as if the session had
        // supplied it. The file is closed first so that its content is on disk.
        Q_EMIT page->session()->subtitleChanged(srt);
        QVERIFY(spinUntil([&] { return page->subtitleLabel()->isVisible(); }, 5000));
        QCOMPARE(page->subtitleLabel()->text(),
                 QStringLiteral("Anh ấy đã đến Hà Nội\nvào mùa thu năm ấy."));
        QVERIFY(page->videoSurface()->rect().contains(page->subtitleLabel()->geometry()));
        JXPlayerToolBarView *controls = page->controls();
        // The total stays at zero until the duration is known; a timeout prints the player's
        // duration, which tells a missing duration from a label that was not updated.
        QVERIFY2(spinUntil([&] { return controls->totalTimeLabel()->text() != "0:00:00"; }, 5000),
                 qPrintable(QString::number(player->duration())));
        QVERIFY(controls->timeSlider()->value() > 0);
        controls->showAllControl(false);
        QVERIFY(spinUntil(
            [&] { return PlayerTest::hasPicture(page->videoSurface()->grab().toImage()); }, 5000));
        PlayerTest::savePicture(&host, "subtitle" + suffix);

        controls->showAllControl(true);
        // Checked without waiting, so the subtitle must already have moved clear of the bar when
        // showAllControl returns.
        QVERIFY(!page->subtitleLabel()->geometry().intersects(controls->bottomBar()->geometry()));
        PlayerTest::savePicture(&host, "controls" + suffix);

        QVERIFY(controls->qualityButton()->isVisible());
        QTest::mouseClick(controls->qualityButton(), Qt::LeftButton);
        QVERIFY(page->qualityPicker() && page->qualityPicker()->isVisible());
        QVERIFY(page->videoSurface()->rect().contains(page->qualityPicker()->box()->geometry()));
        PlayerTest::savePicture(&host, "quality-picker" + suffix);
        QListWidget *rows = page->qualityPicker()->list();
        // A list widget takes mouse input on its viewport, and visualItemRect is in viewport
        // coordinates. Row 1 is the second quality, the 720p file awaited below.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualItemRect(rows->item(1)).center());
        QVERIFY(!page->qualityPicker()->isVisible());
        QVERIFY(spinUntil([&] { return player->contentURL().path().endsWith("sample-720p.mp4"); },
                          20000));
        // This picker and the next depend on what the link offers, so a hidden button skips its
        // step. The controls are shown again before each click, and each picker is hidden by hand
        // with nothing chosen.
        if (controls->subtitleButton()->isVisible()) {
            controls->showAllControl(true);
            QTest::mouseClick(controls->subtitleButton(), Qt::LeftButton);
            QVERIFY(page->subtitlePicker()->isVisible());
            PlayerTest::savePicture(&host, "subtitle-picker" + suffix);
            page->subtitlePicker()->hide();
        }
        if (controls->serverButton()->isVisible()) {
            controls->showAllControl(true);
            QTest::mouseClick(controls->serverButton(), Qt::LeftButton);
            QVERIFY(page->serverPicker()->isVisible());
            PlayerTest::savePicture(&host, "server-picker" + suffix);
            page->serverPicker()->hide();
        }
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return page.isNull(); }, 5000));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    }
};

// Supplies a main that creates the application object and runs the private slots; the moc include
// after it is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPlayerScreen)
#include "tst_player_screen.moc"
