// The user's list actions without widgets, against the demo service and a real
// store: the favorite toggle, the notice registrations and the Recent and
// Favorite deletes. The store and the notices follow the service only when it
// accepts; a refusal carries the service's message, a failure the transport error.
#include "support/DemoService.h"
#include "support/Settle.h"
#include "support/TestUtil.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/base/NotificationManager.h"
#include "core/library/FavoriteToggle.h"
#include "core/library/LibraryDeletes.h"
#include "core/library/NoticeRegistration.h"
#include "core/model/FilmObject.h"
#include "core/model/JsonValue.h"
#include "core/store/JXDatabaseHelper.h"

#include <QJsonDocument>
#include <QTest>

namespace {

using Kind = ApiOutcome::Kind;

// Query text that serviceList appends to a path before handing both to signedAnswer; the names in
// braces are left in place here.
const QString kT = QStringLiteral("?access_token={access_token}&lang={lang}&build={build_index}");

// Starts an action and waits for its one outcome.
ApiOutcome outcomeOf(const std::function<void(ApiOutcome::Done)> &start)
{
    // The callback holds its own shares of the result and the counter. One that comes after the
    // wait has given up, or during the settling below, therefore still writes to live memory and
    // not to a stack frame that is gone.
    auto result = std::make_shared<std::optional<ApiOutcome>>();
    auto calls = std::make_shared<int>(0);
    start([result, calls](const ApiOutcome &outcome) {
        ++*calls;
        *result = outcome;
    });
    // A timeout warns and goes on; the test fails later, if it does, on its own check of the
    // outcome.
    if (!waitFor([&] { return result->has_value(); }, 30000))
        qWarning("no outcome");
    settleEvents(); // a second callback would show by now
    if (*calls > 1)
        qWarning("%d outcomes for one action", *calls);
    // The caller gets a value even when no callback came: a network error with the text "none".
    // The warning printed above tells this case from a network error that the action itself
    // reported.
    return result->value_or(ApiOutcome::of(ApiError { ApiError::Kind::Network, 0, "none" }));
}

JXMyFavoriteObject favorite(const QString &filmId)
{
    JXMyFavoriteObject film;
    film.id_film = filmId;
    film.name_en = QStringLiteral("Film %1").arg(filmId);
    film.thumb = QStringLiteral("http://x/%1.jpg").arg(filmId);
    return film;
}

// The episode id is the film id with "01" behind it: 1001 gives 100101. The rows share one
// timeSave, so time sets no order among them. A failed QVERIFY leaves this helper, not the test
// that called it.
void storeRecent(const QString &filmId)
{
    RecentRow row;
    row.id_film = filmId;
    row.id_episode = filmId + QStringLiteral("01");
    row.name_en = QStringLiteral("Film %1").arg(filmId);
    row.timeSave = QStringLiteral("100");
    QVERIFY(JXDatabaseHelper::addOneMyRecent(row));
}

// Sorted, so that two lists compare by their content whatever order the store returns. A row
// without a film id still counts, as an empty string.
QStringList storedFavorites()
{
    QStringList ids;
    for (const JXMyFavoriteObject &film : JXDatabaseHelper::getAllMyFavorite())
        ids << film.id_film.value_or(QString());
    ids.sort();
    return ids;
}

// Sorting matters here because storeRecent gives its rows the same time. The result can be
// compared with a literal list in ascending order.
QStringList storedRecents()
{
    QStringList ids;
    for (const RecentRow &row : JXDatabaseHelper::getAllMyRecentRows())
        ids << row.id_film.value_or(QString());
    ids.sort();
    return ids;
}

// The film ids of one of the service's lists for the signed-in user.
QStringList serviceList(const QString &path)
{
    // The user id is the one logIn signs in with, so this is the list that the actions under test
    // change.
    const QJsonObject answer
        = signedAnswer(path + kT, { { "user_id", "101" }, { "limit", 50 }, { "start", 0 } });
    QStringList ids;
    for (const QJsonValue &item : answer.value("data").toArray()) {
        const QJsonObject object = item.toObject();
        // An item either wraps its film in "data" or is the film itself. Both { "data": { "id":
        // "1001" } } and { "id": "1001" } end as "1001".
        const QJsonValue film = object.contains("data") ? object.value("data") : item;
        ids << JsonValue::textForm(film.toObject().value("id"));
    }
    ids.sort();
    return ids;
}

} // namespace

// Kind travels through QVariant as a test data column. The declaration has to stand at global
// scope and before the first addColumn<Kind> or QFETCH.
Q_DECLARE_METATYPE(Kind)

class TestLibraryActions : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    // The observer handed to the notification center for all three notices. As a member it lives
    // as long as the counters that its callbacks write.
    QObject m_observer;
    // Notices counted by name since init. Reading with value() gives 0 for a name that was not
    // posted, so "no notice" needs no special case.
    QHash<QString, int> m_notices;
    // The object of the latest notice, whichever of the observed names it came with;
    // noticeCancelFilm checks that it is the very film it cancelled.
    QVariant m_lastNoticeObject;

    static void logIn()
    {
        // User 101 is the one whose lists the tests expect on the demo service, and the id they
        // look for in the request forms.
        JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
            { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
    }

    // The outcome a fault mode leads to.
    static void faultRows()
    {
        // Shared by the three notice tests. An empty mode means that no fault is set; a server
        // error and a dropped connection both have to end as Failed, apart from the service's own
        // refusal.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("accepted") << QString() << Kind::Accepted;
        QTest::newRow("refused") << "code" << Kind::Refused;
        QTest::newRow("http 500") << "http500" << Kind::Failed;
        QTest::newRow("dropped") << "drop" << Kind::Failed;
    }

    // The parts of an outcome each kind promises.
    static void checkOutcome(const ApiOutcome &outcome, Kind kind)
    {
        QCOMPARE(outcome.kind(), kind);
        if (kind == Kind::Refused) {
            // The 3 is the last argument the tests pass to setFault, handed back as the answer's
            // code. The default of -1 makes a missing code fail the comparison.
            QCOMPARE(outcome.code().value_or(-1), 3);
            QCOMPARE(outcome.message(), QStringLiteral("forced"));
        } else if (kind == Kind::Failed) {
            QVERIFY(outcome.error().kind != ApiError::Kind::Refused);
            // A failure must not look like an answer: a code here would mean that something the
            // service did not properly send was read as its decision.
            QVERIFY(!outcome.answer().hasCode());
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The service is up before the settings are read again, so that requests go out with the
        // settings in place after its start.
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        // The name is captured by value because the loop's reference ends with the loop, while the
        // callbacks run in the later tests.
        for (const QString &name : { JXNotification::LibraryChange, JXNotification::DeleteRecent,
                                     JXNotification::NotifiFilmChange })
            NotificationCenter::defaultCenter().addObserver(&m_observer, name,
                                                            [this, name](const QVariant &object) {
                                                                ++m_notices[name];
                                                                m_lastNoticeObject = object;
                                                            });
    }

    void init()
    {
        QVERIFY(m_demo.reset());
        logIn();
        JXDatabaseHelper::deleteAllMyRecent();
        JXDatabaseHelper::deleteAllMyFavorite();
        // Cleared after the sign-in and the deletes, so that a notice they post on the way is not
        // counted as the test's own.
        m_notices.clear();
        m_lastNoticeObject.clear();
    }

    // Adding 1001 and removing 1010 (on demo's list): the service's answer decides
    // the stored row and the "library_change" notice.
    void favoriteToggle_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Kind>("kind");
        for (const bool add : { true, false }) {
            const char *way = add ? "add" : "remove";
            QTest::addRow("%s accepted", way) << add << QString() << Kind::Accepted;
            QTest::addRow("%s refused", way) << add << "code" << Kind::Refused;
            QTest::addRow("%s http 500", way) << add << "http500" << Kind::Failed;
            QTest::addRow("%s dropped", way) << add << "drop" << Kind::Failed;
        }
    }
    void favoriteToggle()
    {
        QFETCH(bool, add);
        QFETCH(QString, mode);
        QFETCH(Kind, kind);
        const QString filmId = add ? QStringLiteral("1001") : QStringLiteral("1010");
        // Removing needs a stored row to remove. The snapshot below is therefore 1010 alone for a
        // removal and empty for an addition.
        if (!add)
            QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favorite(filmId)));
        const QStringList before = storedFavorites();
        // Set after the store is prepared and before the toggle. The last argument is the code
        // that checkOutcome expects from a refusal.
        if (!mode.isEmpty())
            QVERIFY(m_demo.setFault("/content/user_setting", mode, 1, 0, 0, 3));
        FavoriteToggle toggle;
        const ApiOutcome outcome = outcomeOf([&](ApiOutcome::Done done) {
            QVERIFY(toggle.toggle(favorite(filmId), add, std::move(done)));
        });
        checkOutcome(outcome, kind);
        // Checked in all eight rows: the service has the form on record even when it refuses,
        // fails or drops the connection.
        const QJsonObject form
            = m_demo.lastRequest("/content/user_setting").value("form").toObject();
        QCOMPARE(form.value("user_id").toString(), QStringLiteral("101"));
        // The film is JSON text inside one form field, so it is parsed a second time: the id lies
        // at the top, the picture under "ext".
        const QJsonObject sent
            = QJsonDocument::fromJson(form.value("favourite").toString().toUtf8()).object();
        QCOMPARE(sent.value("id").toString(), filmId);
        QCOMPARE(sent.value("ext").toObject().value("thumb").toString(),
                 QStringLiteral("http://x/%1.jpg").arg(filmId));
        if (kind == Kind::Accepted) {
            QCOMPARE(JXDatabaseHelper::checkFilmIsBookmark(filmId), add);
            QCOMPARE(m_notices.value(JXNotification::LibraryChange), 1);
            QCOMPARE(serviceList("/content/favourite").contains(filmId), add);
        } else {
            // Without acceptance the store equals the snapshot: still empty after a refused
            // addition, still 1010 after a refused removal.
            QCOMPARE(storedFavorites(), before);
            QCOMPARE(m_notices.value(JXNotification::LibraryChange), 0);
        }
    }

    // A screen's toggle sends a few presses, then nothing: no request, no callback.
    void favoriteToggleFloodGuard()
    {
        FavoriteToggle toggle;
        // Odd presses add and even ones remove, so three presses run add, remove, add. The
        // bookmark check after the loop needs an odd limit, since the last press has to be an
        // addition.
        for (int press = 1; press <= FavoriteToggle::kPressLimit; ++press) {
            const ApiOutcome outcome = outcomeOf([&](ApiOutcome::Done done) {
                QVERIFY(toggle.toggle(favorite("1001"), press % 2 == 1, std::move(done)));
            });
            QVERIFY(outcome.isAccepted());
        }
        QCOMPARE(m_demo.lastRequest("/content/user_setting").value("count").toInt(),
                 FavoriteToggle::kPressLimit);
        // Read again after the next toggle's outcome and not at once, so that a callback arriving
        // late from the guarded press would be seen.
        bool called = false;
        QVERIFY(
            !toggle.toggle(favorite("1001"), false, [&](const ApiOutcome &) { called = true; }));
        QVERIFY(JXDatabaseHelper::checkFilmIsBookmark("1001")); // the third press added it
        // Another screen's toggle starts afresh; by its answer, a request of the
        // guarded press would have arrived too.
        FavoriteToggle next;
        QVERIFY(outcomeOf([&](ApiOutcome::Done done) {
                    QVERIFY(next.toggle(favorite("1001"), false, std::move(done)));
                }).isAccepted());
        QVERIFY(!called);
        // One more than the limit: the new toggle's request was counted and the guarded press
        // added none.
        QCOMPARE(m_demo.lastRequest("/content/user_setting").value("count").toInt(),
                 FavoriteToggle::kPressLimit + 1);
        QVERIFY(!JXDatabaseHelper::checkFilmIsBookmark("1001"));
    }

    // Registering 1002 and cancelling it: the service's list follows an accepted
    // answer only.
    void noticeRegistration_data() { faultRows(); }
    void noticeRegistration()
    {
        QFETCH(QString, mode);
        QFETCH(Kind, kind);
        const QString path = "/notification/get_list_film";
        // The film must not be listed beforehand, or the accepted row would pass without any
        // registration.
        QVERIFY(!serviceList(path).contains("1002"));
        if (!mode.isEmpty())
            QVERIFY(m_demo.setFault("/notification/add_user_film", mode, 1, 0, 0, 3));
        ApiOutcome outcome = outcomeOf(
            [](ApiOutcome::Done done) { NoticeRegistration::setRegistered("1002", true, done); });
        checkOutcome(outcome, kind);
        const bool registered = kind == Kind::Accepted;
        QCOMPARE(serviceList(path).contains("1002"), registered);
        // The other rows have registered nothing, so there is nothing to cancel.
        if (!registered)
            return;
        outcome = outcomeOf(
            [](ApiOutcome::Done done) { NoticeRegistration::setRegistered("1002", false, done); });
        QVERIFY(outcome.isAccepted());
        QVERIFY(!serviceList(path).contains("1002"));
        QCOMPARE(m_notices.value(JXNotification::NotifiFilmChange), 0); // the header's own way
    }

    // A listed film's bell: the record and the "did Change Notifi Film State" notice
    // change only when the service accepts.
    void noticeCancelFilm_data() { faultRows(); }
    void noticeCancelFilm()
    {
        QFETCH(QString, mode);
        QFETCH(Kind, kind);
        // 1007 is on the demo user's notice list from the start. The flag is set by hand to match,
        // so that an accepted cancel has something to turn off.
        auto film = std::make_shared<FilmObject>(QJsonObject { { "id", "1007" } });
        film->setFilmRegisterNotification(true);
        if (!mode.isEmpty())
            QVERIFY(m_demo.setFault("/notification/delete_user_film", mode, 1, 0, 0, 3));
        const ApiOutcome outcome = outcomeOf(
            [film](ApiOutcome::Done done) { NoticeRegistration::cancelFilm(film, done); });
        checkOutcome(outcome, kind);
        const bool accepted = kind == Kind::Accepted;
        QCOMPARE(film->filmRegisterNotification(), !accepted);
        QCOMPARE(m_notices.value(JXNotification::NotifiFilmChange), accepted ? 1 : 0);
        // Compares pointers: the notice has to carry this film object itself, so that a screen
        // holding it can recognise it.
        if (accepted)
            QVERIFY(m_lastNoticeObject.value<FilmPtr>() == film);
        QCOMPARE(serviceList("/notification/get_list_film").contains("1007"), !accepted);
    }

    void noticeCancelAll_data() { faultRows(); }
    void noticeCancelAll()
    {
        QFETCH(QString, mode);
        QFETCH(Kind, kind);
        const QString path = "/notification/get_list_film";
        // Both films are listed before the call, which gives the emptiness check at the end its
        // meaning.
        QCOMPARE(serviceList(path), (QStringList { "1006", "1007" }));
        if (!mode.isEmpty())
            QVERIFY(m_demo.setFault("/notification/delete_user_film", mode, 1, 0, 0, 3));
        const ApiOutcome outcome = outcomeOf([](ApiOutcome::Done done) {
            NoticeRegistration::cancelAll({ "1007", "1006" }, done);
        });
        checkOutcome(outcome, kind);
        // One request takes all the ids, joined by commas in the caller's order: "1007,1006", not
        // the ascending order serviceList returns.
        QCOMPARE(m_demo.lastRequest("/notification/delete_user_film")
                     .value("form")
                     .toObject()
                     .value("movie_id")
                     .toString(),
                 QStringLiteral("1007,1006"));
        QCOMPARE(serviceList(path).isEmpty(), kind == Kind::Accepted);
    }

    // The stored rows go at once, whatever the service says; the service's list and
    // the recent delete's notice follow an accepted answer only.
    void deletes_data()
    {
        QTest::addColumn<bool>("recent");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Kind>("kind");
        for (const bool recent : { true, false }) {
            const char *list = recent ? "recent" : "favorite";
            QTest::addRow("%s accepted", list) << recent << QString() << Kind::Accepted;
            QTest::addRow("%s refused", list) << recent << "code" << Kind::Refused;
            QTest::addRow("%s dropped", list) << recent << "drop" << Kind::Failed;
        }
    }
    void deletes()
    {
        QFETCH(bool, recent);
        QFETCH(QString, mode);
        QFETCH(Kind, kind);
        // demo's lists: recents 1001 1006 1009, favorites 1003 1010 1021.
        const QStringList gone
            = recent ? QStringList { "1001", "1006" } : QStringList { "1010", "1021" };
        // Together, gone and kept are the service's whole list, so the final comparison can
        // account for each film on it.
        const QStringList kept = recent ? QStringList { "1009" } : QStringList { "1003" };
        const QString listPath = recent ? "/content/recent" : "/content/favourite";
        const QString deletePath = recent ? "/content/deleterecents" : "/content/deletefavorites";
        for (const QString &id : gone + kept) {
            if (recent)
                storeRecent(id);
            else
                QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favorite(id)));
        }
        if (!mode.isEmpty())
            QVERIFY(m_demo.setFault(deletePath, mode, 1, 0, 0, 3));
        // The comparison inside runs right after the delete call returns, before outcomeOf starts
        // to wait for the answer. It proves that the rows went without the service's word.
        const ApiOutcome outcome = outcomeOf([&](ApiOutcome::Done done) {
            if (recent)
                LibraryDeletes::deleteRecents(gone, done);
            else
                LibraryDeletes::deleteFavorites(gone, done);
            // Gone from the store before the service answers.
            QCOMPARE(recent ? storedRecents() : storedFavorites(), kept);
        });
        checkOutcome(outcome, kind);
        const bool accepted = kind == Kind::Accepted;
        // Compared as a JSON value, so the field has to be a string such as "1001,1006"; a missing
        // field or an array fails.
        QCOMPARE(m_demo.lastRequest(deletePath).value("form").toObject().value("movie_ids"),
                 QJsonValue(gone.join(',')));
        QCOMPARE(recent ? storedRecents() : storedFavorites(), kept);
        // Reads as (recent && accepted) ? 1 : 0, so a favorite delete expects no such notice even
        // when accepted.
        QCOMPARE(m_notices.value(JXNotification::DeleteRecent), recent && accepted ? 1 : 0);
        // serviceList sorts its ids, and so must the expectation: 1010, 1021, 1003 becomes 1003,
        // 1010, 1021.
        QStringList all = gone + kept;
        all.sort();
        QCOMPARE(serviceList(listPath), accepted ? kept : all);
    }
};

// No widgets are used, so a core application is enough; it supplies the event loop on which the
// answers arrive.
QTEST_GUILESS_MAIN(TestLibraryActions)
#include "tst_library_actions.moc"
