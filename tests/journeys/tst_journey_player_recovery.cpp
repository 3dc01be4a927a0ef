// Journeys through the player's overlay when things go wrong in the whole program: a
// film whose data stops near its end and comes back after the stall count gave up, one
// whose data stops for a while just before its last two seconds, a start that fails,
// and a media library that cannot be loaded.
#include "core/player/MediaLibrary.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/VideoSurface.h"
#include "journeys/JourneySteps.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <iterator>

using namespace JourneySteps;

namespace {

const QString kFilm = QStringLiteral("The Silent River"); // a 10 s film
const QString kLost = QStringLiteral("Không kết nối được máy chủ"); // its words may wrap

Sighting whole(QWidget *widget)
{
    Sighting where;
    where.widget = widget;
    where.rect = widget->rect().adjusted(0, 0, -widget->width() / 4, -widget->height() / 4);
    return where;
}

// Ended: both read-outs at the film's length, and the play button offers to play.
bool atTheEnd(const JourneyDriver &app, QWidget *player)
{
    const Sighting play = app.find(Target::objectName(QStringLiteral("playerMidPlay")), player);
    return app.findAll(Target::text(QStringLiteral("0:00:10")), player).size() == 2 && play
        && play.widget->property("paused").toBool();
}

} // namespace

class TestJourneyPlayerRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On the tablet: the data stops for longer than the eleven ticks of the stall
    // count, which gives up (a film is not restarted) and says so; the data comes
    // back by itself and the film plays to its end. Nothing of the stall is left.
    void stalledFilmRecoversToItsEnd()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ true, {} }));
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);
        // Two seconds in, for longer than the count and its eleven ticks.
        QVERIFY(app.demo().setFault(QStringLiteral("/media/*"), QStringLiteral("stall"), -1, 30,
                                    120000));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        auto *player
            = qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
        QVERIFY(player);
        QVERIFY(app.waitForVideoPicture());
        // The sink's last frames, to say what the end left on screen when it is no picture.
        QStringList frames;
        QObject context;
        QObject::connect(player->videoSurface()->videoSink(), &QVideoSink::videoFrameChanged,
                         &context, [&frames](const QVideoFrame &frame) {
                             frames.append(frame.isValid()
                                               ? QString::number(frame.startTime() / 1000)
                                               : QStringLiteral("empty"));
                             if (frames.size() > 12)
                                 frames.removeFirst();
                         });

        // Given up: the disconnected box and its words, and no spinner.
        QVERIFY(app.waitFor(Target::objectName(QStringLiteral("playerDisconnected")), player));
        QVERIFY(app.waitFor(Target::textContaining(kLost), player));
        QVERIFY(app.waitUntilGone(Target::className("JXQWActivityView"), player));
        app.saveScreenshot(QStringLiteral("given-up"));

        // The data back, the film ends. Every request the player makes while held (to
        // go on where its picture stands) is stalled for the fault's 30 s again.
        QVERIFY2(TestTime::waitFor([&] { return atTheEnd(app, player); }, 150000),
                 qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
        QVERIFY(waitForWallClockPast(QDateTime::currentMSecsSinceEpoch() + 3000, 8000));
        app.hover(whole(player)); // the mouse over the picture shows the controls
        QVERIFY(atTheEnd(app, player));
        QVERIFY(!app.find(Target::objectName(QStringLiteral("playerDisconnected")), player));
        QVERIFY(!app.find(Target::objectName(QStringLiteral("playerMessage")), player));
        QVERIFY(!app.find(Target::textContaining(kLost), player));
        QVERIFY(!app.find(Target::className("JXQWActivityView"), player));
        if (!app.showsVideoPicture())
            QFAIL(qPrintable(app.saveScreenshot(QStringLiteral("no-picture"))
                             + QStringLiteral(", the sink's last frames (ms): ")
                             + frames.join(QLatin1Char(' '))));
        app.saveScreenshot(QStringLiteral("ended"));
    }

    // The data stops for 10 s after 420,000 of the file's bytes, 8 s into the film, its
    // sound further on than its picture: the film is not over where its picture stood.
    // Once the data is back the last two seconds play, and only then does it end.
    void stallNearTheEndPlaysTheEnd()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);
        QVERIFY(app.demo().setFault(QStringLiteral("/media/*"), QStringLiteral("stall"), -1, 10,
                                    420000));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        auto *player
            = qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
        QVERIFY(player);
        QVERIFY(app.waitForVideoPicture());
        // The times of the pictures shown, as the picture's sink has them.
        QSet<qint64> shown;
        QObject context;
        QObject::connect(player->videoSurface()->videoSink(), &QVideoSink::videoFrameChanged,
                         &context, [&shown](const QVideoFrame &frame) {
                             if (frame.isValid() && frame.startTime() >= 0)
                                 shown.insert(frame.startTime() / 1000);
                         });

        QVERIFY2(TestTime::waitFor([&] { return atTheEnd(app, player); }, 60000),
                 qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
        // The last two seconds came on screen (at 25 pictures a second, a busy machine
        // may drop some).
        const auto lastSeconds = std::count_if(shown.cbegin(), shown.cend(),
                                               [](qint64 ms) { return ms >= 8200 && ms <= 9800; });
        if (lastSeconds < 5) {
            QList<qint64> late;
            std::copy_if(shown.cbegin(), shown.cend(), std::back_inserter(late),
                         [](qint64 ms) { return ms >= 7000; });
            std::sort(late.begin(), late.end());
            QStringList times;
            for (const qint64 ms : std::as_const(late))
                times << QString::number(ms);
            QFAIL(
                qPrintable(QStringLiteral("%1 pictures in the last two seconds; shown from 7 s: %2")
                               .arg(lastSeconds)
                               .arg(times.join(QLatin1Char(' ')))));
        }
        QVERIFY(!app.find(Target::objectName(QStringLiteral("playerMessage")), player));
        app.saveScreenshot(QStringLiteral("ended"));
    }

    // The service fails the link: after the alert, the bar offers no quality and no
    // subtitle to choose (nothing came to play), on the phones and the tablet.
    void failedStartOffersNoPickers_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSize>("phone");
        QTest::newRow("375x667") << false << QSize(375, 667);
        QTest::newRow("320x480") << false << QSize(320, 480);
        QTest::newRow("tablet") << true << QSize();
    }
    void failedStartOffersNoPickers()
    {
        QFETCH(bool, tablet);
        QFETCH(QSize, phone);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, phone }));
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);
        QVERIFY(
            app.demo().setFault(QStringLiteral("/content/download"), QStringLiteral("http500")));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        QWidget *player = app.waitForScreen("JXPlayerViewController");
        QVERIFY(player);
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Lỗi mạng"))));
        QVERIFY(app.click(Target::text(QStringLiteral("Bỏ qua"))));
        QVERIFY(app.waitForScreen("JXPlayerViewController") == player);

        app.hover(whole(player));
        QVERIFY(app.waitFor(Target::objectName(QStringLiteral("playerPlay")), player));
        QVERIFY(app.find(Target::objectName(QStringLiteral("playerMessage")), player));
        QVERIFY(!app.find(Target::objectName(QStringLiteral("playerQuality")), player));
        QVERIFY(!app.find(Target::objectName(QStringLiteral("playerSubtitles")), player));
        QVERIFY(!app.find(Target::className("JXQWActivityView"), player));
        app.saveScreenshot(QString::fromLatin1(QTest::currentDataTag()));
    }

    // The media library is not where the program looks for it: the film page opens
    // as ever, and Play shows the player's own error instead of bringing the program
    // down. Last, so that the journeys before it have the warm-up (once per process).
    void missingMediaLibraryShowsThePlaybackError()
    {
        const QTemporaryDir empty;
        QVERIFY(empty.isValid());
        MediaLibrary::setPath(empty.filePath(QStringLiteral("libvod_playback.so")));
        const auto restore = qScopeGuard([] { MediaLibrary::setPath({}); });
        JourneyDriver app;
        QVERIFY(app.launch({ false, {} }));
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        QWidget *player = app.waitForScreen("JXPlayerViewController");
        QVERIFY(player);
        QVERIFY(app.waitFor(
            Target::textContaining(QStringLiteral("Không phát được phim")))); // its words may wrap
        QVERIFY(!MediaLibrary::errorString().isEmpty());
        app.saveScreenshot(QStringLiteral("no_media_library"));
    }
};

QTEST_MAIN(TestJourneyPlayerRecovery)
#include "tst_journey_player_recovery.moc"
