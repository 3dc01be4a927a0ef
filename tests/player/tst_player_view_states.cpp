// What the player screen shows through sequences of the movie player's events: a
// stall that recovers and ends, a failed start, a refused step to the next episode,
// a pause while the next episode comes, a dead link, seeks while paused. After each
// step the session's view state and what the page draws of it are checked, with the
// fake movie player, a clock advanced by hand and the demo service.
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

#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/player/PlayerSession.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/ui/style/JXColor.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

using Phase = PlayerViewState::Phase;

FakeReachability *g_reach = nullptr;

// What the screen should show after a step. Texts left empty and negative numbers
// are not checked.
struct Look
{
    Phase phase = Phase::Loading;
    bool spinner = false;
    QString message {}; // the status line ("-": none)
    bool disconnected = false;
    bool playLooksPaused = true;
    QString time {};
    double slider = -1;
    int quality = -1; // 1: the HD button usable, 0: not
    int subtitles = -1; // the CC button likewise
};

enum class Act {
    Open, // opens the row's film, waits for a content or an alert
    Playing, // the movie player plays at a (seconds) of b, its picture on show
    Stall, // the data stops: paused, stalled
    Resume, // the data is back: playing at a
    End, // played to its end
    Advance, // the clock moves a ms
    Space, // the key (the player follows a pause)
    Left,
    Paused, // the movie player says paused
    Picture, // the first picture shows, the content still loading
    Loaded, // the content loads (b seconds long); the movie player then follows play and pause
    NextContent, // waits for the next episode's content
    LinkAnswered, // waits for the answer to the next episode's link request
};

struct Step
{
    Act act = Act::Open;
    double a = 0;
    double b = 0;
    Look look;
    QStringList alerts {}; // every alert so far, "title / message / button"
    int deadLinkToasts = -1;
};

struct Setup
{
    QString filmId {};
    int episode = 0;
    bool signedIn = true;
    bool downloaded = false; // the episode's file is on disk
    QString faultPath {};
    QString faultMode {};
};

QString lost()
{
    return JXLocalizedString(QStringLiteral(
        "Can not connect to server. Please check your network or change other server"));
}

QString alertText(const char *title, const char *message, const char *button)
{
    return JXLocalizedString(QString::fromUtf8(title)) + QStringLiteral(" / ")
        + JXLocalizedString(QString::fromUtf8(message)) + QStringLiteral(" / ")
        + JXLocalizedString(QString::fromUtf8(button));
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Setup)

class TestPlayerViewStates : public QObject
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
    std::unique_ptr<QSignalSpy> m_toasts;

    JXPlayerToolBarView *controls() const { return m_page->controls(); }

    QStringList alerts() const
    {
        QStringList texts;
        for (const RecordingNavigator::Alert &alert : m_navigator.alerts())
            texts << alert.title + QStringLiteral(" / ") + alert.message + QStringLiteral(" / ")
                    + alert.buttons.join(QLatin1Char(','));
        return texts;
    }

    int deadLinkToasts() const
    {
        int count = 0;
        for (const QList<QVariant> &toast : *m_toasts)
            count += toast.value(0).toString() == lost();
        return count;
    }

    bool open(const Setup &setup)
    {
        auto record = PlayerTest::film(setup.filmId, 0, setup.episode);
        if (!record)
            return false;
        if (setup.downloaded)
            PlayerTest::storeDownloaded(setup.filmId, record->currentEpisoderObject()->getID());
        if (!setup.faultPath.isEmpty() && !m_demo.setFault(setup.faultPath, setup.faultMode))
            return false;
        PlayerTest::logIn(setup.signedIn);
        m_host = std::make_unique<QWidget>();
        m_host->resize(320, 480);
        m_host->show();
        m_fake = new FakeMoviePlayer;
        m_page = new JXPlayerViewController(installedSeams(), m_fake, m_host.get());
        m_toasts = std::make_unique<QSignalSpy>(m_page->session(), &PlayerSession::toastRequested);
        m_page->session()->openWithDetailFilm(record);
        return TestTime::waitFor(
            [this] { return !m_fake->contentURL().isEmpty() || !m_navigator.alerts().isEmpty(); },
            15000);
    }

    bool run(const Step &step)
    {
        switch (step.act) {
        case Act::Open:
            return true; // opened before the first step
        case Act::Playing:
            m_fake->setDuration(step.b);
            m_fake->setCurrentTime(step.a);
            m_fake->setPlayableDuration(step.b);
            m_fake->setCurrentRate(1);
            m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
            m_clock.advance(0); // the first load's own step
            m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
            m_fake->setReadyForDisplay(true);
            m_clock.advance(PlayerSession::kRecheckMs);
            return true;
        case Act::Stall:
            m_fake->setCurrentRate(0);
            m_fake->setLoadState(MoviePlayer::LoadStatePlayable | MoviePlayer::LoadStateStalled);
            m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
            return true;
        case Act::Resume:
            m_fake->setCurrentTime(step.a);
            m_fake->setCurrentRate(1);
            m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
            m_fake->setPlaybackState(MoviePlayer::PlaybackStatePlaying);
            m_clock.advance(PlayerSession::kClockPhoneMs);
            return true;
        case Act::End:
            m_fake->setCurrentTime(m_fake->duration());
            m_fake->setCurrentRate(0);
            m_fake->setPlaybackState(MoviePlayer::PlaybackStateStopped);
            m_fake->finishPlayback(MoviePlayer::FinishReasonPlaybackEnded);
            return true;
        case Act::Advance:
            m_clock.advance(qint64(step.a));
            return true;
        case Act::Space: {
            m_fake->clearCalls();
            QTest::keyClick(m_page, Qt::Key_Space);
            if (m_fake->calls().contains(QStringLiteral("pause")))
                m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
            return true;
        }
        case Act::Left:
            QTest::keyClick(m_page, Qt::Key_Left);
            return true;
        case Act::Paused:
            m_fake->setPlaybackState(MoviePlayer::PlaybackStatePaused);
            return true;
        case Act::Picture:
            m_fake->setReadyForDisplay(true);
            return true;
        case Act::Loaded:
            m_fake->setFollowsCommands(true); // as a real backend does, loaded
            m_fake->setDuration(step.b);
            m_fake->setPlayableDuration(step.b);
            m_fake->setLoadState(MoviePlayer::LoadStatePlayable);
            m_clock.advance(0); // the first load's own step
            m_clock.advance(PlayerSession::kRecheckMs);
            return true;
        case Act::NextContent: {
            const QUrl before = m_fake->contentURL();
            return TestTime::waitFor([&] { return m_fake->contentURL() != before; }, 15000);
        }
        case Act::LinkAnswered:
            return m_replies->waitFor(QStringLiteral("/content/download"), m_linkAnswers + 1);
        }
        return false;
    }

    // The session's state, and the page drawing it.
    void check(const Step &step, int index)
    {
        const QByteArray at = "step " + QByteArray::number(index);
        const Look &look = step.look;
        const PlayerViewState &state = m_page->session()->viewState();
        QVERIFY2(state.phase == look.phase,
                 at + ": " + PlayerViewState::phaseName(state.phase).toUtf8() + ", "
                     + state.message.toUtf8());
        QVERIFY2(m_page->isSpinnerShown() == look.spinner, at + " spinner");
        const QString message
            = m_page->messageLabel()->isVisible() ? m_page->messageLabel()->text() : QString();
        QVERIFY2(message == (look.message == QLatin1String("-") ? QString() : look.message),
                 at + " message: " + message.toUtf8());
        QVERIFY2(controls()->isDisconnectedShown() == look.disconnected, at + " disconnected");
        QVERIFY2(controls()->playButton()->property("paused").toBool() == look.playLooksPaused,
                 at + " play look");
        if (!look.time.isEmpty())
            QVERIFY2(controls()->currentTimeLabel()->text() == look.time,
                     at + " time: " + controls()->currentTimeLabel()->text().toUtf8());
        if (look.slider >= 0)
            QVERIFY2(controls()->timeSlider()->value() == qRound(look.slider * 1000),
                     at + " slider: " + QByteArray::number(controls()->timeSlider()->value()));
        const auto usable
            = [](QPushButton *button) { return button->isEnabled() && !button->isHidden(); };
        if (look.quality >= 0)
            QVERIFY2(usable(controls()->qualityButton()) == bool(look.quality), at + " HD");
        if (look.subtitles >= 0)
            QVERIFY2(usable(controls()->subtitleButton()) == bool(look.subtitles), at + " CC");
        QVERIFY2(alerts() == step.alerts,
                 at + " alerts: " + alerts().join(QLatin1String("; ")).toUtf8());
        if (step.deadLinkToasts >= 0)
            QVERIFY2(deadLinkToasts() == step.deadLinkToasts, at + " toasts");
    }

    std::unique_ptr<ReplyWatch> m_replies;
    int m_linkAnswers = 0;

private Q_SLOTS:
    void initTestCase()
    {
        g_reach = PlayerTest::startPageTest<FakeReachability>(m_demo, &m_clock);
        QVERIFY(g_reach);
    }

    void cleanupTestCase() { PlayerTest::endPageTest(); }

    void init()
    {
        QVERIFY(m_demo.reset());
        g_reach->setStatus(Reachability::ReachableViaWiFi);
        PlayerTest::clearStore();
        m_navigator.clear();
    }

    void cleanup()
    {
        m_toasts.reset();
        delete m_page.data();
        m_host.reset();
        m_fake = nullptr;
        m_clock.advance(10000); // every timer of the page gone
        PlayerTest::logIn(true);
    }

    void sequences_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QList<Step>>("steps");
        const Look loading { Phase::Loading, true, "-" };

        // Given up after eleven ticks (a film: nothing to restart), the data comes back
        // and the film ends less than 2 s later: nothing of the stall stays.
        QTest::newRow("a stall recovers, then ends within 2 s")
            << Setup { "1001" }
            << QList<Step> {
                   { Act::Open, 0, 0, loading },
                   { Act::Playing,
                     5,
                     10,
                     { Phase::Playing, false, "-", false, false, "0:00:05", 0.5 } },
                   { Act::Stall, 0, 0, { Phase::Stalled, true, "-", false, true } },
                   { Act::Advance,
                     11 * PlayerSession::kStallTickMs,
                     0,
                     { Phase::Stalled, false, lost(), true, true } },
                   { Act::Resume,
                     9,
                     0,
                     { Phase::Playing, false, "-", false, false, "0:00:09", 0.9 } },
                   { Act::End, 0, 0, { Phase::Ended, false, "-", false, true, "0:00:10", 1 } },
                   { Act::Advance,
                     5000,
                     0,
                     { Phase::Ended, false, "-", false, true, "0:00:10", 1 } },
               };

        // Nothing came to play: no quality or subtitle to choose.
        const QString noLink = alertText("Error", "Can not play video", "Dismiss");
        QTest::newRow("a failed start: no address")
            << Setup { "1005" }
            << QList<Step> { { Act::Open,
                               0,
                               0,
                               { Phase::Failed, false,
                                 JXLocalizedString(QStringLiteral("Can not play video")), false,
                                 true, "0:00:00", 0, 0, 0 },
                               { noLink } } };
        const QString noService = alertText(
            "Network error", "Can not connect to server. Please check your network", "Dismiss");
        QTest::newRow("a failed start: the service fails")
            << Setup { "1001", 0, true, false, "/content/download", "http500" }
            << QList<Step> { { Act::Open,
                               0,
                               0,
                               { Phase::Failed, false,
                                 JXLocalizedString(QStringLiteral(
                                     "Can not connect to server. Please check your network")),
                                 false, true, "0:00:00", 0, 0, 0 },
                               { noService } } };

        // Signed out, a downloaded episode ends and the next one is not downloaded:
        // the service refuses its link; 2 s later the list's own alert, then held.
        const QString refused = alertText("Error", "Lỗi vui lòng tải tập khác", "OK");
        const Look moving { Phase::MovingToEpisode, true, "-", false, true };
        QTest::newRow("signed out, a step onto an episode not downloaded")
            << Setup { "1006", 0, false, true }
            << QList<Step> {
                   { Act::Open, 0, 0, loading },
                   { Act::Playing, 8, 10, { Phase::Playing, false, "-", false, false } },
                   { Act::End, 0, 0, moving },
                   { Act::LinkAnswered, 0, 0, moving },
                   { Act::Advance, PlayerSession::kRefusedEpisodeAlertMs - 1, 0, moving },
                   { Act::Advance,
                     1,
                     0,
                     { Phase::Failed, false,
                       JXLocalizedString(QStringLiteral("Lỗi vui lòng tải tập khác")), false,
                       true },
                     { refused } },
               };

        // The next episode's content taken into use starts its clock; paused there,
        // the clock and the knob stay at its start.
        QTest::newRow("a pause while the next episode comes")
            << Setup { "1006" }
            << QList<Step> {
                   { Act::Open, 0, 0, loading },
                   { Act::Playing,
                     8,
                     10,
                     { Phase::Playing, false, "-", false, false, "0:00:08", 0.8 } },
                   { Act::End,
                     0,
                     0,
                     { Phase::MovingToEpisode, true, "-", false, true, "0:00:10", 1 } },
                   { Act::NextContent,
                     0,
                     0,
                     { Phase::Loading, true, "-", false, true, "0:00:00", 0 } },
                   { Act::Advance,
                     PlayerSession::kSwitchPlayMs,
                     0,
                     { Phase::Loading, true, "-", false, true, "0:00:00", 0 } },
                   { Act::Space,
                     0,
                     0,
                     { Phase::PausedByUser, false, "-", false, true, "0:00:00", 0 } },
               };

        // A pause pressed as the first picture shows holds once the content has loaded.
        QTest::newRow("a pause as the first picture shows")
            << Setup { "1001" }
            << QList<Step> {
                   { Act::Open, 0, 0, loading },
                   { Act::Picture, 0, 0, loading },
                   { Act::Space, 0, 0, { Phase::PausedByUser, false, "-", false, true } },
                   { Act::Loaded, 0, 10, { Phase::PausedByUser, false, "-", false, true } },
               };

        // The dead-link check speaks once, by its toast.
        QTest::newRow("a dead link")
            << Setup { "1015" }
            << QList<Step> {
                   { Act::Open, 0, 0, loading, {}, 0 },
                   { Act::Advance, PlayerSession::kDeadLinkMs - 1, 0, loading, {}, 0 },
                   { Act::Advance, 1, 0, { Phase::Failed, false, "-", false, true }, {}, 1 },
                   { Act::Paused, 0, 0, { Phase::Failed, false, "-", false, true }, {}, 1 },
                   { Act::Advance, 60000, 0, { Phase::Failed, false, "-", false, true }, {}, 1 },
               };

        // Paused, the arrows move the clock and the knob together.
        QTest::newRow("a seek while paused")
            << Setup { "1001" }
            << QList<Step> {
                   { Act::Open, 0, 0, loading },
                   { Act::Playing,
                     3,
                     10,
                     { Phase::Playing, false, "-", false, false, "0:00:03", 0.3 } },
                   { Act::Space,
                     0,
                     0,
                     { Phase::PausedByUser, false, "-", false, true, "0:00:03", 0.3 } },
                   { Act::Left,
                     0,
                     0,
                     { Phase::PausedByUser, false, "-", false, true, "0:00:00", 0 } },
               };
        QTest::newRow("a seek back from the end")
            << Setup { "1001" }
            << QList<Step> {
                   { Act::Open, 0, 0, loading },
                   { Act::Playing,
                     9,
                     10,
                     { Phase::Playing, false, "-", false, false, "0:00:09", 0.9 } },
                   { Act::End, 0, 0, { Phase::Ended, false, "-", false, true, "0:00:10", 1 } },
                   { Act::Left, 0, 0, { Phase::Ended, false, "-", false, true, "0:00:00", 0 } },
                   { Act::Paused,
                     0,
                     0,
                     { Phase::PausedByUser, false, "-", false, true, "0:00:00", 0 } },
               };
    }

    void sequences()
    {
        QFETCH(Setup, setup);
        QFETCH(QList<Step>, steps);
        m_replies = std::make_unique<ReplyWatch>();
        QVERIFY(open(setup));
        m_linkAnswers = m_replies->count(QStringLiteral("/content/download"));
        for (int i = 0; i < steps.size(); ++i) {
            QVERIFY2(run(steps.at(i)), qPrintable(QStringLiteral("step %1 did not happen").arg(i)));
            check(steps.at(i), i);
            if (QTest::currentTestFailed())
                return;
        }
        PlayerTest::savePicture(
            m_host.get(), QStringLiteral("state-") + QString::fromLatin1(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestPlayerViewStates)
#include "tst_player_view_states.moc"
