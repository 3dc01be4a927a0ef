// Journeys into the player of the whole program: from Home to a series, its
// episode, and a picture on screen; its title at the smallest phone; a film watched
// to its end; the back keys.
#include "journeys/JourneySteps.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QVariantMap>

#include <algorithm>

using namespace JourneySteps;

namespace {

const QString kFilm = QStringLiteral("The Silent River"); // a 10 s film

// The film's page, its film playing: the player, or null.
QWidget *playFilm(JourneyDriver &app, QWidget *detail)
{
    if (!app.click(Target::accessibleName(QStringLiteral("Play")), detail))
        return nullptr;
    QWidget *player = app.waitForScreen("JXPlayerViewController");
    return player && app.waitForVideoPicture() ? player : nullptr;
}

// Both time read-outs of the player's bar say the text (the controls shown).
bool timesRead(const JourneyDriver &app, QWidget *player, const QString &text)
{
    return app.findAll(Target::text(text), player).size() == 2;
}

Sighting whole(QWidget *widget)
{
    Sighting where;
    where.widget = widget;
    where.rect = widget->rect().adjusted(0, 0, -widget->width() / 3, -widget->height() / 3);
    return where;
}

// The back keys as a user has them: Escape, Alt+Left, the mouse's back button.
void pressBack(JourneyDriver &app, const QString &how)
{
    if (how == QLatin1String("escape"))
        app.press(Qt::Key_Escape);
    else if (how == QLatin1String("alt+left"))
        app.press(Qt::Key_Left, Qt::AltModifier);
    else
        app.click(whole(app.currentScreen()), Qt::BackButton);
}

} // namespace

class TestJourneyPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seriesEpisodeShowsPicture()
    {
        JourneyDriver app;
        const SeriesPage series = openTheSeries(app);
        // The play button of the first episode shown (season 2's, an MP4 stream).
        QWidget *episode = series.episode;
        QVERIFY(episode);
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), episode));
        QWidget *player = app.waitForScreen("JXPlayerViewController");
        QVERIFY(player);
        QVERIFY(app.waitFor(
            Target::text(QStringLiteral("The Hidden Garden - Khu vườn bí ẩn: S2, Tập 1")), player));
        QVERIFY(app.waitForVideoPicture());
        app.saveScreenshot(QStringLiteral("playing"));
    }

    // At 320x480 in English the series' title is longer than its room in the bar once
    // the list and server buttons show: it ends in "…" within that room.
    void titleFitsTheBar()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ false, QSize(320, 480) }));
        QVERIFY(signIn(app));
        // Its poster's caption is cut short on Home.
        QWidget *detail = openFilmFromHome(app, QStringLiteral("The Hidden"));
        QVERIFY(detail);
        QVERIFY(openTab(app, QStringLiteral("Thêm"), "JXMoreViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Cài đặt"))));
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngôn ngữ"))));
        QVERIFY(openTab(app, QStringLiteral("Feature"), "JXFilmDetailViewController"));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Download")), detail));
        // The page asks for the film again in English: Play pressed before that answer
        // would hand the player the Vietnamese episode names.
        QVERIFY(TestTime::waitFor([detail] {
            const QList<QLabel *> labels = detail->findChildren<QLabel *>();
            return std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
                return label->text().startsWith(QStringLiteral("Episode "));
            });
        }));
        QVERIFY(app.click(Target::accessibleName(QStringLiteral("Play")), detail));
        QWidget *player = app.waitForScreen("JXPlayerViewController");
        QVERIFY(player);
        QVERIFY(app.waitForVideoPicture());
        // Its whole name is its tool tip (a busy machine may have played on to the
        // next episode by now).
        const auto *title = player->findChild<QWidget *>(QStringLiteral("playerControlsTitle"));
        QVERIFY(title);
        QVERIFY2(TestTime::waitFor(
                     [title] { return title->toolTip().contains(QStringLiteral("S2, Episode ")); }),
                 qPrintable(title->toolTip()));

        app.hover(whole(player));
        QVERIFY(app.waitFor(Target::objectName(QStringLiteral("playerList")), player));
        const Sighting label
            = app.waitFor(Target::objectName(QStringLiteral("playerControlsTitle")), player);
        QVERIFY(label);
        QString shown;
        bool nudge = false;
        const auto fits = [&] {
            // The mouse moving over the picture keeps the controls up.
            Sighting picture = whole(player);
            picture.rect.translate((nudge = !nudge) ? 4 : 0, 0);
            app.hover(picture);
            const QList<Sighting> runs
                = app.findAll(Target::textContaining(QStringLiteral("The Hidden")), label.widget);
            shown = runs.size() == 1 ? runs.first().text
                                     : app.visibleTexts(player).join(QStringLiteral(" | "));
            return shown.endsWith(QChar(0x2026))
                && QFontMetrics(label.widget->font()).horizontalAdvance(shown)
                <= label.widget->width();
        };
        QVERIFY2(TestTime::waitFor(fits, 10000), qPrintable(shown));
        app.saveScreenshot(QStringLiteral("title"));
    }

    // A film played to its end stops there: paused at its last second, however long
    // nobody looks, and the Recent row says it was watched whole.
    void filmEndsAndHoldsAtItsEnd()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);
        QWidget *player = playFilm(app, detail);
        QVERIFY(player);

        // At the end the controls come up, both read-outs at the film's length.
        QVERIFY2(TestTime::waitFor([&] { return timesRead(app, player, "0:00:10"); }, 60000),
                 qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
        app.saveScreenshot(QStringLiteral("at-the-end"));
        // A film that went round again would be a few seconds in by now.
        QVERIFY(waitForWallClockPast(QDateTime::currentMSecsSinceEpoch() + 4000, 8000));
        app.hover(whole(player)); // the mouse over the picture shows the controls
        QVERIFY2(timesRead(app, player, "0:00:10"),
                 qPrintable(app.visibleTexts(player).join(QStringLiteral(" | "))));
        const Sighting play = app.find(Target::objectName(QStringLiteral("playerMidPlay")), player);
        QVERIFY(play);
        QVERIFY(play.widget->property("paused").toBool());

        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXFilmDetailViewController"));
        QVariantMap recent;
        for (const QVariantMap &row : app.storeRows(QStringLiteral("MyRecent"))) {
            if (row.value(QStringLiteral("id_film")).toString() == QLatin1String("1001"))
                recent = row;
        }
        QVERIFY(!recent.isEmpty());
        QCOMPARE(recent.value(QStringLiteral("duration")).toDouble(), 10.0);
        QCOMPARE(recent.value(QStringLiteral("lastDuration")).toDouble(), 10.0);
    }

    // The back keys close what is on top (the player, the share sheet) and land on
    // the film's page; the page goes only when nothing is over it.
    void backKeysLandOnTheFilmPage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("alt+left") << "alt+left";
        QTest::newRow("mouse back button") << "mouse";
    }

    void backKeysLandOnTheFilmPage()
    {
        QFETCH(QString, how);
        JourneyDriver app;
        QVERIFY(app.launch());
        QWidget *detail = signedInOnFilmPage(app, kFilm);
        QVERIFY(detail);

        QVERIFY(playFilm(app, detail));
        pressBack(app, how);
        QVERIFY(app.waitUntilGone(Target::className("JXPlayerViewController")));
        QCOMPARE(app.waitForScreen("JXFilmDetailViewController"), detail);
        QVERIFY(app.waitFor(Target::textContaining(kFilm), detail));

        // The share button of the page's bar: its right-hand button.
        const Sighting navigation = app.waitFor(Target::className("JXNavigationBar"), detail);
        QVERIFY(navigation);
        const QList<Sighting> buttons
            = app.findAll(Target::className("JXBarButton"), navigation.widget);
        QVERIFY(!buttons.isEmpty());
        app.click(buttons.last());
        QVERIFY(app.waitFor(Target::className("JXShareSheet")));
        pressBack(app, how);
        QVERIFY(app.waitUntilGone(Target::className("JXShareSheet")));
        QCOMPARE(app.waitForScreen("JXFilmDetailViewController"), detail);
        app.saveScreenshot(QStringLiteral("back-on-the-film"));

        // Nothing over it: the page itself goes.
        pressBack(app, how);
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
    }
};

QTEST_MAIN(TestJourneyPlayer)
#include "tst_journey_player.moc"
