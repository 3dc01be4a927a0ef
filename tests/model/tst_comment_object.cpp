/*
 * Checks how a comment record loads its replies from a demo service, how it keeps the list, and
 * how it answers the notice that a reply was posted. The setup starts the service, reloads the
 * settings, sets the token and then picks one comment with replies. The tests build fresh records
 * from it, so the picked film and comment are shared while the records are not. Loads are
 * asynchronous: load() waits for a callback, while other tests poll the record's stored list or
 * count the requests the service has seen.
 */
#include "support/DemoService.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/TestUtil.h"

#include "core/account/AccessTokenStore.h"
#include "core/api/JXAPIEngineer.h"
#include "core/api/JXCommentObject.h"
#include "core/base/NotificationManager.h"
#include "core/model/CollectionObject.h"
#include "support/TestTime.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

namespace {

const QString kT = QStringLiteral("?access_token={access_token}&lang={lang}&build={build_index}");
const QString kDetailPath = QStringLiteral("/comment/get_detail");

// Outcome of one load. Both counters stay 0 when no callback arrives, so a test that expects a
// completion also fails on a timeout.
struct Load
{
    int completions = 0;
    int errors = 0;
    JXSubCommentList list;
};

} // namespace

class TestCommentObject : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    QString m_filmId;
    QJsonObject m_comment; // a comment with replies, as the comment list answers it

    QJsonObject answer(const QString &path, const JXParams &params = {})
    {
        return signedAnswer(path + kT, params);
    }

    int detailRequests() { return m_demo.lastRequest(kDetailPath).value("count").toInt(); }

    // Gives a new record on each call, so no test sees replies loaded by another. The film id is
    // set separately from the comment's JSON, and it comes back in the header of the reply list.
    std::shared_ptr<JXCommentObject> commentRecord()
    {
        auto record = JXCommentObject::getJXCommentFromObject(m_comment);
        record->setIdFilm(m_filmId);
        return record;
    }

    // Turns the asynchronous load into a plain call: it waits until one of the callbacks has
    // counted, and on a timeout only warns, leaving the verdict to the caller's checks.
    Load load(JXCommentObject &record)
    {
        Load out;
        record.getNewListSubCommentOnCommplete(
            [&out](const JXSubCommentList &list) {
                ++out.completions;
                out.list = list;
            },
            [&out](const ApiError &) { ++out.errors; });
        if (!TestTime::waitFor([&] { return out.completions + out.errors > 0; }, 15000))
            qWarning("no callback within 15 s");
        return out;
    }

    // Entry 0 is the header, a QJsonObject, and std::get for a comment would throw on it, so the
    // walk starts at 1. A reply without an id becomes "?" and keeps its place.
    static QStringList replyIds(const JXSubCommentList &list)
    {
        QStringList ids;
        for (qsizetype i = 1; i < list.size(); ++i)
            ids << std::get<std::shared_ptr<JXCommentObject>>(list.at(i))
                       ->getCommentID()
                       .value_or("?");
        return ids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        AccessTokenStore::setToken(QStringLiteral("tok-demo-101"));

        // A film of the home screen whose comment list holds a comment with replies.
        const QJsonObject discover = answer(QStringLiteral("/content/discover"), {});
        const auto rows = CollectionObject::createListDataFromListDict(discover.value("data"));
        QVERIFY(rows);
        for (const auto &row : *rows) {
            for (const auto &film :
                 row->getListFilmOfCollection().value_or(RecordList<FilmObject>())) {
                const QJsonObject page
                    = answer(QStringLiteral("/comment/getComments"),
                             { { "movie_id", *film->getFilmID() }, { "limit", "50" } });
                for (const QJsonValue &item : page.value("data")["new"].toArray()) {
                    // The id has to be text because the tests read it with toString(), which gives
                    // an empty string for a number.
                    if (item["total_reply"].toInt() >= 2 && item["id"].isString()) {
                        m_filmId = *film->getFilmID();
                        m_comment = item.toObject();
                        return;
                    }
                }
            }
        }
        QFAIL("the demo catalogue has no comment with replies");
    }

    void init() { m_demo.reset(); }

    void loadsRepliesOnDemand()
    {
        auto record = commentRecord();
        const QString id = m_comment.value("id").toString();
        QVERIFY(!record->getListSubComment()); // starts a load, gives nothing yet
        // Polls the stored list, since getListSubComment() can start a load itself.
        QVERIFY(TestTime::waitFor([&] { return record->listSubComment() != nullptr; }, 15000));

        const JXSubCommentList &list = *record->getListSubComment();
        // The header counts as an entry: a comment with 3 replies gives a list of 4.
        QCOMPARE(list.size(), 1 + m_comment.value("total_reply").toInt());
        const QJsonObject header = std::get<QJsonObject>(list.first());
        QCOMPARE(header,
                 QJsonObject(
                     { { "title", "Reply Comment" }, { "ownerId", id }, { "filmId", m_filmId } }));
        for (const QString &reply : replyIds(list))
            QVERIFY(reply.startsWith('c') && reply != id);

        const QJsonObject sent = m_demo.lastRequest(kDetailPath);
        QVERIFY(sent.value("hash_ok").toBool());
        QCOMPARE(sent.value("form")["commentId"].toString(), id);
    }

    // A second load has to refill the list object that callers may already hold, not swap in
    // another one, so the pointers are compared as well as the contents.
    void reloadRefillsTheSameList()
    {
        auto record = commentRecord();
        const Load first = load(*record);
        QCOMPARE(first.completions, 1);
        const std::shared_ptr<JXSubCommentList> kept = record->listSubComment();

        const QJsonObject posted = answer(QStringLiteral("/comment/add"),
                                          { { "replyCmtId", m_comment.value("id").toString() },
                                            { "comment", "Một câu trả lời" } });
        QCOMPARE(posted.value("code").toInt(), 0);
        const Load second = load(*record);
        QCOMPARE(second.completions, 1);
        QCOMPARE(record->listSubComment().get(), kept.get());
        // first.list is the copy taken by load(), so it keeps the old size while the kept list has
        // grown by the posted reply.
        QCOMPARE(kept->size(), first.list.size() + 1);
        QCOMPARE(replyIds(*kept), replyIds(second.list));
        QCOMPARE(replyIds(second.list).last(), posted.value("data")["id"].toString());
    }

    void failedLoadKeepsTheList()
    {
        auto record = commentRecord();
        QCOMPARE(load(*record).completions, 1);
        const std::shared_ptr<JXSubCommentList> kept = record->listSubComment();
        const qsizetype size = kept->size();
        QVERIFY(m_demo.setFault(kDetailPath, "http500", 1));
        const Load failed = load(*record);
        QCOMPARE(failed.errors, 1);
        QCOMPARE(failed.completions, 0);
        QCOMPARE(record->listSubComment().get(), kept.get());
        QCOMPARE(kept->size(), size);
    }

    // The list holding the record goes away while the load is in flight.
    void ownerGoneWhileLoading_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("answer") << QString();
        QTest::newRow("slow answer") << "stall";
        QTest::newRow("HTTP 500") << "http500";
        QTest::newRow("dropped connection") << "drop";
    }

    void ownerGoneWhileLoading()
    {
        QFETCH(QString, fault);
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault(kDetailPath, fault, 1, 0.3));
        int callbacks = 0;
        // Watching starts before the request goes out, so its reply cannot be missed.
        ReplyWatch replies;
        {
            // The block ends right after the load starts, dropping the test's last reference to
            // the record before the event loop can deliver an answer.
            RecordList<JXCommentObject> owner { commentRecord() };
            owner.first()->getNewListSubCommentOnCommplete(
                [&](const JXSubCommentList &) { ++callbacks; },
                [&](const ApiError &) { ++callbacks; });
        }
        // Zero callbacks means something only once the request has been seen and its reply has
        // come in; checked sooner, it would pass just because nothing had happened yet.
        QVERIFY(TestTime::waitFor([&] { return detailRequests() == 1; }, 5000));
        QVERIFY(replies.waitFor(kDetailPath));
        QCOMPARE(callbacks, 0);
    }

    void replyNotification_data()
    {
        QTest::addColumn<QVariant>("object");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("its id") << QVariant(m_comment.value("id").toString()) << true;
        QTest::newRow("another id") << QVariant(QStringLiteral("c0-0")) << false;
        QTest::newRow("no object") << QVariant() << false;
        // A notice counts only when its object is the id itself as text; an object that holds the
        // right id is ignored.
        QTest::newRow("not a text")
            << QVariant::fromValue(QJsonObject { { "id", m_comment.value("id") } }) << false;
    }

    void replyNotification()
    {
        QFETCH(QVariant, object);
        QFETCH(bool, reloads);
        auto record = commentRecord();
        QCOMPARE(load(*record).completions, 1);
        const int before = detailRequests();

        QObject observer;
        QList<QVariant> posts;
        NotificationManager::registerNotiWhenPressShowReplyOnServer(
            &observer, [&posts](const QVariant &posted) { posts << posted; });
        NotificationManager::postNotificationWhenPressShowReplyWithObject(object);
        // After a reload the record posts once more, with no object, so screens reload.
        const int expectedPosts = reloads ? 2 : 1;
        (void)TestTime::waitFor([&] { return posts.size() >= expectedPosts; },
                                reloads ? 15000 : 300);
        // The wait's own result is dropped above, so a timeout shows here as the number of posts
        // that did arrive.
        QCOMPARE(posts.size(), expectedPosts);
        if (reloads)
            QVERIFY(!posts.last().isValid());
        QCOMPARE(detailRequests(), before + (reloads ? 1 : 0));
    }

    // Every live record of the comment hears the notice, however many records there
    // are; one destroyed before it is not called.
    void replyNotificationReachesEveryRecord()
    {
        QJsonArray otherComments;
        for (int i = 0; i < 2000; ++i)
            otherComments.append(QJsonObject { { "id", QStringLiteral("c0-%1").arg(i) } });
        const RecordList<JXCommentObject> others
            = *JXCommentObject::createListDataFromListDict(otherComments);
        RecordList<JXCommentObject> records { commentRecord(), commentRecord(), commentRecord() };
        // Destroys the middle one of three, so the notice should cause two more requests, not
        // three.
        records.removeAt(1);
        const int before = detailRequests();
        NotificationManager::postNotificationWhenPressShowReplyWithObject(
            m_comment.value("id").toString());
        QVERIFY(TestTime::waitFor([&] { return detailRequests() == before + 2; }, 15000));
        QVERIFY(TestTime::waitFor(
            [&] { return records.first()->listSubComment() && records.last()->listSubComment(); },
            15000));
        // Checked again once both lists are in, to catch a third request that came late.
        QCOMPARE(detailRequests(), before + 2);
        for (const auto &other : others)
            QVERIFY(!other->listSubComment());
    }

    // A record made on a worker hears the notice only once its maker calls it
    // complete: a notice posted meanwhile starts no load of its replies.
    void recordMadeOffTheMainThreadHearsOnceComplete()
    {
        std::shared_ptr<JXCommentObject> record;
        std::unique_ptr<QThread> maker(QThread::create([&] { record = commentRecord(); }));
        maker->start();
        QVERIFY(maker->wait(10000));
        // The log shows at once whether a load has started, without waiting for a request to reach
        // the service. The guard puts the rules back even when a failed QVERIFY leaves early.
        QLoggingCategory::setFilterRules(QStringLiteral("vod.api.debug=true"));
        auto rules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        LogCapture log(LogCapture::Forward::No);
        const QString id = m_comment.value("id").toString();
        NotificationManager::postNotificationWhenPressShowReplyWithObject(id);
        // The second check below is made just as soon after its post, which shows that a started
        // load would already be in the log here.
        QVERIFY(!log.contains(kDetailPath));
        record->markComplete();
        NotificationManager::postNotificationWhenPressShowReplyWithObject(id);
        QVERIFY(log.contains(kDetailPath));
        QVERIFY(TestTime::waitFor([&] { return bool(record->listSubComment()); }, 15000));
    }
};

QTEST_GUILESS_MAIN(TestCommentObject)
#include "tst_comment_object.moc"
