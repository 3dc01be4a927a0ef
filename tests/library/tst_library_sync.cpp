// The Recent and Favorite lists brought from the demo service into a real store:
// a "code" 0 answer refreshes or extends the stored list in one transaction; a
// refusal or a failed request keeps every row; pages merge one row per film;
// a signed-out user asks nothing.
#include "core/account/JXUserObject.h"
#include "core/library/LibraryListSync.h"
#include "core/store/JXDatabaseHelper.h"
#include "support/DemoService.h"
#include "support/TestUtil.h"

#include <QTest>

namespace {

using Kind = LibraryListSync::Kind;
using Outcome = LibraryListSync::Outcome;

// timeSave places the row in the list and decides between a stored and a received resume point;
// position is that resume point. The duration stays at 1000, as no test here depends on it.
void storeRecent(const QString &filmId, const QString &timeSave, const QString &position)
{
    RecentRow row;
    row.id_film = filmId;
    row.id_episode = filmId + QStringLiteral("01");
    row.name_en = QStringLiteral("Film %1").arg(filmId);
    row.duration = QStringLiteral("1000");
    row.lastDuration = position;
    row.timeSave = timeSave;
    QVERIFY(JXDatabaseHelper::addOneMyRecent(row));
}

void storeFavorite(const QString &filmId)
{
    JXMyFavoriteObject favorite;
    favorite.id_film = filmId;
    favorite.name_en = QStringLiteral("Film %1").arg(filmId);
    QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favorite));
}

// Left unsorted on purpose, as the refresh test checks the order too. A row without a film id
// shows up as an empty string and would break the comparison.
QStringList storedIds(Kind kind)
{
    QStringList ids;
    if (kind == Kind::Recent) {
        for (const RecentRow &row : JXDatabaseHelper::getAllMyRecentRows())
            ids << row.id_film.value_or(QString());
    } else {
        for (const JXMyFavoriteObject &favorite : JXDatabaseHelper::getAllMyFavorite())
            ids << favorite.id_film.value_or(QString());
    }
    return ids;
}

// The path serves both to set a fault and to look up the request, so the two address the same list
// of the service.
QString pathOf(Kind kind)
{
    return kind == Kind::Recent ? QStringLiteral("/content/recent")
                                : QStringLiteral("/content/favourite");
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestLibrarySync : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;

    static void logIn()
    {
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
    }

    // Turns the callback into a return value by waiting until it has run. The result is written
    // before the flag, so a set flag means a complete result. The callback may also run inside
    // fetch itself, as it does for a signed-out user.
    static LibraryListSync::Result fetch(LibraryListSync &sync, int start, int limit)
    {
        LibraryListSync::Result result;
        bool done = false;
        sync.fetch(start, limit, [&](const LibraryListSync::Result &answer) {
            result = answer;
            done = true;
        });
        if (!waitFor([&] { return done; }, 30000))
            qWarning("no answer");
        return result;
    }

    // Stale rows of both lists: films the service does not hold for the user (recents
    // it had taken, saved later than any item it lists).
    static void storeStaleRows()
    {
        // Films 1002 and 1004 are in neither of the service's lists, so the tests can tell by
        // their ids whether old rows survived. Their late times would put them first among the
        // recents if they did.
        storeRecent("1002", "4000000100", "40");
        storeRecent("1004", "4000000200", "80");
        storeFavorite("1002");
        storeFavorite("1004");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        // Read again after the service has started, so that the client works with the settings
        // valid from then on.
        JXAPIEngineer::sharedInstance().reloadSettings();
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        logIn();
        JXDatabaseHelper::deleteAllMyRecent();
        JXDatabaseHelper::deleteAllMyFavorite();
    }

    void refreshReplacesStoredList_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("expected");
        // Recents newest first; favorites in the service's order.
        QTest::newRow("recent") << Kind::Recent << QStringList { "1001", "1006", "1009" };
        // Descending here, where the recents ascend: the two expectations differ in order, so
        // neither list can pass by a plain sort on the id.
        QTest::newRow("favorite") << Kind::Favorite << QStringList { "1021", "1010", "1003" };
    }
    void refreshReplacesStoredList()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, expected);
        // The stale rows make this a test of replacement: a fetch from 0 that merely added would
        // leave 1002 and 1004 behind.
        storeStaleRows();
        LibraryListSync sync(kind);
        const LibraryListSync::Result result = fetch(sync, 0, 10);
        QCOMPARE(result.outcome, Outcome::Stored);
        QCOMPARE(result.received, 3);
        // Three films came where ten were asked for. A page shorter than its limit is the last
        // one.
        QVERIFY(!result.more);
        QCOMPARE(storedIds(kind), expected);
        const QJsonObject form = m_demo.lastRequest(pathOf(kind)).value("form").toObject();
        QCOMPARE(form.value("user_id").toString(), QStringLiteral("101"));
        QCOMPARE(form.value("limit").toString(), QStringLiteral("10"));
        QCOMPARE(form.value("start").toString(), QStringLiteral("0"));
    }

    // The service's recent carries its cover as thumb and its resume point; a resume
    // point saved here after the service's is kept.
    void refreshKeepsNewerLocalResumePoint()
    {
        // This time lies far beyond the service's, so 777 has to survive the refresh. Film 1001 is
        // not stored beforehand, so its 1200 can come from the service alone.
        storeRecent("1006", "9999999999", "777");
        LibraryListSync sync(Kind::Recent);
        QCOMPARE(fetch(sync, 0, 10).outcome, Outcome::Stored);
        const auto local = JXDatabaseHelper::getMyRecentRowWithRecentId("1006");
        QVERIFY(local);
        QCOMPARE(local->lastDuration.value_or(QString()), QStringLiteral("777"));
        const auto remote = JXDatabaseHelper::getMyRecentRowWithRecentId("1001");
        QVERIFY(remote);
        QCOMPARE(remote->lastDuration.value_or(QString()), QStringLiteral("1200"));
        QVERIFY(remote->thumb.value_or(QString()).startsWith(QLatin1String("http")));
    }

    // Nothing is deleted or rewritten unless the service answers "code" 0.
    void refusalOrFailureKeepsEveryRow_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Outcome>("outcome");
        // Two lists with four faults each make eight rows. The fault is set on the path of the
        // list that is fetched.
        for (const Kind kind : { Kind::Recent, Kind::Favorite }) {
            const char *name = kind == Kind::Recent ? "recent" : "favorite";
            QTest::addRow("%s refused", name) << kind << "code" << Outcome::Refused;
            QTest::addRow("%s http 500", name) << kind << "http500" << Outcome::Failed;
            QTest::addRow("%s dropped", name) << kind << "drop" << Outcome::Failed;
            QTest::addRow("%s not json", name) << kind << "notjson" << Outcome::Failed;
        }
    }
    void refusalOrFailureKeepsEveryRow()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, mode);
        QFETCH(Outcome, outcome);
        storeStaleRows();
        // Whole rows are kept and not just ids, so a changed resume point or name would show as
        // well. Both lists are compared afterwards, although one of them is fetched.
        const QList<RecentRow> recents = JXDatabaseHelper::getAllMyRecentRows();
        const QList<JXMyFavoriteObject> favorites = JXDatabaseHelper::getAllMyFavorite();
        QVERIFY(m_demo.setFault(pathOf(kind), mode, -1, 0, 0, 1));
        LibraryListSync sync(kind);
        const LibraryListSync::Result result = fetch(sync, 0, 10);
        // For an answer that is not JSON any outcome but Stored will do; the other faults must
        // give exactly the outcome of their row.
        QVERIFY2(result.outcome == outcome
                     || (mode == "notjson" && result.outcome != Outcome::Stored),
                 qPrintable(QString::number(int(result.outcome))));
        QCOMPARE(JXDatabaseHelper::getAllMyRecentRows(), recents);
        QCOMPARE(JXDatabaseHelper::getAllMyFavorite(), favorites);
    }

    // Later pages add to the list: one row per film, however the pages overlap.
    void pagesMergeOneRowPerFilm_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("recent") << Kind::Recent;
        QTest::newRow("favorite") << Kind::Favorite;
    }
    void pagesMergeOneRowPerFilm()
    {
        QFETCH(Kind, kind);
        storeStaleRows();
        LibraryListSync sync(kind);
        // The first page replaces the stale rows with two of the three films, and a full page
        // leaves more to ask for.
        LibraryListSync::Result result = fetch(sync, 0, 2);
        QCOMPARE(result.outcome, Outcome::Stored);
        QVERIFY(result.more);
        QCOMPARE(storedIds(kind).size(), 2);
        // Starting at 1 brings the second and third film. Merged with the first page that makes
        // three rows; simply appending the page would make four.
        result = fetch(sync, 1, 2); // repeats the second film
        QCOMPARE(result.outcome, Outcome::Stored);
        QCOMPARE(result.received, 2);
        QStringList ids = storedIds(kind);
        QCOMPARE(ids.size(), 3);
        // The size of the set proves the three ids distinct; the size of the list alone would
        // accept a repeated film in place of a missing one.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 3);
        QVERIFY(!ids.contains("1002") && !ids.contains("1004"));
        // Starting past the end is a success with nothing in it. An empty later page must leave
        // the three rows alone, unlike a refresh from 0, which replaces the list.
        result = fetch(sync, 3, 2);
        QCOMPARE(result.outcome, Outcome::Stored);
        QCOMPARE(result.received, 0);
        QVERIFY(!result.more);
        QCOMPARE(storedIds(kind).size(), 3);
        QCOMPARE(
            m_demo.lastRequest(pathOf(kind)).value("form").toObject().value("start").toString(),
            QStringLiteral("3"));
    }

    void answerRowsOneFilmOnce()
    {
        const QJsonObject cover { { "320", "http://x/c.jpg" } };
        const QJsonArray data {
            QJsonObject { { "ext", QJsonObject { { "id_film", "7" }, { "lastDuration", "5" } } },
                          { "data", QJsonObject { { "id", "7" }, { "cover", cover } } } },
            QJsonObject { { "ext", QJsonObject { { "id_film", "7" }, { "lastDuration", "9" } } },
                          { "data", QJsonObject { { "id", "7" }, { "cover", cover } } } },
            // No cover: not stored.
            QJsonObject { { "ext", QJsonObject { { "id_film", "8" } } },
                          { "data", QJsonObject { { "id", "8" } } } },
        };
        // Three items give one row. For the repeated film 7 the first item wins, so the position
        // is "5" and not "9"; film 8 is left out. The cover's one address becomes the thumb.
        const QList<RecentRow> recents = LibraryListSync::recentRowsOf(data);
        QCOMPARE(recents.size(), 1);
        QCOMPARE(recents.first().lastDuration.value_or(QString()), QStringLiteral("5"));
        QCOMPARE(recents.first().thumb.value_or(QString()), QStringLiteral("http://x/c.jpg"));
        // The same items give two favorites: film 7 once, and film 8 too, since a favorite may
        // lack a cover.
        const QList<JXMyFavoriteObject> favorites = LibraryListSync::favoritesOf(data);
        QCOMPARE(favorites.size(), 2);
    }

    // Signed out nothing is asked; an answer that arrives after a logout stores nothing.
    void signedOutStoresNothing()
    {
        JXUserObject::sharedInstance().logoutUser();
        LibraryListSync sync(Kind::Recent);
        // Set by the callback and checked without running the event loop: signed out, fetch must
        // answer Dropped before it returns.
        bool ranAtOnce = false;
        sync.fetch(0, 10, [&](const LibraryListSync::Result &result) {
            ranAtOnce = result.outcome == Outcome::Dropped;
        });
        QVERIFY(ranAtOnce);
        QVERIFY(m_demo.lastRequest("/content/recent").isEmpty());

        logIn();
        // The stalled answer leaves time to see the loading state and to log out while the request
        // is under way.
        QVERIFY(m_demo.setFault("/content/recent", "stall", 1, 1.0));
        bool done = false;
        // Begins as the opposite of what is expected, so the final comparison depends on the
        // callback having written its outcome.
        Outcome outcome = Outcome::Stored;
        sync.fetch(0, 10, [&](const LibraryListSync::Result &result) {
            outcome = result.outcome;
            done = true;
        });
        QVERIFY(sync.isLoading());
        JXUserObject::sharedInstance().logoutUser();
        QVERIFY(waitFor([&] { return done; }, 30000));
        QCOMPARE(outcome, Outcome::Dropped);
        QVERIFY(storedIds(Kind::Recent).isEmpty());
        // A dropped answer ends the loading too; otherwise the list would seem busy for good after
        // the next sign-in.
        QVERIFY(!sync.isLoading());
    }
};

QTEST_GUILESS_MAIN(TestLibrarySync)
#include "tst_library_sync.moc"
