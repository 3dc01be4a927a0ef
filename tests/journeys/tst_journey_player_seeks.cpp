// A film dragged back and forth on its time line, again and again, on a machine kept
// busy beside the program: the pictures still on their way from before each seek come
// late there, and the player must never take the film for stalled.
#include "journeys/JourneySteps.h"
#include "support/BusyLoad.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include "core/player/MoviePlayer.h"
#include "core/player/PlayerSession.h"
#include "gui/player/JXPlayerViewController.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace JourneySteps;

namespace {

const QString kFilm = QStringLiteral("The Silent River"); // a 10 s film

QRect handleOf(const QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                           slider);
}

void sendMouse(QSlider *slider, QEvent::Type type, const QPoint &at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(slider->mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(slider, &event);
}

// Takes the knob and drags it to the fraction of the time line in three steps, as a
// hand does, then lets go.
void dragTo(QSlider *slider, double fraction)
{
    const QPoint from = handleOf(slider).center();
    const int to = int(slider->width() * fraction);
    sendMouse(slider, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 3; ++step) {
        const QPoint at(from.x() + (to - from.x()) * step / 3, from.y());
        sendMouse(slider, QEvent::MouseMove, at, Qt::LeftButton);
        QTest::qWait(50);
    }
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(to, from.y()), Qt::NoButton);
}

} // namespace

class TestJourneyPlayerSeeks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Twenty drags, back and forth; after each one the film plays on from where it was
    // taken, and neither the network error nor the lost server ever shows.
    void seeksBackAndForthBesideALoad()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        auto *player
            = qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
        QVERIFY(player);
        QVERIFY(app.waitForVideoPicture());
        MoviePlayer *movie = player->session()->player();
        QVERIFY(movie);
        auto *slider = player->findChild<QSlider *>(QStringLiteral("playerTimeLine"));
        QVERIFY(slider);
        // From here on the program shares its cores with busy threads.
        const BusyLoad load;

        int stalls = 0;
        QObject::connect(movie, &MoviePlayer::loadStateDidChange, player, [&] {
            if (movie->loadState().testFlag(MoviePlayer::LoadStateStalled))
                ++stalls;
        });
        const auto failed = [&] {
            return app.find(Target::text(QStringLiteral("Lỗi mạng")), player)
                || app.find(Target::textContaining(QStringLiteral("Không kết nối được máy chủ")),
                            player);
        };
        for (int seek = 0; seek < 20; ++seek) {
            const double fraction = seek % 2 ? 0.7 : 0.15;
            const double target = movie->duration() * fraction;
            dragTo(slider, fraction);
            // Played on from there: a second past the target, playing.
            const bool playedOn = TestTime::waitFor(
                [&] {
                    return failed()
                        || (movie->playbackState() == MoviePlayer::PlaybackStatePlaying
                            && movie->currentPlaybackTime() >= target + 1);
                },
                JourneyDriver::kCeilingMs);
            QVERIFY2(!failed(),
                     qPrintable(QStringLiteral("seek %1 of 20 (%2 stalls): %3")
                                    .arg(seek + 1)
                                    .arg(stalls)
                                    .arg(app.visibleTexts(player).join(QStringLiteral(" | ")))));
            QVERIFY2(playedOn,
                     qPrintable(QStringLiteral("seek %1 to %2 s: at %3 s, state %4")
                                    .arg(seek + 1)
                                    .arg(target)
                                    .arg(movie->currentPlaybackTime())
                                    .arg(movie->playbackState())));
        }
        QCOMPARE(stalls, 0);
        app.saveScreenshot(QStringLiteral("after-twenty-seeks"));
    }
};

QTEST_MAIN(TestJourneyPlayerSeeks)
#include "tst_journey_player_seeks.moc"
