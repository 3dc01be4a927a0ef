// Trailers: the video-site link parser against the demo's video-site answers, and
// the trailer screen on real media (a direct address plays, a video-site link goes
// to the browser). Waits run a real event loop (the media backend starves under
// QTest's polling wait).
#include "player/PlayerTestUtil.h"
#include "player/SpinLoop.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/UrlSink.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/base/AppConfig.h"
#include "core/base/NotificationCenter.h"
#include "core/device/DeviceProfile.h"
#include "core/player/JXYoutubeParser.h"
#include "core/player/MoviePlayer.h"
#include "gui/detail/PlayerOpener.h"
#include "gui/player/PlayerTrailerViewController.h"
#include "gui/player/VideoSurface.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/BaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTest>

// The demo server, the browser sink and the navigator live as long as the whole class, so init()
// wipes them before each data row and the counts that a test compares start from zero. Most of
// what is tested here is asynchronous: a call is started, the event loop is turned until a
// condition holds, and only then is the result read.
class TestTrailer : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    // Receives http and https addresses handed to QDesktopServices while the handlers of
    // initTestCase() are in place. It is expected to stay empty, because screens must go through
    // the navigator.
    UrlSink m_browser;
    StubShell m_shell;
    // The tests pass Navigator::current() to the code under test and read the outcome here.
    RecordingNavigator m_navigator;

    // The outcome of one parser request, filled by whichever callback runs.
    struct Submitted
    {
        // Counts both callbacks together, so an answer reported twice, or as a success and then an
        // error, shows up as 2.
        int calls = 0;
        bool ok = false;
        JXYoutubeObject streams;
        QString error;
    };

    // Turns the parser's callback interface into a plain return value. If nothing answers within
    // 30 seconds the result comes back with calls at 0, which the caller has to check.
    Submitted submit(const QString &link)
    {
        Submitted result;
        // Declared after result, so it is destroyed before it. The parser drops answers for a
        // destroyed context, so a late one cannot write into a result that no longer exists.
        QObject context;
        JXYoutubeParser::submitYouTubeURL(
            link, &context,
            [&](const JXYoutubeObject &streams) {
                ++result.calls;
                result.ok = true;
                result.streams = streams;
            },
            [&](const QString &error) {
                ++result.calls;
                result.error = error;
            });
        spinUntil([&] { return result.calls > 0; }, 30000);
        settleEvents(); // a second callback would come now
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip the test functions, as none of them can run
        // without the demo.
        QVERIFY(startWidgetTestOnDemo(m_demo, QStringLiteral("en")));
        m_navigator.setBrowserOpens(true);
        // Qt keeps one handler per scheme, so both have to be registered for the sink to see every
        // web address.
        for (const char *scheme : { "http", "https" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "open");
    }

    void cleanupTestCase()
    {
        // The handlers point at m_browser, a member of this object, so they are removed before it
        // is destroyed.
        for (const char *scheme : { "http", "https" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Runs before every data row, not just once per test function. Without the reset, a linkParser
    // row that must send no request could find the video id of the row before it.
    void init()
    {
        m_browser.opened.clear();
        m_navigator.clear();
        QVERIFY(m_demo.reset());
    }

    // The site and id columns are independent: the id is read without looking at the host, so
    // "other site" is refused as a site and still yields abc. A link without a v parameter yields
    // the whole link as its id.
    void videoSiteLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("site");
        QTest::addColumn<QString>("id");
        const QString host = JXYoutubeParser::videoSiteHost();
        QTest::newRow("https, no www") << "https://" + host + "/watch?v=abc123" << true << "abc123";
        QTest::newRow("http, www") << "http://www." + host + "/watch?v=x_Y-9" << true << "x_Y-9";
        // The id is whatever follows "v=", so the closing bracket of the surrounding text stays in
        // it. The stricter check of the id belongs to submitYouTubeURL, as the "markup for an id"
        // row shows.
        QTest::newRow("inside text") << "see (https://www." + host + "/watch?v=q)" << true << "q)";
        // The host matches in any case, and the link handed back as the id keeps its capitals.
        QTest::newRow("upper case") << "HTTPS://WWW." + host.toUpper() + "/x" << true
                                    << "HTTPS://WWW." + host.toUpper() + "/x";
        QTest::newRow("host alone") << "https://" + host << true << "https://" + host;
        QTest::newRow("second host of the setting")
            << QStringLiteral("https://youtu.be/watch?v=k9") << true << "k9";
        QTest::newRow("other site")
            << QStringLiteral("https://video.example/watch?v=abc") << false << "abc";
        // From here to "host as a user name" the site's host occurs in the link but is not the
        // host that a browser would connect to. A plain search for the text would accept all four.
        QTest::newRow("host as a path")
            << "https://evil.example/" + host << false << "https://evil.example/" + host;
        QTest::newRow("host as the start of another")
            << "https://" + host + ".evil.example/watch?v=1" << false << "1";
        QTest::newRow("longer name") << "https://" + host + "x.example/?v=1" << false << "1";
        QTest::newRow("host as a user name")
            << "https://" + host + "@evil.example/?v=1" << false << "1";
        QTest::newRow("no scheme") << host + "/watch?v=1" << false << "1";
        QTest::newRow("empty") << QString() << false << QString();
    }

    void videoSiteLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, site);
        QFETCH(QString, id);
        QCOMPARE(JXYoutubeParser::checkAvaiableLinkYoutube(link), site);
        QCOMPARE(JXYoutubeParser::videoIdFromLink(link), id);
        // Given a plain string, setQuality returns a map with that one entry. linkParser() checks
        // the same shape for a whole record.
        QCOMPARE(JXYoutubeParser::setQuality("hd720", link), (QVariantMap { { "hd720", link } }));
    }

    // The streams of the link's own video, read as untrusted input.
    void linkParser_data()
    {
        // The strings in streams have a fixed order, which linkParser() repeats when it collects
        // the addresses. Each is only the end of an address, and an empty one means that the
        // address must be empty too.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("fault"); // on the demo's answer
        QTest::addColumn<QString>("setting"); // "key=value" changed for the row
        QTest::addColumn<QString>("asked"); // the video id the site was asked for
        QTest::addColumn<QStringList>("streams"); // thumb hd720 h480p h360p h240p live
        QTest::addColumn<QString>("error"); // part of the error, when it fails

        const QString watch = QStringLiteral("https://www.youtube.com/watch?v=");
        // Six empty strings are how a row says that the request must fail, since linkParser()
        // derives the expected success from this column.
        const QStringList none { "", "", "", "", "", "" };
        QTest::newRow("sizes and thumbnail")
            << watch + "trailer1001"
            << ""
            << ""
            << "trailer1001"
            << QStringList { "banner-01.jpg", "sample-720p.mp4", "", "sample.mp4", "", "" } << "";
        // The v parameter need not come first in the query, and an id may hold underscores and
        // hyphens.
        QTest::newRow("short link with an id")
            << "http://youtu.be/watch?feature=x&v=Ab_9-z"
            << ""
            << ""
            << "Ab_9-z"
            << QStringList { "banner-01.jpg", "sample-720p.mp4", "", "sample.mp4", "", "" } << "";
        QTest::newRow("live only")
            << watch + "live42"
            << ""
            << ""
            << "live42" << QStringList { "", "", "", "", "", "index.m3u8" } << "";
        QTest::newRow("the site's reason") << watch + "gone7"
                                           << ""
                                           << ""
                                           << "gone7" << none << "This video is unavailable";
        // One usable stream is enough for success, so this row passes with only h360p filled and
        // everything else blank.
        QTest::newRow("only web addresses are kept")
            << watch + "unsafe1"
            << ""
            << ""
            << "unsafe1" << QStringList { "", "", "", "sample.mp4", "", "" } << "";
        QTest::newRow("no address that may be followed") << watch + "hostile1"
                                                         << ""
                                                         << ""
                                                         << "hostile1" << none << "no stream";
        // An empty asked column, here and in the next four rows, means that the link or the
        // configuration is refused before any request is sent.
        QTest::newRow("not the site") << "https://video.example/watch?v=abc"
                                      << ""
                                      << ""
                                      << "" << none << "not an address of the video site";
        QTest::newRow("no id") << watch << ""
                               << ""
                               << "" << none << "names no video";
        QTest::newRow("markup for an id") << watch + "<b>x</b>"
                                          << ""
                                          << ""
                                          << "" << none << "names no video";
        // The text after "=" is empty, so the key is set to an empty value. An empty setting
        // column, by contrast, changes nothing.
        QTest::newRow("service not set") << watch + "trailer1"
                                         << ""
                                         << "video_site/info_url="
                                         << "" << none << "configured";
        QTest::newRow("service not on the web") << watch + "trailer1"
                                                << ""
                                                << "video_site/info_url=file:///etc/passwd"
                                                << "" << none << "configured";
        // The error column is empty because the wording is left open: every string contains the
        // empty string, so only the check for a non-empty message counts.
        QTest::newRow("server error") << watch + "trailer1"
                                      << "http500"
                                      << ""
                                      << "trailer1" << none << "";
        QTest::newRow("not JSON") << watch + "trailer1"
                                  << "notjson"
                                  << ""
                                  << "trailer1" << none << "not readable";
        QTest::newRow("JSON but a list") << watch + "trailer1"
                                         << "array"
                                         << ""
                                         << "trailer1" << none << "not readable";
        QTest::newRow("connection dropped") << watch + "trailer1"
                                            << "drop"
                                            << ""
                                            << "trailer1" << none << "";
        // The limit appears twice, in the setting and in the expected message, and both must
        // change together.
        QTest::newRow("answer past the cap") << watch + "trailer1"
                                             << ""
                                             << "network/video_site_max_bytes=64"
                                             << "trailer1" << none << "larger than 64 bytes";
        // The short timeout keeps this row well inside the 30 seconds that submit() waits.
        QTest::newRow("silent site") << watch + "trailer1"
                                     << "stall"
                                     << "network/video_site_timeout_ms=300"
                                     << "trailer1" << none << "no data for 300 ms";
    }

    void linkParser()
    {
        QFETCH(QString, link);
        QFETCH(QString, fault);
        QFETCH(QString, setting);
        QFETCH(QString, asked);
        QFETCH(QStringList, streams);
        QFETCH(QString, error);
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault("/video-site/info", fault, 1, fault == "stall" ? 3 : 0));
        const QString key = setting.section('=', 0, 0);
        const QVariant before = setting.isEmpty() ? QVariant() : AppConfig::value(key);
        if (!setting.isEmpty())
            m_demo.setSetting(key, setting.section('=', 1));

        const Submitted result = submit(link);
        // Put back before the first check, because a failing QCOMPARE returns at once and would
        // leave the changed setting to the rows that follow.
        if (!setting.isEmpty())
            m_demo.setSetting(key, before);
        // 0 means that no answer came in time, 2 that the request was answered twice.
        QCOMPARE(result.calls, 1);

        // When nothing was sent, the missing JSON values fall through to an empty string, which
        // equals the empty asked column.
        const QJsonObject request = m_demo.lastRequest("/video-site/info");
        QCOMPARE(request.value("query").toObject().value("video_id").toString(), asked);
        const bool expectOk = std::any_of(streams.begin(), streams.end(),
                                          [](const QString &s) { return !s.isEmpty(); });
        QCOMPARE(result.ok, expectOk);
        if (!expectOk) {
            QVERIFY2(!result.error.isEmpty(), qPrintable(link));
            QVERIFY2(result.error.contains(error), qPrintable(result.error));
            return;
        }
        const JXYoutubeObject &got = result.streams;
        const QStringList addresses { got.imageThumb(), got.hd720(), got.h480p(),
                                      got.h360p(),      got.h240p(), got.live() };
        // The conditional binds more loosely than &&, so a filled column demands both the demo's
        // origin at the start and the expected file name at the end.
        for (int i = 0; i < addresses.size(); ++i) {
            QVERIFY2(streams.at(i).isEmpty() ? addresses.at(i).isEmpty()
                                             : addresses.at(i).startsWith(m_demo.origin())
                             && addresses.at(i).endsWith(streams.at(i)),
                     qPrintable(QString::number(i) + ": " + addresses.at(i)));
        }
        // The answers with an hd720 or a live stream carry a title made from the video id, such as
        // "Trailer live42". The remaining successful row, unsafe1, must give an empty map.
        if (!got.hd720().isEmpty() || !got.live().isEmpty())
            QCOMPARE(got.moreInfo().value("title").toString(), "Trailer " + asked);
        else
            QVERIFY(got.moreInfo().isEmpty()); // "moreInfo" that is no object

        // The record travels in the quality map.
        const QVariantMap quality = JXYoutubeParser::setQuality(QStringLiteral("best"), got);
        QCOMPARE(quality.size(), 1);
        QCOMPARE(quality.value("best").value<JXYoutubeObject>().h360p(), got.h360p());
    }

    // No callback once the asker is gone.
    void parserDropsAnswersForAGoneContext()
    {
        int calls = 0;
        // On the heap so that it can be destroyed while the request is still under way.
        auto *context = new QObject;
        // Created before the request, so that the reply cannot slip past it.
        ReplyWatch replies;
        JXYoutubeParser::submitYouTubeURL(
            "https://youtube.com/watch?v=trailer5", context,
            [&](const JXYoutubeObject &) { ++calls; }, [&](const QString &) { ++calls; });
        delete context;
        QVERIFY(replies.waitFor("/video-site/info")); // the answer arrived, and was dropped
        // Means something only after the wait above; without it the count would be 0 simply
        // because no answer had come yet.
        QCOMPARE(calls, 0);
    }

    // A direct address plays on the video surface under the bar; the ways back leave.
    void directTrailerPlays_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("onStack");
        QTest::addColumn<QString>("leave");
        QTest::newRow("phone, Escape") << false << true << "escape";
        QTest::newRow("tablet, Alt+Left") << true << true << "alt-left";
        QTest::newRow("phone, no stack, back button") << false << false << "back";
        QTest::newRow("phone, mouse back button") << false << true << "mouse-back";
    }

    void directTrailerPlays()
    {
        QFETCH(bool, tablet);
        QFETCH(bool, onStack);
        QFETCH(QString, leave);
        // The device kind and window size are global, so they are set before the window and its
        // controllers are built, and each test that shows a screen sets its own.
        const QSize size = tablet ? QSize(768, 1024) : QSize(320, 480);
        DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize(size);
        QWidget window;
        window.resize(size);
        auto *detail = new BaseViewController;
        BaseNavigationController *stack = nullptr;
        // Without a stack the detail is a direct child of the window, and the trailer screen is
        // then looked up among the window's children.
        if (onStack) {
            stack = new BaseNavigationController(detail, &window);
            stack->setGeometry(window.rect());
        } else {
            detail->setParent(&window);
            detail->setGeometry(window.rect());
        }
        window.show();
        QApplication::setActiveWindow(&window);

        // Accents and a colon are in the name on purpose: the title in the bar must show it
        // unchanged.
        const QString name = QStringLiteral("Phim thử nghiệm: Trailer");
        QPointer<PlayerTrailerViewController> screen = PlayerTrailerViewController::openTrailer(
            Navigator::current(), m_demo.url("/media/sample-720p.mp4"), name, detail);
        QVERIFY(screen);
        QCOMPARE(stack ? stack->topViewController()
                       : window.findChild<PlayerTrailerViewController *>(),
                 screen.data());
        MoviePlayer *player = screen->player();
        // Position and picture are waited for separately, since a clock that advances does not
        // prove that frames are painted.
        QVERIFY(spinUntil([&] { return player->currentPlaybackTime() > 1.0; }, 30000));
        VideoSurface *surface = screen->videoSurface();
        QVERIFY(
            spinUntil([&] { return PlayerTest::hasPicture(surface->grab().toImage()); }, 10000));
        QVERIFY(!screen->messageLabel()->isVisible());
        QCOMPARE(screen->navigationBar()->title()->text(), name);
        // The address has no v parameter, so the id is the address itself, as in videoSiteLinks().
        QCOMPARE(screen->idVideo(), m_demo.url("/media/sample-720p.mp4").toString());
        // The picture is ours, under the bar, with its overlays as its children.
        const auto widgets = screen->findChildren<QWidget *>();
        QVERIFY(std::none_of(widgets.begin(), widgets.end(),
                             [](QWidget *w) { return w->inherits("QVideoWidget"); }));
        QCOMPARE(screen->messageLabel()->parentWidget(), surface);
        // QRect::bottom() is the last row inside the rectangle, so the + 1 asks for no gap and no
        // overlap: a bar covering rows 0 to 43 puts the surface at 44. For the same reason the
        // lower edge is height - 1.
        QCOMPARE(surface->geometry().top(), screen->navigationBar()->geometry().bottom() + 1);
        QCOMPARE(surface->geometry().bottom(), screen->height() - 1);
        PlayerTest::savePicture(&window,
                                QStringLiteral("trailer-%1").arg(tablet ? "tablet" : "phone"));

        // A player elsewhere starting pauses this one; its own notice does not.
        NotificationCenter::defaultCenter().post(PlayerTrailerViewController::kPlaybackStarted,
                                                 QVariant::fromValue<QObject *>(screen.data()));
        // (A starved machine may stall it, which the player reports as paused.)
        QVERIFY(player->playbackState() == MoviePlayer::PlaybackStatePlaying
                || player->isStalled());
        // This notice names no sender, so the screen must treat it as another player's. It comes
        // second because a player already paused could not show that it ignores its own notice.
        NotificationCenter::defaultCenter().post(PlayerTrailerViewController::kPlaybackStarted);
        QVERIFY(spinUntil(
            [&] { return player->playbackState() == MoviePlayer::PlaybackStatePaused; }, 5000));
        // Space resumes playback, so the screen is left while the film is running.
        QTest::keyClick(screen, Qt::Key_Space);
        QVERIFY(spinUntil(
            [&] { return player->playbackState() == MoviePlayer::PlaybackStatePlaying; }, 5000));

        if (leave == "escape") {
            QTest::keyClick(screen, Qt::Key_Escape);
        } else if (leave == "alt-left") {
            QTest::keyClick(screen, Qt::Key_Left, Qt::AltModifier);
        } else if (leave == "back") {
            QTest::mouseClick(screen->navigationBar()->buttonLeft(), Qt::LeftButton);
        } else {
            QTest::mouseClick(screen, Qt::BackButton, {}, QPoint(10, 200));
        }
        // The screen may be deleted on a later turn of the event loop, so the test waits for the
        // QPointer to become null instead of checking at once.
        QVERIFY(spinUntil([&] { return screen.isNull(); }, 5000));
        if (stack)
            QCOMPARE(stack->topViewController(), detail);
        QVERIFY(detail->isVisible());
    }

    // A video-site link goes to the browser, whoever opens it, and nothing plays.
    void videoSiteLinkOpensTheBrowser()
    {
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        DeviceProfile::setWindowSize({ 320, 480 });
        QWidget window;
        window.resize(320, 480);
        auto *detail = new BaseViewController;
        auto *stack = new BaseNavigationController(detail, &window);
        stack->setGeometry(window.rect());
        window.show();
        const QUrl link(QStringLiteral("https://www.youtube.com/watch?v=trailer1001"));

        // No screen is returned for such a link; the only trace is the request recorded by the
        // navigator.
        QVERIFY(
            !PlayerTrailerViewController::openTrailer(Navigator::current(), link, "Film", detail));
        const QString browser = QStringLiteral("browser:") + link.toString();
        QCOMPARE(m_navigator.requests(), QStringList { browser });
        // The detail's seam gets direct trailers only.
        PlayerOpener::openTrailer(Navigator::current(), link, "Film", detail);
        // Requests add up within the test, so each of the three ways to open the link must append
        // exactly one: 1, then 2, then 3 entries.
        QCOMPARE(m_navigator.requests(), QStringList(2, browser));
        // Only the detail is on the stack, so neither opener pushed a screen.
        QCOMPARE(stack->viewControllers().size(), 1);

        // The screen itself, given such a link, says where it went and plays nothing.
        PlayerTrailerViewController screen(Navigator::current(), link.toString(), "Film");
        screen.resize(320, 480);
        screen.show();
        QCOMPARE(m_navigator.requests(), QStringList(3, browser));
        // Only through the navigator.
        QVERIFY(m_browser.opened.isEmpty());
        QCOMPARE(screen.messageLabel()->text(), "The trailer opens in your browser");
        QVERIFY(screen.messageLabel()->isVisible());
        QVERIFY(screen.player()->contentURL().isEmpty());
        QCOMPARE(screen.idVideo(), "trailer1001");
        // Gives a player that starts late the time to do so before its state is read.
        spinFor(300);
        QCOMPARE(screen.player()->playbackState(), MoviePlayer::PlaybackStateStopped);
        PlayerTest::savePicture(&screen, QStringLiteral("trailer-video-site"));
        QVERIFY(m_navigator.toasts().isEmpty());
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because a
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestTrailer)
#include "tst_trailer.moc"
