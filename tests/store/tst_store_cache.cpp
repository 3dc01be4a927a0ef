/*
 * Runs API calls and store lookups against a demo service and a throwaway data root, and checks
 * what the answer cache delivers, in which order, on which thread, and what it leaves stored. Most
 * tests seed the store with a recognisable answer, set a fault so that network and cache race in a
 * known way, then compare the list of deliveries. Callbacks reduce the deliveries to short kinds
 * in a shared list, while other tests compare whole answers. Writes and reads finish in the
 * background, so a test waits for them and lets posted events run before it looks at the store or
 * claims that nothing more came.
 */
#include "support/DemoService.h"
#include "support/Settle.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPICache.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/store/JXDatabaseHelper.h"
#include "support/TestTime.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Rows are saved and looked up under this template with its placeholders unfilled. The language is
// therefore not part of the URL text, and two languages are kept apart by what keyOf() adds to the
// parameters.
const QString kDiscover = QStringLiteral(
    "/content/discover?access_token={access_token}&lang={lang}&build={build_index}");
const QString kPost = QStringLiteral("POST");
// Code 0 is needed for the store to accept it. The text in "data" tells it apart from a live
// answer, which carries an array there.
const QJsonObject kCached { { "code", 0 }, { "data", "cached" } };

// What one delivery was: "null", "cached", "fresh", "refusal" or "error".
QString kindOf(const QJsonValue &answer)
{
    // Null has to be tested first: toObject() would turn it into an empty object, which then
    // counts as a refusal because it has no code.
    if (answer.isNull())
        return QStringLiteral("null");
    const QJsonObject object = answer.toObject();
    if (object.value(QLatin1String("data")) == QJsonValue("cached"))
        return QStringLiteral("cached");
    // The default of -1 makes a missing or non-numeric code a refusal. Even the text "0" ends up
    // here, since toInt() does not convert strings, so tests with such answers compare the whole
    // value instead.
    if (object.value(QLatin1String("code")).toInt(-1) != 0)
        return QStringLiteral("refusal");
    return object.value(QLatin1String("data")).isArray() ? QStringLiteral("fresh")
                                                         : QStringLiteral("other");
}

// A failed query gives -1, which cannot be mistaken for an empty table or for the single row the
// callers expect.
int cacheRows()
{
    QSqlQuery query(JXDatabaseHelper::database());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM AppCacheData")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// An answer whose stored text is larger than what the GUI thread parses itself.
QJsonObject largeAnswer()
{
    // 1100 * 1024 is 1,126,400 characters. They are plain ASCII without escapes, so the stored
    // JSON has one byte for each, plus a few for the braces and keys.
    return QJsonObject { { "code", 0 }, { "data", QString(1100 * 1024, QLatin1Char('x')) } };
}

// Size in the compact form, for use as a lookup limit. kCached comes to 26 bytes:
// {"code":0,"data":"cached"}.
qint64 storedBytes(const QJsonObject &answer)
{
    return QJsonDocument(answer).toJson(QJsonDocument::Compact).size();
}

// Reads the store directly, without the cache's own threads, so pending writes must be waited for
// first. "none" means there is no usable row, which differs from the "null" a caller of the cache
// is given.
QString storedKind()
{
    const auto stored
        = JXDatabaseHelper::getApiJsonDataFromCacheWithURL(kDiscover, JXAPICache::keyOf({}), kPost);
    return stored ? kindOf(*stored) : QStringLiteral("none");
}

} // namespace

class TestStoreCache : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    std::unique_ptr<QTemporaryDir> m_home;
    QStringList m_deliveries;
    // Only ever raised by the callbacks, through |=, so one delivery on a wrong thread stays
    // visible after later correct ones. init() clears it.
    bool m_offGuiThread = false;
    bool m_faulted = false;

    bool setFault(const QString &mode, int count = -1, double seconds = 0, int code = 0)
    {
        // Set before the request goes out, so cleanup() puts the service back even if this call
        // reports failure after the service has taken the fault.
        m_faulted = true;
        return m_demo.setFault(QStringLiteral("/content/discover"), mode, count, seconds, 0, code);
    }

    // Runs the discover call through the cache; deliveries are collected as kinds.
    void call(bool readCache, QObject *context, JXAPICache::Reader read = {})
    {
        JXAPICache::requestWithCache(
            context, kDiscover, {}, readCache,
            [](JXCompletion done, JXErrorBlock fail) {
                JXAPIEngineer::sharedInstance().requestWithLink(kDiscover, kPost, {}, done, fail);
            },
            [this](const QJsonValue &answer) {
                m_offGuiThread
                    |= QThread::currentThread() != QCoreApplication::instance()->thread();
                m_deliveries << kindOf(answer);
            },
            [this](const ApiError &) {
                m_offGuiThread
                    |= QThread::currentThread() != QCoreApplication::instance()->thread();
                m_deliveries << QStringLiteral("error");
            },
            std::move(read));
    }

    // Waits for count deliveries, then a little longer to catch one too many.
    bool waitDeliveries(int count)
    {
        const bool arrived = TestTime::waitFor([&] { return m_deliveries.size() >= count; }, 10000);
        // settleEvents() stands first so that it runs even after a timeout. A surplus delivery
        // does not make this return false; it lengthens the list. When two are expected and a
        // third arrives here, the caller's comparison of the whole list fails.
        return settleEvents() && arrived;
    }

private Q_SLOTS:
    // Runs once, so the service is shared by all the tests in the class. That is why a fault left
    // in place would leak from one test into the next.
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
    }

    void init()
    {
        // The old directory is deleted by this assignment, after cleanup() has already waited for
        // the writes that were heading into it.
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("VOD_HOME", QFile::encodeName(m_home->path()));
        // Has to follow the change of the environment variable, so that the store opens in the new
        // directory and each data row starts without cached answers.
        DataRoot::reload();
        m_deliveries.clear();
        m_offGuiThread = false;
    }

    void cleanup()
    {
        // An answer still being stored (a low-priority writer, late on a busy machine)
        // would land in the next test's data root.
        JXAPICache::waitForPendingWrites();
        // Only the calls that set a fault need the service put back.
        if (m_faulted)
            QVERIFY(m_demo.reset());
        // If the reset above fails, QVERIFY returns before this line. The flag then stays up and
        // the next cleanup tries again.
        m_faulted = false;
    }

    void deliveryOrder_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("readCache");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("storedAfter");

        // The stall holds the answer back so the cached one comes first.
        QTest::newRow("cached, online")
            << true << true << "stall" << QStringList { "cached", "fresh" } << "fresh";
        // Two equal deliveries are intended: the first read gives the stored answer, and the
        // failure is then answered by a second read instead of an error.
        QTest::newRow("cached, offline")
            << true << true << "drop" << QStringList { "cached", "cached" } << "cached";
        // An empty first read is reported as null rather than passed over, so the caller hears
        // that the cache had nothing. With nothing to fall back on, the failure then arrives as an
        // error.
        QTest::newRow("nothing cached, offline")
            << false << true << "drop" << QStringList { "null", "error" } << "none";
        QTest::newRow("nothing cached, online")
            << false << true << "stall" << QStringList { "null", "fresh" } << "fresh";
        // An empty fault leaves the service answering normally. With no cache read there is
        // neither a "null" nor a "cached" ahead of the answer.
        QTest::newRow("write only, online")
            << true << false << "" << QStringList { "fresh" } << "fresh";
        // The seeded row stays in the store but is not used as a fallback, because this call did
        // not ask for the cache.
        QTest::newRow("write only, offline")
            << true << false << "drop" << QStringList { "error" } << "cached";
        // A refusal is still a completed answer, so it arrives through the completion and not the
        // error callback. The good answer stored earlier must survive it.
        QTest::newRow("error answer is not stored")
            << true << false << "refusal" << QStringList { "refusal" } << "cached";
    }

    void deliveryOrder()
    {
        QFETCH(bool, cached);
        QFETCH(bool, readCache);
        QFETCH(QString, fault);
        QFETCH(QStringList, expected);
        // The seed uses keyOf({}) because call() passes empty parameters and leaves the key to the
        // cache. With another key the row would be missed and "null" would come first.
        if (cached)
            QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, JXAPICache::keyOf({}),
                                                             kDiscover, kPost));
        if (fault == "stall")
            QVERIFY(setFault("stall", 1, 0.15));
        else if (fault == "drop")
            QVERIFY(setFault("drop"));
        else if (fault == "refusal")
            QVERIFY(setFault("code", 1, 0, 3));

        QObject context;
        call(readCache, &context);
        QVERIFY(waitDeliveries(expected.size()));
        QCOMPARE(m_deliveries, expected);
        QVERIFY(!m_offGuiThread);
        // The fresh answer may be delivered before it has been written, so reading the store
        // without this wait could still find the old row.
        JXAPICache::waitForPendingWrites();
        QTEST(storedKind(), "storedAfter");
    }

    // The catalogue and banner calls read the cache; the banner call without it and the
    // top lists only write it.
    void engineCalls_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QStringList>("expected");

        const QString t
            = QStringLiteral("?access_token={access_token}&lang={lang}&build={build_index}");
        const QVariantMap banner { { "page", "discover" },
                                   { "section", "header" },
                                   { "type", "banner" } };
        QTest::newRow("catalogue")
            << "discover"
            << "/content/discover"
            << "/content/discover" + t << QVariantMap() << QStringList { "cached", "fresh" };
        QTest::newRow("banner with cache")
            << "banner"
            << "/content/advertise"
            << "/content/advertise" + t << banner << QStringList { "cached", "fresh" };
        QTest::newRow("banner without cache")
            << "banner-nocache"
            << "/content/advertise"
            << "/content/advertise" + t << banner << QStringList { "fresh" };
        // The test passes two empty ids to this call, yet they are absent from these parameters:
        // the stored answer has to be found under a key made from start and limit alone.
        QTest::newRow("top list") << "top"
                                  << "/content/top_newest"
                                  << "/content/top_newest" + t
                                  << QVariantMap { { "start", qint64(0) }, { "limit", qint64(12) } }
                                  << QStringList { "fresh" };
    }

    void engineCalls()
    {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(QString, templ);
        QFETCH(QVariantMap, params);
        QFETCH(QStringList, expected);
        // Seeded for the write-only calls too. If one of them read the cache after all, "cached"
        // would turn up in its deliveries and the comparison would fail.
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, JXAPICache::keyOf(params), templ,
                                                         kPost));
        // Sets the flag by hand because this goes to the service directly: setFault() of this
        // class is tied to the discover path.
        m_faulted = true;
        QVERIFY(m_demo.setFault(path, "stall", 1, 0.15));

        JXAPIEngineer &api = JXAPIEngineer::sharedInstance();
        const JXCompletion done = [this](const QJsonValue &answer) {
            m_offGuiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            m_deliveries << kindOf(answer);
        };
        const JXErrorBlock fail
            = [this](const ApiError &) { m_deliveries << QStringLiteral("error"); };
        if (call == "discover")
            api.getAllListCategoryWithCompleteBlock(done, fail);
        else if (call.startsWith("banner"))
            api.getDiscoverHeaderWithPosition(0, 1, 1, call == "banner", done, fail);
        else
            api.getTopNewestWithGenreId(QString(), QString(), 0, 12, done, fail);
        QVERIFY(waitDeliveries(expected.size()));
        QCOMPARE(m_deliveries, expected);
        QVERIFY(!m_offGuiThread);
        JXAPICache::waitForPendingWrites();
        // Looking the row up under the expected template and parameters also proves which key the
        // engineer's call wrote to. An answer saved under any other key would leave the seed here,
        // and "cached" would be found.
        const auto stored = JXDatabaseHelper::getApiJsonDataFromCacheWithURL(
            templ, JXAPICache::keyOf(params), kPost);
        QCOMPARE(stored ? kindOf(*stored) : QString(), QStringLiteral("fresh"));
    }

    // A read that finishes after the fresh answer is dropped.
    void staleReadNeverWins()
    {
        // Saved under a bare {} instead of keyOf({}), to match the reader below, which looks up
        // with the same bare key.
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, {}, kDiscover, kPost));
        QSemaphore release;
        QObject context;
        // The reader waits on the semaphore, which works only because it runs off this thread. On
        // this thread it would block the event loop, and the release further down would not be
        // reached.
        call(true, &context, [&release] {
            release.acquire();
            return JXDatabaseHelper::getApiJsonDataFromCacheWithURL(kDiscover, {}, kPost);
        });
        QVERIFY(waitDeliveries(1));
        // Released only after the fresh answer is in the list, so the read is sure to end second.
        // It then returns the seeded answer, which must not be appended.
        release.release();
        // Both waits are needed: this one lets the read finish, and settling the events afterwards
        // runs whatever it posted to this thread. Without the second, a late delivery would go
        // unnoticed.
        JXAPICache::waitForPendingReads();
        QVERIFY(settleEvents());
        QCOMPARE(m_deliveries, QStringList { "fresh" });
    }

    // A failure that comes before the first read still delivers the reads in order.
    void failureBeforeTheFirstRead()
    {
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, {}, kDiscover, kPost));
        QVERIFY(setFault("drop"));
        QSemaphore release;
        // Atomic because the reader may be run by different threads. Only the first read takes the
        // semaphore, so the one started by the failure could overtake it.
        std::atomic<int> reads { 0 };
        QObject context;
        // Created before the call, so that a reply which ends quickly is not missed.
        ReplyWatch replies;
        call(true, &context, [&] {
            if (reads++ == 0)
                release.acquire();
            return JXDatabaseHelper::getApiJsonDataFromCacheWithURL(kDiscover, {}, kPost);
        });
        // Shows that the request reached the service; the next wait shows that its reply has
        // ended. Only then is the failure sure to precede the first read.
        QVERIFY(TestTime::waitFor(
            [&] { return m_demo.lastRequest("/content/discover").value("count").toInt() > 0; }));
        QVERIFY(replies.waitFor(QStringLiteral("/content/discover")));
        // Nothing may come while the first read is held, although the failure is known and a
        // second read would not be blocked.
        QVERIFY(m_deliveries.isEmpty());
        release.release();
        QVERIFY(waitDeliveries(2));
        QCOMPARE(m_deliveries, (QStringList { "cached", "cached" }));
    }

    void deliveriesStopWithTheirContext()
    {
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, {}, kDiscover, kPost));
        QVERIFY(setFault("drop"));
        // On the heap because it has to die in the middle of the test, while the read is still
        // held.
        auto *context = new QObject;
        QSemaphore release;
        ReplyWatch replies;
        call(true, context, [&release] {
            release.acquire();
            return JXDatabaseHelper::getApiJsonDataFromCacheWithURL(kDiscover, {}, kPost);
        });
        delete context;
        // A single permit is given, so the test relies on one read being started. If the failure
        // began another read for the dead context, it would wait in acquire() for good.
        release.release();
        // By now both the read and the network have had their chance to deliver. The list must
        // stay free of the error as well as of the cached answer.
        QVERIFY(replies.waitFor(QStringLiteral("/content/discover")));
        JXAPICache::waitForPendingReads();
        QVERIFY(settleEvents());
        QVERIFY(m_deliveries.isEmpty());
    }

    // Small answers are read on the GUI thread, large ones on the reader pool; both
    // arrive on the GUI thread in a later turn, whole.
    void storedAnswerArrivesLater_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("throughCall");
        QTest::newRow("small") << QJsonValue(kCached) << false;
        QTest::newRow("large") << QJsonValue(largeAnswer()) << false;
        // A null value means that nothing is saved. The lookup must still answer once, with null,
        // instead of staying silent.
        QTest::newRow("nothing stored") << QJsonValue() << false;
        QTest::newRow("small, cache-then-network") << QJsonValue(kCached) << true;
        QTest::newRow("large, cache-then-network") << QJsonValue(largeAnswer()) << true;
    }

    void storedAnswerArrivesLater()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, throughCall);
        if (!stored.isNull())
            QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(stored, JXAPICache::keyOf({}),
                                                             kDiscover, kPost));
        QList<QJsonValue> answers;
        const JXCompletion collect = [&](const QJsonValue &answer) {
            m_offGuiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            answers << answer;
        };
        // Declared after the list and the callback, so it is destroyed first. A delivery can then
        // not reach a list that is already gone.
        QObject context;
        if (throughCall) {
            // The network never answers: only the stored answer comes.
            JXAPICache::requestWithCache(&context, kDiscover, {}, true,
                                         [](JXCompletion, JXErrorBlock) {}, collect, {});
        } else {
            JXAPICache::objectFromAPICacheWithURL(kDiscover, {}, kPost, &context, collect);
        }
        // No event has been processed since the call, so an answer here would mean that the
        // callback ran inside it. This holds for small answers too, although they are read on this
        // same thread.
        QVERIFY(answers.isEmpty());
        QVERIFY(TestTime::waitFor([&] { return !answers.isEmpty(); }, 10000));
        // No second answer: every read has ended and what it posted has run.
        JXAPICache::waitForPendingReads();
        QVERIFY(settleEvents());
        // Comparing against a list of one checks the count and the content together: a second
        // answer or a truncated large one would fail.
        QCOMPARE(answers, QList<QJsonValue> { stored });
        QVERIFY(!m_offGuiThread);
    }

    // An answer stored in one language is never read back in the other; one that
    // names the user is never handed to another account, while one that does not (the
    // catalogue) is found whoever is signed in.
    void storedAnswersBelongToTheirLanguageAndAccount_data()
    {
        QTest::addColumn<JXParams>("params");
        QTest::addColumn<QString>("afterSignIn");
        QTest::newRow("account-free") << JXParams {} << QStringLiteral("cached");
        // The presence of the key ties the answer to the account, even with an empty value as
        // here.
        QTest::newRow("names the user")
            << JXParams { { QStringLiteral("user_id"), QString() } } << QStringLiteral("null");
    }

    void storedAnswersBelongToTheirLanguageAndAccount()
    {
        QFETCH(JXParams, params);
        QFETCH(QString, afterSignIn);
        auto &language = LocalizationSystem::sharedLocalSystem();
        auto &user = JXUserObject::sharedInstance();
        language.setLanguage(QStringLiteral("vi"));
        user.logoutUser();
        // Takes the raw parameters, so the key is made by the cache from the language and the
        // account in force at this moment. That is why both are set beforehand.
        JXAPICache::saveApiCacheInThreadWithObject(kCached, params, kDiscover, kPost);
        JXAPICache::waitForPendingWrites();
        // Looks up anew at each use, under the language and account then in force. "nothing came"
        // keeps a timeout apart from a real null delivery.
        const auto stored = [this, params] {
            QList<QJsonValue> answers;
            QObject context;
            JXAPICache::objectFromAPICacheWithURL(
                kDiscover, params, kPost, &context,
                [&](const QJsonValue &answer) { answers << answer; });
            const bool came = TestTime::waitFor([&] { return !answers.isEmpty(); }, 10000);
            return came ? kindOf(answers.first()) : QStringLiteral("nothing came");
        };
        QCOMPARE(stored(), QStringLiteral("cached"));
        language.setLanguage(QStringLiteral("en"));
        QCOMPARE(stored(), QStringLiteral("null"));
        // Switching back and finding the answer again shows that the miss in between came from the
        // key and not from a deleted row. The sign-out below repeats this for the account.
        language.setLanguage(QStringLiteral("vi"));
        QCOMPARE(stored(), QStringLiteral("cached"));
        user.setUserIsLoginWithDict(QJsonObject { { "userId", "42" } });
        QCOMPARE(stored(), afterSignIn);
        user.logoutUser();
        QCOMPARE(stored(), QStringLiteral("cached"));
        // The language object is shared by the whole process, so the change has to be undone for
        // the tests that follow.
        language.resetLocalization();
    }

    // With the service failing and no answer stored in the interface's language, the
    // one stored in the other language is shown rather than nothing; online, the
    // first read never shows it.
    void failureFallsBackToTheOtherLanguage_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("shown");
        QTest::newRow("online") << false << QStringLiteral("fresh");
        QTest::newRow("failing") << true << QStringLiteral("cached");
    }

    void failureFallsBackToTheOtherLanguage()
    {
        QFETCH(bool, fails);
        QFETCH(QString, shown);
        auto &language = LocalizationSystem::sharedLocalSystem();
        language.setLanguage(QStringLiteral("en"));
        // keyOf() is evaluated while "en" is set, which files the answer under that language. The
        // switch to "vi" has to come after it.
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, JXAPICache::keyOf({}), kDiscover,
                                                         kPost));
        language.setLanguage(QStringLiteral("vi"));
        if (fails)
            QVERIFY(setFault("drop"));
        QObject context;
        call(true, &context);
        // A null may come first, from the empty read, so the wait goes on until the last entry is
        // something else. No stall is set, so online the fresh answer may overtake that read, and
        // then no null comes.
        QVERIFY(TestTime::waitFor(
            [&] { return !m_deliveries.isEmpty() && m_deliveries.last() != "null"; }, 10000));
        QVERIFY(settleEvents());
        // Anything before it is the empty first read.
        QCOMPARE(m_deliveries.last(), shown);
        // In the failing row the list may be "null", "cached": the fallback appears once and
        // replaces the error.
        QCOMPARE(m_deliveries.count(shown), 1);
        QVERIFY(!m_deliveries.contains("error"));
        language.resetLocalization();
    }

    void storedAnswerStopsWithItsContext()
    {
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, JXAPICache::keyOf({}), kDiscover,
                                                         kPost));
        int answers = 0;
        auto *context = new QObject;
        JXAPICache::objectFromAPICacheWithURL(kDiscover, {}, kPost, context,
                                              [&](const QJsonValue &) { ++answers; });
        // Deleted before the event loop turns, so the answer, which arrives in a later turn, finds
        // no context left.
        delete context;
        JXAPICache::waitForPendingReads();
        QVERIFY(settleEvents());
        QCOMPARE(answers, 0);
    }

    // The lookup reads an answer only up to the given size; a larger one is read by row.
    void lookUpBySize_data()
    {
        QTest::addColumn<QString>("stored");
        // Added to the stored size to give the limit. For the 26 bytes of kCached, 0 gives a limit
        // of 26, which still fits, and -1 gives 25, which is one too few.
        QTest::addColumn<qint64>("slack");
        QTest::addColumn<bool>("answerAtOnce");
        QTest::addColumn<bool>("answerByRow");

        QTest::newRow("exactly the limit") << "answer" << qint64(0) << true << false;
        QTest::newRow("one byte over") << "answer" << qint64(-1) << false << true;
        QTest::newRow("nothing stored") << "none" << qint64(0) << false << false;
        // Unparsable text within the limit counts as no answer and is not handed on as a large row
        // either. One byte over, the size alone decides, so a row is returned and the parsing
        // fails later.
        QTest::newRow("unreadable, small") << "garbage" << qint64(0) << false << false;
        QTest::newRow("unreadable, large") << "garbage" << qint64(-1) << false << false;
    }

    void lookUpBySize()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, slack);
        QFETCH(bool, answerAtOnce);
        QFETCH(bool, answerByRow);
        const qint64 bytes = storedBytes(kCached);
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, {}, kDiscover, kPost));
        if (stored == "none") {
            QVERIFY(QSqlQuery(JXDatabaseHelper::database())
                        .exec(QStringLiteral("DELETE FROM AppCacheData")));
        } else if (stored == "garbage") {
            QSqlQuery query(JXDatabaseHelper::database());
            // No WHERE clause is needed, since the save above left the one row in this fresh
            // store.
            QVERIFY(query.prepare(QStringLiteral("UPDATE AppCacheData SET data = ?")));
            // As many bytes as the valid answer had, so the size limits keep their meaning while
            // the text is not valid JSON.
            query.addBindValue(QByteArray(bytes, '{'));
            QVERIFY(query.exec());
        }

        const auto found
            = JXDatabaseHelper::lookUpApiCacheWithURL(kDiscover, {}, kPost, bytes + slack);
        QCOMPARE(found.answer.has_value(), answerAtOnce);
        if (answerAtOnce)
            QCOMPARE(*found.answer, QJsonValue(kCached));
        // A row number is expected just when something is stored and exceeds the limit, whether or
        // not it can be parsed. In the other cases it is negative.
        QCOMPARE(found.largeRow >= 0, slack < 0 && stored != "none");
        // Also called with the negative number of the other rows, which must give no value.
        const auto byRow = JXDatabaseHelper::getApiJsonDataFromCacheRow(found.largeRow);
        QCOMPARE(byRow.has_value(), answerByRow);
        if (answerByRow)
            QCOMPARE(*byRow, QJsonValue(kCached));
    }

    // ---- the key and the content rule ----

    void cacheKey_data()
    {
        QTest::addColumn<QVariantMap>("saved");
        QTest::addColumn<QVariantMap>("looked");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("found");

        const QVariantMap banner { { "page", "discover" },
                                   { "section", "header" },
                                   { "type", "banner" } };
        // "time" and "hash" must not count towards the key: the answer is saved with them and
        // found without them.
        QVariantMap withTime = banner;
        withTime.insert("time", "20");
        withTime.insert("hash", "abc");
        QVariantMap otherSection = banner;
        otherSection.insert("section", "footer");
        QTest::newRow("same parameters") << banner << banner << "POST" << true;
        QTest::newRow("time and hash left out") << withTime << banner << "POST" << true;
        QTest::newRow("other parameters") << banner << otherSection << "POST" << false;
        QTest::newRow("other method") << banner << banner << "GET" << false;
        QTest::newRow("text is not a number")
            << QVariantMap { { "start", 0 } } << QVariantMap { { "start", "0" } } << "POST"
            << false;
        // The quote in the saved text and the percent sign in the looked-up text must be taken as
        // plain characters. As a pattern, "%" would match every value and find the row.
        QTest::newRow("hostile value") << QVariantMap { { "q", "' OR 1=1 --" } }
                                       << QVariantMap { { "q", "%" } } << "POST" << false;
    }

    void cacheKey()
    {
        QFETCH(QVariantMap, saved);
        QFETCH(QVariantMap, looked);
        QFETCH(QString, method);
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, saved, kDiscover, kPost));
        const auto stored
            = JXDatabaseHelper::getApiJsonDataFromCacheWithURL(kDiscover, looked, method);
        QTEST(stored.has_value(), "found");
        if (stored)
            QCOMPARE(*stored, QJsonValue(kCached));
    }

    void onlyCodeZeroIsStored_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("stored");
        QTest::newRow("code 0") << QJsonValue(
            QJsonObject { { "code", 0 }, { "data", QJsonArray { 1 } } })
                                << true;
        // Zero given as text is accepted as success, while a missing or null code is not treated
        // as zero.
        QTest::newRow("code \"0\"") << QJsonValue(QJsonObject { { "code", "0" } }) << true;
        QTest::newRow("code 3") << QJsonValue(QJsonObject { { "code", 3 }, { "message", "no" } })
                                << false;
        QTest::newRow("no code") << QJsonValue(QJsonObject { { "status", true } }) << false;
        QTest::newRow("code null")
            << QJsonValue(QJsonObject { { "code", QJsonValue::Null } }) << false;
        QTest::newRow("not an object") << QJsonValue(QJsonArray { 0 }) << false;
    }

    void onlyCodeZeroIsStored()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(bool, stored);
        // A good answer is put in first, so a rejected one can be seen to leave it untouched, not
        // merely to be absent.
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(kCached, JXAPICache::keyOf({}), kDiscover,
                                                         kPost));
        QCOMPARE(JXDatabaseHelper::saveApiCacheWithObject(answer, JXAPICache::keyOf({}), kDiscover,
                                                          kPost),
                 stored);
        // The same rule is checked on the background path. It is given {} and read back through
        // keyOf({}), so it has to reach the row that the direct save used.
        JXAPICache::saveApiCacheInThreadWithObject(answer, {}, kDiscover, kPost);
        JXAPICache::waitForPendingWrites();
        QCOMPARE(*JXDatabaseHelper::getApiJsonDataFromCacheWithURL(kDiscover, JXAPICache::keyOf({}),
                                                                   kPost),
                 stored ? answer : QJsonValue(kCached));
        // Still one row after up to three saves: an accepted answer replaces the row of its key
        // instead of adding another.
        QCOMPARE(cacheRows(), 1);
    }

    void concurrentWritesLeaveOneRow()
    {
        // Holds both threads at the start until two permits are released together, so that their
        // writes overlap.
        QSemaphore start;
        auto writer = [&start](int tag) {
            return QThread::create([&start, tag] {
                start.acquire();
                // Writer 1 stores 100 to 149 and writer 2 stores 200 to 249, so a value tells
                // which thread wrote it and how far that thread had got.
                for (int i = 0; i < 50; ++i)
                    QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(
                        QJsonObject { { "code", 0 }, { "data", tag * 100 + i } },
                        { { "page", "x" } }, kDiscover, kPost));
            });
        };
        QThread *first = writer(1);
        QThread *second = writer(2);
        first->start();
        second->start();
        start.release(2);
        // Both threads must have ended before they are deleted, because destroying a running
        // QThread aborts the program.
        QVERIFY(first->wait(20000));
        QVERIFY(second->wait(20000));
        delete first;
        delete second;
        QCOMPARE(cacheRows(), 1);
        const int last = JXDatabaseHelper::getApiJsonDataFromCacheWithURL(
                             kDiscover, { { "page", "x" } }, kPost)
                             ->toObject()
                             .value("data")
                             .toInt();
        // The last write overall is also the last of its own thread, so only 149 or 249 can
        // remain. A value such as 130 would mean that a later write was lost.
        QVERIFY(last == 149 || last == 249);
    }
};

// Creates a QCoreApplication without a GUI, so the "GUI thread" of these tests is the main thread,
// where the test functions run. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestStoreCache)
#include "tst_store_cache.moc"
