// What the window draws where one thing lies over another, as a user sees it: the
// subtitle line growing with the picture into full screen on a 1600x1200 screen,
// its bottom edge kept where it was over the picture's bottom; the search history
// under the tablet's search box hiding the posters under it.
#include "journeys/JourneySteps.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"
#include "support/widgets/WidgetSettle.h"

#include "core/player/MoviePlayer.h"
#include "core/player/PlayerSession.h"
#include "gui/browse/SuggestSearchView.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/JXPlayerViewController.h"
#include "gui/player/SubtitleLabel.h"
#include "gui/player/VideoSurface.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryFile>
#include <QTest>

#include <optional>
#include <set>

using namespace JourneySteps;

namespace {

const QString kSeries = QStringLiteral("The Hidden Garden");
const QSize kScreen(1600, 1200);

// The subtitle line as drawn: its box, the rows its letters light, and how far its
// bottom edge lies above the picture's bottom.
struct Line
{
    QSize picture;
    int height = 0;
    int letterRows = 0;
    int gap = 0;
};

Line measure(JourneyDriver &app, JXPlayerViewController *player)
{
    SubtitleLabel *label = player->subtitleLabel();
    Line line;
    const QRect picture = player->videoSurface()->videoRect();
    line.picture = picture.size();
    line.height = label->height();
    line.gap = picture.bottom() - label->geometry().bottom();
    // The rows of the window where the line's white letters show.
    const QRect box(label->mapTo(app.window(), QPoint(0, 0)), label->size());
    const QImage shown = app.window()->grab().toImage().copy(box);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
        // Clear of the rounded corners, where the picture shows.
        for (int x = 6; x < shown.width() - 6; ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    line.letterRows = top < 0 ? 0 : bottom - top + 1;
    return line;
}

QString describe(const Line &line)
{
    return QStringLiteral("picture %1x%2, line %3 high (letters %4), %5 above the bottom")
        .arg(line.picture.width())
        .arg(line.picture.height())
        .arg(line.height)
        .arg(line.letterRows)
        .arg(line.gap);
}

// The series' first episode playing: the player, or null.
JXPlayerViewController *playTheSeriesOn(JourneyDriver &app, bool tablet)
{
    if (!app.launch({ tablet, tablet ? QSize() : QSize(375, 667) }) || !signIn(app))
        return nullptr;
    QWidget *detail = openFilmFromHome(app, kSeries);
    QWidget *episode = detail ? firstEpisodeRow(app, detail) : nullptr;
    if (!episode || !app.click(Target::accessibleName(QStringLiteral("Play")), episode))
        return nullptr;
    return qobject_cast<JXPlayerViewController *>(app.waitForScreen("JXPlayerViewController"));
}

// Paused on the episode's last line (one line of text, 6 s to 9.5 s) with the
// controls gone by themselves.
bool pauseOnTheLastLine(JourneyDriver &app, JXPlayerViewController *player)
{
    SubtitleLabel *label = player->subtitleLabel();
    const auto onIt = [label] {
        return label->isVisible() && label->text().contains(QStringLiteral("Hết phim"));
    };
    if (!TestTime::waitFor(onIt, JourneyDriver::kCeilingMs))
        return false;
    app.press(Qt::Key_Space);
    return TestTime::waitFor([player] {
               return player->session()->player()->playbackState()
                   == MoviePlayer::PlaybackStatePaused;
           })
        && onIt()
        && TestTime::waitFor([player] { return !player->controls()->isShowing(); }, 20000);
}

} // namespace

class TestJourneyDrawn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setCursorFlashTime(0); }

    // The line grows with the picture as the window goes full screen, and its bottom
    // edge stays 20 points (the phone) or 100 points (the tablet) above the picture's
    // bottom; the tablet's line is larger than the phone's.
    void subtitleGrowsWithThePicture()
    {
        std::optional<Line> phoneWindow;
        for (const bool tablet : { false, true }) {
            const QString device = tablet ? QStringLiteral("tablet") : QStringLiteral("phone");
            JourneyDriver app;
            JXPlayerViewController *player = playTheSeriesOn(app, tablet);
            QVERIFY(player);
            QVERIFY(app.waitForVideoPicture());
            QVERIFY(pauseOnTheLastLine(app, player));
            const int gap = tablet ? SubtitleLabel::kBottomPad : SubtitleLabel::kBottomPhone;
            const Line windowed = measure(app, player);
            app.saveScreenshot(device + QStringLiteral("-window"));
            QVERIFY2(windowed.gap == gap,
                     qPrintable(device + QStringLiteral(": ") + describe(windowed)));
            QVERIFY2(windowed.letterRows > 8,
                     qPrintable(device + QStringLiteral(": ") + describe(windowed)));
            if (phoneWindow)
                QVERIFY2(windowed.letterRows > phoneWindow->letterRows,
                         qPrintable(QStringLiteral("tablet: ") + describe(windowed)
                                    + QStringLiteral("; phone: ") + describe(*phoneWindow)));
            else
                phoneWindow = windowed;

            app.press(Qt::Key_F);
            QWidget *window = app.window();
            QVERIFY(TestTime::waitFor(
                [&] { return window->isFullScreen() && player->size() == kScreen; }, 10000));
            QVERIFY(TestTime::waitFor([&] {
                return !player->controls()->isShowing() && player->subtitleLabel()->isVisible()
                    && player->videoSurface()->videoRect().width() > windowed.picture.width();
            }));
            settleEvents();
            const Line full = measure(app, player);
            app.saveScreenshot(device + QStringLiteral("-full-screen"));
            const QString both = device + QStringLiteral(": ") + describe(full)
                + QStringLiteral("; windowed: ") + describe(windowed);
            QVERIFY2(full.gap == gap, qPrintable(both));
            QVERIFY2(full.height > windowed.height * 3 / 2, qPrintable(both));
            QVERIFY2(full.letterRows > windowed.letterRows * 3 / 2, qPrintable(both));

            // Back in the window, the line as it was.
            app.press(Qt::Key_Escape);
            QVERIFY(TestTime::waitFor([&] { return !window->isFullScreen(); }, 10000));
            QVERIFY(TestTime::waitFor([&] {
                return player->isVisible() && player->subtitleLabel()->height() == windowed.height;
            }));
        }
    }

    // On the tablet, the search history under the bar's box (clicked with the mouse)
    // hides Home's posters under its rows: a row's empty part is one colour all
    // along, where the posters under it are not.
    void searchHistoryHidesWhatLiesUnder()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ true, {} }));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QLineEdit *field = nullptr;
        for (JXNavigationBar *bar : app.window()->findChildren<JXNavigationBar *>()) {
            if (bar->isVisible() && bar->searchText() && bar->searchText()->isVisible())
                field = bar->searchText();
        }
        QVERIFY(field);
        Sighting box;
        box.widget = field;
        box.rect = field->rect();
        // Something searched for once is history.
        app.click(box);
        QTRY_VERIFY(field->hasFocus());
        app.type(QStringLiteral("Garden"));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitFor(Target::className("JXSearchViewController")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("JXSearchViewController")));
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        QVERIFY(waitForNetworkIdle());
        if (field->hasFocus()) // the keys left it: clicked again, the history shows anew
            field->clearFocus();
        app.click(box);
        QTRY_VERIFY_WITH_TIMEOUT(
            JXSearchField::currentSuggestView()
                && JXSearchField::currentSuggestView()->collectionView()->count() > 0,
            10000);
        SuggestSearchView *history = JXSearchField::currentSuggestView();
        QListWidget *rows = history->collectionView();
        QVERIFY(waitForAnimations(app.window()));
        settleEvents();
        // The first row's part right of its words, clear of its edges.
        const QRect row = rows->visualItemRect(rows->item(0));
        const int words = rows->fontMetrics().horizontalAdvance(rows->item(0)->text());
        const QRect empty(row.left() + 44 + words + 16, row.top() + 3,
                          row.width() - 44 - words - 24, row.height() - 8);
        QVERIFY2(empty.width() > 40, "no empty part in the row");
        const QRect inWindow(rows->viewport()->mapTo(app.window(), empty.topLeft()), empty.size());
        const auto colours = [&] {
            const QImage shown = app.window()->grab().toImage().copy(inWindow);
            std::set<QRgb> seen;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x)
                    seen.insert(shown.pixel(x, y));
            }
            return seen.size();
        };
        const size_t over = colours();
        app.saveScreenshot(QStringLiteral("history-over-home"));
        history->hide();
        const size_t under = colours();
        history->show();
        QVERIFY2(under > 8, "Home shows nothing varied under the row");
        QVERIFY2(over == 1,
                 qPrintable(QStringLiteral("%1 colours show in the row's empty part, "
                                           "%2 under it")
                                .arg(over)
                                .arg(under)));
    }
};

// Full screen fills a desktop's 1600x1200 screen.
int main(int argc, char *argv[])
{
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/vod-screens-XXXXXX.json"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(QStringLiteral(R"({"screens": [{"name": "desktop", "x": 0, "y": 0,
            "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                          .arg(kScreen.width())
                          .arg(kScreen.height())
                          .toUtf8());
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestJourneyDrawn test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journey_drawn.moc"
