// Service names composed into the app's own titles (home and Library recents, the
// download rows, the player's titles and its share title): a name holding a
// right-to-left override must not turn what the app writes after it.
#include "support/FakeMoviePlayer.h"
#include "support/ManualClock.h"
#include "support/RecordingNavigator.h"
#include "support/widgets/TextDirection.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/player/PlayerSession.h"
#include "gui/browse/BrowseHelper.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/downloads/DownloadingCell.h"
#include "gui/downloads/JXLibFilmPages.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <functional>

namespace {

// U+202E turns all text after it until it is closed or the paragraph ends. Nothing closes it here,
// so the code that composes a title has to contain it.
const QString kOverride = u"\u202E"_qs + QStringLiteral("Evil");
const QString kVi = QStringLiteral("Dòng sông im lặng");
const QString kEn = QStringLiteral("Silent River");
const QString kEpisode = QStringLiteral("Tập 2");

// A history record whose English name and season vary while the rest stays fixed. Season "0"
// stands for a title without a season label; "1" is expected to show as "S1, ".
JXMyRecentObject recent(const QString &en, const QString &season)
{
    JXMyRecentObject record;
    record.setName_en(en);
    record.setName_vi(kVi);
    record.setYear(QStringLiteral("2024"));
    record.setName_episode(kEpisode);
    record.setName_season(season);
    record.setId_season(QStringLiteral("0"));
    return record;
}

} // namespace

// Each row names a place where the app composes a title. composed() builds that title through the
// app's own function, and the test checks first its wording and then the order in which its
// characters are laid out.
class TestIsolatedNames : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Installed as the shared clock by address, so cleanupTestCase() takes it out before this
    // object goes.
    ManualClock m_clock;
    RecordingNavigator m_navigator;
    // Keeps the session alive behind the reference player() returns. The next call of player()
    // replaces it, so an earlier reference must not be used after that.
    std::unique_ptr<PlayerSession> m_session;

    // A player opened offline on a film (the start fails, the titles are set).
    PlayerSession &player(const QString &en, const QString &vi, bool series, int season = 0)
    {
        QJsonObject object {
            { "id_film", "77" }, { "name_en", en }, { "name_vi", vi }, { "year", "2024" }
        };
        // The episode object below is set in both cases; only this key differs between the row for
        // one film, whose title shows no episode, and the rows for a series.
        if (series)
            object.insert(QStringLiteral("name_episode"), kEpisode);
        auto film = std::make_shared<DetailFilmObject>(object);
        auto episode = std::make_shared<JXEpisodeObject>(QJsonObject { { "name", kEpisode } });
        film->setCurrentEpisoderObject(episode);
        // Seasons count from zero: 1 is expected to show as "S2", and 0 shows no season label in
        // these rows.
        film->setCurrentSeason(QString::number(season));
        m_session = std::make_unique<PlayerSession>(new FakeMoviePlayer);
        m_session->openWithDetailFilm(film);
        return *m_session;
    }

    // Each place's composed text with kOverride as the service's first name.
    QString composed(const QString &place)
    {
        if (place == "browse name line")
            return BrowseHelper::nameLine(kOverride, kVi, QStringLiteral("2024"), false);
        // With the first name empty, the Vietnamese name leads the line and only the year follows
        // it.
        if (place == "browse name line, Vietnamese and year")
            return BrowseHelper::nameLine({}, kOverride, QStringLiteral("2024"), false);
        if (place == "home recent")
            return JXMyRecentCollectionViewCell::titleOf(recent(kOverride, "0"));
        if (place == "home recent, season")
            return JXMyRecentCollectionViewCell::titleOf(recent(kOverride, "1"));
        if (place == "Library recent")
            return JXLibRecentView::titleOf(recent(kOverride, "0"));
        if (place == "Library recent, season")
            return JXLibRecentView::titleOf(recent(kOverride, "1"));
        // Serves both download rows; the ending of the place's name decides whether the episode
        // carries season "1" or "0".
        if (place.startsWith("download row")) {
            JXEpisodeObject episode(QJsonObject { { "name", kEpisode } });
            episode.setName_vi(kEpisode);
            episode.setSeason(place.endsWith("season") ? "1" : "0");
            episode.setId_season(QStringLiteral("0"));
            JXFilmObject film;
            // Here the Vietnamese name comes first, so it holds the override and the English name
            // is the text that must stay readable.
            film.name_vi = kOverride;
            film.name_en = kEn;
            return DownloadingCell::getFilmName(episode, film);
        }
        if (place == "player, one film")
            return player(kOverride, kVi, false).getFilmName();
        if (place == "player, episode")
            return player(kOverride, kVi, true).getFilmName();
        if (place == "player, season")
            return player(kOverride, kVi, true, 1).getFilmName();
        // The argument is the season switched to, counted from zero: 2 is expected as "S3", and 0
        // in the next case gives no label.
        if (place == "player, switching season")
            return player(kOverride, kVi, true).switchingTitle(2);
        if (place == "player, switching episode")
            return player(kOverride, kVi, true).switchingTitle(0);
        if (place == "player share") {
            // Cleared first, so that the last request can only come from this share.
            m_navigator.clear();
            player(kEn, kOverride, false).share(nullptr);
            const QList<RecordingNavigator::Request> shares = m_navigator.requestList();
            // Without a request the text is empty, and the test fails on its wording instead of
            // reading the last item of an empty list.
            return shares.isEmpty() ? QString() : shares.last().title;
        }
        // An unknown place gives an empty text, which cannot contain the expected one, so a
        // mistyped row fails.
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        prepareWidgetTest(m_home.path(), &m_clock);
        // With no network reachable the player's start fails early; the titles under test are set
        // all the same.
        Reachability::setShared(std::make_unique<FakeReachability>(Reachability::NotReachable));
        m_navigator.setAnswer(0);
    }

    void cleanupTestCase()
    {
        // The session goes while the shared reachability and clock it was opened under are still
        // installed.
        m_session.reset();
        Reachability::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    void appTextAfterAnOverrideReadsLeftToRight_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("after"); // the app's text after the name, as it must read
        // "Dòng sông im lặng (2024)", the second name and the year, which several places write
        // after the first name.
        const QString tail = kVi + QStringLiteral(" (2024)");
        QTest::newRow("browse name line") << "browse name line" << tail;
        QTest::newRow("browse name line, Vietnamese and year")
            << "browse name line, Vietnamese and year" << QStringLiteral("(2024)");
        QTest::newRow("home recent") << "home recent" << tail + QStringLiteral(": ") + kEpisode;
        QTest::newRow("home recent, season")
            << "home recent, season" << tail + QStringLiteral(": S1, ") + kEpisode;
        QTest::newRow("Library recent")
            << "Library recent" << tail + QStringLiteral(": ") + kEpisode;
        QTest::newRow("Library recent, season")
            << "Library recent, season" << tail + QStringLiteral(": S1, ") + kEpisode;
        QTest::newRow("download row") << "download row" << kEn + QStringLiteral(": ") + kEpisode;
        QTest::newRow("download row, season")
            << "download row, season" << kEn + QStringLiteral(": S1, ") + kEpisode;
        QTest::newRow("player, one film") << "player, one film" << tail;
        QTest::newRow("player, episode")
            << "player, episode" << tail + QStringLiteral(": ") + kEpisode;
        // The player's title leaves the year out once a season is shown, while the title for
        // switching seasons below keeps it.
        QTest::newRow("player, season")
            << "player, season" << kVi + QStringLiteral(": S2, ") + kEpisode;
        QTest::newRow("player, switching season")
            << "player, switching season" << tail + QStringLiteral(": S3, ") + kEpisode;
        QTest::newRow("player, switching episode")
            << "player, switching episode" << tail + QStringLiteral(": ") + kEpisode;
        // The share title joins the two names with a dash, so the dash is part of the text that
        // must not turn.
        QTest::newRow("player share") << "player share" << QStringLiteral(" - ") + kEn;
    }

    void appTextAfterAnOverrideReadsLeftToRight()
    {
        QFETCH(QString, place);
        QFETCH(QString, after);
        const QString shown = composed(place);
        // The text must be there in one unbroken piece: an invisible direction mark inside it
        // would fail here. Checking this first also tells wrong wording from wrong order.
        QVERIFY2(shown.contains(after), qPrintable(shown));
        // Under an open override "(2024)" would be laid out with each character left of the one
        // before, and this returns false.
        QVERIFY2(readsLeftToRight(shown, after), qPrintable(shown));
    }
};

QTEST_MAIN(TestIsolatedNames)
#include "tst_isolated_names.moc"
