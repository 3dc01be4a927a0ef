// The keyboard crawler over the player's own layers: each picker, the episode list and
// the comment bar, opened from its button by Return, Tab round it and Shift+Tab back;
// every stop lies in the layer, in sight, with a mark; Escape closes only the layer,
// and the focus goes back to its button. The episode list's stops come as it is
// drawn, and another season's episode is played from the keys. Space pauses with the
// controls brought up. Escape in full screen
// leaves it first, not the player.
#include "core/player/PlayerSession.h"
#include "gui/comments/JXCommentCustomView.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/player/JXPlayerListView.h"
#include "gui/player/JXPlayerQualityView.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "journeys/LayerCrawl.h"
#include "support/TestTime.h"

#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>

using namespace JourneySteps;
using namespace KeyboardJourney;
using namespace LayerCrawl;

namespace {

// A series whose first episode plays from a file: two qualities, two servers.
const QString kSeries = QStringLiteral("The Hidden Garden");

FocusTest objectNamed(const QString &name)
{
    return [name](QWidget *focus) { return focus && focus->objectName() == name; };
}

// Shown and taking clicks (not on its way out).
bool isUp(const QWidget *layer)
{
    return layer && layer->isVisible() && !layer->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// The stops Tab goes round in the open list, against the order it is drawn in: the
// season buttons left to right, then the rows top to bottom, each its play then its
// download.
QStringList readingOrderOf(JourneyDriver &app, JXPlayerListView *list)
{
    QList<QWidget *> drawn;
    for (QPushButton *season : list->seasonButtons()->findChildren<QPushButton *>()) {
        if (season->isVisible())
            drawn << season;
    }
    std::sort(drawn.begin(), drawn.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    for (int row = 0; row < list->episodeCount(); ++row) {
        auto *cell = qobject_cast<JXDetailEpisodeCell *>(list->rowAt(row));
        for (QWidget *button : { static_cast<QWidget *>(cell->buttonPlay()),
                                 static_cast<QWidget *>(cell->buttonDown()) }) {
            if (button->isVisible())
                drawn << button;
        }
    }
    if (drawn.size() < 4)
        return { QStringLiteral("episodes: %1 stops drawn").arg(drawn.size()) };
    const qsizetype from = drawn.indexOf(app.focusWidget());
    if (from < 0)
        return { QStringLiteral("episodes: opened on %1").arg(describe(app.focusWidget())) };
    for (qsizetype at = 1; at <= drawn.size(); ++at) {
        app.press(Qt::Key_Tab);
        QWidget *expected = drawn.at((from + at) % drawn.size());
        if (app.focusWidget() != expected)
            return { QStringLiteral("episodes: Tab %1 reached %2, not %3")
                         .arg(at)
                         .arg(describe(app.focusWidget()), describe(expected)) };
    }
    return {};
}

} // namespace

class TestJourneyPlayerLayers : public QObject
{
    Q_OBJECT

    // Return on the button named so opens the layer; the crawl, then Escape: the
    // layer alone goes, and the focus is back on the button.
    static QStringList crawlLayer(JourneyDriver &app, JXPlayerViewController *player,
                                  const QString &button, const QString &name,
                                  const std::function<QWidget *()> &layer)
    {
        if (!tabUntil(app, objectNamed(button), 40))
            return { QStringLiteral("%1: its button never took the focus").arg(name) };
        const QPointer<QWidget> from = app.focusWidget();
        app.press(Qt::Key_Return);
        if (!TestTime::waitFor(
                [&] { return isUp(layer()) && layer()->isAncestorOf(app.focusWidget()); }, 10000))
            return { QStringLiteral("%1: it did not open with the keys").arg(name) };
        QStringList faults = crawl(app, name, layer, 40);
        app.press(Qt::Key_Escape);
        if (!TestTime::waitFor([&] { return !isUp(layer()); }, 10000))
            return faults << QStringLiteral("%1: Escape left it open").arg(name);
        if (!player->isVisible())
            return faults << QStringLiteral("%1: Escape closed the player too").arg(name);
        faults += focusBackOnControls(app, player, from, name);
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        return faults;
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setCursorFlashTime(0); }

    void playerLayersByKeyboard_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone 375x667") << false;
        QTest::newRow("tablet") << true;
    }
    void playerLayersByKeyboard()
    {
        QFETCH(bool, tablet);
        JourneyDriver app;
        QVERIFY(app.launch({ tablet, tablet ? QSize() : QSize(375, 667) }));
        QVERIFY(keySignIn(app));
        QVERIFY(keyOpenFilm(app, kSeries));
        auto *player = keyPlay(app);
        QVERIFY(player);
        // Paused, so that the short episode does not end under the crawl (the next one
        // streams in one quality: no picker). Space once the controls have hidden
        // brings them up, as a pause does.
        // Playing too: on a busy machine slow pictures can stall it, which pauses it
        // (Space would then play), until it goes on by itself.
        QTRY_VERIFY_WITH_TIMEOUT(
            !player->controls()->isShowing()
                && !player->controls()->playMidButton()->property("paused").toBool(),
            30000);
        QSignalSpy shown(player->controls(), &JXPlayerToolBarView::shownChanged);
        app.press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(player->controls()->playMidButton()->property("paused").toBool(),
                                 10000);
        QVERIFY2(!shown.isEmpty() && shown.first().first().toBool(),
                 "paused by Space, with no sign");
        QStringList faults;

        faults
            += crawlLayer(app, player, QStringLiteral("playerQuality"), QStringLiteral("quality"),
                          [player] { return player->qualityPicker(); });
        faults += crawlLayer(app, player, QStringLiteral("playerServer"), QStringLiteral("server"),
                             [player] { return player->serverPicker(); });
        faults += crawlLayer(app, player, QStringLiteral("playerList"), QStringLiteral("episodes"),
                             [player] { return player->episodeList(); });
        faults += crawlLayer(app, player, QStringLiteral("playerComment"),
                             QStringLiteral("comment bar"),
                             [player] { return player->commentView(); });

        // The list reads as drawn: the season buttons, then each row's play and
        // download; another season's episode is chosen with the keys alone.
        QVERIFY(tabUntil(app, objectNamed(QStringLiteral("playerList")), 40));
        app.press(Qt::Key_Return);
        JXPlayerListView *list = player->episodeList();
        QTRY_VERIFY_WITH_TIMEOUT(isUp(list) && list->isAncestorOf(app.focusWidget()), 10000);
        faults += readingOrderOf(app, list);
        app.press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!isUp(list), 10000);

        // Full screen: Escape leaves it first, not the player.
        QWidget *window = app.window();
        app.press(Qt::Key_F);
        QTRY_VERIFY_WITH_TIMEOUT(window->isFullScreen(), 10000);
        app.press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isFullScreen(), 10000);
        QVERIFY2(player->isVisible(), "Escape in full screen left the player");

        // A quality chosen by the keys: the picker goes, the keys are back on its button.
        QVERIFY(tabUntil(app, objectNamed(QStringLiteral("playerQuality")), 40));
        const QPointer<QWidget> quality = app.focusWidget();
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(isUp(player->qualityPicker()), 10000);
        app.press(Qt::Key_Down);
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!isUp(player->qualityPicker()), 10000);
        QCOMPARE(player->qualityPicker()->selectedRow(), 1);
        faults += focusBackOnControls(app, player, quality, QStringLiteral("the quality chosen"));

        // Another season's episode, chosen with the keys alone.
        QVERIFY(tabUntil(app, objectNamed(QStringLiteral("playerList")), 40));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(isUp(list) && list->isAncestorOf(app.focusWidget()), 10000);
        QPushButton *season = nullptr;
        for (QPushButton *button : list->seasonButtons()->findChildren<QPushButton *>()) {
            if (!button->isChecked() && !season)
                season = button;
        }
        QVERIFY2(season, "a series of several seasons");
        const int other = list->seasonButtons()->findChildren<QPushButton *>().indexOf(season);
        QVERIFY(tabUntil(
            app, [season](QWidget *focus) { return focus == season; }, 20));
        app.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(list->currentSeason(), other, 10000);
        app.saveScreenshot(QStringLiteral("episodes-season"));
        const auto firstPlay = [list](QWidget *focus) {
            auto *row = qobject_cast<JXDetailEpisodeCell *>(list->rowAt(0));
            return row && focus == row->buttonPlay();
        };
        QVERIFY(tabUntil(app, firstPlay, 20));
        app.press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!isUp(list), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player->session()->currentSeason() == other, 20000);
        QVERIFY(app.waitForVideoPicture());

        // Out of full screen, Escape leaves the player.
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("JXPlayerViewController")));

        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestJourneyPlayerLayers)
#include "tst_journey_player_layers.moc"
