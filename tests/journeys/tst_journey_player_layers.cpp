// The keyboard crawler over the player's own layers: each picker, the episode list and
// the comment bar, opened from its button by Return, Tab round it and Shift+Tab back;
// every stop lies in the layer, in sight, with a mark; Escape closes only the layer,
// and the focus goes back to its button. Escape in full screen leaves it first, not
// the player.
#include "gui/comments/JXCommentCustomView.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/player/JXPlayerListView.h"
#include "gui/player/JXPlayerQualityView.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "journeys/LayerCrawl.h"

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
        if (!QTest::qWaitFor(
                [&] { return isUp(layer()) && layer()->isAncestorOf(app.focusWidget()); }, 10000))
            return { QStringLiteral("%1: it did not open with the keys").arg(name) };
        QStringList faults = crawl(app, name, layer, 40);
        app.press(Qt::Key_Escape);
        if (!QTest::qWaitFor([&] { return !isUp(layer()); }, 10000))
            return faults << QStringLiteral("%1: Escape left it open").arg(name);
        if (!player->isVisible())
            return faults << QStringLiteral("%1: Escape closed the player too").arg(name);
        faults += focusBack(app, on(from), name);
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
        // streams in one quality: no picker).
        app.press(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(player->controls()->playMidButton()->property("paused").toBool(),
                                 10000);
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

        // Each episode row is one stop: as many Tabs as rows come round to the first.
        QVERIFY(tabUntil(app, objectNamed(QStringLiteral("playerList")), 40));
        app.press(Qt::Key_Return);
        JXPlayerListView *list = player->episodeList();
        QTRY_VERIFY_WITH_TIMEOUT(isUp(list) && list->isAncestorOf(app.focusWidget()), 10000);
        const QPointer<QWidget> first = app.focusWidget();
        QVERIFY(list->episodeCount() > 1);
        QCOMPARE(first.data(), qobject_cast<JXDetailEpisodeCell *>(list->rowAt(0))->buttonPlay());
        for (int row = 0; row < list->episodeCount(); ++row)
            app.press(Qt::Key_Tab);
        QVERIFY2(app.focusWidget() == first,
                 qPrintable(QStringLiteral("%1 rows, the focus on %2")
                                .arg(list->episodeCount())
                                .arg(describe(app.focusWidget()))));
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
        faults += focusBack(app, on(quality), QStringLiteral("the quality chosen"));

        // Out of full screen, Escape leaves the player.
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("JXPlayerViewController")));

        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestJourneyPlayerLayers)
#include "tst_journey_player_layers.moc"
